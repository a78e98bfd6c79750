// factory-bank: the instrument's factory presets written from their text table.
//
//   factory-bank TABLE PRESETS-FOLDER [RESOURCES-FOLDER]
//
// Every preset of the table becomes a file of bank "Factory" under PRESETS-FOLDER/Solvane V3/
// Factory/, written through the preset record's writer with no clock or machine in it, so two runs
// give the same bytes. Files of that bank that the table no longer names are removed. A preset
// that names macros of its own carries all four macros' mappings, the others the defaults of the
// mapping file; the description and the mapping file are read from RESOURCES-FOLDER (by default
// the parent of the table's folder).

#include "FactoryTable.h"

#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"

#include <filesystem>
#include <iostream>
#include <set>

namespace fs = std::filesystem;
using Velmora::VeziVarozedOra::PresetData;

namespace
{
constexpr const char* kProduct = "Solvane V3";
constexpr const char* kBank = "Factory";

PresetData Record(const FactoryEntry& entry, const std::string& resources)
{
    PresetData record;
    record.mValues = entry.mValues;
    if (!entry.mMacros.empty())
        MacroVocabulary::ForResources(resources).WriteMacros(entry.mMacros, record.mValues, record.mStringValues);
    if (!record.mValues.count("SYNTH_MODE"))
        record.mValues["SYNTH_MODE"] = SynthModeValue(entry.mMode);
    auto& id = record.mId;
    id.mName = entry.mName;
    id.mPack = kBank;
    id.mInstrumentId = Velmora::VeziVarozedOra::Preset::InstrumentTable::kOwnInstrumentId;
    id.mSoundDesigner = entry.mDesigner;
    id.mLegacyType = entry.mType;
    id.mType = entry.mType;
    id.mSubtype = entry.mSubtype;
    id.mIsFactory = true;
    id.mComment = entry.mComment;
    id.mVersion = Velmora::VeziVarozedOra::Preset::IPresetParamWrapper::kOwnVersionText;
    if (!entry.mCharacteristics.empty())
        id.mCharacteristics["Characteristics"] = entry.mCharacteristics;
    if (!entry.mStyles.empty())
        id.mCharacteristics["Styles"] = entry.mStyles;
    if (!entry.mGenres.empty())
        id.mCharacteristics["Genres"] = entry.mGenres;
    return record;
}
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::cerr << "usage: factory-bank TABLE PRESETS-FOLDER [RESOURCES-FOLDER]\n";
        return 2;
    }
    try
    {
        const std::string resources = argc == 4 ? std::string(argv[3]) : ResourcesFolderOf(argv[1]);
        const std::vector<FactoryEntry> entries = ReadFactoryTable(argv[1], resources);
        const fs::path bank = fs::path(argv[2]) / kProduct / "Factory" / kBank;
        fs::create_directories(bank);
        std::set<std::string> written;
        for (const FactoryEntry& entry : entries)
        {
            PresetData record = Record(entry, resources);
            const fs::path file = bank / entry.mName;
            if (!PresetData::WritePresetFile(file.string(), record))
            {
                std::cerr << "factory-bank: cannot write " << file << "\n";
                return 1;
            }
            written.insert(entry.mName);
        }
        for (const auto& item : fs::directory_iterator(bank))
            if (!written.count(item.path().filename().string()))
                fs::remove_all(item.path());
        std::cout << "factory-bank: " << entries.size() << " presets in " << bank.string() << "\n";
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "factory-bank: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
}
