#pragma once

#include <map>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A GUI keyword table: XML value text to number, exact comparison.
using KeywordTable = std::map<std::string, int>;

// The number of value in table; a value the table lacks throws CException
// "<attribute>: '<value>' doesn't exist.".
int LookupKeyword(const KeywordTable& table, const std::string& attribute, const std::string& value);
}
