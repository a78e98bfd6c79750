/*
 * Copies blocks of parameter values into one buffer and writes them back to other blocks, driven
 * by slots that the element of an action configures. Create reads the settings and ids, BoundIds
 * expands the ids into one flat list, and the copy and paste methods find their parameters by
 * position in that list. CopyBlock appends to the buffer and advances mFilled, from which the
 * paste methods derive how many whole blocks they hold. A copy therefore has to come before a
 * paste, and PasteFirst needs a later PasteLast to end the undo transaction it opens.
 */
#include "vezivarozedora/src/actions/ParamCopier.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace PCK = ParamCopierKeywords;

namespace
{
// A document could ask for millions of bindings: far beyond any instrument's blocks.
constexpr int64_t kMaxBoundParams = 1 << 16;

// The C library's decimal conversion (atoi), without its overflow.
int DecimalValue(const std::string& text)
{
    // strtol reports overflow through errno but does not clear it, so an older error would be
    // mistaken for one of this call. Text without a leading number gives 0, and "12px" gives 12.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // ERANGE catches the overflow where long has 32 bits, the comparisons where it has 64, so
    // 3000000000 becomes INT_MAX with either.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return value < 0 ? INT_MIN : INT_MAX;
    return static_cast<int>(value);
}

// A missing attribute reads as 0, like the text "0", so the flags that Create reads this way are
// off by default.
int IntAttribute(const rapidxml::xml_node<char>* element, const std::string& name)
{
    const auto* attribute = element->first_attribute(name.c_str());
    return attribute != nullptr ? DecimalValue(xml_tools::AttributeValue(attribute)) : 0;
}

[[noreturn]] void InvalidCount(std::size_t count)
{
    VELMORA_THROW("[ParamCopier] invalid number of parameters :" + std::to_string(count));
}
}

// The base class is built from the result of BoundIds before the members of this class exist,
// which is why that function is static and is handed the settings. Its checks have also run before
// the body indexes paramIds.
ParamCopier::ParamCopier(const std::string& name, IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds, const Settings& settings)
    : IViewControlled(generator, BoundIds(paramIds, settings), nullptr), ISmartComponentListener(name),
      mSettings(settings)
{
    // The list was checked by BoundIds.
    const std::size_t first = static_cast<std::size_t>(settings.mSelectorsCount);
    mBlockSize = static_cast<int>(static_cast<int64_t>(paramIds[first + 1]) - paramIds[first] + 1);
    // Room for all blocks at once: 4 blocks of 3 parameters need 12 entries. One of the two
    // vectors gets this size and the other stays empty.
    const std::size_t entries = static_cast<std::size_t>(settings.mSelectorsCount) * static_cast<std::size_t>(mBlockSize);
    if (settings.mIsData)
        mData.resize(entries);
    else
        mFloats.assign(entries, 0.0f);

    RegisterSignal(PCK::kCopySignal, &mCopySignal);
    RegisterSignal(PCK::kPasteSignal, &mPasteSignal);
    RegisterSignal(PCK::kCopySignalVoid, &mCopySignalVoid);
    RegisterSignal(PCK::kPasteSignalVoid, &mPasteSignalVoid);
    // The plain copy slots follow the reset setting, while the "as reset" ones force it; both
    // kinds end in the same method.
    RegisterSlot<e_void_void>(PCK::kCopy, [this] { Copy(mSettings.mReset); });
    RegisterSlot<e_void_void>(PCK::kCopyAsReset, [this] { Copy(true); });
    RegisterSlot<e_void_int>(PCK::kCopyAtIndex, [this](int block) { CopyAtIndex(block, mSettings.mReset); });
    RegisterSlot<e_void_int>(PCK::kCopyAtIndexAsReset, [this](int block) { CopyAtIndex(block, true); });
    RegisterSlot<e_void_void>(PCK::kPaste, [this] { Paste(); });
    RegisterSlot<e_void_void>(PCK::kPasteFirst, [this] { PasteFirst(); });
    RegisterSlot<e_void_void>(PCK::kPasteLast, [this] { PasteLast(); });
    RegisterSlot<e_void_int>(PCK::kPasteAtIndex, [this](int block) { PasteAtIndex(block, true); });
}

ParamCopier::~ParamCopier() = default;

// Checks the ids and lays them out: position i holds selector i, position S + i * N + k holds
// parameter k of block i, and the last position holds the index. With ids 10, 11, 20, 22, 5, two
// selectors and a jump of 1, N is 3 and the result is 10, 11, 20, 21, 22, 24, 25, 26, 5.
// CopyBlock, PasteAtIndex and IndexParam count on this order.
std::vector<int32_t> ParamCopier::BoundIds(const std::vector<int32_t>& paramIds, const Settings& settings)
{
    const int count = settings.mSelectorsCount;
    if (count < 0 || paramIds.size() != static_cast<std::size_t>(count) + 3)
        InvalidCount(paramIds.size());
    // Widened to 64 bits so that the size and the ids computed below can be range-checked before
    // they are narrowed.
    const int64_t first = paramIds[static_cast<std::size_t>(count)];
    const int64_t last = paramIds[static_cast<std::size_t>(count) + 1];
    const int64_t size = last - first + 1;
    if (size < 1)
        VELMORA_THROW("[ParamCopier] the last block parameter (" + std::to_string(last) +
                      ") comes before the first (" + std::to_string(first) + ")");
    const int64_t jump = settings.mJump;
    // Tested before the loops, so an oversized list is never built. Four blocks of 16384
    // parameters just reach the limit and pass; four of 16385 throw.
    if (static_cast<int64_t>(count) * size > kMaxBoundParams)
        VELMORA_THROW("[ParamCopier] too many block parameters : " + std::to_string(count) + " x " +
                      std::to_string(size));
    std::vector<int32_t> ids(paramIds.begin(), paramIds.begin() + count);
    for (int64_t j = 0; j < count; ++j)
        for (int64_t k = 0; k < size; ++k)
        {
            // The jump counts the ids left out between two blocks, not the distance between their
            // starts: with first 20, size 3 and jump 1, block 1 starts at 20 + 1 * (1 + 3) = 24.
            const int64_t id = first + j * (jump + size) + k;
            if (id < INT32_MIN || id > INT32_MAX)
                VELMORA_THROW("[ParamCopier] block parameter out of range : " + std::to_string(id));
            ids.push_back(static_cast<int32_t>(id));
        }
    ids.push_back(paramIds.back());
    return ids;
}

std::unique_ptr<ISmartComponentListener> ParamCopier::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    Settings settings;
    settings.mSelectorsCount = IntAttribute(element, PCK::kSelectorsCount);
    settings.mJump = IntAttribute(element, PCK::kJump);
    // Just the number 1 turns a flag on; "true" converts to 0 and leaves it off.
    settings.mIsData = IntAttribute(element, PCK::kIsData) == 1;
    settings.mReset = IntAttribute(element, PCK::kReset) == 1;
    settings.mPasteInSelected = IntAttribute(element, PCK::kPasteInSelected) == 1;
    settings.mNotEmpty = IntAttribute(element, PCK::kNotEmpty) == 1;
    if (const auto* attribute = element->first_attribute(PCK::kTransactionName.c_str()))
        settings.mTransactionName = xml_tools::AttributeValue(attribute);

    const ParametersAttributes record =
        ParametersAttributes::ReadParameterAttributes(element, request.mActionName, request.mContext);
    std::vector<int32_t> ids = record.mIds;
    // A lone "param" still ends in an exception, because BoundIds wants at least three ids, but
    // the message then reports one id instead of none.
    if (ids.empty() && element->first_attribute("param") != nullptr)
        ids.push_back(record.mId);
    return std::make_unique<ParamCopier>(request.mActionName, &request.mBuilder, ids, settings);
}

// Null covers both a position past the bindings and a binding without controller, so callers need
// a single test.
IParameterController* ParamCopier::At(std::size_t position)
{
    std::vector<ParamBinding>& bindings = GetBindings();
    return position < bindings.size() ? bindings[position].mController.get() : nullptr;
}

// Copying wants a selector at exactly 1, pasting into selected blocks accepts anything but 0: a
// block whose selector is at 0.5 is pasted into but not copied.
bool ParamCopier::IsSelected(int block, bool exactlyOne)
{
    IParameterController* selector = At(static_cast<std::size_t>(block));
    if (selector == nullptr)
        return false;
    const float value = selector->GetNormalizedValue();
    return exactlyOne ? value == 1.0f : value != 0.0f;
}

int ParamCopier::IndexParam()
{
    IParameterController* index = At(GetNbParams() - 1);
    return index != nullptr ? index->GetDiscreteIndex() : 0;
}

// The signals are sent after the whole block is stored. Copy passes false for emitVoid because it
// sends the void signal once itself, after its last block.
bool ParamCopier::CopyBlock(int block, bool useReset, bool emitVoid)
{
    const std::size_t base = static_cast<std::size_t>(mSettings.mSelectorsCount) +
                             static_cast<std::size_t>(block) * static_cast<std::size_t>(mBlockSize);
    for (int k = 0; k < mBlockSize; ++k)
    {
        IParameterController* controller = At(base + static_cast<std::size_t>(k));
        // Since one vector is empty, the larger size is the capacity of the buffer in use.
        if (controller == nullptr || static_cast<std::size_t>(mFilled) >= std::max(mFloats.size(), mData.size()))
            return false;
        if (mSettings.mIsData)
        {
            if (!controller->HasDataValue())
                return false;
            const IParameterController::DataBlock data = controller->GetValueData();
            if (data.mSize > kMaxDataSize)
            {
                VELMORA_LOG("parameters", CLog::kError,
                            "[Param Copier] : param data is bigger than max allowed : " + std::to_string(data.mSize));
                return false;
            }
            std::vector<uint8_t>& bytes = mData[static_cast<std::size_t>(mFilled)].mBytes;
            // The bytes are copied, so a later paste does not depend on the controller's memory. A
            // null pointer gives an empty entry.
            bytes.assign(data.mData, data.mData + (data.mData != nullptr ? data.mSize : 0));
        }
        else
        {
            if (controller->HasDataValue())
                return false;
            // A parameter that cannot be reset contributes its present value, even in a copy as
            // reset.
            mFloats[static_cast<std::size_t>(mFilled)] =
                useReset && controller->CanResetToDefault() ? static_cast<float>(controller->GetDefaultValue())
                                                            : controller->GetNormalizedValue();
        }
        ++mFilled;
    }
    mCopySignal(block);
    if (emitVoid)
        mCopySignalVoid();
    return true;
}

// Selected blocks are packed together: blocks 1 and 3 become copied blocks 0 and 1, and the gap
// between them is lost. With no block selected mFilled stays 0, so Paste has nothing to write, yet
// the void signal is still sent.
void ParamCopier::Copy(bool useReset)
{
    mFilled = 0;
    for (int i = 0; i < mSettings.mSelectorsCount; ++i)
        if (IsSelected(i, true))
            (void)CopyBlock(i, useReset, false);
    mCopySignalVoid();
}

void ParamCopier::CopyAtIndex(int block, bool useReset)
{
    if (block < 0 || block >= mSettings.mSelectorsCount)
    {
        VELMORA_LOG("parameters", CLog::kError, "[Param Copier] : no block " + std::to_string(block) + " to copy (",
                    mSettings.mSelectorsCount, " blocks)");
        return;
    }
    // Emptied only after the index was accepted, so a refused call leaves the earlier copy ready
    // to paste. The selector of the block plays no part here.
    mFilled = 0;
    (void)CopyBlock(block, useReset, true);
}

// With mPasteInSelected, start is ignored and each selected block receives copied block 0.
// Otherwise copied block n goes to block start + n, as far as such a block exists. With start 2,
// two copied blocks and four blocks in all, blocks 2 and 3 are written; with start -1, the first
// copied block is left out and block 0 receives the second.
void ParamCopier::PasteAtIndex(int start, bool emitVoid)
{
    // Counts whole blocks: 7 entries with a block size of 3 give 2.
    const int copied = mFilled / mBlockSize;
    const int count = mSettings.mSelectorsCount;
    for (int i = 0; i < count; ++i)
    {
        int source = 0;
        if (mSettings.mPasteInSelected)
        {
            if (!IsSelected(i, false))
                continue;
        }
        else
        {
            if (static_cast<int64_t>(i) < start)
                continue;
            // The sum is made in 64 bits because start can be any int given to the slot.
            if (static_cast<int64_t>(i) >= static_cast<int64_t>(start) + copied)
                break;
            source = i - start;
        }
        const std::size_t base = static_cast<std::size_t>(count) + static_cast<std::size_t>(i) * mBlockSize;
        for (int k = 0; k < mBlockSize; ++k)
        {
            const std::size_t entry = static_cast<std::size_t>(source) * mBlockSize + static_cast<std::size_t>(k);
            const int32_t id = GetBindings()[base + static_cast<std::size_t>(k)].mParamId;
            if (mSettings.mIsData)
            {
                const std::vector<uint8_t>& bytes = mData[entry].mBytes;
                SetParamValueRecord(id, {bytes.data(), bytes.size()}, true);
            }
            else
                SetParamNormalizedValue(id, mFloats[entry], true);
        }
        mPasteSignal(i);
    }
    if (emitVoid)
        mPasteSignalVoid();
}

void ParamCopier::Paste()
{
    // With less than one whole block in the buffer nothing is written and no signal is sent.
    if (mFilled < mBlockSize)
        return;
    // Without mNotEmpty the index parameter counts blocks from 1, so 3 starts at block 2; with it,
    // 3 starts at block 3.
    PasteAtIndex(IndexParam() - (mSettings.mNotEmpty ? 0 : 1), false);
    mPasteSignalVoid();
}

WrapperLib::IUndoSystem* ParamCopier::GetUndoSystem()
{
    Preset::IPresetManager* manager = GetGenerator() != nullptr ? GetGenerator()->GetPresetManager() : nullptr;
    return manager != nullptr ? manager->GetUndoSystem() : nullptr;
}

std::string ParamCopier::GetTransactionName()
{
    std::string name = mSettings.mTransactionName;
    if (name.empty())
        return GetName();
    const std::size_t at = name.find('@');
    // The first '@' becomes the block number counted from 1. Block 2 has index 3 without mNotEmpty
    // and index 2 with it, and both give "3".
    if (at != std::string::npos)
        name.replace(at, 1, std::to_string(IndexParam() + (mSettings.mNotEmpty ? 1 : 0)));
    return name;
}

void ParamCopier::PasteFirst()
{
    // Opened before the paste so that its writes fall inside the transaction, and opened even when
    // Paste finds nothing to write, which keeps the pairing with PasteLast. Without an undo system
    // the paste still happens.
    if (WrapperLib::IUndoSystem* undo = GetUndoSystem())
        undo->BeginTransaction(GetTransactionName(), true);
    Paste();
}

void ParamCopier::PasteLast()
{
    // The last paste has to run before the transaction ends. Three pastes are thus PasteFirst,
    // Paste, PasteLast.
    Paste();
    if (WrapperLib::IUndoSystem* undo = GetUndoSystem())
        undo->EndTransaction(false);
}
}
