// The sample slot of the samples document as a musician meets it, in a real window on the X
// server: the loader opens the chooser and loads the chosen file, the waveform grows in under
// the markers, the loop end and the sample start are dragged, "Zoom to sample" zooms, a file
// too long is refused in the popup, and a new editor over the same parameters shows the sample
// and the markers again. Clicks and drags are the server's own (XTest); screenshots at 100 % and
// 60 % go to <build>/screenshots.
#include "OverlaySnapshot.h"
#include "ParamControllerFakes.h"
#include "SampleLoaderTestSupport.h"
#include "SampleViewerTestSupport.h"
#include "SliderWindowFixture.h"
#include "common/TempDir.h"

#include "basictools/Resources.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/FileNavigator.h"
#include "vezivarozedora/src/widgets/SampleLoader.h"
#include "vezivarozedora/src/widgets/SampleMarker.h"
#include "vezivarozedora/src/widgets/SampleWaveformViewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
constexpr int32_t kRecord = 1;
constexpr int32_t kShortName = 2;
constexpr int32_t kEnginePath = 3;
constexpr int32_t kSampleStart = 4;
constexpr int32_t kSampleEnd = 5;
constexpr int32_t kLoopStart = 6;
constexpr int32_t kLoopEnd = 7;
constexpr int32_t kLoopOn = 8;
constexpr int32_t kFolder = 9;

// One editor over the test's parameters: its builder and root, made and dropped as a host
// opens and closes the plug-in's window.
struct SamplesEditor
{
    explicit SamplesEditor(SolvaneTest::FakeGenerator& generator) : builder(generator) {}

    SolvaneTest::FakeBuilder builder;
    SmartComponent root{"View Component"};
    SampleLoader* loader = nullptr;
    FileNavigator* navigator = nullptr;
    SampleWaveformViewer* viewer = nullptr;
    SampleMarker* markers = nullptr;
    MessagePopup* popup = nullptr;
};

class SamplesWindow : public SolvaneTest::SliderWindow
{
protected:
    void SetUp() override
    {
        SliderWindow::SetUp();
        if (IsSkipped())
            return;
        VelmoraImageManager::DestroyInstance();
        Velmora::Resources::DestroyInstance();
        Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
        mWindow.setBounds(40, 40, 720, 400);
        auto& p = mGenerator.mParams;
        Data(kRecord, 64);
        Data(kShortName, 16);
        Data(kEnginePath, 260);
        Data(kFolder, 256);
        p[kSampleStart] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Sample Start");
        p[kSampleEnd] = SolvaneTest::FakeParam(1.0f, 0, 1.0, "Sample End");
        p[kLoopStart] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Loop Start");
        p[kLoopEnd] = SolvaneTest::FakeParam(1.0f, 0, 1.0, "Loop End");
        p[kLoopOn] = SolvaneTest::FakeParam(1.0f, 2, 1.0, "Loop On");
        mManager.mIds = {kRecord};
        // The manager writes the path the engine loads, and the host tells the waveform.
        mManager.mOnLoad = [this](uint32_t, const std::string& path) {
            Data(kEnginePath, 260, path);
            if (mEditor && mEditor->viewer != nullptr)
                mEditor->viewer->UpdateViewFromModel(kEnginePath);
        };
        mTone = (mFiles.Path() / "Tone Loop.wav").string();
        SolvaneTest::Samples::WriteToneWav(mTone, 2, 48000, 96000);
        mLong = (mFiles.Path() / "Too Long.wav").string();
        SolvaneTest::Samples::WriteToneWav(mLong, 1, 8000, 31 * 8000);
    }
    void TearDown() override
    {
        CloseEditor();
        VelmoraImageManager::DestroyInstance();
        Velmora::Resources::DestroyInstance();
    }

    void Data(int32_t id, uint32_t size, const std::string& text = {})
    {
        SolvaneTest::FakeParam& param = mGenerator.mParams[id];
        param.mDataParam = true;
        param.mDataSize = size;
        param.mData.assign(text.begin(), text.end());
        param.mData.resize(size, 0);
    }

    bool OpenEditor()
    {
        mEditor = std::make_unique<SamplesEditor>(mGenerator);
        SamplesEditor& e = *mEditor;
        for (int id = 1; id <= 9; ++id)
            e.builder.mParamNames[std::to_string(id)] = id;
        e.builder.SetSamplesManager(&mManager);
        e.root.setBounds(0, 0, 720, 400);
        mWindow.addAndMakeVisible(e.root);
        e.builder.SetRootComponent(&e.root);
        const std::string path = (fs::path(SOLVANE_FIXTURES_DIR) / "gui" / "Samples_gui.xml").string();
        if (!e.builder.BuildUI(path, "", false))
            return false;
        e.loader = dynamic_cast<SampleLoader*>(e.builder.GetComponent("Sample Loader"));
        e.navigator = dynamic_cast<FileNavigator*>(e.builder.GetComponent("Sample Navigator"));
        e.viewer = dynamic_cast<SampleWaveformViewer*>(e.builder.GetComponent("Waveform"));
        e.markers = dynamic_cast<SampleMarker*>(e.builder.GetComponent("Markers"));
        e.popup = dynamic_cast<MessagePopup*>(e.builder.GetComponent("MessagePopup"));
        if (e.loader == nullptr || e.navigator == nullptr || e.viewer == nullptr || e.markers == nullptr ||
            e.popup == nullptr)
            return false;
        // The system's dialog is not ours to drive: it answers the file the test picks.
        e.navigator->SetChooser([this](const FileNavigator::DialogRequest& request) {
            mRequests.push_back(request);
            return std::optional<juce::Array<juce::File>>(juce::Array<juce::File>{juce::File(mChoice)});
        });
        // As the host does once the editor is open, every bound view hears its parameter.
        e.viewer->UpdateViewFromModel(kEnginePath);
        Pump(100);
        return true;
    }
    void CloseEditor()
    {
        if (!mEditor)
            return;
        mWindow.removeChildComponent(&mEditor->root);
        mEditor.reset();
    }

    // Waits for the load timer and the grow-in (eleven ticks of 33 ms); a slow machine (a
    // sanitizer, a loaded one) takes longer, so up to 5 s more for its last step (a gain of 1).
    void WaitForWaveform()
    {
        Pump(600);
        for (int i = 0; i < 50 && mEditor && mEditor->viewer != nullptr && mEditor->viewer->GetGain() != 1.0f; ++i)
            Pump(100);
    }
    juce::Point<int> Screen(juce::Component& c, juce::Point<int> local) const { return c.localPointToGlobal(local); }
    void Click(juce::Component& c)
    {
        mPointer.Click(Screen(c, c.getLocalBounds().getCentre()));
        Pump(150);
    }
    void Drag(juce::Component& c, juce::Point<int> from, int dx)
    {
        mPointer.Drag(Screen(c, from), dx, 0);
        Pump(80);
    }
    std::string Text(const char* name) const
    {
        auto* component = mEditor->builder.GetComponent(name);
        return component != nullptr ? component->GetText() : "<none>";
    }
    std::string ShortName() const
    {
        const auto& data = mGenerator.mParams.at(kShortName).mData;
        return std::string(data.begin(), data.end());
    }
    void Screenshot(const std::string& name, float scale)
    {
        Pump(100);
        const juce::Image image = SolvaneTest::SnapshotWithOverlays(
            mEditor->root, {mEditor->viewer, mEditor->markers}, scale);
        const fs::path folder = fs::path(SOLVANE_BINARY_DIR) / "screenshots";
        fs::create_directories(folder);
        juce::File file((folder / name).string());
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }

    SolvaneTest::TempDir mFiles;
    std::string mTone;
    std::string mLong;
    std::string mChoice;
    std::vector<FileNavigator::DialogRequest> mRequests;
    SolvaneTest::FakeGenerator mGenerator;
    SolvaneTest::RecordingSamplesManager mManager;
    std::unique_ptr<SamplesEditor> mEditor;
};
}

TEST_F(SamplesWindow, LoadDragZoomRefuseAndReopen)
{
    ASSERT_TRUE(IsMapped());
    ASSERT_TRUE(OpenEditor()) << mEditor->builder.GetErrorText();
    SamplesEditor* e = mEditor.get();
    EXPECT_EQ(Text("Sample Name"), "No sample");
    Screenshot("Samples_100_empty.png", 1.0f);

    // A click on the loader opens the chooser; the chosen file is checked and loaded.
    mChoice = mTone;
    Click(*e->loader);
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].mTitle, "Please select a file to load...");
    EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"resolve 1 " + mTone + " write"}));
    EXPECT_EQ(Text("Sample Name"), "Tone Loop");
    EXPECT_EQ(ShortName(), std::string("Tone Loop") + std::string(7, '\0'));
    EXPECT_EQ(e->loader->GetStatusText(), "");
    WaitForWaveform();
    EXPECT_EQ(e->viewer->GetLoadedPath(), mTone);
    EXPECT_EQ(e->viewer->GetLength(), 96000.0);
    EXPECT_EQ(e->viewer->GetGain(), 1.0f);
    EXPECT_FLOAT_EQ(e->markers->GetMinLoopWidth(), 100.0f / 96000.0f);
    // Columns across the view, the curve inside it.
    e->viewer->ReduceToDisplay();
    ASSERT_EQ(e->viewer->GetReduction().mTops.size(), static_cast<std::size_t>(e->viewer->getWidth() - 1));
    Screenshot("Samples_100_loaded.png", 1.0f);

    // The loop end stands at the right edge, its handle at the bottom: dragged 200 px left.
    const int w = e->markers->getWidth();
    const int h = e->markers->getHeight();
    Drag(*e->markers, {w - 6, h - 20}, -200);
    EXPECT_NEAR(mGenerator.mParams[kLoopEnd].mValue, static_cast<float>(w - 206) / static_cast<float>(w), 0.004f);
    EXPECT_EQ(mGenerator.mParams[kSampleEnd].mValue, 1.0f);
    // The sample start's handle hangs at the top left: dragged a quarter of the way in, it
    // pushes the loop start along; the loop end stays.
    const float loopEnd = mGenerator.mParams[kLoopEnd].mValue;
    Drag(*e->markers, {4, 10}, w / 4);
    const float start = mGenerator.mParams[kSampleStart].mValue;
    EXPECT_NEAR(start, static_cast<float>(4 + w / 4) / static_cast<float>(w), 0.004f);
    EXPECT_EQ(mGenerator.mParams[kLoopStart].mValue, start);
    EXPECT_EQ(mGenerator.mParams[kLoopEnd].mValue, loopEnd);

    // "Zoom to sample": the view shows the sample markers' region, the start at the left edge.
    Click(*e->builder.GetComponent("Zoom In"));
    EXPECT_DOUBLE_EQ(e->viewer->GetZoomStart(), static_cast<double>(start));
    EXPECT_NEAR(e->viewer->GetZoomEnd(), 1.0, 1e-6);
    EXPECT_NEAR(e->markers->PixelOf(start), 0.0f, 1e-3f);
    EXPECT_NEAR(e->markers->PixelOf(1.0f), static_cast<float>(w), 1e-2f);
    EXPECT_TRUE(e->viewer->NeedsRecompute());
    Screenshot("Samples_100_zoomed.png", 1.0f);
    Screenshot("Samples_60_zoomed.png", 0.6f);

    // A file of 31 s: refused in the popup, nothing loaded, the waveform unchanged.
    mChoice = mLong;
    Click(*e->loader);
    ASSERT_EQ(mRequests.size(), 2u);
    EXPECT_EQ(mManager.mCalls.size(), 1u);
    EXPECT_TRUE(e->popup->isVisible());
    EXPECT_EQ(e->popup->GetTitle(), "Error");
    EXPECT_EQ(e->popup->GetMessage(), "Sample is longer than 30 seconds ");
    EXPECT_EQ(Text("Sample Name"), "Tone Loop");
    EXPECT_EQ(e->viewer->GetLoadedPath(), mTone);
    Screenshot("Samples_100_refused.png", 1.0f);
    Screenshot("Samples_60_refused.png", 0.6f);

    // The host closes the editor and opens a new one: the sample and the markers come back.
    const std::vector<float> positions = {mGenerator.mParams[kSampleStart].mValue, mGenerator.mParams[kSampleEnd].mValue,
                                          mGenerator.mParams[kLoopStart].mValue, mGenerator.mParams[kLoopEnd].mValue};
    CloseEditor();
    ASSERT_EQ(mManager.ListenerCount(), 0u);
    ASSERT_TRUE(OpenEditor()) << mEditor->builder.GetErrorText();
    e = mEditor.get();
    WaitForWaveform();
    EXPECT_EQ(e->viewer->GetLoadedPath(), mTone);
    EXPECT_EQ(e->viewer->GetLength(), 96000.0);
    const auto& shown = e->markers->GetPositions();
    EXPECT_EQ(std::vector<float>(shown.begin(), shown.end()), positions);
    EXPECT_EQ(e->loader->GetStatusText(), "");
    EXPECT_EQ(Text("Sample Name"), "Tone Loop");
    EXPECT_EQ(mManager.ListenerCount(), 1u);
    Screenshot("Samples_100_reopened.png", 1.0f);
}
