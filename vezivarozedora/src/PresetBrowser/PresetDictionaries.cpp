/*
 * Collects the distinct names used by many preset identities in sets and then hands each set to
 * the controller once, so a name shared by a hundred presets is passed on one time.
 */
#include "vezivarozedora/src/PresetBrowser/PresetDictionaries.h"

#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
void PresetDictionaries::Add(const PresetDataId& id)
{
    for (const uint32_t instrument : {id.mInstrumentId, id.mInstrumentPart1, id.mInstrumentPart2})
        if (instrument != 0)
            mInstruments.insert(instrument);
    if (!id.mType.empty())
    {
        // An empty sub-type is kept too, as the pair ("", type); without a type the sub-type is
        // dropped.
        mTypes.insert(id.mType);
        mSubtypes.emplace(id.mSubtype, id.mType);
    }
    if (!id.mLegacyType.empty())
        mLegacyTypes.insert(id.mLegacyType);
    if (!id.mSoundDesigner.empty())
        mDesigners.insert(id.mSoundDesigner);
    if (!id.mPack.empty())
        mPacks.emplace(id.mPack, id.mIsFactory);
    for (const auto& [kind, names] : id.mCharacteristics)
        mCharacteristics.emplace(kind, names);
    mTags.insert(id.mTags.begin(), id.mTags.end());
}

void PresetDictionaries::WriteTo(PresetBrowserController& controller) const
{
    controller.InsertInstruments(mInstruments);
    // Types go before sub-types, whose rows refer to a type by key.
    controller.InsertTypesV2(mTypes);
    controller.InsertTypes(mLegacyTypes);
    controller.InsertSubtypesV2(mSubtypes);
    controller.InsertSoundDesigners(mDesigners);
    controller.InsertPacks(mPacks);
    controller.InsertCharacteristics(mCharacteristics);
    controller.InsertTags(mTags);
}
}
