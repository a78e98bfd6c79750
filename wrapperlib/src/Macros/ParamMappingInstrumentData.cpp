#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/TextNumbers.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace Velmora::WrapperLib
{
namespace
{
using Node = xml_tools::Node;
namespace Table = VeziVarozedOra::Preset::InstrumentTable;

constexpr const char* kChannel = "parameters";
constexpr const char* kBadFor = "[XML] Mapping : For Node bad formed (from and to are mandatory)";
constexpr std::size_t kMaxSteps = 31;

std::optional<std::string> Attr(const Node* node, std::string_view name)
{
    return xml_tools::OptionalAttribute(node, name);
}

bool Has(const Node* node, std::string_view name)
{
    return node->first_attribute(name.data(), name.size()) != nullptr;
}

void ReadFloatAttr(const Node* node, std::string_view name, float& field)
{
    if (const auto text = Attr(node, name))
        field = ParamMappingInstrumentData::ReadFloat(*text);
}

bool ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    bool replaced = false;
    std::size_t pos = 0;
    while ((pos = text.find(pattern, pos)) != std::string::npos)
    {
        text.replace(pos, pattern.size(), replacement);
        pos += replacement.size();
        replaced = true;
    }
    return replaced;
}

// The passes of a "for" element; a range beyond the pass limit is refused.
void ForEachLoopValue(const Node* loop, const std::function<void(int32_t)>& pass)
{
    const int32_t from = StringToInt(*Attr(loop, "from"));
    const int32_t to = StringToInt(*Attr(loop, "to"));
    if (int64_t(to) - int64_t(from) >= ParamMappingInstrumentData::kMaxLoopPasses)
        VELMORA_THROW("[XML] Mapping : For Node from " + std::to_string(from) + " to " + std::to_string(to) +
                      " runs more than " + std::to_string(ParamMappingInstrumentData::kMaxLoopPasses) + " passes");
    for (int32_t v = from; v <= to; ++v)
        pass(v);
}

bool ReadDisplay(const Node* node, int32_t idx, MappingDisplay& display)
{
    const auto param = Attr(node, "param");
    const auto name = Attr(node, "display_name");
    const auto condParam = Attr(node, "cond_param");
    const auto condValue = Attr(node, "cond_discrete_value");
    if (!param || !name || !condParam || !condValue)
        return false;
    display.param = ParamMappingInstrumentData::SubstituteLoop(*param, idx, -1);
    display.displayName = *name;
    display.condParam = ParamMappingInstrumentData::SubstituteLoop(*condParam, idx, -1);
    display.condDiscreteValue = StringToInt(*condValue);
    return true;
}

// Calls visit for each "for" child of the element that has both bounds, with each loop value;
// a "for" without them is logged and skipped.
template <typename Visit>
void ForEachTopLevelLoop(const Node* element, Visit&& visit)
{
    xml_tools::ForEachChildElement(element, [&](const Node* child) {
        if (!xml_tools::IsNamed(child, "for"))
            return;
        if (!Has(child, "from") || !Has(child, "to"))
        {
            CLog::GetInstance()->Log(kChannel, CLog::kError, kBadFor);
            return;
        }
        ForEachLoopValue(child, [&](int32_t v) { visit(child, v); });
    });
}

bool IsDiscrete(const MappingDestination& destination)
{
    return !destination.envelope.steps.empty();
}

bool IsContinuous(const MappingDestination& destination)
{
    return destination.envelope.steps.empty() && !destination.name.empty();
}
}

float ParamMappingInstrumentData::ReadFloat(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(begin, &end);
    if (end == begin)
        throw std::invalid_argument("invalid stof argument");
    if (errno == ERANGE)
        throw std::out_of_range("stof argument out of range");
    return value;
}

uint32_t ParamMappingInstrumentData::ReadUnsigned(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 10);
    if (end == begin)
        throw std::invalid_argument("invalid stoul argument");
    if (errno == ERANGE || value > 0xFFFFFFFFull)
        throw std::out_of_range("stoul argument out of range");
    return static_cast<uint32_t>(value);
}

std::string ParamMappingInstrumentData::SubstituteLoop(std::string text, int32_t idx, int32_t idx2)
{
    if (idx2 != -1)
        ReplaceAll(text, "IDX2", std::to_string(idx2));
    if (idx != -1)
        ReplaceAll(text, "IDX", std::to_string(idx));
    return text;
}

void ParamMappingInstrumentData::LoadEnvelope(const Node* element, MappingEnvelope& envelope)
{
    const std::pair<const char*, std::string MappingEnvelope::*> texts[] = {
        {"min", &MappingEnvelope::min},         {"max", &MappingEnvelope::max},
        {"env_ymin", &MappingEnvelope::envYMin}, {"env_xmid", &MappingEnvelope::envXMid},
        {"env_ymid", &MappingEnvelope::envYMid}, {"env_ymax", &MappingEnvelope::envYMax},
    };
    for (const auto& [name, field] : texts)
    {
        if (const auto text = Attr(element, name))
            envelope.*field = *text;
    }
    for (int n = 1;; ++n)
    {
        const auto step = Attr(element, "env_step" + std::to_string(n));
        if (!step)
            break;
        envelope.steps.push_back(*step);
        if (envelope.steps.size() > kMaxSteps)
            break;
    }
    if (envelope.steps.size() > kMaxSteps)
        VELMORA_THROW("Does not support more than 31 steps (e.g 32 points) on envelopes - you must modify both "
                      "gui-macro.xml and macro-internal-params.xml");
}

bool ParamMappingInstrumentData::LoadCondition(const Node* element, MappingCondition& condition, int32_t idx,
                                               int32_t idx2)
{
    const auto ifText = Attr(element, "if");
    const auto paramText = Attr(element, "param");
    if (!ifText || !paramText)
        return false;

    MappingCondition rule = condition;
    rule.ifParam = SubstituteLoop(*ifText, idx, idx2);
    rule.param = SubstituteLoop(*paramText, idx, idx2);

    const std::pair<const char*, float MappingCondition::*> primaries[] = {
        {"discrete_value", &MappingCondition::discreteValue},
        {"not_discrete_value", &MappingCondition::notDiscreteValue},
        {"value", &MappingCondition::value},
        {"greater_than", &MappingCondition::greaterThan},
        {"less_than", &MappingCondition::lessThan},
    };
    bool primary = false;
    for (const auto& [name, field] : primaries)
    {
        if (const auto text = Attr(element, name))
        {
            rule.*field = ReadFloat(*text);
            primary = true;
            break;
        }
    }
    if (!primary && Has(element, "sample_active"))
    {
        rule.sampleActive = true;
        primary = true;
    }
    if (!primary && rule.ifParam != "1")
        return false;

    if (const auto text = Attr(element, "display_name"))
        rule.displayName = *text;

    if (const auto andIf = Attr(element, "and_if"))
    {
        rule.andIf = SubstituteLoop(*andIf, idx, idx2);
        ReadFloatAttr(element, "and_discrete_value", rule.andDiscreteValue);
        ReadFloatAttr(element, "and_not_discrete_value", rule.andNotDiscreteValue);
        ReadFloatAttr(element, "and_value", rule.andValue);
        ReadFloatAttr(element, "and_not_value", rule.andNotValue);
        ReadFloatAttr(element, "and_greater_than", rule.andGreaterThan);
        ReadFloatAttr(element, "and_less_than", rule.andLessThan);
        if (const auto and2If = Attr(element, "and2_if"))
        {
            rule.and2If = SubstituteLoop(*and2If, idx, idx2);
            ReadFloatAttr(element, "and2_discrete_value", rule.and2DiscreteValue);
            ReadFloatAttr(element, "and2_not_discrete_value", rule.and2NotDiscreteValue);
            ReadFloatAttr(element, "and2_value", rule.and2Value);
            ReadFloatAttr(element, "and2_not_value", rule.and2NotValue);
        }
    }

    if (const auto text = Attr(element, "else_param"))
        rule.elseParam = SubstituteLoop(*text, idx, idx2);
    if (const auto text = Attr(element, "else_display_name"))
        rule.elseDisplayName = *text;
    else if (!rule.displayName.empty() && !rule.elseParam.empty())
        rule.elseDisplayName = rule.displayName;

    LoadEnvelope(element, rule.envelope);
    condition = std::move(rule);
    return true;
}

bool ParamMappingInstrumentData::LoadDefaultParams(const Node* element, MappingDestinationList& destinations,
                                                   InstrumentMappingLists& lists)
{
    destinations.clear();
    xml_tools::ForEachChildElement(element, [&](const Node* dest) {
        if (!xml_tools::IsNamed(dest, "dest"))
            return;
        MappingDestination destination;
        destination.name = xml_tools::RequiredAttributeValue(dest, "name");
        if (const auto* selectable = dest->first_attribute("selectable"))
            destination.selectable = xml_tools::GetAttribute(selectable, xml_tools::NameOf(dest));
        if (const auto text = Attr(dest, "display_name"))
            destination.displayName = *text;
        LoadEnvelope(dest, destination.envelope);

        MappingCondition own;
        if (LoadCondition(dest, own, -1, -1))
            destination.conditions.push_back(std::move(own));

        xml_tools::ForEachChildElement(dest, [&](const Node* child) {
            if (xml_tools::IsNamed(child, "condition"))
            {
                MappingCondition condition;
                condition.envelope = destination.envelope;
                if (LoadCondition(child, condition, -1, -1))
                    destination.conditions.push_back(std::move(condition));
            }
            else if (xml_tools::IsNamed(child, "for"))
            {
                if (!Has(child, "from") || !Has(child, "to"))
                    VELMORA_THROW(kBadFor);
                const auto idx2Text = Attr(child, "idx2");
                ForEachLoopValue(child, [&](int32_t v) {
                    int32_t idx2 = -1;
                    if (idx2Text)
                    {
                        const double result = ArithmeticExpression::evaluate(*idx2Text, {{"IDX", double(v)}});
                        if (!std::isfinite(result) || std::fabs(result) > 2147483647.0)
                            VELMORA_THROW("[XML] Mapping : idx2 out of range : " + *idx2Text);
                        idx2 = static_cast<int32_t>(result);
                    }
                    xml_tools::ForEachChildElement(child, [&](const Node* inner) {
                        if (!xml_tools::IsNamed(inner, "condition"))
                            return;
                        MappingCondition condition;
                        condition.envelope = destination.envelope;
                        if (LoadCondition(inner, condition, v, idx2))
                            destination.conditions.push_back(std::move(condition));
                    });
                });
            }
        });

        xml_tools::ForEachChildElement(dest, [&](const Node* child) {
            if (!xml_tools::IsNamed(child, "layout"))
                return;
            MappingLayout layout;
            layout.name = xml_tools::RequiredAttributeValue(child, "name");
            layout.param = xml_tools::RequiredAttributeValue(child, "param");
            destination.layouts.push_back(std::move(layout));
        });
        destinations.push_back(std::move(destination));
    });

    bool continuousSeen = false;
    for (const MappingDestination& destination : destinations)
    {
        if (continuousSeen && IsDiscrete(destination))
            VELMORA_THROW("[Mapping] Cannot define a discrete parameter after a continuous parameter on mapping");
        continuousSeen = continuousSeen || IsContinuous(destination);
    }

    lists.links.clear();
    xml_tools::ForEachChildElement(element, [&](const Node* node) {
        if (!xml_tools::IsNamed(node, "link"))
            return;
        const auto name = Attr(node, "name");
        const auto linked = Attr(node, "linked_param");
        const auto value = Attr(node, "linked_value");
        if (!name || !linked || !value)
            return;
        MappingLink link;
        link.name = *name;
        link.linkedParam = *linked;
        link.linkedValue = ReadFloat(*value);
        ReadFloatAttr(node, "linked_if_value", link.linkedIfValue);
        const auto linked2 = Attr(node, "linked_param2");
        const auto value2 = Attr(node, "linked_value2");
        if (linked2 && value2)
        {
            link.linkedParam2 = *linked2;
            link.linkedValue2 = ReadFloat(*value2);
            ReadFloatAttr(node, "linked_if_value2", link.linkedIfValue2);
        }
        lists.links.push_back(std::move(link));
    });

    lists.names.clear();
    xml_tools::ForEachChildElement(element, [&](const Node* node) {
        if (!xml_tools::IsNamed(node, "names"))
            return;
        const auto name = Attr(node, "name");
        const auto display = Attr(node, "display_param_name");
        if (name && display)
            lists.names.push_back({*name, *display});
    });

    lists.displays.clear();
    xml_tools::ForEachChildElement(element, [&](const Node* node) {
        MappingDisplay display;
        if (xml_tools::IsNamed(node, "display") && ReadDisplay(node, -1, display))
            lists.displays.push_back(std::move(display));
    });
    ForEachTopLevelLoop(element, [&](const Node* loop, int32_t v) {
        xml_tools::ForEachChildElement(loop, [&](const Node* node) {
            MappingDisplay display;
            if (xml_tools::IsNamed(node, "display") && ReadDisplay(node, v, display))
                lists.displays.push_back(std::move(display));
        });
    });
    for (const MappingDestination& destination : destinations)
    {
        for (const MappingCondition& condition : destination.conditions)
        {
            if (!condition.param.empty() && !condition.displayName.empty())
                lists.displays.push_back({condition.param, condition.displayName, "", -1});
            if (!condition.elseParam.empty() && !condition.elseDisplayName.empty())
                lists.displays.push_back({condition.elseParam, condition.elseDisplayName, "", -1});
        }
        if (!destination.name.empty() && !destination.displayName.empty())
            lists.displays.push_back({destination.name, destination.displayName, "", -1});
    }

    lists.bipolarParams.clear();
    xml_tools::ForEachChildElement(element, [&](const Node* node) {
        if (!xml_tools::IsNamed(node, "bipolar"))
            return;
        if (const auto name = Attr(node, "name"))
            lists.bipolarParams.push_back(*name);
    });
    ForEachTopLevelLoop(element, [&](const Node* loop, int32_t v) {
        xml_tools::ForEachChildElement(loop, [&](const Node* node) {
            if (!xml_tools::IsNamed(node, "bipolar"))
                return;
            if (const auto name = Attr(node, "name"))
                lists.bipolarParams.push_back(SubstituteLoop(*name, v, -1));
        });
    });

    return !destinations.empty();
}

int32_t ParamMappingInstrumentData::GetInstrumentId(const Node* instrument)
{
    const std::string name = xml_tools::RequiredAttributeValue(instrument, "name");
    uint32_t id = Table::GetInstrumentIdByName(name);
    if (id < 1 || id >= kMappingInstrumentCount)
        id = Table::GetInstrumentIdByDisplayName(name);
    if (id >= 1 && id < kMappingInstrumentCount)
        return static_cast<int32_t>(id);
    CLog::GetInstance()->Log(kChannel, CLog::kError, "[XML] Mapping : bad instrument name found : ", name);
    return 0;
}

bool ParamMappingInstrumentData::LoadInstruments(const Node* param, MappingFamily& family,
                                                 DefaultMacrosTable& defaultMacros,
                                                 InstrumentListsTable& instrumentLists)
{
    family.destinations.resize(kMappingInstrumentCount);
    for (const Node* child = param->first_node("instrument"); child != nullptr;
         child = child->next_sibling("instrument"))
    {
        const int32_t id = GetInstrumentId(child);
        if (id == 0)
            return false;
        const std::string name = Table::GetInstrumentNameById(static_cast<uint32_t>(id));
        if (!LoadDefaultParams(child, family.destinations[id], instrumentLists[id]))
        {
            if (id == static_cast<int32_t>(Table::kLibraryInstrumentId))
                return true;
            CLog::GetInstance()->Log(kChannel, CLog::kError, "[XML] Mapping : instrument ", name, " not found.");
            return false;
        }
        if (const Node* macros = child->first_node("defaultmappingmacro"))
        {
            if (!LoadDefaultMacros(macros, defaultMacros, instrumentLists, id))
            {
                CLog::GetInstance()->Log(kChannel, CLog::kError, "[XML] Macro Mapping : instrument ", name,
                                         " invalid.");
                return false;
            }
        }
    }
    return true;
}

bool ParamMappingInstrumentData::LoadDefaultMacros(const Node* element, DefaultMacrosTable& defaultMacros,
                                                   InstrumentListsTable& instrumentLists, int32_t instrumentId)
{
    if (instrumentId < 0 || static_cast<std::size_t>(instrumentId) >= kMappingInstrumentCount)
        throw std::out_of_range("invalid array<T, N> subscript");
    std::vector<DefaultMacro>& macros = defaultMacros[instrumentId];
    macros.clear();
    const std::string name = Table::GetInstrumentNameById(static_cast<uint32_t>(instrumentId));
    for (const Node* child = element->first_node("macro"); child != nullptr; child = child->next_sibling("macro"))
    {
        DefaultMacro& macro = macros.emplace_back();
        macro.name = Attr(child, "name").value_or("");
        macro.displayParamName = Attr(child, "display_param_name").value_or("");
        if (!LoadDefaultParams(child, macro.destinations, instrumentLists[instrumentId]))
            CLog::GetInstance()->Log(kChannel, CLog::kError, "[XML] Mapping : instrument ", name,
                                     " Default macro does not have any destination.");
    }
    return true;
}
}
