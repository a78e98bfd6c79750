#pragma once

#include <cstdint>

// Who caused a parameter change. Every edit carries one, and listeners filter on it.
namespace Velmora::WrapperLib::ChangeSource
{
constexpr uint32_t kHost = 0;
constexpr uint32_t kHostState = 1; // the host's state chunk being restored
constexpr uint32_t kSystem = 2;    // actions, undo and redo, the controller's bookkeeping
constexpr uint32_t kEngine = 3;
constexpr uint32_t kPreset = 4;    // a preset being applied, and the initial values
constexpr uint32_t kMidi = 5;      // incoming controllers and RPN/NRPN
constexpr uint32_t kData = 6;      // a data value: stored, never sent on
constexpr uint32_t kShowOnly = 7;  // a value shown, not stored
constexpr uint32_t kFirstListener = 10; // then 12, 14, ...: one per registered listener
}
