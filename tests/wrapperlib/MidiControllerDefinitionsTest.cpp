// The controller definitions file: what it builds, every refusal with its message, the names
// list, the default definition, the selection at load and the RPN/NRPN actions of a
// configuration.
#include "DescriptionTestSupport.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

#include "vezivarozedora/src/MessageThread.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::WrapperLib;
using Velmora::VeziVarozedOra::MessageThread;
using Velmora::VeziVarozedOra::MidiConfig;

// Parameters of the fixture: CUTOFF 7, RESO 8, MODE 9 (a list of three values), TEXT 10,
// and an internal id.
const std::map<std::string, int32_t> kParams = {
    {"CUTOFF", 7}, {"RESO", 8}, {"MODE", 9}, {"TEXT", 10}, {"INTERNAL", static_cast<int32_t>(0x80000005u)}};

// Unknown names give -1. That is the one reserved value, not any negative number: INTERNAL is
// 0x80000005, which as int32_t is negative and still a valid id.
int32_t Resolve(const std::string& name)
{
    const auto it = kParams.find(name);
    return it == kParams.end() ? -1 : it->second;
}

// A parameter reduced to its id and item count. Zero items means it is no list; the listener calls
// do nothing because no test changes a value.
class ListParam : public ParamInterface
{
public:
    ListParam(uint32_t id, std::size_t items) : mId(id), mItems(items) {}
    void AddListener(IParamListener*) override {}
    bool RemoveListener(IParamListener*) override { return false; }
    const ParamValue* GetValue() const override { return &mValue; }
    const std::string& GetName() const override { return mName; }
    uint32_t GetId() const override { return mId; }
    float GetDefaultValue() const override { return 0.0f; }
    bool IsList() const override { return mItems > 0; }
    std::size_t GetItemCount() const override { return mItems; }

private:
    uint32_t mId;
    std::size_t mItems;
    ParamValue mValue;
    std::string mName = "p";
};

// Stands in for the plug-in's controller: it supplies parameters, whose item counts the parser
// compares with item lists, and a text store in which the manager remembers the selected
// definition.
class FakeController : public IMidiOutputController
{
public:
    // Only MODE and CUTOFF have an object. For the other ids the fixture resolves, such as RESO
    // and TEXT, the result is null, so the parser also meets a known id without a parameter behind
    // it.
    ParamInterface* GetParamInterface(uint32_t paramId) override
    {
        if (paramId == 9)
            return &mMode;
        return paramId == 7 ? &mCutoff : nullptr;
    }
    // On a missing key the result is false and text is left as it was, which lets the manager tell
    // "nothing remembered" from an empty name.
    bool GetTextValue(const std::string& key, std::string& text) override
    {
        const auto it = mTexts.find(key);
        if (it == mTexts.end())
            return false;
        text = it->second;
        return true;
    }
    void SetTextValue(const std::string& key, const std::string& text) override { mTexts[key] = text; }

    // Public so that a test can plant a remembered name before a load and read what the manager
    // stored after it.
    std::map<std::string, std::string> mTexts;

private:
    // Three items, matching the three values of MODE: an action on it with an item list must name
    // exactly three.
    ListParam mMode{9, 3};
    ListParam mCutoff{7, 0};
};

// GoogleTest builds a new fixture for each test, so neither files nor remembered texts pass from
// one test to the next.
class MidiControllerDefinitions : public ::testing::Test
{
protected:
    // Adds the XML declaration and the root element, so callers give only the root's children. The
    // default file name is the same for every call; a test that needs a second file beside the
    // first passes its own name.
    std::string Write(const std::string& rootContent, const std::string& name = "controllers.prefmidi.xml")
    {
        const auto path = mTemp / name;
        SolvaneTest::WriteBytes(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>" + rootContent +
                                          "</rootnode>\n");
        return path.string();
    }

    SolvaneTest::TempDir mTemp;
    FakeController mController;
};

// A file whose only definition is "Pad" with the given children.
std::string Pad(const std::string& children)
{
    // The default refers to the controller defined right after it, so the frame itself is valid
    // and a refusal can only come from the children.
    return "<defaultcontroller name=\"Pad\"/><controller name=\"Pad\" midiname=\"Pad Out\">" + children +
           "</controller>";
}
}

TEST_F(MidiControllerDefinitions, ReadsDevicesOptionsActionsAndFlags)
{
    // Several port names are given by repeating midiname or inputname within one element. Strict
    // XML forbids duplicate attributes, so the reader used here has to accept them and keep their
    // order.
    const std::string path = Write(R"(
        <defaultcontroller name="Keys"/>
        <midiconfig name="ignored here"><assignment controller="1" channel="0" param="CUTOFF"/></midiconfig>
        <controller name="Surface" midiname="Surface A" midiname="Surface B" synth="1" midiforward="1" openoutput="0">
            <action type="set_value" version="1" param="CUTOFF" itemid="21" transmitfromcc="1"/>
            <action type="rpn" param="INTERNAL" itemid="4660" onvalue="0x7F"/>
            <action type="send_current_values" init="1"/>
            <actions type="set_led" version="2" onvalue="9">
                <param param="MODE" onvalue="010" onlyfromcc="1">
                    <item itemid="3"/><item all_items_off="1"/><item itemid="5"/>
                </param>
                <init itemid="127"/>
                <init><item itemid="1"/><item itemid="2"/></init>
            </actions>
            <actions type="lcd" version="2"><param param="TEXT" transmitfromcc="0"/></actions>
            <flags display_values="1" fix_browsing_params="1"/>
            <flags fix_browsing_params="0" can_select_filtering_mode="1"/>
        </controller>
        <controller name="Keys" midiname="Keys Out" midiname="Keys Out 2" inputname="Keys In" inputname="Keys In 2"
                    substr="0"/>
        <controller name="Any Pad" midiname="Pad" substr="1"/>)");
    OutputMidiManager manager(&mController);
    ASSERT_TRUE(manager.ParseControllerXmlFile(path, Resolve));

    const std::vector<MidiControllerDefinition>& definitions = manager.GetDefinitions();
    ASSERT_EQ(definitions.size(), 3u); // the default names a controller: nothing appended
    // CUTOFF is also assigned in the midiconfig above, yet this does not count as a second
    // assignment: this parser reads only the controller elements and the default.
    const MidiControllerDefinition& surface = definitions[0];
    EXPECT_EQ(surface.name, "Surface");
    EXPECT_EQ(surface.outputNames, (std::vector<std::string>{"Surface A", "Surface B"}));
    // Without any inputname the output names serve as input names too.
    EXPECT_EQ(surface.inputNames, surface.outputNames);
    EXPECT_FALSE(surface.openOutput);
    EXPECT_TRUE(surface.synth);
    EXPECT_TRUE(surface.midiForward);
    EXPECT_FALSE(surface.substringMatch);
    // Flags add up over several elements, and a later 0 clears an earlier 1: display_values stays
    // set, fix_browsing_params is set and then cleared, can_select_filtering_mode is added.
    EXPECT_EQ(surface.flags, ControllerFlags::kDisplayValues | ControllerFlags::kCanSelectFilteringMode);

    // One action per parameter: CUTOFF, INTERNAL, MODE and TEXT. Actions for init are kept in a
    // list of their own.
    ASSERT_EQ(surface.actions.size(), 4u);
    const MidiOutputAction* cutoff = surface.FindAction(7);
    ASSERT_NE(cutoff, nullptr);
    EXPECT_EQ(cutoff->type, MidiOutputActionType::SetValue);
    EXPECT_EQ(cutoff->version, 1);
    EXPECT_EQ(cutoff->paramId, 7);
    EXPECT_EQ(cutoff->itemId, 21u);
    // -1 marks an absent onvalue; a given one is 0 to 127, so the two cannot be confused.
    EXPECT_EQ(cutoff->onValue, -1);
    EXPECT_EQ(cutoff->ccMode, CcMode::TransmitFromCc);

    // The cast repeats the one in kParams, so the lookup uses the same negative int32_t key.
    const MidiOutputAction* rpn = surface.FindAction(static_cast<int32_t>(0x80000005u));
    ASSERT_NE(rpn, nullptr);
    EXPECT_EQ(rpn->type, MidiOutputActionType::Rpn);
    EXPECT_EQ(rpn->version, 1); // not read for rpn
    // The file gives 4660 in decimal, which is 0x1234.
    EXPECT_EQ(rpn->itemId, 0x1234u);
    EXPECT_EQ(rpn->onValue, 127); // "0x7F"

    const MidiOutputAction* mode = surface.FindAction(9);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->type, MidiOutputActionType::SetLed);
    EXPECT_EQ(mode->version, 2);
    EXPECT_EQ(mode->itemId, 0u);
    // The all_items_off entry becomes 0 and keeps its place in the list. Position matters, as each
    // item belongs to one of the three values of MODE. A plain itemid of 0 is refused, so 0 has
    // just this one meaning.
    EXPECT_EQ(mode->items, (std::vector<uint32_t>{3, 0, 5}));
    EXPECT_EQ(mode->onValue, 8); // octal "010"; the group's own onvalue is not read
    EXPECT_EQ(mode->ccMode, CcMode::OnlyFromCc);

    const MidiOutputAction* text = surface.FindAction(10);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->type, MidiOutputActionType::Lcd);
    // transmitfromcc="0" is the same as leaving it out; only "1" changes the mode.
    EXPECT_EQ(text->ccMode, CcMode::Default);

    // Init actions keep the file's order: first the single action with init="1", then the two init
    // children of the set_led group.
    ASSERT_EQ(surface.initActions.size(), 3u);
    EXPECT_EQ(surface.initActions[0].type, MidiOutputActionType::SendCurrentValues);
    EXPECT_EQ(surface.initActions[1].type, MidiOutputActionType::SetLed);
    EXPECT_EQ(surface.initActions[1].itemId, 127u);
    EXPECT_EQ(surface.initActions[2].items, (std::vector<uint32_t>{1, 2}));
    // An init action belongs to no parameter, which -1 expresses, the same value Resolve gives for
    // an unknown name.
    for (const MidiOutputAction& init : surface.initActions)
        EXPECT_EQ(init.paramId, -1);

    EXPECT_EQ(definitions[1].outputNames, (std::vector<std::string>{"Keys Out", "Keys Out 2"}));
    EXPECT_EQ(definitions[1].inputNames, (std::vector<std::string>{"Keys In", "Keys In 2"}));
    // This controller has no openoutput attribute, so the default is to open the device.
    EXPECT_TRUE(definitions[1].openOutput);
    EXPECT_TRUE(definitions[2].substringMatch);

    // Addresses are compared: the lookup returns a reference to the stored definition and no copy.
    EXPECT_EQ(&manager.FindController("Keys"), &definitions[1]);
    EXPECT_EQ(manager.FindController("keys").name, ""); // exact, case-sensitive
}

// Each case holds one fault. The parser has to throw with exactly the given text, keep no
// definition and write two error lines to the log.
TEST_F(MidiControllerDefinitions, MalformedFilesAreRefusedWithTheirMessage)
{
    struct Case
    {
        const char* what;
        std::string root;
        std::string message; // "{path}" stands for the file's path
    };
    // The tag is left open on purpose, so a case can append the attribute under test and close it,
    // or close it with children.
    const std::string action = R"(<action type="set_value" version="1" param="CUTOFF" itemid="1" )";
    // Prefix of the messages that name the controller. Those on a missing or non-boolean attribute
    // come without it.
    const std::string p = "Pad: ";
    // Numbers are parsed first and ranged second: "0x80" is read as 128 and gets the range
    // message, while "high" and 99999999999, too big for an int, are quoted as bad. For the two cc
    // modes presence counts, so "1" with "0" is refused as well. Item 4294967301 is 2^32 + 5: cut
    // to 32 bits it would be 5 and pass, so the range check needs the full number.
    const Case cases[] = {
        {"onvalue -1", Pad(action + R"(onvalue="-1"/>)"), p + "onvalue must be between 0 and 127."},
        {"onvalue 128", Pad(action + R"(onvalue="128"/>)"), p + "onvalue must be between 0 and 127."},
        {"onvalue 0x80", Pad(action + R"(onvalue="0x80"/>)"), p + "onvalue must be between 0 and 127."},
        {"onvalue text", Pad(action + R"(onvalue="high"/>)"), p + "Bad onvalue: high"},
        {"onvalue beyond int", Pad(action + R"(onvalue="99999999999"/>)"), p + "Bad onvalue: 99999999999"},
        {"onvalue on lcd", Pad(R"(<action type="lcd" version="2" param="TEXT" onvalue="1"/>)"),
         p + "lcd: can't have 'onvalue' attribute."},
        {"version 3", Pad(R"(<action type="set_value" version="3" param="CUTOFF" itemid="1"/>)"),
         p + "Bad version for action node: '3'. Max version is 2"},
        {"version 0", Pad(R"(<action type="set_led" version="0" param="CUTOFF" itemid="1"/>)"),
         p + "Bad version for action node: '0'. Max version is 2"},
        {"version text", Pad(R"(<action type="set_value" version="v1" param="CUTOFF" itemid="1"/>)"),
         p + "Bad version for action node: 'v1'"},
        {"version negative", Pad(R"(<action type="set_value" version="-1" param="CUTOFF" itemid="1"/>)"),
         p + "Bad version for action node: '-1'"},
        {"version missing", Pad(R"(<action type="set_value" param="CUTOFF" itemid="1"/>)"),
         "Attribute (version) required not defined"},
        {"colour on protocol 1", Pad(R"(<action type="set_led_color" version="1" param="CUTOFF" itemid="1"/>)"),
         p + "Action 'set_led_color' not supported by protocol version 1"},
        {"lcd on protocol 1", Pad(R"(<action type="lcd" version="1" param="TEXT"/>)"),
         p + "Action 'lcd' not supported by protocol version 1"},
        {"unknown type", Pad(R"(<action type="blink" version="1" param="CUTOFF"/>)"),
         p + "Unknown midi message type 'blink'"},
        {"type missing", Pad(R"(<action version="1" param="CUTOFF"/>)"), "Attribute (type) required not defined"},
        {"lcd at init", Pad(R"(<action type="lcd" version="2" init="1" param="TEXT"/>)"),
         p + "lcd action can't be done at init."},
        {"lcd at init in a group", Pad(R"(<actions type="lcd" version="2"><init/></actions>)"),
         p + "lcd or display_value action can't be done at init."},
        {"both cc modes", Pad(action + R"(transmitfromcc="1" onlyfromcc="0"/>)"),
         p + "can't have both transmitfromcc and onlyfromcc."},
        {"both cc modes in a group",
         Pad(R"(<actions type="rpn"><param param="RESO" itemid="2" transmitfromcc="0" onlyfromcc="1"/></actions>)"),
         p + "can't have both transmitfromcc and onlyfromcc."},
        {"cc mode not boolean", Pad(action + R"(transmitfromcc="yes"/>)"),
         "Invalid argument for attribute transmitfromcc in node action: required 0 or 1 instead of : yes"},
        {"param twice", Pad(action + "/>" + action + "/>"), p + "param CUTOFF has been assigned twice."},
        {"param twice in a group",
         Pad(action + R"(/><actions type="nrpn"><param param="CUTOFF" itemid="1"/></actions>)"),
         p + "paramid 7 have been assigned two times."},
        {"unknown parameter", Pad(R"(<action type="rpn" param="NOPE" itemid="1"/>)"), p + "bad parameter name: NOPE"},
        {"action without init or param", Pad(R"(<action type="rpn" itemid="1"/>)"),
         "  Pad: single action node requires \"init\" or \"param\" attribute.\n"
         "  Did you mean \"actions\" instead of \"action\" ?\n"},
        {"actions with param", Pad(R"(<actions type="rpn" param="CUTOFF"/>)"),
         "  Pad: actions node can't have \"init\" or \"param\" attribute (must be child nodes).\n"
         "  Did you mean \"action\" instead of \"actions\" ?\n"},
        {"itemid and items on a param child",
         Pad(R"(<actions type="set_value" version="2"><param param="CUTOFF" itemid="1"><item itemid="2"/></param></actions>)"),
         p + "action on param CUTOFF: can't have an itemid attribute and a list of items'"},
        {"itemid and items on an action", Pad(action + R"(><item itemid="2"/></action>)"),
         p + "action on init : can't have an itemid attribute and a list of items'"},
        {"no item on an init", Pad(R"(<actions type="set_led" version="1"><init/></actions>)"),
         p + "action on init : must have either an itemid attribute or a list of items'"},
        {"itemid text", Pad(R"(<action type="set_value" version="1" param="CUTOFF" itemid="knob"/>)"),
         p + "Bad itemid: knob"},
        {"itemid negative", Pad(R"(<action type="set_value" version="1" param="CUTOFF" itemid="-1"/>)"),
         p + "Bad itemid: -1"},
        {"item 0", Pad(R"(<action type="set_led" version="1" init="1"><item itemid="0"/></action>)"),
         p + "cannot have itemid=0. You must use all_items_off='1' (all others items are off)"},
        {"all_items_off true", Pad(R"(<action type="set_led" version="1" init="1"><item all_items_off="true"/></action>)"),
         p + "noitem=1 is the only syntax enabled with attribute all_items_off"},
        {"item with both", Pad(R"(<action type="set_led" version="1" init="1"><item itemid="1" all_items_off="1"/></action>)"),
         p + "must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)"},
        {"item with neither", Pad(R"(<action type="set_led" version="1" init="1"><item/></action>)"),
         p + "must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)"},
        {"item text", Pad(R"(<action type="set_led" version="1" init="1"><item itemid="x"/></action>)"),
         p + "Bad itemid: x"},
        {"items against a list parameter",
         Pad(R"(<action type="set_value" version="1" param="MODE"><item itemid="1"/><item itemid="2"/></action>)"),
         p + "nb items (2) MUST BE EQUAL to param nb items (3)"},
        {"itemid on lcd", Pad(R"(<action type="lcd" version="2" param="TEXT" itemid="1"/>)"),
         p + "lcd action can't have an itemid attribute or a list of items.'"},
        {"items on send_current_values",
         Pad(R"(<action type="send_current_values" init="1"><item itemid="1"/></action>)"),
         p + "send_current_values action can't have an itemid attribute or a list of items.'"},
        // Numbers the messages cannot carry.
        {"SysEx item 128", Pad(R"(<action type="set_value" version="2" param="CUTOFF" itemid="128"/>)"),
         p + "itemid 128 is out of range: a SysEx item is 0 to 127."},
        {"SysEx item beyond 32 bits", Pad(R"(<action type="set_led" version="1" param="CUTOFF" itemid="4294967301"/>)"),
         p + "itemid 4294967301 is out of range: a SysEx item is 0 to 127."},
        {"SysEx item 200 in a list",
         Pad(R"(<action type="set_led_color" version="2" init="1"><item itemid="1"/><item itemid="200"/></action>)"),
         p + "itemid 200 is out of range: a SysEx item is 0 to 127."},
        {"RPN number 16384", Pad(R"(<action type="rpn" param="CUTOFF" itemid="16384"/>)"),
         p + "itemid 16384 is out of range: an RPN/NRPN number is 0 to 16383."},
        {"NRPN number 16384 in a list", Pad(R"(<action type="nrpn" init="1"><item itemid="16384"/></action>)"),
         p + "itemid 16384 is out of range: an RPN/NRPN number is 0 to 16383."},
        // The controller element.
        {"no default", R"(<controller name="Pad" midiname="Pad Out"/>)", "Node (defaultcontroller) required not defined "},
        {"default without name", R"(<defaultcontroller/><controller name="Pad" midiname="Pad Out"/>)",
         "Attribute (name) required not defined"},
        {"controller without name", R"(<defaultcontroller name="Pad"/><controller midiname="Pad Out"/>)",
         "Attribute (name) required not defined"},
        {"controller without midiname", R"(<defaultcontroller name="Pad"/><controller name="Pad"/>)",
         "Attribute (midiname) required not defined"},
        {"inputname with substr",
         R"(<defaultcontroller name="Pad"/><controller name="Pad" midiname="A" inputname="B" substr="1"/>)",
         "{path} : if you're using substr attribute, you can't use inputname."},
        {"fewer input names",
         R"(<defaultcontroller name="Pad"/><controller name="Pad" midiname="A" midiname="B" midiname="C" inputname="a" inputname="b"/>)",
         "{path}: Pad : there must be as much midi input names as output names.(or don't give any input name to use "
         "the same as output)."},
        {"substr not boolean", R"(<defaultcontroller name="Pad"/><controller name="Pad" midiname="A" substr="2"/>)",
         "Invalid argument for attribute substr in node controller: required 0 or 1 instead of : 2"},
        {"flag not boolean", Pad(R"(<flags display_values="on"/>)"),
         "Invalid argument for attribute display_values in node flags: required 0 or 1 instead of : on"},
        // A good definition before the bad one does not survive.
        {"second definition bad",
         R"(<defaultcontroller name="Pad"/><controller name="Good" midiname="G"/><controller name="Pad" midiname="P">)"
         R"(<action type="rpn" param="CUTOFF" itemid="1" onvalue="128"/></controller>)",
         p + "onvalue must be between 0 and 127."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = Write(c.root);
        // A placeholder is expanded only at the start of a message, where rfind with position 0
        // finds it; 6 is the length of "{path}". The path is known only once the file is written.
        std::string expected = c.message;
        if (expected.rfind("{path}", 0) == 0)
            expected = path + expected.substr(6);

        // A new capture and a new manager for each case, so the counts below cover this load
        // alone.
        SolvaneTest::LogCapture log;
        OutputMidiManager manager(&mController);
        EXPECT_EQ(SolvaneTest::ErrorOf([&] { manager.ParseControllerXmlFile(path, Resolve); }), expected);
        // Holds for the last case too, where a valid controller comes before the faulty one: a
        // load takes over all definitions or none.
        EXPECT_TRUE(manager.GetDefinitions().empty());
        // The first line gives the reason, the second the file. Each is expected once, so an error
        // logged again on its way out would fail here.
        EXPECT_EQ(log.Count("midi", CLog::kError, "Error when parsing xml file: " + expected), 1);
        EXPECT_EQ(log.Count("midi", CLog::kError, " Error on opening XML file : " + path), 1);
    }
}

// The names can be listed without a manager or a Resolve function, since the call is static and
// takes only the path.
TEST_F(MidiControllerDefinitions, NamesListTheDefaultFirst)
{
    const std::string path = Write(R"(<defaultcontroller name="B"/><controller name="A" midiname="a"/>)"
                                   R"(<controller name="B" midiname="b"/><midiconfig name="X"/>)");
    // The default is put in front and still appears at its own place in file order, so B is listed
    // twice. The name of a midiconfig is not listed.
    EXPECT_EQ(OutputMidiManager::ParseControllerNames(path), (std::vector<std::string>{"B", "A", "B"}));

    // The second controller file gets its own name and lacks a controller name, which is an error
    // here just as in a full load.
    const std::string broken = Write(R"(<defaultcontroller name="B"/><controller midiname="a"/>)", "broken.xml");
    EXPECT_EQ(SolvaneTest::ErrorOf([&] { OutputMidiManager::ParseControllerNames(broken); }),
              "Attribute (name) required not defined");
}

// A default that names no controller element is legal. It becomes a definition without ports or
// actions, a choice that drives no device.
TEST_F(MidiControllerDefinitions, ADefaultWithoutDefinitionIsAppendedAndOpensNothing)
{
    const std::string path = Write(R"(<defaultcontroller name="Plain"/><controller name="A" midiname="a"/>)");
    // No controller is passed: loading works without one, as long as no remembered name or
    // parameter is needed.
    OutputMidiManager manager;
    ASSERT_TRUE(manager.ParseControllerXmlFile(path, Resolve));
    ASSERT_EQ(manager.GetDefinitions().size(), 2u);
    // It comes after the definitions read from the file, hence index 1.
    const MidiControllerDefinition& plain = manager.GetDefinitions()[1];
    EXPECT_EQ(plain.name, "Plain");
    EXPECT_TRUE(plain.outputNames.empty());
    EXPECT_TRUE(plain.actions.empty());
    // The opposite of a controller element without openoutput, which would open its device.
    EXPECT_FALSE(plain.openOutput);
    EXPECT_EQ(&manager.FindController("Plain"), &plain);
}

// A file that cannot be read, or that has no controller, gives false or an empty list and a log
// line, where a faulty controller element throws.
TEST_F(MidiControllerDefinitions, AFileWithoutControllersLeavesNoDefinitions)
{
    struct Case
    {
        const char* what;
        // When false, root is not content: empty keeps the path empty, and any other text selects
        // a path in the temporary folder where no file exists.
        bool write;
        std::string root;
        // A readable file without controllers is only worth an info line; the other cases are
        // errors.
        int level;
        std::string loadLog;  // "{path}" stands for the path
        std::string namesLog;
    };
    const Case cases[] = {
        {"empty path", false, "", CLog::kError, " Error on opening XML file : {path}",
         " Error on opening XML file : {path}"},
        {"missing file", false, "x", CLog::kError, " Error on opening XML file : {path}",
         " Error on opening XML file : {path}"},
        {"no controller", true, R"(<defaultcontroller name="A"/><midiconfig name="A"/>)", CLog::kInfo,
         "{path}: no output midi config.", "{path}: no MIDI controller."},
        {"not XML", true, "<unclosed>", CLog::kError, " Error on opening XML file : {path}",
         " Error on opening XML file : {path}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string path;
        if (c.write)
            path = Write(c.root);
        else if (!c.root.empty())
            path = (mTemp / "none.xml").string();
        // Works only on texts that contain the placeholder, as every text in the table does;
        // without it find gives npos and replace throws. For the empty path the log text simply
        // ends after the colon.
        const auto expand = [&](std::string text) { return text.replace(text.find("{path}"), 6, path); };

        // The settings passed here name the midi channel at info level, as the case without
        // controllers counts lines at kInfo.
        SolvaneTest::LogCapture log("LogInRelease 1\nmidi info\n");
        OutputMidiManager manager;
        EXPECT_FALSE(manager.ParseControllerXmlFile(path, Resolve));
        EXPECT_TRUE(manager.GetDefinitions().empty());
        EXPECT_EQ(log.Count("midi", c.level, expand(c.loadLog)), 1);
        EXPECT_TRUE(OutputMidiManager::ParseControllerNames(path).empty());
        // Where both calls log the same text, the line from the load above is counted again, which
        // makes 2. Only the case without controllers has two different texts and so expects 1.
        EXPECT_EQ(log.Count("midi", c.level, expand(c.namesLog)), c.loadLog == c.namesLog ? 2 : 1);

        // Every name finds the built-in empty definition, which would open a device.
        const MidiControllerDefinition& any = manager.FindController("A");
        EXPECT_EQ(any.name, "");
        // Note the contrast with an appended default, whose openOutput is false.
        EXPECT_TRUE(any.openOutput);
        EXPECT_TRUE(any.outputNames.empty());
        EXPECT_TRUE(any.actions.empty());
    }
}

// Covers who may select, where the name comes from and what a failed load leaves behind. The one
// manager is loaded four times, so each step starts from the state of the one before.
TEST_F(MidiControllerDefinitions, LoadingSelectsTheRememberedOrTheDefaultOnTheMessageThread)
{
    // Only B has midiforward, so the forward state shows which definition is in effect, apart from
    // its name.
    const std::string path = Write(R"(<defaultcontroller name="A"/><controller name="A" midiname="a"/>)"
                                   R"(<controller name="B" midiname="b" midiforward="1"/>)");
    MessageThread::Ref messageThread;
    OutputMidiManager manager(&mController);

    // Without access to the message thread nothing is selected.
    ASSERT_TRUE(manager.ParseControllerXmlFile(path, Resolve));
    // The parse itself succeeds on the test thread; just the selection is left out, and nothing is
    // stored in the controller's texts.
    EXPECT_EQ(manager.GetCurrentName(), "");
    EXPECT_TRUE(mController.mTexts.empty());

    // CallAndWait returns after the lambda has run, so the results can be checked here and the
    // captured references stay valid.
    MessageThread::GetInstance()->CallAndWait([&] { manager.ParseControllerXmlFile(path, Resolve); });
    EXPECT_EQ(manager.GetCurrentName(), "A");
    EXPECT_FALSE(manager.IsMidiForwardOn());
    // Selecting the default also stores it, so a later load would find "A" as the remembered name.
    EXPECT_EQ(mController.mTexts[OutputMidiManager::kControllerKey], "A");

    // The stored name is replaced to look like an earlier choice. It then wins over the file's
    // default, which is still A.
    mController.mTexts[OutputMidiManager::kControllerKey] = "B";
    MessageThread::GetInstance()->CallAndWait([&] { manager.ParseControllerXmlFile(path, Resolve); });
    EXPECT_EQ(manager.GetCurrentName(), "B");
    EXPECT_TRUE(manager.IsMidiForwardOn());

    // A load that fails leaves no current definition.
    const std::string broken = Write(R"(<defaultcontroller name="A"/><controller name="A"/>)", "broken.xml");
    // The exception is caught inside the lambda, on the thread that threw it, so it never has to
    // cross CallAndWait.
    MessageThread::GetInstance()->CallAndWait([&] {
        EXPECT_THROW(manager.ParseControllerXmlFile(broken, Resolve), std::exception);
    });
    // B was current before with forwarding on. Both are dropped, so no state remains that refers
    // to definitions no longer there.
    EXPECT_EQ(manager.GetCurrentName(), "");
    EXPECT_FALSE(manager.IsMidiForwardOn());
}

// Number and second argument of an assignment are packed into one item id: number + second *
// 16384. A number is at most 16383, so the two parts never overlap.
TEST_F(MidiControllerDefinitions, RpnAssignmentsSentByActionBecomeActions)
{
    MidiConfig config("Hardware");
    // The third argument is the parameter id, the fourth says whether the assignment is sent, and
    // the last one places it among the NRPN assignments instead of the RPN ones.
    config.AssignRpn(0x1234, 0, 7, true, false);
    config.AssignRpn(5, 2, 8, true, false);
    config.AssignRpn(6, 0, 11, false, false); // not sent
    config.AssignRpn(0x3FFF, 15, 12, true, true);
    config.AssignRpn(1, 0, 13, true, true);

    MidiControllerDefinition definition;
    MidiOutputAction own;
    own.type = MidiOutputActionType::SetLed;
    own.paramId = 13;
    own.itemId = 40;
    // Parameter 13 has its own action before the assignments are added, while the configuration
    // assigns an NRPN to it as well.
    definition.actions[13] = own;

    // The last argument selects the action type, false for Rpn and true for Nrpn, so each list
    // needs its own call. The second call adds to the result of the first.
    OutputMidiManager::AddParamActions(definition, config.GetRpnAssignments(), false);
    OutputMidiManager::AddParamActions(definition, config.GetNrpnAssignments(), true);

    struct Expected
    {
        int32_t paramId;
        MidiOutputActionType type;
        uint32_t itemId;
    };
    // For parameter 8 the id is 5 + 2 * 16384 = 32773; for 12 it is 16383 + 15 * 16384 = 262143,
    // the highest value this packing can give.
    const Expected expected[] = {
        {7, MidiOutputActionType::Rpn, 0x1234},
        {8, MidiOutputActionType::Rpn, 5 + 2 * 16384},
        {12, MidiOutputActionType::Nrpn, 0x3FFF + 15 * 16384},
        {13, MidiOutputActionType::SetLed, 40}, // the definition's own action stays
    };
    // The count, together with the lookups below, shows that there is no further entry, so
    // parameter 11, which is not sent, got no action.
    EXPECT_EQ(definition.actions.size(), std::size(expected));
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.paramId);
        const MidiOutputAction* action = definition.FindAction(e.paramId);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->type, e.type);
        EXPECT_EQ(action->itemId, e.itemId);
        EXPECT_EQ(action->paramId, e.paramId);
        // Parameter 13 is left out, because its remaining fields come from the action built above
        // and not from an assignment.
        if (e.type != MidiOutputActionType::SetLed)
        {
            // Actions made from assignments carry the same defaults as an rpn action from a file
            // that gives only param and itemid.
            EXPECT_EQ(action->version, 1);
            EXPECT_TRUE(action->items.empty());
            EXPECT_EQ(action->onValue, -1);
            EXPECT_EQ(action->ccMode, CcMode::Default);
        }
    }
}
