#pragma once

#include <string>

// x as display text with decimals digits after the point, halves rounded away from zero and
// never "-0". decimals -1 (or any negative count) picks the count from the magnitude of x.
std::string FormatFloat(float x, int decimals);
