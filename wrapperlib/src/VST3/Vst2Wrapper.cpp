/*
 * Presents a VST 3 component and its controller to a VST 2 host: host requests come in through the
 * dispatcher and the AudioEffectX overrides, and the controller's edits go back out through the
 * host callback. create() builds the object and fills in its names before init() sets up counts,
 * value arrays, timer and editor. Parameter changes made by the host go through QueueHostChange,
 * which picks a path by thread, while the values the host reads back come from mHostValues, a copy
 * refreshed on the timer and after a state load. Audio runs through ProcessBlock, which follows
 * the host's process level, lends the host's buffers to the active buses and then hands over to
 * doProcess. MIDI program names and categories are looked up from a channel by way of its unit and
 * program list.
 */
#include "wrapperlib/src/VST3/Vst2Wrapper.h"

#include "wrapperlib/src/VST3/NKSHostNotifier.h"
#include "wrapperlib/src/VST3/NKSPropertyRequests.h"
#include "wrapperlib/src/VST3/Vst2EditorWrapper.h"
#include "wrapperlib/src/VST3/Vst2SpeakerMap.h"
#include "vezivarozedora/src/MessageThread.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstattributes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <strings.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace WrapperLib
{
namespace
{
// UTF-16 to UTF-8.
std::string Utf8(const TChar* text, std::size_t maxUnits = 128)
{
    std::string out;
    // Stops at the terminator or after maxUnits, whichever comes first, so a full String128
    // without a terminator is still read within its 128 units.
    for (std::size_t i = 0; i < maxUnits && text[i] != 0; ++i)
    {
        char32_t c = static_cast<char16_t>(text[i]);
        // Joins a surrogate pair into one code point, and skips its second half through the ++i on
        // the next line. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high
        // surrogate in the last permitted unit is not joined, since its partner would lie past the
        // limit.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < maxUnits && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(text[++i]) - 0xDC00);
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            // The lead byte carries the top bits and each following byte six more: U+00E9 becomes
            // C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// UTF-8 (or plain 8-bit text) to UTF-16, at most maxUnits code units.
std::u16string Utf16(const char* text, std::size_t maxUnits)
{
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0 && out.size() < maxUnits)
    {
        char32_t c = *p++;
        int more = 0;
        // The lead byte tells how many continuation bytes should follow; the mask strips its
        // marker bits and leaves the payload.
        if (c >= 0xF0 && c < 0xF8)
        {
            c &= 0x07;
            more = 3;
        }
        else if (c >= 0xE0)
        {
            c &= 0x0F;
            more = 2;
        }
        else if (c >= 0xC0)
        {
            c &= 0x1F;
            more = 1;
        }
        // Takes continuation bytes only as long as they really are such bytes. The terminating
        // zero is not one, so a sequence cut short at the end of the text cannot carry the read
        // past it.
        for (; more > 0 && (*p & 0xC0) == 0x80; --more)
            c = (c << 6) | (*p++ & 0x3F);
        if (c >= 0x10000 && out.size() + 2 <= maxUnits)
        {
            // Splits a code point above U+FFFF into a pair: 0x1F600 leaves 0xF600, which gives
            // D83D and DE00. The pair is written only when both halves fit within maxUnits; with
            // one unit left the conversion ends instead of writing half a character.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
        else if (c < 0x10000)
            out += static_cast<char16_t>(c);
        else
            break;
    }
    return out;
}

// At most maxChars bytes of `text` and a terminator, never cutting a UTF-8 sequence in two.
void CopyText(char* out, const std::string& text, std::size_t maxChars)
{
    // `maxChars` does not count the terminator, so `out` needs maxChars + 1 bytes. That is why
    // callers filling a whole array pass its size minus one.
    std::size_t n = std::min(text.size(), maxChars);
    // text[n] is the first byte left out. If it is a continuation byte the cut falls inside a
    // character, so n moves back to that character's lead byte, which is left out too. "ab"
    // followed by C3 A9 with room for 3 starts at n = 3, sees A9, and ends at n = 2: just "ab".
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// Reads a fixed-size text field that may be filled to its last byte without a terminator; strnlen
// keeps the read inside it.
std::string Text(const char* text, std::size_t size)
{
    return std::string(text, strnlen(text, size));
}

// The program attribute that names a program's instrument category ("Piano|Electric").
constexpr const char* kInstrumentAttribute = "MusicalInstrument";

// The VST 3 state bits that the host's time flags share.
constexpr uint32 kSharedTimeFlags = 0xFF0E;
}

// Creates the processor from the factory, wraps it, and fills in vendor, name, subcategories and
// version before init() runs, because init() reads the subcategories to decide whether this is an
// instrument. Answers null if the factory is null, the class cannot be created or init() fails.
// The factory reference passed in is consumed on success and on failure alike.
AudioEffect* Vst2Wrapper::create(IPluginFactory* factory, const TUID classId, VstInt32 uniqueId,
                                 audioMasterCallback hostCallback)
{
    if (factory == nullptr)
        return nullptr;
    // The caller's reference is ours to release, whatever happens.
    IPtr<IPluginFactory> ownedFactory = owned(factory);

    void* object = nullptr;
    if (factory->createInstance(classId, IAudioProcessor::iid, &object) != kResultOk || object == nullptr)
        return nullptr;
    // createInstance hands over a reference, which owned() takes without adding another.
    IPtr<IAudioProcessor> processor = owned(static_cast<IAudioProcessor*>(object));
    // Asks the processor object itself for a controller interface; the pointer is null when that
    // object has none, which is why the methods below test mController before using it.
    FUnknownPtr<IEditController> controller(processor);

    auto* wrapper = new Vst2Wrapper(factory, processor, controller, hostCallback, classId, uniqueId);

    PFactoryInfo factoryInfo;
    // The factory's vendor is the fallback; a class entry that names its own vendor overwrites it
    // further down.
    if (factory->getFactoryInfo(&factoryInfo) == kResultOk)
        CopyText(wrapper->mVendor, Text(factoryInfo.vendor, sizeof factoryInfo.vendor), sizeof wrapper->mVendor - 1);
    FUnknownPtr<IPluginFactory2> factory2(factory);
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        if (factory2)
        {
            PClassInfo2 info;
            // The class is found by its ID, not by its position. An entry that cannot be read is
            // passed over and the search goes on.
            if (factory2->getClassInfo2(i, &info) != kResultOk || std::memcmp(info.cid, classId, sizeof(TUID)) != 0)
                continue;
            CopyText(wrapper->mName, Text(info.name, sizeof info.name), sizeof wrapper->mName - 1);
            CopyText(wrapper->mSubCategories, Text(info.subCategories, sizeof info.subCategories), sizeof wrapper->mSubCategories - 1);
            if (info.vendor[0] != 0)
                CopyText(wrapper->mVendor, Text(info.vendor, sizeof info.vendor), sizeof wrapper->mVendor - 1);
            wrapper->mVersion = PackVersion(info.version);
            break;
        }
        PClassInfo info;
        if (factory->getClassInfo(i, &info) == kResultOk && std::memcmp(info.cid, classId, sizeof(TUID)) == 0)
        {
            CopyText(wrapper->mName, Text(info.name, sizeof info.name), sizeof wrapper->mName - 1);
            wrapper->mVersion = PackVersion("");
            break;
        }
    }

    if (!wrapper->init())
    {
        // The smart pointers in this function still release their own references after the wrapper
        // is gone.
        delete wrapper;
        return nullptr;
    }
    return wrapper;
}

// Starts the VST 2 side with no programs and no parameters; init() sets the real counts once they
// are known.
Vst2Wrapper::Vst2Wrapper(IPluginFactory* factory, IAudioProcessor* processor, IEditController* controller,
                         audioMasterCallback hostCallback, const TUID classId, VstInt32 uniqueId)
    : BaseWrapper(factory, processor, controller, classId), AudioEffectX(hostCallback, 0, 0)
{
    // The calls name AudioEffect outright. This class overrides setSampleRate and setBlockSize
    // with versions that set up the processor, which must not happen while the object is still
    // being built.
    AudioEffect::setSampleRate(44100.0f);
    AudioEffect::setBlockSize(1024);
    AudioEffect::setUniqueID(uniqueId);
    AudioEffect::canProcessReplacing(true);
    AudioEffect::programsAreChunks(true);
    mNKSHostNotifier.SetEffect(this, hostCallback);
}

Vst2Wrapper::~Vst2Wrapper()
{
    // References the plug-in still holds must not delete us again while we go.
    refCount = -1000;
    // The timer's tick reads this class's members: it stops before they go.
    stopTimer();
    // The controller's timers ask the notifier about this effect's editor.
    ReleaseNotifier();
    // The view goes before the controller it belongs to.
    setEditor(nullptr);
    mInputArrangement.clear();
    mOutputArrangement.clear();
    mVst2OutputEventList.clear();
    mVst2OutputEventSlots.clear();
    for (auto& list : mMidiProgramCategories)
        list.clear();
    mHostProductText.clear();
}

VstInt32 Vst2Wrapper::PackVersion(const char* text)
{
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    const int parsed = text != nullptr ? std::sscanf(text, "%d.%d.%d.%d", &a, &b, &c, &d) : 0;
    if (parsed < 1)
        a = 1;
    if (parsed < 2)
        b = 0;
    if (parsed < 3)
        c = 0;
    if (parsed < 4)
        d = 0;
    // The masks keep a large part from spilling into its neighbour: a second number of 300 is
    // stored as 44. The sum is done unsigned so that a first number above 127 does not overflow a
    // signed shift.
    const uint32 packed = (static_cast<uint32>(a) << 24) + ((static_cast<uint32>(b) & 0xFF) << 16) +
                          ((static_cast<uint32>(c) & 0xFF) << 8) + (static_cast<uint32>(d) & 0xFF);
    return static_cast<VstInt32>(packed);
}

// Picks the VST 2 category by searching the subcategory text for each row in turn; the first row
// that matches wins, not the first word in the text. "Fx|Delay" is a room effect because Delay
// stands before Fx in the table. Keep the specific words above the general ones when adding rows.
// The match is case-sensitive.
VstPlugCategory Vst2Wrapper::CategoryOf(const char* subCategories)
{
    if (subCategories == nullptr || subCategories[0] == 0)
        return kPlugCategUnknown;
    const std::string text(subCategories);
    struct Row
    {
        const char* mText;
        VstPlugCategory mCategory;
    };
    static constexpr Row kRows[] = {
        {"Analyzer", kPlugCategAnalysis},     {"Delay", kPlugCategRoomFx},          {"Reverb", kPlugCategRoomFx},
        {"Dynamics", kPlugCategMastering},    {"Mastering", kPlugCategMastering},   {"Restoration", kPlugCategRestoration},
        {"Generator", kPlugCategGenerator},   {"Spatial", kPlugCategSpacializer},   {"Fx", kPlugCategEffect},
        {"Instrument", kPlugCategSynth},
    };
    for (const Row& row : kRows)
        if (text.find(row.mText) != std::string::npos)
            return row.mCategory;
    return kPlugCategUnknown;
}

// Runs once, from create(). The order carries weight: the base class init comes before the counts
// are read, the value arrays exist before the timer starts, and the editor comes after them.
bool Vst2Wrapper::init()
{
    if (std::strstr(mSubCategories, "Instrument") != nullptr)
        AudioEffect::isSynth(true);

    if (!BaseWrapper::init())
        return false;

    // The constructor announced zero programs and parameters; these calls put the real numbers
    // into the structure the host reads.
    AudioEffect::setNumPrograms(mNumPrograms);
    AudioEffect::setNumParams(getNumExportedParams());
    mPendingCount = getNumExportedParams();
    // NaN marks a parameter with no pending value, since no normalized value can be NaN. At least
    // one element is allocated, so the pointer is set even for a plug-in without parameters;
    // StartTimer() takes it as the sign that the arrays may be used.
    mPendingValues = std::make_unique<std::atomic<float>[]>(static_cast<std::size_t>(std::max<int32>(mPendingCount, 1)));
    for (int32 i = 0; i < mPendingCount; ++i)
        mPendingValues[i].store(std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);
    mHostValues = std::make_unique<std::atomic<float>[]>(static_cast<std::size_t>(std::max<int32>(mPendingCount, 1)));
    // Fills the copy before the host can ask for a value; getParameter() answers from it and does
    // not go to the controller for these indexes.
    RefreshHostValues();
    StartTimer();
    SyncOutputEventBlock();

    if (mController)
    {
        bool offerEditor = true;
        if (canHostDo(NKSHostNotifier::kHostCapability) != 0)
        {
            // An NKS host asks for the editor before it opens it: offer one only if there is a view.
            IPtr<IPlugView> probe = owned(mController->createView(ViewType::kEditor));
            // The view is made just to see whether there is one, and is released at the end of
            // this block.
            offerEditor = probe != nullptr;
        }
        if (offerEditor)
            setEditor(new Vst2EditorWrapper(this, mController));
    }

    char product[kVstMaxProductStrLen + 1] = {};
    // Kept for updateDisplay(), which treats one host differently by this text.
    if (getHostProductString(product))
        mHostProductText = Text(product, kVstMaxProductStrLen);
    return true;
}

// --- Host requests ---------------------------------------------------------------------------

VstIntPtr Vst2Wrapper::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Handles the opcodes whose pointers need casting to this class's own methods; the rest go to
    // AudioEffectX, which calls the matching virtual methods.
    switch (opcode)
    {
    case effIdentify:
        return kIdentify;
    case effGetInputProperties:
        return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effSetSpeakerArrangement:
        // This opcode passes two pointers: the input arrangement travels in the integer argument
        // and the output arrangement in `ptr`.
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case effGetSpeakerArrangement:
        // Here both arguments are addresses of pointers, to be set to records this object owns.
        return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                     static_cast<VstSpeakerArrangement**>(ptr))
                   ? 1
                   : 0;
    case effGetParameterProperties:
        return getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case effSetEditKnobMode:
    {
        // Knob modes belong to the second version of the controller interface; a controller
        // without it, or a null one, answers 0.
        FUnknownPtr<IEditController2> controller2(mController);
        return controller2 && controller2->setKnobMode(static_cast<KnobMode>(value)) == kResultTrue ? 1 : 0;
    }
    case effGetMidiProgramName:
        return getMidiProgramName(index, static_cast<MidiProgramName*>(ptr));
    case effGetCurrentMidiProgram:
        return getCurrentMidiProgram(index, static_cast<MidiProgramName*>(ptr));
    case effGetMidiProgramCategory:
        return getMidiProgramCategory(index, static_cast<MidiProgramCategory*>(ptr));
    case effHasMidiProgramsChanged:
        return 0;
    case effGetMidiKeyName:
        return getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) ? 1 : 0;
    default:
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }
}

// Turns a host index into the controller's record of that parameter. The map holds two different
// numbers: mVst3ParamIndex is the position getParameterInfo() takes, mVst3ParamId the ID that
// value calls take. Mixing them up reads a different parameter. Answers false for a missing
// controller or an index outside the map.
bool Vst2Wrapper::GetParameterInfo(VstInt32 index, ParameterInfo& info) const
{
    if (!mController || index < 0 || index >= static_cast<VstInt32>(mParameterMap.size()))
        return false;
    return mController->getParameterInfo(mParameterMap[static_cast<std::size_t>(index)].mVst3ParamIndex, info) ==
           kResultOk;
}

bool Vst2Wrapper::IsNKSHost()
{
    return canHostDo(NKSHostNotifier::kHostCapability) != 0;
}

// Passes a host-made change on to processor and controller. The audio thread, known by the ID that
// ProcessBlock stores, must not wait on a lock, so it writes to the block's changes directly.
// Other threads share mHostWriteMutex, which lets one of them at a time into addParameterChange().
// Until the first block has run no caller matches, and the locked path is taken.
void Vst2Wrapper::QueueHostChange(ParamID id, double value, int32 sampleOffset)
{
    if (std::this_thread::get_id() == mAudioThread.load(std::memory_order_relaxed))
    {
        // Between two blocks on the audio thread: straight into the next block's changes, and
        // to the controller through the ring this thread already writes.
        int32 queueIndex = 0;
        if (IParamValueQueue* queue = mInputChanges.addParameterData(id, queueIndex))
        {
            int32 pointIndex = 0;
            queue->addPoint(sampleOffset, value, pointIndex);
        }
        // Runs even when no queue could be had above, so the controller still learns of the value.
        mMidiGuiTransfer.addChange(id, value, sampleOffset);
        return;
    }
    std::lock_guard<std::mutex> lock(mHostWriteMutex);
    addParameterChange(id, value, sampleOffset);
}

// Notes the value as pending before queueing it, so that a getParameterDisplay() call right after
// shows the new value although the controller may not have it yet. An index outside the map is
// ignored.
void Vst2Wrapper::setParameter(VstInt32 index, float value)
{
    if (index < 0 || index >= static_cast<VstInt32>(mParameterMap.size()))
        return;
    if (index < mPendingCount)
        mPendingValues[index].store(value, std::memory_order_relaxed);
    QueueHostChange(mParameterMap[static_cast<std::size_t>(index)].mVst3ParamId, value, 0);
}

// Reads the atomic copy instead of the controller, so the call needs no lock and does not touch
// the controller from the host's thread. The controller is asked directly only for an index the
// copy does not cover.
float Vst2Wrapper::getParameter(VstInt32 index)
{
    if (!mController || index < 0 || index >= static_cast<VstInt32>(mParameterMap.size()))
        return 0.0f;
    if (index < mPendingCount && mHostValues)
        return mHostValues[index].load(std::memory_order_relaxed);
    return static_cast<float>(mController->getParamNormalized(mParameterMap[static_cast<std::size_t>(index)].mVst3ParamId));
}

// Copies the controller's current values for the host to read. The controller is read under
// ScopedAccess, and the atomics let other threads read the copy meanwhile.
void Vst2Wrapper::RefreshHostValues()
{
    if (!mController || !mHostValues)
        return;
    Velmora::VeziVarozedOra::MessageThread::ScopedAccess access;
    // The arrays keep the size they got in init(), whereas the map may have another size by now;
    // the smaller of the two bounds the loop.
    const int32 count = std::min<int32>(mPendingCount, static_cast<int32>(mParameterMap.size()));
    for (int32 i = 0; i < count; ++i)
        mHostValues[i].store(static_cast<float>(mController->getParamNormalized(mParameterMap[static_cast<std::size_t>(i)].mVst3ParamId)),
                             std::memory_order_relaxed);
}

// Does nothing until init() has made the pending array, so a call that comes too early cannot
// start ticks that would write to it.
void Vst2Wrapper::StartTimer()
{
    if (mPendingValues)
        BaseWrapper::StartTimer();
}

// The order matters: the base tick runs first, then the controller's values are copied, and the
// pending ones are dropped last. getParameterDisplay() thus falls back on a copy that has already
// been refreshed.
void Vst2Wrapper::onTimer()
{
    BaseWrapper::onTimer();
    RefreshHostValues();
    for (int32 i = 0; i < mPendingCount; ++i)
        mPendingValues[i].store(std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);
}

// Selects a program by moving the program-change parameter. A program outside the range, or a
// plug-in without such a parameter, leaves everything as it was.
void Vst2Wrapper::setProgram(VstInt32 program)
{
    if (program < 0 || program >= mNumPrograms)
        return;
    if (mProgramParamID < 0)
        return;
    // getProgramName() reads this number, so it is set even if the parameter cannot be moved
    // below.
    curProgram = program;
    ParameterInfo info{};
    // A parameter with n steps has n + 1 positions, and position p lies at p / n: program 3 with
    // 127 steps is sent as 3 / 127, about 0.0236. Requiring stepCount above 0 also prevents a
    // division by zero.
    if (mController && mController->getParameterInfo(mProgramParamIdx, info) == kResultOk && info.stepCount > 0 &&
        program <= info.stepCount)
        QueueHostChange(static_cast<ParamID>(mProgramParamID), static_cast<double>(program) / info.stepCount, 0);
}

// Finds the program list behind a MIDI channel in three steps: the channel of the first event
// input bus gives a unit, the unit gives a list ID, and the list with that ID gives the count. A
// true result also guarantees that mUnitInfo is set, which callers rely on. After false the output
// values must not be used, as unitId may already have been written.
bool Vst2Wrapper::GetProgramListAndUnit(VstInt32 channel, ProgramListID& listId, UnitID& unitId, int32& programCount)
{
    if (!mUnitInfo || channel < 0 || channel >= kMaxMidiChannels)
        return false;
    if (mUnitInfo->getUnitByBus(kEvent, kInput, 0, channel, unitId) != kResultTrue || unitId < 0)
        return false;
    for (int32 u = 0; u < mUnitInfo->getUnitCount(); ++u)
    {
        UnitInfo unit{};
        if (mUnitInfo->getUnitInfo(u, unit) != kResultOk || unit.id != unitId)
            continue;
        if (unit.programListId == kNoProgramListId)
            return false;
        for (int32 l = 0; l < mUnitInfo->getProgramListCount(); ++l)
        {
            ProgramListInfo list{};
            if (mUnitInfo->getProgramListInfo(l, list) == kResultOk && list.id == unit.programListId)
            {
                listId = list.id;
                programCount = list.programCount;
                return true;
            }
        }
        // The unit was found but its list was not; unit IDs are unique, so looking at further
        // units would be pointless.
        return false;
    }
    return false;
}

// Names come from the first program list whatever category is asked for. The text is emptied
// first, so it is a valid string after each failure too.
bool Vst2Wrapper::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text)
{
    text[0] = 0;
    if (!mUnitInfo || mUnitInfo->getProgramListCount() <= 0)
        return false;
    ProgramListInfo list{};
    if (mUnitInfo->getProgramListInfo(0, list) != kResultOk || index < 0 || index >= list.programCount)
        return false;
    String128 name{};
    if (mUnitInfo->getProgramName(list.id, index, name) != kResultOk)
        return false;
    CopyText(text, Utf8(name), kVstMaxProgNameLen);
    return true;
}

void Vst2Wrapper::getProgramName(char* name)
{
    getProgramNameIndexed(0, curProgram, name);
}

void Vst2Wrapper::getParameterLabel(VstInt32 index, char* label)
{
    label[0] = 0;
    ParameterInfo info{};
    if (!GetParameterInfo(index, info))
        return;
    std::string unit = Utf8(info.units);
    // An NKS host gets the short form in place of any unit text that contains "semitone"; other
    // hosts see the plug-in's own text, cut to the label length.
    if (unit.find("semitone") != std::string::npos && IsNKSHost())
        unit = "semi";
    CopyText(label, unit, kVstMaxParamStrLen);
}

// Formats the value the host has most reason to expect: the pending one if there is one, otherwise
// the refreshed copy, and the controller's own value for an index the arrays do not cover.
void Vst2Wrapper::getParameterDisplay(VstInt32 index, char* text)
{
    text[0] = 0;
    if (!mController || index < 0 || index >= static_cast<VstInt32>(mParameterMap.size()))
        return;
    const ParamID id = mParameterMap[static_cast<std::size_t>(index)].mVst3ParamId;
    ParamValue value = index < mPendingCount && mHostValues ? mHostValues[index].load(std::memory_order_relaxed)
                                                            : mController->getParamNormalized(id);
    if (index < mPendingCount)
    {
        const float pending = mPendingValues[index].load(std::memory_order_relaxed);
        // NaN means that nothing has been set since the last timer tick or state load, so the
        // value read above stands.
        if (!std::isnan(pending))
            value = pending;
    }
    String128 display{};
    if (mController->getParamStringByValue(id, value, display) == kResultOk)
        CopyText(text, Utf8(display), kVstMaxParamStrLen);
}

void Vst2Wrapper::getParameterName(VstInt32 index, char* text)
{
    text[0] = 0;
    ParameterInfo info{};
    if (!GetParameterInfo(index, info))
        return;
    std::string title = Utf8(info.title);
    // A title that is too long is replaced by the short title instead of being cut; the short
    // title is cut only if it does not fit either. The size counts UTF-8 bytes, so accented
    // letters use up more than one.
    if (title.size() > kVstMaxEffectNameLen)
        title = Utf8(info.shortTitle);
    CopyText(text, title, kVstMaxEffectNameLen);
}

// Both base classes have a method of this name. The override sends the host's call to BaseWrapper;
// processEvents() below does the same.
VstInt32 Vst2Wrapper::getChunk(void** data, bool isPreset)
{
    return BaseWrapper::getChunk(data, isPreset);
}

VstInt32 Vst2Wrapper::setChunk(void* data, VstInt32 byteSize, bool isPreset)
{
    const VstInt32 result = BaseWrapper::setChunk(data, byteSize, isPreset);
    // Values set before the load are out of date now. Left in place, they would hide the loaded
    // state from getParameterDisplay() until the next tick.
    for (int32 i = 0; i < mPendingCount; ++i)
        mPendingValues[i].store(std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);
    // The state is in place now: the host reads it back at once.
    RefreshHostValues();
    return result;
}

// Compares with the delay the host already knows and reports only a difference, so that repeated
// calls do not make the host rebuild its routing for nothing.
void Vst2Wrapper::ReadLatency()
{
    if (!mProcessor)
        return;
    const auto latency = static_cast<int32>(mProcessor->getLatencySamples());
    if (latency != cEffect.initialDelay)
    {
        setInitialDelay(latency);
        ioChanged();
    }
}

// The processor is set up anew only for a positive, changed rate and only while it is not
// processing.
void Vst2Wrapper::setSampleRate(float newSamplerate)
{
    if (!mProcessing && newSamplerate > 0.0f && static_cast<double>(newSamplerate) != mSampleRate)
    {
        BaseWrapper::setSampleRate(newSamplerate);
        setupProcessing();
    }
    // Passes on mSampleRate and not the argument: when the new rate was turned down above, the VST
    // 2 side keeps showing the rate that is in force.
    AudioEffect::setSampleRate(static_cast<float>(mSampleRate));
    // Latency may depend on the sample rate, so it is read again after the setup; setBlockSize()
    // does likewise.
    ReadLatency();
}

// Sets the longest block the processor must accept. ProcessBlock compares each block with
// mBlockSize and answers a longer one with silence.
void Vst2Wrapper::setBlockSize(VstInt32 newBlockSize)
{
    if (mProcessing || newBlockSize <= 0 || newBlockSize == mBlockSize)
        return;
    BaseWrapper::setBlockSize(newBlockSize);
    AudioEffect::setBlockSize(newBlockSize);
    setupProcessing();
    // Buses that take no host buffer (inactive ones) use buffers of this size.
    if (mComponent)
        mProcessData.prepare(*mComponent, mBlockSize, mVst3SampleSize);
    ReadLatency();
}

VstInt32 Vst2Wrapper::processEvents(VstEvents* events)
{
    return BaseWrapper::processEvents(events);
}

bool Vst2Wrapper::canParameterBeAutomated(VstInt32 index)
{
    ParameterInfo info{};
    return GetParameterInfo(index, info) && (info.flags & ParameterInfo::kCanAutomate) != 0;
}

bool Vst2Wrapper::string2parameter(VstInt32 index, char* text)
{
    if (!mController || text == nullptr || index < 0 || index >= static_cast<VstInt32>(mParameterMap.size()))
        return false;
    // The controller expects a terminated string, so at most 1023 units are converted and the zero
    // is added below.
    const std::u16string text16 = Utf16(text, 1023);
    std::vector<TChar> wide(text16.begin(), text16.end());
    wide.push_back(0);
    ParamValue value = 0.0;
    if (mController->getParamValueByString(mParameterMap[static_cast<std::size_t>(index)].mVst3ParamId, wide.data(),
                                           value) == kResultTrue)
        setParameterAutomated(index, static_cast<float>(value));
    return false;
}

VstPlugCategory Vst2Wrapper::getPlugCategory()
{
    return CategoryOf(mSubCategories);
}

// Bypass is an ordinary parameter on the VST 3 side and is queued like other host changes. Answers
// false when the plug-in has no such parameter.
bool Vst2Wrapper::setBypass(bool onOff)
{
    if (mBypassParamID < 0)
        return false;
    QueueHostChange(static_cast<ParamID>(mBypassParamID), onOff ? 1.0 : 0.0, 0);
    return true;
}

bool Vst2Wrapper::getEffectName(char* name)
{
    CopyText(name, Text(mName, sizeof mName), kVstMaxEffectNameLen);
    return name[0] != 0;
}

bool Vst2Wrapper::getVendorString(char* text)
{
    CopyText(text, Text(mVendor, sizeof mVendor), kVstMaxVendorStrLen - 1);
    return text[0] != 0;
}

bool Vst2Wrapper::getProductString(char* text)
{
    text[0] = 0;
    return false;
}

VstInt32 Vst2Wrapper::getVendorVersion()
{
    return mVersion;
}

VstIntPtr Vst2Wrapper::vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (index == Vst2FourCC('s', 't', 'C', 'A') || index == Vst2FourCC('s', 't', 'C', 'a'))
    {
        if (value == Vst2FourCC('F', 'U', 'I', 'D'))
        {
            static const char kZero[16] = {};
            if (ptr == nullptr || std::memcmp(mVst3EffectClassID, kZero, sizeof kZero) == 0)
                return 0;
            // Copies the ID as raw bytes; `ptr` must have room for all of them.
            std::memcpy(ptr, mVst3EffectClassID, sizeof mVst3EffectClassID);
            return 1;
        }
        if (value == Vst2FourCC('W', 'h', 'e', 'e'))
        {
            // The request counts as handled even without an editor; the wheel distance comes in
            // `opt`.
            if (editor != nullptr)
                editor->onWheel(opt);
            return 1;
        }
        return 0;
    }
    if (NKSPropertyRequests::IsPropertyRequest(index))
        return NKSPropertyRequests::Answer(index, value, ptr, std::cout);
    return 0;
}

// Answers 1 for yes, -1 for no and 0 for unknown or undecided. The first name must match exactly,
// the others in any letter case. The text is only compared, not changed, which resume() relies on
// when it passes a literal.
VstInt32 Vst2Wrapper::canDo(char* text)
{
    if (std::strcmp(text, "NKSCallbacks") == 0)
        return 1;
    auto is = [text](const char* name) { return strcasecmp(text, name) == 0; };
    if (is("sendVstEvents") || is("receiveVstEvents"))
        return -1;
    if (is("sendVstMidiEvent"))
        return hasEventOutputBuses() ? 1 : -1;
    if (is("receiveVstMidiEvent"))
        return hasEventInputBuses() ? 1 : -1;
    if (is("receiveVstTimeInfo"))
        return 1;
    if (is("offline"))
    {
        if (mProcessing)
            return 0;
        if (mVst3ProcessMode == kOffline)
            return 1;
        // Tries the offline setup to learn whether the processor takes it, then sets up again
        // without an argument to leave the trial behind. This disturbs the processor, hence the
        // answer 0 above while it is processing.
        const bool offline = setupProcessing(kOffline);
        setupProcessing();
        return offline ? 1 : -1;
    }
    if (is("midiProgramNames"))
    {
        UnitID unit = -1;
        // Channel 0 of the first event input bus stands for all channels here: if it has a unit,
        // program names are taken to be available.
        return mUnitInfo && mUnitInfo->getUnitByBus(kEvent, kInput, 0, 0, unit) == kResultTrue && unit >= 0 ? 1 : -1;
    }
    if (is("bypass"))
        return mBypassParamID >= 0 ? 1 : -1;
    return 0;
}

VstInt32 Vst2Wrapper::getTailSize()
{
    return mProcessor ? static_cast<VstInt32>(mProcessor->getTailSamples()) : 0;
}

// The flag goes up before the processor is told and, in stopProcess(), comes down after it, so
// mProcessing covers the whole time the processor may be running. The sample rate and block size
// setters depend on it. Repeated calls have no effect.
VstInt32 Vst2Wrapper::startProcess()
{
    if (mProcessor && !mProcessing)
    {
        mProcessing = true;
        mProcessor->setProcessing(true);
    }
    return 0;
}

VstInt32 Vst2Wrapper::stopProcess()
{
    if (mProcessor && mProcessing)
    {
        mProcessor->setProcessing(false);
        mProcessing = false;
    }
    return 0;
}

// Switches between 32- and 64-bit samples. The processor is asked before anything changes, so a
// refusal leaves the current setup intact; asking for the size already in use succeeds without a
// new setup.
bool Vst2Wrapper::setProcessPrecision(VstInt32 precision)
{
    if (precision != kVstProcessPrecision32 && precision != kVstProcessPrecision64)
        return false;
    const int32 size = precision == kVstProcessPrecision64 ? kSample64 : kSample32;
    if (size == mVst3SampleSize)
        return true;
    if (!mProcessor || mProcessor->canProcessSampleSize(size) != kResultTrue)
        return false;
    mVst3SampleSize = size;
    setupProcessing();
    setupBuses();
    return true;
}

VstInt32 Vst2Wrapper::getNumMidiInputChannels()
{
    BusInfo info{};
    if (!mComponent || mComponent->getBusCount(kEvent, kInput) <= 0 || mComponent->getBusInfo(kEvent, kInput, 0, info) != kResultOk)
        return 0;
    // An event bus of no stated channel count takes every channel: a VST 2 host told 0 here
    // would send the instrument no MIDI at all.
    return info.channelCount > 0 ? info.channelCount : 16;
}

VstInt32 Vst2Wrapper::getNumMidiOutputChannels()
{
    BusInfo info{};
    if (!mComponent || mComponent->getBusCount(kEvent, kOutput) <= 0 ||
        mComponent->getBusInfo(kEvent, kOutput, 0, info) != kResultOk)
        return 0;
    // Unlike the input side, a count of 0 is passed on as it is.
    return info.channelCount;
}

// Describes one host channel. VST 2 numbers channels straight through the active buses, so `first`
// keeps the number at which the current bus begins. With an active stereo bus followed by a mono
// one, index 2 skips the stereo bus, sets first to 2 and lands on the mono bus. DealChannels
// counts in the same way, and the two must agree.
bool Vst2Wrapper::GetPinProperties(BusDirection dir, VstInt32 index, VstPinProperties* properties)
{
    if (!mComponent || !mProcessor || properties == nullptr || index < 0)
        return false;
    const uint64 mask = dir == kInput ? mMainAudioInputBuses : mMainAudioOutputBuses;
    int32 first = 0;
    const int32 buses = mComponent->getBusCount(kAudio, dir);
    // The mask has one bit per bus, so buses from 64 on cannot be marked active; the limit also
    // keeps the shift below the width of the type.
    for (int32 bus = 0; bus < buses && bus < 64; ++bus)
    {
        if ((mask & (uint64(1) << bus)) == 0)
            continue;
        BusInfo info{};
        if (mComponent->getBusInfo(kAudio, dir, bus, info) != kResultOk)
            continue;
        if (index >= first + info.channelCount)
        {
            first += info.channelCount;
            continue;
        }
        *properties = VstPinProperties{};
        CopyText(properties->label, Utf8(info.name), kVstMaxLabelLen - 1);
        properties->flags = kVstPinIsActive;
        if (info.channelCount == 1)
        {
            properties->flags |= kVstPinUseSpeaker;
            properties->arrangementType = kSpeakerArrMono;
        }
        else if (info.channelCount == 2)
        {
            properties->flags |= kVstPinIsStereo | kVstPinUseSpeaker;
            properties->arrangementType = kSpeakerArrStereo;
        }
        else
        {
            SpeakerArrangement arrangement = 0;
            if (mProcessor->getBusArrangement(dir, bus, arrangement) != kResultTrue)
                return false;
            properties->flags |= kVstPinUseSpeaker;
            properties->arrangementType = Vst2SpeakerMap::ToVst2Type(arrangement);
        }
        return true;
    }
    return false;
}

bool Vst2Wrapper::getInputProperties(VstInt32 index, VstPinProperties* properties)
{
    return GetPinProperties(kInput, index, properties);
}

bool Vst2Wrapper::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
    return GetPinProperties(kOutput, index, properties);
}

bool Vst2Wrapper::getParameterProperties(VstInt32 index, VstParameterProperties* properties)
{
    ParameterInfo info{};
    if (properties == nullptr || !GetParameterInfo(index, info))
        return false;
    CopyText(properties->label, Utf8(info.title), kVstMaxLabelLen - 1);
    CopyText(properties->shortLabel, Utf8(info.shortTitle), kVstMaxShortLabelLen - 1);
    // A step count of 0 means a continuous parameter and 1 a switch. With more steps the host sees
    // whole numbers from 0 to the count: 3 steps give the four positions 0 to 3.
    if (info.stepCount == 0)
        properties->flags |= kVstParameterCanRamp;
    else if (info.stepCount == 1)
        properties->flags |= kVstParameterIsSwitch;
    else
    {
        properties->flags |= kVstParameterUsesIntegerMinMax;
        properties->minInteger = 0;
        properties->maxInteger = info.stepCount;
    }
    return true;
}

// Lends the host two records kept in mInputArrangement and mOutputArrangement. They stay this
// object's property, and a later call writes over them. A bus that cannot be queried is reported
// with arrangement 0.
bool Vst2Wrapper::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output)
{
    if (!mProcessor || input == nullptr || output == nullptr)
        return false;
    SpeakerArrangement in = 0;
    SpeakerArrangement out = 0;
    if (mProcessor->getBusArrangement(kInput, 0, in) != kResultTrue)
        in = 0;
    if (mProcessor->getBusArrangement(kOutput, 0, out) != kResultTrue)
        out = 0;
    *input = Vst2SpeakerMap::Fill(mInputArrangement, in);
    *output = Vst2SpeakerMap::Fill(mOutputArrangement, out);
    return *input != nullptr && *output != nullptr;
}

// Changes the first input and output bus to the layouts the host asks for. A null side keeps its
// present layout, and a type with no VST 3 counterpart fails the call before the processor is
// touched.
bool Vst2Wrapper::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output)
{
    if (!mProcessor)
        return false;
    SpeakerArrangement in = 0;
    SpeakerArrangement out = 0;
    mProcessor->getBusArrangement(kInput, 0, in);
    mProcessor->getBusArrangement(kOutput, 0, out);
    // Starting from the present layouts lets a null argument leave its side unchanged.
    SpeakerArrangement newIn = in;
    SpeakerArrangement newOut = out;
    if (input != nullptr && !Vst2SpeakerMap::ToVst3Arrangement(input->type, newIn))
        return false;
    if (output != nullptr && !Vst2SpeakerMap::ToVst3Arrangement(output->type, newOut))
        return false;
    if (newIn == in && newOut == out)
        return true;
    // Passes a count of 0 for a direction without audio buses, so the processor does not look at
    // an arrangement for a bus it does not have.
    const int32 ins = mComponent && mComponent->getBusCount(kAudio, kInput) > 0 ? 1 : 0;
    const int32 outs = mComponent && mComponent->getBusCount(kAudio, kOutput) > 0 ? 1 : 0;
    if (mProcessor->setBusArrangements(&newIn, ins, &newOut, outs) != kResultTrue)
        return false;
    // Reports the new layout by the same route the plug-in itself uses when its buses change.
    restartComponent(kIoChanged);
    return true;
}

// Fills the record for the program in name->thisProgramIndex, which the caller must have set and
// kept within the list. Also needs a channel in range and mUnitInfo set, both of which a
// successful GetProgramListAndUnit() ensures.
void Vst2Wrapper::FillMidiProgramName(ProgramListID listId, VstInt32 channel, MidiProgramName* name)
{
    const int32 program = name->thisProgramIndex;
    String128 text{};
    name->name[0] = 0;
    if (mUnitInfo->getProgramName(listId, program, text) == kResultOk)
        CopyText(name->name, Utf8(text), kVstMaxNameLen - 1);
    name->midiProgram = static_cast<char>(program);
    name->midiBankMsb = -1;
    name->midiBankLsb = -1;
    name->reserved = 0;
    name->flags = 0;
    name->parentCategoryIndex = -1;
    String128 attribute{};
    if (mUnitInfo->getProgramInfo(listId, program, kInstrumentAttribute, attribute) == kResultOk)
    {
        // This list is filled by getMidiProgramCategory(). As long as it is empty nothing matches
        // and the parent stays -1.
        const auto& categories = mMidiProgramCategories[static_cast<std::size_t>(channel)];
        const std::u16string path(reinterpret_cast<const char16_t*>(attribute),
                                  std::char_traits<char16_t>::length(reinterpret_cast<const char16_t*>(attribute)));
        // Compares the path cut to 128 units, just as FindOrAddCategory() stores it; the two cuts
        // must stay the same or long paths would no longer match.
        for (std::size_t i = 0; i < categories.size(); ++i)
            if (categories[i].mPath == path.substr(0, 128))
            {
                name->parentCategoryIndex = static_cast<VstInt32>(i);
                break;
            }
    }
}

// The host names the program it wants in the record and gets the size of the list back. 0 means no
// list, or an index outside it, and leaves the record untouched.
VstInt32 Vst2Wrapper::getMidiProgramName(VstInt32 channel, MidiProgramName* name)
{
    ProgramListID listId = 0;
    UnitID unitId = 0;
    int32 count = 0;
    if (name == nullptr || !GetProgramListAndUnit(channel, listId, unitId, count))
        return 0;
    if (name->thisProgramIndex < 0 || name->thisProgramIndex >= count)
        return 0;
    FillMidiProgramName(listId, channel, name);
    return count;
}

// Finds the current program from the first program-change parameter that belongs to the channel's
// unit. Answers -1 when there is none. The record is optional; the index is returned either way.
VstInt32 Vst2Wrapper::getCurrentMidiProgram(VstInt32 channel, MidiProgramName* name)
{
    ProgramListID listId = 0;
    UnitID unitId = 0;
    int32 count = 0;
    if (!mController || !GetProgramListAndUnit(channel, listId, unitId, count))
        return -1;
    const int32 params = mController->getParameterCount();
    for (int32 i = 0; i < params; ++i)
    {
        ParameterInfo info{};
        if (mController->getParameterInfo(i, info) != kResultOk || (info.flags & ParameterInfo::kIsProgramChange) == 0 ||
            info.unitId != unitId)
            continue;
        const ParamValue value = mController->getParamNormalized(info.id);
        // Divides the range into stepCount + 1 equal parts. With 127 steps, 0.5 gives 64; 1.0
        // would give 128, which the minimum brings back to the last program, 127.
        const auto index = std::min<int32>(info.stepCount, static_cast<int32>(value * (info.stepCount + 1)));
        if (name != nullptr)
        {
            name->thisProgramIndex = index;
            FillMidiProgramName(listId, channel, name);
        }
        return index;
    }
    return -1;
}

// Answers the index of a category path, adding it and its missing parents. "Piano|Electric" first
// adds "Piano", then "Electric" with the index of "Piano" as its parent. Paths already in the list
// are found again, so programs that share a category share one entry.
VstInt32 Vst2Wrapper::FindOrAddCategory(VstInt32 channel, const std::u16string& fullPath)
{
    auto& categories = mMidiProgramCategories[static_cast<std::size_t>(channel)];
    const std::u16string path = fullPath.substr(0, 128);
    for (std::size_t i = 0; i < categories.size(); ++i)
        if (categories[i].mPath == path)
            return static_cast<VstInt32>(i);
    Category category;
    category.mPath = path;
    std::u16string name = fullPath;
    const std::size_t bar = fullPath.rfind(u'|');
    if (bar != std::u16string::npos)
    {
        // The recursion may append to the same list, so the new entry is built in a local and
        // appended afterwards. Parents therefore come before their children, and indexes handed
        // out earlier stay right.
        category.mParent = FindOrAddCategory(channel, fullPath.substr(0, bar));
        name = fullPath.substr(bar + 1);
    }
    std::vector<TChar> wide(name.begin(), name.end());
    wide.push_back(0);
    // The name is the last part of the path alone; the full path is kept just for comparing.
    CopyText(category.mName, Utf8(wide.data(), wide.size()), kVstMaxNameLen - 1);
    categories.push_back(category);
    return static_cast<VstInt32>(categories.size() - 1);
}

// Builds the category lists of all channels afresh, in the order the programs first mention each
// category. Without an event input bus the lists stay empty.
void Vst2Wrapper::RebuildMidiProgramCategories()
{
    for (auto& list : mMidiProgramCategories)
        list.clear();
    if (!mComponent || mComponent->getBusCount(kEvent, kInput) <= 0)
        return;
    for (VstInt32 channel = 0; channel < kMaxMidiChannels; ++channel)
    {
        ProgramListID listId = 0;
        UnitID unitId = 0;
        int32 count = 0;
        if (!GetProgramListAndUnit(channel, listId, unitId, count))
            continue;
        for (int32 program = 0; program < count; ++program)
        {
            String128 attribute{};
            // Programs without an instrument attribute, or with an empty one, add no category.
            if (mUnitInfo->getProgramInfo(listId, program, kInstrumentAttribute, attribute) != kResultOk)
                continue;
            const auto* text = reinterpret_cast<const char16_t*>(attribute);
            const std::u16string path(text, std::char_traits<char16_t>::length(text));
            if (!path.empty())
                FindOrAddCategory(channel, path);
        }
    }
}

// Rebuilds the lists on each call, so the answer follows the plug-in's present program lists. The
// host sets thisCategoryIndex to choose an entry; the return value is the number of categories
// even when that index is out of range or no record is given.
VstInt32 Vst2Wrapper::getMidiProgramCategory(VstInt32 channel, MidiProgramCategory* category)
{
    RebuildMidiProgramCategories();
    if (channel < 0 || channel >= kMaxMidiChannels)
        return 0;
    const auto& categories = mMidiProgramCategories[static_cast<std::size_t>(channel)];
    if (category != nullptr && category->thisCategoryIndex >= 0 &&
        category->thisCategoryIndex < static_cast<VstInt32>(categories.size()))
    {
        const Category& found = categories[static_cast<std::size_t>(category->thisCategoryIndex)];
        std::memcpy(category->name, found.mName, sizeof category->name);
        category->parentCategoryIndex = found.mParent;
        category->flags = 0;
    }
    return static_cast<VstInt32>(categories.size());
}

// The host sets thisProgramIndex and thisKeyNumber in the record; the name is written only when
// the plug-in has one for that key in that program.
bool Vst2Wrapper::getMidiKeyName(VstInt32 channel, MidiKeyName* keyName)
{
    ProgramListID listId = 0;
    UnitID unitId = 0;
    int32 count = 0;
    if (keyName == nullptr || !GetProgramListAndUnit(channel, listId, unitId, count))
        return false;
    String128 name{};
    if (mUnitInfo->getProgramPitchName(listId, keyName->thisProgramIndex, static_cast<int16>(keyName->thisKeyNumber),
                                       name) != kResultTrue)
        return false;
    CopyText(keyName->keyName, Utf8(name), kVstMaxNameLen - 1);
    return true;
}

// --- Lifecycle and processing ------------------------------------------------------------------

void Vst2Wrapper::resume()
{
    // Asks the host for MIDI. An instrument does so in any case, an effect only when it has an
    // event input bus.
    if ((cEffect.flags & effFlagsIsSynth) != 0 || canDo(const_cast<char*>("receiveVstMidiEvent")) == 1)
        wantEvents();
    clearChunk();
    if (mComponent)
        mComponent->setActive(true);
    mActive = true;
}

void Vst2Wrapper::suspend()
{
    // VST 3 wants processing switched off before the component is made inactive, so this comes
    // first.
    stopProcess();
    if (mComponent)
        mComponent->setActive(false);
    mActive = false;
}

// Follows the host between realtime and offline rendering. Called at the start of each block, so
// the unchanged case returns at once.
void Vst2Wrapper::UpdateProcessLevel()
{
    const VstInt32 level = getCurrentProcessLevel();
    if (level == mCurrentProcessLevel)
        return;
    mCurrentProcessLevel = level;
    // Only the offline level selects offline mode; the other levels all count as realtime.
    mVst3ProcessMode = level == kVstProcessLevelOffline ? kOffline : kRealtime;
    const bool wasProcessing = mProcessing;
    // The setup may not change while the processor is processing, so it is paused around the call.
    // mProcessing stays as it is, because the host has not stopped anything.
    if (wasProcessing)
        mProcessor->setProcessing(false);
    setupProcessing();
    if (wasProcessing)
        mProcessor->setProcessing(true);
}

// Points the channels of the active buses at the host's buffers without copying audio. `next`
// counts host channels across active buses only: with a stereo bus, an inactive bus and a mono
// bus, the mono channel gets inputs[2]. Inactive buses keep the buffers they already have. Answers
// false as soon as a needed channel is missing, and the pointers set up to then remain, so the
// block must not be run.
bool Vst2Wrapper::DealChannels(void** inputs, void** outputs, bool is64)
{
    int32 next = 0;
    for (int32 bus = 0; bus < mProcessData.numInputs; ++bus)
    {
        AudioBusBuffers& buffers = mProcessData.inputs[bus];
        const bool active = bus < 64 && (mMainAudioInputBuses & (uint64(1) << bus)) != 0;
        if (!active)
        {
            // Marks each channel of the unused bus as silent, one bit per channel: two channels
            // give binary 11, which is 3. From 64 channels on, the shift would be undefined, so
            // all bits are set directly.
            buffers.silenceFlags = buffers.numChannels >= 64 ? ~uint64(0) : (uint64(1) << buffers.numChannels) - 1;
            continue;
        }
        buffers.silenceFlags = 0;
        for (int32 ch = 0; ch < buffers.numChannels; ++ch)
        {
            void* channel = inputs != nullptr && next < cEffect.numInputs ? inputs[next] : nullptr;
            ++next;
            if (channel == nullptr)
                return false;
            if (is64)
                buffers.channelBuffers64[ch] = static_cast<Sample64*>(channel);
            else
                buffers.channelBuffers32[ch] = static_cast<Sample32*>(channel);
        }
    }
    // Outputs are numbered from zero on their own.
    next = 0;
    for (int32 bus = 0; bus < mProcessData.numOutputs; ++bus)
    {
        AudioBusBuffers& buffers = mProcessData.outputs[bus];
        // Cleared so that no flag from the block before remains; the processor sets it again if
        // its output is silent.
        buffers.silenceFlags = 0;
        const bool active = bus < 64 && (mMainAudioOutputBuses & (uint64(1) << bus)) != 0;
        if (!active)
            continue;
        for (int32 ch = 0; ch < buffers.numChannels; ++ch)
        {
            void* channel = outputs != nullptr && next < cEffect.numOutputs ? outputs[next] : nullptr;
            ++next;
            if (channel == nullptr)
                return false;
            if (is64)
                buffers.channelBuffers64[ch] = static_cast<Sample64*>(channel);
            else
                buffers.channelBuffers32[ch] = static_cast<Sample32*>(channel);
        }
    }
    return true;
}

// Writes silence to the host's outputs for a block that is not run, so that the host does not play
// whatever the buffers held. Missing channels are skipped.
template <typename Sample>
static void ClearOutputs(Sample** outputs, VstInt32 channels, VstInt32 frames)
{
    if (outputs == nullptr || frames <= 0)
        return;
    for (VstInt32 ch = 0; ch < channels; ++ch)
        if (outputs[ch] != nullptr)
            std::fill(outputs[ch], outputs[ch] + frames, Sample(0));
}

// The common path of both sample sizes. Notes the thread, follows the host's process level,
// rejects blocks that cannot be run and hands the rest to doProcess().
template <typename Sample>
void Vst2Wrapper::ProcessBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames)
{
    constexpr bool is64 = sizeof(Sample) == sizeof(double);
    // QueueHostChange() compares its caller with this ID. It is stored anew for each block because
    // a host may move processing to another thread.
    mAudioThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    UpdateProcessLevel();
    // A block of the other precision, or longer than the processor was set up for, is silence.
    if (mVst3SampleSize != (is64 ? kSample64 : kSample32) || sampleFrames <= 0 || sampleFrames > mBlockSize)
    {
        ClearOutputs(outputs, cEffect.numOutputs, sampleFrames);
        return;
    }
    // Every channel of an active bus needs the host's buffer; a block without them is not run.
    if (!DealChannels(reinterpret_cast<void**>(inputs), reinterpret_cast<void**>(outputs), is64))
    {
        ClearOutputs(outputs, cEffect.numOutputs, sampleFrames);
        return;
    }
    mProcessData.processMode = mCurrentProcessLevel == kVstProcessLevelOffline ? kOffline : kRealtime;
    doProcess(sampleFrames);
}

void Vst2Wrapper::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    ProcessBlock(inputs, outputs, sampleFrames);
}

void Vst2Wrapper::processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames)
{
    ProcessBlock(inputs, outputs, sampleFrames);
}

// Translates the host's transport data into the VST 3 context for the coming block. A field the
// host does not mark as valid gets a neutral value, not whatever the host's record holds.
void Vst2Wrapper::setupProcessTimeInfo()
{
    // Sets all request bits, asking the host for each kind of time information it can give.
    VstTimeInfo* time = getTimeInfo(static_cast<VstInt32>(0xFFFFFFFF));
    if (time == nullptr)
    {
        // A null context tells the processor that there is no time information; leaving the old
        // one would repeat the last block's position.
        mProcessData.processContext = nullptr;
        return;
    }
    ProcessContext& c = mProcessContext;
    const uint32 flags = static_cast<uint32>(time->flags);
    // These bits have the same position and meaning in both formats, so they can be copied as they
    // are. The mask keeps bits 1 to 3 and 8 to 15 and drops those that are VST 2's own.
    c.state = flags & kSharedTimeFlags;
    c.sampleRate = time->sampleRate;
    c.projectTimeSamples = static_cast<TSamples>(time->samplePos);
    c.systemTime = (flags & kVstNanosValid) != 0 ? static_cast<int64>(time->nanoSeconds) : 0;
    c.projectTimeMusic = (flags & kVstPpqPosValid) != 0 ? time->ppqPos : 0.0;
    c.barPositionMusic = (flags & kVstBarsValid) != 0 ? time->barStartPos : 0.0;
    c.cycleStartMusic = (flags & kVstCyclePosValid) != 0 ? time->cycleStartPos : 0.0;
    c.cycleEndMusic = (flags & kVstCyclePosValid) != 0 ? time->cycleEndPos : 0.0;
    // Tempo and time signature fall back to 120 and 4/4, while their valid bits in the state stay
    // clear, so the processor can tell a default from a real value.
    c.tempo = (flags & kVstTempoValid) != 0 ? time->tempo : 120.0;
    c.timeSigNumerator = (flags & kVstTimeSigValid) != 0 ? time->timeSigNumerator : 4;
    c.timeSigDenominator = (flags & kVstTimeSigValid) != 0 ? time->timeSigDenominator : 4;
    c.smpteOffsetSubframes = 0;
    c.frameRate = FrameRate{};
    if ((flags & kVstSmpteValid) != 0)
    {
        struct Rate
        {
            VstInt32 mVst2;
            uint32 mFps;
            uint32 mFlags;
        };
        // VST 3 describes a frame rate as a whole number plus flags: 29.97 is 30 with the
        // pull-down flag (30 x 1000 / 1001), and the drop-frame variant adds the drop flag.
        static constexpr Rate kRates[] = {
            {kVstSmpte24fps, 24, 0},
            {kVstSmpte25fps, 25, 0},
            {kVstSmpte2997fps, 30, FrameRate::kPullDownRate},
            {kVstSmpte30fps, 30, 0},
            {kVstSmpte2997dfps, 30, FrameRate::kPullDownRate | FrameRate::kDropRate},
            {kVstSmpte30dfps, 30, FrameRate::kDropRate},
            {kVstSmpte239fps, 24, FrameRate::kPullDownRate},
            {kVstSmpte249fps, 25, FrameRate::kPullDownRate},
            {kVstSmpte599fps, 60, FrameRate::kPullDownRate},
            {kVstSmpte60fps, 60, 0},
        };
        const Rate* found = nullptr;
        for (const Rate& rate : kRates)
            if (rate.mVst2 == time->smpteFrameRate)
                found = &rate;
        // For a rate that is not in the table the valid bit is taken back, so the processor does
        // not use an offset whose frame rate is unknown.
        if (found != nullptr)
        {
            c.smpteOffsetSubframes = time->smpteOffset;
            c.frameRate.framesPerSecond = found->mFps;
            c.frameRate.flags = found->mFlags;
        }
        else
            c.state &= ~static_cast<uint32>(kVstSmpteValid);
    }
    c.samplesToNextClock = (flags & kVstClockValid) != 0 ? time->samplesToNextClock : 0;
    mProcessData.processContext = &mProcessContext;
}

// Makes or drops the buffers for outgoing MIDI to match the event output buses. Called from init()
// and ioChanged(), which leaves processOutputEvents() nothing to allocate during a block. Existing
// buffers are kept.
void Vst2Wrapper::SyncOutputEventBlock()
{
    if (hasEventOutputBuses() && mVst2OutputEventSlots.empty())
    {
        const std::size_t bytes = sizeof(VstEvents) + kMaxOutputEvents * sizeof(VstEvent*);
        // VstEvents ends in an array of pointers that runs on past its declared length, so the
        // block holds the header plus room for kMaxOutputEvents pointers. It is counted in
        // eight-byte words, rounded up, to give the pointers their alignment: 100 bytes would take
        // 13 words.
        mVst2OutputEventList.assign((bytes + 7) / 8, 0);
        mVst2OutputEventSlots.assign(kMaxOutputEvents, VstMidiSysexEvent{});
    }
    else if (!hasEventOutputBuses())
    {
        mVst2OutputEventList.clear();
        mVst2OutputEventSlots.clear();
    }
}

// Turns the events the processor wrote into VST 2 events and sends them to the host as one list.
// Does nothing without an event output bus, since there are no slots then.
void Vst2Wrapper::processOutputEvents()
{
    EventList* events = mOutputEvents.get();
    if (events == nullptr || mVst2OutputEventSlots.empty() || events->getEventCount() == 0)
        return;
    auto* list = reinterpret_cast<VstEvents*>(mVst2OutputEventList.data());
    list->numEvents = 0;
    // The list and the slots have a fixed size; events beyond it are dropped.
    const int32 count = std::min<int32>(events->getEventCount(), kMaxOutputEvents);
    for (int32 i = 0; i < count; ++i)
    {
        const Event* e = events->getEventByIndex(i);
        // The slot is chosen by the number of events accepted so far, not by i. An event that is
        // skipped leaves its slot to the next one, and the list has no gaps.
        VstMidiSysexEvent& slot = mVst2OutputEventSlots[static_cast<std::size_t>(list->numEvents)];
        slot = VstMidiSysexEvent{};
        const int32 realtime = (e->flags & Event::kIsLive) != 0 ? kVstMidiEventIsRealtime : 0;
        if (e->type == Event::kNoteOnEvent || e->type == Event::kNoteOffEvent)
        {
            auto* midi = reinterpret_cast<VstMidiEvent*>(&slot);
            midi->type = kVstMidiType;
            midi->byteSize = sizeof(VstMidiEvent);
            midi->deltaFrames = e->sampleOffset;
            midi->flags = realtime;
            if (e->type == Event::kNoteOnEvent)
            {
                // Scales 0..1 to 0..127 and rounds to nearest: 0.25 gives 31.75 and becomes 32,
                // while 1.0 stays 127.
                const auto velocity = static_cast<int>(e->noteOn.velocity * 127.0f + 0.4999999f) & 0x7F;
                // In MIDI a note-on with velocity 0 counts as a note-off, so a velocity that
                // rounds to 0, such as 0.003, is sent with the note-off status 0x80.
                midi->midiData[0] = static_cast<char>((velocity == 0 ? 0x80 : 0x90) + (e->noteOn.channel & 0x0F));
                midi->midiData[1] = static_cast<char>(e->noteOn.pitch & 0x7F);
                midi->midiData[2] = static_cast<char>(velocity);
            }
            else
            {
                const auto velocity = static_cast<int>(e->noteOff.velocity * 127.0f + 0.4999999f) & 0x7F;
                midi->midiData[0] = static_cast<char>(0x80 + (e->noteOff.channel & 0x0F));
                midi->midiData[1] = static_cast<char>(e->noteOff.pitch & 0x7F);
                midi->midiData[2] = static_cast<char>(velocity);
                midi->noteOffVelocity = static_cast<char>(velocity);
            }
        }
        else if (e->type == Event::kLegacyMIDICCOutEvent && e->midiCCOut.controlNumber <= 127)
        {
            // The hardware controller's control changes.
            auto* midi = reinterpret_cast<VstMidiEvent*>(&slot);
            midi->type = kVstMidiType;
            midi->byteSize = sizeof(VstMidiEvent);
            midi->deltaFrames = e->sampleOffset;
            midi->flags = realtime;
            // 0xB0 is the control change status with the channel in its low four bits. VST 3
            // numbers pitch bend and aftertouch above 127; those do not reach this branch and are
            // skipped.
            midi->midiData[0] = static_cast<char>(0xB0 + (e->midiCCOut.channel & 0x0F));
            midi->midiData[1] = static_cast<char>(e->midiCCOut.controlNumber & 0x7F);
            midi->midiData[2] = static_cast<char>(e->midiCCOut.value & 0x7F);
        }
        else if (e->type == Event::kDataEvent && e->data.type == DataEvent::kMidiSysEx)
        {
            slot.type = kVstSysExType;
            slot.byteSize = sizeof(VstMidiSysexEvent);
            slot.deltaFrames = e->sampleOffset;
            slot.flags = realtime;
            slot.dumpBytes = static_cast<VstInt32>(e->data.size);
            // Points at the event's own bytes without copying them, so the event list must stay
            // unchanged until the host call below has returned.
            slot.sysexDump = reinterpret_cast<char*>(const_cast<uint8*>(e->data.bytes));
        }
        else
            continue;
        // An event counts only from here on; the types skipped above never reach this line.
        list->events[list->numEvents++] = reinterpret_cast<VstEvent*>(&slot);
    }
    if (list->numEvents > 0)
        sendVstEventsToHost(list);
}

// --- Calls from the VST 3 side -------------------------------------------------------------------

tresult PLUGIN_API Vst2Wrapper::getName(String128 name)
{
    char product[kVstMaxProductStrLen + 1] = {};
    // The product string only decides whether the call succeeds; the name handed out is kHostName.
    if (!getHostProductString(product))
        return kResultFalse;
    std::size_t i = 0;
    // A String128 holds 127 units and a terminator, hence the limit.
    for (; kHostName[i] != 0 && i < 127; ++i)
        name[i] = static_cast<TChar>(kHostName[i]);
    name[i] = 0;
    return kResultTrue;
}

// A negative index means the parameter is not exported to the host. The edit is still reported as
// successful, because the plug-in has done nothing wrong.
tresult PLUGIN_API Vst2Wrapper::beginEdit(ParamID id)
{
    const int32 index = getVst2Index(id);
    if (index >= 0)
        AudioEffectX::beginEdit(index);
    return kResultTrue;
}

tresult PLUGIN_API Vst2Wrapper::performEdit(ParamID id, ParamValue value)
{
    const int32 index = getVst2Index(id);
    // Calls the host directly. setParameterAutomated() would also run setParameter() and queue the
    // same change a second time, next to what the base class does below.
    if (index >= 0)
        CallHost(audioMasterAutomate, index, 0, nullptr, static_cast<float>(value));
    return BaseWrapper::performEdit(id, value);
}

tresult PLUGIN_API Vst2Wrapper::endEdit(ParamID id)
{
    const int32 index = getVst2Index(id);
    if (index >= 0)
        AudioEffectX::endEdit(index);
    return kResultTrue;
}

// Both bases keep a count of their own. The AudioEffect one is what the host sees and what
// DealChannels checks against, so the two must be set together.
void Vst2Wrapper::setNumInputs(int32 inputs)
{
    BaseWrapper::setNumInputs(inputs);
    AudioEffect::setNumInputs(inputs);
}

void Vst2Wrapper::setNumOutputs(int32 outputs)
{
    BaseWrapper::setNumOutputs(outputs);
    AudioEffect::setNumOutputs(outputs);
}

void Vst2Wrapper::setInitialDelay(int32 delay)
{
    AudioEffect::setInitialDelay(delay);
}

void Vst2Wrapper::setNoTail(bool state)
{
    AudioEffect::noTail(state);
}

void Vst2Wrapper::canDoubleReplacing(bool state)
{
    AudioEffect::canDoubleReplacing(state);
}

// The event output bus may have come or gone with this change, so the buffers are matched to it
// before the host hears of it.
bool Vst2Wrapper::ioChanged()
{
    SyncOutputEventBlock();
    return AudioEffectX::ioChanged();
}

bool Vst2Wrapper::updateDisplay()
{
    if (mHostProductText.find("Live") != std::string::npos && mController)
    {
        // This host re-reads its parameter display only after an automated change.
        const auto v = static_cast<float>(mController->getParamNormalized(0));
        AudioEffectX::beginEdit(0);
        // Moves away and straight back so the host sees a change while the value ends where it
        // began: 0.25 is sent as 0.75 and then 0.25. The host is called directly, so the
        // controller's value is not set by this.
        CallHost(audioMasterAutomate, 0, 0, nullptr, 1.0f - v);
        CallHost(audioMasterAutomate, 0, 0, nullptr, v);
        AudioEffectX::endEdit(0);
    }
    return AudioEffectX::updateDisplay();
}

bool Vst2Wrapper::sizeWindow(int32 width, int32 height)
{
    return AudioEffectX::sizeWindow(width, height);
}

// Adds the wrapper's own interface to those BaseWrapper answers. The caller receives a counted
// reference and must release it.
tresult PLUGIN_API Vst2Wrapper::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, IVst3ToVst2Wrapper::iid))
    {
        addRef();
        *obj = static_cast<IVst3ToVst2Wrapper*>(this);
        return kResultOk;
    }
    return BaseWrapper::queryInterface(iid, obj);
}
}
