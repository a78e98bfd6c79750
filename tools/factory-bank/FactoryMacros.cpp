/*
 * Loads the parameters a macro may drive and the instrument's default macros, then writes a
 * preset's macro settings as named values and strings. ForResources reads both resource files once
 * per folder and keeps the result; RefuseTarget checks a destination against it, and WriteMacros
 * relies on that check having passed. Problems in the resource files are thrown as runtime_error
 * with the file's path in the text.
 */
#include "FactoryMacros.h"

#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace fs = std::filesystem;
using Velmora::WrapperLib::ContentLoader;
using Velmora::WrapperLib::InstrumentParamDesc;
using Velmora::WrapperLib::InstrumentParamDescArray;
using Velmora::WrapperLib::ParameterDescriptor;

namespace
{
// Used twice: as the file name of the description and as the name to look for among the default
// macro sets. Both resources must agree with it.
constexpr const char* kProduct = "Solvane V3";

// The fallback stands in only for a missing attribute; one that is present but cannot be read as a
// number throws, naming the file.
float Attribute(const xml_tools::Node* node, const char* name, float fallback, const std::string& file)
{
    const auto text = xml_tools::OptionalAttribute(node, name);
    if (!text)
        return fallback;
    try
    {
        return std::stof(*text);
    }
    catch (const std::exception&)
    {
        throw std::runtime_error(file + ": \"" + *text + "\" is no number");
    }
}

// Counts from 0 in the arguments and from 1 in the name: Key(0, 1, "_Amount") gives
// "Macro1_Mapped2_Amount".
std::string Key(std::size_t macro, std::size_t mapping, const char* role)
{
    return "Macro" + std::to_string(macro + 1) + "_Mapped" + std::to_string(mapping + 1) + role;
}

// The id's raw bytes in the machine's own order, not its digits. The string may hold zero bytes,
// so its length must be carried along; -1 gives four bytes of 0xFF.
std::string Selector(int32_t id)
{
    std::string bytes(sizeof(id), '\0');
    std::memcpy(bytes.data(), &id, sizeof(id));
    return bytes;
}
}

// The returned reference stays valid until the program's static objects are destroyed, as entries
// are held by pointer and not removed. A failed load throws before anything is stored, so a later
// call tries again.
const MacroVocabulary& MacroVocabulary::ForResources(const std::string& folder)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<MacroVocabulary>> loaded;
    // Held during the whole load, not just the lookup: two threads asking for the same folder do
    // not load it twice, and loads do not overlap in the shared description array.
    const std::lock_guard<std::mutex> lock(mutex);
    // Different spellings of one folder, such as "res" and "res/../res", share an entry.
    const std::string key = fs::weakly_canonical(fs::path(folder)).string();
    if (const auto found = loaded.find(key); found != loaded.end())
        return *found->second;

    auto vocabulary = std::make_unique<MacroVocabulary>();
    const std::string description = (fs::path(folder) / (std::string(kProduct) + ".xml")).string();
    ContentLoader loader(0, {});
    if (loader.Load(description, "") != ContentLoader::kLoaded)
        throw std::runtime_error("cannot read " + description + ": " + loader.GetReadError());
    const InstrumentParamDesc* params = InstrumentParamDescArray::GetInstance()->GetEntry(0);
    if (params == nullptr)
        throw std::runtime_error("cannot read " + description);
    constexpr uint32_t kMappingRoles =
        ParameterDescriptor::kMappable | ParameterDescriptor::kIsMappingParam | ParameterDescriptor::kIsMappingAmount |
        ParameterDescriptor::kIsMappingEnvelopeAmount | ParameterDescriptor::kIsMappingBaseValue |
        ParameterDescriptor::kIsMappingTotalValue | ParameterDescriptor::kIsMappingMinimum |
        ParameterDescriptor::kIsMappingMaximum | ParameterDescriptor::kIsMacroName;
    for (const auto* list : {&params->GetVstDescriptors(), &params->GetInternalDescriptors()})
        for (const ParameterDescriptor& d : *list)
        {
            uint32_t id = 0;
            // A descriptor without an id is left out, so RefuseTarget later reports its name as no
            // parameter at all.
            if (!params->FindParamIdByName(d.mName, id))
                continue;
            Param param;
            param.mId = static_cast<int32_t>(id);
            param.mDefault = d.mDefaultValue.IsFloat() ? d.mDefaultValue.GetFloat() : 0.0f;
            // The first reason that fits is kept. An empty mRefusal marks a parameter that a macro
            // may drive.
            if (!d.mDefaultValue.IsFloat())
                param.mRefusal = "holds data, not a value";
            else if (d.HasMappingRole(kMappingRoles))
                param.mRefusal = "is a macro's own parameter";
            else if (!d.mSendToEngine)
                param.mRefusal = "never reaches the engine";
            vocabulary->mParams[d.mName] = param;
        }

    const std::string mapping = (fs::path(folder) / "mapping.pref.xml").string();
    // Declared outside the try block because the nodes are read until the end of the method.
    xml_tools::Document document;
    std::string buffer;
    const xml_tools::Node* root = nullptr;
    try
    {
        root = xml_tools::GetRootNode(mapping, document, buffer);
    }
    catch (const std::exception& error)
    {
        throw std::runtime_error("cannot read " + mapping + ": " + error.what());
    }
    if (root == nullptr)
        throw std::runtime_error("cannot read " + mapping);
    const xml_tools::Node* defaults = root->first_node("defaultmappingmacro");
    // Stops at the first set with the wanted name; a set without a name compares as empty and is
    // passed over.
    while (defaults != nullptr && xml_tools::OptionalAttribute(defaults, "name").value_or("") != kProduct)
        defaults = defaults->next_sibling("defaultmappingmacro");
    if (defaults == nullptr)
        throw std::runtime_error(mapping + ": no default macros of " + kProduct);
    for (const xml_tools::Node* macro = defaults->first_node("macro"); macro != nullptr;
         macro = macro->next_sibling("macro"))
    {
        FactoryMacro entry;
        entry.mName = xml_tools::OptionalAttribute(macro, "name").value_or("");
        for (const xml_tools::Node* dest = macro->first_node("dest"); dest != nullptr; dest = dest->next_sibling("dest"))
        {
            MacroTarget target;
            target.mParam = xml_tools::OptionalAttribute(dest, "name").value_or("");
            target.mFrom = Attribute(dest, "min", 0.0f, mapping);
            target.mTo = Attribute(dest, "max", 1.0f, mapping);
            // Needs mParams to be filled already. Checking the defaults here lets WriteMacros look
            // up their targets without a further test.
            const std::string refusal = vocabulary->RefuseTarget(target.mParam);
            if (!refusal.empty())
                throw std::runtime_error(mapping + ": " + entry.mName + ": " + refusal);
            entry.mTargets.push_back(target);
        }
        if (entry.mName.empty() || entry.mTargets.size() > kMappingsPerMacro)
            throw std::runtime_error(mapping + ": a default macro has a name and up to four destinations");
        vocabulary->mDefaults.push_back(entry);
    }
    // Stored only once everything has been read and checked, so a half-filled vocabulary is not
    // found by later calls.
    return *loaded.emplace(key, std::move(vocabulary)).first->second;
}

// The index is the macro's place among the defaults, so index 0 belongs to the "Macro1" keys. The
// result is -1 for an unknown name.
int MacroVocabulary::MacroIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < mDefaults.size(); ++i)
        if (mDefaults[i].mName == name)
            return static_cast<int>(i);
    return -1;
}

// Returns an empty string for a usable parameter, else a phrase that callers can put after their
// own context, such as "X" never reaches the engine.
std::string MacroVocabulary::RefuseTarget(const std::string& param) const
{
    const auto found = mParams.find(param);
    if (found == mParams.end())
        return "\"" + param + "\" is no parameter of the instrument";
    if (!found->second.mRefusal.empty())
        return "\"" + param + "\" " + found->second.mRefusal;
    return "";
}

// Writes every default macro, in the defaults' order. Targets in own must have passed
// RefuseTarget, since the lookup by at() throws for an unknown name.
void MacroVocabulary::WriteMacros(const std::vector<FactoryMacro>& own, std::map<std::string, float>& values,
                                  std::map<std::string, std::string>& strings) const
{
    for (std::size_t m = 0; m < mDefaults.size(); ++m)
    {
        const FactoryMacro* macro = &mDefaults[m];
        // An own macro replaces the default of the same name as a whole; the last one wins if a
        // name is repeated, and a name no default has is not written.
        for (const FactoryMacro& entry : own)
            if (entry.mName == mDefaults[m].mName)
                macro = &entry;
        float position = 0.0f;
        for (std::size_t k = 0; k < kMappingsPerMacro; ++k)
        {
            if (k >= macro->mTargets.size())
            {
                // An unused slot is marked by id -1 alone; its other values are not written.
                strings[Key(m, k, "")] = Selector(-1);
                continue;
            }
            const MacroTarget& target = macro->mTargets[k];
            const Param& param = mParams.at(target.mParam);
            const auto set = values.find(target.mParam);
            const float v = set != values.end() ? set->second : param.mDefault;
            // The range takes in the preset's value; the curve passes through it where the macro
            // starts, so that loading the preset keeps every target where the preset puts it.
            const float lo = target.mFrom <= target.mTo ? std::min(v, target.mFrom) : std::max(v, target.mFrom);
            const float hi = target.mFrom <= target.mTo ? std::max(v, target.mTo) : std::min(v, target.mTo);
            const float span = hi - lo;
            // Where the preset's value lies in the range, from 0 at lo to 1 at hi, also when the
            // range runs downwards. From 0.9 to 0.3 with v at 0.5, span is -0.6 and w is about
            // 0.67. From 0.2 to 0.6 with v at 0.8, hi moves to 0.8 and w is 1. The zero test
            // avoids dividing by an empty span.
            const float w = span == 0.0f ? 1.0f : (v - lo) / span;
            // The first target sets where the macro starts; the others bend their curves to suit.
            // A macro without targets starts at 0.
            if (k == 0)
                position = w;
            strings[Key(m, k, "")] = Selector(param.mId);
            // Moves a span of -1..1 into 0..1: 0.6 becomes 0.8, -0.6 becomes 0.2, and an empty
            // span 0.5.
            values[Key(m, k, "_Amount")] = (span + 1.0f) * 0.5f;
            values[Key(m, k, "_Base")] = lo;
            values[Key(m, k, "_Total")] = v;
            values[Key(m, k, "_Min")] = lo;
            values[Key(m, k, "_Max")] = hi;
            // Points (x, y) of the curve; the rest are held at the last one.
            std::vector<std::pair<float, float>> points;
            // A straight line already passes through (position, w) when both are equal. Otherwise
            // the curve bends there: position 0.5 and w 0.25 give (0, 0), (0.5, 0.25), (1, 1). At
            // either end of the macro's travel there is no room for a middle point, so the end
            // point itself takes w.
            if (k == 0 || w == position)
                points = {{0.0f, 0.0f}, {1.0f, 1.0f}};
            else if (position <= 0.0f)
                points = {{0.0f, w}, {1.0f, 1.0f}};
            else if (position >= 1.0f)
                points = {{0.0f, 0.0f}, {1.0f, w}};
            else
                points = {{0.0f, 0.0f}, {position, w}, {1.0f, 1.0f}};
            // The number of segments as a fraction of kMappingsPerMacro, which serves here as the
            // number of curve points too: with four, a straight line gives 0.25 and a bent one
            // 0.5.
            values[Key(m, k, "_CurveSteps")] =
                static_cast<float>(points.size() - 1) / static_cast<float>(kMappingsPerMacro);
            for (std::size_t p = 0; p < kMappingsPerMacro; ++p)
            {
                // All the points are written each time: a straight line fills the second and every
                // later one with (1, 1).
                const auto& [x, y] = points[std::min(p, points.size() - 1)];
                values[Key(m, k, "_CurveX") + std::to_string(p + 1)] = x;
                values[Key(m, k, "_CurveY") + std::to_string(p + 1)] = y;
            }
        }
        values["__Macro" + std::to_string(m + 1)] = position;
        std::string name = macro->mName.substr(0, kNameBytes - 1);
        // Padded to exactly kNameBytes; the cut to one byte less leaves at least one closing zero,
        // even for a long name.
        name.resize(kNameBytes, '\0');
        strings["Macro" + std::to_string(m + 1) + "_Name"] = name;
    }
}
