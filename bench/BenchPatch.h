#pragma once

#include <utility>

// Both instruments sounding: oscillators, noise and wavetables mixed, filters open, sustained
// envelopes, detuned voices, chorus of three voices, delay with feedback.
inline constexpr std::pair<const char*, float> kBothInstrumentsPatch[] = {
    {"CUTOFF_FILTER", 0.8f},      {"RESONANCE_FILTER", 0.2f},     {"VS_FILTER_CUT", 0.8f},
    {"ATTACK_ENV_VCA", 0.1f},     {"DECAY_ENV_VCA", 0.5f},        {"SUSTAIN_ENV_VCA", 0.7f},
    {"RELEASE_ENV_VCA", 0.5f},    {"MIXER_OSCA", 0.8f},           {"MIXER_OSCB", 0.6f},
    {"MIXER_NOISE", 0.1f},        {"VOICE_DETUNE", 0.5f},         {"VOLUME_GENERAL", 0.4f},
    {"ON_CHORUS", 1.0f},          {"CHORUS_TYPE", 1.0f},          {"DEPTH_CHORUS", 0.5f},
    {"DRY_WET_CHORUS", 0.4f},     {"ON_DELAY", 1.0f},             {"TIME_LEFT_DELAY", 0.55f},
    {"TIME_RIGHT_DELAY", 0.6f},   {"FEEDBACK_LEFT_DELAY", 0.4f},  {"FEEDBACK_RIGHT_DELAY", 0.4f},
    {"DRY_WET_DELAY", 0.3f},      {"MODE_JEUX", 0.25f},
};
