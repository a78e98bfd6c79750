// The sections of a GUI document around its components: constants and skins, predefined
// styles, shared components and sub-documents, actions and their connections, resolutions,
// and the builder-wide listeners and mode files.
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include "BuilderErrorText.h"
#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/SmartSearchBar.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/actions/TabbedGroup.h"
#include "vezivarozedora/src/widgets/AboutPanel.h"
#include "vezivarozedora/src/DeclarativeUI/ColorSelector.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ParamTooltipManager.h"
#include "vezivarozedora/src/widgets/TextBox.h"
#include "vezivarozedora/src/widgets/TextTooltipManager.h"
#include "vezivarozedora/src/widgets/Tooltip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::FakeGenerator;

namespace
{
using SolvaneTest::WithoutSource;

// The text in extra is pasted directly after the h attribute, so it has to begin with a space. The
// box is the same for each label, 10 by 10 at the origin, so tests that compare bounds write their
// elements out or take the geometry from a style instead.
std::string Label(const std::string& title, const std::string& extra = "")
{
    return "<label title=\"" + title + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"" + extra + "/>";
}

// A widget with a string signal "Text", an index signal "Index" and a void signal "Ping"
// besides the slots every component has ("SetSkin").
class Emitter : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    // Nothing is registered at construction: a signal enters the registry when it is asked for by
    // name, and a name unknown here goes on to SmartComponent, whose answer is returned. Without
    // that last step, whatever signals the base class offers could not be reached on this widget.
    bool RegisterSignals(const std::string& name) override
    {
        if (name == "Text")
            RegisterSignal(name, &mText);
        else if (name == "Index")
            RegisterSignal(name, &mIndex);
        else if (name == "Ping")
            RegisterSignal(name, &mPing);
        else
            return SmartComponent::RegisterSignals(name);
        return true;
    }
    // The registry is handed the addresses of these three members, so they have to stay in place
    // for as long as the component can be connected. Tests emit through them directly, for example
    // mText("Night") or mIndex(i), which is why they are public.
    SignalOf<e_void_string> mText;
    SignalOf<e_void_int> mIndex;
    SignalOf<e_void_void> mPing;
};

// A widget whose slot "Bump" counts its calls and passes the next number on through its signal
// "Count": connected in a ring, each call makes another.
class Counter : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    bool RegisterSignals(const std::string& name) override
    {
        if (name != "Count")
            return SmartComponent::RegisterSignals(name);
        RegisterSignal(name, &mCount);
        return true;
    }
    // The slot captures this and emits from inside its own call, so connections nest on the stack.
    // If A's Count feeds B and B's feeds A, then mCount(0) on A calls B with 0, B emits 1, A is
    // called with 1 and emits 2. Other slot names go to the base class.
    bool RegisterSlots(const std::string& name) override
    {
        if (name != "Bump")
            return SmartComponent::RegisterSlots(name);
        RegisterSlot<e_void_int>(name, [this](int value) {
            // Counted before the emission, so a call is already in the total while the calls it
            // sets off are still running, and it stays counted when the chain is cut short further
            // down.
            ++mCalls;
            mCount(value + 1);
        });
        return true;
    }
    SignalOf<e_void_int> mCount;
    long mCalls = 0;
};

// An action with the same signal, and the slot "Receive" only when asked to have it.
class TestAction : public ISmartComponentListener, public Signals, public Slots
{
public:
    // Unlike the widgets above, an action registers its signal and slots here, so they exist as
    // soon as the builder has created it. With withSlot it takes text through SetSkin, a number
    // through Number and two numbers through Pair; without it the constructor adds the signal Text
    // and no slot.
    TestAction(const std::string& name, bool withSlot) : ISmartComponentListener(name)
    {
        RegisterSignal("Text", &mText);
        if (withSlot)
        {
            RegisterSlot<e_void_string>("SetSkin", [this](const std::string& text) { mReceived.push_back(text); });
            RegisterSlot<e_void_int>("Number", [this](int number) { mReceived.push_back(std::to_string(number)); });
            RegisterSlot<e_void_int_int>("Pair", [this](int a, int b) {
                mReceived.push_back(std::to_string(a) + "," + std::to_string(b));
            });
        }
    }
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    SignalOf<e_void_string> mText;
    // Keeps what came in by order of arrival, whichever of the three slots took it, with numbers
    // turned into text. The pair 1 and 2 becomes the single entry "1,2". One vector comparison
    // therefore checks the values, their order and the number of calls.
    std::vector<std::string> mReceived;
};

// Extends the fake builder with two widgets, emitter and counter, and two actions, test_action
// with slots and mute_action without, which the documents name as elements. The display scale and
// the message area are switches for the tests; the message area has to be switched on before the
// build, which is when it is created.
class SectionsBuilder : public SolvaneTest::FakeBuilder
{
public:
    explicit SectionsBuilder(FakeGenerator& generator) : FakeBuilder(generator) {}
    std::optional<double> mDisplayScale = 1.0;
    bool mWithMessageArea = false;

    // Answers for the display in place of a real screen. An empty mDisplayScale returns false and
    // leaves the caller's scale as it was; otherwise the stored value is handed over, so a test
    // can change the factor between two SetResolution calls.
    bool GetRootDisplayScale(double& scale) const override
    {
        if (!mDisplayScale)
            return false;
        scale = *mDisplayScale;
        return true;
    }

protected:
    std::unique_ptr<SmartComponent> CreateCustomComponent(Node* element, const std::string& name) override
    {
        // name() is a plain character pointer, so it is wrapped in a std::string to compare the
        // characters; comparing it with the literal directly would compare two addresses. Other
        // element names fall through to the null result.
        if (std::string(element->name()) == "emitter")
            return std::make_unique<Emitter>(name);
        if (std::string(element->name()) == "counter")
            return std::make_unique<Counter>(name);
        return nullptr;
    }
    // A plain component stands in for the message area widget, which the library lacks.
    std::unique_ptr<SmartComponent> CreateMessageArea(Node*) override
    {
        return mWithMessageArea ? std::make_unique<SmartComponent>(kMessageAreaName) : nullptr;
    }
    // The second argument is the whole difference between the two kinds: an action made by
    // mute_action is given no SetSkin slot, which lets a test see that a connection to "*" passes
    // over it. A null result goes with the error "Actions - Node not existing" that the element
    // "nothing" produces.
    std::unique_ptr<ISmartComponentListener> CreateCustomAction(Node* element, const std::string& name) override
    {
        const std::string kind = element->name();
        if (kind == "test_action")
            return std::make_unique<TestAction>(name, true);
        if (kind == "mute_action")
            return std::make_unique<TestAction>(name, false);
        return nullptr;
    }
};

// Holds what one build needs: a folder for the documents, the fake parameters, a root component
// and the builder that ties them together. The usual order is to construct it, adjust parameters
// or switches, call Build, and then read Error, the context or the components. Most tests make a
// new one per case, so names from one document cannot clash with those of the next.
struct Fixture
{
    // Slot 0 is the main view, and the tests use 1 for a slot view. It goes into the context
    // before the build because documents are read differently there: a connection from Tutorial,
    // for instance, is an error in the main view and is skipped in a slot view.
    explicit Fixture(int slot = 0) : builder(generator)
    {
        builder.mContext.mSlot = slot;
        builder.SetRootComponent(&root);
        // The resolution parameter of the documents below: 3 sizes, currently 100%.
        generator.mParams[7] = SolvaneTest::FakeParam(1.0f, 3, 0.0, "Size");
        generator.mParams[7].mValueNames = {"50%", "75%", "100%"};
        builder.mParamNames["Size"] = 7;
        // With three values the stored 0.5 is index 1, since 0.5 * (3 - 1) = 1, so constants and
        // converters that read Mode take the second value. Documents refer to a parameter by name,
        // so it needs an entry in mParamNames besides the one under its id.
        generator.mParams[8] = SolvaneTest::FakeParam(0.5f, 3, 0.0, "Mode");
        builder.mParamNames["Mode"] = 8;
    }
    // Writes a file beside the document; its absolute path.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (temp / name).string();
        SolvaneTest::WriteBytes(path, text);
        return path;
    }
    // The path is kept in the member because Error builds its prefix from it. Documents get the
    // same file name each time, so a second Build overwrites the first file, and a file that is to
    // be included has to use another name.
    bool Build(const std::string& text)
    {
        path = Write("Test_gui.xml", text);
        return builder.BuildUI(path, "", false);
    }
    // The error after "[XML] Error on parse file <path> : ", "" when none.
    std::string Error() const
    {
        // rfind with position 0 finds the prefix only at the very start. A text that begins
        // otherwise is returned whole, so an unexpected message appears in full in the failed
        // comparison, and an empty error text stays empty.
        const std::string prefix = "[XML] Error on parse file " + path + " : ";
        const std::string text = WithoutSource(builder.GetErrorText());
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }
    // A name that belongs to no source and a source without connections both give 0. An expected
    // count of 0 therefore says that no connection was made, and not that the source exists.
    std::size_t Connections(const std::string& name) const
    {
        Signals* source = builder.FindSignalSource(name);
        return source != nullptr ? source->GetConnections().size() : 0;
    }

    // The order of these members matters: builder is constructed from generator and is given the
    // address of root, so both come before it. Destruction runs in reverse, which takes the
    // builder down while the root, the parameters and the folder still exist.
    SolvaneTest::TempDir temp;
    FakeGenerator generator;
    SmartComponent root{"View Component"};
    SectionsBuilder builder;
    std::string path;
};

// The sections text lands ahead of the components, which suits constants, styles and shared
// components that the components refer to. Actions refer to the components instead, so the tests
// that need them place an actions section after the components, before the closing rootnode tag.
std::string Doc(const std::string& sections, const std::string& components = Label("a"))
{
    return "<rootnode>" + sections + "<components x=\"0\" y=\"0\" w=\"300\" h=\"200\">" + components +
           "</components></rootnode>";
}
}

// Each constants section, with the constants it leaves or the error that ends the build.
TEST(GuiSections, ConstantsAndTheirErrors)
{
    // A case may list both an error and constants: WIDTH ends the build because it contains WID,
    // yet WID, read before it, keeps its 1. Constants named in neither map are not checked.
    struct Case
    {
        const char* name;
        std::string constants;
        std::string error;
        std::map<std::string, double> numbers;
        std::map<std::string, std::string> texts;
    };
    const std::string conflict = "Conflict in constant names (one is a substring of the other): ";
    // Arithmetic is worked out while reading: BASE is 10, so TWICE is 10*2+1 = 21. Strings are
    // rewritten as plain text, so NAME inside NAME_1 becomes osc and LONGER ends as osc_1.
    // Conflict messages put the new name first and the one already known second, followed by a
    // space.
    const std::vector<Case> cases = {
        {"expressions over earlier constants", "<double name=\"BASE\" value=\"10\"/><double name=\"TWICE\" value=\"BASE*2+1\"/>",
         "", {{"BASE", 10}, {"TWICE", 21}}, {}},
        // Every numeric name is held against the predefined ones: W is part of PW.
        {"W against the predefined PW", "<double name=\"W\" value=\"1\"/>", conflict + "W vs PW ", {}, {}},
        {"WID then WIDTH", "<double name=\"WID\" value=\"1\"/><double name=\"WIDTH\" value=\"2\"/>",
         conflict + "WIDTH vs WID ", {{"WID", 1}}, {}},
        {"numeric and string names are apart", "<double name=\"SZ\" value=\"4\"/><string name=\"SZX\" value=\"t\"/>", "",
         {{"SZ", 4}}, {{"SZX", "t"}}},
        {"declared twice", "<double name=\"ONE\" value=\"1\"/><double name=\"ONE\" value=\"2\"/>", conflict + "ONE vs ONE ",
         {}, {}},
        {"ignore-if-exists keeps the first",
         "<double name=\"ONE\" value=\"1\"/><double name=\"ONE\" value=\"2\" ignore-if-exists=\"1\"/>", "", {{"ONE", 1}}, {}},
        {"minus", "<double name=\"-X\" value=\"1\"/>", "Constants can't begin with a '-' or a number: -X", {}, {}},
        {"digit", "<string name=\"3D\" value=\"1\"/>", "Constants can't begin with a '-' or a number: 3D", {}, {}},
        {"empty name", "<color name=\"\" value=\"red\"/>", "Constants can't begin with a '-' or a number: ", {}, {}},
        {"no name", "<double value=\"1\"/>", "Attribute (name) required not defined", {}, {}},
        {"no value", "<string name=\"T\"/>", "Attribute (value) required not defined", {}, {}},
        {"contains BLOCK_IDX", "<string name=\"MY_BLOCK_IDX_2\" value=\"x\"/>",
         "Constant MY_BLOCK_IDX_2 conflicts with macro BLOCK_IDX reserved by ParamBlockSelector.", {}, {}},
        {"inside BLOCK_IDX", "<string name=\"BLOCK\" value=\"x\"/>",
         "Constant BLOCK conflicts with macro BLOCK_IDX reserved by ParamBlockSelector.", {}, {}},
        {"strings rewritten by earlier strings", "<string name=\"NAME\" value=\"osc\"/><string name=\"LONGER\" value=\"NAME_1\"/>",
         "", {}, {{"NAME", "osc"}, {"LONGER", "osc_1"}}},
        {"colour names conflict", "<color name=\"RED\" value=\"red\"/><color name=\"DARKRED\" value=\"red\"/>",
         "Conflict in color constant names (one is a substring of the other): DARKRED vs RED ", {}, {}},
        // Mode is at index 1 of 3.
        {"double from a parameter", "<double name=\"GAP\" param=\"Mode\"><v val=\"1\"/><v val=\"2+3\"/><v val=\"9\"/></double>",
         "", {{"GAP", 5}}, {}},
        {"string from a parameter", "<string name=\"LOOK\" param=\"Mode\"><v val=\"a\"/><v val=\"b\"/><v val=\"c\"/></string>",
         "", {}, {{"LOOK", "b"}}},
        {"parameter with too few values", "<double name=\"GAP\" param=\"Mode\"><v val=\"1\"/><v val=\"2\"/></double>",
         "Number of values node of constant GAP doesn't match with nb of discrete values of param Mode : 2 vs 3 ", {}, {}},
        {"parameter value without val", "<double name=\"GAP\" param=\"Mode\"><v/><v/><v/></double>",
         "Attribute (val) required not defined", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        const bool built = f.Build(Doc("<constants>" + c.constants + "</constants>"));
        EXPECT_EQ(built, c.error.empty());
        EXPECT_EQ(f.Error(), c.error);
        // operator[] creates a missing constant as 0 or as empty text. No case above expects
        // either of these values, so a constant that was never defined still fails the comparison.
        for (const auto& [name, value] : c.numbers)
            EXPECT_EQ(f.builder.mContext.mNumericConstants[name], value) << name;
        for (const auto& [name, value] : c.texts)
            EXPECT_EQ(f.builder.mContext.mTextConstants[name], value) << name;
    }
}

namespace
{
// Adds nothing to its base; the instrument list the test needs is set through the inherited
// SetInstrumentList.
class ListPresetManager : public Preset::IPresetManager
{
};
}

// The instrument and variation counts of a multi-instrument product: main view only.
TEST(GuiSections, InstrumentAndVariationCounts)
{
    // An absent list and an empty one are different inputs: without a list neither constant is
    // defined, while an empty list still counts instrument 0 and gives 1 and 1. In a case without
    // an error, an unset instruments or variations value means that the constant must not exist.
    struct Case
    {
        const char* name;
        std::optional<std::vector<std::string>> list;
        int slot;
        std::string error;
        std::optional<double> instruments;
        std::optional<double> variations;
    };
    // Instrument 0 and 999 have one variation each, 16 two and 26 three; 16 listed twice
    // counts once among the variations.
    const std::vector<Case> cases = {
        {"a list", std::vector<std::string>{"16", "16", "26", "999"}, 0, "", 5, 7},
        {"an empty list", std::vector<std::string>{}, 0, "", 1, 1},
        {"no list", std::nullopt, 0, "", std::nullopt, std::nullopt},
        {"a slot view", std::vector<std::string>{"16"}, 1, "", std::nullopt, std::nullopt},
        {"not an id", std::vector<std::string>{"16", "x"}, 0, "Instrument list entry is not an instrument id: x",
         std::nullopt, std::nullopt},
        {"a negative id", std::vector<std::string>{"-2"}, 0, "Instrument list entry is not an instrument id: -2",
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SolvaneTest::TempDir temp;
        const std::string path = (temp / "Test_gui.xml").string();
        SolvaneTest::WriteBytes(path, Doc(""));
        ListPresetManager manager;
        manager.SetInstrumentList(c.list);
        SmartComponent root("View Component");
        // UIBuilder is used directly here, because the manager, the root and the slot go in
        // through its constructor. The manager and the root are declared before the builder and so
        // outlive it.
        UIBuilder builder(&manager, nullptr, &root, c.slot);
        EXPECT_EQ(builder.BuildUI(path, "", false), c.error.empty());
        EXPECT_EQ(WithoutSource(builder.GetErrorText()),
                  c.error.empty() ? "" : "[XML] Error on parse file " + path + " : " + c.error);
        const auto& numbers = builder.mContext.mNumericConstants;
        // Uses find in place of operator[], which would create the constant as 0 and so hide the
        // difference between a missing constant and a defined one. That difference is what the
        // cases with an unset count check.
        const auto value = [&](const char* name) -> std::optional<double> {
            const auto found = numbers.find(name);
            return found != numbers.end() ? std::optional<double>(found->second) : std::nullopt;
        };
        if (!c.error.empty())
            continue;
        // For the list 16, 16, 26, 999 the instruments are the four entries plus instrument 0,
        // which makes 5; the repeated 16 counts here. The variations go by distinct instrument: 1
        // for 0, 2 for 16, 3 for 26 and 1 for 999, which makes 7.
        EXPECT_EQ(value("INSTRUMENTS_NB"), c.instruments);
        EXPECT_EQ(value("VARIATIONS_NB"), c.variations);
    }
}

TEST(GuiSections, ColourSkinSizeAndConstantsFiles)
{
    Fixture f;
    // HALF is defined in the including document ahead of the xmlfile element, which is why
    // FROMFILE can use it: 21*2 = 42. Moving the include above HALF would take that constant away
    // from the expression.
    const std::string file = f.Write("more.xml", "<rootnode><constants><double name=\"FROMFILE\" value=\"HALF*2\"/>"
                                                 "</constants><resolutions><r name=\"100%\" w=\"300\" h=\"200\"/>"
                                                 "</resolutions></rootnode>");
    // The unknown element "int" makes the section report false; the build goes on.
    EXPECT_FALSE(f.Build(Doc("<constants><color name=\"ACCENT\" value=\"0xFF102030\"/><string name=\"__SKIN__\" value=\"Dark\"/>"
                             "<double name=\"HALF\" value=\"21\"/><xmlfile filename=\"" + file + "\"/>"
                             "<int name=\"STOPPED\" value=\"1\"/><double name=\"AFTER\" value=\"1\"/></constants>")));
    // The section reports false without raising an error, so the error text stays empty and
    // component a is still created. In the cases that end with a message the build stops instead,
    // so the return value alone does not tell the two apart.
    EXPECT_EQ(f.builder.GetErrorText(), "");
    EXPECT_NE(f.builder.GetComponent("a"), nullptr);
    const XMLReadContext& context = f.builder.mContext;
    EXPECT_EQ(context.mColourConstants.at("ACCENT"), 0xFF102030u);
    // The skin goes to the images, never into the string constants.
    EXPECT_EQ(context.mSkinName, "Dark");
    EXPECT_EQ(VelmoraImageManager::GetInstance()->GetSkin(), "Dark");
    EXPECT_EQ(context.mTextConstants.count("__SKIN__"), 0u);
    // The other document's constants and resolutions are read in place.
    EXPECT_EQ(context.mNumericConstants.at("FROMFILE"), 42.0);
    ASSERT_EQ(context.mResolutions.size(), 1u);
    EXPECT_EQ(context.mResolutions[0].mSizeFolder, "100%");
    // An unknown element ends the section; what came before stays.
    EXPECT_EQ(context.mNumericConstants.count("AFTER"), 0u);
    // The image manager is shared by the whole process and outlives the fixture, so the skin is
    // cleared again; otherwise Dark would still be set for the tests that run later.
    VelmoraImageManager::GetInstance()->SetSkin("");
}

// Styles: inheritance, the style errors and styles from other documents.
TEST(GuiSections, PredefinedStyles)
{
    // bounds matters in the cases without an error; the others leave it empty, and component a is
    // not looked up for them.
    struct Case
    {
        const char* name;
        std::string styles;
        std::string components;
        std::string error;
        juce::Rectangle<int> bounds; // of component "a"
    };
    const std::string base = "<predefined-style title=\"Base\" x=\"5\" y=\"6\" w=\"70\" h=\"30\"/>";
    // The title Big:Base declares a style called Big that starts from Base, and components ask for
    // it as Big. Values are layered: Base gives 5, 6, 70, 30, Big replaces the width with 150, and
    // an attribute on the element wins over its style, as x=50 does. The loop from 1 to 2 includes
    // both ends, so S_2 exists with x = 2.
    const std::vector<Case> cases = {
        {"plain style", base, "<label title=\"a\" predefined-style=\"Base\"/>", "", {5, 6, 70, 30}},
        {"Big:Base takes Base and overrides it", base + "<predefined-style title=\"Big:Base\" w=\"150\"/>",
         "<label title=\"a\" predefined-style=\"Big\"/>", "", {5, 6, 150, 30}},
        {"the element's own attributes win", base, "<label title=\"a\" predefined-style=\"Base\" x=\"50\"/>", "",
         {50, 6, 70, 30}},
        {"missing parent", "<predefined-style title=\"Big:Missing\" w=\"1\"/>", Label("a"),
         "Style    Missing not found in predefined styles so Big can't inherits from", {}},
        {"declared twice", base + base, Label("a"), "Style    Base already found    in predefined styles", {}},
        {"unknown element", "<style title=\"x\"/>", Label("a"), "predefined-styles    - Node not existing    style", {}},
        {"styles from a for loop",
         "<for src=\"K\" from=\"1\" to=\"2\"><predefined-style title=\"S_K\" x=\"K\" y=\"0\" w=\"10\" h=\"10\"/></for>",
         "<label title=\"a\" predefined-style=\"S_2\"/>", "", {2, 0, 10, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        const bool built = f.Build(Doc("<predefined-styles>" + c.styles + "</predefined-styles>", c.components));
        EXPECT_EQ(built, c.error.empty());
        EXPECT_EQ(f.Error(), c.error);
        if (c.error.empty())
        {
            SmartComponent* a = f.builder.GetComponent("a");
            // ASSERT leaves the test when the component is missing, because the next check goes
            // through the pointer; EXPECT would carry on and dereference null.
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->getBounds(), c.bounds);
        }
        // The styles pointed into the build's documents: none outlives it.
        EXPECT_TRUE(f.builder.mContext.mPredefinedStyles.empty());
    }
}

TEST(GuiSections, SharedComponentsAndStyleFiles)
{
    Fixture f;
    const std::string styles = f.Write("styles.xml", "<rootnode><predefined-styles><predefined-style title=\"Filed\" x=\"1\" "
                                                     "y=\"2\" w=\"3\" h=\"4\"/></predefined-styles></rootnode>");
    // An unknown shared element and a missing predef-xml-file both leave the build successful, in
    // contrast to an xmlfile_component, whose missing file is an error. Styles read from a file
    // and styles declared beside it can be used side by side, as a and b show.
    ASSERT_TRUE(f.Build(Doc("<sharedcomponents><dialog_midi_assign/><anything_else/><predef-xml-file filename=\"" +
                                styles + "\"/><predef-xml-file filename=\"missing.xml\"/><predefined-style title=\"Here\" "
                                         "x=\"9\" y=\"9\" w=\"9\" h=\"9\"/></sharedcomponents>",
                            "<label title=\"a\" predefined-style=\"Filed\"/><label title=\"b\" predefined-style=\"Here\"/>")))
        << f.builder.GetErrorText();
    EXPECT_EQ(f.builder.GetComponent("a")->getBounds(), juce::Rectangle<int>(1, 2, 3, 4));
    EXPECT_EQ(f.builder.GetComponent("b")->getBounds(), juce::Rectangle<int>(9, 9, 9, 9));

    // A tooltip bubble and then the message area clash; the other order is accepted.
    Fixture clash;
    EXPECT_FALSE(clash.Build(Doc("<sharedcomponents><text_tooltip/><messagemanager/></sharedcomponents>")));
    EXPECT_EQ(clash.Error(), "Can't have both \"text_tooltip\" and \"messagemanager\".");
    Fixture accepted;
    EXPECT_TRUE(accepted.Build(Doc("<sharedcomponents><messagemanager/><text_tooltip/></sharedcomponents>")));
}

// The message area of "messagemanager": kept by name, placed under its parent once the
// components are built, with the tooltip managers over it; widgets with a tooltip text are
// registered as they are attached.
TEST(GuiSections, MessageAreaAndTextTooltips)
{
    // The message area stays in the context even when the build fails, so parent is checked for
    // failing cases too. It is empty when the named parent was not found, and it is the root in
    // the two failing cases whose first messagemanager names no parent.
    struct Case
    {
        const char* name;
        std::string shared;
        std::string error;
        std::string parent; // of the message area after the build
    };
    const std::vector<Case> cases = {
        {"under its parent", "<messagemanager parent=\"panel\"/>", "", "panel"},
        {"under the root without a parent", "<messagemanager/>", "", "View Component"},
        {"an unknown parent", "<messagemanager parent=\"nope\"/>", "Couldn't find component nope (parent of messagemanager)",
         ""},
        {"itself as parent", "<messagemanager parent=\"Message Manager\"/>",
         "Couldn't find component Message Manager (parent of messagemanager)", ""},
        {"a component of the same name", "<messagemanager/>", "Component Message Manager already found.", "View Component"},
        {"two message areas", "<messagemanager/><messagemanager parent=\"panel\"/>",
         "Can't have both \"text_tooltip\" and \"messagemanager\".", "View Component"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.builder.mWithMessageArea = true;
        std::string components = "<label title=\"panel\" x=\"0\" y=\"0\" w=\"100\" h=\"50\">" +
                                 Label("tipped", " tooltip=\"Hello\"") + Label("plain") + "</label>";
        // The case that expects an "already found" error gets this extra label, whose title equals
        // the name of the message area and so collides with it. The other cases must build without
        // it.
        if (c.error.find("already") != std::string::npos)
            components += Label("Message Manager");
        const bool built = f.Build(Doc("<sharedcomponents>" + c.shared + "</sharedcomponents>", components));
        EXPECT_EQ(built, c.error.empty());
        EXPECT_EQ(f.Error(), c.error);
        SmartComponent* area = f.builder.mContext.mMessageArea;
        ASSERT_NE(area, nullptr);
        // An area that never reached its parent leaves the names of the failed tree.
        EXPECT_EQ(f.builder.GetComponent(UIBuilder::kMessageAreaName), c.parent.empty() ? nullptr : area);
        auto* parent = area->getParentComponent();
        EXPECT_EQ(parent != nullptr ? parent->getName().toStdString() : "", c.parent);
        TextTooltipManager* tooltips = f.builder.mContext.mTextTooltipManager;
        ASSERT_NE(tooltips, nullptr);
        EXPECT_NE(f.builder.mContext.mParamTooltipManager, nullptr);
        // Both tooltip managers exist once there is a message area, even after a failed build, and
        // the text tooltips are displayed by the area itself rather than by a bubble.
        EXPECT_EQ(tooltips->GetDisplay(), area);
        if (!built)
            continue;
        // Registration depends on the tooltip attribute: tipped has one, while plain and panel
        // have none. The count of 1 confirms that nothing else joined, and that nesting tipped
        // inside panel does not keep it out.
        EXPECT_TRUE(tooltips->IsRegistered(f.builder.GetComponent("tipped")));
        EXPECT_FALSE(tooltips->IsRegistered(f.builder.GetComponent("plain")));
        EXPECT_EQ(tooltips->GetRegisteredCount(), 1u);
    }

    // Without a message area widget the element is skipped with a warning; the document still
    // builds. A tooltip bubble after it brings its own text tooltip manager.
    SolvaneTest::LogCapture log;
    Fixture f;
    // mWithMessageArea is still false in this fixture, so CreateMessageArea returns null. The
    // parent of the skipped element is then not looked up either, which is why the unknown name
    // nope causes no error here although it ends the build in the cases above.
    EXPECT_TRUE(f.Build(Doc("<sharedcomponents><messagemanager parent=\"nope\"/><color_selector/>"
                            "<text_tooltip/></sharedcomponents>",
                            Label("tipped", " tooltip=\"Hello\""))))
        << f.builder.GetErrorText();
    EXPECT_EQ(f.builder.mContext.mMessageArea, nullptr);
    EXPECT_EQ(f.builder.GetComponent(UIBuilder::kMessageAreaName), nullptr);
    TextTooltipManager* bubbleTips = f.builder.mContext.mTextTooltipManager;
    ASSERT_NE(bubbleTips, nullptr);
    // The cast gives null unless the display is a Tooltip, so this tells a manager that shows its
    // texts in a bubble from one that shows them in a message area.
    EXPECT_NE(dynamic_cast<Tooltip*>(bubbleTips->GetDisplay()), nullptr);
    EXPECT_TRUE(bubbleTips->IsRegistered(f.builder.GetComponent("tipped")));
    EXPECT_EQ(log.Count("gui", CLog::kWarning, "Shared component messagemanager is not available"), 1);
    // The colour tool exists: its window opens instead.
    EXPECT_EQ(log.Count("gui", CLog::kWarning, "Shared component color_selector is not available"), 0);
    EXPECT_NE(ColorSelector::GetInstance(), nullptr);
    EXPECT_EQ(log.Count("gui", CLog::kWarning, "Shared component text_tooltip is not available"), 0);
}

// Every kind of bound widget joins the parameter tooltips of the message area as it is built,
// the drawn knobs and bars as much as the older ones, unless its element turns them off.
TEST(GuiSections, BoundWidgetsOfEveryKindJoinTheParameterTooltips)
{
    Fixture f;
    f.builder.mWithMessageArea = true;
    f.generator.mParams[9] = SolvaneTest::FakeParam(0.5f, 0, 0.0, "Level");
    f.builder.mParamNames["Level"] = 9;
    // The widgets share the one parameter Level, so what differs between them is the element kind
    // and the extra attributes. quiet is the same softknob as drawn apart from param-tooltip="0",
    // and the label plain has no parameter at all; these two must stay out of the tooltips.
    const auto widget = [](const std::string& element, const std::string& title, const std::string& extra = "") {
        return "<" + element + " title=\"" + title + "\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" param=\"Level\"" + extra +
               "/>";
    };
    const std::string components = widget("knob", "older", " style=\"kDraggableText\"") + widget("softknob", "drawn") + widget("softbar", "bar") +
                                   widget("textslider", "text") + widget("softknob", "quiet", " param-tooltip=\"0\"") +
                                   Label("plain");
    ASSERT_TRUE(f.Build(Doc("<sharedcomponents><messagemanager/></sharedcomponents>", components)))
        << f.builder.GetErrorText();
    const auto* tooltips = f.builder.mContext.mParamTooltipManager;
    ASSERT_NE(tooltips, nullptr);
    for (const char* name : {"older", "drawn", "bar", "text"})
        EXPECT_TRUE(tooltips->IsRegistered(f.builder.GetComponent(name))) << name;
    for (const char* name : {"quiet", "plain"})
        EXPECT_FALSE(tooltips->IsRegistered(f.builder.GetComponent(name))) << name;
}

// A sub-document with its own constants, styles, components and actions, used twice.
TEST(GuiSections, XmlFileComponents)
{
    // HOLDER is filled in by the test, TITLE by the with element around each inclusion, which
    // turns TITLE_x into one_x and two_x. The document is read twice in one build, so SUBW carries
    // ignore-if-exists; without it the second reading would be a conflict of SUBW with itself.
    const std::string sub =
        "<rootnode><constants><double name=\"SUBW\" value=\"40\" ignore-if-exists=\"1\"/></constants>"
        "<predefined-styles><predefined-style title=\"Cell\" x=\"0\" y=\"0\" w=\"SUBW\" h=\"10\"/>"
        "<predefined-style title=\"Wide:Cell\" w=\"80\"/></predefined-styles>"
        "<components HOLDER><label title=\"TITLE_x\" predefined-style=\"Wide\"/></components>"
        "<actions><test_action title=\"TITLE_act\"/></actions></rootnode>";
    struct Case
    {
        const char* name;
        std::string holder; // attributes of the sub-document's components element
        std::string extra;  // inside the xmlfile_component element
        std::string file;   // "" : the sub-document
        std::string error;
        std::vector<std::string> rootChildren;
    };
    // With geometry on its components element the sub-document gets a holder named after the
    // including element, so the root's children are one and two. Without it the labels hang
    // directly under the root as one_x and two_x. The error cases expect a root left without
    // children.
    const std::vector<Case> cases = {
        {"with a holder, twice", "x=\"0\" y=\"0\" w=\"100\" h=\"50\"", "", "", "", {"one", "two"}},
        {"without a holder, twice", "", "", "", "", {"one_x", "two_x"}},
        {"with children", "", "<label title=\"c\"/>", "", "XML File component one Should not have children", {}},
        {"missing file", "", "", "nothere.xml", "File \"nothere.xml\" not found. Absolute path : nothere.xml", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::string text = sub;
        // The 6 is the length of the word HOLDER, so an empty holder text removes the word and
        // leaves a components element without attributes.
        text.replace(text.find("HOLDER"), 6, c.holder);
        // A case with its own file name passes it on without writing anything, which produces the
        // missing file. The others write the sub-document and include it by its absolute path.
        const std::string file = c.file.empty() ? f.Write("sub.xml", text) : c.file;
        // The sub-document names its parts after the including element through TITLE.
        const bool built = f.Build(Doc("", "<with src=\"TITLE\" string=\"one\"><xmlfile_component title=\"one\" filename=\"" +
                                               file + "\">" + c.extra + "</xmlfile_component></with>"
                                               "<with src=\"TITLE\" string=\"two\"><xmlfile_component title=\"two\" "
                                               "filename=\"" + file + "\"/></with>"));
        EXPECT_EQ(built, c.error.empty());
        EXPECT_EQ(f.Error(), c.error);
        std::vector<std::string> children;
        for (int i = 0; i < f.root.GetNumSmartChildren(); ++i)
            children.push_back(f.root.GetChild(i)->getName().toStdString());
        EXPECT_EQ(children, c.rootChildren);
        if (!c.error.empty())
            continue;
        // The inheriting style of the sub-document applied both times.
        EXPECT_EQ(f.builder.GetComponent("one_x")->getWidth(), 80);
        EXPECT_EQ(f.builder.GetComponent("two_x")->getWidth(), 80);
        EXPECT_NE(f.builder.GetAction("one_act"), nullptr);
        EXPECT_NE(f.builder.GetAction("two_act"), nullptr);
    }
}

// Each actions section, with the connections it leaves on the sources or its error.
TEST(GuiSections, ActionsAndConnections)
{
    // connections is checked for failing cases as well, since an element may have connected before
    // the error. The connect titled B still leaves its connection from A and then fails on the
    // name it shares with a component, so A is expected to have 1.
    struct Case
    {
        const char* name;
        std::string actions;
        int slot;
        std::string error;
        std::map<std::string, std::size_t> connections; // source -> connections made from it
    };
    // Components: A and B emit "Text"; every component has the slot "SetSkin" of the same kind.
    const std::string components =
        "<emitter title=\"A\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/><emitter title=\"B\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>" +
        Label("a_mid_1") + Label("mid2") + Label("other");
    const std::string cannot = "Cannot connect signal ";
    // A multi_connect makes one connection per pair of source and destination, so two sources with
    // the same two destinations give 2 each, and self_connection="0" drops the pair of a source
    // with itself and leaves 1. Sources are taken in order: A is tried against Nope before
    // Tutorial is reached, so that case fails in a slot view, while Tutorial written first ends
    // the element without an error and leaves A with 0.
    const std::vector<Case> cases = {
        {"one connection", "<connect title=\"c\" src=\"A\" signal=\"Text\" dest=\"B\" slot=\"SetSkin\"/>", 0, "", {{"A", 1}}},
        // Every component in name order: the root and the five widgets (A itself too); of the
        // actions only the one with the slot.
        {"dest *", "<mute_action title=\"m\"/><test_action title=\"t\"/>"
                   "<connect title=\"c\" src=\"A\" signal=\"Text\" dest=\"*\" slot=\"SetSkin\"/>",
         0, "", {{"A", 7}}},
        {"dest * fails on a component without the slot",
         "<connect title=\"c\" src=\"A\" signal=\"Text\" dest=\"*\" slot=\"Receive\"/>", 0,
         cannot + "Text from component  (A) to slot Receive for component (A)", {}},
        // Case-sensitive substring anywhere in the name: a_mid_1 and mid2, not other.
        {"subname", "<connect title=\"c\" src=\"A\" signal=\"Text\" dest=\"mid\" slot=\"SetSkin\" subname=\"1\"/>", 0, "",
         {{"A", 2}}},
        {"subname 0 is one name", "<connect title=\"c\" src=\"A\" signal=\"Text\" dest=\"mid\" slot=\"SetSkin\" subname=\"0\"/>",
         0, "Component dest (mid) not found on component or listener", {}},
        {"from an action", "<test_action title=\"t\"/><connect title=\"c\" src=\"t\" signal=\"Text\" dest=\"B\" slot=\"SetSkin\"/>",
         0, "", {{"t", 1}}},
        {"signature mismatch", "<connect title=\"c\" src=\"A\" signal=\"Text\" dest=\"B\" slot=\"SetVisible\"/>", 0,
         cannot + "Text from component  (A) to slot SetVisible for component (B)", {}},
        {"unknown source", "<connect title=\"c\" src=\"Nope\" signal=\"Text\" dest=\"B\" slot=\"SetSkin\"/>", 0,
         "Connector src (Nope) not found on component or listener", {}},
        {"Tutorial in the main view", "<connect title=\"c\" src=\"Tutorial\" signal=\"Text\" dest=\"Nope\" slot=\"SetSkin\"/>",
         0, "Connector src (Tutorial) not found on component or listener", {}},
        {"Tutorial in a slot view", "<connect title=\"c\" src=\"Tutorial\" signal=\"Text\" dest=\"Nope\" slot=\"SetSkin\"/>",
         1, "", {}},
        {"no signal", "<connect title=\"c\" src=\"A\" dest=\"B\" slot=\"SetSkin\"/>", 0,
         "Attribute (signal) required not defined", {}},
        {"multi_connect with self connections",
         "<multi_connect title=\"m\" signal=\"Text\" slot=\"SetSkin\"><src name=\"A\"/><src name=\"B\"/>"
         "<dest name=\"A\"/><dest name=\"B\"/></multi_connect>",
         0, "", {{"A", 2}, {"B", 2}}},
        {"multi_connect without",
         "<multi_connect title=\"m\" signal=\"Text\" slot=\"SetSkin\" self_connection=\"0\"><src name=\"A\"/><src name=\"B\"/>"
         "<dest name=\"A\"/><dest name=\"B\"/></multi_connect>",
         0, "", {{"A", 1}, {"B", 1}}},
        // A main-view-only source ends the element in a slot view, also after other pairs.
        {"multi_connect from Tutorial in a slot view",
         "<multi_connect title=\"m\" signal=\"Text\" slot=\"SetSkin\"><src name=\"A\"/><src name=\"Tutorial\"/>"
         "<src name=\"B\"/><dest name=\"Nope\"/></multi_connect>",
         1, "[multi_connect] Component dest (Nope) not found on component or listener", {}},
        {"multi_connect from Tutorial first in a slot view",
         "<multi_connect title=\"m\" signal=\"Text\" slot=\"SetSkin\"><src name=\"Tutorial\"/><src name=\"A\"/>"
         "<dest name=\"B\"/></multi_connect>",
         1, "", {{"A", 0}}},
        {"multi_connect from Tutorial in the main view",
         "<multi_connect title=\"m\" signal=\"Text\" slot=\"SetSkin\"><src name=\"Tutorial\"/><dest name=\"B\"/>"
         "</multi_connect>",
         0, "[multi_connect] Connector src (Tutorial) not found on component or listener", {}},
        {"multi_connect with another child",
         "<multi_connect title=\"m\" signal=\"Text\" slot=\"SetSkin\"><src name=\"A\"/><to name=\"B\"/></multi_connect>", 0,
         "[multi_connect] Unknown node to, or missing name attribute", {}},
        {"multi_connect without destinations",
         "<multi_connect title=\"m\" signal=\"Text\" slot=\"SetSkin\"><src name=\"A\"/></multi_connect>", 0,
         "[multi_connect] Missing sources or destinations", {}},
        {"multi_connect to nothing",
         "<multi_connect title=\"m\" signal=\"Text\" slot=\"SetSkin\"><src name=\"A\"/><dest name=\"Z\"/></multi_connect>", 0,
         "[multi_connect] Component dest (Z) not found on component or listener", {}},
        {"connect named like a component", "<connect title=\"B\" src=\"A\" signal=\"Text\" dest=\"B\" slot=\"SetSkin\"/>", 0,
         "Name already used for component B.", {{"A", 1}}},
        {"action named twice", "<test_action title=\"t\"/><test_action title=\"t\"/>", 0, "ComponentListener t already found.",
         {}},
        {"unknown action", "<nothing title=\"x\"/>", 0, "Actions - Node not existing nothing title = x", {}},
        {"tuto_action without its widgets", "<tuto_action title=\"tut\"/>", 0,
         "TutoFocusComponent tut_Focus not found .", {}},
        {"no title", "<test_action/>", 0, "Attribute (title) required not defined", {}},
        {"macros in actions", "<for src=\"K\" from=\"1\" to=\"2\"><test_action title=\"act_K\"/></for>"
                              "<actions><connect title=\"c\" src=\"act_2\" signal=\"Text\" dest=\"act_1\" slot=\"SetSkin\"/></actions>",
         0, "", {{"act_2", 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f(c.slot);
        std::string text = Doc("", components);
        // The actions go in after the components, so the widgets they connect are there when the
        // actions are read. rfind takes the last closing tag, which belongs to the document
        // itself.
        text.insert(text.rfind("</rootnode>"), "<actions>" + c.actions + "</actions>");
        const bool built = f.Build(text);
        EXPECT_EQ(built, c.error.empty());
        EXPECT_EQ(f.Error(), c.error);
        for (const auto& [source, count] : c.connections)
            EXPECT_EQ(f.Connections(source), count) << source;
    }
}

TEST(GuiSections, ConnectionsCarryTheSignal)
{
    Fixture f;
    ASSERT_TRUE(f.Build("<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">"
                        "<emitter title=\"A\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/></components><actions>"
                        "<test_action title=\"t1\"/><test_action title=\"t2\"/><mute_action title=\"m\"/>"
                        "<connect title=\"c\" src=\"A\" signal=\"Text\" dest=\"t\" slot=\"SetSkin\" subname=\"1\"/>"
                        "</actions></rootnode>"))
        << f.builder.GetErrorText();
    // Emits straight from the member, and the slots have run by the time the call returns, so the
    // next statements can read the result. The substring t picks t1 and t2 by name and passes over
    // m. The casts rely on SectionsBuilder making an Emitter for emitter and a TestAction for
    // test_action.
    static_cast<Emitter*>(f.builder.GetComponent("A"))->mText("Night");
    EXPECT_EQ(static_cast<TestAction*>(f.builder.GetAction("t1"))->mReceived, std::vector<std::string>{"Night"});
    EXPECT_EQ(static_cast<TestAction*>(f.builder.GetAction("t2"))->mReceived, std::vector<std::string>{"Night"});
}

// Each converter element with what its target receives after the emitter's signals, or the
// error that ends the build.
TEST(GuiSections, DiscreteConverters)
{
    // received covers the build and what follows it: what a converter sends while the GUI is built
    // and what trigger sets off afterwards land in the same list, in that order. Cases with an
    // error leave trigger and received unused.
    struct Case
    {
        const char* name;
        std::string actions;
        std::string error;
        std::function<void(Emitter&)> trigger;
        std::vector<std::string> received; // by the action t
    };
    // Writes the receiving action t ahead of the converter that names it as destination. toT and
    // fromIndex begin with a space, so they can be appended to another attribute without running
    // into it.
    const auto converter = [](const std::string& kind, const std::string& attributes, const std::string& rows) {
        return "<test_action title=\"t\"/><" + kind + " title=\"conv\" " + attributes + ">" + rows + "</" + kind + ">";
    };
    // Three rows make 0 to 2 the indexes that produce something. A constant may also be 3, the
    // number of rows, and then sends nothing, while 4 is refused with "max 3" and -1 because it is
    // negative.
    const std::string abc = "<child string=\"a\"/><child string=\"b\"/><child string=\"c\"/>";
    const std::string toT = " dest=\"t\" slot=\"SetSkin\"";
    const std::string fromIndex = " src=\"A\" signal=\"Index\"";
    // Returns a function that keeps its own copy of the indexes. The parameter is gone by the time
    // the trigger runs, so capturing it by reference would leave the function with a dangling one.
    const auto index = [](std::vector<int> indexes) {
        return [indexes](Emitter& e) {
            for (const int i : indexes)
                e.mIndex(i);
        };
    };
    const auto none = [](Emitter&) {};
    const std::string prefix = "[discrete_<signal/param>_converter] ";
    // With rows a, b, c the indexes 1, 3, -1, 0 yield b and a, because 3 and -1 have no row. An
    // ignored row still takes up its index, and the void signal, which carries no index, runs
    // through the rows and gives a and c. Int rows are calculated, so 2*3 arrives as 6, and
    // colours come out in capitals, 80ff0000 as 80FF0000.
    const std::vector<Case> cases = {
        {"a row per index, outside the rows nothing",
         converter("discrete_signal_converter", "type=\"string\"" + fromIndex + toT, abc), "", index({1, 3, -1, 0}),
         {"b", "a"}},
        {"text without rows is the number",
         converter("discrete_signal_converter", "type=\"string\"" + fromIndex + toT, ""), "", index({12, -3}),
         {"12", "-3"}},
        {"colour rows as AARRGGBB", converter("discrete_signal_converter", "type=\"color\"" + fromIndex + " dest=\"t\" slot=\"SetSkin\"",
                                               "<child color=\"FF102030\"/><child color=\"80ff0000\"/>"),
         "", index({0, 1}), {"FF102030", "80FF0000"}},
        {"an ignored row keeps its place; a void source converts every row",
         converter("discrete_signal_converter", "type=\"string\" src=\"A\" signal=\"Ping\"" + toT,
                   "<child string=\"a\"/><child ignore=\"1\"/><child string=\"c\"/>"),
         "", [](Emitter& e) { e.mPing(); }, {"a", "c"}},
        {"int rows are expressions",
         converter("discrete_signal_converter", "type=\"int\"" + fromIndex + " dest=\"t\" slot=\"Number\"",
                   "<child int=\"2*3\"/><child int=\"-4\"/>"),
         "", index({1, 0}), {"-4", "6"}},
        {"int pairs", converter("discrete_signal_converter", "type=\"int_int\"" + fromIndex + " dest=\"t\" slot=\"Pair\"",
                                "<child int1=\"1\" int2=\"2\"/>"),
         "", index({0}), {"1,2"}},
        {"a constant reaches its target once, while the GUI is built",
         converter("discrete_constant_converter", "type=\"string\" constant=\"2\"" + toT, abc), "", none, {"c"}},
        {"a constant equal to the number of rows sends nothing",
         converter("discrete_constant_converter", "type=\"string\" constant=\"3\"" + toT, abc), "", none, {}},
        // Wired back into its own input, the converter does not call itself without end.
        {"output wired into the converter's own input",
         converter("discrete_signal_converter", "type=\"int\"" + fromIndex + " dest=\"t\" slot=\"Number\"",
                   "<child int=\"0\"/>") +
             "<connect title=\"loop\" src=\"conv\" signal=\"IntChanged\" dest=\"conv\" slot=\"Convert\"/>",
         "", index({0}), {"0"}},
        {"negative constant", converter("discrete_constant_converter", "type=\"string\" constant=\"-1\"", abc),
         "conv: attribute constant must be positive.", none, {}},
        {"constant beyond the rows", converter("discrete_constant_converter", "type=\"string\" constant=\"4\"", abc),
         // The reader puts its (here empty) context before the text.
         ": attribute constant too big: 4 (max 3)", none, {}},
        {"dest without slot", converter("discrete_signal_converter", "type=\"string\" dest=\"t\"", abc),
         "[discrete converter] can't have attribute dest without attribute slot.", none, {}},
        {"signal without src", converter("discrete_signal_converter", "type=\"string\" signal=\"Index\"", abc),
         "[discrete converter] can't have attribute src without attribute signal.", none, {}},
        {"unknown type", converter("discrete_signal_converter", "type=\"float\"", abc), prefix + "Unknown type float", none,
         {}},
        {"no type", converter("discrete_signal_converter", "", abc), "Attribute (type) required not defined", none, {}},
        {"other child", converter("discrete_signal_converter", "type=\"string\"", "<row string=\"a\"/>"),
         prefix + "Unknown node row", none, {}},
        {"ignored row with a value",
         converter("discrete_signal_converter", "type=\"string\"", "<child ignore=\"1\" string=\"a\"/>"),
         prefix + "ignored child can't have a value.conv", none, {}},
        {"row without its value", converter("discrete_signal_converter", "type=\"string\"", "<child int=\"1\"/>"),
         "Attribute (string) required not defined", none, {}},
        {"unknown source", converter("discrete_signal_converter", "type=\"string\" src=\"Z\" signal=\"Index\"", abc),
         "Connector src (Z) not found on component or listener", none, {}},
        {"unknown signal", converter("discrete_signal_converter", "type=\"string\" src=\"A\" signal=\"Nope\"", abc),
         "this signal is not registered: Nope", none, {}},
        {"a text signal is no index", converter("discrete_signal_converter", "type=\"string\" src=\"A\" signal=\"Text\"", abc),
         "Cannot connect signal Text from component  (A) to discrete converter (conv)", none, {}},
        {"unknown destination", converter("discrete_signal_converter", "type=\"string\" dest=\"Z\" slot=\"SetSkin\"", abc),
         "Connector dest (Z) not found on component or listener", none, {}},
        {"output of another signature",
         converter("discrete_signal_converter", "type=\"int\" dest=\"t\" slot=\"SetSkin\"", "<child int=\"1\"/>"),
         "Cannot connect discrete converter (conv) to slot SetSkin for component (t)", none, {}},
        // Mode is at 0.5 of three values: index 1, sent once the GUI is loaded.
        {"parameter converter", converter("discrete_param_converter", "type=\"int\" param=\"Mode\"" + std::string(" dest=\"t\" slot=\"Number\""), ""),
         "", none, {"1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        const bool built = f.Build("<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\"><emitter title=\"A\" "
                                   "x=\"0\" y=\"0\" w=\"5\" h=\"5\"/></components><actions>" +
                                   c.actions + "</actions></rootnode>");
        EXPECT_EQ(built, c.error.empty());
        EXPECT_EQ(f.Error(), c.error);
        if (!built)
            continue;
        EXPECT_NE(f.builder.GetAction("conv"), nullptr);
        // In the case wired into its own input the row for index 0 holds 0, so the converter's
        // output would select the same row again. The single "0" received shows that the returning
        // call was not converted a second time.
        c.trigger(*static_cast<Emitter*>(f.builder.GetComponent("A")));
        EXPECT_EQ(static_cast<TestAction*>(f.builder.GetAction("t"))->mReceived, c.received);
    }
}

// The pages a tabbed group gets from its controllers and the first page its "default" child
// selects: which page components are shown and which buttons are on, or the error.
TEST(GuiSections, TabbedGroupControllers)
{
    // Three pages that stay on the first have a previous page of -1, while a default of 2 leaves
    // page 0, so previous becomes 0. Pages read before an error stay in place, so shown and
    // buttons are compared for failing cases too. In the messages a default without a page appears
    // as -1, and an index past the int range as 2147483647.
    struct Case
    {
        const char* name;
        std::string children; // of the group element
        // With false, a default child leaves the first page selected. The two cases with idx="2"
        // have the same children and differ in this flag alone: one ends on p2, the other on p0.
        bool setActiveOnShow;
        std::string error;
        std::string shown;   // page components shown, of p0 p1 p2 off
        std::string buttons; // buttons on, of b0 b1 b2
        int previous;
    };
    const std::string three = "<controller control=\"b0\" component=\"p0\"/><controller control=\"b1\" component=\"p1\"/>"
                              "<controller control=\"b2\" component=\"p2\"/>";
    // Labels no page names keep the visibility they were built with.
    const std::vector<Case> cases = {
        {"three pages start on the first", three, true, "", "p0 off", "b0", -1},
        {"default by index", three + "<default idx=\"2\"/>", true, "", "p2 off", "b2", 0},
        {"default by index, not when shown", three + "<default idx=\"2\"/>", false, "", "p0 off", "b0", -1},
        {"default by component", three + "<default component=\"p1\"/>", true, "", "p1 off", "b1", 0},
        {"default without a page", three + "<default/>", true, "Idx -1 not valid for tabbed button group tg", "p0 off",
         "b0", -1},
        {"default index beyond the pages", three + "<default idx=\"99999999999\"/>", true,
         "Idx 2147483647 not valid for tabbed button group tg", "p0 off", "b0", -1},
        // A component of two pages stays shown between them; the last page holding it wins.
        {"a component of two pages",
         "<controller control=\"b0\" component=\"p0\" component=\"p2\"/><controller control=\"b1\" component=\"p1\" "
         "component=\"p2\"/><default component=\"p2\"/>",
         true, "", "p1 p2 off", "b1", 0},
        {"controllers from a loop",
         "<for src=\"I\" from=\"0\" to=\"2\"><controller control=\"bI\" component=\"pI\"/></for><default idx=\"1\"/>", true,
         "", "p1 off", "b1", 0},
        {"a page without a button",
         "<controller component=\"p0\"/><controller control=\"b1\" component=\"p1\"/><default idx=\"1\"/>", true, "",
         "p1 p2 off", "b1", -1},
        {"one page with an off component, off",
         "<controller control=\"b0\" component=\"p0\" component_off=\"off\"/><default component=\"off\"/>", true, "",
         "p1 p2 off", "", -1},
        {"one page with an off component, on",
         "<controller control=\"b0\" component=\"p0\" component_off=\"off\"/><default component=\"p0\"/>", true, "",
         "p0 p1 p2", "b0", -1},
        {"one page: no index is out of range",
         "<controller control=\"b0\" component=\"p0\" component_off=\"off\"/><default idx=\"5\"/>", true, "", "p0 p1 p2",
         "b0", -1},
        {"a page after the off component",
         "<controller control=\"b0\" component=\"p0\" component_off=\"off\"/><controller control=\"b1\" component=\"p1\"/>",
         true, "Cannot add another connection when using a tabbed group controlled by one toggle for component tg",
         "p0 p1 p2 off", "b0", -1},
        {"a control that is no button", "<controller control=\"p0\" component=\"p1\"/>", true,
         "Controller (p0) on group tg should be a toggle button", "p0 p1 p2 off", "", -1},
        {"an unknown component", "<controller control=\"b0\" component=\"zz\"/>", true,
         "Widget (zz) not found on node controller", "p0 p1 p2 off", "", -1},
    };
    // The names used as controls are buttons and the names used as components are labels. A case
    // can therefore point a control at p0 to get the error for something that is no toggle button.
    std::string widgets;
    for (const char* name : {"b0", "b1", "b2"})
        widgets += "<button title=\"" + std::string(name) + "\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>";
    for (const char* name : {"p0", "p1", "p2", "off"})
        widgets += Label(name);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        ASSERT_TRUE(f.Build(Doc("", widgets))) << f.builder.GetErrorText();
        std::string text = "<tabbed_group title=\"tg\">" + c.children + "</tabbed_group>";
        // rapidxml parses in place: it writes into the buffer, and its nodes point there. text
        // therefore has to be a modifiable string, declared before the document and left unchanged
        // while the nodes are in use.
        rapidxml::xml_document<char> document;
        document.parse<0>(text.data());
        TabbedGroup group("tg");
        // The group is made by hand and passed to ReadTabbedGroupPages directly, so its state can
        // be read even after an error. The flag has to be set before that call, because the
        // default child is acted on while the pages are being read.
        group.SetSetActiveOnShow(c.setActiveOnShow);
        std::string error;
        try
        {
            // Errors leave this call as exceptions, with no BuildUI around it to turn them into an
            // error text. The test catches them itself, and an error that stays empty means that
            // nothing was thrown.
            f.builder.ReadTabbedGroupPages(&group, document.first_node(), "tg");
        }
        catch (const std::exception& e)
        {
            error = WithoutSource(e.what());
        }
        EXPECT_EQ(error, c.error);
        // The visible names are joined in the fixed order of the loop with single spaces, so the
        // state of four labels compares as one string such as "p1 p2 off". The buttons are
        // collected in the same way.
        std::string shown;
        for (const char* name : {"p0", "p1", "p2", "off"})
            if (f.builder.GetComponent(name)->isVisible())
                shown += (shown.empty() ? "" : " ") + std::string(name);
        std::string buttons;
        for (const char* name : {"b0", "b1", "b2"})
            if (static_cast<Button*>(f.builder.GetComponent(name))->GetToggleState())
                buttons += (buttons.empty() ? "" : " ") + std::string(name);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(group.GetPreviousPage(), c.previous);
    }

    // Any other action is left alone.
    Fixture f;
    ASSERT_TRUE(f.Build(Doc("", widgets)));
    std::string text = "<x title=\"x\"><controller control=\"p0\"/></x>";
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    // This child would be an error in a tabbed group, since p0 is a label and no toggle button.
    // For another kind of action the call has to return without acting on it.
    TestAction other("x", true);
    EXPECT_NO_THROW(f.builder.ReadTabbedGroupPages(&other, document.first_node(), "x"));
}

namespace
{
// The constant __SIZE__ names Size as the size parameter. Its section stands before the
// resolutions, so the parameter is known when the list is held against its values.
std::string ResolutionsDoc(const std::string& resolutions)
{
    return "<rootnode><constants><string name=\"__SIZE__\" param=\"Size\"/></constants><resolutions>" + resolutions +
           "</resolutions><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">" + Label("a") + "</components></rootnode>";
}

// Names and order match the three value names that Fixture gives to Size, as the builder requires.
// The widths and heights are 50, 75 and 100 percent of 1200 by 800.
const std::string kThreeSizes = "<r name=\"50%\" w=\"600\" h=\"400\"/><r name=\"75%\" w=\"900\" h=\"600\"/>"
                                "<r name=\"100%\" w=\"1200\" h=\"800\"/>";

// Counts the changes; tries to change the size again from inside, which the builder ignores.
struct Listener : IResolutionListener
{
    explicit Listener(UIBuilder& builder) : mBuilder(builder) {}
    void OnResolutionChanged() override
    {
        // Counted ahead of the nested SetResolution: if the builder acted on that call and
        // notified again, the count would pass 1. The builder is held by reference, so it has to
        // outlive the listener.
        ++mCalls;
        mBuilder.SetResolution("50%");
    }
    UIBuilder& mBuilder;
    int mCalls = 0;
};
}

TEST(GuiSections, ResolutionListAgainstTheParameter)
{
    struct Case
    {
        const char* name;
        std::string resolutions;
        std::string error;
    };
    const std::string prefix = "The resolutions node doesn't match the size parameter: ";
    // The list has to agree with the parameter in number, names and order. With 50%, 100%, 75% the
    // first difference is at the second entry, and the message gives the parameter's 75% before
    // the list's 100%.
    const std::vector<Case> cases = {
        {"matching", kThreeSizes, ""},
        {"order differs",
         "<r name=\"50%\" w=\"1\" h=\"1\"/><r name=\"100%\" w=\"1\" h=\"1\"/><r name=\"75%\" w=\"1\" h=\"1\"/>",
         prefix + "Got \"75%\" in param, \"100%\" in resolution node."},
        {"one too few", "<r name=\"50%\" w=\"1\" h=\"1\"/><r name=\"75%\" w=\"1\" h=\"1\"/>",
         prefix + "The number of resolutions is not the same."},
        {"no name", "<r w=\"1\" h=\"1\"/>", "Attribute (name) required not defined"},
        {"no height", "<r name=\"50%\" w=\"1\"/>", "resolution 50%: Attribute (h) required not defined"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_EQ(f.Build(ResolutionsDoc(c.resolutions)), c.error.empty());
        EXPECT_EQ(f.Error(), c.error);
        // The id comes from the __SIZE__ constant, whose section is read before the list, so it is
        // expected even when the list is refused.
        EXPECT_EQ(f.builder.mContext.mResolutionParamId, 7);
        // The size text is the parameter's value text.
        EXPECT_EQ(f.builder.mContext.mSizeText, "1.00");
    }
}

// The shell gives internal parameters ids with bit 31 set, which read negative: such a size
// parameter is still held against the list and still sets the image folder.
TEST(GuiSections, AnInternalSizeParameterIsHeldAgainstTheList)
{
    // The value 0x80000007 does not fit a signed 32-bit integer and becomes -2147483641. Code that
    // took a negative id to mean "no size parameter" would skip the comparison, and the list that
    // is too short would then be accepted.
    constexpr int32_t kInternalSize = static_cast<int32_t>(0x80000007u);
    for (const bool matching : {true, false})
    {
        SCOPED_TRACE(matching ? "matching" : "one too few");
        Fixture f;
        // Copies the parameter to the internal id; the name is then redirected there, so a
        // document asking for Size reaches the negative id instead of 7.
        f.generator.mParams[kInternalSize] = f.generator.mParams[7];
        f.builder.mParamNames["Size"] = kInternalSize;
        // The image manager keeps its folder from one build to the next, so a name that no
        // resolution has is set first. Finding 100% afterwards shows that this build has set it.
        VelmoraImageManager::GetInstance()->SetSizeFolder("none");
        const std::string list = matching ? kThreeSizes : "<r name=\"50%\" w=\"1\" h=\"1\"/>";
        EXPECT_EQ(f.Build(ResolutionsDoc(list)), matching);
        EXPECT_EQ(f.builder.mContext.mResolutionParamId, kInternalSize);
        if (matching)
        {
            EXPECT_EQ(VelmoraImageManager::GetInstance()->GetSizeFolder(), "100%");
            EXPECT_EQ(f.builder.mContext.mSizeText, "1.00");
        }
        else
            EXPECT_EQ(f.Error(), "The resolutions node doesn't match the size parameter: The number of resolutions is "
                                 "not the same.");
    }
}

TEST(GuiSections, SetResolutionScalesTheRootAndPicksTheImageFolder)
{
    Fixture f;
    ASSERT_TRUE(f.Build(ResolutionsDoc(kThreeSizes))) << f.builder.GetErrorText();
    // The list's last folder is the one declared with the parameter.
    EXPECT_EQ(VelmoraImageManager::GetInstance()->GetSizeFolder(), "100%");
    Listener listener(f.builder);
    f.builder.AddResolutionListener(&listener);
    // Empties the record of what the build sent, so the next Take returns just the calls made by
    // SetResolution.
    f.generator.Take();

    f.builder.SetResolution("75%");
    // 75% is the second of three values, so the value sent to parameter 7 is 1 / (3 - 1) = 0.5.
    EXPECT_EQ(f.generator.Take(), std::vector<std::string>{"set 7 0.5 0"});
    EXPECT_FLOAT_EQ(f.builder.mContext.mScale, 0.75f);
    EXPECT_EQ(f.root.getWidth(), 900);
    EXPECT_EQ(f.root.getHeight(), 600);
    EXPECT_EQ(VelmoraImageManager::GetInstance()->GetSizeFolder(), "75%");
    // One call, although the listener asked for 50% from inside its notification: the nested
    // request is ignored, so the current resolution is still 75% in the next check.
    EXPECT_EQ(listener.mCalls, 1);
    EXPECT_EQ(f.builder.mContext.mCurrentResolution, "75%");
    // The look-and-feel's text font follows the size.
    const float base = VLookAndFeel::GetInstance()->GetBaseFont().getHeight();
    EXPECT_FLOAT_EQ(VLookAndFeel::GetInstance()->GetCurrentFont().getHeight(), base * 0.75f);

    // The first folder drawn at least as large as the resolution on the display.
    struct FolderCase
    {
        double displayScale;
        const char* resolution;
        const char* folder;
    };
    // The folder needed is the resolution times the display's factor. 50% at 2.0 needs 100 and
    // gets 100%, at 1.0 it needs 50 and gets 50%, and at 1.25 it needs 62.5, for which 75% is the
    // first that is large enough.
    for (const FolderCase& c : {FolderCase{2.0, "50%", "100%"}, FolderCase{1.0, "50%", "50%"},
                                FolderCase{2.0, "75%", "none"}, FolderCase{1.25, "50%", "75%"}})
    {
        SCOPED_TRACE(std::string(c.resolution) + " at " + std::to_string(c.displayScale));
        // From another folder, so each case shows a switch; at scale 2, 75% would need a folder
        // of at least 150: there is none and the folder stays.
        VelmoraImageManager::GetInstance()->SetSizeFolder("none");
        f.builder.mDisplayScale = c.displayScale;
        f.builder.SetResolution(c.resolution);
        EXPECT_EQ(VelmoraImageManager::GetInstance()->GetSizeFolder(), c.folder);
    }
    f.builder.mDisplayScale = 1.0;

    // From the first size, previous has nowhere to go, and next works twice, to 75% and then 100%,
    // before it too reports false. A false result leaves the size alone, as the width of 1200
    // shows.
    f.builder.SetResolution("50%");
    EXPECT_FALSE(f.builder.SelectPreviousResolution());
    EXPECT_TRUE(f.builder.SelectNextResolution());
    EXPECT_EQ(f.builder.mContext.mCurrentResolution, "75%");
    EXPECT_TRUE(f.builder.SelectNextResolution());
    EXPECT_FALSE(f.builder.SelectNextResolution());
    EXPECT_EQ(f.root.getWidth(), 1200);
    EXPECT_FLOAT_EQ(f.builder.mContext.mScale, 1.0f);

    // An unlisted name keeps its name and falls back to the last size; previous then steps
    // to the last one.
    f.builder.SetResolution("60%");
    EXPECT_EQ(f.builder.mContext.mCurrentResolution, "60%");
    EXPECT_FALSE(f.builder.SelectNextResolution());
    EXPECT_TRUE(f.builder.SelectPreviousResolution());
    EXPECT_EQ(f.builder.mContext.mCurrentResolution, "100%");
    // The listener is declared after the fixture and so is destroyed before the builder. Without
    // this removal the builder would be left holding a pointer to a dead object.
    f.builder.RemoveResolutionListener(&listener);
    // The image manager outlives the fixture, so the folder is cleared for the tests that run
    // later.
    VelmoraImageManager::GetInstance()->SetSizeFolder("");
}

TEST(GuiSections, ResolutionForTheScreen)
{
    struct Case
    {
        const char* name;
        float stored; // the parameter
        int width;
        int height;
        float scale;
        const char* chosen;
    };
    // A stored 0.5 is index 1, 900 by 600, which fits into 1000 by 900. A stored 1.0 is 1200 wide
    // and does not fit there, so the choice drops to 75%. In the last case 700 at a factor of 2
    // gives 1400, enough for 1200, and the height of 800 is within 900.
    const std::vector<Case> cases = {
        {"the stored size fits", 0.5f, 1000, 900, 1.0f, "75%"},
        {"the stored size does not fit: the largest that does", 1.0f, 1000, 900, 1.0f, "75%"},
        {"nothing fits: the first", 1.0f, 500, 300, 1.0f, "50%"},
        {"the width is compared at the display's scale", 1.0f, 700, 900, 2.0f, "100%"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        ASSERT_TRUE(f.Build(ResolutionsDoc(kThreeSizes))) << f.builder.GetErrorText();
        // Set after the build, so the choice has to follow the parameter's present value and not
        // the 1.0 that the fixture started with.
        f.generator.mParams[7].mValue = c.stored;
        f.builder.SelectResolutionForScreen(c.width, c.height, c.scale);
        EXPECT_EQ(f.builder.mContext.mCurrentResolution, c.chosen);
    }
}

TEST(GuiSections, SlotViewsKeepTheirScale)
{
    Fixture f(1);
    ASSERT_TRUE(f.Build(ResolutionsDoc(kThreeSizes))) << f.builder.GetErrorText();
    // A size is given by hand so that the later check shows SetResolution leaving it alone; in the
    // main view 50% would make the root 600 by 400.
    f.root.setSize(300, 200);
    VLookAndFeel* look = VLookAndFeel::GetInstance();
    // The look-and-feel is shared by the whole process and may still hold a scaled font from an
    // earlier test. It is put back to the base font so that the comparison at the end depends on
    // this SetResolution alone.
    look->SetCurrentFont(look->GetBaseFont());
    f.builder.SetResolution("50%");
    EXPECT_FLOAT_EQ(f.builder.mContext.mScale, 1.0f);
    EXPECT_EQ(f.root.getWidth(), 300);
    EXPECT_FLOAT_EQ(look->GetCurrentFont().getHeight(), look->GetBaseFont().getHeight());
}

TEST(GuiSections, ModeFileInTheProgramDataFolder)
{
    SolvaneTest::TempDir data;
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied before setenv runs, since changing the environment may invalidate the
    // pointer that getenv returned. After that, old serves only to tell whether the variable was
    // set at all.
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    EXPECT_FALSE(UIBuilder::ReadModeFile("debug"));
    std::filesystem::create_directories(data / "Velmora");
    // The file is empty: its presence turns the mode on, and the mode's name is the start of the
    // file name, so debug looks for debugmode.txt. The same question gave false a moment ago,
    // which shows that the answer is looked up anew on each call.
    SolvaneTest::WriteBytes((data / "Velmora" / "debugmode.txt").string(), "");
    EXPECT_TRUE(UIBuilder::ReadModeFile("debug"));
    EXPECT_FALSE(UIBuilder::ReadModeFile("tutoeditor"));
    // A variable that was unset has to be removed again, because setting it to an empty text would
    // not be the same. The checks above are EXPECTs, so a failed one does not leave the test
    // before the environment is restored.
    if (old != nullptr)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(GuiSections, DebugAndGlobalListeners)
{
    Fixture f;
    ASSERT_TRUE(f.Build(Doc("", Label("a") + Label("b"))));
    TestAction debug("debug", false);
    TestAction global("global", false);
    f.builder.SetDebugListener(&debug);
    f.builder.SetGlobalComponentListener(&global);
    // The listeners are set after the build, so they have to reach components that already exist,
    // the root as well as the labels.
    for (const char* name : {"View Component", "a", "b"})
    {
        SmartComponent* component = f.builder.GetComponent(name);
        EXPECT_TRUE(component->IsDebugListened()) << name;
        EXPECT_TRUE(debug.IsWatching(component)) << name;
        EXPECT_TRUE(global.IsWatching(component)) << name;
    }
    // The same listener again touches nothing.
    f.builder.GetComponent("a")->SetDebugListened(false);
    // The flag on a was cleared by hand just before. If setting the same listener went through the
    // components again, the flag would come back.
    f.builder.SetDebugListener(&debug);
    EXPECT_FALSE(f.builder.GetComponent("a")->IsDebugListened());

    // Both listeners are declared after the fixture and are destroyed before the builder, so
    // setting null also takes their addresses away from it in time. The loop then checks that the
    // components were released, the root included.
    f.builder.SetDebugListener(nullptr);
    f.builder.SetGlobalComponentListener(nullptr);
    for (const char* name : {"View Component", "a", "b"})
    {
        SmartComponent* component = f.builder.GetComponent(name);
        EXPECT_FALSE(component->IsDebugListened()) << name;
        EXPECT_FALSE(debug.IsWatching(component)) << name;
        EXPECT_FALSE(global.IsWatching(component)) << name;
    }
}

// Documents that include themselves end with an error instead of recursing without end.
// The about panel opens; a component of that name of another kind, or none, is reported. The
// preset browser's search bar takes the keyboard with the caret after its text; a plain text
// box of that name is left alone without a message; none is reported.
TEST(GuiSections, AboutBoxAndSearchBar)
{
    const std::string about = "No component called AboutPanel";
    const std::string search = "No component called searchbar";
    {
        // The inner scope gives this part its own log, which ends before the second one starts, so
        // the zero errors expected here and the single ones expected below do not mix.
        SolvaneTest::LogCapture log;
        Fixture f;
        // The searchbar of this document is an ordinary text box with the same name as the preset
        // browser's bar, so FocusSearchBar has to tell the two apart by type.
        ASSERT_TRUE(f.Build(Doc("", "<aboutpanel title=\"AboutPanel\" x=\"0\" y=\"0\" w=\"50\" h=\"50\"/>"
                                    "<textbox title=\"searchbar\" x=\"0\" y=\"60\" w=\"100\" h=\"20\" "
                                    "editable=\"1\" text=\"plain\"/>")))
            << f.builder.GetErrorText();
        auto* panel = dynamic_cast<AboutPanel*>(f.builder.GetComponent("AboutPanel"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetFlags(), 27);
        // The panel is hidden first, because it could already be visible after the build and the
        // check following OpenAboutBox would then prove nothing.
        panel->setVisible(false);
        f.builder.OpenAboutBox();
        EXPECT_TRUE(panel->isVisible());
        panel->setVisible(false);

        // On screen, so that a focus request could be honoured.
        f.root.setBounds(0, 0, 300, 200);
        f.root.addToDesktop(0);
        f.root.setVisible(true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        auto* plain = dynamic_cast<TextBox*>(f.builder.GetComponent("searchbar"));
        ASSERT_NE(plain, nullptr);
        f.builder.FocusSearchBar();
        // Focus can arrive later through the message loop, so the loop runs for 200 ms before the
        // test concludes that the plain text box was left alone.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
        EXPECT_FALSE(plain->GetEditor().hasKeyboardFocus(true));
        EXPECT_FALSE(plain->IsEditing());

        TextBoxAttributes attributes;
        attributes.mEditable = true;
        auto bar = std::make_unique<PresetBrowser::SmartSearchBarPresetBrowser>("searchbar", attributes, nullptr);
        bar->setBounds(0, 100, 200, 24);
        f.root.addAndMakeVisible(*bar);
        bar->SetText("bass");
        // The caret is put at the start, so the position 4 found later, the length of "bass",
        // shows that FocusSearchBar moved it behind the text.
        bar->GetEditor().setCaretPosition(0);
        // Replaces the text box in the builder's name table, so FocusSearchBar finds the real bar
        // under the same name. The table holds a plain pointer while bar keeps the ownership, so
        // the entry has to be erased before bar is reset.
        f.builder.mContext.mComponents["searchbar"] = bar.get();
        f.builder.FocusSearchBar();
        // Polls in steps of 20 ms and stops as soon as the editor has the focus, for at most 100
        // rounds, about 2 seconds. The loop has to keep dispatching messages, since the focus
        // cannot arrive while the thread is blocked.
        for (int i = 0; i < 100 && !bar->GetEditor().hasKeyboardFocus(true); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_TRUE(bar->GetEditor().hasKeyboardFocus(true));
        EXPECT_TRUE(bar->IsEditing());
        EXPECT_EQ(bar->GetEditor().getCaretPosition(), 4);
        EXPECT_TRUE(bar->GetEditor().getHighlightedRegion().isEmpty());
        f.builder.mContext.mComponents.erase("searchbar");
        bar.reset();
        // The bar's pending focus retry runs once more, finds it gone and ends.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(150);
        f.root.removeFromDesktop();
        EXPECT_EQ(log.Count("gui", CLog::kError, about), 0);
        EXPECT_EQ(log.Count("gui", CLog::kError, search), 0);
    }
    SolvaneTest::LogCapture log;
    Fixture f;
    // The label has the right name and the wrong type, and there is no searchbar at all, so both
    // ways of lacking the component are covered, with one message expected for each.
    ASSERT_TRUE(f.Build(Doc("", Label("AboutPanel"))));
    f.builder.OpenAboutBox();
    f.builder.FocusSearchBar();
    EXPECT_EQ(log.Count("gui", CLog::kError, about), 1);
    EXPECT_EQ(log.Count("gui", CLog::kError, search), 1);
    EXPECT_EQ(log.Count("gui", CLog::kError, "UIBuilder::FocusSearchBar ] " + search), 1);
}

TEST(GuiSections, SelfIncludingDocumentsStop)
{
    struct Case
    {
        const char* name;
        std::string text; // SELF stands for the file's own path
        // Used when a section of the outer document does the including. When it is empty, the
        // outer document includes the file through an xmlfile_component instead.
        std::string section;
    };
    const std::vector<Case> cases = {
        {"xmlfile_component", "<rootnode><components><xmlfile_component title=\"t\" filename=\"SELF\"/></components></rootnode>",
         ""},
        {"constants xmlfile", "<rootnode><constants><xmlfile filename=\"SELF\"/></constants><components/></rootnode>",
         "<constants><xmlfile filename=\"SELF\"/></constants>"},
        {"predef-xml-file twice per level",
         "<rootnode><predefined-styles><predef-xml-file filename=\"SELF\"/><predef-xml-file filename=\"SELF\"/>"
         "</predefined-styles><components/></rootnode>",
         "<predefined-styles><predef-xml-file filename=\"SELF\"/></predefined-styles>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        const std::string self = (f.temp / "self.xml").string();
        // Works on a copy of the text and swaps SELF for the full path, which is known only once
        // the fixture's folder exists.
        auto replaced = [&](std::string text) {
            for (std::size_t at = text.find("SELF"); at != std::string::npos; at = text.find("SELF", at))
                text.replace(at, 4, self);
            return text;
        };
        f.Write("self.xml", replaced(c.text));
        const std::string include =
            c.section.empty() ? "<xmlfile_component title=\"t\" filename=\"" + self + "\"/>" : Label("a");
        EXPECT_FALSE(f.Build(Doc(replaced(c.section), include)));
        const std::string error = f.Error();
        // Two bounds can end such a document: the nesting depth of 32 and the total of 4096
        // sub-documents. The total matters where a file includes itself twice, since the number of
        // inclusions could then double with each level. The test accepts either message, provided
        // the error starts with it.
        EXPECT_TRUE(error.rfind("Sub-documents nested deeper than 32: " + self, 0) == 0 ||
                    error.rfind("More than 4096 sub-documents in one build: " + self, 0) == 0)
            << error;
    }
}

// Connections that call each other in a ring, or fan out at every step, end instead of
// exhausting the stack or running for ever.
TEST(GuiSections, ConnectionCyclesEnd)
{
    struct Case
    {
        const char* name;
        std::string connections;
        // For the ring this 32 meets the lower check of 32 calls, so its count has to be exact.
        // The fan-out gets a loose upper bound: A feeds B and C, and both feed A again, so the
        // calls double with each round.
        long maxCalls;
    };
    const auto connect = [](const std::string& title, const std::string& src, const std::string& dest) {
        return "<connect title=\"" + title + "\" src=\"" + src + "\" signal=\"Count\" dest=\"" + dest +
               "\" slot=\"Bump\"/>";
    };
    const std::vector<Case> cases = {
        // A calls B calls A...: stopped at the nesting limit.
        {"ring", connect("ab", "A", "B") + connect("ba", "B", "A"), 32},
        // Every call makes two: without a bound 2^n calls.
        {"fan-out", connect("ab", "A", "B") + connect("ac", "A", "C") + connect("ba", "B", "A") +
                        connect("ca", "C", "A"),
         200000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::string components;
        for (const char* n : {"A", "B", "C"})
            components += std::string("<counter title=\"") + n + "\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>";
        std::string text = Doc("", components);
        text.insert(text.rfind("</rootnode>"), "<actions>" + c.connections + "</actions>");
        ASSERT_TRUE(f.Build(text)) << f.builder.GetErrorText();
        auto* a = static_cast<Counter*>(f.builder.GetComponent("A"));
        auto* b = static_cast<Counter*>(f.builder.GetComponent("B"));
        auto* cc = static_cast<Counter*>(f.builder.GetComponent("C"));
        // Emitting from A is not itself a counted call: the first one is B's, with the value 0.
        // The chain then runs through the widgets, so the total is summed over the three counters.
        a->mCount(0);
        const long calls = a->mCalls + b->mCalls + cc->mCalls;
        EXPECT_GE(calls, 32);
        EXPECT_LE(calls, c.maxCalls);
        // A later, unrelated emission is not refused because of the last one.
        const long before = b->mCalls;
        // The old connections are removed and a single one from A to B is made in code, so the
        // next emission must add exactly one call. A nesting count left over from the chain that
        // was cut short would refuse it.
        cc->mCount.disconnect_all_slots();
        a->mCount.disconnect_all_slots();
        b->mCount.disconnect_all_slots();
        ASSERT_TRUE(SignalConnector(a, b).Connect("Count", "Bump"));
        a->mCount(0);
        EXPECT_EQ(b->mCalls, before + 1);
    }
}

// Documents the GUI document fuzzer once crashed on (geometry past the int range, connections
// that resize each other without end) build or fail, with the fuzzer's options.
TEST(GuiSections, DocumentsThatOnceCrashed)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_FIXTURES_DIR) / "gui" / "fuzz";
    // Counts the documents, because a folder without any would run the loop zero times and the
    // test would pass unnoticed; the last check asks for at least five.
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        SCOPED_TRACE(entry.path().filename().string());
        ++count;
        // The root is declared before the builder, which is given its address, so it is destroyed
        // after it. Both are new for each document, so nothing carries over from the one before.
        SmartComponent root(UIBuilder::kRootComponentName);
        UIBuilder builder;
        builder.SetRootComponent(&root);
        builder.SetOptions(UIBuilder::kOptionStrict);
        builder.mContext.mTextConstants["PARAM_IDX"] = "";
        (void)builder.BuildUI(entry.path().string(), "", false);
        // Applies the listed resolutions one after another, which resizes the root and notifies
        // whatever is attached to it, beyond what the build does. This runs after a failed build
        // too, with the resolutions that were read by then.
        for (const auto& resolution : builder.mContext.mResolutions)
            builder.SetResolution(resolution.mName);
        for (const auto& [name, component] : builder.mContext.mComponents)
        {
            // Entries without a component are skipped, as the checks go through the pointer. The
            // root is left out because its size is set by SetResolution and not by an element's
            // geometry.
            if (component == nullptr || component == &root)
                continue;
            const juce::Rectangle<int> bounds = component->getBounds();
            // Widened to 64 bits before abs, since the absolute value of the smallest int does not
            // fit an int and adding the width could overflow as well. The limit is 2 * 16777216 =
            // 33554432, far inside the int range, so geometry that ran away is caught before it
            // reaches the edge.
            EXPECT_LE(std::abs(static_cast<long long>(bounds.getX())) + bounds.getWidth(), 2LL * 16777216) << name;
            EXPECT_LE(std::abs(static_cast<long long>(bounds.getY())) + bounds.getHeight(), 2LL * 16777216) << name;
        }
    }
    EXPECT_GE(count, 5u);
}
