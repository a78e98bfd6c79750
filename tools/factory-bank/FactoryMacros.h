#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One parameter a macro drives: its normalised value with the macro at 0 and at 1.
struct MacroTarget
{
    std::string mParam;
    float mFrom = 0.0f;
    float mTo = 1.0f;
};

// A macro's targets, as the mapping file's defaults or a preset's "macro" line give them.
struct FactoryMacro
{
    std::string mName;
    std::vector<MacroTarget> mTargets;
    int mLine = 0;
};

// The instrument's macros as the factory table may set them: the four macros of the mapping file's
// defaults and the parameters they may drive, with the ids the controller stores in a mapping's
// selector, from the description as the plug-in loads it.
class MacroVocabulary
{
public:
    static constexpr std::size_t kMappingsPerMacro = 4;
    static constexpr std::size_t kNameBytes = 32;

    // Reads "Solvane V3.xml" and "mapping.pref.xml" of the resources folder, once per folder.
    // Throws std::runtime_error naming the file that cannot be read.
    static const MacroVocabulary& ForResources(const std::string& folder);

    const std::vector<FactoryMacro>& Defaults() const { return mDefaults; }
    // The macro's index, or -1 for a name that is none of the four.
    int MacroIndex(const std::string& name) const;
    // "" when the parameter may be a macro target, else why not.
    std::string RefuseTarget(const std::string& param) const;

    // The macro state of a preset that brings its own macros: the named macros with their own
    // targets, the others with the defaults, each stored as the controller stores a mapping (the
    // selector's id, the amount, base, range and curve, the macro's position and name). Like the
    // default macros, a range takes in the preset's own value of the parameter, and each macro
    // starts where its first target keeps that value.
    void WriteMacros(const std::vector<FactoryMacro>& own, std::map<std::string, float>& values,
                     std::map<std::string, std::string>& strings) const;

private:
    struct Param
    {
        int32_t mId = -1;
        float mDefault = 0.0f;
        std::string mRefusal; // why it cannot be a macro target, or ""
    };

    std::map<std::string, Param> mParams;
    std::vector<FactoryMacro> mDefaults;
};
