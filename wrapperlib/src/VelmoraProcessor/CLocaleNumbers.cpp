#include "wrapperlib/src/VelmoraProcessor/CLocaleNumbers.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace Velmora::WrapperLib
{
namespace
{
locale_t CLocale()
{
    // Made once and kept for the process: locale objects are read-only once created.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
}

float StrToFloatC(const char* text, char** end)
{
    return strtof_l(text, end, CLocale());
}

double StrToDoubleC(const char* text, char** end)
{
    return strtod_l(text, end, CLocale());
}

double AtofC(const char* text)
{
    return strtod_l(text, nullptr, CLocale());
}
}
