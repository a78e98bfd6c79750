#pragma once

#include <string>

// A plain parameter value as the host is shown it: three significant digits at most (no decimals
// from 100 up, one from 10, two from 1, three below), without its unit. The editor's value texts
// use the same rule so that a knob and the host's automation lane read alike.
std::string HostValueText(double plain);

// The same with its unit, as a musician reads it: a zero is "0"; Hz from a thousand read kHz and
// ms read s; ms keep two decimals at most and percentages one; semitones and cents carry their
// sign, whole ones no decimals ("1.20 kHz", "350 ms", "+7 st", "-4.36 cents", "50.0 %"). The
// unit is the short one the host is given (Hz, ms, s, %, st, ...); an empty unit gives the
// number alone.
// A level in dB is given as the linear gain the engine applies and reads as its true level,
// 20 log10 of it, with its sign ("-6.02 dB", "0 dB", "+9.54 dB"); a gain of 0 reads "-inf dB".
std::string HostValueText(double plain, const std::string& unit);

// The same for a value of a given display precision: a unitless value shown with no decimals
// (a wave's number) reads whole, truncated as the engine counts it ("79", never "79.5"); any
// other reads as the two-argument form.
std::string HostValueText(double plain, const std::string& unit, int precision);

// The plain value of a text in that unit, as HostValueText writes it or as typed: "1.2 kHz" and
// "1.2k" are 1200 (Hz), "1.5 s" is 1500 (ms), "350" is 350; in dB the level's gain ("-6.02 dB"
// is 0.5, "-inf" is 0). False when it holds no number.
bool HostValueFromText(const std::string& text, const std::string& unit, double& plain);
