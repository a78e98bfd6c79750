#pragma once

#include <string>

// A plain parameter value as the host is shown it: three significant digits at most (no decimals
// from 100 up, one from 10, two from 1, three below), without its unit. The editor's value texts
// use the same rule so that a knob and the host's automation lane read alike.
std::string HostValueText(double plain);
