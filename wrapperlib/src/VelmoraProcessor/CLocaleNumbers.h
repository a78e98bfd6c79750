#pragma once

namespace Velmora::WrapperLib
{
// strtof and atof as the "C" locale reads them, whatever locale the host process has set:
// description files always write numbers with a '.'.
float StrToFloatC(const char* text, char** end);
double AtofC(const char* text);
}
