// The sample loader, the sample waveform viewer and the sample markers built from documents:
// files written in set-up, loads through a recording samples manager, the refusals in the
// message popup, what the overlay paint would draw, and the marker drags as parameter writes.
#include "ButtonWidgetTestSupport.h"
#include "ParamControllerFakes.h"
#include "SampleLoaderTestSupport.h"
#include "SampleViewerTestSupport.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/SampleLoader.h"
#include "vezivarozedora/src/widgets/SampleMarker.h"
#include "vezivarozedora/src/widgets/SampleWaveformViewer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;
using namespace SolvaneTest::Samples;
using Velmora::WrapperLib::ISamplesManager;

namespace
{
namespace fs = std::filesystem;

// Turns parameter `id` of the fake into a data parameter holding `text` and at least one zero
// byte. The size counts the whole buffer, terminator included, and a text too long for it is
// stored whole rather than cut.
void SetData(FakeGenerator& generator, int32_t id, const std::string& text, uint32_t size = 1024)
{
    FakeParam& p = generator.mParams[id];
    p.mDataParam = true;
    p.mDataSize = size;
    p.mData.assign(text.begin(), text.end());
    // With the default size of 1024 the buffer is just the text and its zero, so "" becomes one
    // byte. Another size pads up to that size: "" with size 16 becomes sixteen zero bytes, which
    // is what the short name tests compare against.
    p.mData.resize(std::max<std::size_t>(p.mData.size() + 1, size == 1024 ? 0 : size), 0);
}

// A loader on "Sample" (21) with the short name "Short" (22, 16 bytes), the popup, and a
// second sample parameter (23) the manager lists.
class LoaderDocument : public testing::Test
{
protected:
    // Parameters, names and the manager have to be in place before the document is built, because
    // the loader looks them up while it is created. The result is false if the build fails or no
    // loader "L" comes out of it; a missing popup does not fail it but leaves `mPopup` null.
    bool Build(const std::string& attributes, bool withPopup = true)
    {
        SetData(mWidgets.mGenerator, 21, "");
        SetData(mWidgets.mGenerator, 22, "", 16);
        mWidgets.mBuilder.mParamNames = {{"Sample", 21}, {"Short", 22}};
        mWidgets.mBuilder.SetSamplesManager(&mManager);
        const bool built = mWidgets.Build("<sampleloader title=\"L\" x=\"10\" y=\"10\" w=\"120\" h=\"24\" param=\"Sample\" " +
                                          attributes + "><multiple_params title=\"sample-short-name\" param=\"Short\"/>"
                                          "</sampleloader>" + (withPopup ? PopupDocument() : std::string()));
        mLoader = mWidgets.Get<SampleLoader>("L");
        mPopup = mWidgets.Get<MessagePopup>("MessagePopup");
        // Hidden at the start, so that a visible popup later in a test proves that the step just
        // taken has shown it.
        if (mPopup != nullptr)
            mPopup->setVisible(false);
        return built && mLoader != nullptr;
    }
    // Writes a mono tone of `seconds * rate` frames and returns its path, for example 1.5 s at
    // 8000 Hz as 12000 frames. Using a name twice in a test replaces the first file.
    std::string Wav(const std::string& name, double seconds, int32_t rate = 8000)
    {
        const fs::path path = mTemp.Path() / name;
        WriteToneWav(path, 1, rate, static_cast<int64_t>(seconds * rate));
        return path.string();
    }
    // Returns the whole buffer of parameter 22, zero bytes included, so an expected value must
    // spell out the padding as well.
    std::string ShortName() const
    {
        const auto& data = mWidgets.mGenerator.mParams.at(22).mData;
        return std::string(data.begin(), data.end());
    }

    // Members are destroyed in reverse order, so the widgets go first, then the manager the
    // builder and loader point to, then the directory with the sample files. Moving `mWidgets`
    // above `mManager` would leave the loader with a dead manager during teardown.
    TempDir mTemp;
    RecordingSamplesManager mManager;
    BuiltWidgets mWidgets;
    SampleLoader* mLoader = nullptr;
    MessagePopup* mPopup = nullptr;
};

// Covers the checks in front of a load: too long, too short, both limits exactly, a file that will
// not open, and a sample rate out of range. A refusal has to show its message and leave the
// manager's call list as it was.
TEST_F(LoaderDocument, DurationLimitsRefuseInThePopupAndPassTheBounds)
{
    ASSERT_TRUE(Build("max-duration=\"30000\" min-duration=\"1500\"")) << mWidgets.mBuilder.GetErrorText();
    ASSERT_NE(mPopup, nullptr);
    EXPECT_EQ(mLoader->GetMaximumMs(), 30000u);
    EXPECT_EQ(mLoader->GetMinimumMs(), 1500u);
    EXPECT_EQ(mLoader->GetMessagePopup(), mPopup);
    // The slot returns nothing, so its refusals are read from the popup and the manager's calls,
    // while the boundary cases below call `LoadSampleChecked` directly for its result.
    auto checked = BuiltWidgets::Slot<e_void_string>(*mLoader, "FileSelectedChecked");

    checked(Wav("Long.wav", 31.0));
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetTitle(), "Error");
    // The limit is given in milliseconds and shown in seconds: 30000 becomes "30", and 1500 below
    // becomes "1.5". The space at the end is part of the compared text.
    EXPECT_EQ(mPopup->GetMessage(), "Sample is longer than 30 seconds ");
    EXPECT_TRUE(mManager.mCalls.empty());

    // Without hiding it again, the popup of the previous refusal would satisfy the next visibility
    // check.
    mPopup->setVisible(false);
    checked(Wav("Short.wav", 1.0));
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetMessage(), "Sample is shorter than 1.5 seconds ");
    EXPECT_TRUE(mManager.mCalls.empty());

    mPopup->setVisible(false);
    for (const double seconds : {30.0, 1.5})
    {
        // At 8000 Hz these are 240000 and 12000 frames, exactly 30000 ms and 1500 ms, so both
        // limits are inclusive. The second round overwrites the file of the first.
        const std::string path = Wav("Bound.wav", seconds);
        EXPECT_TRUE(mLoader->LoadSampleChecked(path)) << seconds;
        EXPECT_FALSE(mPopup->isVisible()) << seconds;
        ASSERT_FALSE(mManager.mCalls.empty());
        EXPECT_EQ(mManager.mCalls.back(), "resolve 21 " + path + " write");
    }

    // A file the library cannot open names the library's reason.
    const fs::path junk = mTemp.Path() / "junk.wav";
    // The content is plain text under a .wav name, so it is the opening that fails and not a
    // duration check.
    WriteBytes(junk, "not a sound");
    checked(junk.string());
    EXPECT_TRUE(mPopup->isVisible());
    // `rfind(prefix, 0) == 0` means "starts with". The reason after the prefix is worded by the
    // library, so the next check asks just for some text to follow.
    EXPECT_EQ(mPopup->GetMessage().rfind("An error happened while opening the sample. ", 0), 0u) << mPopup->GetMessage();
    EXPECT_GT(mPopup->GetMessage().size(), std::string("An error happened while opening the sample. ").size());

    // A file the engine could not play at its rate is refused before it reaches the parameter.
    mPopup->setVisible(false);
    // The two boundary loads have already been recorded, so the list is not empty here; an
    // unchanged count shows that the refused file added nothing.
    const std::size_t calls = mManager.mCalls.size();
    // Two seconds lie within the duration limits of 1.5 to 30, which leaves the rate as the one
    // reason to refuse.
    checked(Wav("Fast.wav", 2.0, 400000));
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetMessage(), "An error happened while opening the sample. The sample rate of 400000 Hz is "
                                    "outside what the instrument plays (8000 to 384000 Hz).");
    EXPECT_EQ(mManager.mCalls.size(), calls);
}

TEST_F(LoaderDocument, WithoutThePopupARefusalIsOnlyTheResult)
{
    // "show-message-popup" set to 0 is what lets the loader be built without a popup in the
    // document; by default a missing popup is a build error, as the creation test shows.
    ASSERT_TRUE(Build("max-duration=\"1000\" show-message-popup=\"0\"", false)) << mWidgets.mBuilder.GetErrorText();
    // Capturing starts after the build, so the count of zero below speaks for the refusal alone.
    LogCapture log;
    EXPECT_FALSE(mLoader->LoadSampleChecked(Wav("Long.wav", 2.0)));
    EXPECT_EQ(mLoader->GetMessagePopup(), nullptr);
    EXPECT_TRUE(mManager.mCalls.empty());
    EXPECT_EQ(log.Count("internal", CLog::kError, "SAMPLE LOADER"), 0);
}

// Follows one loader through a good load, a refused one, a deletion and two notifications. The
// state carries over from step to step, so the counts and names expected later depend on the
// earlier loads.
TEST_F(LoaderDocument, ALoadWritesTheShortNameAndStatusNineIsSuccess)
{
    ASSERT_TRUE(Build("")) << mWidgets.mBuilder.GetErrorText();
    TypedSignalLog loaded(*mLoader, "SampleLoaded");
    // `TypedSignalLog` takes signals without arguments or with int and double arguments, so the
    // two string signals are connected by hand.
    std::vector<std::string> names;
    std::vector<std::string> stems;
    SignalSlotRecord record;
    ASSERT_TRUE(mLoader->GetSignal("SampleNameLoaded", record));
    auto c1 = boost::any_cast<SignalOf<e_void_string>*>(record.mHandle)->connect(
        0, [&names](const std::string& s) { names.push_back(s); });
    ASSERT_TRUE(mLoader->GetSignal("SampleNameLoadedNoExt", record));
    auto c2 = boost::any_cast<SignalOf<e_void_string>*>(record.mHandle)->connect(
        0, [&stems](const std::string& s) { stems.push_back(s); });

    // "FileSelected" bypasses every check, even the open test.
    auto selected = BuiltWidgets::Slot<e_void_string>(*mLoader, "FileSelected");
    // The file does not exist; the recording manager answers with its set status, so the load
    // succeeds without touching the disk.
    selected("/nowhere/Drums/Kick.wav");
    EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"resolve 21 /nowhere/Drums/Kick.wav write"}));
    // The stem takes 4 of the 16 bytes and the remaining 12 are zeros.
    EXPECT_EQ(ShortName(), std::string("Kick") + std::string(12, '\0'));
    EXPECT_EQ(names, (std::vector<std::string>{"Kick.wav"}));
    EXPECT_EQ(stems, (std::vector<std::string>{"Kick"}));
    EXPECT_EQ(loaded.mCalls.size(), 1u);
    EXPECT_EQ(mLoader->GetStatusText(), "");

    // A refused load: "Error", one log line, the short name kept.
    LogCapture log;
    // From here on the manager answers a load with this status, which is how a refusal is produced
    // without a real file.
    mManager.mStatus = ISamplesManager::kFileNotFound;
    selected("/nowhere/Snare_with_a_long_name.wav");
    EXPECT_EQ(mLoader->GetStatusText(), "Error");
    EXPECT_EQ(log.Count("internal", CLog::kError,
                        "[SAMPLE LOADER] Error loading sample: File not found on filesystem"),
              1);
    EXPECT_EQ(ShortName(), std::string("Kick") + std::string(12, '\0'));
    // "SampleLoaded" is emitted for the refused load too, so a listener cannot take it as a sign
    // of success.
    EXPECT_EQ(loaded.mCalls.size(), 2u);

    // Status 9 counts as success; "FileDeleted" hands an empty path on, with empty names.
    BuiltWidgets::Slot<e_void_void>(*mLoader, "FileDeleted")();
    // The two spaces are right: the empty path stands between them.
    EXPECT_EQ(mManager.mCalls.back(), "resolve 21  write");
    EXPECT_EQ(mLoader->GetStatusText(), "");
    EXPECT_EQ(names.back(), "");

    // The manager's notification of the loader's own parameter writes the name, whatever the code.
    mManager.Notify(23, ISamplesManager::kSuccess, "/x/Other.wav");
    // Parameter 23 belongs to another sample, so its notification leaves this loader's short name
    // alone.
    EXPECT_EQ(ShortName(), std::string("Kick") + std::string(12, '\0'));
    mManager.Notify(21, ISamplesManager::kPathDoesNotExist, "/x/A_twenty_char_name.wav");
    // The stem "A_twenty_char_name" has 18 characters and is cut to the 16 bytes of the parameter.
    // They fill it completely, with no zero byte at the end, so a reader has to go by the size.
    EXPECT_EQ(ShortName(), "A_twenty_char_na");
    EXPECT_EQ(mLoader->GetStatusText(), "Error");
}

// Compares the three clearing slots: one looks at the loader's own sample, the other two at every
// sample parameter the manager lists. A match is cleared by loading an empty path into its
// parameter.
TEST_F(LoaderDocument, ClearIfMatchTakesWholePathComponents)
{
    ASSERT_TRUE(Build("")) << mWidgets.mBuilder.GetErrorText();
    // The two folders differ by one trailing character, so a plain prefix comparison would take
    // "Drums2" for a part of "Drums".
    mManager.mRecords[21].SetPath("/s/User/Drums/Kick.wav");
    mManager.mRecords[23].SetPath("/s/User/Drums2/Hat.wav");
    auto current = BuiltWidgets::Slot<e_void_string>(*mLoader, "ClearIfMatchCurrentFolder");
    auto anyFolder = BuiltWidgets::Slot<e_void_string>(*mLoader, "ClearIfMatchAnyFolder");
    auto anyFile = BuiltWidgets::Slot<e_void_string>(*mLoader, "ClearIfMatchAny");

    // Three near misses: the folder of the other parameter's sample, a folder name that is just
    // the beginning of the real one, and a file path that goes on after the real one.
    current("/s/User/Drums2");
    anyFolder("/s/User/Drum");
    anyFile("/s/User/Drums/Kick.wav.bak");
    EXPECT_TRUE(mManager.mCalls.empty());

    anyFolder("/s/User/Drums");
    // One call, for parameter 21. The sample in "Drums2" keeps its path although its text begins
    // with the searched folder.
    EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"resolve 21  write"}));
    EXPECT_EQ(mManager.mRecords[23].GetPathText(), "/s/User/Drums2/Hat.wav");

    // An empty sample matches nothing: no clear, no name signals.
    mManager.mCalls.clear();
    // The clear above emptied parameter 21, so this call finds nothing, and the single entry
    // expected below comes from the file match on parameter 23.
    current("/s/User/Drums");
    anyFile("/s/User/Drums2/Hat.wav");
    EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"resolve 23  write"}));
}

TEST_F(LoaderDocument, AMissingSampleShowsAsAnErrorWhenTheEditorOpens)
{
    // Path and status are set before the build, because the loader checks its stored sample while
    // it is being created; no slot is called in this test.
    mManager.mRecords[21].SetPath("Drums/Gone.wav");
    mManager.mPathStatus = ISamplesManager::kFileNotFound;
    ASSERT_TRUE(Build("")) << mWidgets.mBuilder.GetErrorText();
    EXPECT_EQ(mLoader->GetStatusText(), "Error");
    // The loader has registered itself with the manager exactly once, which is how notifications
    // reach it later.
    EXPECT_EQ(mManager.ListenerCount(), 1u);
}

// A failure below the loader (the sample-file library missing) reaches the popup, not the host.
TEST_F(LoaderDocument, AFailureBelowASlotIsShownNotThrown)
{
    ASSERT_TRUE(Build("")) << mWidgets.mBuilder.GetErrorText();
    // The hook runs inside the manager's load, so the exception has to travel up through the
    // loader, as an error from deep within the library would.
    mManager.mOnLoad = [](uint32_t, const std::string&) {
        throw std::runtime_error("ERROR : unable to find libsndfile folder");
    };
    for (const char* slot : {"FileSelected", "FileSelectedChecked", "ClearIfMatchAny"})
    {
        // Each round starts with a hidden popup and a stored path again, since the slot before may
        // have changed both. "ClearIfMatchAny" needs the stored path to match, or it would never
        // reach the load that throws.
        mPopup->setVisible(false);
        mManager.mRecords[21].SetPath("/s/Kick.wav");
        // The checked slot opens the file before it loads, so it needs a real one; with
        // "/s/Kick.wav" it would refuse early and the hook would not run. The other two slots take
        // the path as mere text.
        const std::string path = std::string(slot) == "FileSelectedChecked" ? Wav("Kick.wav", 1.0) : "/s/Kick.wav";
        EXPECT_NO_THROW(BuiltWidgets::Slot<e_void_string>(*mLoader, slot)(path)) << slot;
        EXPECT_TRUE(mPopup->isVisible()) << slot;
        EXPECT_THAT(mPopup->GetMessage(), testing::HasSubstr("unable to find libsndfile folder")) << slot;
    }
}

// Each call of the helper builds a fresh document with or without manager and popup, and returns
// "built" or the builder's error text, so one case cannot influence the next.
TEST(SampleLoaderCreation, Errors)
{
    const auto error = [](const std::string& loader, bool manager, bool popup) {
        // Declared before the widgets so that it outlives them; the builder keeps its address.
        RecordingSamplesManager samples;
        BuiltWidgets w;
        SetData(w.mGenerator, 21, "");
        w.mBuilder.mParamNames = {{"Sample", 21}};
        if (manager)
            w.mBuilder.SetSamplesManager(&samples);
        if (w.Build(loader + (popup ? PopupDocument() : std::string())))
            return std::string("built");
        return w.mBuilder.GetErrorText();
    };
    const std::string ok = "<sampleloader title=\"L\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"Sample\"/>";
    // The complete document builds, so each error below comes from the one thing that was taken
    // away or altered.
    EXPECT_EQ(error(ok, true, true), "built");
    EXPECT_THAT(error(ok, false, true), testing::HasSubstr("[SAMPLE LOADER] Unable to find samples manager"));
    EXPECT_THAT(error(ok, true, false), testing::HasSubstr("Mandatory component MessagePopup not found"));
    EXPECT_THAT(error("<sampleloader title=\"L\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>", true, true),
                testing::HasSubstr("no param id defined for componentL"));
    EXPECT_THAT(error("<sampleloader title=\"L\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"Sample\" max-duration=\"-3\"/>",
                      true, true),
                testing::HasSubstr("max-duration"));
}

// A viewer on "Path" (31), 400 x 100.
class ViewerDocument : public testing::Test
{
protected:
    // Builds the viewer with an empty path, so a test starts without a sample. A failed assertion
    // here keeps the test body from running with a null `mViewer`.
    void SetUp() override
    {
        SetData(mWidgets.mGenerator, 31, "");
        mWidgets.mBuilder.mParamNames = {{"Path", 31}};
        ASSERT_TRUE(mWidgets.Build("<samplewaveformviewer title=\"W\" x=\"0\" y=\"0\" w=\"400\" h=\"100\" param=\"Path\" "
                                   "curve-color=\"FF40C0FF\" glow-color=\"FF2080FF\"/>"))
            << mWidgets.mBuilder.GetErrorText();
        mViewer = mWidgets.Get<SampleWaveformViewer>("W");
        ASSERT_NE(mViewer, nullptr);
    }
    // A changed parameter does not load at once; the file is read when the load timer fires. The
    // helper calls that timer's callback itself, so the load is finished on return and no message
    // loop has to run.
    void Load(const std::string& path)
    {
        SetData(mWidgets.mGenerator, 31, path);
        mViewer->UpdateViewFromModel(31);
        mViewer->timerCallback(SampleWaveformViewer::kLoadTimer);
    }
    // Draws the overlay once into a recorder. The recorder must be installed before the paint
    // call, because without it and without a GL context the overlay may not draw at all.
    GLDrawing::CallRecorder Paint()
    {
        GLDrawing::CallRecorder recorder;
        GLDrawing::ScopedCallRecorder scope(recorder);
        mViewer->PaintOpenGLOverlay();
        return recorder;
    }

    TempDir mTemp;
    BuiltWidgets mWidgets;
    SampleWaveformViewer* mViewer = nullptr;
};

// Loads one second of sound and checks the signals, the growing curve and the two ways of drawing:
// columns when many samples share a pixel, a polyline when there are fewer samples than pixels.
TEST_F(ViewerDocument, ALoadPublishesLengthAndZoomAndDrawsColumns)
{
    // The logs are connected before the load, since the signals are emitted during it.
    TypedSignalLog zoom(*mViewer, "ZoomChanged");
    TypedSignalLog seconds(*mViewer, "LengthChanged");
    TypedSignalLog frames(*mViewer, "SampleLength");
    TypedSignalLog withRate(*mViewer, "SampleLengthAndSR");
    const fs::path path = mTemp.Path() / "Tone.wav";
    WriteToneWav(path, 1, 48000, 48000);
    Load(path.string());
    EXPECT_EQ(mViewer->GetLength(), 48000.0);
    // The first value is the visible share of the sample, so 1.0 is the whole of it. The length
    // signals give 48000 frames / 48000 Hz = 1 second, then the frames, then the frames with the
    // rate.
    EXPECT_EQ(zoom.mCalls, (std::vector<std::vector<double>>{{1.0, 0.0}}));
    EXPECT_EQ(seconds.mCalls, (std::vector<std::vector<double>>{{1.0}}));
    EXPECT_EQ(frames.mCalls, (std::vector<std::vector<double>>{{48000.0}}));
    EXPECT_EQ(withRate.mCalls, (std::vector<std::vector<double>>{{48000.0, 48000.0}}));
    EXPECT_FLOAT_EQ(mViewer->GetSamples()[1000], Tone(1000, 0, 48000));
    // A new curve starts flat at gain 0 and is grown by its own timer, so drawing before the ticks
    // below would not show the full height.
    EXPECT_EQ(mViewer->GetGain(), 0.0f);

    // Grown in over eleven ticks.
    for (int tick = 0; tick < 11; ++tick)
        mViewer->timerCallback(SampleWaveformViewer::kGrowTimer);
    EXPECT_EQ(mViewer->GetGain(), 1.0f);
    // The timer stops itself once the gain has reached 1.
    EXPECT_FALSE(mViewer->isTimerRunning(SampleWaveformViewer::kGrowTimer));

    const GLDrawing::CallRecorder r = Paint();
    ASSERT_FALSE(mViewer->GetReduction().mPolyline);
    // The 400 pixel width gives 399 columns, and the vertex counts below follow from that number:
    // 2 x 399 = 798 for the strip and 4 x 399 = 1596 for the glow.
    ASSERT_EQ(mViewer->GetReduction().mTops.size(), 399u);
    EXPECT_EQ(r.mCalls, (std::vector<std::string>{"ortho", "line smooth on", "line width 1.00", "line width 2.00",
                                                  "line smooth off"}));
    ASSERT_EQ(r.mBatches.size(), 3u);
    // The centre line at half the curve's alpha, the strip two vertices a column, the glow lines.
    EXPECT_EQ(r.mBatches[0].mVertices, (GLDrawing::FloatArray{0.0f, 50.0f, 400.0f, 50.0f}));
    // Half of the curve's alpha of 255, rounded up from 127.5.
    EXPECT_EQ(r.mBatches[0].mColours.at(0).getAlpha(), 128);
    EXPECT_EQ(r.mBatches[1].mMode, static_cast<unsigned int>(juce::gl::GL_LINE_STRIP));
    EXPECT_EQ(r.mBatches[1].VertexCount(), 798u);
    EXPECT_EQ(r.mBatches[1].mColours.at(0), juce::Colour(0xFF40C0FFu));
    // Height 100 times 0.4 times the column's value, moved to the centre at 50 and one pixel up.
    // Column 10 starts at vertex 20 of the strip, and each vertex is an x and a y, so its y is at
    // index 2 * 20 + 1 = 41.
    const float top = 100.0f * 0.4f * mViewer->GetReduction().mTops[10] + 50.0f - 1.0f;
    EXPECT_FLOAT_EQ(r.mBatches[1].mVertices[2 * 20 + 1], top);
    EXPECT_EQ(r.mBatches[2].mMode, static_cast<unsigned int>(juce::gl::GL_LINES));
    EXPECT_EQ(r.mBatches[2].VertexCount(), 4u * 399u);
    // Each glow line runs from alpha 26 at its first vertex to fully transparent at its second.
    EXPECT_EQ(r.mBatches[2].mColours.at(0).getAlpha(), 26);
    EXPECT_EQ(r.mBatches[2].mColours.at(1).getAlpha(), 0);
    // The first drawing announces the zoom again, once.
    EXPECT_EQ(zoom.mCalls.size(), 2u);
    Paint();
    EXPECT_EQ(zoom.mCalls.size(), 2u);

    // Zoomed into 100 samples: a polyline with two glow quads a segment.
    auto newZoom = BuiltWidgets::Slot<e_void_double_double>(*mViewer, "NewZoom");
    // The first argument is the visible share: 100 / 48000 of 48000 frames leaves 100 samples on
    // 400 pixels. The slot merely marks the reduction as stale, and the next drawing recomputes
    // it, so `mPolyline` can be checked only after `Paint`.
    newZoom(100.0 / 48000.0, 0.5);
    EXPECT_TRUE(mViewer->NeedsRecompute());
    const GLDrawing::CallRecorder zoomed = Paint();
    ASSERT_TRUE(mViewer->GetReduction().mPolyline);
    const std::size_t points = mViewer->GetReduction().mPoints.size();
    // A lower bound, since the count may include points beyond the 100 visible samples; the checks
    // that follow use the actual count. With 100 points there would be 99 segments and 792 glow
    // vertices.
    EXPECT_GE(points, 100u);
    EXPECT_EQ(zoomed.mBatches[1].VertexCount(), points);
    EXPECT_EQ(zoomed.mBatches[2].mMode, static_cast<unsigned int>(juce::gl::GL_QUADS));
    EXPECT_EQ(zoomed.mBatches[2].VertexCount(), 8u * (points - 1));
    EXPECT_EQ(zoomed.mBatches[2].mColours.at(0).getAlpha(), 51);
}

TEST_F(ViewerDocument, StereoKeepsTheRightChannelAndThreeChannelsDrawNothing)
{
    const fs::path stereo = mTemp.Path() / "Stereo.wav";
    WriteToneWav(stereo, 2, 48000, 4800);
    Load(stereo.string());
    // One value a frame, not the 9600 interleaved ones of the file.
    ASSERT_EQ(mViewer->GetSamples().size(), 4800u);
    // The two channels differ in pitch and loudness, 110 Hz at 0.9 against 220 Hz at 0.5, so a mix
    // or the left channel would not give this value.
    EXPECT_FLOAT_EQ(mViewer->GetSamples()[700], Tone(700, 1, 48000));

    const fs::path three = mTemp.Path() / "Three.wav";
    WriteToneWav(three, 3, 48000, 4800);
    LogCapture log;
    Load(three.string());
    // The failed load also drops the stereo sample loaded before, so no old curve stays on screen
    // under the new path.
    EXPECT_TRUE(mViewer->GetSamples().empty());
    EXPECT_EQ(log.Count("internal", CLog::kError, "Failed to read file " + three.string() + " with error: "), 1);
    const GLDrawing::CallRecorder r = Paint();
    ASSERT_EQ(r.mBatches.size(), 1u); // the centre line only
    EXPECT_EQ(r.mBatches[0].VertexCount(), 2u);
}

TEST_F(ViewerDocument, AnEmptyParameterAsksForAClick)
{
    TypedSignalLog empty(*mViewer, "EmptySample");
    TypedSignalLog click(*mViewer, "ClickOnEmptyWaveform");
    Load("");
    // "EmptySample" carries 1 for an empty parameter and 0 once a sample is loaded.
    EXPECT_EQ(empty.mCalls, (std::vector<std::vector<double>>{{1.0}}));
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, {}, 0.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, mViewer, mViewer, juce::Time::getCurrentTime(), {10.0f, 10.0f},
                                 juce::Time::getCurrentTime(), 1, false);
    // The mouse event is made by hand and passed straight to the viewer, so no window is needed.
    mViewer->mouseDown(event);
    EXPECT_EQ(click.mCalls.size(), 1u);

    const fs::path path = mTemp.Path() / "Tone.wav";
    WriteToneWav(path, 1, 48000, 480);
    Load(path.string());
    EXPECT_EQ(empty.mCalls.back(), std::vector<double>{0.0});
    mViewer->mouseDown(event);
    // The same click on a loaded sample emits nothing, so the count stays at one.
    EXPECT_EQ(click.mCalls.size(), 1u);
}

// A viewer whose sample-file library is missing.
class NoLibraryViewer : public SampleWaveformViewer
{
public:
    using SampleWaveformViewer::SampleWaveformViewer;
    // Stands in for the opening step alone; the rest of the load runs as in the real viewer,
    // including its handling of the exception.
    bool OpenSampleFile(const std::string&, SampleFile&) override
    {
        throw std::runtime_error("ERROR : unable to find libsndfile folder");
    }
};

TEST(SampleWaveformViewerLibrary, AMissingLibraryIsLoggedOnceAndNeverThrown)
{
    // Declared before the viewer, which is given its address and must not outlive it.
    FakeGenerator generator;
    SetData(generator, 1, "/a/One.wav");
    NoLibraryViewer viewer("W", &generator, 1, juce::Colour(0xFFFFFFFFu), juce::Colour(0xFFFFFFFFu));
    LogCapture log;
    viewer.UpdateViewFromModel(1);
    EXPECT_NO_THROW(viewer.timerCallback(SampleWaveformViewer::kLoadTimer));
    // A different path makes the viewer try a second time. Both tries throw inside the timer
    // callback, yet the log has a single line for them.
    SetData(generator, 1, "/a/Two.wav");
    viewer.UpdateViewFromModel(1);
    EXPECT_NO_THROW(viewer.timerCallback(SampleWaveformViewer::kLoadTimer));
    EXPECT_EQ(log.Count("internal", CLog::kError, "unable to find libsndfile folder"), 1);
    EXPECT_TRUE(viewer.GetSamples().empty());
}

// Markers on 41-47 by role name, 400 x 100, with a minimum loop of 100 samples.
class MarkerDocument : public testing::Test
{
protected:
    // Sets up the markers at 0, 1, 0.2 and 0.5 of the sample with the loop active. The third value
    // of a `FakeParam` is the default a double click returns to, so the loop end stands at 0.5
    // with a default of 1.
    bool Build(const std::string& attributes)
    {
        auto& p = mWidgets.mGenerator.mParams;
        p[41] = FakeParam(0.0f, 0, 0.0, "SS");
        p[42] = FakeParam(1.0f, 0, 1.0, "SE");
        p[43] = FakeParam(0.2f, 0, 0.0, "LS");
        p[44] = FakeParam(0.5f, 0, 1.0, "LE");
        p[45] = FakeParam(1.0f, 2, 0.0, "LA");
        mWidgets.mBuilder.mParamNames = {{"SS", 41}, {"SE", 42}, {"LS", 43}, {"LE", 44}, {"LA", 45}, {"Gain", 46}};
        const bool built = mWidgets.Build(
            "<samplemarker title=\"M\" x=\"0\" y=\"0\" w=\"400\" h=\"100\" " + attributes +
            "><multiple_params title=\"Sample Start\" param=\"SS\"/><multiple_params title=\"Sample End\" param=\"SE\"/>"
            "<multiple_params title=\"Loop Start\" param=\"LS\"/><multiple_params title=\"Loop End\" param=\"LE\"/>"
            "<multiple_params title=\"Loop Active\" param=\"LA\"/><multiple_params title=\"Gain\" param=\"Gain\"/>"
            "</samplemarker>");
        mMarker = mWidgets.Get<SampleMarker>("M");
        // Empties the generator's record, so what the build itself has called does not turn up in
        // the first `Sets` of a test.
        mWidgets.mGenerator.Take();
        return built && mMarker != nullptr;
    }
    // Returns the parameter writes since the last call and throws away the other recorded calls.
    // Taking empties the record, so each check in a test sees just the step before it. An entry
    // begins with "set", the parameter id and the value.
    std::vector<std::string> Sets()
    {
        std::vector<std::string> sets;
        for (const std::string& call : mWidgets.mGenerator.Take())
            if (call.rfind("set ", 0) == 0)
                sets.push_back(call);
        return sets;
    }

    BuiltWidgets mWidgets;
    SampleMarker* mMarker = nullptr;
};

TEST_F(MarkerDocument, MinimumLoopWidthFollowsTheLength)
{
    ASSERT_TRUE(Build("min-loop-w=\"100\"")) << mWidgets.mBuilder.GetErrorText();
    auto length = BuiltWidgets::Slot<e_void_int>(*mMarker, "SampleLength");
    // The width is 100 samples as a share of the length: 100 / 1000 = 0.1. For 50 samples it would
    // be 2 and is limited to 1, and a length of 0 gives 0 instead of a division by zero.
    length(1000);
    EXPECT_FLOAT_EQ(mMarker->GetMinLoopWidth(), 0.1f);
    length(50);
    EXPECT_FLOAT_EQ(mMarker->GetMinLoopWidth(), 1.0f);
    length(0);
    EXPECT_FLOAT_EQ(mMarker->GetMinLoopWidth(), 0.0f);
    EXPECT_EQ(mMarker->RoleId(SampleMarker::kRoleLoopEnd), 44);
    // A role for which the document names no parameter has the id -1.
    EXPECT_EQ(mMarker->RoleId(SampleMarker::kRoleTunePosition), -1);
}

TEST_F(MarkerDocument, DragsWriteTheMovedAndPushedMarkers)
{
    ASSERT_TRUE(Build("min-loop-w=\"100\"")) << mWidgets.mBuilder.GetErrorText();
    // The length has to be known before the drags: 100 of 1000 samples makes the minimum loop 0.1,
    // which the limits below rest on.
    BuiltWidgets::Slot<e_void_int>(*mMarker, "SampleLength")(1000);
    EXPECT_EQ(mMarker->GetPositions(), (SampleWidgetMath::MarkerPositions{0.0f, 1.0f, 0.2f, 0.5f}));

    // The sample start dragged past the loop start pushes the loop start; the loop end stays.
    mMarker->SetHovered(SampleWidgetMath::kSampleStart);
    // Pixel 120 of 400 is 0.3, past the loop start at 0.2. The pushed marker is written first and
    // the dragged one after it.
    mMarker->DragTo(120.0f);
    EXPECT_EQ(Sets(), (std::vector<std::string>{"set 43 0.3 0", "set 41 0.3 0"}));
    // The loop end stops the minimum width after the loop start, the sample end after the start.
    mMarker->SetHovered(SampleWidgetMath::kLoopEnd);
    // Pixel 0 asks for 0, but the loop start is at 0.3 by now, so the loop end stops at 0.3 + 0.1
    // = 0.4.
    mMarker->DragTo(0.0f);
    EXPECT_EQ(Sets(), (std::vector<std::string>{"set 44 0.4 0"}));
    mMarker->SetHovered(SampleWidgetMath::kSampleEnd);
    // Pixel 100 asks for 0.25 and is held at 0.4. The loop end is already there, so it needs no
    // write.
    mMarker->DragTo(100.0f);
    EXPECT_EQ(Sets(), (std::vector<std::string>{"set 42 0.4 0"}));
    // Without a hovered marker a drag does nothing.
    mMarker->SetHovered(SampleWidgetMath::kNoMarker);
    mMarker->DragTo(300.0f);
    EXPECT_TRUE(Sets().empty());

    // An outside change of the loop end before the loop start is clamped and written back;
    // with the constraints off it passes unchanged, while drags still keep them.
    auto changed = BuiltWidgets::Slot<e_void_int_float>(*mMarker, "MarkerChanged");
    changed(44, 0.1f);
    // The marker itself was at 0.4 before, but the parameter was changed from outside, so the
    // corrected value must be written for the two to agree again.
    EXPECT_EQ(Sets(), (std::vector<std::string>{"set 44 0.4 0"}));
    BuiltWidgets::Slot<e_void_void>(*mMarker, "DeactivateConstraints")();
    changed(44, 0.1f);
    EXPECT_TRUE(Sets().empty());
    mMarker->SetHovered(SampleWidgetMath::kLoopEnd);
    mMarker->DragTo(0.0f);
    EXPECT_EQ(Sets(), (std::vector<std::string>{"set 44 0.4 0"}));
}

TEST_F(MarkerDocument, PreserveLoopSizeDragsTheLoopEndAlongUntilTheSampleEnd)
{
    // The loop from 0.2 to 0.5 is 0.3 wide. Pixel 160 puts its start at 0.4 and its end at 0.7.
    // Pixel 360 puts the start at 0.9, where the end would be at 1.2 and is held at 1, so the loop
    // shrinks to 0.1.
    ASSERT_TRUE(Build("preserve-loop-size=\"1\"")) << mWidgets.mBuilder.GetErrorText();
    mMarker->SetHovered(SampleWidgetMath::kLoopStart);
    mMarker->DragTo(160.0f);
    // The end is written before the start; in the other order a start of 0.7 or more could pass an
    // end not yet moved.
    EXPECT_EQ(Sets(), (std::vector<std::string>{"set 44 0.7 0", "set 43 0.4 0"}));
    mMarker->DragTo(360.0f);
    EXPECT_EQ(Sets(), (std::vector<std::string>{"set 44 1 0", "set 43 0.9 0"}));
}

TEST_F(MarkerDocument, DoubleClickResetsToTheDefaultAndTurningTheLoopOnResetsAPushedLoop)
{
    ASSERT_TRUE(Build("hide-loop-markers-when-unactive=\"1\"")) << mWidgets.mBuilder.GetErrorText();
    // Loop end default 1: written forced, even unchanged by the constraints.
    mMarker->SetHovered(SampleWidgetMath::kLoopEnd);
    // The pointer is at x = 10, far from the loop end at 200: the hovered marker decides what is
    // reset, not the place of the click.
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 90.0f}, {}, 0.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, mMarker, mMarker, juce::Time::getCurrentTime(), {10.0f, 90.0f},
                                 juce::Time::getCurrentTime(), 2, false);
    mMarker->mouseDoubleClick(event);
    EXPECT_EQ(Sets(), (std::vector<std::string>{"set 44 1 0"}));

    // Loop off, the sample start pushes the loop; turning it on puts the loop on the sample.
    mWidgets.mGenerator.mParams[45].mValue = 0.0f;
    // Setting the fake's value tells the marker nothing; this call makes it read the parameter
    // again.
    mMarker->UpdateViewFromModel(45);
    EXPECT_FALSE(mMarker->IsLoopShown());
    mMarker->SetHovered(SampleWidgetMath::kSampleStart);
    mMarker->DragTo(200.0f);
    // Pixel 200 is 0.5, and the hidden loop start is pushed along from 0.2.
    EXPECT_EQ(Sets(), (std::vector<std::string>{"set 43 0.5 0", "set 41 0.5 0"}));
    mWidgets.mGenerator.mParams[45].mValue = 1.0f;
    mMarker->UpdateViewFromModel(45);
    // The loop now spans the sample from its start at 0.5 to its end at 1. Both are written
    // although neither value differs from the one before.
    EXPECT_EQ(Sets(), (std::vector<std::string>{"set 43 0.5 1", "set 44 1 1"}));
    // Only once.
    mWidgets.mGenerator.mParams[45].mValue = 0.0f;
    mMarker->UpdateViewFromModel(45);
    mWidgets.mGenerator.mParams[45].mValue = 1.0f;
    mMarker->UpdateViewFromModel(45);
    // The first switch-on used up the note that the loop had been pushed, so switching off and on
    // again leaves the loop as it is.
    EXPECT_TRUE(Sets().empty());
}

TEST_F(MarkerDocument, OneDrawingsRecordedCalls)
{
    ASSERT_TRUE(Build("sample-marker-color=\"FFFF0000\" loop-marker-color=\"FF00FF00\" loop-fill-color=\"400000FF\" "
                      "with-bottom-line=\"1\""))
        << mWidgets.mBuilder.GetErrorText();
    // Hovering the sample end lets one drawing show both the highlighted and the plain marker
    // colour.
    mMarker->SetHovered(SampleWidgetMath::kSampleEnd);
    GLDrawing::CallRecorder r;
    {
        GLDrawing::ScopedCallRecorder scope(r);
        mMarker->PaintOpenGLOverlay();
    }
    EXPECT_EQ(r.mCalls, std::vector<std::string>{"ortho"});
    // Two outside fills, the loop fill, four markers of a line and a handle each, the bottom line.
    ASSERT_EQ(r.mBatches.size(), 2u + 1u + 8u + 1u);
    const auto quad = static_cast<unsigned int>(juce::gl::GL_QUADS);
    const auto triangles = static_cast<unsigned int>(juce::gl::GL_TRIANGLES);
    // The sample starts at 0, so this fill has no width, yet it is still drawn; skipping it would
    // shift the index of every later batch.
    EXPECT_EQ(r.mBatches[0].mVertices, (GLDrawing::FloatArray{0, 0, 0, 0, 0, 100, 0, 100}));
    EXPECT_EQ(r.mBatches[0].mColours.at(0), juce::Colour(0xFFD3D3D3u).withAlpha(static_cast<uint8_t>(51)));
    // The loop from 0.2 to 0.5 on 400 pixels runs from x = 80 to x = 200.
    EXPECT_EQ(r.mBatches[2].mVertices, (GLDrawing::FloatArray{80, 0, 200, 0, 200, 100, 80, 100}));
    EXPECT_EQ(r.mBatches[2].mColours.at(0), juce::Colour(0x400000FFu));
    for (std::size_t m = 0; m < 4; ++m)
    {
        EXPECT_EQ(r.mBatches[3 + 2 * m].mMode, quad) << m;
        EXPECT_EQ(r.mBatches[4 + 2 * m].mMode, triangles) << m;
        EXPECT_EQ(r.mBatches[4 + 2 * m].VertexCount(), 3u) << m;
    }
    // The hovered end marker halfway to white; the loop handles of an active loop opaque.
    EXPECT_EQ(r.mBatches[5].mColours.at(0), juce::Colour(0xFFFF0000u).interpolatedWith(juce::Colour(0xFFFFFFFFu), 0.5f));
    EXPECT_EQ(r.mBatches[3].mColours.at(0), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(r.mBatches[8].mColours.at(0), juce::Colour(0xFF00FF00u));
    // The handle is a triangle with sides of 15 pixels in the bottom corner to the right of the
    // line at x = 80.
    EXPECT_EQ(r.mBatches[8].mVertices, (GLDrawing::FloatArray{80, 85, 80, 100, 95, 100}));
    // The loop-start line: 2 pixels wide, centred on x = 80.
    EXPECT_EQ(r.mBatches[7].mVertices, (GLDrawing::FloatArray{79, 0, 81, 0, 81, 100, 79, 100}));
    EXPECT_EQ(r.mBatches[11].mVertices, (GLDrawing::FloatArray{0, 98, 400, 98, 400, 100, 0, 100}));

    // An inactive loop draws its handles at alpha 102.
    mWidgets.mGenerator.mParams[45].mValue = 0.0f;
    mMarker->UpdateViewFromModel(45);
    GLDrawing::CallRecorder off;
    {
        GLDrawing::ScopedCallRecorder scope(off);
        mMarker->PaintOpenGLOverlay();
    }
    // The attribute that hides the markers of an inactive loop is not set here, so the number of
    // batches stays at 12 and the handles just become paler.
    ASSERT_EQ(off.mBatches.size(), 12u);
    EXPECT_EQ(off.mBatches[8].mColours.at(0).getAlpha(), 102);
}

TEST(SampleMarkerCreation, Errors)
{
    const auto error = [](const std::string& marker) {
        BuiltWidgets w;
        // One known parameter is enough for these cases; the last of them builds with nothing but
        // the "param" attribute.
        w.mGenerator.mParams[41] = FakeParam(0.0f, 0, 0.0, "SS");
        w.mBuilder.mParamNames = {{"SS", 41}};
        if (w.Build(marker))
            return std::string("built");
        return w.mBuilder.GetErrorText();
    };
    EXPECT_NE(error("<samplemarker title=\"M\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>")
                  .find("Missing parameters for component 'M' "),
              std::string::npos);
    EXPECT_NE(error("<samplemarker title=\"M\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" min-loop-w=\"5\" min-loop-w-in-ms=\"2\">"
                    "<multiple_params title=\"Sample Start\" param=\"SS\"/></samplemarker>")
                  .find("[SampleMarker] Attributesmin-loop-w and min-loop-w-in-ms are exclusive for component M"),
              std::string::npos);
    EXPECT_EQ(error("<samplemarker title=\"M\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"SS\"/>"), "built");
}
}

// The overlays share when they may draw and what their projection sends.
TEST(GLDrawingOverlay, DrawsIntoARecorderOrALiveContextOnly)
{
    // A context object that is not attached to a live GL context, which has to count the same as
    // no context at all.
    DeclarativeUI::GLRenderContext withoutContext;
    EXPECT_FALSE(GLDrawing::CanDrawOverlay(nullptr));
    EXPECT_FALSE(GLDrawing::CanDrawOverlay(&withoutContext));
    GLDrawing::CallRecorder recorder;
    {
        // While this scope lives, drawing is allowed even with a null context, which is what lets
        // the tests above paint without a window.
        GLDrawing::ScopedCallRecorder scope(recorder);
        EXPECT_TRUE(GLDrawing::CanDrawOverlay(nullptr));
        EXPECT_TRUE(GLDrawing::CanDrawOverlay(&withoutContext));
        // With and without blending the projection is one call, and no batch.
        GLDrawing::SetOverlayProjection(0.0, 100.0, 0.0, 50.0, -1.0, 1.0, true);
        GLDrawing::SetOverlayProjection(0.0, 100.0, 50.0, 0.0, -100.0, 0.0, false);
    }
    // Both calls have left the same entry, so the record tells neither the bounds nor the blending
    // apart.
    EXPECT_EQ(recorder.mCalls, (std::vector<std::string>{"ortho", "ortho"}));
    EXPECT_TRUE(recorder.mBatches.empty());
    EXPECT_FALSE(GLDrawing::CanDrawOverlay(nullptr)) << "the recorder is gone with its scope";
}
