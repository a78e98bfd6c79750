/*
 * Drives an AudioEffectX subclass from the host's side of the VST 2 interface and checks traffic
 * in both directions. Requests enter through the function pointers of the AEffect record and end
 * in TestEffect or TestEditor, which store what reached them. Calls the effect makes outward land
 * in FakeHost, which logs them in a global list. The fixture empties that list and builds a new
 * effect before each test. Sending effClose deletes the effect, so destruction is observed through
 * counters that the fixture owns.
 */
#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AudioEffectX.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// What the effect asked of the host, in order.
struct HostCall
{
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
    std::string text;
};

std::vector<HostCall> gHostCalls;
VstIntPtr gHostVersion = kVstVersion;
// FakeHost hands out the address of this object, so a test sets its fields before asking for the
// time.
VstTimeInfo gTimeInfo;

VstIntPtr FakeHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    std::string text;
    // Of the opcodes handled here only audioMasterCanDo passes text to read. For
    // audioMasterGetProductString ptr is an output buffer that may still be uninitialised, so it
    // must not be read as a string.
    if (opcode == audioMasterCanDo && ptr != nullptr)
        text = static_cast<const char*>(ptr);
    gHostCalls.push_back({opcode, index, value, opt, text});
    switch (opcode)
    {
    case audioMasterVersion:
        return gHostVersion;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&gTimeInfo);
    case audioMasterGetProductString:
        std::strcpy(static_cast<char*>(ptr), "Test Host");
        return 1;
    case audioMasterCanDo:
        return text == "sizeWindow" ? 1 : 0;
    case audioMasterGetCurrentProcessLevel:
        return kVstProcessLevelOffline;
    default:
        return 0;
    }
}

// Lives outside the effect and the editor because their destructors write to it, so a test can
// still read it after effClose has deleted both. editorClosed counts destroyed editors, not
// effEditClose requests.
struct Counters
{
    int destroyed = 0;
    int resumed = 0;
    int suspended = 0;
    int editorClosed = 0;
};

class TestEditor : public AEffEditor
{
public:
    TestEditor(AudioEffect* effect, Counters& counters) : AEffEditor(effect), mCounters(counters) {}
    ~TestEditor() override { ++mCounters.editorClosed; }
    bool getRect(ERect** rect) override
    {
        // Kept in a member because the caller gets a pointer to it and reads it after this method
        // has returned.
        mRect = {.top = 0, .left = 0, .bottom = 300, .right = 400};
        *rect = &mRect;
        return true;
    }
    bool open(void* ptr) override
    {
        AEffEditor::open(ptr);
        return true;
    }
    bool onKeyDown(VstKeyCode& key) override
    {
        mLastKey = key;
        return true;
    }

    VstKeyCode mLastKey;

private:
    Counters& mCounters;
    ERect mRect;
};

class TestEffect : public AudioEffectX
{
public:
    TestEffect(audioMasterCallback host, Counters& counters) : AudioEffectX(host, 4, 3), mCounters(counters) {}
    ~TestEffect() override { ++mCounters.destroyed; }

    void resume() override { ++mCounters.resumed; }
    void suspend() override { ++mCounters.suspended; }
    void setParameter(VstInt32 index, float value) override
    {
        if (index >= 0 && index < 3)
            mParams[index] = value;
    }
    float getParameter(VstInt32 index) override { return index >= 0 && index < 3 ? mParams[index] : 0.0f; }
    void processReplacing(float**, float** outputs, VstInt32 frames) override
    {
        for (VstInt32 i = 0; i < frames; ++i)
            outputs[0][i] = 0.5f;
    }
    void getParameterName(VstInt32 index, char* text) override { std::snprintf(text, 32, "P%d", index); }
    VstInt32 getChunk(void** data, bool isPreset) override
    {
        mLastPresetFlag = isPreset;
        *data = mChunk;
        return 4;
    }
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override
    {
        mLastPresetFlag = isPreset;
        mSetChunkSize = size;
        std::memcpy(mChunk, data, 4);
        return 0;
    }
    VstInt32 processEvents(VstEvents* events) override
    {
        mEventsSeen = events->numEvents;
        return 1;
    }
    // Answers -1 for other text, so a 0 from effCanDo shows that the dispatcher answered without
    // calling this. A null pointer must not get here, since std::string cannot be built from one.
    VstInt32 canDo(char* text) override { return std::string(text) == "receiveVstMidiEvent" ? 1 : -1; }

    float mParams[3] = {};
    char mChunk[4] = {'a', 'b', 'c', 'd'};
    bool mLastPresetFlag = false;
    VstInt32 mSetChunkSize = -1;
    VstInt32 mEventsSeen = 0;

private:
    Counters& mCounters;
};

class AudioEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the effect is built, so a host call made during construction would show
        // up in the log and upset its exact count.
        gHostCalls.clear();
        gHostVersion = kVstVersion;
        mEffect = new TestEffect(&FakeHost, mCounters);
        mRecord = mEffect->getAeffect();
    }
    void TearDown() override
    {
        // effClose deletes the effect, after which the record must not be used. A test that sends
        // it itself sets mRecord to null so that no second close follows.
        if (mRecord != nullptr)
            Dispatch(effClose);
    }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return mRecord->dispatcher(mRecord, opcode, index, value, ptr, opt);
    }

    Counters mCounters;
    TestEffect* mEffect = nullptr;
    AEffect* mRecord = nullptr;
};
}

TEST_F(AudioEffectTest, RecordIsFilledForTheHost)
{
    mEffect->setUniqueID(Vst2FourCC('S', 'O', 'L', '3'));
    mEffect->isSynth();
    mEffect->programsAreChunks();
    EXPECT_EQ(mRecord->magic, 0x56737450); // "VstP"
    EXPECT_EQ(mRecord->uniqueID, 0x534F4C33);
    EXPECT_EQ(mRecord->numPrograms, 4);
    EXPECT_EQ(mRecord->numParams, 3);
    EXPECT_EQ(mRecord->flags, effFlagsCanReplacing | effFlagsIsSynth | effFlagsProgramChunks);
    // Replacing is 0x10, program chunks 0x20 and synth 0x100, together 0x130. The literal pins the
    // numeric values that a separately built host relies on.
    EXPECT_EQ(mRecord->flags, 0x130);
    EXPECT_FLOAT_EQ(mRecord->ioRatio, 1.0f);
    EXPECT_EQ(mRecord->object, mEffect);
    EXPECT_EQ(kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid, 0x2600);
}

TEST_F(AudioEffectTest, RecordCallbacksReachTheEffect)
{
    mRecord->setParameter(mRecord, 1, 0.25f);
    EXPECT_FLOAT_EQ(mRecord->getParameter(mRecord, 1), 0.25f);
    EXPECT_FLOAT_EQ(mRecord->getParameter(mRecord, 7), 0.0f);

    float out[8] = {};
    float* outputs[1] = {out};
    // Checking the last of the 8 frames shows that the frame count arrived whole. The inputs may
    // be null because TestEffect ignores them.
    mRecord->processReplacing(mRecord, nullptr, outputs, 8);
    EXPECT_FLOAT_EQ(out[7], 0.5f);
}

TEST_F(AudioEffectTest, DispatcherRoutesRequests)
{
    char text[64] = {};
    Dispatch(effGetParamName, 2, 0, text);
    EXPECT_STREQ(text, "P2");

    // The program number travels in value, not in index. With four programs, 0 to 3 are valid.
    Dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(Dispatch(effGetProgram), 3);
    Dispatch(effSetProgram, 0, 4); // past the last program: ignored
    EXPECT_EQ(Dispatch(effGetProgram), 3);

    Dispatch(effMainsChanged, 0, 1);
    Dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(mCounters.resumed, 1);
    EXPECT_EQ(mCounters.suspended, 1);

    Dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    Dispatch(effSetBlockSize, 0, 512);
    EXPECT_FLOAT_EQ(mEffect->getSampleRate(), 96000.0f);
    EXPECT_EQ(mEffect->getBlockSize(), 512);

    EXPECT_EQ(Dispatch(effGetVstVersion), 2400);
    char can[] = "receiveVstMidiEvent";
    EXPECT_EQ(Dispatch(effCanDo, 0, 0, can), 1);
    EXPECT_EQ(Dispatch(effCanDo), 0); // no text

    VstEvent event;
    VstEvents events;
    events.numEvents = 1;
    events.events[0] = &event;
    EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, &events), 1);
    EXPECT_EQ(mEffect->mEventsSeen, 1);
    EXPECT_EQ(Dispatch(effGetPlugCategory), kPlugCategUnknown);
    mEffect->isSynth();
    EXPECT_EQ(Dispatch(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(Dispatch(9999), 0);
}

TEST_F(AudioEffectTest, ChunkRequestsCarryThePresetFlagAndRefuseBadSizes)
{
    void* data = nullptr;
    // The index tells a single preset (1) from the whole bank (0) and arrives in getChunk() as
    // isPreset.
    EXPECT_EQ(Dispatch(effGetChunk, 1, 0, &data), 4);
    EXPECT_TRUE(mEffect->mLastPresetFlag);
    EXPECT_EQ(data, mEffect->mChunk);
    // TestEffect writes through data without a check, so the dispatcher has to refuse a null
    // pointer before getChunk() is reached.
    EXPECT_EQ(Dispatch(effGetChunk, 0, 0, nullptr), 0);

    char chunk[4] = {'w', 'x', 'y', 'z'};
    Dispatch(effSetChunk, 0, 4, chunk);
    EXPECT_FALSE(mEffect->mLastPresetFlag);
    EXPECT_EQ(mEffect->mSetChunkSize, 4);
    EXPECT_EQ(mEffect->mChunk[0], 'w');

    // Back to the marker value, which either of the next two requests would overwrite if it
    // reached setChunk().
    mEffect->mSetChunkSize = -1;
    Dispatch(effSetChunk, 0, -5, chunk);
    Dispatch(effSetChunk, 0, 4, nullptr);
    EXPECT_EQ(mEffect->mSetChunkSize, -1);
}

TEST_F(AudioEffectTest, EditorRequestsNeedAnEditor)
{
    ERect* rect = nullptr;
    EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, this), 0);
    // A key arrives spread over three arguments: index is the character, value the virtual key and
    // opt the modifier bits as a float, so 2.0 becomes 2.
    EXPECT_EQ(Dispatch(effEditKeyDown, 'a', 3, nullptr, 2.0f), 0);
    EXPECT_EQ(mRecord->flags & effFlagsHasEditor, 0);

    auto* editor = new TestEditor(mEffect, mCounters);
    mEffect->setEditor(editor);
    EXPECT_NE(mRecord->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 400);
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, this), 1);
    EXPECT_TRUE(editor->isOpen());
    EXPECT_EQ(Dispatch(effEditKeyDown, 'a', 3, nullptr, 2.0f), 1);
    EXPECT_EQ(editor->mLastKey.character, 'a');
    EXPECT_EQ(editor->mLastKey.virt, 3);
    EXPECT_EQ(editor->mLastKey.modifier, 2);
    Dispatch(effEditClose);
    EXPECT_FALSE(editor->isOpen());

    // Setting a null editor deletes the old one, so the local editor pointer must not be used from
    // here on.
    mEffect->setEditor(nullptr);
    EXPECT_EQ(mCounters.editorClosed, 1);
    EXPECT_EQ(mRecord->flags & effFlagsHasEditor, 0);
}

TEST_F(AudioEffectTest, CloseDeletesTheEffectAndItsEditor)
{
    mEffect->setEditor(new TestEditor(mEffect, mCounters));
    EXPECT_EQ(Dispatch(effClose), 1);
    mRecord = nullptr;
    EXPECT_EQ(mCounters.destroyed, 1);
    EXPECT_EQ(mCounters.editorClosed, 1);
}

TEST_F(AudioEffectTest, HostCallsUseTheirOpcodes)
{
    EXPECT_EQ(mEffect->getMasterVersion(), 2400);
    mEffect->setParameterAutomated(0, 0.75f);
    EXPECT_FLOAT_EQ(mEffect->mParams[0], 0.75f);
    gTimeInfo.tempo = 133.0;
    VstTimeInfo* time = mEffect->getTimeInfo(kVstTempoValid);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->tempo, 133.0);
    EXPECT_EQ(mEffect->canHostDo("sizeWindow"), 1);
    char product[64];
    EXPECT_TRUE(mEffect->getHostProductString(product));
    EXPECT_STREQ(product, "Test Host");
    EXPECT_EQ(mEffect->getCurrentProcessLevel(), kVstProcessLevelOffline);
    mEffect->beginEdit(2);
    mEffect->endEdit(2);
    mEffect->updateDisplay();
    mEffect->ioChanged();
    mEffect->sizeWindow(640, 480);
    mEffect->wantEvents();

    // Pairs of opcode and index in call order; each of the twelve calls above must reach the host
    // exactly once. beginEdit(2) and endEdit(2) send the parameter as index, while sizeWindow(640,
    // 480) sends the width as index and the height as value.
    const std::vector<std::pair<VstInt32, VstInt32>> expected{
        {1, 0}, {0, 0}, {7, 0}, {37, 0}, {33, 0}, {23, 0}, {43, 2}, {44, 2}, {42, 0}, {13, 0}, {15, 640}, {6, 0}};
    ASSERT_EQ(gHostCalls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(gHostCalls[i].opcode, expected[i].first) << "call " << i;
        EXPECT_EQ(gHostCalls[i].index, expected[i].second) << "call " << i;
    }
    EXPECT_FLOAT_EQ(gHostCalls[1].opt, 0.75f);
    EXPECT_EQ(gHostCalls[2].value, kVstTempoValid);
    EXPECT_EQ(gHostCalls[3].text, "sizeWindow");
    EXPECT_EQ(gHostCalls[10].value, 480);
}

TEST_F(AudioEffectTest, HostVersionZeroMeansAnOldHost)
{
    gHostVersion = 0;
    // A host that answers 0 is reported as version 1. That leaves 0 to mean that there is no host
    // callback at all, as for the orphan below.
    EXPECT_EQ(mEffect->getMasterVersion(), 1);
    AudioEffect* orphan = new TestEffect(nullptr, mCounters);
    EXPECT_EQ(orphan->getMasterVersion(), 0);
    delete orphan;
}
