#pragma once

#include "vezivarozedora/src/sounddesign/ValidationResult.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// One list of validation findings (the sound design core keeps one for errors and one for
// warnings), by kind in increasing order, each kind's findings in the order recorded. A kind
// is present only while it holds findings. No lock: the core fills and reads it under its own.
class PresetValidator
{
public:
    using ResultMap = std::map<int32_t, std::vector<ValidationResult>>;

    // The presets folder comes from the preset manager's lookup (which may create it).
    PresetValidator();
    explicit PresetValidator(std::string presetsFolder);

    // A finding about a preset: both paths from the preset's identity, a copy of the preset.
    void AddResult(int32_t kind, const std::string& message, const PresetData& preset, int32_t index);
    // A finding about a file: no paths, an empty preset.
    void AddFileResult(int32_t kind, const std::string& message, int32_t index);
    // Kind 10 findings of the instrument rule sets, also logged:
    // "[tag] name - message." and "[tag] name (failed). message.".
    void AddRuleWarning(const PresetData& preset, const std::string& message, int32_t index);
    void AddRuleFailure(const PresetData& preset, const std::string& message, int32_t index);

    // Called on the errors list: every instrument's rule set on the preset (at most one acts,
    // the one of the preset's instrument). Corrections change the preset and set changed.
    void RunInstrumentRules(PresetValidator& warnings, PresetData& preset, int32_t index, bool& changed);

    // The class version of the preset record archived in the file, read from the archive's
    // first line only. Records kind 24 when the file cannot be opened and kind 28 when the
    // line is not a preset archive header; the version is then unknown, as it is when the
    // line ends before the version or the version is not a number.
    std::optional<int32_t> ReadArchiveVersion(const std::string& path, int32_t index);

    // After the core fixed and saved a result: the result leaves the list, and the other
    // findings of the same preset take the fixed copy (see OnResultFixed in the .cpp).
    void OnResultFixed(const ValidationResult& result);
    // Removes the first finding of the result's kind that has the result's index; false
    // when the list has no finding of that kind.
    bool RemoveResult(const ValidationResult& result);

    void Clear() { mResults.clear(); }
    bool IsEmpty() const { return mResults.empty(); }
    std::size_t Count() const;
    const ResultMap& GetResults() const { return mResults; }
    ResultMap& GetResults() { return mResults; }
    const std::string& GetPresetsFolder() const { return mPresetsFolder; }

    // The path a preset's findings carry: presets folder, instrument, then "Factory" or
    // "User", pack and name.
    std::string MakePresetPath(const PresetDataId& id) const;
    // The preset as messages name it: instrument, "/", then its path below the presets folder.
    static std::string MakeFileText(const PresetDataId& id);

private:
    void AddRuleResult(const PresetData& preset, const std::string& text, int32_t index);

    ResultMap mResults;
    std::string mPresetsFolder;
};
}
