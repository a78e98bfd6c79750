#pragma once

#include <cstdint>
#include <string_view>

// The fixed vocabulary of validation findings: kinds 0 to 36, each with the text the views
// and the validation export show.
namespace Velmora::VeziVarozedOra::SoundDesignManager::ResultKinds
{
enum : int32_t
{
    kCommentCapital = 0,
    kCommentFullStop = 1,
    kNameOpeningParenthesis = 2,
    kNameClosingParenthesis = 3,
    kNameUnderscore = 4,
    kNameWordCapital = 5,
    kPackUnderscore = 6,
    kInvalidVariation = 7,
    kNotFactory = 8,
    kFavorite = 9,
    kGuideline = 10,
    kPackWordCapital = 11,
    kCommentTooShort = 12,
    kNoComment = 13,
    kPackNameTooLong = 14,
    kInvalidType = 15,
    kInvalidSubtype = 16,
    kInvalidSoundDesigner = 17,
    kInvalidPack = 18,
    kInvalidStyles = 19,
    kInvalidPackNameForFile = 20,
    kInvalidPresetNameForFile = 21,
    kMissingSample = 22,
    kMoogWord = 23,
    kInvalidFile = 24,
    kInvalidTonariumMode = 25,
    kInvalidPresetDataVersion = 26,
    kPresetDataVersionTooHigh = 27,
    kInvalidArchiveHeader = 28,
    kInvalidPlaylistMetadata = 29,
    kInvalidInstrumentId = 30,
    kUnknownEffectSelector = 31,
    kAlgorithmError = 32,
    kUnreadablePresetData = 33,
    kCommentSpelling = 34,
    kNameSpelling = 35,
    kInvalidInstrumentVersion = 36,
};

inline constexpr int32_t kKindCount = 37;

// The description of a kind; empty for kind 31, which has none, and for numbers outside 0-36.
std::string_view GetDescription(int32_t kind);

// What the views and exports show for a kind: its description, or "Unknown effect selector"
// for kind 31 (its findings carry the preset in their message), or "Kind " and the number.
std::string GetDisplayText(int32_t kind);
}
