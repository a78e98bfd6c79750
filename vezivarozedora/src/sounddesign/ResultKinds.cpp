/*
 * Turns a finding's kind number into the text shown for it. The number is the position in
 * kDescriptions, so the order of the table must follow the enum in the header, and a new kind
 * needs both its entry and a larger kKindCount. GetDisplayText builds on GetDescription and fills
 * in where that returns nothing.
 */
#include "vezivarozedora/src/sounddesign/ResultKinds.h"

#include <array>
#include <string>

namespace Velmora::VeziVarozedOra::SoundDesignManager::ResultKinds
{
namespace
{
// The texts as the views and exports have always shown them, spelling included.
constexpr std::array<std::string_view, kKindCount> kDescriptions = {
    "Comment shoud start with a capital letter ",
    "Comment shoud finish with '.'",
    "[Preset] invalid [( ] instead of [(]",
    "[Preset] invalid [ )] instead of [)]",
    "[Preset] name should not contain _",
    "[Preset] All word should start with a capital letter",
    "Pack name should not contain _",
    "Invalid Instrument Variation",
    "Invalid Factory for file",
    "Invalid Favorite for file",
    "Guideline",
    "All pack word should start with a capital letter",
    "Comment must have at least 20 characters",
    "No comments",
    "Pack name length should be",
    "Invalid Type",
    "Invalid Subtype",
    "Invalid Sound Designer",
    "Invalid Pack",
    "Invalid Styles",
    "Invalid PackName for file",
    "Invalid PresetName for file (does not match the filesystem)",
    "The sample used by the preset cannot be found on the filesystem",
    "The preset name shouldn't contain the word \"Moog\"",
    "Invalid file",
    "Invalid Mode for Tonarium preset file",
    "Invalid PresetData Version for file",
    "Invalid PresetDataVersion for file",
    "Invalid Header Boost for file",
    "Invalid Metadata PlaylistPreset for file",
    "Invalid Instrument ID",
    "",
    "Error in algorithm",
    "Invalid Preset Data for file",
    "Preset's comment may contain spell errors",
    "Preset's name may contain spell errors",
    "Missing or Invalid instrument version",
};
}

std::string_view GetDescription(int32_t kind)
{
    // Checked before the cast, since a negative number would become a huge index.
    if (kind < 0 || kind >= kKindCount)
        return {};
    // The view points at a string literal, so it stays valid for the whole program.
    return kDescriptions[static_cast<std::size_t>(kind)];
}

std::string GetDisplayText(int32_t kind)
{
    // Tested first because this kind's table entry is empty and would otherwise come out as "Kind
    // 31".
    if (kind == kUnknownEffectSelector)
        return "Unknown effect selector";
    const std::string_view description = GetDescription(kind);
    // Reached by numbers outside the table: 40 gives "Kind 40".
    if (description.empty())
        return "Kind " + std::to_string(kind);
    return std::string(description);
}
}
