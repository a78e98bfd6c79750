#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// Which macros a reset restores: one (index 0 to 3) or all of them (index 0).
struct MacroResetOptions
{
    int64_t macroIndex = 0;
    bool onlyThisMacro = false;
};
}
