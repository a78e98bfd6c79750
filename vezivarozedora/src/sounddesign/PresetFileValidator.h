#pragma once

#include "vezivarozedora/src/sounddesign/AcceptedNames.h"
#include "vezivarozedora/src/sounddesign/CheckPresetGuideline.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"
#include "vezivarozedora/src/SpellCheck/SpellChecker.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// The validation of one preset file, as a validation run does it for each preset of a pack:
// archive version, the record itself, the guideline, the sample files (through the preset
// manager's sample check, when one is given), the spelling of the comment (when there is a
// checker) and the rules of the preset's instrument.
class PresetFileValidator
{
public:
    static constexpr int32_t kNewestReleasedVersion = 7;

    // The preset manager's check of the sample files a preset uses: it records each missing
    // one (kind 22) in the errors list it is given.
    using SampleCheck = std::function<void(PresetValidator& errors, const PresetData& preset, int32_t index)>;

    PresetFileValidator(const TypeTable& types, const TypeTable& characteristics, SpellChecker* spellChecker,
                        SampleCheck sampleCheck = {}, AcceptedNames& accepted = AcceptedNames::Instance());

    // Validates the preset file at path, number index of the run. The pack is the one being
    // validated; without one the preset's own pack is taken. The record is read first: False
    // when it cannot be (a kind 33 finding, which names the listed preset by its file text, or
    // without one says why), and then nothing else is checked. With validated, the record as
    // the checks left it (trimmed comment, the rules' corrections) is copied there.
    bool Validate(const std::string& path, const std::optional<std::string>& pack, int32_t index,
                  PresetValidator& errors, PresetValidator& warnings, PresetData* validated = nullptr,
                  const PresetDataId* listed = nullptr);

    // The guideline and the checks that follow it, on a record already read.
    void ValidateRecord(PresetData& record, const std::string& pack, int32_t index, PresetValidator& errors,
                        PresetValidator& warnings);

    // Kind 34 into the warnings when the comment has misspelt words; presets of instruments
    // 16 and 18 are never checked. False without a checker or without a finding.
    bool CheckSpelling(const PresetData& record, int32_t index, PresetValidator& warnings);

private:
    const TypeTable& mTypes;
    const TypeTable& mCharacteristics;
    SpellChecker* mSpellChecker;
    SampleCheck mSampleCheck;
    AcceptedNames& mAccepted;
};
}
