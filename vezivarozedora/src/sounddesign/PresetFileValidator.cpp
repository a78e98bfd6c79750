#include "vezivarozedora/src/sounddesign/PresetFileValidator.h"

#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"

#include <algorithm>
#include <array>
#include <exception>
#include <fstream>
#include <sstream>
#include <utility>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace
{
// Instruments whose presets may use sample files.
constexpr std::array<uint32_t, 10> kSampleInstruments = {15, 22, 26, 35, 52, 53, 60, 67, 69, 71};

// Instruments whose comments are not spell-checked.
bool SkipsSpelling(uint32_t instrumentId)
{
    return instrumentId == 16 || instrumentId == 18;
}

// Why the record reader refuses the file.
std::string ReadFailure(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return "cannot open the file";
    try
    {
        PresetData record;
        PresetData::LoadFromStream(record, file);
        record.NormalizeAfterLoad();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "could not read data";
}
}

PresetFileValidator::PresetFileValidator(const TypeTable& types, const TypeTable& characteristics,
                                         SpellChecker* spellChecker, SampleCheck sampleCheck, AcceptedNames& accepted)
    : mTypes(types)
    , mCharacteristics(characteristics)
    , mSpellChecker(spellChecker)
    , mSampleCheck(std::move(sampleCheck))
    , mAccepted(accepted)
{
}

bool PresetFileValidator::Validate(const std::string& path, const std::optional<std::string>& pack, int32_t index,
                                   PresetValidator& errors, PresetValidator& warnings, PresetData* validated,
                                   const PresetDataId* listed)
{
    PresetData record;
    if (!PresetData::ReadPresetFile(path, record, PresetData::kNormalize))
    {
        // A run names the preset by its file text; a file alone says why it was refused.
        const std::string message = listed != nullptr
                                        ? Preset::InstrumentTable::GetInstrumentNameById(record.mId.mInstrumentId) +
                                              "/" + listed->GetFullPath("")
                                        : path + " : " + ReadFailure(path);
        errors.AddResult(ResultKinds::kUnreadablePresetData, message, record, index);
        return false;
    }
    const std::optional<int32_t> version = errors.ReadArchiveVersion(path, index);
    if (version && *version > kNewestReleasedVersion)
        errors.AddResult(ResultKinds::kPresetDataVersionTooHigh,
                         (listed != nullptr ? *listed : record.mId).GetFullPath("") +
                             ". This file will not be readbale into released Zu6 TN3 version. You should convert "
                             "the bank by calling Export To Zu6 Format from the menu and then revalidate your pack",
                         record, index);
    ValidateRecord(record, pack.value_or(record.mId.mPack), index, errors, warnings);
    if (validated != nullptr)
        *validated = std::move(record);
    return true;
}

void PresetFileValidator::ValidateRecord(PresetData& record, const std::string& pack, int32_t index,
                                         PresetValidator& errors, PresetValidator& warnings)
{
    bool changed = false;
    CheckPresetGuideline(errors, warnings, record, mTypes, mCharacteristics, {pack}, index, changed, mAccepted);
    const uint32_t instrument = record.mId.mInstrumentId;
    if (mSampleCheck &&
        std::find(kSampleInstruments.begin(), kSampleInstruments.end(), instrument) != kSampleInstruments.end())
        mSampleCheck(errors, record, index);
    CheckSpelling(record, index, warnings);
    // Last: the findings before keep the preset as read, those after a correction carry it.
    errors.RunInstrumentRules(warnings, record, index, changed);
}

bool PresetFileValidator::CheckSpelling(const PresetData& record, int32_t index, PresetValidator& warnings)
{
    if (mSpellChecker == nullptr || SkipsSpelling(record.mId.mInstrumentId))
        return false;
    std::string message = record.mId.mName + ": ";
    std::istringstream comment(record.mId.mComment);
    if (!SpellCheckText(comment, *mSpellChecker, message))
        return false;
    warnings.AddResult(ResultKinds::kCommentSpelling, message, record, index);
    return true;
}
}
