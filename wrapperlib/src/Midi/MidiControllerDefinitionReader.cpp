/*
 * Reads controller definitions from parsed XML nodes into MidiControllerDefinition objects and
 * rejects bad input with a message through Fail. ReadControllers visits the controller nodes;
 * ReadController takes names and switches, and ParseActions then fills the output actions and
 * flags. For an action the type comes first, as the version check, the permitted attributes and
 * the item range depend on it; ParseActionAttributes and ParseItems fill in the rest. The resolver
 * and the item counter given to the constructor tie parameter names and item lists to the
 * plug-in's parameters.
 */
#include "wrapperlib/src/Midi/MidiControllerDefinitionReader.h"

#include "wrapperlib/src/Midi/HardwareMessages.h"

#include "basictools/CException.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>

namespace Velmora::WrapperLib
{
namespace
{
using Node = xml_tools::Node;
using Attribute = xml_tools::Attribute;

constexpr const char* kDefaultController = "defaultcontroller";
constexpr const char* kController = "controller";
constexpr const char* kName = "name";
constexpr const char* kMidiName = "midiname";
constexpr const char* kInputName = "inputname";
constexpr const char* kSubstr = "substr";
constexpr const char* kOpenOutput = "openoutput";
constexpr const char* kSynth = "synth";
constexpr const char* kMidiForward = "midiforward";
constexpr const char* kAction = "action";
constexpr const char* kActions = "actions";
constexpr const char* kFlags = "flags";
constexpr const char* kInit = "init";
constexpr const char* kParam = "param";
constexpr const char* kItem = "item";
constexpr const char* kType = "type";
constexpr const char* kVersion = "version";
constexpr const char* kOnValue = "onvalue";
constexpr const char* kTransmitFromCc = "transmitfromcc";
constexpr const char* kOnlyFromCc = "onlyfromcc";
constexpr const char* kItemId = "itemid";
constexpr const char* kAllItemsOff = "all_items_off";

// Raising this alone adds no version: HardwareMessages::HasSender must accept it too.
constexpr int32_t kMaxVersion = 2;
constexpr int32_t kMaxOnValue = 127;

// Ties an attribute of a flags node to its bit; ApplyFlags walks the table, so a new flag needs
// just a row here and its constant.
struct FlagAttribute
{
    const char* name;
    uint32_t bit;
};
constexpr FlagAttribute kFlagAttributes[] = {
    {"display_values", ControllerFlags::kDisplayValues},
    {"can_select_filtering_mode", ControllerFlags::kCanSelectFilteringMode},
    {"fix_browsing_params", ControllerFlags::kFixBrowsingParams},
};

const Attribute* FindAttribute(const Node* node, const char* name)
{
    return node->first_attribute(name);
}

bool Has(const Node* node, const char* name)
{
    return FindAttribute(node, name) != nullptr;
}

// Every attribute of that name, in document order.
std::vector<std::string> AllValues(const Node* node, const char* name)
{
    // A name may stand on the node several times: midiname="A" midiname="B" gives {A, B}. This
    // relies on the XML parser keeping repeated attributes.
    std::vector<std::string> values;
    for (const Attribute* attribute = node->first_attribute(name); attribute != nullptr;
         attribute = attribute->next_attribute(name))
        values.push_back(xml_tools::AttributeValue(attribute));
    return values;
}

// A strict "0"/"1" attribute; absent gives the default.
bool ReadBool(const Node* node, const char* name, bool byDefault)
{
    const Attribute* attribute = FindAttribute(node, name);
    if (!attribute)
        return byDefault;
    return xml_tools::GetBoolAttribute(xml_tools::AttributeValue(attribute), xml_tools::NameOf(node), name);
}

bool IsBlank(char c)
{
    // The set of C's isspace in the "C" locale, spelled out here, so the result does not depend on
    // the current locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// An unsigned decimal: leading blanks, an optional "+", digits, anything after them ignored.
// False without a digit, with a sign "-", or beyond 64 bits.
bool ReadUnsigned(const std::string& text, uint64_t& value)
{
    // The text "+12ab" reads as 12, while "-1" has no digit where one is due and fails.
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    if (pos < text.size() && text[pos] == '+')
        ++pos;
    const std::size_t first = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
    {
        const auto digit = static_cast<uint64_t>(text[pos] - '0');
        // Tested before the multiplication, which would wrap around. With value at
        // 1844674407370955161 a digit 5 still fits, giving the 64-bit maximum, and a digit 6 does
        // not.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return false;
        value = value * 10 + digit;
        ++pos;
    }
    return pos > first;
}

// An int written in decimal, hexadecimal ("0x") or octal (leading "0"), as C's strtol reads it
// with base detection. False when no digit is read or the number does not fit an int.
bool ReadIntWithBase(const std::string& text, int32_t& value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would look
    // like a failure.
    errno = 0;
    const long long read = std::strtoll(start, &end, 0);
    // end stays at start when nothing was read. "0x10" gives 16, "010" gives 8, and text after the
    // digits is ignored, so "12ab" gives 12.
    if (end == start || errno == ERANGE || read < INT_MIN || read > INT_MAX)
        return false;
    value = static_cast<int32_t>(read);
    return true;
}

// Does not return, so the code after a failed test may rely on that test, such as using a pointer
// just found to be non-null.
[[noreturn]] void Fail(const std::string& message)
{
    VELMORA_THROW(message);
}
}

// Either function may be empty: without a resolver every named parameter is refused, without an
// item counter the length of item lists goes unchecked. The path is used here for error texts.
MidiControllerDefinitionReader::MidiControllerDefinitionReader(std::string path, ParamNameResolver resolver,
                                                               ParamItemCounter itemCounter)
    : mPath(std::move(path)), mResolver(std::move(resolver)), mItemCounter(std::move(itemCounter))
{
}

// The name is returned as written, without a check that a controller of that name exists.
std::string MidiControllerDefinitionReader::ReadDefaultName(const Node* root)
{
    const Node* node = root->first_node(kDefaultController);
    if (!node)
        Fail(std::string("Node (") + kDefaultController + ") required not defined ");
    return xml_tools::RequiredAttributeValue(node, kName);
}

void MidiControllerDefinitionReader::ReadControllers(const Node* root,
                                                     std::vector<MidiControllerDefinition>& definitions) const
{
    for (const Node* node = root->first_node(kController); node != nullptr; node = node->next_sibling(kController))
        ReadController(node, definitions);
}

void MidiControllerDefinitionReader::ReadController(const Node* node,
                                                    std::vector<MidiControllerDefinition>& definitions) const
{
    MidiControllerDefinition definition;
    definition.name = xml_tools::RequiredAttributeValue(node, kName);
    // The result is dropped; the call is there to demand at least one midiname. With none, and no
    // inputname either, both name lists would be empty and the size comparison below would pass.
    xml_tools::RequiredAttributeValue(node, kMidiName);
    definition.substringMatch = ReadBool(node, kSubstr, false);
    definition.outputNames = AllValues(node, kMidiName);
    if (Has(node, kInputName))
    {
        if (definition.substringMatch)
            Fail(mPath + " : if you're using substr attribute, you can't use inputname.");
        definition.inputNames = AllValues(node, kInputName);
    }
    else
    {
        definition.inputNames = definition.outputNames;
    }
    if (definition.inputNames.size() != definition.outputNames.size())
        Fail(mPath + ": " + definition.name +
             " : there must be as much midi input names as output names.(or don't give any input name to use the "
             "same as output).");
    definition.openOutput = ReadBool(node, kOpenOutput, true);
    definition.synth = ReadBool(node, kSynth, false);
    definition.midiForward = ReadBool(node, kMidiForward, false);

    // From here on the local definition is moved from and only definitions.back() counts. The
    // reference holds because ParseActions adds nothing to the vector.
    definitions.push_back(std::move(definition));
    ParseActions(node, definitions.back());
}

// Reads single action nodes, then the actions groups, then the flags nodes. Init actions of single
// nodes therefore come before those of groups, wherever they stand in the document.
void MidiControllerDefinitionReader::ParseActions(const Node* node, MidiControllerDefinition& definition) const
{
    const std::string& name = definition.name;
    for (const Node* child = node->first_node(kAction); child != nullptr; child = child->next_sibling(kAction))
    {
        std::string typeText;
        const MidiOutputActionType type = ParseActionType(child, definition, typeText);
        const int32_t version = ParseActionVersion(child, type, typeText, definition);
        if (Has(child, kInit))
        {
            if (type == MidiOutputActionType::Lcd)
                Fail(name + ": lcd action can't be done at init.");
            definition.initActions.emplace_back();
            ParseActionAttributes(child, definition.initActions.back(), type, version, typeText, definition);
        }
        else if (Has(child, kParam))
        {
            std::string paramText;
            const int32_t paramId = ResolveActionParam(child, definition, paramText);
            // One call both inserts and detects a parameter already taken by an earlier node. The
            // iterator stays valid, because nothing else is added to the map while this action is
            // parsed.
            const auto [it, inserted] = definition.actions.try_emplace(paramId);
            if (!inserted)
                Fail(name + ": param " + paramText + " has been assigned twice.");
            // Set before the attributes are parsed, since ParseItems uses paramId to compare the
            // list with the parameter's item count.
            it->second.paramId = paramId;
            ParseActionAttributes(child, it->second, type, version, typeText, definition);
        }
        else
        {
            Fail("  " + name + ": single action node requires \"init\" or \"param\" attribute.\n"
                               "  Did you mean \"actions\" instead of \"action\" ?\n");
        }
    }

    for (const Node* group = node->first_node(kActions); group != nullptr; group = group->next_sibling(kActions))
    {
        std::string typeText;
        // Type and version stand on the group and hold for all its children; onvalue, the cc
        // attributes and the items are read from the child.
        const MidiOutputActionType type = ParseActionType(group, definition, typeText);
        const int32_t version = ParseActionVersion(group, type, typeText, definition);
        if (Has(group, kInit) || Has(group, kParam))
            Fail("  " + name + ": actions node can't have \"init\" or \"param\" attribute (must be child nodes).\n"
                               "  Did you mean \"action\" instead of \"actions\" ?\n");
        for (const Node* child = group->first_node(kParam); child != nullptr; child = child->next_sibling(kParam))
        {
            std::string paramText;
            const int32_t paramId = ResolveActionParam(child, definition, paramText);
            const auto [it, inserted] = definition.actions.try_emplace(paramId);
            if (!inserted)
                Fail(name + ": paramid " + std::to_string(paramId) + " have been assigned two times.");
            it->second.paramId = paramId;
            ParseActionAttributes(child, it->second, type, version, typeText, definition);
        }
        for (const Node* child = group->first_node(kInit); child != nullptr; child = child->next_sibling(kInit))
        {
            if (type == MidiOutputActionType::Lcd)
                Fail(name + ": lcd or display_value action can't be done at init.");
            definition.initActions.emplace_back();
            ParseActionAttributes(child, definition.initActions.back(), type, version, typeText, definition);
        }
    }

    // Several flags nodes apply in document order, so a later one overrides an earlier one for the
    // attributes it names.
    for (const Node* child = node->first_node(kFlags); child != nullptr; child = child->next_sibling(kFlags))
        ApplyFlags(child, definition);
}

// typeText is handed back as well, because the later steps look up the traits by it again. They
// dereference the result of FindTraits unchecked, which holds only once this test has passed.
MidiOutputActionType MidiControllerDefinitionReader::ParseActionType(const Node* node,
                                                                     const MidiControllerDefinition& definition,
                                                                     std::string& typeText) const
{
    typeText = xml_tools::RequiredAttributeValue(node, kType);
    const MidiOutputAction::TypeTraits* traits = MidiOutputAction::FindTraits(typeText);
    if (!traits)
        Fail(definition.name + ": Unknown midi message type '" + typeText + "'");
    return traits->type;
}

int32_t MidiControllerDefinitionReader::ParseActionVersion(const Node* node, MidiOutputActionType type,
                                                           const std::string& typeText,
                                                           const MidiControllerDefinition& definition) const
{
    // Types without a version run as version 1; a version attribute on such a node is not looked
    // at.
    if (!MidiOutputAction::FindTraits(typeText)->readsVersion)
        return 1;
    const std::string text = xml_tools::RequiredAttributeValue(node, kVersion);
    uint64_t read = 0;
    if (!ReadUnsigned(text, read))
        Fail(definition.name + ": Bad version for action node: '" + text + "'");
    // The range is tested on the full 64 bits before the cast, which could turn 4294967297 into 1.
    if (read < 1 || read > static_cast<uint64_t>(kMaxVersion))
        Fail(definition.name + ": Bad version for action node: '" + text + "'. Max version is " +
             std::to_string(kMaxVersion));
    const auto version = static_cast<int32_t>(read);
    // A version in range can still lack a sender for the type: the kSenders row with SetLedColor
    // has no entry for version 1.
    if (!HardwareMessages::HasSender(type, version))
        Fail(definition.name + ": Action '" + typeText + "' not supported by protocol version " +
             std::to_string(version));
    return version;
}

int32_t MidiControllerDefinitionReader::ResolveActionParam(const Node* node,
                                                           const MidiControllerDefinition& definition,
                                                           std::string& paramText) const
{
    paramText = xml_tools::RequiredAttributeValue(node, kParam);
    const int32_t paramId = mResolver ? mResolver(paramText) : MidiOutputAction::kNoParam;
    if (paramId == MidiOutputAction::kNoParam)
        Fail(definition.name + ": bad parameter name: " + paramText);
    return paramId;
}

void MidiControllerDefinitionReader::ParseActionAttributes(const Node* node, MidiOutputAction& action,
                                                           MidiOutputActionType type, int32_t version,
                                                           const std::string& typeText,
                                                           const MidiControllerDefinition& definition) const
{
    const std::string& name = definition.name;
    const MidiOutputAction::TypeTraits& traits = *MidiOutputAction::FindTraits(typeText);
    action.type = type;
    action.version = version;

    // Set in any case, so a missing attribute differs from onvalue="0", which is a valid byte.
    action.onValue = MidiOutputAction::kNoOnValue;
    if (const Attribute* onValue = FindAttribute(node, kOnValue))
    {
        if (!traits.acceptsOnValue)
            Fail(name + ": " + typeText + ": can't have 'onvalue' attribute.");
        const std::string text = xml_tools::AttributeValue(onValue);
        int32_t value = 0;
        if (!ReadIntWithBase(text, value))
            Fail(name + ": Bad onvalue: " + text);
        if (value < 0 || value > kMaxOnValue)
            Fail(name + ": onvalue must be between 0 and 127.");
        action.onValue = value;
    }

    // The pair is refused by presence, not by value: transmitfromcc="0" next to onlyfromcc="1"
    // fails as well. Alone, a "0" leaves the mode at Default.
    const bool transmit = Has(node, kTransmitFromCc);
    const bool only = Has(node, kOnlyFromCc);
    if (transmit && only)
        Fail(name + ": can't have both transmitfromcc and onlyfromcc.");
    action.ccMode = CcMode::Default;
    if (transmit && ReadBool(node, kTransmitFromCc, false))
        action.ccMode = CcMode::TransmitFromCc;
    if (only && ReadBool(node, kOnlyFromCc, false))
        action.ccMode = CcMode::OnlyFromCc;

    const bool hasItemId = Has(node, kItemId);
    const bool hasItems = node->first_node(kItem) != nullptr;
    if (!traits.takesItems)
    {
        if (hasItemId || hasItems)
            Fail(name + ": " + typeText + " action can't have an itemid attribute or a list of items.'");
        return;
    }
    ParseItems(node, action, typeText, definition);
}

void MidiControllerDefinitionReader::ParseItems(const Node* node, MidiOutputAction& action,
                                                const std::string& typeText,
                                                const MidiControllerDefinition& definition) const
{
    const std::string& name = definition.name;
    const MidiOutputAction::TypeTraits& traits = *MidiOutputAction::FindTraits(typeText);
    const bool isParamNode = xml_tools::IsNamed(node, kParam);
    const std::string where = isParamNode
                                  ? name + ": action on param " + xml_tools::RequiredAttributeValue(node, kParam)
                                  : name + ": action on init ";
    const bool hasItemId = Has(node, kItemId);
    const bool hasItems = node->first_node(kItem) != nullptr;
    // Together with the next test this demands exactly one of the two forms, since SetValue,
    // SetLed and SetLedColor turn to the list only when itemId is 0.
    if (hasItemId && hasItems)
        Fail(where + ": can't have an itemid attribute and a list of items'");
    if (!hasItemId && !hasItems)
        Fail(where + ": must have either an itemid attribute or a list of items'");

    // Larger numbers than the message carries would address another item, or break the message.
    const bool parameterNumbers = traits.maxItemId > 127;
    // Runs on the 64-bit value before it is narrowed to uint32_t, so a huge number cannot wrap
    // into the range.
    const auto checkRange = [&](uint64_t value, const std::string& text) {
        if (value > traits.maxItemId)
            Fail(name + ": itemid " + text + " is out of range: " +
                 (parameterNumbers ? "an RPN/NRPN number is 0 to 16383." : "a SysEx item is 0 to 127."));
    };

    action.itemId = 0;
    action.items.clear();
    if (hasItemId)
    {
        const std::string text = xml_tools::AttributeValue(FindAttribute(node, kItemId));
        uint64_t value = 0;
        if (!ReadUnsigned(text, value))
            Fail(name + ": Bad itemid: " + text);
        checkRange(value, text);
        // 0 passes here, unlike in a list: SendRpn and SendNrpn take it as parameter number 0 on
        // the first channel.
        action.itemId = static_cast<uint32_t>(value);
        return;
    }

    for (const Node* item = node->first_node(kItem); item != nullptr; item = item->next_sibling(kItem))
    {
        const Attribute* itemId = FindAttribute(item, kItemId);
        const Attribute* allOff = FindAttribute(item, kAllItemsOff);
        if ((itemId != nullptr) == (allOff != nullptr))
            Fail(name + ": must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)");
        if (itemId)
        {
            const std::string text = xml_tools::AttributeValue(itemId);
            uint64_t value = 0;
            if (!ReadUnsigned(text, value))
                Fail(name + ": Bad itemid: " + text);
            // 0 is the list's own mark for all items off, so an item number of 0 would read as
            // that.
            if (value == 0)
                Fail(name + ": cannot have itemid=0. You must use all_items_off='1' (all others items are off)");
            checkRange(value, text);
            action.items.push_back(static_cast<uint32_t>(value));
        }
        else
        {
            if (xml_tools::AttributeValue(allOff) != "1")
                Fail(name + ": noitem=1 is the only syntax enabled with attribute all_items_off");
            // The entry keeps its place in the list, as SendItemList picks by position: items 5,
            // all off, 9 become {5, 0, 9}, and the middle third of the value range turns
            // everything off.
            action.items.push_back(0);
        }
    }

    if (action.paramId != MidiOutputAction::kNoParam && mItemCounter)
    {
        // ItemIndex spreads the value range over the list length, so 3 entries for a parameter
        // with 4 items would not line up with its steps. A negative count skips the test.
        const int32_t count = mItemCounter(action.paramId);
        if (count >= 0 && action.items.size() != static_cast<std::size_t>(count))
            Fail(name + ": nb items (" + std::to_string(action.items.size()) + ") MUST BE EQUAL to param nb items (" +
                 std::to_string(count) + ")");
    }
}

// An absent attribute leaves its bit alone, "1" sets it and "0" clears it. A node with
// display_values="1" and one with fix_browsing_params="1" give 1 | 4 = 5; a third with
// display_values="0" leaves 4.
void MidiControllerDefinitionReader::ApplyFlags(const Node* node, MidiControllerDefinition& definition)
{
    for (const FlagAttribute& flag : kFlagAttributes)
    {
        if (!Has(node, flag.name))
            continue;
        if (ReadBool(node, flag.name, false))
            definition.flags |= flag.bit;
        else
            definition.flags &= ~flag.bit;
    }
}
}
