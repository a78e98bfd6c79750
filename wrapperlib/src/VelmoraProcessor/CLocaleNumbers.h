#pragma once

namespace Velmora::WrapperLib
{
// strtof, strtod and atof as the "C" locale reads them, whatever locale the host process has set:
// description files and console commands always write numbers with a '.'.
float StrToFloatC(const char* text, char** end);
double StrToDoubleC(const char* text, char** end);
double AtofC(const char* text);
}
