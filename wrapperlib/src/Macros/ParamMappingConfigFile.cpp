/*
 * Converts between mapping XML files and MappingConfig records. Reading walks the element tree
 * recursively, expanding repeated blocks into numbered families and passing the contents of params
 * and macros to ParamMappingInstrumentData. Writing undoes those expansions: it folds numbered
 * families back into blocks, leaves out display rules the reader derives itself and stores a
 * condition's envelope as its difference from the destination's. The writer then reads its own
 * temporary file through the same reader and replaces the target only when the records match, so a
 * change to one direction usually needs its counterpart in the other.
 */
#include "wrapperlib/src/Macros/ParamMappingConfigFile.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/TextNumbers.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"

#include <charconv>
#include <filesystem>
#include <fstream>

namespace Velmora::WrapperLib
{
namespace
{
using Node = xml_tools::Node;
using Document = xml_tools::Document;
namespace Table = VeziVarozedOra::Preset::InstrumentTable;

constexpr const char* kChannel = "parameters";

// Joins the parts with an underscore but adds none next to an empty part: "Osc1" and "Gain" give
// "Osc1_Gain", while "Osc1" and "" give "Osc1". BlockRun relies on the second case for a repeated
// family without a suffix.
std::string FullName(const std::string& prefix, const std::string& name)
{
    if (prefix.empty())
        return name;
    return name.empty() ? prefix : prefix + "_" + name;
}

bool CanOpen(const std::string& path)
{
    std::ifstream file(path);
    return file.is_open();
}

// The "rootnode" of a mapping file; a file that does not parse or lacks it throws the
// reader's message naming the path.
Node* LoadRoot(const std::string& path, Document& doc, std::string& buffer)
{
    Node* root = nullptr;
    try
    {
        root = xml_tools::GetRootNode(path, doc, buffer);
    }
    catch (const CException& error)
    {
        CLog::GetInstance()->Log(kChannel, CLog::kError, error.what());
    }
    if (root == nullptr)
        VELMORA_THROW("Error on opening mapping XML file : " + path);
    return root;
}

bool ReadMainFile(const std::string& path, int32_t mainInstrumentId, MappingConfig& config)
{
    // doc and buffer must outlive every use of root, since rapidxml nodes live in the document's
    // memory pool and point into the parsed text.
    Document doc;
    std::string buffer;
    Node* root = LoadRoot(path, doc, buffer);
    if (!ParamMappingConfigFile::LoadMappedParams(root, "", 0, mainInstrumentId, config))
        VELMORA_THROW("Load mapped parameter failed on file : " + path);
    return true;
}

// ---- writing ----

std::string FloatText(float value)
{
    char text[32];
    // Without a precision argument std::to_chars gives the shortest text that parses back to the
    // same float, whatever the locale, so 0.1f becomes "0.1". Write compares the values read back
    // for equality, so rounding here would make it fail. No terminator is written, hence the
    // explicit end pointer.
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

void Set(Document& doc, Node* node, std::string_view name, std::string_view value)
{
    xml_tools::AppendAttribute(doc, node, name, value);
}

void SetFloatIfSet(Document& doc, Node* node, std::string_view name, float value)
{
    if (value != kMappingUnset)
        Set(doc, node, name, FloatText(value));
}

[[noreturn]] void Unwritable(const std::string& what)
{
    VELMORA_THROW("Mapping configuration cannot be written: " + what);
}

// Writes only the fields that differ from inherited, which is a default envelope for a destination
// and the destination's envelope for a condition. Steps are treated as additions: with two
// inherited steps and five own ones, the last three are written as env_step1 to env_step3.
void WriteEnvelopeDifference(Document& doc, Node* node, const MappingEnvelope& envelope,
                             const MappingEnvelope& inherited, const std::string& owner)
{
    const std::pair<const char*, std::string MappingEnvelope::*> texts[] = {
        {"min", &MappingEnvelope::min},         {"max", &MappingEnvelope::max},
        {"env_ymin", &MappingEnvelope::envYMin}, {"env_xmid", &MappingEnvelope::envXMid},
        {"env_ymid", &MappingEnvelope::envYMid}, {"env_ymax", &MappingEnvelope::envYMax},
    };
    for (const auto& [name, field] : texts)
    {
        if (envelope.*field != inherited.*field)
            Set(doc, node, name, envelope.*field);
    }
    // The size test comes first because std::equal would otherwise read past the end of the
    // shorter list. Inherited steps cannot be removed or altered in the file, since only
    // additional ones are written.
    if (envelope.steps.size() < inherited.steps.size() ||
        !std::equal(inherited.steps.begin(), inherited.steps.end(), envelope.steps.begin()))
        Unwritable("the envelope steps of a condition of " + owner + " do not begin with its destination's");
    for (std::size_t i = inherited.steps.size(); i < envelope.steps.size(); ++i)
        Set(doc, node, "env_step" + std::to_string(i - inherited.steps.size() + 1), envelope.steps[i]);
}

void WriteCondition(Document& doc, Node* dest, const MappingCondition& condition, const MappingDestination& owner)
{
    Node* node = xml_tools::AppendNode(doc, "condition", dest);
    Set(doc, node, "if", condition.ifParam);
    Set(doc, node, "param", condition.param);
    const std::pair<const char*, float> primaries[] = {
        {"discrete_value", condition.discreteValue}, {"not_discrete_value", condition.notDiscreteValue},
        {"value", condition.value},                  {"greater_than", condition.greaterThan},
        {"less_than", condition.lessThan},
    };
    bool primary = false;
    // The order of the table is the priority: the first value that is set is written and the loop
    // stops, so discreteValue 2 with value 0.5 gives only a discrete_value of 2. sample_active is
    // written only when none of the five is set.
    for (const auto& [name, value] : primaries)
    {
        if (value != kMappingUnset)
        {
            Set(doc, node, name, FloatText(value));
            primary = true;
            break;
        }
    }
    if (!primary && condition.sampleActive)
        Set(doc, node, "sample_active", "1");
    if (!condition.displayName.empty())
        Set(doc, node, "display_name", condition.displayName);
    // The second comparison exists only with a parameter name, and the third only inside the
    // second; values set without the name they belong to are not written.
    if (!condition.andIf.empty())
    {
        Set(doc, node, "and_if", condition.andIf);
        SetFloatIfSet(doc, node, "and_discrete_value", condition.andDiscreteValue);
        SetFloatIfSet(doc, node, "and_not_discrete_value", condition.andNotDiscreteValue);
        SetFloatIfSet(doc, node, "and_value", condition.andValue);
        SetFloatIfSet(doc, node, "and_not_value", condition.andNotValue);
        SetFloatIfSet(doc, node, "and_greater_than", condition.andGreaterThan);
        SetFloatIfSet(doc, node, "and_less_than", condition.andLessThan);
        if (!condition.and2If.empty())
        {
            Set(doc, node, "and2_if", condition.and2If);
            SetFloatIfSet(doc, node, "and2_discrete_value", condition.and2DiscreteValue);
            SetFloatIfSet(doc, node, "and2_not_discrete_value", condition.and2NotDiscreteValue);
            SetFloatIfSet(doc, node, "and2_value", condition.and2Value);
            SetFloatIfSet(doc, node, "and2_not_value", condition.and2NotValue);
        }
    }
    if (!condition.elseParam.empty())
        Set(doc, node, "else_param", condition.elseParam);
    // Without the attribute the reader copies the display name into an else branch.
    if (!condition.elseDisplayName.empty() || (!condition.displayName.empty() && !condition.elseParam.empty()))
        Set(doc, node, "else_display_name", condition.elseDisplayName);
    WriteEnvelopeDifference(doc, node, condition.envelope, owner.envelope, owner.name);
}

void WriteDestination(Document& doc, Node* parent, const MappingDestination& destination)
{
    Node* node = xml_tools::AppendNode(doc, "dest", parent);
    Set(doc, node, "name", destination.name);
    if (!destination.displayName.empty())
        Set(doc, node, "display_name", destination.displayName);
    if (!destination.selectable)
        Set(doc, node, "selectable", "0");
    WriteEnvelopeDifference(doc, node, destination.envelope, MappingEnvelope{}, destination.name);
    for (const MappingCondition& condition : destination.conditions)
        WriteCondition(doc, node, condition, destination);
    for (const MappingLayout& layout : destination.layouts)
    {
        Node* child = xml_tools::AppendNode(doc, "layout", node);
        Set(doc, child, "name", layout.name);
        Set(doc, child, "param", layout.param);
    }
}

// The display rules a read adds after the explicit ones, from the element's destinations.
std::vector<MappingDisplay> ImpliedDisplays(const MappingDestinationList& destinations)
{
    std::vector<MappingDisplay> implied;
    for (const MappingDestination& destination : destinations)
    {
        // Each condition's own rule comes before its else rule, and the destination's rule follows
        // all of its conditions. WriteDescription compares this list element by element with the
        // end of the stored one, so the order matters.
        for (const MappingCondition& condition : destination.conditions)
        {
            if (!condition.param.empty() && !condition.displayName.empty())
                implied.push_back({condition.param, condition.displayName, "", -1});
            if (!condition.elseParam.empty() && !condition.elseDisplayName.empty())
                implied.push_back({condition.elseParam, condition.elseDisplayName, "", -1});
        }
        if (!destination.name.empty() && !destination.displayName.empty())
            implied.push_back({destination.name, destination.displayName, "", -1});
    }
    return implied;
}

// A description element: its destinations, then the instrument's lists.
void WriteDescription(Document& doc, Node* node, const MappingDestinationList& destinations,
                      const InstrumentMappingLists& lists)
{
    for (const MappingDestination& destination : destinations)
        WriteDestination(doc, node, destination);
    for (const MappingLink& link : lists.links)
    {
        Node* child = xml_tools::AppendNode(doc, "link", node);
        Set(doc, child, "name", link.name);
        Set(doc, child, "linked_param", link.linkedParam);
        Set(doc, child, "linked_value", FloatText(link.linkedValue));
        SetFloatIfSet(doc, child, "linked_if_value", link.linkedIfValue);
        if (!link.linkedParam2.empty())
        {
            Set(doc, child, "linked_param2", link.linkedParam2);
            Set(doc, child, "linked_value2", FloatText(link.linkedValue2));
            SetFloatIfSet(doc, child, "linked_if_value2", link.linkedIfValue2);
        }
    }
    for (const MappingParamName& name : lists.names)
    {
        Node* child = xml_tools::AppendNode(doc, "names", node);
        Set(doc, child, "name", name.name);
        Set(doc, child, "display_param_name", name.displayParamName);
    }
    // If the stored rules end with exactly the implied ones, that tail is left out, as a read adds
    // it again: five stored rules with two implied at the end leave three to write. If the tail
    // differs, all are written. The size test keeps the iterator subtraction inside the list.
    const std::vector<MappingDisplay> implied = ImpliedDisplays(destinations);
    std::size_t explicitCount = lists.displays.size();
    if (implied.size() <= explicitCount &&
        std::equal(implied.begin(), implied.end(), lists.displays.end() - std::ptrdiff_t(implied.size())))
        explicitCount -= implied.size();
    for (std::size_t i = 0; i < explicitCount; ++i)
    {
        const MappingDisplay& display = lists.displays[i];
        Node* child = xml_tools::AppendNode(doc, "display", node);
        Set(doc, child, "param", display.param);
        Set(doc, child, "display_name", display.displayName);
        Set(doc, child, "cond_param", display.condParam);
        Set(doc, child, "cond_discrete_value", std::to_string(display.condDiscreteValue));
    }
    for (const std::string& bipolar : lists.bipolarParams)
        Set(doc, xml_tools::AppendNode(doc, "bipolar", node), "name", bipolar);
}

void WriteDefaultMacros(Document& doc, Node* parent, const std::vector<DefaultMacro>& macros,
                        const InstrumentMappingLists& lists)
{
    Node* node = xml_tools::AppendNode(doc, "defaultmappingmacro", parent);
    // LoadMappedParams asks for a name on every child element before looking at its kind, so this
    // element needs one too.
    Set(doc, node, "name", "default");
    for (const DefaultMacro& macro : macros)
    {
        Node* child = xml_tools::AppendNode(doc, "macro", node);
        Set(doc, child, "name", macro.name);
        Set(doc, child, "display_param_name", macro.displayParamName);
        WriteDescription(doc, child, macro.destinations, lists);
    }
}

// Picks a name by looking it up again. The display name is taken if GetInstrumentIdByName leads
// back to id; the full name only if that lookup gives 0 for it and GetInstrumentIdByDisplayName
// gives id. An instrument with neither cannot be written.
std::string InstrumentElementName(int32_t id)
{
    const auto shortName = std::string(Table::GetInstrumentDisplayName(uint32_t(id)));
    if (!shortName.empty() && Table::GetInstrumentIdByName(shortName) == uint32_t(id))
        return shortName;
    const std::string fullName = Table::GetInstrumentNameById(uint32_t(id));
    if (!fullName.empty() && Table::GetInstrumentIdByName(fullName) == 0 &&
        Table::GetInstrumentIdByDisplayName(fullName) == uint32_t(id))
        return fullName;
    Unwritable("instrument " + std::to_string(id) + " has no name that reads back as its id");
}

std::string DestSlotText(int32_t destSlot)
{
    if (destSlot == kDestSlotCurrent)
        return "current";
    if (destSlot == kDestSlotAny)
        return "any";
    return std::to_string(destSlot);
}

// name is passed separately because a family folded into a block is written with only its suffix,
// or with an empty name, while the family still carries its full name. The checks throw for shapes
// the reader cannot produce, before Write saves anything.
void WriteParam(Document& doc, Node* parent, const std::string& name, const MappingFamily& family,
                const MappingConfig& config, int32_t mainInstrumentId)
{
    Node* node = xml_tools::AppendNode(doc, "param", parent);
    Set(doc, node, "name", name);
    Set(doc, node, "dest_slot", family.kind == MappingFamily::kSingleList ? "current" : DestSlotText(family.destSlot));
    Set(doc, node, "default_mapping", family.defaultMapping ? "1" : "0");
    if (family.slotPrefixes.size() != 1)
        Unwritable(family.name + " must have exactly one entry of slot prefixes");
    for (int slot = 0; slot < 3; ++slot)
    {
        if (!family.slotPrefixes[0][slot].empty())
            Set(doc, node, "prefix_slot" + std::to_string(slot), family.slotPrefixes[0][slot]);
    }
    const InstrumentMappingLists& commonLists = config.instrumentLists[0];
    switch (family.kind)
    {
    case MappingFamily::kSingleList:
        if (family.destinations.size() != 1 || family.destinations[0].empty())
            Unwritable(family.name + " needs one list with at least one destination");
        WriteDescription(doc, node, family.destinations[0], commonLists);
        break;
    case MappingFamily::kPerSlot:
        // The reader sizes the vector to the highest slot id plus one. Lists for slots 0 and 2
        // with an empty slot 1 come back as three lists, but an empty last list would leave no
        // trace in the file.
        if (family.destinations.empty() || family.destinations.back().empty())
            Unwritable(family.name + " needs a non-empty list for its highest slot");
        for (std::size_t slot = 0; slot < family.destinations.size(); ++slot)
        {
            if (family.destinations[slot].empty())
                continue;
            Node* child = xml_tools::AppendNode(doc, "slot", node);
            Set(doc, child, "id", std::to_string(slot));
            WriteDescription(doc, child, family.destinations[slot], commonLists);
        }
        break;
    case MappingFamily::kPerInstrument:
    {
        bool any = false;
        for (std::size_t id = 1; id < family.destinations.size() && id < kMappingInstrumentCount; ++id)
        {
            if (family.destinations[id].empty())
                continue;
            any = true;
            Node* child = xml_tools::AppendNode(doc, "instrument", node);
            Set(doc, child, "name", InstrumentElementName(int32_t(id)));
            WriteDescription(doc, child, family.destinations[id], config.instrumentLists[id]);
            // Macros of the main instrument are left to Write, which puts them under the root,
            // where LoadMappedParams files them under mainInstrumentId. Writing them here too
            // would store them twice.
            if (int32_t(id) != mainInstrumentId && !config.defaultMacros[id].empty())
                WriteDefaultMacros(doc, child, config.defaultMacros[id], config.instrumentLists[id]);
        }
        if (!any)
            Unwritable(family.name + " has no instrument with destinations");
        break;
    }
    default:
        Unwritable(family.name + " has the unknown kind " + std::to_string(family.kind));
    }
}

// blockIndex is left out as well, because it differs between the members of a block; BlockRun
// checks it itself.
bool SameExceptName(const MappingFamily& a, const MappingFamily& b)
{
    return a.kind == b.kind && a.destinations == b.destinations && a.defaultMapping == b.defaultMapping &&
           a.slotPrefixes == b.slotPrefixes && a.destSlot == b.destSlot;
}

// Families i.. that a block of count k >= 2 around one "param" produces: names prefix + (m + 1)
// + rest with block index m. Returns k (0 when family i does not start such a run).
std::size_t BlockRun(const std::vector<MappingFamily>& families, std::size_t i, std::string& prefix,
                     std::string& paramName)
{
    const MappingFamily& first = families[i];
    if (first.kind != MappingFamily::kSingleList || first.blockIndex != 0 || i + 1 >= families.size())
        return 0;
    // Example: "Osc1_Gain" and "Osc2_Gain" share "Osc" and the next character is '1', so prefix is
    // "Osc", rest "_Gain" and paramName "Gain". Names such as "Osc1" and "Osc2" give an empty rest
    // and paramName.
    const std::string& n0 = first.name;
    const std::string& n1 = families[i + 1].name;
    std::size_t p = 0;
    while (p < n0.size() && p < n1.size() && n0[p] == n1[p])
        ++p;
    if (p >= n0.size() || n0[p] != '1')
        return 0;
    prefix = n0.substr(0, p);
    const std::string rest = n0.substr(p + 1);
    // A rest of just "_" is refused because FullName adds no underscore before an empty name, so
    // the block would read back as "Osc1" rather than "Osc1_". Other text directly after the
    // number could not be rebuilt either.
    if (prefix.empty() || rest == "_" || (!rest.empty() && rest[0] != '_'))
        return 0;
    paramName = rest.empty() ? "" : rest.substr(1);
    std::size_t k = 0;
    while (i + k < families.size())
    {
        const MappingFamily& family = families[i + k];
        if (family.blockIndex != int32_t(k) || family.name != prefix + std::to_string(k + 1) + rest ||
            !SameExceptName(family, first))
            break;
        ++k;
    }
    // A count of one is not a block, because the reader numbers names only from two repetitions
    // on.
    return k >= 2 ? k : 0;
}
}

bool ParamMappingConfigFile::SameRecords(const MappingConfig& a, const MappingConfig& b)
{
    return a.families == b.families && a.defaultMacros == b.defaultMacros && a.instrumentLists == b.instrumentLists;
}

bool ParamMappingConfigFile::ReadsInstrumentFiles(int32_t mainInstrumentId)
{
    return mainInstrumentId == 1 || mainInstrumentId == 50 || mainInstrumentId == 60;
}

// Returns false only when the main file cannot be opened, which is tested before config is
// touched; a main file that opens but cannot be loaded throws. After a throw config may be partly
// filled.
bool ParamMappingConfigFile::Read(const std::string& resourcesFolder, int32_t mainInstrumentId,
                                  MappingConfig& config, const std::string& mainFile)
{
    const std::string path = mainFile.empty() ? resourcesFolder + kFileName : mainFile;
    if (!CanOpen(path))
    {
        VELMORA_LOG(kChannel, CLog::kInfo, " No param mapping file : ", path);
        return false;
    }
    if (ReadsInstrumentFiles(mainInstrumentId))
    {
        for (uint32_t id = 0; id < kMappingInstrumentCount; ++id)
        {
            const std::string instrumentPath =
                resourcesFolder + "/" + Table::GetInstrumentNameById(id) + "/resources/" + kFileName;
            if (!CanOpen(instrumentPath))
                continue;
            Document doc;
            std::string buffer;
            Node* root = LoadRoot(instrumentPath, doc, buffer);
            if (const Node* macros = root->first_node("defaultmappingmacro"))
                ParamMappingInstrumentData::LoadDefaultMacros(macros, config.defaultMacros, config.instrumentLists,
                                                              int32_t(id));
        }
    }
    return ReadMainFile(path, mainInstrumentId, config);
}

// Visits the element's children and calls itself for blocks, with prefix carrying the name built
// so far and index the current repetition. Returns false after a malformed element, which stops
// all levels; families added before that stay in config.
bool ParamMappingConfigFile::LoadMappedParams(const Node* element, const std::string& prefix, int32_t index,
                                              int32_t mainInstrumentId, MappingConfig& config)
{
    for (const Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        // The counter lives in config so that it runs across all levels of recursion. kMaxRepeat
        // bounds a single block only; three nested blocks of 100 around one param would visit that
        // param 1,000,000 times.
        if (++config.elementsRead > kMaxElementsRead)
            VELMORA_THROW("Mapping file repeats its elements more than " + std::to_string(kMaxElementsRead) +
                          " times");
        const std::string fullName = FullName(prefix, xml_tools::RequiredAttributeValue(child, "name"));

        if (xml_tools::IsNamed(child, "block"))
        {
            const uint32_t count =
                ParamMappingInstrumentData::ReadUnsigned(xml_tools::RequiredAttributeValue(child, "nbblock"));
            if (count > kMaxRepeat)
                VELMORA_THROW("Block " + fullName + " repeats " + std::to_string(count) + " times, more than " +
                              std::to_string(kMaxRepeat));
            for (uint32_t m = 0; m < count; ++m)
            {
                // A block of 3 named "Osc" gives the prefixes "Osc1" to "Osc3" with indexes 0 to
                // 2, a count of 1 keeps "Osc" without a number, and a count of 0 reads nothing.
                const std::string childPrefix = count < 2 ? fullName : fullName + std::to_string(m + 1);
                if (!LoadMappedParams(child, childPrefix, int32_t(m), mainInstrumentId, config))
                    return false;
            }
        }
        else if (xml_tools::IsNamed(child, "param"))
        {
            const bool hasInstrument = child->first_node("instrument") != nullptr;
            const bool hasSlot = child->first_node("slot") != nullptr;
            const bool hasDest = child->first_node("dest") != nullptr;
            // The children decide the family's kind below, so a mix or none leaves it undefined.
            // The false travels up to ReadMainFile, which throws.
            if (int(hasInstrument) + int(hasSlot) + int(hasDest) != 1)
            {
                VELMORA_LOG(kChannel, CLog::kError, "Mapped parameter ", fullName,
                            " must have exactly one kind of children among instrument, slot and dest");
                return false;
            }
            bool defaultMapping = true;
            if (const auto* attribute = child->first_attribute("default_mapping"))
                defaultMapping = xml_tools::GetAttribute(attribute, xml_tools::NameOf(child));
            const std::string destSlotText = xml_tools::RequiredAttributeValue(child, "dest_slot");
            int32_t destSlot = kDestSlotCurrent;
            if (destSlotText == "any")
                destSlot = kDestSlotAny;
            else if (destSlotText != "current")
                destSlot = StringToInt(destSlotText);

            MappingFamily family;
            family.name = fullName;
            family.kind = hasInstrument ? MappingFamily::kPerInstrument
                                        : (hasSlot ? MappingFamily::kPerSlot : MappingFamily::kSingleList);
            family.defaultMapping = defaultMapping;
            std::array<std::string, 3> prefixes;
            for (int slot = 0; slot < 3; ++slot)
                prefixes[slot] =
                    xml_tools::OptionalAttribute(child, "prefix_slot" + std::to_string(slot)).value_or("");
            family.slotPrefixes.push_back(std::move(prefixes));
            // Only single-list families remember their repetition, and only the other two kinds
            // keep the dest_slot read above. Write depends on the first: it expects -1 as block
            // index for the other kinds and 0 for a single list outside a run.
            family.blockIndex = family.kind == MappingFamily::kSingleList ? index : -1;
            family.destSlot = family.kind == MappingFamily::kSingleList ? kDestSlotCurrent : destSlot;
            config.families.push_back(std::move(family));
            // The reference stays valid only while nothing is appended to config.families, so the
            // loaders called below must not add families. The family is already in config when
            // they run and stays there if they fail.
            MappingFamily& added = config.families.back();

            bool ok = true;
            if (added.kind == MappingFamily::kPerInstrument)
                ok = ParamMappingInstrumentData::LoadInstruments(child, added, config.defaultMacros,
                                                                 config.instrumentLists);
            else if (added.kind == MappingFamily::kPerSlot)
                ok = LoadSlotDestinations(child, added, config);
            else
            {
                added.destinations.resize(1);
                ok = ParamMappingInstrumentData::LoadDefaultParams(child, added.destinations[0],
                                                                   config.instrumentLists[0]);
            }
            if (!ok)
                return false;
        }
        else if (xml_tools::IsNamed(child, "defaultmappingmacro"))
        {
            if (!ParamMappingInstrumentData::LoadDefaultMacros(child, config.defaultMacros, config.instrumentLists,
                                                               mainInstrumentId))
                return false;
        }
    }
    return true;
}

// Reads the ids twice: the first pass finds the highest one, so the vector is sized once, and the
// second fills the lists. Ids 0 and 2 give three lists with slot 1 empty. Slots that repeat an id
// load into the same list.
bool ParamMappingConfigFile::LoadSlotDestinations(const Node* param, MappingFamily& family, MappingConfig& config)
{
    uint32_t lists = 0;
    for (const Node* slot = param->first_node("slot"); slot != nullptr; slot = slot->next_sibling("slot"))
    {
        const uint32_t id = ParamMappingInstrumentData::ReadUnsigned(xml_tools::RequiredAttributeValue(slot, "id"));
        // The limit keeps a large id from sizing the vector, and keeps id + 1 from wrapping to 0
        // for 4294967295.
        if (id >= kMaxRepeat)
            VELMORA_THROW("Slot id " + std::to_string(id) + " of " + family.name + " is not below " +
                          std::to_string(kMaxRepeat));
        lists = std::max(lists, id + 1);
    }
    family.destinations.resize(lists);
    for (const Node* slot = param->first_node("slot"); slot != nullptr; slot = slot->next_sibling("slot"))
    {
        const uint32_t id = ParamMappingInstrumentData::ReadUnsigned(xml_tools::RequiredAttributeValue(slot, "id"));
        if (!ParamMappingInstrumentData::LoadDefaultParams(slot, family.destinations[id], config.instrumentLists[0]))
            return false;
    }
    return true;
}

void ParamMappingConfigFile::Write(const std::string& path, const MappingConfig& config, int32_t mainInstrumentId)
{
    if (mainInstrumentId < 0 || std::size_t(mainInstrumentId) >= kMappingInstrumentCount)
        Unwritable("main instrument " + std::to_string(mainInstrumentId) + " is outside the table");
    Document doc;
    Node* root = xml_tools::CreateDocument(&doc);
    for (std::size_t i = 0; i < config.families.size();)
    {
        std::string prefix;
        std::string paramName;
        if (const std::size_t run = BlockRun(config.families, i, prefix, paramName))
        {
            // Only the first family of the run is written; the reader recreates the others from
            // the count. For "Osc1_Gain" to "Osc4_Gain" that is a block "Osc" with nbblock 4
            // around one param "Gain".
            Node* block = xml_tools::AppendNode(doc, "block", root);
            Set(doc, block, "name", prefix);
            Set(doc, block, "nbblock", std::to_string(run));
            WriteParam(doc, block, paramName, config.families[i], config, mainInstrumentId);
            i += run;
            continue;
        }
        const MappingFamily& family = config.families[i];
        // Under the root a single list is read with index 0, so another index has to come from a
        // block. Blocks around several params produce such families too: with two params the
        // indexes run 0, 0, 1, 1, BlockRun finds no run, and the third family stops here.
        if (family.kind == MappingFamily::kSingleList && family.blockIndex != 0)
            Unwritable(family.name + " has block index " + std::to_string(family.blockIndex) +
                       " outside a run of repeated families");
        if (family.kind != MappingFamily::kSingleList && family.blockIndex != -1)
            Unwritable(family.name + " has a block index although its lists are per instrument or slot");
        WriteParam(doc, root, family.name, family, config, mainInstrumentId);
        ++i;
    }
    if (!config.defaultMacros[mainInstrumentId].empty())
        WriteDefaultMacros(doc, root, config.defaultMacros[mainInstrumentId], config.instrumentLists[mainInstrumentId]);

    // Placed next to the target so that the rename stays within one directory and can replace the
    // old file in a single step.
    const std::string temporary = path + ".writing";
    if (!xml_tools::SaveFile(temporary, &doc))
        VELMORA_THROW("Could not write mapping XML file : " + temporary);
    try
    {
        // The comparison catches what the text could not hold, such as default macros of an
        // instrument that no per-instrument family writes. ReadMainFile is used rather than Read
        // so that macros from the instruments' own files do not enter readBack.
        MappingConfig readBack;
        ReadMainFile(temporary, mainInstrumentId, readBack);
        if (!SameRecords(readBack, config))
            Unwritable("the written file " + temporary + " reads back differently");
    }
    catch (...)
    {
        // The error_code overload does not throw on a file system error, so the original exception
        // is the one rethrown.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        VELMORA_THROW("Could not replace mapping XML file : " + path);
    }
}
}
