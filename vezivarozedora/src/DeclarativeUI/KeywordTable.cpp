/*
 * Finds a keyword's number with one exact map search and turns a miss into an exception quoting
 * attribute and value.
 */
#include "vezivarozedora/src/DeclarativeUI/KeywordTable.h"

#include "basictools/CException.h"

namespace Velmora::VeziVarozedOra
{
int LookupKeyword(const KeywordTable& table, const std::string& attribute, const std::string& value)
{
    const auto found = table.find(value);
    if (found == table.end())
        VELMORA_THROW(attribute + ": '" + value + "' doesn't exist.");
    return found->second;
}
}
