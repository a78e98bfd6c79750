/*
 * Passes the value of one own parameter on to others. Without child elements Forward gives it to a
 * single target, as a normalized value or as a shifted list index; with them DispatchBlocks cuts
 * the own data record into consecutive blocks, one per target. On request the reverse path gathers
 * the targets' values into a new record when one of them changes. UpdateViewFromModel is the entry
 * to all three and holds a busy flag while it writes, so the two directions do not set each other
 * off.
 */
#include "vezivarozedora/src/actions/DataDispatcher.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace DDK = DataDispatcherKeywords;

namespace
{
const char* const kTooManyBlocks = "Data Dispatcher : there is more target blocks than available data !";

// Clears the flag on every way out.
class BusyScope
{
public:
    explicit BusyScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~BusyScope() { mFlag = false; }
    // A copy would clear the flag when it died, while the first scope was still running.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& mFlag;
};

std::string Rewritten(const rapidxml::xml_attribute<char>* attribute, const XMLReadContext& context)
{
    return UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(attribute), context.mTextConstants);
}

// A block size of the document; a negative one would walk the data backwards.
int ReadSize(const rapidxml::xml_attribute<char>* attribute, const XMLReadContext& context)
{
    // std::stoi throws on text that does not start with a number and ignores what follows one, so
    // "12abc" reads as 12.
    const int size = std::stoi(Rewritten(attribute, context));
    if (size < 0)
        VELMORA_THROW("[DATA DISPATCHER] Negative block size " + std::to_string(size));
    return size;
}
}

// Base classes are initialized before members, so BoundIds still sees the full list in blocks;
// mBlocks takes it over only afterwards.
DataDispatcher::DataDispatcher(const std::string& name, IParameterControllerGenerator* generator, int32_t ownParamId,
                               std::vector<DataBlock> blocks, bool hasChildren, float ifDestEquals, float destOffset,
                               bool buildDataWhenChildrenChanged)
    : IViewControlled(generator, BoundIds(ownParamId, blocks), nullptr), ISmartComponentListener(name),
      mOwnParam(ownParamId), mHasChildren(hasChildren), mBlocks(std::move(blocks)), mIfDestEquals(ifDestEquals),
      mDestOffset(destOffset), mBuildDataWhenChildrenChanged(buildDataWhenChildrenChanged)
{
}

DataDispatcher::~DataDispatcher() = default;

std::vector<int32_t> DataDispatcher::BoundIds(int32_t ownParamId, const std::vector<DataBlock>& blocks)
{
    // The own parameter is bound along with the targets, so changes on either side reach
    // UpdateViewFromModel. Blocks with the id -1 are gaps and have nothing to bind.
    std::vector<int32_t> ids{ownParamId};
    for (const DataBlock& block : blocks)
        if (block.mParamId != -1)
            ids.push_back(block.mParamId);
    return ids;
}

std::vector<DataDispatcher::DataBlock> DataDispatcher::GetDispatchDataBlocks(rapidxml::xml_node<char>* element,
                                                                             const std::string& name,
                                                                             XMLReadContext& context)
{
    std::vector<DataBlock> blocks;
    UIBuilderUtils::ExpandMacroNodes(
        element, context,
        [&](rapidxml::xml_node<char>* child) {
            const std::string childName = xml_tools::NameOf(child);
            if (childName != "data_block")
                VELMORA_THROW("[DATA DISPATCHER] Unknown node " + childName);
            DataBlock block;
            if (const auto* skip = child->first_attribute(DDK::kSkip.c_str()))
            {
                // A skipped stretch names no target; its size only moves the blocks after it
                // further along the data.
                block.mSize = ReadSize(skip, context);
                blocks.push_back(block);
                return;
            }
            block.mParamId = ParametersAttributes::GetParamId(child, name, DDK::kForwardTo, context).mId;
            // Without a size attribute the block keeps the default size of DataBlock.
            if (const auto* size = child->first_attribute(DDK::kBlockSize.c_str()))
                block.mSize = ReadSize(size, context);
            blocks.push_back(block);
        },
        0);
    return blocks;
}

std::unique_ptr<ISmartComponentListener> DataDispatcher::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    XMLReadContext& context = request.mContext;
    const std::string& name = request.mActionName;

    const int32_t own = ParametersAttributes::GetParamId(element, name, "param", context).mId;
    // -1 stands for "no condition" and is compared exactly in Forward, so a document that gives -1
    // itself also forwards unconditionally.
    float ifDestEquals = -1.0f;
    if (const auto* attribute = element->first_attribute(DDK::kIfDestEquals.c_str()))
        ifDestEquals = std::stof(Rewritten(attribute, context));
    float destOffset = 0.0f;
    if (const auto* attribute = element->first_attribute(DDK::kDestOffset.c_str()))
        destOffset = std::stof(Rewritten(attribute, context));
    bool rebuild = false;
    if (const auto* attribute = element->first_attribute(DDK::kBuildDataWhenChildrenChanged.c_str()))
        rebuild = xml_tools::GetBoolAttribute(Rewritten(attribute, context), xml_tools::NameOf(element),
                                              DDK::kBuildDataWhenChildrenChanged);

    bool hasChildren = false;
    // Any child element selects block mode; its name is checked later, in GetDispatchDataBlocks,
    // which throws on anything but a data block.
    xml_tools::ForEachChildElement(element, [&](rapidxml::xml_node<char>*) { hasChildren = true; });
    std::vector<DataBlock> blocks;
    if (hasChildren)
        blocks = GetDispatchDataBlocks(element, name, context);
    else
    {
        (void)xml_tools::RequiredAttributeValue(element, DDK::kForwardTo);
        // Forward reads only the id of this block; its size plays no part without children.
        blocks.push_back({ParametersAttributes::GetParamId(element, name, DDK::kForwardTo, context).mId, 4});
    }
    return std::make_unique<DataDispatcher>(name, &request.mBuilder, own, std::move(blocks), hasChildren,
                                            ifDestEquals, destOffset, rebuild);
}

void DataDispatcher::UpdateViewFromModel(int32_t paramId)
{
    // Writing to a bound parameter can notify this object again. Without this test, a block
    // written by DispatchBlocks could start a rebuild of the own record while the remaining blocks
    // are still to be written.
    if (mBusy)
        return;
    const BusyScope busy(mBusy);
    if (paramId != mOwnParam)
    {
        UpdateViewWhenChildrenChange(paramId);
        return;
    }
    if (!mHasChildren)
        Forward();
    else
        DispatchBlocks();
}

void DataDispatcher::Forward()
{
    if (mBlocks.empty())
        return;
    const int32_t target = mBlocks.front().mParamId;
    IParameterController* targetController = GetController(target);
    IParameterController* ownController = GetController(mOwnParam);
    const int count = targetController->GetNbDiscreteValues();
    // A target without discrete values takes the own normalized value as it stands; the
    // destination offset applies only to the discrete case below.
    if (count == 0)
    {
        const float t = targetController->GetNormalizedValue();
        // The condition looks at the target's present value, not the own one: here a normalized
        // value, in the discrete case an index. With 0.5 set, a target at 0.2 is left alone.
        if (mIfDestEquals != -1.0f && t != mIfDestEquals)
            return;
        const float v = ownController->GetNormalizedValue();
        if (v == t)
            return;
        SetParamNormalizedValue(target, v, false);
        return;
    }
    const int current = targetController->GetDiscreteIndex();
    if (mIfDestEquals != -1.0f && static_cast<float>(current) != mIfDestEquals)
        return;
    // The shifted index stays on the target's list: a value outside 0..1 means nothing to it.
    const int shifted = std::clamp(ownController->GetDiscreteIndex() + static_cast<int>(mDestOffset), 0, count - 1);
    // Compared after shifting and clamping, so an own index that moves beyond the end of the
    // target's list causes no repeated write.
    if (current == shifted)
        return;
    // Own index 2 with an offset of 1 on a target of 5 values gives 3 / 4 = 0.75, and own index 4
    // is held at 4 and gives 1. A list of one value would divide by zero, hence the fixed 0. The
    // offset loses its fraction beforehand, so 1.9 shifts by 1.
    const float value = count == 1 ? 0.0f : static_cast<float>(shifted) / static_cast<float>(count - 1);
    SetParamNormalizedValue(target, value, false);
}

// Walks the record front to back. The order of the blocks alone fixes where each begins, so
// inserting one in the document shifts those after it.
void DataDispatcher::DispatchBlocks()
{
    const IParameterController::DataBlock data = GetController(mOwnParam)->GetValueData();
    std::size_t offset = 0;
    for (const DataBlock& block : mBlocks)
    {
        const std::size_t size = static_cast<std::size_t>(block.mSize);
        if (block.mParamId != -1)
        {
            // Checked per target, before its bytes are read. Blocks already written stay written,
            // and a skip reaching beyond the end is noticed only if a target follows it.
            if (data.mData == nullptr || offset + size > data.mSize)
            {
                VELMORA_LOG("parameters", CLog::kError, kTooManyBlocks);
                return;
            }
            const uint8_t* bytes = data.mData + offset;
            // A single byte is scaled to the normalized range: 0 gives 0, 128 about 0.502 and 255
            // about 1.
            if (size == 1)
                SetParamNormalizedValue(block.mParamId, static_cast<float>(bytes[0]) * 0.003921569f, true);
            else if (size == 4)
            {
                float value = 0.0f;
                // The offset need not be a multiple of four, so the float is copied out byte by
                // byte instead of being read through a cast pointer. The bytes are taken in the
                // machine's own order.
                std::memcpy(&value, bytes, sizeof(value));
                IParameterController* controller = GetController(block.mParamId);
                // An unchanged value is not written, so a change in one block does not set the
                // targets of the other float blocks again.
                if (value != controller->GetNormalizedValue())
                    controller->SetNormalizedValue(value, false);
            }
            else
                SetParamValueRecord(block.mParamId, {bytes, size}, false);
        }
        // Gaps count too: blocks of 4, a skip of 8 and a block of 1 start at 0, 4 and 12.
        offset += size;
    }
}

// The id goes unused because the whole record is built anew from the current values of all blocks,
// whichever of them changed.
void DataDispatcher::UpdateViewWhenChildrenChange(int32_t)
{
    if (!mHasChildren || !mBuildDataWhenChildrenChanged)
        return;
    // The present record sets the size of the new one. While it is empty there are no slots, and
    // the first block with a size of 4 or more ends the loop.
    const std::size_t size = GetController(mOwnParam)->GetValueData().mSize;
    const std::size_t slots = size / 4;
    // Bytes no block writes stay zero.
    std::vector<uint8_t> buffer(size, 0);
    std::size_t position = 0;
    for (const DataBlock& block : mBlocks)
    {
        // Positions count slots of four bytes here: a block of 16 at slot 1 ends at slot 5 and
        // covers bytes 4 to 19.
        const std::size_t end = position + static_cast<std::size_t>(block.mSize) / 4;
        if (end > slots)
        {
            VELMORA_LOG("parameters", CLog::kError, kTooManyBlocks);
            // Leaves only the loop, so the blocks gathered up to here are still written to the own
            // parameter.
            break;
        }
        if (block.mParamId != -1)
        {
            IParameterController* controller = GetController(block.mParamId);
            if (block.mSize == 4)
            {
                const float value = controller->GetNormalizedValue();
                // The same raw float layout that DispatchBlocks reads for blocks of four bytes, so
                // a value survives the trip both ways unchanged.
                std::memcpy(buffer.data() + position * 4, &value, sizeof(value));
            }
            else
            {
                const IParameterController::DataBlock own = controller->GetValueData();
                // Limits the copy to what is left of the buffer: at slot 3 of 4 that is 4 bytes,
                // and a longer record is cut there.
                const std::size_t room = slots * 4 - position * 4;
                if (own.mData != nullptr)
                    std::memcpy(buffer.data() + position * 4, own.mData, std::min(own.mSize, room));
            }
        }
        position = end;
    }
    // UpdateViewFromModel still holds mBusy at this point, so a notification arriving during this
    // write does not dispatch the new record back to the targets.
    SetParamValueRecord(mOwnParam, {buffer.data(), buffer.size()}, false);
}
}
