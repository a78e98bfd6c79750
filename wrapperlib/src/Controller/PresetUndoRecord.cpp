/*
 * Answers name and size queries on a copied preset record. GetMemorySize walks the record's
 * values, texts and identities, and IdentitySize adds up each identity. The sums use string
 * capacities, not lengths, and are estimates.
 */
#include "wrapperlib/src/Controller/PresetUndoRecord.h"

namespace Velmora::WrapperLib
{
namespace
{
// What a red-black tree node costs besides its value.
constexpr std::size_t kMapNode = 48;

std::size_t IdentitySize(const VeziVarozedOra::PresetDataId& id)
{
    std::size_t bytes = sizeof(id) + id.mName.capacity() + id.mPack.capacity() + id.mSoundDesigner.capacity() +
                        id.mComment.capacity() + id.mHostStateText.capacity() + id.mProductText.capacity();
    for (const auto& [key, value] : id.mMetadata)
        bytes += kMapNode + key.capacity() + value.capacity();
    for (const auto& tag : id.mTags)
        bytes += sizeof(tag) + tag.capacity();
    return bytes;
}
}

std::string PresetUndoRecord::GetPresetName(int part) const
{
    // Handled before the subtraction below, which would otherwise wrap to a huge index. Part 1
    // reads mSlotIds[0]; with two slot identities, part 3 gives index 2 and an empty name.
    if (part <= 0)
        return mRecord.mId.mName;
    const auto index = static_cast<std::size_t>(part - 1);
    return index < mRecord.mSlotIds.size() ? mRecord.mSlotIds[index].mName : std::string();
}

std::size_t PresetUndoRecord::GetMemorySize() const
{
    std::size_t bytes = sizeof(*this) + IdentitySize(mRecord.mId);
    for (const auto& [name, value] : mRecord.mValues)
        bytes += kMapNode + sizeof(name) + name.capacity() + sizeof(value);
    for (const auto& [name, text] : mRecord.mStringValues)
        bytes += kMapNode + sizeof(name) + name.capacity() + sizeof(text) + text.capacity();
    for (const auto& id : mRecord.mSlotIds)
        bytes += IdentitySize(id);
    // These lists hold full identities too, so they are counted with the same helper.
    for (const auto& list : mRecord.mSlotIdLists)
    {
        for (const auto& id : list)
            bytes += IdentitySize(id);
    }
    return bytes;
}
}
