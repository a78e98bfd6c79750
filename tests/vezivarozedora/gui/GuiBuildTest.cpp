// Building a view from a GUI document: the document's errors, the component tree with its
// macro elements and finishing passes, the used-components file, the widget table, and
// widgets bound to parameters through the builder's parameter names.
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include "BuilderErrorText.h"
#include "GeneratedGuiDocument.h"
#include "MessagePopupDocument.h"
#include "ParamControllerFakes.h"
#include "basictools/CLog.h"
#include "basictools/XMLDocument.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Midi/VelmoraToolbarMidiConfig.h"
#include "vezivarozedora/src/PresetBrowser/BrowserToolbarPreset.h"
#include "vezivarozedora/src/widgets/ParamTooltipManager.h"
#include "vezivarozedora/src/widgets/SoftVuMeter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::FakeGenerator;
using SolvaneTest::MessageOf;

namespace
{
using SolvaneTest::WithoutSource;

// The error text of a build, without the "(file:line)" of the throw that ended it.
std::string Document(const std::string& components)
{
    return "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">" + components + "</components></rootnode>";
}

std::string Label(const std::string& title, const std::string& extra = "")
{
    return "<label title=\"" + title + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"" + extra + "/>";
}

// What the build hooks of a widget were told, in order, across all widgets.
std::vector<std::string>& HookCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class RecordingWidget : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void UpdateAfterChildrenLoading() override { HookCalls().push_back("children " + getName().toStdString()); }
    void InitAfterAllGUILoaded() override { HookCalls().push_back("loaded " + getName().toStdString()); }
    void InitAsynchronouslyAtTheEnd() override { HookCalls().push_back("end " + getName().toStdString()); }
};

// A knob-like widget bound the way the factories bind theirs: attributes read first, built on
// the first id, then the list bound and the tooltip registered.
class BoundWidget : public SmartComponent, public IViewControlled
{
public:
    BoundWidget(const std::string& name, IParameterControllerGenerator* generator, int32_t id)
        : SmartComponent(name), IViewControlled(generator, id, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
};

// The fake builder with two elements of its own, as the shell's builder adds its own.
class TestBuilder : public SolvaneTest::FakeBuilder
{
public:
    explicit TestBuilder(FakeGenerator& generator) : FakeBuilder(generator)
    {
        mContext.mParamTooltipManager = &mTooltips;
    }

    ParamTooltipManager mTooltips;

protected:
    std::unique_ptr<SmartComponent> CreateCustomComponent(Node* element, const std::string& name) override
    {
        const std::string kind = element->name();
        if (kind == "recorder")
            return std::make_unique<RecordingWidget>(name);
        if (kind != "bound")
            return nullptr;
        const ParametersAttributes record = ParametersAttributes::ReadParameterAttributes(element, name, mContext);
        auto widget = std::make_unique<BoundWidget>(name, this, record.mId);
        ParametersAttributes::BindViewControlled(element, name, mContext, record, *widget, true);
        UIBuilderUtils::RegisterParamTooltip(widget.get(), widget.get(), mContext.mParamTooltipManager, record);
        return widget;
    }
};

struct BuildFixture
{
    BuildFixture() : builder(generator) { builder.SetRootComponent(&root); }

    // Writes the document (unless null) and builds it; the root's smart children by name.
    bool Build(const char* text, const std::string& slot = "")
    {
        path = (temp / "Test_gui.xml").string();
        if (text != nullptr)
            SolvaneTest::WriteBytes(path, text);
        return builder.BuildUI(path, slot, false);
    }
    std::vector<std::string> RootChildren() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < root.GetNumSmartChildren(); ++i)
            names.push_back(root.GetChild(i)->getName().toStdString());
        return names;
    }

    SolvaneTest::TempDir temp;
    FakeGenerator generator;
    SmartComponent root{"View Component"};
    TestBuilder builder;
    std::string path;
};
}

// Every way a document fails, with the error it leaves, next to one that builds.
TEST(GuiBuild, DocumentsAndTheirErrors)
{
    struct Case
    {
        const char* name;
        std::string document; // empty: no file
        std::string slot;
        std::string error;    // after "[XML] Error on parse file <path> : ", or the whole text when it begins with "!"
        std::vector<std::string> children;
    };
    const std::string deep = "<label title=\"a\" x=\"0\" y=\"0\" w=\"50\" h=\"50\"><label title=\"b\" x=\"0\" y=\"0\" "
                             "w=\"20\" h=\"20\"><nothing title=\"x\"/></label></label>";
    const std::vector<Case> cases = {
        {"only components builds", Document(Label("a") + Label("b") + Label("c")), "", "", {"a", "b", "c"}},
        {"no components", "<rootnode><constantsx/></rootnode>", "", "Node (components) required not defined ", {}},
        {"no rootnode", "<other/>", "", "Node (rootnode) required not defined ", {}},
        {"duplicate name", Document(Label("a") + Label("a")), "", "Component a already found.", {"a"}},
        {"named like the root", Document(Label("View Component")), "", "Component View Component already found.", {}},
        {"unknown element at depth 2", Document(deep), "", "[XML]         (2) Node not existing nothing title = x",
         {"a"}},
        {"unknown element at depth 0", Document("<nothing title=\"x\"/>"), "", "[XML] (0) Node not existing nothing title = x",
         {}},
        {"names are case-sensitive", Document("<Button title=\"b\"/>"), "", "[XML] (0) Node not existing Button title = b",
         {}},
        {"no title", Document("<label x=\"0\"/>"), "",
         "label: Attribute (title) required not defined. Parent: View Component", {}},
        {"common attributes fail", Document("<label title=\"a\" y=\"0\" w=\"10\" h=\"10\"/>"), "",
         "a: Attribute (x) required not defined", {}},
        {"missing file", "", "", "!missing", {}},
        {"slot name leaving its folder", Document(Label("a")), "../up", "![XML] Invalid slot name ../up", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildFixture f;
        const bool built = f.Build(c.document.empty() ? nullptr : c.document.c_str(), c.slot);
        EXPECT_EQ(built, c.error.empty());
        if (c.error == "!missing")
            EXPECT_EQ(f.builder.GetErrorText(), "[XML] File not existing " + f.path);
        else if (!c.error.empty() && c.error[0] == '!')
            EXPECT_EQ(f.builder.GetErrorText(), c.error.substr(1));
        else if (!c.error.empty())
            EXPECT_EQ(WithoutSource(f.builder.GetErrorText()), "[XML] Error on parse file " + f.path + " : " + c.error);
        else
            EXPECT_EQ(f.builder.GetErrorText(), "");
        // What the build left attached: the components built before the error, never the one
        // that failed.
        EXPECT_EQ(f.RootChildren(), c.children);
        EXPECT_EQ(static_cast<int>(f.root.getNumChildComponents()), f.root.GetNumSmartChildren());
    }
}

TEST(GuiBuild, TreeWithMacrosNestedSectionsAndParentParts)
{
    BuildFixture f;
    const std::string text = Document(
        "<for src=\"K\" from=\"1\" to=\"3\">"
        "  <label title=\"L_K\" x=\"K*20\" y=\"5\" w=\"10\" h=\"10\"/>"
        "</for>"
        "<components>" + Label("nested") + "</components>"
        "<params/><graphics/><signals/>"
        "<smartcomponent title=\"box\" x=\"100\" y=\"0\" w=\"100\" h=\"100\">"
        "  <label title=\"inner\" x=\"PW-10\" y=\"0\" w=\"10\" h=\"10\"/>"
        "</smartcomponent>");
    ASSERT_TRUE(f.Build(text.c_str())) << f.builder.GetErrorText();
    EXPECT_EQ(f.RootChildren(), (std::vector<std::string>{"L_1", "L_2", "L_3", "nested", "box"}));
    // Loop variables are numbers in expressions; PW is the parent's width.
    EXPECT_EQ(f.builder.GetComponent("L_3")->getX(), 60);
    EXPECT_EQ(f.builder.GetComponent("inner")->getX(), 90);
    EXPECT_EQ(f.builder.GetComponent("inner")->getParentComponent(), f.builder.GetComponent("box"));
    EXPECT_EQ(f.builder.GetComponent("View Component"), &f.root);
    EXPECT_EQ(f.builder.mContext.mComponents.size(), 7u);
    // One timing entry per element name, summed over its elements.
    EXPECT_EQ(f.builder.mComponentBuildTimes.count("label"), 1u);
    EXPECT_EQ(f.builder.mComponentBuildTimes.count("smartcomponent"), 1u);
    EXPECT_EQ(f.builder.mComponentBuildTimes.size(), 2u);
}

TEST(GuiBuild, FinishingPassesAndBuildReport)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ntiming info\n");
    BuildFixture f;
    HookCalls().clear();
    const std::string text = Document("<recorder title=\"b\" x=\"0\" y=\"0\" w=\"50\" h=\"50\">"
                                      "  <recorder title=\"c\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>"
                                      "</recorder>"
                                      "<recorder title=\"a\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>");
    ASSERT_TRUE(f.Build(text.c_str())) << f.builder.GetErrorText();
    // Children are told before their parent; the passes then go in name order.
    EXPECT_EQ(HookCalls(), (std::vector<std::string>{"children c", "children b", "children a", "loaded a", "loaded b",
                                                     "loaded c", "end a", "end b", "end c"}));
    EXPECT_EQ(log.Count("timing", CLog::kNotice, "[XML] Parse file OK. (4 Components)"), 1);
    EXPECT_EQ(log.Count("timing", CLog::kInfo, "[recorder] BuildUI Loading time : "), 1);
    EXPECT_EQ(log.Count("timing", CLog::kInfo, "[COMPONENTS+ACTIONS] BuildUI Loading time : "), 1);
}

TEST(GuiBuild, UsedComponentsFileAlsoAfterAFailure)
{
    BuildFixture f;
    f.builder.SetOptions(UIBuilder::kOptionStrict | UIBuilder::kOptionRecordUsedComponents);
    const std::string text = Document(Label("a") + "<smartcomponent title=\"s\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>" +
                                      "<graphics/><mystery title=\"m\"/>" + Label("never"));
    EXPECT_FALSE(f.Build(text.c_str()));
    EXPECT_EQ(SolvaneTest::ReadBytes(f.temp / "usedcomponents_Test_gui.csv"), "graphics,label,mystery,smartcomponent,");
}

// The benchmark's document: every component made and placed; the time goes to the test report.
TEST(GuiBuild, LargeGeneratedDocument)
{
    BuildFixture f;
    const std::string text = SolvaneTest::GeneratedGuiDocument();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(f.Build(text.c_str())) << f.builder.GetErrorText();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    testing::Test::RecordProperty("build_ms", static_cast<int>(elapsed.count()));
    EXPECT_EQ(f.builder.mContext.mComponents.size(), static_cast<std::size_t>(SolvaneTest::kGeneratedComponents + 1));
    const SmartComponent* panel = f.builder.GetComponent("panel7");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(250, 200, 250, 200));
    // Written and looped labels alike stack under their previous sibling.
    EXPECT_EQ(f.builder.GetComponent("p7_l23")->getBounds(), juce::Rectangle<int>(2, 93, 246, 3));
    EXPECT_EQ(f.builder.GetComponent("p7_l48")->getBounds(), juce::Rectangle<int>(2, 193, 246, 3));
    EXPECT_EQ(f.builder.GetComponent("p7_l48")->getParentComponent(), panel);
}

// The document gui-doc-check shows, painted: each element's fill where the document puts it.
// The picture is left in the working folder as GuiBuildThreeElements.png.
TEST(GuiBuild, ThreeElementsPaintWhereTheDocumentSays)
{
    BuildFixture f;
    const char* text =
        "<rootnode><components x=\"0\" y=\"0\" w=\"320\" h=\"200\" bg-color=\"0xFF1A2230\">"
        "<label title=\"header\" x=\"10\" y=\"10\" w=\"300\" h=\"40\" bg-color=\"0xFF3070C0\" text=\"Solvane V\" "
        "text-color=\"0xFFFFFFFF\"/>"
        "<smartcomponent title=\"panel\" x=\"10\" y=\"PYE+10\" w=\"PW-20\" h=\"90\" bg-color=\"0xFF40A060\"/>"
        "<label title=\"footer\" x=\"10\" y=\"PYE+10\" w=\"140\" h=\"30\" bg-color=\"0xFFC05030\"/>"
        "</components></rootnode>";
    ASSERT_TRUE(f.Build(text)) << f.builder.GetErrorText();
    const juce::Image image = f.root.createComponentSnapshot(f.root.getLocalBounds(), true, 1.0f);
    juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile("GuiBuildThreeElements.png");
    out.deleteFile();
    {
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    struct Probe
    {
        int x, y;
        uint32_t argb;
    };
    const Probe probes[] = {{4, 4, 0xFF1A2230u},    {15, 45, 0xFF3070C0u},  {300, 14, 0xFF3070C0u},
                            {20, 70, 0xFF40A060u},  {305, 145, 0xFF40A060u}, {12, 185, 0xFFC05030u},
                            {145, 165, 0xFFC05030u}, {200, 180, 0xFF1A2230u}, {315, 195, 0xFF1A2230u}};
    for (const Probe& p : probes)
        EXPECT_EQ(image.getPixelAt(p.x, p.y).getARGB(), p.argb) << p.x << "," << p.y;
}

TEST(WidgetTable, NamesHashApartAndMatchExactly)
{
    EXPECT_EQ(WidgetFactory::HashName(""), 5381u);
    EXPECT_EQ(WidgetFactory::HashName("button"), 6953367461249u);
    EXPECT_EQ(WidgetFactory::HashName("label"), 210719225253u);
    // Bytes above 127 count as negative.
    EXPECT_EQ(WidgetFactory::HashName("\xC3\xA9"), 5857809u);

    const std::vector<std::string> names = WidgetFactory::Get().GetNames();
    std::set<uint64_t> hashes;
    for (const std::string& name : names)
    {
        hashes.insert(WidgetFactory::HashName(name));
        EXPECT_NE(WidgetFactory::Get().Find(WidgetFactory::HashName(name)), nullptr) << name;
    }
    EXPECT_EQ(hashes.size(), names.size());
    EXPECT_EQ(names, (std::vector<std::string>{
        "aboutpanel", "activefilterscomponent", "adsrenvelope", "basiccurveeditor", "blurable-component",
        "browsablevelocityeditor", "browser_toolbar_preset", "browsercombobox", "button", "buttoncontrolled",
        "cableinput", "cablemanager", "cableoutput", "circular-bands-view", "circularbutton",
        "circularstatusbar", "combobox", "combobox-custom", "confirmationbutton", "copyblockcomp",
        "copyicon", "cpumeter", "curve-editor", "curve-small-view", "custom-shaped-component",
        "data_message_textbox", "dialog", "dispersion_panel", "distortion-screen", "double_fader",
        "double_knob", "dravella-wavedrawer", "dropcomponentmousegroup", "droppresetcomponent", "dynalist",
        "editablebutton", "editablesmartfilledcomponent", "effect-pedals", "eight-positions-keyboard",
        "envelopeeditor", "envelopemixer", "eq_spectrum", "fader", "feedbacktracer", "file_navigator",
        "filedroptarget", "filteritem", "filterscreen_comb", "filterscreen_multimode", "flex-horizontal",
        "flex-vertical", "glower", "graduation", "highlight_overlay", "highlightcontainer", "highlightmenu",
        "histogram", "hoverable_knob", "icon-button", "icon-buttoncontrolled", "imageslider",
        "imagetextslider", "imagevumeter", "joystick", "keyboard", "keyboardselector", "knob", "label",
        "led", "lfomixscreen", "lfoscreen", "liveclock", "liveplaylistcomponent", "liveplaylistpanel",
        "localpresetcombobrowser",
        "localpresetcombobrowser_controlled", "logger_output", "loopablemultisegment", "matrixhighlight",
        "matrixline", "message-popup", "midiassignmentresultlist", "midiassignmentresultlistheader",
        "modbutton", "modulation-curve", "modulemanager", "msegpresetbrowser", "multibandeq", "multisegment",
        "notecurveeditor", "okcanceldialog", "opengl-smartcomponent", "opengl_knob", "opengl_oscilloscope",
        "oscilloscope", "pack-info-viewer", "param-eq", "param-label", "paramtext", "partialselector", "pianoroll",
        "playlistcomponent", "preset-save-popup", "preset-viewer", "presetbrowser",
        "presetbrowserresultlist", "presetbrowserresultlistheader", "presetloader", "presetmultiloader",
        "progressbar", "project-list", "project-panel", "project-save-popup", "purchasablepacksfilter", "rangeselector",
        "regen-drawing_loopablemultisegment", "regen-drawing_multisegment",
        "resizablecornercomponent", "reverb-screen", "ribbon", "sample-missing-popup", "samplebanklist",
        "samplebrowser", "samplelist", "sampleloader", "samplemarker", "sampleviewer",
        "samplewaveformviewer", "sclist", "search-result-dialog", "shadower", "simple_browser_toolbar_preset",
        "simplefilledcomponent",
        "slider", "slidingknob", "smartcomponent", "smartcomponentmousegroup", "smartcomponentover",
        "smartfilledbank", "smartfilledcomponent", "smartfilledicon", "smartfilledtypes",
        "smartfilledwithimage", "smartsearchbar", "smartsearchbarpresetbrowser", "soft-keyboard", "softbar",
        "softimageknob", "softknob", "softvumeter", "soundstore", "spectrum", "spinner", "stackable_cableinput",
        "stackable_cableoutput", "statusbar", "step-sequencer", "stomp-cable", "stomps", "storeresultlist",
        "storeresultlistheader", "streamfeedbacktracer", "syncedtimeruler", "textbox", "textslider",
        "timeruler", "toolbar_midiconfig", "toplevel", "tuto-list", "tuto_focus_component",
        "tuto_text_display", "tuto_title", "tuto_zones_selection", "undosystemdisplay",
        "undosystemdisplaylist", "velocitycurveeditor", "vocalfilter", "voicemodulator", "vumeter",
        "vumeterclip", "vumeterpeak", "waveformdisplay", "webbrowser", "window", "windowresizerbutton",
        "windowresizerbuttoncontrolled", "xyparameterpin", "zoomablecomponent", "zoomruler"}));
    EXPECT_EQ(WidgetFactory::Get().Find(WidgetFactory::HashName("Label")), nullptr);

    // The actions' table answers the same way.
    EXPECT_EQ(ActionFactory::Get().GetNames(),
              (std::vector<std::string>{"abcomparison", "animated-layout", "animation", "click_and_drag_selector",
                                        "component-animator", "component-flasher", "copyselector", "data_dispatcher",
                                        "discrete_constant_converter", "discrete_param_converter",
                                        "discrete_signal_converter", "env_tabbed_group", "envelopepanelmanager",
                                        "exclusive_combobox", "function-generator", "group_dispatcher",
                                        "groupvoicemanager", "knob-mover", "layout",
                                        "linkedcompparamdispatcher", "localpresetmanager", "modulationmanager", "mouse_dispatcher",
                                        "mouseboundsscroll", "ms-component-animator", "msegpanelmanager",
                                        "multicomponentlistener", "multienvautozoom", "param_block_modifier",
                                        "param_block_selector", "param_copier", "positionner",
                                        "relative-positionner", "resizable_tabbed_group", "signal_dispatcher",
                                        "sliding_tabbed_group", "tabbed_group", "tuto_action", "unisonpolyconstrainer",
                                        "view_linked", "view_linked_controlled", "view_linked_group"}));
    EXPECT_NE(ActionFactory::Get().Find(WidgetFactory::HashName("discrete_signal_converter")), nullptr);
    EXPECT_EQ(ActionFactory::Get().Find(WidgetFactory::HashName("Discrete_signal_converter")), nullptr);
}

// In the view of a further slot the main view's panels are plain components under their own
// names, without children, so connections to them still find a component.
TEST(WidgetTable, MainViewOnlyElementsArePlainInAFurtherSlot)
{
    for (const char* element : {"presetbrowser", "preset-viewer", "project-panel", "project-save-popup",
                                "toolbar_midiconfig"})
    {
        SCOPED_TRACE(element);
        BuildFixture f;
        f.builder.mContext.mSlot = 1;
        const std::string text = Document("<" + std::string(element) +
                                          " title=\"Panel\" x=\"0\" y=\"0\" w=\"100\" h=\"100\">" + Label("Inner") +
                                          "</" + element + ">");
        ASSERT_TRUE(f.Build(text.c_str())) << f.builder.GetErrorText();
        SmartComponent* panel = f.builder.GetComponent("Panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(typeid(*panel), typeid(SmartComponent));
        EXPECT_EQ(panel->GetNumSmartChildren(), 0);
        EXPECT_EQ(f.builder.GetComponent("Inner"), nullptr);
    }

    // The main view builds the same element's widget and its children.
    BuildFixture f;
    const std::string text = Document(
        "<toolbar_midiconfig title=\"Panel\" x=\"0\" y=\"0\" w=\"100\" h=\"100\">" + Label("Inner") +
        "</toolbar_midiconfig><smartcomponent title=\"MidiSavePopup\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>" +
        SolvaneTest::MessagePopupDocument());
    ASSERT_TRUE(f.Build(text.c_str())) << f.builder.GetErrorText();
    SmartComponent* panel = f.builder.GetComponent("Panel");
    EXPECT_NE(dynamic_cast<VelmoraToolbarMidiConfig*>(panel), nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetNumSmartChildren(), 1);
    EXPECT_NE(f.builder.GetComponent("Inner"), nullptr);
}

// A further slot of that one product keeps its preset toolbar without the toolbar's children;
// another product's slot builds them.
TEST(WidgetTable, TheCorvinaSlotsToolbarHasNoChildren)
{
    for (const bool corvina : {true, false})
    {
        SCOPED_TRACE(corvina ? "Corvina" : "Ebonine");
        BuildFixture f;
        f.builder.mContext.mSlot = 1;
        const std::string text = Document("<browser_toolbar_preset title=\"Bar\" x=\"0\" y=\"0\" w=\"200\" h=\"30\">" +
                                          Label("Inner") + "</browser_toolbar_preset>");
        ASSERT_TRUE(f.Build(text.c_str(), corvina ? "Corvina" : "Ebonine")) << f.builder.GetErrorText();
        auto* bar = dynamic_cast<PresetBrowser::BrowserToolbarPreset*>(f.builder.GetComponent("Bar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetNumSmartChildren(), corvina ? 0 : 1);
        EXPECT_EQ(f.builder.GetComponent("Inner") != nullptr, !corvina);
    }
}

// A meter, an envelope editor and a modulation curve read their child elements themselves: the
// builder makes no component of them, so a child without a title does not fail the build.
TEST(WidgetTable, WidgetsThatReadTheirChildrenBuildNoneOfThem)
{
    const auto params = [](int count) {
        std::string xml;
        for (int i = 0; i < count; ++i)
            xml += "<multiple_params param=\"P" + std::to_string(i) + "\"/>";
        return xml;
    };
    struct Case
    {
        const char* element;
        std::string children;
    };
    const std::string zone = "<optionnalcolor color=\"0xFF30C040\" threshold=\"-6\"/>";
    const Case cases[] = {
        {"softvumeter", zone},
        {"envelopeeditor", params(11) + zone},
        {"modulation-curve", params(4) + zone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        BuildFixture f;
        for (int i = 0; i < 11; ++i)
            f.builder.mParamNames["P" + std::to_string(i)] = 20 + i;
        const std::string text = Document("<" + std::string(c.element) +
                                          " title=\"W\" param=\"P0\" x=\"0\" y=\"0\" w=\"100\" h=\"80\">" +
                                          c.children + "</" + c.element + ">");
        ASSERT_TRUE(f.Build(text.c_str())) << f.builder.GetErrorText();
        SmartComponent* widget = f.builder.GetComponent("W");
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->GetNumSmartChildren(), 0);
        if (auto* meter = dynamic_cast<SoftVuMeter*>(widget))
        {
            // The zone written on the element is the meter's.
            ASSERT_EQ(meter->GetZones().size(), 1u);
            EXPECT_EQ(meter->GetZones()[0].mColour.getARGB(), 0xFF30C040u);
        }
    }
}

// "param", "multi-param" and "multiple_params" resolved by the builder's names and bound to
// fake controllers by a built widget.
TEST(GuiBuild, ParametersBindThroughTheBuilder)
{
    BuildFixture f;
    f.builder.mParamNames = {{"Cutoff", 7}, {"Osc 1", 11}, {"Osc 2", 12}, {"Osc 3", 13}, {"Reso", 8}, {"Macro", 99}};
    f.builder.mContext.mTextConstants["PARAM_IDX"] = "";
    const std::string text = Document(
        "<bound title=\"k1\" param=\"Cutoff\" x=\"0\" y=\"0\" w=\"9\" h=\"9\" macro-param-id=\"Macro\"/>"
        "<bound title=\"k2\" multi-param=\"Osc PARAM_IDX\" param-idx-min=\"1\" param-idx-max=\"3\" x=\"0\" y=\"0\" "
        "w=\"9\" h=\"9\" param-tooltip-popup=\"1\"/>"
        "<bound title=\"k3\" x=\"0\" y=\"0\" w=\"9\" h=\"9\" param-tooltip=\"0\">"
        "  <params><multiple_params param=\"Reso\" title=\"Resonance\"/></params><multiple_params param=\"Cutoff\"/>"
        "</bound>");
    ASSERT_TRUE(f.Build(text.c_str())) << f.builder.GetErrorText();
    const auto ids = [&](const char* name) {
        std::vector<int32_t> list;
        for (const ParamBinding& binding : dynamic_cast<BoundWidget&>(*f.builder.GetComponent(name)).GetBindings())
            list.push_back(binding.mParamId);
        return list;
    };
    EXPECT_EQ(ids("k1"), (std::vector<int32_t>{7}));
    EXPECT_EQ(ids("k2"), (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(ids("k3"), (std::vector<int32_t>{8, 7}));
    auto& k1 = dynamic_cast<BoundWidget&>(*f.builder.GetComponent("k1"));
    ASSERT_NE(k1.GetMacroController(), nullptr);
    EXPECT_EQ(k1.GetMacroController()->GetParamId(), 99);
    // An edit of the widget reaches the fake parameter.
    k1.SetNormalizedValueOnAll(0.25f, true);
    EXPECT_FLOAT_EQ(f.generator.mParams[7].mValue, 0.25f);
    EXPECT_TRUE(f.builder.mTooltips.IsRegistered(&k1));
    EXPECT_TRUE(f.builder.mTooltips.IsRegistered(f.builder.GetComponent("k2")));
    EXPECT_TRUE(dynamic_cast<BoundWidget&>(*f.builder.GetComponent("k2")).GetTooltipPopup());
    EXPECT_FALSE(f.builder.mTooltips.IsRegistered(f.builder.GetComponent("k3")));
}

TEST(ParameterAttributes, NamesStrictAndNot)
{
    FakeGenerator generator;
    SolvaneTest::FakeBuilder builder(generator);
    builder.mParamNames = {{"Cutoff", 7}};
    struct Case
    {
        const char* param;
        bool strict;
        int32_t id;
        const char* error;
    };
    const Case cases[] = {
        {"Cutoff", false, 7, nullptr},   {"Cutoff", true, 7, nullptr},
        {"Nope", false, -1, nullptr},    {"Nope", true, 0, "Param id not found Nope"},
        {"42", false, 42, nullptr},      {"42", true, 0, "Param id not found 42"},
        {"CUT", false, 7, nullptr}, // a string constant names it
    };
    builder.mContext.mTextConstants["CUT"] = "Cutoff";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.param) + (c.strict ? " strict" : ""));
        builder.SetOptions(c.strict ? UIBuilder::kOptionStrict : 0);
        XMLDocument document("<knob param=\"" + std::string(c.param) + "\"/>");
        if (c.error != nullptr)
            EXPECT_EQ(MessageOf([&] {
                          ParametersAttributes::ReadParameterAttributes(document.GetRootNode(), "k", builder.mContext);
                      }),
                      c.error);
        else
            EXPECT_EQ(ParametersAttributes::ReadParameterAttributes(document.GetRootNode(), "k", builder.mContext).mId,
                      c.id);
    }
}

TEST(ParameterAttributes, ListsAndTheirErrors)
{
    FakeGenerator generator;
    SolvaneTest::FakeBuilder builder(generator);
    builder.mParamNames = {{"Osc 1", 11}, {"Osc 2", 12}, {"Osc 3", 13}};
    XMLReadContext& context = builder.mContext;
    const auto read = [&](const std::string& xml) {
        XMLDocument document(xml);
        return ParametersAttributes::ReadParameterAttributes(document.GetRootNode(), "k", context);
    };

    EXPECT_EQ(MessageOf([&] { read("<knob multi-param=\"Osc PARAM_IDX\" param-idx-min=\"1\" param-idx-max=\"3\"/>"); }),
              "PARAM_IDX need to be defined as string when using multi-param");
    context.mTextConstants["PARAM_IDX"] = "";
    const ParametersAttributes three = read("<knob multi-param=\"Osc PARAM_IDX\" param-idx-min=\"1\" param-idx-max=\"3\"/>");
    EXPECT_EQ(three.mIds, (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(three.mNames, (std::vector<std::string>{"Osc 1", "Osc 2", "Osc 3"}));
    EXPECT_EQ(three.mId, 11);
    EXPECT_EQ(context.mNumericConstants["PARAM_MAX"], 3.0);
    EXPECT_EQ(context.mTextConstants["PARAM_IDX"], "3");
    EXPECT_TRUE(read("<knob multi-param=\"Osc PARAM_IDX\" param-idx-min=\"3\" param-idx-max=\"1\"/>").mIds.empty());
    EXPECT_EQ(MessageOf([&] { read("<knob multi-param=\"Osc PARAM_IDX\" param-idx-min=\"1\"/>"); }),
              "Attribute (param-idx-max) required not defined");

    const ParametersAttributes list =
        read("<knob><multiple_params param=\"5\" title=\"Five\"/><for src=\"Q\" from=\"6\" to=\"6\">"
             "<multiple_params param=\"Q\"/></for></knob>");
    EXPECT_EQ(list.mIds, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(list.mNames, (std::vector<std::string>{"Five"}));
    EXPECT_EQ(list.mId, 5);
    EXPECT_EQ(MessageOf([&] { read("<knob><multiple_params title=\"x\"/></knob>"); }),
              "Attribute (param) required not defined");
    // A huge range is refused instead of filling memory.
    EXPECT_NE(MessageOf([&] { read("<knob multi-param=\"Osc PARAM_IDX\" param-idx-min=\"0\" param-idx-max=\"2000000000\"/>"); })
                  .find("Too many parameters"),
              std::string::npos);
}

TEST(ParameterAttributes, RebindingKeepsTheActiveParameter)
{
    FakeGenerator generator;
    SolvaneTest::FakeBuilder builder(generator);
    BoundWidget widget("k", &builder, 12);
    ParametersAttributes record;
    record.mIds = {11, 12, 13};
    XMLDocument plain("<knob/>");
    ParametersAttributes::BindViewControlled(plain.GetRootNode(), "k", builder.mContext, record, widget, true);
    EXPECT_EQ(widget.GetActiveParamIndex(), 1);
    record.mIds = {-1, 20};
    EXPECT_EQ(MessageOf([&] {
                  ParametersAttributes::BindViewControlled(plain.GetRootNode(), "k", builder.mContext, record, widget,
                                                           true);
              }).rfind("Default Parameter (", 0),
              0u);
}

TEST(AttributeReaders, ConstantsNumbersAndSlots)
{
    XMLReadContext context;
    context.mTextConstants = {{"COL", "red"}};
    EXPECT_EQ(UIBuilderUtils::GetConstStringAlias(context, "COL"), "red");
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetConstStringAlias(context, "ROW"); }), "String constant is missing : ROW");

    struct Numeric
    {
        const char* text;
        bool numeric;
    };
    const Numeric numbers[] = {{"42", true}, {"-7", true},  {"+3", true},  {"0", true},   {"", false},
                               {"-", false}, {"4a", false}, {" 4", false}, {"4 ", false}, {"1.5", false}};
    for (const Numeric& n : numbers)
        EXPECT_EQ(UIBuilderUtils::IsNumericString(n.text), n.numeric) << '"' << n.text << '"';

    FakeGenerator generator;
    SolvaneTest::FakeBuilder builder(generator);
    SmartComponent widget("both");
    builder.mContext.mComponents["both"] = &widget;
    struct SlotAction : ISmartComponentListener, Slots
    {
        SlotAction() : ISmartComponentListener("a") {}
        void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    } withSlots, sameName;
    struct PlainAction : ISmartComponentListener
    {
        PlainAction() : ISmartComponentListener("p") {}
        void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    } plain;
    builder.mContext.mActions = {{"both", &sameName}, {"action", &withSlots}, {"plain", &plain}};
    EXPECT_EQ(builder.GetSlotsOf("both"), static_cast<Slots*>(&widget));
    EXPECT_EQ(builder.GetSlotsOf("action"), static_cast<Slots*>(&withSlots));
    EXPECT_EQ(MessageOf([&] { builder.GetSlotsOf("plain"); }), "Action 'plain' can't receive signals.");
    EXPECT_EQ(MessageOf([&] { builder.GetSlotsOf("none"); }), "'none' not found in components and actions.");
    EXPECT_EQ(builder.GetAction("plain"), &plain);
    EXPECT_EQ(builder.GetComponent("none"), nullptr);

    XMLDocument element("<act target=\"both\" other=\"gone\"/>");
    const auto* target = element.GetRootNode()->first_attribute("target");
    EXPECT_EQ(builder.GetComponentFromAttribute(target, "target", "act", true), &widget);
    EXPECT_EQ(builder.GetComponentFromAttribute(nullptr, "target", "act", false), nullptr);
    EXPECT_EQ(MessageOf([&] { builder.GetComponentFromAttribute(nullptr, "target", "act", true); }),
              "act: Attribute (target) required not defined");
    EXPECT_EQ(MessageOf([&] {
                  builder.GetComponentFromAttribute(element.GetRootNode()->first_attribute("other"), "other", "act", true);
              }),
              "Widget (gone) not found on node act");
}
