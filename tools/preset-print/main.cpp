// Prints a preset file's record: the main identity and the part identities as the log shows
// them, the fields that travel in the identity's metadata, then every value and string value.
// A file that cannot be read gives the reason and exit code 1.
#include "vezivarozedora/src/Preset/PresetData.h"

#include <cctype>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::PresetDataId;

namespace
{
// Texts may hold binary data (hardware mappings): bytes outside printable ASCII as \xNN.
std::string Printable(const std::string& text)
{
    // The backslash is escaped too, so an escape in the output always stands for a byte: a text
    // that really contains \x41 prints as \x5Cx41.
    std::string out;
    for (const char c : text)
    {
        // char may be signed; without this step a byte such as 0xE9 would be negative and print as
        // FFFFFFE9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\')
            out += c;
        else
        {
            // An escape takes four characters and a NUL, so eight bytes are ample.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

// Serves the preset, its parts and their children alike; the label carries the difference,
// indentation included. Tags and metadata take no line when there are none.
void PrintIdentity(const std::string& label, const PresetDataId& id)
{
    std::cout << label << id.ToDebugString() << "\n";
    std::cout << "    instrument " << id.mInstrumentId << ", variant " << id.mVariantIndex << ", version \""
              << Printable(id.mVersion) << "\", legacy type \"" << Printable(id.mLegacyType) << "\", favorite "
              << id.mIsFavorite << ", saved " << id.mLastSaveTime << "\n";
    if (!id.mTags.empty())
    {
        std::cout << "    tags:";
        for (const std::string& tag : id.mTags)
            std::cout << " \"" << Printable(tag) << "\"";
        std::cout << "\n";
    }
    for (const auto& [key, value] : id.mMetadata)
        std::cout << "    metadata " << Printable(key) << " = \"" << Printable(value) << "\"\n";
}
}

int main(int argc, char** argv)
{
    // --help shares the path of a wrong argument count, so it also prints to the error stream and
    // returns 2.
    if (argc != 2 || std::string(argv[1]) == "--help")
    {
        std::cerr << "usage: preset-print PRESET_FILE\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file)
    {
        std::cerr << "preset-print: cannot open " << argv[1] << "\n";
        return 1;
    }
    PresetData record;
    try
    {
        // Loading finishes before anything is printed, so a refused file leaves standard output
        // empty.
        PresetData::LoadFromStream(record, file);
    }
    catch (const std::exception& error)
    {
        std::cerr << "preset-print: " << argv[1] << " refused: " << error.what() << "\n";
        return 1;
    }
    // Nine significant digits are enough to tell any two different 32-bit floats apart.
    std::cout.precision(9);
    PrintIdentity("preset: ", record.mId);
    for (std::size_t i = 0; i < record.mSlotIds.size(); ++i)
    {
        PrintIdentity("part " + std::to_string(i + 1) + ": ", record.mSlotIds[i]);
        // The child lists are matched to the parts by index, and there may be fewer lists than
        // parts; the check keeps the index in range.
        if (i < record.mSlotIdLists.size())
        {
            for (const PresetDataId& child : record.mSlotIdLists[i])
                PrintIdentity("  child: ", child);
        }
    }
    std::cout << record.mValues.size() << " values\n";
    for (const auto& [name, value] : record.mValues)
        std::cout << "  " << Printable(name) << " = " << value << "\n";
    std::cout << record.mStringValues.size() << " string values\n";
    for (const auto& [name, text] : record.mStringValues)
        std::cout << "  " << Printable(name) << " = \"" << Printable(text) << "\"\n";
    return 0;
}
