/*
 * Turns parameter values into display text and back, choosing the decimals by magnitude and adding
 * the unit. A value with the unit "dB" is a linear gain, converted to decibels only for the text.
 * HostValueFromText goes the other way, scaling a kHz, s or ms suffix to the unit asked for.
 */
#include "basictools/HostValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace
{
// With a point whatever locale the host has set.
std::string Fixed(double value, int decimals)
{
    // The largest double has 309 integer digits, so sign, point and up to three decimals fit.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    return std::string(text, result.ptr);
}

int Decimals(double magnitude)
{
    return magnitude >= 100.0 ? 0 : magnitude >= 10.0 ? 1 : magnitude >= 1.0 ? 2 : 3;
}

// What the digits round to decides the decimals: 99.96 is written as 100, not 100.0.
std::string Significant(double value, int mostDecimals)
{
    // A first pass shows what rounding does: 9.996 is written as "10.00", which calls for one
    // decimal, so the result is "10.0".
    int decimals = std::min(Decimals(std::fabs(value)), mostDecimals);
    const std::string written = Fixed(std::fabs(value), decimals);
    double rounded = 0.0;
    std::from_chars(written.data(), written.data() + written.size(), rounded);
    decimals = std::min(Decimals(rounded), mostDecimals);
    return Fixed(value, decimals);
}

bool IsZero(const std::string& digits)
{
    return digits.find_first_not_of("-+0.") == std::string::npos;
}

// The level of a linear gain; silence has no finite level.
std::string LevelText(double gain)
{
    if (std::isnan(gain))
        return HostValueText(gain);
    if (gain <= 0.0)
        return "-inf dB";
    // A gain of 2 gives 6.0206 and so "+6.02 dB"; a gain just off 1 rounds to zero and loses its
    // sign.
    const std::string digits = Significant(20.0 * std::log10(gain), 2);
    if (IsZero(digits))
        return "0 dB";
    return (digits.front() == '-' ? digits : "+" + digits) + " dB";
}
}

std::string HostValueText(double plain)
{
    return Fixed(plain, Decimals(std::fabs(plain)));
}

std::string HostValueText(double plain, const std::string& unit, int precision)
{
    // The 1e-4 nudge keeps a value just short of a whole number from losing one: 2.99995 gives 3,
    // while 2.7 gives 2. The 1e15 bound keeps the cast in range.
    if (unit.empty() && precision == 0 && std::isfinite(plain) && std::fabs(plain) < 1e15)
        return std::to_string(static_cast<long long>(std::trunc(plain + (plain < 0.0 ? -1e-4 : 1e-4))));
    return HostValueText(plain, unit);
}

std::string HostValueText(double plain, const std::string& unit)
{
    if (unit == "dB")
        return LevelText(plain);
    if (!std::isfinite(plain))
        return HostValueText(plain);
    std::string shown = unit;
    double value = plain;
    int mostDecimals = 3;
    // 999.7 Hz is written 1.00 kHz, not 1000 Hz.
    if ((unit == "Hz" || unit == "ms") && std::fabs(value) >= 999.5)
    {
        value /= 1000.0;
        shown = unit == "Hz" ? "kHz" : "s";
    }
    else if (unit == "ms")
        mostDecimals = 2;
    if (unit.starts_with("%"))
        mostDecimals = 1;
    // Tunings carry their sign.
    const bool semitones = unit == "st" || unit == "cents";
    if (semitones)
        mostDecimals = 2;
    std::string digits;
    // A whole tuning drops its decimals: 7.00001 gives "+7 st", 0.5 gives "+0.50 st".
    if (semitones && std::fabs(value - std::round(value)) < 1e-4)
        digits = Fixed(std::round(value), 0);
    else
        digits = Significant(value, mostDecimals);
    if (IsZero(digits))
        digits = "0";
    else if (semitones && digits.front() != '-')
        digits = "+" + digits;
    return shown.empty() ? digits : digits + " " + shown;
}

// Returns false and leaves plain alone when no finite number leads the text; a rest that is no
// known suffix is ignored.
bool HostValueFromText(const std::string& text, const std::string& unit, double& plain)
{
    std::size_t start = std::min(text.find_first_not_of(' '), text.size());
    // from_chars would read "-inf" as an infinity, which the finite check below refuses.
    if (unit == "dB" && text.compare(start, 4, "-inf") == 0)
    {
        plain = 0.0;
        return true;
    }
    // from_chars takes no plus sign.
    if (start < text.size() && text[start] == '+')
        ++start;
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), number);
    if (error != std::errc() || !std::isfinite(number))
        return false;
    std::string rest(end, text.data() + text.size());
    rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
    double scale = 1.0;
    if (unit == "Hz" && (rest.starts_with("k") || rest.starts_with("K")))
        scale = 1000.0;
    else if (unit == "ms" && rest.starts_with("s"))
        scale = 1000.0;
    else if (unit == "s" && rest.starts_with("ms"))
        scale = 0.001;
    // "1.50 kHz" gives 1500 for "Hz"; "-6.02 dB" gives 10^(-0.301), about 0.5, for "dB".
    plain = unit == "dB" ? std::pow(10.0, number / 20.0) : number * scale;
    return true;
}
