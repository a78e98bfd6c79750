#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"
#include "vezivarozedora/src/sounddesign/AcceptedNames.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
using TypeTable = PresetBrowser::PresetTypes::TypeMap;

// The general checks of the preset guideline, for presets of every instrument except the
// superseded ones: flags, variations, type and sub-type, designer, the Default preset, pack,
// characteristics, comment, pack and name spelling rules. Errors go to the errors list,
// comment findings to the warnings. The comment is trimmed in the record itself. changed is
// set by the findings a fix would save (kinds 8, 9 and a pack outside the validated one).
// An empty type table switches the type and sub-type check off.
void CheckPresetGuideline(PresetValidator& errors, PresetValidator& warnings, PresetData& preset,
                          const TypeTable& types, const TypeTable& characteristics,
                          const std::vector<std::string>& acceptedPacks, int32_t index, bool& changed,
                          AcceptedNames& accepted = AcceptedNames::Instance());

namespace PresetGuideline
{
// Words exempt from the capital-letter rules ("and", "of", "w", "m7", "it)" ...), exact case.
bool IsSmallWord(std::string_view word);
// A digit, an apostrophe or a double quote: such a word or comment needs no capital.
bool IsFreeFirstCharacter(char c);
}
}
