#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The one check of the names users give presets, banks, playlists and projects: such names
// become file and folder names.
namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace NameValidation
{
inline constexpr int32_t kValid = 0;
inline constexpr int32_t kEmpty = 1;
inline constexpr int32_t kSpaceAtEdge = 2;
inline constexpr int32_t kDotAtEdge = 3; // also "." and ".."
inline constexpr int32_t kReserved = 4;
inline constexpr int32_t kAlreadyExists = 5; // set by callers that find a duplicate
inline constexpr int32_t kForbiddenCharacter = 7; // "/", "\", NUL or another control character
}

// 0 for an acceptable name, else the first problem found: empty, a reserved device name, a
// space or a dot as first or last character, a forbidden character.
int32_t ValidateName(const std::string& name);

// The message for a code, naming the kind of item ("preset", "bank", ...); "" for 0. Codes
// without a message of their own read "This <kind> name is not allowed.".
std::string GetNameValidationError(const std::string& kind, int32_t code);

// folder + "/" + name when the name is valid and the result is a direct child of the folder;
// no value otherwise.
std::optional<std::string> MakeChildPath(const std::string& folder, const std::string& name);
}
