#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The sound-design rules of single instruments of the product line. Each rule set acts only on
// presets of its own instrument id and does nothing for the others. Warnings and failures are
// kind 10 findings ("[instrument] name - text." and "[instrument] name (failed). text.");
// corrections change the preset's working copy after the finding that asks for them has been
// recorded, so only later findings carry the corrected values, and set changed.
//
// Values are read from the values map with the inserting access (a missing parameter reads 0
// and is added with 0), except by the Strandel rules, which test presence. Comparisons are
// exact in single precision; the constants below are the single-precision values the
// instruments write for their menu entries.
namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace RuleInstruments
{
inline constexpr uint32_t kPellora = 3;
inline constexpr uint32_t kOrvanth = 4;
inline constexpr uint32_t kDuskell = 5;
inline constexpr uint32_t kSolvane = 6;
inline constexpr uint32_t kTarnwell = 7;
inline constexpr uint32_t kQuenby = 8;
inline constexpr uint32_t kLissara = 12;
inline constexpr uint32_t kVexholm = 13;
inline constexpr uint32_t kDravella = 14;
inline constexpr uint32_t kChromalux = 22;
inline constexpr uint32_t kFerrowind = 25;
inline constexpr uint32_t kGlasmere = 26;
inline constexpr uint32_t kEbonine = 28;
inline constexpr uint32_t kStrandel = 48;
inline constexpr uint32_t kWendrax = 51;
inline constexpr uint32_t kAmbrel = 59;
inline constexpr uint32_t kTonarium = 60;
}

namespace RuleValues
{
// Pellora's 8-slot matrix: LFO input (8/15), cutoff output (11/35), and the input of an
// unused slot, one step above the float nearest to 0.8.
inline constexpr float kPelloraLfoInput = 0.53333336f;
inline constexpr float kPelloraCutoffOutput = 0.31428573f;
inline constexpr float kPelloraFreeInput = 0.80000007f;
// Quenby: the LFO as a modulation source, the filter (4/13) as a destination.
inline constexpr float kQuenbyLfoSource = 0.875f;
inline constexpr float kQuenbyFilterDestination = 0.30769232f;
// Vexholm's 40-slot matrix: sources are multiples of 1/27, destinations of 1/47 (VCA 2 as the
// instrument writes it, one step below the float nearest to 10/47: it is compared within the
// tolerance only).
inline constexpr float kVexholmSourceStep = 0.037037037f;
inline constexpr float kVexholmFilterFrequency = 0.14893617f;
inline constexpr float kVexholmFilterResonance = 0.17021276f;
inline constexpr float kVexholmVca2 = 0.21276595f;
inline constexpr float kVexholmDestinationTolerance = 0.00001f;
inline constexpr float kVexholmEnvelopeDecay = 0.41269842f; // 26/63
inline constexpr float kAmbrelStereoPan = 0.6f;
inline constexpr float kEbonineBandQ = 0.1f;
}

// The text under the key in the preset's text map, up to its first NUL; empty when absent.
std::string GetPresetText(const PresetData& preset, const std::string& key);

// Exact comparison of the value with each of five values.
bool MatchesAnyOfFive(float value, const std::array<float, 5>& values);

// Vexholm's envelope k and LFO k (1 to 5) as matrix sources: (k + 10) / 27 and (k + 15) / 27,
// each the single-precision product of the number and the source step.
float VexholmEnvelopeSource(int32_t k);
float VexholmLfoSource(int32_t k);

// Whether one of Strandel's 64 matrix connections comes from the source. A connection is a
// present "Matrix_ConnectionMap_<i>" of at least 0.5; its 14-bit code holds the source in its
// upper seven bits. Values too large for an integer keep the low 14 bits of their integer
// part; infinite ones are no connection.
bool HasMatrixConnectionFromSource(const PresetData& preset, int32_t source);

// The source code of one Strandel connection value; none for a value below 0.5, NaN or infinite.
std::optional<int32_t> StrandelConnectionSource(float value);

// trunc(scaled) limited to 0 ... last in floating point first, so a huge or infinite value
// takes an end of the range; NaN selects nothing.
std::optional<int32_t> TruncateToRange(float scaled, int32_t last);

// "Mod Wheel activated <value>" when "VST3_CtrlModWheel" is not 0.
void CheckModWheel(PresetValidator& warnings, PresetData& preset, int32_t index);

void CheckDravellaRules(PresetValidator& errors, PresetValidator& warnings, PresetData& preset, int32_t index,
                        bool& changed);
void CheckLissaraRules(PresetValidator& warnings, PresetData& preset, int32_t index, bool& changed);
void CheckPelloraRules(PresetValidator& warnings, PresetData& preset, int32_t index, bool& changed);
// Corrects only when nothing else changed the preset before (changed still false).
void CheckQuenbyRules(PresetValidator& errors, PresetValidator& warnings, PresetData& preset, int32_t index,
                      bool& changed);
void CheckSolvaneRules(PresetValidator& warnings, PresetData& preset, int32_t index, bool& changed);
void CheckOrvanthRules(PresetValidator& warnings, PresetData& preset, int32_t index, bool& changed);
void CheckDuskellRules(PresetValidator& warnings, PresetData& preset, int32_t index);
void CheckVexholmRules(PresetValidator& errors, PresetValidator& warnings, PresetData& preset, int32_t index,
                       bool& changed);
void CheckGlasmereRules(PresetValidator& warnings, PresetData& preset, int32_t index);
void CheckFerrowindRules(PresetValidator& warnings, const PresetData& preset, int32_t index);
void CheckEbonineRules(PresetValidator& warnings, PresetData& preset, int32_t index, bool& changed);
void CheckTonariumMacros(PresetValidator& warnings, const PresetData& preset, int32_t index);
void CheckChromaluxRules(PresetValidator& errors, PresetValidator& warnings, const PresetData& preset, int32_t index);
void CheckStrandelRules(PresetValidator& errors, PresetValidator& warnings, const PresetData& preset, int32_t index);
void CheckWendraxRules(PresetValidator& errors, PresetValidator& warnings, PresetData& preset, int32_t index);
}
