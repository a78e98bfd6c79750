#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// One finding of a validation run: where the preset lives, what was found and a copy of the
// preset as it was when the finding was made (a fix edits and saves that copy).
struct ValidationResult
{
    std::string path;          // where the preset lives (or will live once fixed); empty for a file finding
    std::string validatedPath; // the file the finding was made on, so a fix that moves it can remove it
    std::string message;
    PresetData preset;
    int32_t kind = 0;
    int32_t index = 0; // the preset's position in the run's preset list
};
}
