#pragma once

#include <cstdint>
#include <string>

// The number forms of description attributes that never fail: the leading number of a text in
// the manner of C atoi and atof (a text without a number gives 0), read in the "C" locale and
// without undefined behaviour at the edges of the ranges.
namespace Velmora::WrapperLib::ParamValueForms
{
// atoi, clamped to the 32-bit range.
int32_t Integer(const std::string& text);
// atof as a float; a value beyond the float range becomes an infinity of its sign.
float Float(const std::string& text);
// A double as a float, with the same rule for values beyond the float range.
float ToFloat(double value);
// Numbers read from files must be finite: an infinity or a NaN would poison every value
// computed from them. Returns value, or throws CException "<what>: <text> is not a finite
// number" (the caller's reader reports it as its own error).
double RequireFinite(double value, const std::string& what, const std::string& text);
// Float, refusing what does not give a finite float (beyond the float range included).
float FiniteFloat(const std::string& text, const std::string& what);
}
