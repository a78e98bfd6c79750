// The instrument's own editor document (resources/Solvane V3_gui.xml with its pages and the
// generated images of the build) in a real window at its smallest size: the page buttons,
// a drag on a value of each page and the MIDI learn button, all as pointer events of the X
// server (XTest). Parameters are fakes that tell their views of every change, as the
// plug-in's do; the names the document binds get ids of their own here.
#include "ParamControllerFakes.h"
#include "StreamControllerFakes.h"
#include "SliderTestSupport.h"
#include "SliderWindowFixture.h"

#include "common/TempDir.h"

#include "basictools/Resources.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/EditorRootStandIn.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/ButtonControlled.h"
#include "vezivarozedora/src/widgets/VuMeterPeakDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
// The discrete parameters the document binds, with their item counts as the description
// declares them; every other name is continuous.
const std::map<std::string, int> kItemCounts = {
    {"StartPage", 6},          {"SYNTH_MODE", 3},          {"GUI Size", 5},           {"SOURCE_AUDIO1", 3},
    {"SOURCE_AUDIO2", 3},      {"SOURCE_AUDIO3", 2},       {"SOURCE_AUDIO4", 2},      {"VS_FILTER_TYPE", 4},
    {"VS_LFO1_WAVE", 5},       {"VS_LFO2_WAVE", 5},        {"CHORUS_TYPE", 3},        {"PORTAMENTO_ON", 3},
    {"MIXER_ENV_LOOP_MODE", 7}, {"MIXER_ENV_LOOP_REPEAT", 8}, {"VS_ENV1_LOOP_MODE", 7}, {"VS_ENV1_LOOP_REPEAT", 8},
    {"VS_ENV2_LOOP_MODE", 7},  {"VS_ENV2_LOOP_REPEAT", 8},  {"NBR_VOICES", 10},        {"MODE_JEUX", 5},
    {"PITCH_BEND_RANGE", 12},  {"LEGACY_SUSTAIN", 2},       {"MIDI Assign", 2},        {"GUI_ABView", 2},
    {"Anti-aliasing", 2},      {"TextToSpeech", 2},         {"FrameLimiter", 4},       {"MIDI Channel", 17},
    {"MIDI Controller", 3},    {"Macro Edited", 4},       {"OutputPeakHold", 4},
};
constexpr int32_t kFirstKey = 100; // KeyboardNote1..128 on consecutive ids
constexpr int32_t kFirstOther = 1000;

class EditorBuilder : public SolvaneTest::FakeBuilder
{
public:
    explicit EditorBuilder(SolvaneTest::StreamGenerator& generator) : FakeBuilder(generator), mStreams(generator) {}
    int32_t ParseIntAttribute(const std::string& component, const std::string& name, bool& internal) override
    {
        if (mParamNames.count(name) == 0)
        {
            int32_t id = mNextId++;
            if (name.rfind("KeyboardNote", 0) == 0)
                id = kFirstKey + std::stoi(name.substr(12)) - 1;
            const auto items = kItemCounts.find(name);
            FakeParam param(0.0f, items != kItemCounts.end() ? items->second : 0, 0.0, name);
            if (name == "GUI Size")
            {
                param.mValueNames = {"60%", "70%", "80%", "90%", "100%"};
                param.mValue = 1.0f;
            }
            else
                for (int k = 0; k < param.mItems; ++k)
                    param.mValueNames.push_back(name + " " + std::to_string(k));
            // The output scope reads a sample stream and the played notes' frequencies;
            // with no engine here the stream resolves to none and the scope stays blank.
            if (name == "ScopeStream")
                mStreams.mStreamOf[id] = nullptr;
            if (name == "ScopeFrequencies")
            {
                param.mDataParam = true;
                param.mDataSize = 16 * 4;
                param.mData.assign(param.mDataSize, 0);
            }
            // A macro's name is a 32-byte text, as the description declares it.
            if (name.rfind("Macro", 0) == 0 && name.size() > 5 && name.find("_Name") == name.size() - 5)
            {
                param.mDataParam = true;
                param.mDataSize = 32;
                param.mData.assign(param.mDataSize, 0);
            }
            mGenerator.mParams[id] = param;
            mParamNames[name] = id;
        }
        return FakeBuilder::ParseIntAttribute(component, name, internal);
    }
    int32_t Id(const std::string& name) const { return mParamNames.at(name); }
    std::unique_ptr<DeclarativeUI::SmartComponent> CreateCustomComponent(Node* element,
                                                                         const std::string& componentName) override
    {
        return DeclarativeUI::MakeShellWidgetStandIn(element != nullptr ? xml_tools::NameOf(element) : std::string(),
                                                     componentName);
    }

    DeclarativeUI::IParameterController* CreateParameterController(int32_t id, DeclarativeUI::SmartComponent* owner,
                                                                   DeclarativeUI::IViewControlled* view) override
    {
        if (view != nullptr)
            mViews[id].push_back(view);
        return FakeBuilder::CreateParameterController(id, owner, view);
    }
    // Every widget bound to a parameter hears of its changes, as the plug-in tells them.
    std::map<int32_t, std::vector<DeclarativeUI::IViewControlled*>> mViews;

private:
    SolvaneTest::StreamGenerator& mStreams;
    int32_t mNextId = kFirstOther;
};

class SliderWindowEditorDocument : public SolvaneTest::SliderWindow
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
        mGenerator.mEchoEveryChange = true;
        mWindow.setBounds(40, 40, 1500, 975);
        mRoot.setBounds(0, 0, 1500, 975);
        mWindow.addAndMakeVisible(mRoot);
        mBuilder.SetRootComponent(&mRoot);
        // The BROWSE page's widgets find the browser over an empty library, as on a first start.
        auto browser = std::make_unique<PresetBrowser::PresetBrowserController>(
            (mLibrary / "db.db3").string(), std::vector<std::string>{"Solvane"}, &mPresets);
        browser->InitFilterControllers(false);
        mPresets.SetBrowserController(std::move(browser));
        mBuilder.mPresetManager = &mPresets;
    }
    void TearDown() override
    {
        mWindow.removeChildComponent(&mRoot);
        VelmoraImageManager::DestroyInstance();
        Velmora::Resources::DestroyInstance();
    }
    static std::string Document()
    {
        return (std::filesystem::path(SOLVANE_FIXTURES_DIR).parent_path().parent_path() / "resources" /
                "Solvane V3_gui.xml")
            .string();
    }
    juce::Component& Get(const std::string& name)
    {
        DeclarativeUI::SmartComponent* component = mBuilder.GetComponent(name);
        EXPECT_NE(component, nullptr) << name;
        return component != nullptr ? *component : mRoot;
    }
    void Click(juce::Component& component)
    {
        MoveTo(component.localPointToGlobal(component.getLocalBounds().getCentre()));
        Button(true);
        Pump(30);
        Button(false);
        Pump(60);
        Propagate();
    }
    void Drag(juce::Component& component, int dy)
    {
        VerticalDrag(component, component.getLocalBounds().getCentre(), dy);
        Pump(50);
        Propagate();
    }
    // The edits since the last gesture reach every widget of their parameter.
    void Propagate()
    {
        for (const std::string& call : mGenerator.Take())
        {
            mCalls.push_back(call);
            if (call.rfind("set ", 0) != 0)
                continue;
            const int32_t id = std::stoi(call.substr(4));
            for (DeclarativeUI::IViewControlled* view : mBuilder.mViews[id])
                view->UpdateViewFromModel(id);
        }
        Pump(20);
    }
    // Ids of the parameters the gestures set since the last call, in order.
    std::vector<int32_t> SetIds()
    {
        std::vector<int32_t> ids;
        for (const std::string& call : mCalls)
            if (call.rfind("set ", 0) == 0)
                ids.push_back(std::stoi(call.substr(4)));
        mCalls.clear();
        return ids;
    }
    std::vector<std::string> mCalls;

    SolvaneTest::TempDir mLibrary;
    struct LibraryPresets : Preset::IPresetManager
    {
    };
    LibraryPresets mPresets;
    SolvaneTest::StreamGenerator mGenerator;
    EditorBuilder mBuilder{mGenerator};
    // The editor's root offers its slots to the document's buttons and its signals to connections.
    using EditorRoot = DeclarativeUI::EditorRootStandIn;
    EditorRoot mRoot;
};
}

TEST_F(SliderWindowEditorDocument, PagesSwitchAndEachPageEditsItsParameters)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(mBuilder.BuildUI(Document(), "", true)) << mBuilder.GetErrorText();
    mBuilder.SetResolution("60%");
    ASSERT_EQ(mRoot.getWidth(), 900);
    ASSERT_EQ(mRoot.getHeight(), 585);
    ASSERT_TRUE(IsMapped());
    Pump(100);
    mGenerator.Take();
    SetIds();

    const auto shownPages = [this] {
        std::string shown;
        for (int p = 0; p < 6; ++p)
            if (Get("Page_" + std::to_string(p)).isVisible())
                shown += std::to_string(p);
        return shown;
    };
    EXPECT_EQ(shownPages(), "0");

    // One value per page, dragged up by 60 pixels of the screen: it moves, under its own id (in
    // the mode where both instruments play, so no page is veiled).
    Click(Get("SynthMode_2"));
    SetIds();
    const struct
    {
        int page;
        const char* value;
        const char* parameter;
    } pages[] = {
        {0, "Filter_CUTOFF_FILTER", "CUTOFF_FILTER"},
        {1, "Wave1_WIDTH_OSC_TABLE1", "WIDTH_OSC_TABLE1"},
        {2, "VsLfo1_VS_LFO1_RATE", "VS_LFO1_RATE"},
        {3, "Delay_FEEDBACK_LEFT_DELAY", "FEEDBACK_LEFT_DELAY"},
    };
    for (const auto& c : pages)
    {
        SCOPED_TRACE(c.value);
        Click(Get("Tab_" + std::to_string(c.page)));
        EXPECT_EQ(shownPages(), std::to_string(c.page));
        EXPECT_EQ(static_cast<ButtonControlled&>(Get("Tab_" + std::to_string(c.page))).GetToggleState(), true);
        SetIds();

        const int32_t id = mBuilder.Id(c.parameter);
        const float before = mGenerator.mParams[id].mValue;
        juce::Component& value = Get(c.value);
        ASSERT_TRUE(value.isShowing());
        Drag(value, -60);
        EXPECT_GT(mGenerator.mParams[id].mValue, before);
        const std::vector<int32_t> ids = SetIds();
        ASSERT_FALSE(ids.empty());
        for (const int32_t set : ids)
            EXPECT_EQ(set, id);
    }

    // The page number itself is a parameter: a host's change shows the page too.
    const int32_t startPage = mBuilder.Id("StartPage");
    EXPECT_NEAR(mGenerator.mParams[startPage].mValue, 0.6f, 1e-6f);
    Click(Get("Tab_4"));
    EXPECT_EQ(shownPages(), "4");
    EXPECT_NEAR(mGenerator.mParams[startPage].mValue, 0.8f, 1e-6f);
    Click(Get("Tab_5"));
    EXPECT_EQ(shownPages(), "5");
    EXPECT_NEAR(mGenerator.mParams[startPage].mValue, 1.0f, 1e-6f);

    // The routing of both instruments shows in the S5 + VS mode only, the matrix in the modes
    // with the VS instrument; a note stands in for each otherwise.
    Click(Get("SynthMode_0"));
    Click(Get("Tab_1"));
    EXPECT_FALSE(Get("Routing").isVisible());
    EXPECT_TRUE(Get("RoutingInactive").isVisible());
    EXPECT_FALSE(Get("Matrix").isVisible());
    EXPECT_TRUE(Get("MatrixInactive").isVisible());
    Click(Get("SynthMode_2"));
    EXPECT_TRUE(Get("Routing").isVisible());
    EXPECT_FALSE(Get("RoutingInactive").isVisible());
    EXPECT_TRUE(Get("Matrix").isVisible());
    EXPECT_FALSE(Get("MatrixInactive").isVisible());
    EXPECT_NEAR(mGenerator.mParams[mBuilder.Id("SYNTH_MODE")].mValue, 1.0f, 1e-6f);
    // The mode button that is on takes no click: the mode stays.
    Click(Get("SynthMode_2"));
    EXPECT_NEAR(mGenerator.mParams[mBuilder.Id("SYNTH_MODE")].mValue, 1.0f, 1e-6f);
    EXPECT_TRUE(Get("Routing").isVisible());

    // "MIDI Assign" turns MIDI learn on and off.
    SetIds();
    const int32_t learn = mBuilder.Id("MIDI Assign");
    Click(Get("MIDI Assign"));
    EXPECT_FLOAT_EQ(mGenerator.mParams[learn].mValue, 1.0f);
    Click(Get("MIDI Assign"));
    EXPECT_FLOAT_EQ(mGenerator.mParams[learn].mValue, 0.0f);
    EXPECT_EQ(SetIds(), (std::vector<int32_t>{learn, learn}));
}

// What the synth mode leaves silent is veiled and takes no edits: the S5 page in the VS mode,
// the VS instrument's page and its envelopes and LFOs in the S5 mode; in S5 + VS nothing is.
TEST_F(SliderWindowEditorDocument, WhatTheModeLeavesSilentIsVeiledAndTakesNoEdits)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(mBuilder.BuildUI(Document(), "", true)) << mBuilder.GetErrorText();
    mBuilder.SetResolution("60%");
    ASSERT_TRUE(IsMapped());
    Pump(100);
    mGenerator.Take();

    const struct
    {
        int page;
        const char* veil;
        const char* value;
        const char* parameter;
    } controls[] = {
        {0, "SynthA_Silent", "Filter_CUTOFF_FILTER", "CUTOFF_FILTER"},
        {1, "SynthB_Silent", "Wave1_WIDTH_OSC_TABLE1", "WIDTH_OSC_TABLE1"},
        {2, "ModVs_Silent", "VsLfo1_VS_LFO1_RATE", "VS_LFO1_RATE"},
    };
    // Per mode, which of the three is silent.
    const struct
    {
        const char* button;
        bool silent[3];
    } modes[] = {
        {"SynthMode_0", {false, true, true}},
        {"SynthMode_1", {true, false, false}},
        {"SynthMode_2", {false, false, false}},
    };
    for (const auto& mode : modes)
    {
        Click(Get(mode.button));
        for (std::size_t k = 0; k < 3; ++k)
        {
            const auto& c = controls[k];
            SCOPED_TRACE(std::string(mode.button) + " " + c.value);
            Click(Get("Tab_" + std::to_string(c.page)));
            EXPECT_EQ(Get(c.veil).isVisible(), mode.silent[k]);
            SetIds();
            const int32_t id = mBuilder.Id(c.parameter);
            const float before = mGenerator.mParams[id].mValue;
            juce::Component& value = Get(c.value);
            ASSERT_TRUE(value.isShowing());
            Drag(value, mode.silent[k] ? -60 : (before > 0.5f ? 60 : -60));
            if (mode.silent[k])
            {
                EXPECT_EQ(mGenerator.mParams[id].mValue, before);
                EXPECT_TRUE(SetIds().empty());
            }
            else
            {
                EXPECT_NE(mGenerator.mParams[id].mValue, before);
            }
        }
    }
}

// The vector pad, dragged straight to the right, moves both PAD_X and PAD_Y up: the pad is turned
// so that source 3 (X and Y at 1) lies at its right corner.
TEST_F(SliderWindowEditorDocument, DraggingTheVectorPadRightMovesBothAxes)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(mBuilder.BuildUI(Document(), "", true)) << mBuilder.GetErrorText();
    mBuilder.SetResolution("60%");
    ASSERT_TRUE(IsMapped());
    Pump(100);
    Click(Get("SynthMode_1"));
    Click(Get("Tab_1"));
    mGenerator.Take();
    SetIds();
    const int32_t x = mBuilder.Id("PAD_X");
    const int32_t y = mBuilder.Id("PAD_Y");
    const float x0 = mGenerator.mParams[x].mValue;
    const float y0 = mGenerator.mParams[y].mValue;

    juce::Component& pad = Get("Vector_Pad");
    ASSERT_TRUE(pad.isShowing());
    const juce::Point<int> from = pad.localPointToGlobal(pad.getLocalBounds().getCentre());
    MoveTo(from);
    Pump(30);
    Button(true);
    Pump(30);
    for (int step = 1; step <= 10; ++step)
    {
        MoveTo(from + juce::Point<int>(4 * step, 0));
        Pump(15);
    }
    Button(false);
    Pump(60);
    Propagate();
    EXPECT_GT(mGenerator.mParams[x].mValue, x0 + 0.1f);
    EXPECT_GT(mGenerator.mParams[y].mValue, y0 + 0.1f);
    std::set<int32_t> set;
    for (const int32_t id : SetIds())
        set.insert(id);
    EXPECT_EQ(set, (std::set<int32_t>{x, y}));
}

// Every one-line text of the toolbar, the status bar, the card tools laid over the MODULATION page
// and the local preset save popup fits its area at every editor size: the fonts and the areas
// scale alike, but glyph widths do not quite, so a text that fits at one size can lose its last
// letters at another.
TEST_F(SliderWindowEditorDocument, TheShellsOneLineTextsFitAtEverySize)
{
    ASSERT_TRUE(mBuilder.BuildUI(Document(), "", true)) << mBuilder.GetErrorText();
    std::vector<std::string> clipped;
    int measured = 0;
    for (const char* size : {"60%", "70%", "80%", "90%", "100%"})
    {
        mBuilder.SetResolution(size);
        Pump(20);
        for (const char* bar : {"Toolbar", "StatusBar", "ModTools", "LocalPresetSavePopup"})
        {
            std::function<void(juce::Component&)> visit = [&](juce::Component& component) {
                if (auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(&component);
                    smart != nullptr && !smart->GetText().empty() && !smart->IsMultiline() && !smart->IsFitted())
                {
                    const float width = smart->GetCurrentFont().getStringWidthFloat(juce::String::fromUTF8(
                        smart->GetText().c_str()));
                    const int area = smart->GetTextArea().getWidth();
                    ++measured;
                    if (width > static_cast<float>(area))
                        clipped.push_back(std::string(size) + " " + component.getName().toStdString() + " \"" +
                                          smart->GetText() + "\": " + std::to_string(width) + " in " +
                                          std::to_string(area));
                }
                for (juce::Component* child : component.getChildren())
                    visit(*child);
            };
            visit(Get(bar));
        }
    }
    EXPECT_GT(measured, 5 * 15);
    EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
}

// The card tools laid over the MODULATION page sit in their cards' header strips at every size,
// clear of the heading, wherever the page's own document puts the cards.
TEST_F(SliderWindowEditorDocument, TheCardToolsSitInTheirCardsHeaders)
{
    ASSERT_TRUE(mBuilder.BuildUI(Document(), "", true)) << mBuilder.GetErrorText();
    for (const char* size : {"60%", "100%"})
    {
        mBuilder.SetResolution(size);
        Pump(20);
        const double scale = mRoot.getWidth() / 1500.0;
        for (const char* card : {"Env1", "Env2", "VsLfo1", "VsLfo2"})
            for (const char* tool : {"_Presets", "_Copy"})
            {
                SCOPED_TRACE(std::string(size) + " " + card + tool);
                const juce::Rectangle<int> c = Get(card).getScreenBounds();
                const juce::Rectangle<int> t = Get(std::string(card) + tool).getScreenBounds();
                auto* head = mBuilder.GetComponent(std::string(card) + "_head");
                ASSERT_NE(head, nullptr);
                EXPECT_TRUE(c.contains(t)) << c.toString() << " " << t.toString();
                EXPECT_LE(t.getBottom(), c.getY() + static_cast<int>(std::lround(36 * scale)));
                // The heading's own text ends before the tools.
                const float text = head->GetCurrentFont().getStringWidthFloat(
                    juce::String::fromUTF8(head->GetText().c_str()));
                EXPECT_GT(static_cast<float>(t.getX()), static_cast<float>(head->getScreenX()) + text);
            }
    }
}

// The output strip's peak text while a chord plays at -8 dB: the first level reads at once, as in
// an editor just built, and a zoom step keeps the reading. The host's live play stops while the
// editor lays itself out anew (tools/vst3-host --realtime plays on the message thread), so the
// level feed reads 0 for a while after the step; the hold that falls in that gap still shows
// the chord, not "-inf", and so does every look until the chord ends. The levels come every 20 ms
// as the shell's exchange tick writes them; the hold runs on a clock stepped by hand.
TEST_F(SliderWindowEditorDocument, TheOutputPeakTextKeepsItsReadingThroughAZoomStep)
{
    ASSERT_TRUE(mBuilder.BuildUI(Document(), "", true)) << mBuilder.GetErrorText();
    mBuilder.SetResolution("80%");
    ASSERT_TRUE(IsMapped());
    Pump(50);
    auto* peak = dynamic_cast<VuMeterPeakDisplay*>(mBuilder.GetComponent("OutputPeak"));
    ASSERT_NE(peak, nullptr);
    ASSERT_TRUE(peak->isShowing());
    SolvaneTest::ManualClock clock;
    peak->SetClock(&clock);
    // The description's default hold: "1.5 s".
    mGenerator.mParams[mBuilder.Id("OutputPeakHold")].mValue = 2.0f / 3.0f;
    const int32_t left = mBuilder.Id("OutputLevelL");
    const int32_t right = mBuilder.Id("OutputLevelR");
    const auto levels = [&](float value) {
        for (const int32_t id : {left, right})
        {
            mGenerator.mParams[id].mValue = value;
            for (DeclarativeUI::IViewControlled* view : mBuilder.mViews[id])
                view->UpdateViewFromModel(id);
        }
    };
    const float chord = std::pow(10.0f, -0.4f); // -8 dB
    const std::string reading = "-8.0 dB\n";
    const int zoomAt = 1000;
    const int gapEnd = 1600;
    const int chordEnd = 4000;
    const int width = peak->getWidth();
    std::vector<std::string> wrong;
    int firstWrong = -1;
    int lastWrong = -1;
    for (int t = 0; t <= chordEnd; t += 20)
    {
        if (t > 0)
            clock.Advance(20);
        if (t == zoomAt)
        {
            mBuilder.SetResolution("90%");
            Pump(50);
            ASSERT_GT(peak->getWidth(), width) << "the step made the editor larger";
        }
        levels(t >= zoomAt && t < gapEnd ? 0.0f : chord);
        // Runs of a wrong text, as "from .. to .. ms".
        const std::string text = peak->GetShownText();
        if (text == reading)
            continue;
        const std::string run = "\"" + text + "\" from " ;
        if (!wrong.empty() && wrong.back().rfind(run, 0) == 0 && lastWrong == t - 20)
            wrong.back() = run + std::to_string(firstWrong) + " to " + std::to_string(t) + " ms";
        else
        {
            firstWrong = t;
            wrong.push_back(run + std::to_string(t) + " to " + std::to_string(t) + " ms");
        }
        lastWrong = t;
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    // Once the chord has ended, a whole hold of silence reads "-inf".
    for (int t = 0; t <= 3100; t += 20)
    {
        clock.Advance(20);
        levels(0.0f);
    }
    EXPECT_EQ(peak->GetShownText(), "-inf");
    peak->SetClock(nullptr);
}
