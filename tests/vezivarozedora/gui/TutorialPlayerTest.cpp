// The tutorial player built from a GUI document ("tuto_action") over fake parameters, a fake
// preset browser and undo history, with its widgets made by the test's builder: launching,
// steps (preset, values, signals, highlight, buttons, counter), closing, its slots and
// signals, the routing help entry, the first-start offer and the builder's tolerance.
//
// GCC 12 reports the empty group key that Signals2 builds for an ungrouped connect as maybe
// uninitialized (a false positive inside boost::optional, as in SignalConnector.cpp).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "vezivarozedora/src/Tutorials/TutorialAction.h"

#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "FakeUndoSystem.h"
#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/SignalSlotRecord.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/PresetBrowser/BrowserToolbarPreset.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/Tutorials/TutoFocusComponent.h"
#include "vezivarozedora/src/Tutorials/TutoListComponent.h"
#include "vezivarozedora/src/Tutorials/TutoTextDisplay.h"
#include "vezivarozedora/src/actions/MultipleStepComponentAnimator.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/signals2.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::LogCapture;
namespace fs = std::filesystem;

namespace
{
class TutoPresets : public Preset::IPresetManager
{
public:
    Velmora::WrapperLib::IUndoSystem* GetUndoSystem() override { return &mUndo; }
    bool GetStoredValue(const std::string& name, float& value) override
    {
        const auto found = mStored.find(name);
        if (found == mStored.end())
            return false;
        value = found->second;
        return true;
    }
    void SetStoredValue(const std::string& name, float value, bool save) override
    {
        mStored[name] = value;
        mSaves += save ? 1 : 0;
    }

    SolvaneTest::FakeUndoSystem mUndo;
    std::map<std::string, float> mStored;
    int mSaves = 0;
};

// Notes every load; refuses them when told.
class RecordingBrowser : public PresetBrowser::PresetBrowserController
{
public:
    explicit RecordingBrowser(const std::string& database) : PresetBrowserController(database, {"Solvane V"}) {}
    bool LoadPresetFromPath(uint32_t part, const std::string& path, int flags) override
    {
        mLoads.push_back(std::to_string(part) + " " + path + " " + std::to_string(flags));
        return mAccept;
    }
    std::vector<std::string> mLoads;
    bool mAccept = true;
};

// A widget with the slots the tutorials send to.
class SlotWidget : public SmartComponent
{
public:
    explicit SlotWidget(const std::string& name) : SmartComponent(name)
    {
        RegisterSlot<e_void_int_int>("Open", [this](int a, int b) {
            mCalls.push_back("Open " + std::to_string(a) + "," + std::to_string(b));
        });
    }
    std::vector<std::string> mCalls;
};

// The preset toolbar's class without its strip of buttons: only its signals matter here.
class BareToolbar : public PresetBrowser::BrowserToolbarPreset
{
public:
    BareToolbar(const std::string& name, Preset::IPresetManager* presets, int slot)
        : BrowserToolbarPreset(name, presets, "", slot)
    {
    }
    void UpdateAfterChildrenLoading() override { SmartComponent::UpdateAfterChildrenLoading(); }
    void InitAfterAllGUILoaded() override { SmartComponent::InitAfterAllGUILoaded(); }
};

// Any widget offering a signal of the toolbar's name.
class TourSignalWidget : public SmartComponent
{
public:
    explicit TourSignalWidget(const std::string& name) : SmartComponent(name) { RegisterSignal("TutoClicked", &mTutoClicked); }

private:
    SignalOf<e_void_void> mTutoClicked;
};

class TutoBuilder : public SolvaneTest::FakeBuilder
{
public:
    using FakeBuilder::FakeBuilder;

protected:
    std::unique_ptr<SmartComponent> CreateCustomComponent(Node* element, const std::string& name) override
    {
        const std::string kind = element->name();
        if (kind == "test-slots")
            return std::make_unique<SlotWidget>(name);
        if (kind == "test-toolbar")
        {
            const auto* slot = element->first_attribute("slot");
            return std::make_unique<BareToolbar>(name, GetPresetManager(), slot != nullptr ? std::stoi(slot->value()) : 0);
        }
        if (kind == "test-tour-signal")
            return std::make_unique<TourSignalWidget>(name);
        return nullptr;
    }
};

std::string Popup(const std::string& p)
{
    std::string text = "<message-popup title=\"" + p + "\" x=\"10\" y=\"10\" w=\"300\" h=\"150\">"
                       "<button title=\"" + p + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\" monostable=\"1\"/>"
                       "<label title=\"" + p + " Message\" x=\"10\" y=\"35\" w=\"280\" h=\"40\" text-multiline=\"1\"/>";
    for (int i = 1; i <= 3; ++i)
        text += "<button title=\"" + p + " Buttons " + std::to_string(i) + "\" x=\"" + std::to_string(300 - 90 * i) +
                "\" y=\"115\" w=\"80\" h=\"25\" monostable=\"1\" bg-color=\"FF4A5A8A\"/>";
    return text + "</message-popup>";
}

// Every widget the player binds; "skip" leaves one out, "extra" comes first.
std::string Widgets(const std::string& skip = "", const std::string& extra = "")
{
    const auto unless = [&](const std::string& name, const std::string& text) { return name == skip ? "" : text; };
    return extra + "<toplevel title=\"Panel A\" x=\"0\" y=\"0\" w=\"100\" h=\"50\"/>"
           "<smartcomponent title=\"Knob A\" x=\"10\" y=\"60\" w=\"20\" h=\"20\"/>"
           "<smartcomponent title=\"Knob B\" x=\"50\" y=\"60\" w=\"20\" h=\"20\"/>"
           "<smartcomponent title=\"Moving\" x=\"0\" y=\"0\" w=\"40\" h=\"40\"/>"
           "<test-slots title=\"Panel\" x=\"100\" y=\"60\" w=\"20\" h=\"20\"/>" +
           unless("Tutorial_Focus", "<tuto_focus_component title=\"Tutorial_Focus\" x=\"0\" y=\"0\" w=\"400\" h=\"300\"/>") +
           "<smartcomponent title=\"Tutorial_Main\" x=\"0\" y=\"200\" w=\"400\" h=\"100\">"
           "<smartcomponent title=\"Tutorial_Title\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"/>"
           "<smartcomponent title=\"tuto_TextBox\" x=\"0\" y=\"20\" w=\"400\" h=\"80\">"
           + unless("tuto_TextBox_Next",
                    "<button title=\"tuto_TextBox_Next\" x=\"300\" y=\"50\" w=\"50\" h=\"20\" text=\"Next\"/>") +
           unless("tuto_TextBox_Prev",
                  "<button title=\"tuto_TextBox_Prev\" x=\"240\" y=\"50\" w=\"50\" h=\"20\" text=\"Previous\"/>") +
           unless("tuto_TextBox_Close",
                  "<button title=\"tuto_TextBox_Close\" x=\"380\" y=\"0\" w=\"20\" h=\"20\" text=\"X\"/>") +
           unless("tuto_TextBox_Steps", "<label title=\"tuto_TextBox_Steps\" x=\"0\" y=\"50\" w=\"50\" h=\"20\"/>") +
           "<zoomablecomponent title=\"Tuto Text Viewport\" x=\"0\" y=\"0\" w=\"200\" h=\"50\" "
           "attached_comp=\"Tuto Text Content\">"
           "<smartcomponent title=\"Tuto Text Content\" x=\"0\" y=\"0\" w=\"200\" h=\"200\">" +
           unless("Tutorial_TextDisplay",
                  "<tuto_text_display title=\"Tutorial_TextDisplay\" x=\"0\" y=\"0\" w=\"200\" h=\"200\"/>") +
           "</smartcomponent>"
           "<button title=\"h_zoom_in\" x=\"150\" y=\"5\" w=\"20\" h=\"20\"/>"
           "<button title=\"h_zoom_out\" x=\"175\" y=\"5\" w=\"20\" h=\"20\"/></zoomablecomponent>"
           "</smartcomponent></smartcomponent>" +
           unless("Tuto_List", "<tuto-list title=\"Tuto_List\" x=\"0\" y=\"0\" w=\"100\" h=\"100\"/>") +
           "<smartcomponent title=\"Popup Holder\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
           Popup("First Start MessagePopup") + "</smartcomponent>" + Popup("MessagePopup");
}

const char* kAnimator =
    R"(<ms-component-animator title="ms" component="View Component"><smartcomponent title="Moving">)"
    R"(<step time-ms="200" initial-pos-x="0" initial-pos-y="0" initial-width="0.1" initial-height="0.1" )"
    R"(final-pos-x="0.5" final-pos-y="0" final-width="0.1" final-height="0.1"/></smartcomponent>)"
    R"(</ms-component-animator>)";

struct Player
{
    ~Player()
    {
        root.removeFromDesktop();
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Player()
    {
        builder.SetRootComponent(&root);
        root.setBounds(0, 0, 400, 300);
        builder.mPresetManager = &presets;
        builder.mContext.mResourcesFolder = (temp / "Resources").string() + "/";
        fs::create_directories(temp / "preset");
        SolvaneTest::WriteBytes(temp / "preset" / "Init.vstpreset", "preset");
        auto owned = std::make_unique<RecordingBrowser>((temp / "db.db3").string());
        browser = owned.get();
        presets.SetBrowserController(std::move(owned));
        generator.mParams[1] = SolvaneTest::FakeParam(0.0f, 3, 0.0, "Host");
        generator.mParams[1].mValueNames = {"Ableton Live 11 Suite", "Bitwig Studio", "Steinberg Cubase 12"};
        generator.mParams[5] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Cutoff");
        generator.mParams[5].mMapping = Velmora::MappingTools::MappingDescriptor(20.0f, 1020.0f, 1, 1.0f);
        generator.mParams[6] = SolvaneTest::FakeParam(0.0f, 5, 0.0, "Wave");
        generator.mParams[7] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Mix");
        builder.mParamNames = {{"Host", 1}, {"Cutoff", 5}, {"Wave", 6}, {"Mix", 7}};

        Tutorial("01_Intro_Part",
                 "<category title=\"Main Panel\"/>"
                 "<set><multiple_params param=\"Cutoff\" title=\"SetToMapped:440\"/>"
                 "<multiple_params param=\"Wave\" title=\"SetToMapped:3\"/>"
                 "<multiple_params param=\"Mix\" title=\"x:0.25\"/>"
                 "<multiple_params param=\"Cutoff\" title=\"0.25\"/>"
                 "<signal dest=\"Panel\" slot=\"Open\" value=\"3||7\"/></set>"
                 "<screen cond=\"next\" title=\"Welcome\" preset=\"Init.vstpreset\" components=\"Knob A;;Knob B\" "
                 "text=\"Legacy\"><zone x=\"10\" y=\"20\" w=\"30\" h=\"40\"/>"
                 "<zone x=\"1\" y=\"1\" w=\"1\" h=\"1\" hide=\"-1\"/></screen>"
                 "<screen cond=\"next\" title=\"Second\"><zone x=\"100\" y=\"0\" w=\"50\" h=\"50\"/></screen>"
                 "<screen cond=\"next\" title=\"Third\" components=\"Knob B;Nobody\"/>");
        Tutorial("02_Bad_Signal", "<screen cond=\"next\" title=\"Bad\"><signal dest=\"Nobody\" slot=\"Open\" "
                                  "value=\"1|2\"/></screen><screen cond=\"next\" title=\"After\"/>");
        Tutorial("Ableton Live", "<category title=\"Routing Help\"/><screen cond=\"next\" title=\"Routing\"/>");
        Tutorial("Unknown Host", "<screen cond=\"next\" title=\"Any host\"/>");
    }

    void Tutorial(const std::string& name, const std::string& body)
    {
        SolvaneTest::WriteBytes(temp / "Resources" / "gui_xml" / "tutorials" / (name + ".xml"),
                                "<rootnode>" + body + "</rootnode>");
    }

    bool Build(const std::string& actionAttributes = "param=\"Host\"", const std::string& skip = "")
    {
        path = (temp / "Test_gui.xml").string();
        SolvaneTest::WriteBytes(path, "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + Widgets(skip, extraWidgets) +
                                          "</components><actions><tuto_action title=\"Tutorial\" " + actionAttributes +
                                          "/>" + kAnimator + "</actions></rootnode>");
        return Bound(builder.BuildUI(path, "", false));
    }
    // One of the documents of tests/fixtures/gui/tuto-binding/.
    bool BuildFixture(const std::string& name)
    {
        path = (fs::path(SOLVANE_FIXTURES_DIR) / "gui" / "tuto-binding" / (name + "_gui.xml")).string();
        return Bound(builder.BuildUI(path, "", false));
    }
    bool Bound(bool built)
    {
        action = dynamic_cast<TutorialAction*>(builder.GetAction("Tutorial"));
        if (built && action != nullptr)
        {
            list = Get<TutoListComponent>("Tuto_List");
            for (const char* name : {"TutoLaunchedVoid", "TutoClosedVoid", "TutoHelpLaunched"})
            {
                SignalSlotRecord record;
                EXPECT_TRUE(action->GetSignal(name, record)) << name;
                const std::string n = name;
                connections.emplace_back(boost::any_cast<SignalOf<e_void_void>*>(record.mHandle)->connect(
                    [this, n] { events.push_back(n); }));
            }
            SignalSlotRecord launched;
            EXPECT_TRUE(action->GetSignal("TutoLaunched", launched));
            connections.emplace_back(boost::any_cast<SignalOf<e_void_int>*>(launched.mHandle)->connect(
                [this](int v) { events.push_back("TutoLaunched " + std::to_string(v)); }));
        }
        return built && action != nullptr;
    }
    std::string Error() const { return SolvaneTest::WithoutSource(builder.GetErrorText()); }

    template <typename T>
    T* Get(const std::string& name)
    {
        return dynamic_cast<T*>(builder.GetComponent(name));
    }
    std::vector<std::string> Take(std::vector<std::string>& list)
    {
        std::vector<std::string> taken;
        taken.swap(list);
        return taken;
    }
    std::vector<std::string> FocusNames()
    {
        std::vector<std::string> names;
        for (SmartComponent* widget : Get<TutoFocusComponent>("Tutorial_Focus")->GetFocusComponents())
            names.push_back(widget->getName().toStdString());
        return names;
    }
    std::vector<juce::Rectangle<int>> Zones()
    {
        const auto& zones = Get<TutoFocusComponent>("Tutorial_Focus")->GetZones();
        return std::vector<juce::Rectangle<int>>(zones.begin(), zones.end());
    }
    std::string Text(const std::string& name) { return Get<SmartComponent>(name)->GetText(); }
    bool Visible(const std::string& name) { return Get<SmartComponent>(name)->isVisible(); }
    void Fire(const std::string& slot)
    {
        SignalSlotRecord record;
        ASSERT_TRUE(action->GetSlot(slot, record)) << slot;
        boost::any_cast<SlotOf<e_void_void>>(record.mHandle)();
    }
    // A press and release at the widget's centre, through the root's window.
    void Click(juce::Component& target)
    {
        if (!root.isOnDesktop())
        {
            root.addToDesktop(0);
            root.setVisible(true);
        }
        juce::ComponentPeer* peer = root.getPeer();
        ASSERT_NE(peer, nullptr);
        const juce::Point<float> at = root.getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
        // JUCE checks the release against the server's pointer: it is moved there too.
        if (display != nullptr)
        {
            const juce::Point<int> screen = root.localPointToGlobal(at).roundToInt();
            XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, screen.x, screen.y);
            XSync(display, False);
        }
        for (const int buttons : {0, static_cast<int>(juce::ModifierKeys::leftButtonModifier), 0})
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(buttons),
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   mouseTime += 50);
    }
    // Notes each emission of a widget's void signal as the widget's name.
    void Record(const std::string& widget, const std::string& signal)
    {
        SignalSlotRecord record;
        SmartComponent* source = Get<SmartComponent>(widget);
        ASSERT_NE(source, nullptr) << widget;
        ASSERT_TRUE(source->GetSignal(signal, record)) << widget;
        connections.emplace_back(boost::any_cast<SignalOf<e_void_void>*>(record.mHandle)->connect(
            [this, widget] { events.push_back(widget); }));
    }
    // Points the host parameter at one of its names, as a host change would.
    void SetHost(int index)
    {
        generator.mEchoEveryChange = true;
        action->GetController(1)->SetNormalizedValue(static_cast<float>(index) / 2.0f, true);
        generator.mEchoEveryChange = false;
    }

    LogCapture log{"LogInRelease 1\ngui warning\n"};
    SolvaneTest::TempDir temp;
    SolvaneTest::FakeGenerator generator;
    TutoBuilder builder{generator};
    TutoPresets presets;
    SmartComponent root{UIBuilder::kRootComponentName};
    RecordingBrowser* browser = nullptr;
    std::string path;
    std::string extraWidgets;
    juce::int64 mouseTime = juce::Time::currentTimeMillis();
    Display* display = SolvaneTest::BuiltWidgets::OpenDisplay();
    TutorialAction* action = nullptr;
    TutoListComponent* list = nullptr;
    std::vector<std::string> events;
    std::vector<boost::signals2::scoped_connection> connections;
};

TEST(TutorialPlayer, CreatedWithItsParametersTutorialsAndList)
{
    Player p;
    ASSERT_TRUE(p.Build()) << p.Error();
    EXPECT_EQ(p.action->GetTutoNames(),
              (std::vector<std::string>{"01_Intro_Part", "02_Bad_Signal", "Ableton Live", "Unknown Host"}));
    EXPECT_EQ(p.action->GetTitle(), "Explore The Instrument");
    EXPECT_TRUE(p.action->HasCategories());
    // The host parameter first, then what the tutorials set, sorted and once each.
    std::vector<int32_t> bound;
    for (const auto& binding : p.action->GetBindings())
        bound.push_back(binding.mParamId);
    EXPECT_EQ(bound, (std::vector<int32_t>{1, 5, 6, 7}));
    EXPECT_EQ(p.action->FindTutoIndex("Ableton Live"), 2);
    EXPECT_EQ(p.action->FindTutoIndex("ableton live"), -1);
    ASSERT_EQ(p.action->GetAnimators().size(), 1u);
    // The overlay gets the document's top-level panels (message popups are top-level panels too).
    std::vector<std::string> panels;
    for (SmartComponent* panel : p.Get<TutoFocusComponent>("Tutorial_Focus")->GetTopLevelPanels())
        panels.push_back(panel->getName().toStdString());
    EXPECT_EQ(panels, (std::vector<std::string>{"Panel A", "First Start MessagePopup", "MessagePopup"}));

    // Routing help: no host yet, so the fallback entry; then each host value.
    using Sections = std::vector<TutoListComponent::Section>;
    EXPECT_EQ(p.list->GetSections(),
              (Sections{{"Main Panel", {"01_Intro_Part", "02_Bad_Signal"}}, {"Routing Help", {"Unknown Host"}}}));
    p.SetHost(0);
    EXPECT_EQ(p.action->GetHostName(), "Ableton Live");
    EXPECT_EQ(p.list->GetSections().back(), (TutoListComponent::Section{"Routing Help", {"Ableton Live"}}));
    p.SetHost(1);
    EXPECT_EQ(p.action->GetHostName(), "Bitwig Studio");
    EXPECT_EQ(p.list->GetSections().back(), (TutoListComponent::Section{"Routing Help", {"Unknown Host"}}));
}

TEST(TutorialPlayer, HostNamesAreNormalized)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Ableton Live 11 Suite", "Ableton Live"}, {"Cakewalk by BandLab", "Cakewalk"},
        {"Steinberg Cubase 12", "Steinberg Cubase"}, {"Steinberg Nuendo", "Steinberg Nuendo"},
        {"ableton live 11", "ableton live 11"}, {"", ""},
    };
    for (const auto& [name, normalized] : cases)
        EXPECT_EQ(TutorialAction::NormalizeHostName(name), normalized) << name;
}

TEST(TutorialPlayer, StepsRunTheirActionsAndShowTheirContent)
{
    Player p;
    ASSERT_TRUE(p.Build()) << p.Error();
    p.presets.mUndo.PushLambda([] { return true; }, [] { return true; }, "before");
    p.presets.mUndo.mLog.clear();
    p.generator.Take();

    ASSERT_TRUE(p.action->LoadTuto(0));
    EXPECT_EQ(p.Take(p.events), (std::vector<std::string>{"TutoLaunched 1", "TutoLaunchedVoid"}));
    EXPECT_EQ(p.presets.mUndo.mLog, std::vector<std::string>{"disable"});
    EXPECT_EQ(p.presets.mUndo.GetHistorySize(), 0u);
    // The step's preset is loaded from the file the reader found, by its full path.
    ASSERT_EQ(p.browser->mLoads.size(), 1u);
    EXPECT_EQ(p.browser->mLoads.front().rfind("0 /", 0), 0u) << p.browser->mLoads.front();
    EXPECT_NE(p.browser->mLoads.front().find("/preset/Init.vstpreset 3"), std::string::npos)
        << p.browser->mLoads.front();
    // Displayed units through the mapping (20..1020), a discrete index over 4 steps, a
    // normalized value; the text without ":" sets nothing.
    EXPECT_EQ(p.generator.Take(), (std::vector<std::string>{"set 5 0.42 0", "set 6 0.75 0", "set 7 0.25 0"}));
    EXPECT_EQ(p.Get<SlotWidget>("Panel")->mCalls, std::vector<std::string>{"Open 3,7"});
    EXPECT_TRUE(p.action->GetConnections().empty());

    EXPECT_EQ(p.action->GetCurrentIndex(), 0);
    EXPECT_TRUE(p.Visible("Tutorial_Focus"));
    EXPECT_TRUE(p.Visible("Tutorial_Main"));
    EXPECT_EQ(p.Text("Tutorial_Title"), "Intro");
    EXPECT_EQ(p.FocusNames(), (std::vector<std::string>{"Knob A", "Knob B"}));
    EXPECT_EQ(p.Zones(), std::vector<juce::Rectangle<int>>{juce::Rectangle<int>(10, 20, 30, 40)});
    EXPECT_EQ(p.Text("tuto_TextBox_Next"), "Next");
    EXPECT_TRUE(p.Visible("tuto_TextBox_Next"));
    EXPECT_FALSE(p.Visible("tuto_TextBox_Prev"));
    EXPECT_EQ(p.Text("tuto_TextBox_Steps"), "1/3");
    const auto& texts = p.Get<TutoTextDisplay>("Tutorial_TextDisplay")->GetParagraphs();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].mText, "Welcome");
    EXPECT_EQ(texts[1].mStyle, static_cast<int32_t>(TutoTextStyle::Body));
    // The highlight is the two knobs and the zone; the mask the rest of the overlay.
    const auto* focus = p.Get<TutoFocusComponent>("Tutorial_Focus");
    EXPECT_TRUE(focus->GetHighlight().containsPoint({15, 65}));
    EXPECT_TRUE(focus->GetHighlight().containsPoint({20, 30}));
    EXPECT_FALSE(focus->GetMask().containsPoint({20, 30}));
    EXPECT_TRUE(focus->GetMask().containsPoint({300, 10}));

    // A step without components keeps the widgets; its zones replace the old ones.
    ASSERT_TRUE(p.action->ChangeStep(true));
    EXPECT_EQ(p.FocusNames(), (std::vector<std::string>{"Knob A", "Knob B"}));
    EXPECT_EQ(p.Zones(), std::vector<juce::Rectangle<int>>{juce::Rectangle<int>(100, 0, 50, 50)});
    EXPECT_TRUE(p.Visible("tuto_TextBox_Prev"));
    EXPECT_EQ(p.Text("tuto_TextBox_Steps"), "2/3");

    // The last step: "Close" on the Next button; unknown names are skipped.
    ASSERT_TRUE(p.action->ChangeStep(true));
    EXPECT_EQ(p.Text("tuto_TextBox_Next"), "Close");
    EXPECT_EQ(p.FocusNames(), std::vector<std::string>{"Knob B"});
    EXPECT_TRUE(p.Zones().empty());
    EXPECT_EQ(p.Text("tuto_TextBox_Steps"), "3/3");
    ASSERT_TRUE(p.action->ChangeStep(false));
    EXPECT_EQ(p.Text("tuto_TextBox_Next"), "Next");
    EXPECT_EQ(p.action->GetCurrentStepNumber(), 1u);
    p.Take(p.events);

    // Next twice from step 2: past the last step the tutorial closes.
    ASSERT_TRUE(p.action->ChangeStep(true));
    ASSERT_TRUE(p.action->ChangeStep(true));
    EXPECT_EQ(p.action->GetCurrentIndex(), -1);
    EXPECT_EQ(p.action->GetCurrentStep(), nullptr);
    EXPECT_EQ(p.Take(p.events), (std::vector<std::string>{"TutoLaunched 0", "TutoClosedVoid"}));
    EXPECT_EQ(p.presets.mUndo.mLog, (std::vector<std::string>{"disable", "enable"}));
    EXPECT_FALSE(p.Visible("Tutorial_Focus"));
    EXPECT_FALSE(p.Visible("Tutorial_Main"));

    // Previous from the first step closes as well.
    ASSERT_TRUE(p.action->LoadTuto(0));
    ASSERT_EQ(p.action->GetCurrentIndex(), 0);
    EXPECT_TRUE(p.action->ChangeStep(false));
    EXPECT_EQ(p.action->GetCurrentIndex(), -1);
    EXPECT_EQ(p.presets.mUndo.mLog.back(), "enable");
}

// At render scale 1.5 a step's zones are scaled once: the next layout pass keeps them.
// The text box leaves what a step lights uncovered: its own place and those beside it at its
// height would cover the low knob, the first place near the top does not; a step lighting a
// widget far from its own place brings it back there.
TEST(TutorialPlayer, TheTextBoxMovesOffWhatTheStepLights)
{
    Player p;
    p.extraWidgets = "<smartcomponent title=\"Low Knob\" x=\"10\" y=\"250\" w=\"20\" h=\"20\"/>";
    p.Tutorial("03_Low", "<screen cond=\"next\" title=\"Low\" components=\"Low Knob\"/>"
                         "<screen cond=\"next\" title=\"High\" components=\"Knob A\"/>");
    ASSERT_TRUE(p.Build()) << p.Error();
    auto* box = p.Get<SmartComponent>("Tutorial_Main");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getPosition(), juce::Point<int>(0, 200));
    ASSERT_TRUE(p.action->LoadTuto(2));
    ASSERT_EQ(p.FocusNames(), std::vector<std::string>{"Low Knob"});
    EXPECT_EQ(box->getPosition(), juce::Point<int>(0, 30));
    EXPECT_FALSE(box->getBounds().intersects(p.Get<SmartComponent>("Low Knob")->getBounds()));
    ASSERT_TRUE(p.action->ChangeStep(true));
    EXPECT_EQ(box->getPosition(), juce::Point<int>(0, 200));
}

TEST(TutorialPlayer, ZonesTakeTheRenderScaleOnce)
{
    Player p;
    ASSERT_TRUE(p.Build()) << p.Error();
    auto* focus = p.Get<TutoFocusComponent>("Tutorial_Focus");
    GLRenderContext render;
    render.mRenderScale = 1.5f;
    focus->SetRenderContext(&render);
    ASSERT_TRUE(p.action->LoadTuto(0));
    const std::vector<juce::Rectangle<int>> scaled{{15, 30, 45, 60}};
    EXPECT_EQ(p.Zones(), scaled);
    EXPECT_EQ(focus->GetZoneScale(), 1.5f);
    focus->LayoutChildren();
    EXPECT_EQ(p.Zones(), scaled);
    p.action->CloseTuto();
    focus->SetRenderContext(nullptr);
}

TEST(TutorialPlayer, AStepThatFailsLeavesTheTutorialRunning)
{
    Player p;
    ASSERT_TRUE(p.Build()) << p.Error();
    EXPECT_FALSE(p.action->LoadTuto(1));
    EXPECT_EQ(p.action->GetCurrentIndex(), 1);
    EXPECT_EQ(p.log.Count("gui", CLog::kError,
                          "Tutorials - [SendPreSignal] Slot destination doesn't exist 'Nobody' not found in components "
                          "and actions."),
              1);
    // Next works on from the new step number.
    EXPECT_TRUE(p.action->ChangeStep(true));
    EXPECT_EQ(p.Text("tuto_TextBox_Steps"), "2/2");
    p.action->CloseTuto();

    // A preset the browser does not load stops the step before its values.
    p.browser->mAccept = false;
    p.generator.Take();
    EXPECT_FALSE(p.action->LoadTuto(0));
    EXPECT_EQ(p.log.Count("gui", CLog::kError, "Tutorials - [ExecuteAction] Couldn't load preset Init.vstpreset"), 1);
    EXPECT_EQ(p.generator.Take(), std::vector<std::string>{});
    EXPECT_EQ(p.action->GetCurrentIndex(), 0);

    // Without a browser the step's preset cannot load: the error reaches the caller.
    p.action->CloseTuto();
    p.presets.SetBrowserController(nullptr);
    EXPECT_THROW(p.action->LoadTuto(0), std::runtime_error);
}

TEST(TutorialPlayer, SlotsCloseAndLaunchTheRoutingHelp)
{
    Player p;
    ASSERT_TRUE(p.Build()) << p.Error();
    // Nothing loaded yet: "CloseTuto" does nothing; the help needs a host tutorial.
    p.Fire("CloseTuto");
    p.Fire("LoadTutoHelp");
    EXPECT_TRUE(p.Take(p.events).empty());
    EXPECT_EQ(p.action->GetCurrentIndex(), -1);

    p.SetHost(0);
    p.Fire("LoadTutoHelp");
    EXPECT_EQ(p.action->GetCurrentIndex(), 2);
    EXPECT_EQ(p.Take(p.events), (std::vector<std::string>{"TutoLaunched 0", "TutoClosedVoid", "TutoLaunched 1",
                                                           "TutoLaunchedVoid", "TutoHelpLaunched"}));
    p.Fire("LoadTutoHelp");
    EXPECT_TRUE(p.Take(p.events).empty()) << "already running";

    // "CloseTutoHelp" closes only the help tutorial.
    ASSERT_TRUE(p.action->LoadTuto(0));
    p.Take(p.events);
    p.Fire("CloseTutoHelp");
    EXPECT_EQ(p.action->GetCurrentIndex(), 0);
    ASSERT_TRUE(p.action->LoadTuto(2));
    p.Fire("CloseTutoHelp");
    EXPECT_EQ(p.action->GetCurrentIndex(), -1);

    // Once a tutorial was loaded, "CloseTuto" closes (and signals) even when none runs.
    p.Take(p.events);
    p.Fire("CloseTuto");
    EXPECT_EQ(p.Take(p.events), (std::vector<std::string>{"TutoLaunched 0", "TutoClosedVoid"}));
}

TEST(TutorialPlayer, AnimatorsPlaceAtOnceWhileATutorialRuns)
{
    Player p;
    ASSERT_TRUE(p.Build()) << p.Error();
    auto* animator = dynamic_cast<MultipleStepComponentAnimator*>(p.builder.GetAction("ms"));
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(p.action->LoadTuto(0));
    EXPECT_TRUE(animator->IsNoAnimation());
    SignalSlotRecord animate;
    ASSERT_TRUE(animator->GetSlot("animateVoid", animate));
    boost::any_cast<SlotOf<e_void_void>>(animate.mHandle)();
    EXPECT_EQ(p.Get<SmartComponent>("Moving")->getBounds(), juce::Rectangle<int>(200, 0, 40, 30));
    EXPECT_FALSE(animator->isTimerRunning());
    p.action->CloseTuto();
    EXPECT_FALSE(animator->IsNoAnimation());
}

TEST(TutorialPlayer, ALaunchAsksFirstWhenThePresetIsModified)
{
    Player p;
    ASSERT_TRUE(p.Build()) << p.Error();
    p.action->LaunchTuto(0);
    EXPECT_EQ(p.action->GetCurrentIndex(), 0) << "an unmodified preset starts at once";

    p.presets.SetCurrentPresetModified(true);
    p.action->LaunchTuto(3);
    EXPECT_EQ(p.action->GetCurrentIndex(), 0) << "waits for the popup's Ok";
    auto* popup = p.Get<MessagePopup>("MessagePopup");
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle(), "Warning");
    EXPECT_EQ(popup->GetMessage(), "Launching tutorial will override your current preset. Make sure you have saved "
                                   "your modifications before continuing.");
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Ok");
    EXPECT_EQ(popup->GetButton(1)->GetText(), "Cancel");
}

TEST(TutorialPlayer, TheWarningsOkSwitchesTheLibraryOffClosesThenLoadsAndCancelChangesNothing)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    Player p;
    p.extraWidgets = "<button title=\"Toolbar_Preset_Lib\" x=\"300\" y=\"0\" w=\"60\" h=\"20\"/>";
    ASSERT_TRUE(p.Build()) << p.Error();
    auto* library = p.Get<Button>("Toolbar_Preset_Lib");
    ASSERT_NE(library, nullptr);
    // The library's state at each of the player's signals tells when it was switched.
    SignalSlotRecord launched;
    ASSERT_TRUE(p.action->GetSignal("TutoLaunched", launched));
    p.connections.emplace_back(boost::any_cast<SignalOf<e_void_int>*>(launched.mHandle)->connect(
        [&](int) { p.events.push_back(library->GetToggleState() ? "library on" : "library off"); }));
    p.action->LaunchTuto(0);
    p.presets.SetCurrentPresetModified(true);
    library->SetToggleState(true);
    p.events.clear();
    auto* popup = p.Get<MessagePopup>("MessagePopup");

    p.action->LaunchTuto(3);
    ASSERT_TRUE(popup->isVisible());
    p.Click(*popup->GetButton(1));
    EXPECT_FALSE(popup->isVisible()) << "Cancel closes";
    EXPECT_TRUE(p.events.empty());
    EXPECT_EQ(p.action->GetCurrentIndex(), 0) << "the running tutorial goes on";
    EXPECT_TRUE(library->GetToggleState());
    EXPECT_TRUE(p.presets.IsCurrentPresetModified());

    p.action->LaunchTuto(3);
    ASSERT_TRUE(popup->isVisible());
    p.Click(*popup->GetButton(0));
    EXPECT_FALSE(popup->isVisible()) << "Ok closes";
    EXPECT_EQ(p.Take(p.events), (std::vector<std::string>{"TutoLaunched 0", "library off", "TutoClosedVoid",
                                                          "TutoLaunched 1", "library off", "TutoLaunchedVoid"}));
    EXPECT_EQ(p.action->GetCurrentIndex(), 3);
    EXPECT_FALSE(library->GetToggleState());
}

TEST(TutorialPlayer, FirstStartOfferIsShownOnceAndNeverOverAHostState)
{
    struct Case
    {
        const char* mWhat;
        const char* mAttributes;
        float mStored; // < 0: no preference yet
        bool mFromHost;
        bool mShown;
        float mAfter;
    };
    const Case cases[] = {
        {"first start", "param=\"Host\" launch-first-time=\"0\"", -1.0f, false, true, 0.0f},
        {"offered before", "param=\"Host\" launch-first-time=\"1\"", 0.0f, false, false, 0.0f},
        {"host project", "param=\"Host\" launch-first-time=\"1\"", -1.0f, true, false, 1.0f},
        {"no offer in the document", "param=\"Host\"", -1.0f, false, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        Player p;
        if (c.mStored >= 0.0f)
            p.presets.mStored["StartTutoOnLaunch"] = c.mStored;
        p.presets.GetCurrentPreset().mId.mFromHostState = c.mFromHost;
        ASSERT_TRUE(p.Build(c.mAttributes)) << p.Error();
        auto* popup = p.Get<MessagePopup>("First Start MessagePopup");
        // A popup not offered keeps the look its reset gave it.
        EXPECT_EQ(popup->GetTitle() == "Welcome", c.mShown);
        EXPECT_EQ(p.presets.mStored.at("StartTutoOnLaunch"), c.mAfter);
        EXPECT_EQ(p.presets.mSaves, c.mShown ? 1 : 0);
        if (!c.mShown)
            continue;
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->GetMessage(), "Hello! Thank you for installing this Velmora plugin. Would you like to take a "
                                       "quick tour of some of its features?");
        EXPECT_EQ(popup->GetButton(0)->GetText(), "Yes");
        EXPECT_EQ(popup->GetButton(1)->GetText(), "No");
        EXPECT_EQ(popup->getX(), (400 - popup->getWidth()) / 2);
        EXPECT_EQ(popup->getY(), (300 - popup->getHeight()) / 2);
    }
}

TEST(TutorialPlayer, TheWelcomesYesStartsTheTourThroughThePresetToolbarOnly)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    const auto toolbar = [](const std::string& name, int slot) {
        return "<test-toolbar title=\"" + name + "\" x=\"300\" y=\"0\" w=\"60\" h=\"20\" slot=\"" +
               std::to_string(slot) + "\"/>";
    };
    const std::string plain = "<test-tour-signal title=\"ToolbarPreset\" x=\"300\" y=\"30\" w=\"60\" h=\"20\"/>";
    struct Case
    {
        const char* mWhat;
        std::string mWidgets;
        std::vector<std::string> mRaised;
    };
    const Case cases[] = {
        {"the toolbar of the tour's name", toolbar("ToolbarPreset", 0), {"ToolbarPreset"}},
        {"the main view's toolbar, as the shipped editor names it", toolbar("Toolbar_Preset_Lib", 0),
         {"Toolbar_Preset_Lib"}},
        {"a plain widget of the tour's name is passed over", plain + toolbar("Toolbar_Preset_Lib", 0),
         {"Toolbar_Preset_Lib"}},
        {"a plain widget alone", plain, {}},
        {"a slot's toolbar is not the main view's", toolbar("Toolbar_Slot", 1), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        Player p;
        p.extraWidgets = c.mWidgets;
        ASSERT_TRUE(p.Build("param=\"Host\" launch-first-time=\"1\"")) << p.Error();
        for (const char* name : {"ToolbarPreset", "Toolbar_Preset_Lib", "Toolbar_Slot"})
            if (p.Get<SmartComponent>(name) != nullptr)
                p.Record(name, "TutoClicked");
        auto* popup = p.Get<MessagePopup>("First Start MessagePopup");
        ASSERT_TRUE(popup->isVisible());
        p.Click(*popup->GetButton(0));
        EXPECT_FALSE(popup->isVisible()) << "Yes closes";
        EXPECT_EQ(p.events, c.mRaised);
    }
}

// The engine's and the list's widgets, each missing from a document of its own (or, for the veil,
// of another class): the build fails naming it. The complete document and the one without the engine build.
TEST(TutorialPlayer, MissingWidgetsFailTheBuild)
{
    const std::pair<const char*, const char*> cases[] = {
        {"NoFocus", "TutoFocusComponent Tutorial_Focus not found ."},
        {"PlainFocus", "TutoFocusComponent Tutorial_Focus not found ."},
        {"NoMain", "Tuto_ Tutorial not found ."},
        {"NoList", "Tuto_List not found ."},
        {"NoTextDisplay", "TutoTextDisplay Tutorial_TextDisplay not found."},
        {"NoTitle", "TutoTitle Tutorial_Title not found."},
        {"NoTextViewport", "Tuto Text Viewport from tuto-gui-generated not found."},
        {"NoTextBox", "tuto_TextBox in gui-tuto.xml not found ."},
        {"NoSteps", "tuto_TextBox_Steps in gui-tuto.xml not found ."},
        {"NoClose", "mTuto_TextBox_Close in gui-tuto.xml not found ."},
        {"NoNext", "mTuto_TextBox_Next in gui-tuto.xml not found ."},
        {"NoPrev", "mTuto_TextBox_Prev in gui-tuto.xml not found ."},
    };
    for (const auto& [document, message] : cases)
    {
        SCOPED_TRACE(document);
        Player p;
        EXPECT_FALSE(p.BuildFixture(document));
        EXPECT_NE(p.Error().find(message), std::string::npos) << p.Error();
    }

    Player complete;
    ASSERT_TRUE(complete.BuildFixture("Complete")) << complete.Error();
    ASSERT_NE(complete.list, nullptr);
    EXPECT_EQ(complete.list->GetEngine(), complete.action);
    EXPECT_EQ(complete.list->GetNextLabel(), "Next");

    // Without the engine the list is built but bound to nothing.
    Player alone;
    EXPECT_TRUE(alone.builder.BuildUI((fs::path(SOLVANE_FIXTURES_DIR) / "gui" / "tuto-binding" / "NoEngine_gui.xml")
                                          .string(),
                                      "", false))
        << alone.Error();
    auto* list = alone.Get<TutoListComponent>("Tuto_List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetEngine(), nullptr);
    EXPECT_EQ(list->GetNextButton(), nullptr);
    EXPECT_EQ(alone.log.Count("gui", CLog::kWarning, "Tutorial not found"), 1);
}

TEST(TutorialPlayer, MissingWidgetsAreToleratedByATolerantBuilder)
{
    for (const char* skip : {"Tutorial_Focus", "Tuto_List", "Tutorial_TextDisplay"})
    {
        SCOPED_TRACE(skip);
        // Tolerant: built; a tutorial still starts (signals, undo off) but shows no step.
        Player tolerant;
        tolerant.builder.SetTolerant(true);
        ASSERT_TRUE(tolerant.Build("", skip)) << tolerant.Error();
        EXPECT_EQ(tolerant.action->GetBindings().front().mParamId, 0);
        if (std::string(skip) == "Tutorial_TextDisplay")
            continue; // the display is not needed to show a step
        EXPECT_FALSE(tolerant.action->LoadTuto(0));
        EXPECT_EQ(tolerant.Take(tolerant.events), (std::vector<std::string>{"TutoLaunched 1", "TutoLaunchedVoid"}));
        EXPECT_EQ(tolerant.presets.mUndo.mLog, std::vector<std::string>{"disable"});
        EXPECT_TRUE(tolerant.browser->mLoads.empty());
    }
}
}

// A step's own signal may close the running tutorial or replace it with the routing help: the
// step being run goes with it, so nothing of it is used afterwards and its later signals stay
// unsent.
TEST(TutorialPlayer, AStepSignalThatClosesOrReloadsTheTutorialEndsTheStep)
{
    struct Case
    {
        const char* slot;
        int32_t runningAfter;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"CloseTuto", -1, {"TutoLaunched 1", "TutoLaunchedVoid", "TutoLaunched 0", "TutoClosedVoid"}},
        {"LoadTutoHelp", 2, {"TutoLaunched 1", "TutoLaunchedVoid", "TutoLaunched 0", "TutoClosedVoid",
                             "TutoLaunched 1", "TutoLaunchedVoid", "TutoHelpLaunched"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slot);
        Player p;
        p.Tutorial("Zz_Self", std::string("<screen cond=\"next\" title=\"First\"><zone x=\"5\" y=\"5\" w=\"9\" h=\"9\"/>"
                                          "<signal dest=\"Tutorial\" slot=\"") +
                                  c.slot +
                                  "\" value=\"\"/><signal dest=\"Panel\" slot=\"Open\" value=\"1||2\"/></screen>"
                                  "<screen cond=\"next\" title=\"Second\"/>");
        ASSERT_TRUE(p.Build()) << p.Error();
        p.SetHost(0);
        p.Take(p.events);
        const int32_t self = 4;
        EXPECT_FALSE(p.action->LoadTuto(self));
        EXPECT_EQ(p.action->GetCurrentIndex(), c.runningAfter);
        EXPECT_EQ(p.Take(p.events), c.events);
        EXPECT_TRUE(p.Get<SlotWidget>("Panel")->mCalls.empty());
        // Only the help's own step is shown, never the closed one's zone.
        EXPECT_TRUE(p.Zones().empty());
        if (c.runningAfter >= 0)
        {
            EXPECT_EQ(p.Text("tuto_TextBox_Steps"), "1/1");
            EXPECT_TRUE(p.action->ChangeStep(true));
        }
        EXPECT_EQ(p.action->GetCurrentIndex(), -1);
    }
}

namespace
{
juce::MouseEvent ClickOn(SmartComponent* widget)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f}, {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, widget, widget, juce::Time(), {1.0f, 1.0f},
                            juce::Time(), 1, false);
}

// What a widget's click tells its listeners.
void ClickListeners(SmartComponent* widget)
{
    ASSERT_NE(widget, nullptr);
    const juce::MouseEvent event = ClickOn(widget);
    widget->NotifyListeners([&](ISmartComponentListener* l) { l->onSmartComponentClicked(widget, event); });
}
}

TEST(TutorialList, EntriesLaunchAndTheTextBoxButtonsStep)
{
    Player p;
    ASSERT_TRUE(p.Build()) << p.Error();
    ASSERT_EQ(p.list->GetEngine(), p.action);
    EXPECT_EQ(p.list->GetNextLabel(), "Next");
    Button* intro = p.list->GetEntry(0, 0);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getName(), "01_Intro_Part");
    EXPECT_EQ(intro->GetText(), "Intro");
    EXPECT_TRUE(intro->isVisible());

    ClickListeners(p.list->GetEntry(0, 1));
    EXPECT_EQ(p.action->GetCurrentIndex(), 1);
    ClickListeners(intro);
    EXPECT_EQ(p.action->GetCurrentIndex(), 0);
    EXPECT_EQ(p.Text("tuto_TextBox_Steps"), "1/3");
    ClickListeners(p.list->GetNextButton());
    EXPECT_EQ(p.Text("tuto_TextBox_Steps"), "2/3");
    ClickListeners(p.list->GetPreviousButton());
    EXPECT_EQ(p.Text("tuto_TextBox_Steps"), "1/3");
    // The step counter is no button of the list's: a click on it changes nothing.
    ClickListeners(p.list->GetStepCounter());
    EXPECT_EQ(p.Text("tuto_TextBox_Steps"), "1/3");
    ClickListeners(p.list->GetCloseButton());
    EXPECT_EQ(p.action->GetCurrentIndex(), -1);
    EXPECT_FALSE(p.Visible("Tutorial_Focus"));
}

TEST(TutorialList, LaysOutTitleHeadersAndEntriesDownwards)
{
    Player p;
    ASSERT_TRUE(p.Build()) << p.Error();
    p.list->LayoutList();
    SmartComponent* title = p.list->GetTitleWidget();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Explore The Instrument");
    EXPECT_EQ(title->getY(), 0);
    EXPECT_GT(title->getHeight(), 0);
    // Default styles: spacing 8 below the title and each line, 16 after a section.
    SmartComponent* header = p.list->GetHeader(0);
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->GetText(), "Main Panel");
    EXPECT_EQ(header->getY(), title->getBottom() + 8);
    EXPECT_EQ(p.list->GetEntry(0, 0)->getY(), header->getBottom() + 8);
    EXPECT_EQ(p.list->GetEntry(0, 1)->getY(), p.list->GetEntry(0, 0)->getBottom() + 8);
    EXPECT_EQ(p.list->GetHeader(1)->getY(), p.list->GetEntry(0, 1)->getBottom() + 8 + 16);
    for (SmartComponent* widget : {title, header, static_cast<SmartComponent*>(p.list->GetEntry(0, 0))})
    {
        EXPECT_EQ(widget->getX(), 0);
        EXPECT_EQ(widget->getWidth(), 100);
    }
    // Entries are white, dimmed while on.
    EXPECT_EQ(p.list->GetEntry(0, 0)->GetTextColourOff(), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(p.list->GetEntry(0, 0)->GetTextColourOn(), juce::Colour(0xCCFFFFFFu));
}

TEST(TutorialList, WithoutCategoriesHeadersStayOutOfTheList)
{
    Player p;
    fs::remove(p.temp / "Resources" / "gui_xml" / "tutorials" / "01_Intro_Part.xml");
    fs::remove(p.temp / "Resources" / "gui_xml" / "tutorials" / "Ableton Live.xml");
    ASSERT_TRUE(p.Build()) << p.Error();
    ASSERT_FALSE(p.action->HasCategories());
    p.list->LayoutList();
    SmartComponent* header = p.list->GetHeader(0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getParentComponent(), nullptr);
    EXPECT_EQ(p.list->GetEntry(0, 0)->getY(), p.list->GetTitleWidget()->getBottom() + 8);
}

TEST(TutorialList, RoutingHelpShowsTheHostsTutorial)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> hostTutorials;
        bool unknownHost;
        std::vector<std::string> shown; // empty: no section
    };
    const Case cases[] = {
        {"the host's own", {"Ardour", "Logic"}, true, {"Ardour"}},
        {"unknown host", {"Logic"}, true, {"Unknown Host"}},
        {"neither", {"Logic"}, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Player p;
        p.generator.mParams[1].mValueNames = {"Ardour", "Bitwig Studio", "Steinberg Cubase 12"};
        const fs::path folder = p.temp / "Resources" / "gui_xml" / "tutorials";
        fs::remove(folder / "Ableton Live.xml");
        if (!c.unknownHost)
            fs::remove(folder / "Unknown Host.xml");
        for (const std::string& name : c.hostTutorials)
            p.Tutorial(name, "<category title=\"Routing Help\"/><screen cond=\"next\" title=\"Routing\"/>");
        ASSERT_TRUE(p.Build()) << p.Error();
        p.SetHost(0);
        ASSERT_EQ(p.action->GetHostName(), "Ardour");
        const auto sections = p.list->GetSections();
        if (c.shown.empty())
        {
            ASSERT_EQ(sections.size(), 1u);
            EXPECT_EQ(sections[0].first, "Main Panel");
            continue;
        }
        ASSERT_EQ(sections.size(), 2u);
        EXPECT_EQ(sections[1], (TutoListComponent::Section{"Routing Help", c.shown}));
    }
}

TEST(TutorialList, WithoutTheEngineTheListStaysInert)
{
    LogCapture log{"LogInRelease 1\ngui warning\n"};
    TutoListComponent list("Tuto_List");
    list.Bind(nullptr);
    EXPECT_EQ(log.Count("gui", CLog::kWarning, "Tutorial not found"), 1);
    list.SetSection("Main Panel", {"01_Intro_Part"});
    list.LayoutList();
    EXPECT_EQ(list.GetTitleWidget(), nullptr);
    // Clicks reach nobody.
    ClickListeners(list.GetEntry(0, 0));
    EXPECT_EQ(list.GetEngine(), nullptr);
}
