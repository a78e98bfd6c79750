#pragma once

#include "FactoryMacros.h"

#include <map>
#include <string>
#include <vector>

// One preset of the factory table as written in its text source.
struct FactoryEntry
{
    std::string mName;
    std::string mMode; // "S5", "VS" or "S5+VS"
    std::string mType;
    std::string mSubtype;
    std::vector<std::string> mCharacteristics;
    std::vector<std::string> mStyles;
    std::vector<std::string> mGenres;
    std::string mDesigner;
    std::string mComment;
    std::vector<std::string> mFlags; // "drone": its sound is meant to outlast the release
    std::map<std::string, float> mValues;
    std::vector<FactoryMacro> mMacros; // the macros it drives its own way; the others keep the defaults
    int mLine = 0;
};

// Reads the table: blocks that start with "preset NAME" and hold "key value" lines; "like NAME"
// starts from an earlier preset's values, "set" lines add PARAMETER=VALUE pairs (normalised 0-1).
// "macro NAME PARAM A-B, PARAM A-B" gives macro NAME its own targets, each swept from A at 0 to B
// at 1 (both normalised). "#" starts a comment. Throws std::runtime_error with the line on any fault: an unknown key, a
// value outside 0-1, a name used twice or one that cannot be a file name, a type, sub-type or
// characteristic outside the instrument vocabulary; in a "macro" line, a macro that is none of the
// four, a parameter no macro may drive or one that two macros would drive, a range outside 0-1.
// The macros' vocabulary comes from the resources folder (by default the one that holds the
// table's folder), read only when a "macro" line needs it.
std::vector<FactoryEntry> ReadFactoryTable(const std::string& path, const std::string& resourcesFolder = "");

// The resources folder a table path belongs to: the parent of its folder.
std::string ResourcesFolderOf(const std::string& tablePath);

// The synth-mode value a mode word stands for.
float SynthModeValue(const std::string& mode);
