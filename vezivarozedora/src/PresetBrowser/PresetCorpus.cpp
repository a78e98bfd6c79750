#include "vezivarozedora/src/PresetBrowser/PresetCorpus.h"

#include "basictools/SafeFile.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"

#include <filesystem>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
bool PresetCorpus::Write(const std::string& root, size_t count, std::string& error)
{
    const std::string product = Preset::InstrumentTable::GetInstrumentNameById(Preset::InstrumentTable::kOwnInstrumentId);
    const PresetTypes::TypeMap& types = PresetTypes::InstrumentTypes();
    const PresetTypes::TypeMap& groups = PresetTypes::InstrumentCharacteristicTypes();
    std::vector<std::pair<std::string, std::string>> typePairs; // (type, sub-type)
    for (const auto& [type, subtypes] : types)
        for (const std::string& subtype : subtypes)
            typePairs.emplace_back(type, subtype);
    if (typePairs.empty())
        typePairs.emplace_back("Custom", "");
    for (size_t i = 0; i < count; ++i)
    {
        const size_t bankIndex = i / kPresetsPerBank;
        const bool factory = bankIndex % 2 == 0;
        char bank[32];
        char name[32];
        std::snprintf(bank, sizeof bank, "Bank %03zu", bankIndex);
        std::snprintf(name, sizeof name, "Preset %05zu", i);
        PresetData record;
        record.mId.mName = name;
        record.mId.mPack = bank;
        record.mId.mInstrumentId = Preset::InstrumentTable::kOwnInstrumentId;
        record.mId.mIsFactory = factory;
        record.mId.mVariantIndex = 0;
        const auto& [type, subtype] = typePairs[i % typePairs.size()];
        record.mId.mType = type;
        record.mId.mSubtype = subtype;
        record.mId.mSoundDesigner = "Designer " + std::to_string(i % 7);
        record.mId.mComment = "Generated preset " + std::to_string(i);
        size_t g = 0;
        for (const auto& [group, names] : groups)
        {
            if (!names.empty())
                record.mId.mCharacteristics[group] = {names[(i + g) % names.size()]};
            ++g;
        }
        record.mId.mTags = {"tag " + std::to_string(i % 5)};
        record.mValues["Tune"] = static_cast<float>(i % 100) / 100.0f;
        const std::filesystem::path folder =
            std::filesystem::path(root) / product / (factory ? "Factory" : "User") / bank;
        std::error_code made;
        std::filesystem::create_directories(folder, made);
        std::ostringstream bytes;
        PresetData::WriteToStream(bytes, record);
        if (!SafeFile::Write((folder / name).string(), bytes.str(), error))
            return false;
    }
    return true;
}
}
