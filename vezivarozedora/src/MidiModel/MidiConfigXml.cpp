/*
 * Reads MIDI configurations from an XML tree into MidiConfig objects and writes them back as
 * nodes. The reader turns each named configuration element into one appended MidiConfig and passes
 * every assignment element through attribute parsing, parameter resolution and validation before
 * storing it as a controller cell or an RPN/NRPN entry. An assignment that fails a check is logged
 * and skipped, so the rest of its configuration still loads. The number helpers work like C's atoi
 * and atof: they take leading blanks and a sign, stop at the first unusable character and don't
 * fail on bad text.
 */
#include "vezivarozedora/src/MidiModel/MidiConfigXml.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/MidiModel/MidiAssignmentConfig.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace Velmora::VeziVarozedOra
{
namespace
{
namespace Names = MidiConfigXmlNames;
using Dims = MidiAssignmentConfig;

constexpr const char* kXmlLogChannel = "midi";

// Covers the blanks of the C locale's isspace, whatever locale the host has set.
bool IsCBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view SkipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsCBlank(text[i]))
        ++i;
    return text.substr(i);
}

// Passes over leading blanks and one sign; true for a minus.
bool TakeSign(std::string_view& text)
{
    // The caller's view itself is advanced, so parsing resumes right after the sign. Blanks after
    // the sign are not skipped: "- 5" reads as the integer 0.
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
    {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    return negative;
}

std::optional<std::string> Attribute(const xml_tools::Node* node, const char* name)
{
    return xml_tools::OptionalAttribute(node, name);
}

// The absent value stands in for a missing attribute only. One that is present but holds no digits
// gives 0, so a default of -1 does not reveal malformed text.
int32_t IntAttribute(const xml_tools::Node* node, const char* name, int32_t absent)
{
    const auto value = Attribute(node, name);
    return value ? ReadDecimalInt(*value) : absent;
}

float FloatAttribute(const xml_tools::Node* node, const char* name, float absent)
{
    const auto value = Attribute(node, name);
    return value ? ReadDecimalFloat(*value) : absent;
}

// How many assignments of each kind a configuration element holds.
struct AssignmentCounts
{
    std::size_t controllers = 0;
    std::size_t rpns = 0;
    std::size_t nrpns = 0;
};

// Counts by attribute presence, before any validation, so assignments skipped later are included.
// The result only sizes the reservation.
AssignmentCounts CountAssignments(const xml_tools::Node* configNode)
{
    AssignmentCounts counts;
    xml_tools::ForEachChildElement(configNode, [&counts](const xml_tools::Node* child) {
        if (!xml_tools::IsNamed(child, Names::kAssignment))
            return;
        counts.controllers += child->first_attribute(Names::kController) ? 1 : 0;
        counts.rpns += child->first_attribute(Names::kRpn) ? 1 : 0;
        counts.nrpns += child->first_attribute(Names::kNrpn) ? 1 : 0;
    });
    return counts;
}
}

int32_t ReadDecimalInt(std::string_view text)
{
    const bool negative = TakeSign(text);
    int64_t value = 0;
    // One above the int32 maximum, 2147483648, is the magnitude of the int32 minimum, so the same
    // cap serves both signs.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            break;
        // Capping after every digit keeps value at or below 2147483648, so the next multiplication
        // by ten cannot overflow 64 bits however long the text. "3000000000" ends as 2147483647
        // and "-3000000000" as -2147483648.
        value = value * 10 + (c - '0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<int32_t>(-value);
    return value >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(value);
}

float ReadDecimalFloat(std::string_view text)
{
    const bool negative = TakeSign(text);
    double value = 0.0;
    // from_chars ignores the locale, so the decimal separator is always a point. It accepts
    // neither leading blanks nor a plus sign, which is why TakeSign runs first. Trailing text is
    // ignored: "0.5x" gives 0.5.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument)
        return 0.0f;
    // Out of range leaves value alone; atof gives zero for an underflow, infinity otherwise.
    if (result.ec == std::errc::result_out_of_range)
    {
        const bool tiny = text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    if (negative)
        value = -value;
    // Converting a double beyond the float range is undefined behaviour, so such values become
    // infinities explicitly. NaN fails both comparisons and passes through, leaving callers to
    // handle it.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    if (value > kFloatMax)
        return std::numeric_limits<float>::infinity();
    if (value < -kFloatMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Fixed notation with six decimals, independent of the locale: 0.5 becomes "0.500000". The largest
// float needs 39 digits before the point, so 64 characters are enough for any value.
std::string FormatFixed6(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0.000000");
}

// Appends to configs and leaves existing entries alone; a null parent adds nothing. The resolver
// may be empty as long as assignments name their parameter by id.
void GetMidiConfigsFromXmlDocument(std::vector<MidiConfig>& configs, const xml_tools::Node* parent,
                                   ParamNameResolver resolver)
{
    if (!parent)
        return;
    for (const xml_tools::Node* configNode = parent->first_node(Names::kConfig); configNode;
         configNode = configNode->next_sibling(Names::kConfig))
    {
        if (configNode->type() != rapidxml::node_element)
            continue;
        const auto name = Attribute(configNode, Names::kName);
        if (!name)
            continue;
        // The reference stays valid because nothing else is appended to configs until the next
        // configuration element. The entry remains even if all its assignments are skipped.
        MidiConfig& config = configs.emplace_back(*name);
        const AssignmentCounts counts = CountAssignments(configNode);
        config.Reserve(counts.controllers, counts.rpns, counts.nrpns);

        for (const xml_tools::Node* node = configNode->first_node(Names::kAssignment); node;
             node = node->next_sibling(Names::kAssignment))
        {
            if (node->type() != rapidxml::node_element)
                continue;
            const int32_t controller = IntAttribute(node, Names::kController, -1);
            const int32_t channel = IntAttribute(node, Names::kChannel, -1);
            const auto paramIdText = Attribute(node, Names::kParamId);
            const auto paramName = Attribute(node, Names::kParam);
            float min = FloatAttribute(node, Names::kMin, 0.0f);
            // Written as a negated comparison so that NaN, as well as negative input, becomes 0.
            if (!(min > 0.0f))
                min = 0.0f;
            float max = FloatAttribute(node, Names::kMax, 1.0f);
            if (max >= 1.0f || std::isnan(max))
                max = 1.0f;
            const bool relative = IntAttribute(node, Names::kIsRelative, 0) == 1;
            const auto takeoverText = Attribute(node, Names::kTakeover);
            // When both attributes are present, nrpn wins and rpn is not read. With neither,
            // number is -1, which selects the controller branch below.
            const bool isNrpn = node->first_attribute(Names::kNrpn) != nullptr;
            const int32_t number =
                isNrpn ? IntAttribute(node, Names::kNrpn, -1) : IntAttribute(node, Names::kRpn, -1);
            const bool sendRpnByAction = IntAttribute(node, Names::kSendRpnByAction, 0) != 0;

            // With neither param nor paramid, this value is kept and the assignment is still
            // stored.
            int32_t paramId = MidiConfig::kNoParam;
            if (paramName && paramIdText)
            {
                VELMORA_LOG(kXmlLogChannel, CLog::kError, " Can't have both 'param' and 'paramid' attributes.");
                continue;
            }
            if (paramIdText)
            {
                paramId = ReadDecimalInt(*paramIdText);
            }
            else if (paramName)
            {
                if (!resolver)
                {
                    VELMORA_LOG(kXmlLogChannel, CLog::kError,
                                "Can't use a param name in that context. Please use paramid instead.");
                    continue;
                }
                paramId = resolver(*paramName);
                if (paramId == MidiConfig::kNoParam)
                {
                    VELMORA_LOG(kXmlLogChannel, CLog::kError, "Can't load param name ", *paramName);
                    continue;
                }
            }

            // Checked before the kind of assignment is known, so an unknown keyword also drops an
            // RPN/NRPN assignment, although only controller cells store the mode.
            TakeoverMode takeover = TakeoverMode::None;
            if (takeoverText)
            {
                const auto mode = TakeoverModeFromKeyword(*takeoverText);
                if (!mode)
                {
                    VELMORA_LOG(kXmlLogChannel, CLog::kError, " Unknown takeover mode : ", *takeoverText);
                    continue;
                }
                takeover = *mode;
            }

            // The sign of number and controller picks the kind: controller 7 without an RPN goes
            // here, RPN 5 without a controller goes to the next branch, and both together are
            // rejected.
            if (number < 0)
            {
                // Without a valid cell the key would name another channel's cell or none at all.
                if (!Dims::IsValidCell(controller, channel))
                {
                    VELMORA_LOG(kXmlLogChannel, CLog::kError, " Assignment without a valid controller (", controller,
                                ") and channel (", channel, ") skipped.");
                    continue;
                }
                config.AssignController(controller, channel, paramId);
                config.SetAssignmentRange(controller, channel, min, max);
                config.SetAssignmentRelative(controller, channel, relative);
                config.SetTakeoverMode(controller, channel, takeover);
            }
            else if (controller < 0)
            {
                if (!Dims::IsValidRpnNumber(number) || !Dims::IsValidChannel(channel))
                {
                    VELMORA_LOG(kXmlLogChannel, CLog::kError, " Assignment without a valid RPN/NRPN number (", number,
                                ") and channel (", channel, ") skipped.");
                    continue;
                }
                config.AssignRpn(number, channel, paramId, sendRpnByAction, isNrpn);
                config.SetRpnAssignmentRange(number, channel, min, max, isNrpn);
            }
            else
            {
                VELMORA_LOG(kXmlLogChannel, CLog::kError,
                            " Error : We cannot have CC and RPN/NRPN assigned to the same param");
            }
        }
    }
}

// Walks the cells channel by channel, so the output order depends only on the cell numbers, not on
// the order of assignment. Parameters are written by id, which lets the reader load them without a
// resolver.
void WriteMidiConfigNode(xml_tools::Document& doc, xml_tools::Node* parent, const MidiConfig& config)
{
    xml_tools::Node* configNode = xml_tools::AppendNode(doc, Names::kConfig, parent);
    xml_tools::AppendAttribute(doc, configNode, Names::kName, config.GetName());
    for (int32_t channel = 0; channel < Dims::kNbChannels; ++channel)
    {
        for (int32_t controller = 0; controller < Dims::kNbControllersPerChannel; ++controller)
        {
            const int32_t paramId = config.GetAssignedParam(controller, channel);
            if (paramId == MidiConfig::kNoParam)
                continue;
            xml_tools::Node* node = xml_tools::AppendNode(doc, Names::kAssignment, configNode);
            xml_tools::AppendAttribute(doc, node, Names::kController, std::to_string(controller));
            xml_tools::AppendAttribute(doc, node, Names::kChannel, std::to_string(channel));
            xml_tools::AppendAttribute(doc, node, Names::kParamId, std::to_string(paramId));
            // Limits are rounded to six decimals, so a reloaded range can differ slightly from the
            // one in memory.
            xml_tools::AppendAttribute(doc, node, Names::kMin, FormatFixed6(config.GetAssignmentMin(controller, channel)));
            xml_tools::AppendAttribute(doc, node, Names::kMax, FormatFixed6(config.GetAssignmentMax(controller, channel)));
            xml_tools::AppendAttribute(doc, node, Names::kIsRelative,
                                       config.IsAssignmentRelative(controller, channel) ? "1" : "0");
        }
    }
}
}
