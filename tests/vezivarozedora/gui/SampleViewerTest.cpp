// The sample memory and its viewers: slots from the path parameters' names, loading WAV files
// written in set-up (length signals, the duration limit, refused files in the message popup),
// what a failed load leaves behind, the waveform outline at 1x and zoomed in, and what the
// OpenGL paint draws and announces.
#include "ButtonWidgetTestSupport.h"
#include "ParamControllerFakes.h"
#include "SampleViewerTestSupport.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/MultiSampleMemory.h"
#include "vezivarozedora/src/widgets/SampleViewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;
using namespace SolvaneTest::Samples;

namespace
{
namespace fs = std::filesystem;

// Stores the path as data: its characters and a closing zero, so "ab" makes three bytes and an
// empty path one. It only changes the parameter; the memory reloads when UpdateViewFromModel(id)
// is called after it.
void SetPath(FakeGenerator& generator, int32_t id, const std::string& path)
{
    FakeParam& p = generator.mParams[id];
    p.mDataParam = true;
    p.mDataSize = 1024;
    p.mData.assign(path.begin(), path.end());
    p.mData.push_back(0);
}

// A memory of two slots (parameters 11 and 12, index 3) with a viewer on each slot and a
// popup, built from a document by the builder.
class SampleMemoryDocument : public testing::Test
{
protected:
    // Both path parameters are set before BuildUI, because the memory's constructor throws when a
    // path parameter carries no data. The two arguments are raw attribute text, so each needs its
    // own trailing space or closing quote to keep the XML well formed.
    void Build(const std::string& memoryAttributes = "", const std::string& title = "title=\"Samples\" ")
    {
        SetPath(mWidgets.mGenerator, 11, "");
        SetPath(mWidgets.mGenerator, 12, "");
        // "Other" (13) is never set up as data: it is listed under "gain", and only the parameters
        // behind the sample-path titles are checked.
        mWidgets.mBuilder.mParamNames = {{"Path1", 11}, {"Path2", 12}, {"Other", 13}};
        // V listens to slot 0. V2's "2-1" is evaluated as arithmetic and gives slot 1, the one fed
        // by parameter 12. "Lost" names a memory index that the document does not define; it still
        // builds, with a null memory.
        mWidgets.mTree.Write(
            "Samples_gui.xml",
            "<rootnode><sharedcomponents><multi_sample_memory " + title + "memory-index=\"3\" " + memoryAttributes +
                "><multiple_params title=\"sample-path-1\" param=\"Path1\"/>"
                "<multiple_params title=\"gain\" param=\"Other\"/>"
                "<multiple_params title=\"sample-path-2\" param=\"Path2\"/></multi_sample_memory></sharedcomponents>"
                "<components x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                "<sampleviewer title=\"V\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" memory-index=\"3\" listen-slot=\"0\" "
                "text=\"Drop a sample\"/>"
                "<sampleviewer title=\"V2\" x=\"0\" y=\"100\" w=\"200\" h=\"100\" memory-index=\"3\" listen-slot=\"2-1\"/>"
                "<sampleviewer title=\"Lost\" x=\"200\" y=\"0\" w=\"100\" h=\"100\" memory-index=\"4\"/>" +
                PopupDocument() + "</components></rootnode>");
        // A failed ASSERT returns from Build only, not from the test that called it.
        ASSERT_TRUE(mWidgets.mBuilder.BuildUI(mWidgets.mTree.Root() + "Samples_gui.xml", "", false))
            << mWidgets.mBuilder.GetErrorText();
        ASSERT_EQ(mWidgets.mBuilder.GetMultiSampleMemories().size(), 1u);
        mMemory = mWidgets.mBuilder.GetMultiSampleMemories()[0].get();
        mViewer = mWidgets.Get<SampleViewer>("V");
        mPopup = mWidgets.Get<MessagePopup>("MessagePopup");
        ASSERT_NE(mViewer, nullptr);
        ASSERT_NE(mPopup, nullptr);
        // Hidden here so that a visible popup later in a test can only come from a load.
        mPopup->setVisible(false);
    }
    // The parameter is written first, since the memory is told just the id and has to read the
    // path itself. Id 11 drives slot 0 and id 12 drives slot 1.
    void Load(int32_t id, const std::string& path)
    {
        SetPath(mWidgets.mGenerator, id, path);
        mMemory->UpdateViewFromModel(id);
    }

    // Declared before the widgets, so it is destroyed after them.
    TempDir mTemp;
    BuiltWidgets mWidgets;
    // Borrowed pointers, null until Build has run. The builder in mWidgets owns the memory, so
    // they are valid only as long as mWidgets is.
    MultiSampleMemory* mMemory = nullptr;
    SampleViewer* mViewer = nullptr;
    MessagePopup* mPopup = nullptr;
};
}

// The expected slots are those of a single pass that looks for number 1, then 2, and so on. With
// path-2 ahead of path-1, path-2 is passed over while 1 is still wanted, and nothing follows to
// match 2, which leaves {2}. A repeated path-1 is passed over in the same way. Number 0, number 10
// and a capital S do not match.
TEST(SampleMemory, SlotsComeFromTheSamplePathNamesInOrder)
{
    struct Case
    {
        std::vector<std::string> names;
        std::vector<int32_t> slots;
    };
    const Case cases[] = {
        {{"sample-path-1", "gain", "sample-path-2"}, {1, 3}},
        {{"sample-path-2", "sample-path-1"}, {2}},
        {{"sample-path-1", "sample-path-1", "sample-path-2"}, {1, 3}},
        {{"sample-path-0", "sample-path-10", "Sample-path-1"}, {}},
        {{"sample-path-1"}, {1}},
    };
    for (const Case& c : cases)
    {
        // Ids are the names' positions counted from 1, so the expected slots can be read straight
        // off the list of names.
        std::vector<int32_t> ids;
        for (std::size_t i = 0; i < c.names.size(); ++i)
            ids.push_back(static_cast<int32_t>(i + 1));
        EXPECT_EQ(MultiSampleMemory::CollectSamplePathIds(ids, c.names), c.slots) << c.names.front();
    }
}

TEST(SampleMemory, PathParametersMustCarryData)
{
    FakeGenerator generator;
    SetPath(generator, 1, "");
    generator.mParams[2] = FakeParam(0.5f);
    try
    {
        // The second argument lists all parameters, the third those that hold paths. Parameter 2
        // is a float and stands in both, so the constructor has to throw.
        MultiSampleMemory memory(&generator, {1, 2}, {1, 2}, 0, 60000, nullptr);
        FAIL() << "a float path parameter was accepted";
    }
    catch (const Velmora::CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("MultiSampleMemory : sample path parameters should all be data."),
                  std::string::npos)
            << e.what();
    }
    // Only the path parameters are checked.
    MultiSampleMemory memory(&generator, {1, 2}, {1}, 0, 60000, nullptr);
    // Parameter 2 is still a float here; leaving it out of the path list is enough for
    // construction to succeed with one slot.
    EXPECT_EQ(memory.GetSlotCount(), 1u);
}

// Without a title the memory reads its parameters under the element's name.
TEST_F(SampleMemoryDocument, TitleDefaultsToTheElementName)
{
    // The second argument replaces the whole title attribute, so the element is written without
    // one.
    Build("", "");
    ASSERT_NE(mMemory, nullptr);
    EXPECT_EQ(mMemory->GetSlotCount(), 2u);
    EXPECT_EQ(mMemory->GetPathIds(), (std::vector<int32_t>{11, 12}));
}

TEST_F(SampleMemoryDocument, MonoFileEmitsItsLengthAndRate)
{
    Build();
    EXPECT_EQ(mMemory->GetSlotCount(), 2u);
    EXPECT_EQ(mMemory->GetMaxDuration(), 60000);
    EXPECT_EQ(mMemory->GetPathIds(), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(mWidgets.Get<SampleViewer>("Lost")->GetMemory(), nullptr);

    // The logs are attached before the load, because they must catch the signals sent while
    // UpdateViewFromModel runs.
    TypedSignalLog zoom(*mViewer, "ZoomChanged");
    TypedSignalLog length(*mViewer, "LengthChanged");
    TypedSignalLog frames(*mViewer, "SampleLength");
    TypedSignalLog framesAndRate(*mViewer, "SampleLengthAndSR");
    TypedSignalLog other(*mWidgets.Get<SampleViewer>("V2"), "SampleLength");
    const fs::path file = mTemp / "mono.wav";
    // 96000 frames at 48 kHz make the 2.0 seconds expected from LengthChanged; SampleLength counts
    // the same sample in frames.
    WriteToneWav(file, 1, 48000, 96000);
    Load(11, file.string());

    const auto& record = mMemory->GetRecord(0);
    EXPECT_EQ(record.mChannels, 1);
    EXPECT_EQ(record.mFrames, 96000u);
    EXPECT_EQ(record.mChannel0.size(), 96000u);
    EXPECT_TRUE(record.mChannel1.empty());
    EXPECT_FLOAT_EQ(record.mChannel0[4800], Tone(4800, 0, 48000));
    // A load announces the full window: length 1.0, start 0.0, both as fractions of the sample.
    EXPECT_EQ(zoom.mCalls, (std::vector<std::vector<double>>{{1.0, 0.0}}));
    EXPECT_EQ(length.mCalls, (std::vector<std::vector<double>>{{2.0}}));
    EXPECT_EQ(frames.mCalls, (std::vector<std::vector<double>>{{96000.0}}));
    EXPECT_EQ(framesAndRate.mCalls, (std::vector<std::vector<double>>{{96000.0, 48000.0}}));
    EXPECT_TRUE(other.mCalls.empty()) << "slot 1's viewer hears only slot 1";
    EXPECT_FALSE(mPopup->isVisible());

    // Emptying the path empties the slot; the viewer shows its text again.
    mViewer->BuildWaveform();
    // Nothing paints in this test, so BuildWaveform has to be called by hand before the outline is
    // read.
    EXPECT_FALSE(mViewer->GetOutline(0).empty());
    Load(11, "");
    EXPECT_EQ(mMemory->GetRecord(0).mChannels, 0);
    EXPECT_EQ(frames.mCalls.back(), std::vector<double>{0.0});
    // An emptied slot reports 0 frames with a rate of 1, not 0, so a receiver that divides frames
    // by rate gets 0 seconds.
    EXPECT_EQ(framesAndRate.mCalls.back(), (std::vector<double>{0.0, 1.0}));
    mViewer->BuildWaveform();
    EXPECT_TRUE(mViewer->GetOutline(0).empty());
    // An empty path again changes nothing.
    const std::size_t sent = frames.mCalls.size();
    Load(11, "");
    EXPECT_EQ(frames.mCalls.size(), sent);
}

// The limit is in milliseconds: 1000 ms at 44.1 kHz keep 44100 of the file's 441000 frames.
// LengthChanged then tells the length kept, 1.0 s, and not the ten seconds on disk.
TEST_F(SampleMemoryDocument, MaximumDurationBoundsTheFramesRead)
{
    Build("max-duration=\"1000\"");
    const fs::path file = mTemp / "ten-seconds.wav";
    WriteToneWav(file, 2, 44100, 441000);
    TypedSignalLog length(*mWidgets.Get<SampleViewer>("V2"), "LengthChanged");
    Load(12, file.string());
    const auto& record = mMemory->GetRecord(1);
    EXPECT_EQ(record.mChannels, 2);
    EXPECT_EQ(record.mFrames, 44100u);
    EXPECT_EQ(record.mChannel1.size(), 44100u);
    // The last frame kept, taken from the second channel: it shows that the channels are separated
    // correctly right up to the cut.
    EXPECT_FLOAT_EQ(record.mChannel1[44099], Tone(44099, 1, 44100));
    EXPECT_EQ(length.mCalls, (std::vector<std::vector<double>>{{1.0}}));
}

TEST_F(SampleMemoryDocument, RefusedFilesShowTheirErrorInThePopup)
{
    Build();
    struct Case
    {
        // The name also becomes the file's name in the temporary folder. A case whose write
        // function does nothing leaves no file there to open.
        const char* name;
        std::function<void(const fs::path&)> write;
        std::string before, after; // around the path; both empty: the library's open error
    };
    const Case cases[] = {
        {"three.wav", [](const fs::path& p) { WriteToneWav(p, 3, 48000, 4800); }, "", " length is less than 1ms."},
        // 47 frames at 48 kHz last less than a millisecond.
        {"short.wav", [](const fs::path& p) { WriteToneWav(p, 1, 48000, 47); }, "", " length is less than 1ms."},
        {"empty.wav", [](const fs::path& p) { WriteToneWav(p, 1, 48000, 0); }, "The sample ", " holds no audio frames."},
        {"noise.wav", [](const fs::path& p) { SolvaneTest::WriteBytes(p, std::string(300, '\x5a')); }, "", ""},
        {"missing.wav", [](const fs::path&) {}, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path file = mTemp / c.name;
        c.write(file);
        // The popup is reset for each case, so a pass cannot be left over from the one before; the
        // "stale" title has to be replaced by "Error".
        mPopup->setVisible(false);
        mPopup->SetTitle("stale");
        Load(11, file.string());
        EXPECT_TRUE(mPopup->isVisible());
        EXPECT_EQ(mPopup->GetTitle(), "Error");
        // rfind with position 0 matches only at the start, so this compares the fixed beginning of
        // the message and leaves the library's own wording after it open.
        if (c.before.empty() && c.after.empty())
            EXPECT_EQ(mPopup->GetMessage().rfind("The sample " + file.string() + " could not be opened", 0), 0u)
                << mPopup->GetMessage();
        else
            EXPECT_EQ(mPopup->GetMessage(), c.before + file.string() + c.after);
        EXPECT_EQ(mMemory->GetRecord(0).mChannels, 0);
        // The path is remembered even though its load failed and the record is empty.
        EXPECT_EQ(mMemory->GetCurrentPath(0), file.string());
    }
}

// A failed load never leaves the last waveform under the new path.
TEST_F(SampleMemoryDocument, PathSequencesShowTheRightWaveformOrNone)
{
    Build();
    const fs::path good = mTemp / "good.wav";
    const fs::path other = mTemp / "other.wav";
    const fs::path three = mTemp / "three.wav";
    WriteToneWav(good, 1, 48000, 4800);
    WriteToneWav(other, 2, 44100, 8820);
    WriteToneWav(three, 3, 48000, 4800);
    const std::string missing = (mTemp / "missing.wav").string();
    struct Case
    {
        std::vector<std::string> paths;
        uint64_t frames; // of the waveform shown at the end; 0: none
        // Whether the popup is visible after both loads. It is hidden only before the sequence, so
        // {missing, good} still expects it although the second load succeeds.
        bool popup;
    };
    const Case cases[] = {
        {{missing, good.string()}, 4800, true},
        {{good.string(), missing}, 0, true},
        {{good.string(), three.string()}, 0, true},
        {{good.string(), other.string()}, 8820, false},
        {{good.string(), ""}, 0, false},
        {{missing, ""}, 0, true},
        {{good.string(), good.string()}, 4800, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.paths[0] + " then " + c.paths[1]);
        // Empties the slot before the log is attached, so each case starts without a sample and
        // this change is not counted below.
        Load(11, "");
        mPopup->setVisible(false);
        TypedSignalLog frames(*mViewer, "SampleLength");
        for (const std::string& path : c.paths)
            Load(11, path);
        // One signal per path, failed loads and a repeated path included: {good, good} sends
        // twice. Only an empty path on an already empty slot is silent, and no case holds that.
        ASSERT_EQ(frames.mCalls.size(), c.paths.size()) << "every change reaches the viewer";
        EXPECT_EQ(frames.mCalls.back(), std::vector<double>{static_cast<double>(c.frames)});
        EXPECT_EQ(mMemory->GetRecord(0).mFrames, c.frames);
        mViewer->BuildWaveform();
        EXPECT_EQ(mViewer->GetOutline(0).empty(), c.frames == 0);
        EXPECT_EQ(mPopup->isVisible(), c.popup);
    }
}

// Covers both orders of destruction: a viewer that goes first leaves the memory's listener sets,
// and a memory that goes first clears the pointer in its viewers.
TEST(SampleMemory, ListenersOutliveOrLeaveTheMemory)
{
    FakeGenerator generator;
    SetPath(generator, 1, "");
    SetPath(generator, 2, "");
    auto memory = std::make_unique<MultiSampleMemory>(&generator, std::vector<int32_t>{1, 2}, std::vector<int32_t>{1, 2},
                                                      0, 60000, nullptr);
    // Slot -1 listens to every slot, so this viewer is counted in both sets and slot 1 has two
    // listeners.
    auto every = std::make_unique<SampleViewer>("All", memory.get(), -1, juce::Colours::white);
    auto second = std::make_unique<SampleViewer>("Second", memory.get(), 1, juce::Colours::white);
    EXPECT_EQ(memory->GetListeners(0).size(), 1u);
    EXPECT_EQ(memory->GetListeners(1).size(), 2u);
    // Out of range registers nothing.
    SampleViewer nowhere("Nowhere", memory.get(), 5, juce::Colours::white);
    EXPECT_EQ(memory->GetListeners(1).size(), 2u);

    // "ListenSlot" moves the viewer and tells it about its new slot.
    TypedSignalLog frames(*second, "SampleLength");
    // The move takes the viewer out of slot 1's set and into slot 0's, and sends SampleLength once
    // although no sample was loaded.
    BuiltWidgets::Slot<e_void_int>(*second, "ListenSlot")(0);
    EXPECT_EQ(memory->GetListeners(0).count(second.get()), 1u);
    EXPECT_EQ(memory->GetListeners(1).count(second.get()), 0u);
    EXPECT_EQ(frames.mCalls.size(), 1u);

    second.reset();
    EXPECT_EQ(memory->GetListeners(0).size(), 1u);
    memory.reset();
    EXPECT_EQ(every->GetMemory(), nullptr);
    // In no slot's set, but it held the pointer too.
    EXPECT_EQ(nowhere.GetMemory(), nullptr);
    // Building without a memory must be harmless and give an empty outline.
    every->BuildWaveform();
    EXPECT_TRUE(every->GetOutline(0).empty());
}

namespace
{
// A viewer 200 x 100 (drawing height 90, centre 50) on one slot holding the given frames.
class ViewerOutline : public testing::Test
{
protected:
    // Writes the frames to a new file, so each call gives the parameter a different path. An empty
    // right channel makes the file mono; otherwise it needs at least as many frames as the left,
    // whose size sets the count.
    void Load(const std::vector<float>& left, const std::vector<float>& right = {})
    {
        const fs::path file = mTemp / ("s" + std::to_string(mFiles++) + ".wav");
        WriteWav(file, right.empty() ? 1 : 2, 48000, static_cast<int64_t>(left.size()),
                 [&](int64_t n, int32_t c) { return (c == 0 ? left : right)[static_cast<std::size_t>(n)]; });
        SetPath(mGenerator, 1, file.string());
        mMemory.UpdateViewFromModel(1);
        ASSERT_EQ(mMemory.GetRecord(0).mFrames, left.size());
    }
    // The outline is a flat list of x, y pairs that runs along the top from left to right and back
    // along the bottom from right to left. The y axis points up, so a top value is not below its
    // bottom value.
    float Top(int channel, std::size_t column) const { return mViewer.GetOutline(channel)[2 * column + 1]; }
    float Bottom(int channel, std::size_t column) const
    {
        // With 200 columns there are 400 points: the bottom of column 0 is the last one, y at
        // index 799, and that of column 199 is point 200, y at index 401.
        const auto& o = mViewer.GetOutline(channel);
        return o[2 * (o.size() / 2 - 1 - column) + 1];
    }

    TempDir mTemp;
    int mFiles = 0;
    // Members are built in the order of declaration: the parameter must already hold data when
    // mMemory's constructor checks it, and mViewer needs mMemory. Changing the order breaks the
    // fixture.
    FakeGenerator mGenerator = [] {
        FakeGenerator g;
        SetPath(g, 1, "");
        return g;
    }();
    MultiSampleMemory mMemory{&mGenerator, {1}, {1}, 0, 60000, nullptr};
    SampleViewer mViewer{"V", &mMemory, 0, juce::Colours::white};
    // Fixes the size behind the numbers in these tests: a sample value v is drawn at v * 45 + 50,
    // where 45 is half the drawing height, so full scale runs from 5 to 95.
    void SetUp() override
    {
        mViewer.setBounds(0, 0, 200, 100);
        mViewer.LayoutChildren();
    }
};

// Despite its name this returns n frames of the tone for channel 0 at a rate of 1000. Tests load
// the vector and compute the expected heights from it.
std::vector<float> Ramp(std::size_t n)
{
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = Tone(static_cast<int64_t>(i), 0, 1000);
    return x;
}
}

TEST_F(ViewerOutline, ColumnsTakeTheExtremesOfTheirFrames)
{
    const std::vector<float> x = Ramp(2000);
    Load(x);
    mViewer.BuildWaveform();
    // 400 points of two floats each.
    ASSERT_EQ(mViewer.GetOutline(0).size(), 800u) << "200 top and 200 bottom points";
    EXPECT_TRUE(mViewer.GetOutline(1).empty());
    for (const std::size_t j : {0u, 1u, 57u, 199u})
    {
        SCOPED_TRACE(j);
        // 2000 frames over 200 columns are ten per column, so column 57 covers frames 570 to 579.
        const auto from = x.begin() + static_cast<long>(10 * j);
        const float hi = *std::max_element(from, from + 10);
        const float lo = *std::min_element(from, from + 10);
        EXPECT_FLOAT_EQ(mViewer.GetOutline(0)[2 * j], static_cast<float>(j));
        EXPECT_FLOAT_EQ(Top(0, j), hi * 45.0f + 50.0f);
        // The band is at least 4 pixels high: when a column's extremes lie closer together, its
        // bottom is pushed down to 4 below the top.
        EXPECT_FLOAT_EQ(Bottom(0, j), std::min(lo * 45.0f + 50.0f, Top(0, j) - 4.0f));
    }

    // "NewZoom"(0.5, 0.25): frames 500 to 1500, five per column, without an answer.
    TypedSignalLog zoom(mViewer, "ZoomChanged");
    BuiltWidgets::Slot<e_void_double_double>(mViewer, "NewZoom")(0.5, 0.25);
    // NewZoom only marks the outline as out of date; the points change when BuildWaveform runs.
    EXPECT_TRUE(mViewer.NeedsRebuild());
    mViewer.BuildWaveform();
    EXPECT_FLOAT_EQ(Top(0, 0), *std::max_element(x.begin() + 500, x.begin() + 505) * 45.0f + 50.0f);
    EXPECT_FLOAT_EQ(Top(0, 199), *std::max_element(x.begin() + 1495, x.begin() + 1500) * 45.0f + 50.0f);
    EXPECT_TRUE(zoom.mCalls.empty());
}

TEST_F(ViewerOutline, ZoomedInBeyondOneFramePerColumnItInterpolates)
{
    const std::vector<float> x = Ramp(2000);
    Load(x);
    // [0, 0.01]: 20 frames over 200 columns, a tenth of a frame each.
    mViewer.NewZoom(0.01, 0.0);
    mViewer.BuildWaveform();
    for (std::size_t k = 1; k < 19; ++k)
    {
        SCOPED_TRACE(k);
        // Through every frame it passes, as one point of the band's 4 pixels.
        EXPECT_NEAR(Top(0, 10 * k), x[k] * 45.0f + 50.0f, 0.02f);
        EXPECT_FLOAT_EQ(Top(0, 10 * k) - Bottom(0, 10 * k), 4.0f);
    }
    // Half-way between frames 5 and 6 the curve is the cubic of frames 4 to 7 at t = 0.5.
    const float a = x[4], b = x[5], c = x[6], d = x[7], t = 0.5f;
    // The polynomial gives b at t = 0 and c at t = 1. At t = 0.5 it comes to (9 * (b + c) - (a +
    // d)) / 16, whereas a straight line would give (b + c) / 2.
    const float v = b + t * ((c - a) / 2 + t * ((a + c) / 2 - b + t * (4.5f * (c - b) - 1.5f * (d - a) +
                                                                         t * (2.5f * (d - a) - 7.5f * (c - b) +
                                                                              t * (3 * (c - b) + a - d)))));
    // Column 55 at a tenth of a frame per column is position 5.5.
    EXPECT_NEAR(Top(0, 55), v * 45.0f + 50.0f, 0.02f);
    EXPECT_GT(std::abs(v - (b + c) / 2), 1e-4f) << "the fixture must tell a cubic from a straight line";
}

TEST_F(ViewerOutline, SilenceStillDrawsABandAndStereoHasTwoOutlines)
{
    // Constant channels give heights that can be worked out by hand: 0 lies at 50, and 0.5 at 0.5
    // * 45 + 50 = 72.5. Each bottom is 4 lower, as both extremes are equal.
    Load(std::vector<float>(2000, 0.0f), std::vector<float>(2000, 0.5f));
    mViewer.BuildWaveform();
    for (const std::size_t j : {0u, 100u, 199u})
    {
        EXPECT_FLOAT_EQ(Top(0, j), 50.0f);
        EXPECT_FLOAT_EQ(Bottom(0, j), 46.0f);
        EXPECT_FLOAT_EQ(Top(1, j), 72.5f);
        EXPECT_FLOAT_EQ(Bottom(1, j), 68.5f);
    }
    // A window reaching past the end leaves the columns there without frames, and flat.
    mViewer.NewZoom(1.0, 0.5);
    mViewer.BuildWaveform();
    EXPECT_FLOAT_EQ(Top(1, 50), 72.5f);
    EXPECT_FLOAT_EQ(Top(1, 150), 50.0f);
    EXPECT_FLOAT_EQ(Bottom(1, 150), 50.0f);
    // A window of no width has no outline.
    mViewer.NewZoom(0.0, 0.5);
    mViewer.BuildWaveform();
    EXPECT_TRUE(mViewer.GetOutline(0).empty());
}

// "SetCurveColor" reads eight hexadecimal digits, alpha first; text that is no number gives the
// colour parser's default and does not throw out of the slot.
TEST_F(ViewerOutline, CurveColourSlotReadsHexText)
{
    // Six digits leave the alpha at 0. Parsing stops at the first character that is not
    // hexadecimal: "blue" yields just its b, 0x0B, while "navy" and the empty text have no leading
    // digit and fall back to the default.
    const std::pair<const char*, juce::uint32> cases[] = {
        {"FF40C0FF", 0xFF40C0FFu}, {"0x8040C0FF", 0x8040C0FFu}, {"40C0FF", 0x0040C0FFu},
        {"navy", VColour::kDefaultHexColour}, {"blue", 0x0000000Bu}, {"", VColour::kDefaultHexColour}};
    for (const auto& [text, argb] : cases)
    {
        EXPECT_NO_THROW(mViewer.SetCurveColor(text)) << text;
        EXPECT_EQ(mViewer.GetCurveColour().getARGB(), argb) << text;
    }
}

TEST_F(ViewerOutline, OpenGLPaintFillsEachOutlineAndAnnouncesTheZoomOnce)
{
    Load(Ramp(2000), Ramp(2000));
    mViewer.SetCurveColor("FF40C0FF");
    // Attached after the load, so the announcement sent during loading is not in this log.
    TypedSignalLog zoom(mViewer, "ZoomChanged");
    mViewer.NewZoom(0.25, 0.5);
    GLDrawing::CallRecorder recorder;
    {
        // GL calls are recorded only while this scope lives, so it encloses just the paint.
        GLDrawing::ScopedCallRecorder scope(recorder);
        mViewer.PaintOpenGLOverlay();
    }
    // Painting rebuilds an out-of-date outline by itself; BuildWaveform is not called in this
    // test.
    EXPECT_FALSE(mViewer.NeedsRebuild());
    // One stencil pass and one colour call for each of the two channels.
    EXPECT_EQ(std::count(recorder.mCalls.begin(), recorder.mCalls.end(), "stencil begin"), 2);
    EXPECT_EQ(std::count(recorder.mCalls.begin(), recorder.mCalls.end(), "colour " +
                                                                              juce::Colour(0xFF40C0FFu).toDisplayString(true).toStdString()),
              2);
    // The load asked for an announcement: the window painted goes out once.
    EXPECT_EQ(zoom.mCalls, (std::vector<std::vector<double>>{{0.25, 0.5}}));
    {
        GLDrawing::ScopedCallRecorder scope(recorder);
        mViewer.PaintOpenGLOverlay();
    }
    // The second paint has nothing left to announce, so the count stays at one.
    EXPECT_EQ(zoom.mCalls.size(), 1u);

    // Without a sample nothing is filled.
    SetPath(mGenerator, 1, "");
    mMemory.UpdateViewFromModel(1);
    // A new recorder, because the first still holds the stencil calls of the earlier paints.
    GLDrawing::CallRecorder empty;
    {
        GLDrawing::ScopedCallRecorder scope(empty);
        mViewer.PaintOpenGLOverlay();
    }
    EXPECT_EQ(std::count(empty.mCalls.begin(), empty.mCalls.end(), "stencil begin"), 0);
}

TEST(SampleViewerCreation, Errors)
{
    // Returns "built" on success and the builder's error text otherwise, so one string comparison
    // covers both outcomes.
    const auto error = [](const std::string& viewer) {
        BuiltWidgets w;
        if (w.Build(viewer))
            return std::string("built");
        return w.mBuilder.GetErrorText();
    };
    EXPECT_NE(error("<sampleviewer title=\"V\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>").find("memory-index"),
              std::string::npos);
    // In a document -1 is refused, although the constructor takes it for every slot; "all" is the
    // accepted spelling. That last case also builds with no memory defined at index 0.
    EXPECT_NE(error("<sampleviewer title=\"V\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" memory-index=\"0\" listen-slot=\"-1\"/>")
                  .find("listen-slot"),
              std::string::npos);
    EXPECT_EQ(error("<sampleviewer title=\"V\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" memory-index=\"0\" listen-slot=\"all\"/>"),
              "built");

    // A memory needs its index and at least one parameter; without a title it takes the
    // element's name (SampleMemoryDocument.TitleDefaultsToTheElementName).
    const auto memoryError = [](const std::string& memory) {
        // A memory belongs under sharedcomponents, so the whole document is written here, with an
        // empty components element, instead of going through Build.
        BuiltWidgets w;
        w.mTree.Write("M_gui.xml", "<rootnode><sharedcomponents>" + memory +
                                       "</sharedcomponents><components x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></rootnode>");
        if (w.mBuilder.BuildUI(w.mTree.Root() + "M_gui.xml", "", false))
            return std::string("built");
        return w.mBuilder.GetErrorText();
    };
    EXPECT_NE(memoryError("<multi_sample_memory title=\"m\"><multiple_params title=\"sample-path-1\" param=\"1\"/>"
                          "</multi_sample_memory>")
                  .find("multi_sample_memory: Attribute (memory-index) required not defined"),
              std::string::npos);
    EXPECT_NE(memoryError("<multi_sample_memory title=\"m\" memory-index=\"0\"/>").find("no param id"), std::string::npos);
    // This only rules out the complaint about a missing title; it does not require the build to
    // succeed.
    EXPECT_EQ(memoryError("<multi_sample_memory memory-index=\"0\">"
                          "<multiple_params title=\"sample-path-1\" param=\"1\"/></multi_sample_memory>")
                  .find("Attribute (title) required not defined"),
              std::string::npos);
}
