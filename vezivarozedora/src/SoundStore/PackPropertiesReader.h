#pragma once

#include "vezivarozedora/src/SoundStore/PackInfo.h"

#include <istream>
#include <string>

namespace Velmora::VeziVarozedOra::SoundStore
{
// Reads a local pack's "properties.json" into a pack record. Every key is optional; a text,
// number or flag of the wrong kind reads as its empty value, while a document that is no JSON
// or a "parents" entry without its "name" or a whole-number "id" fails the whole read.
class PackPropertiesReader
{
public:
    // False with the reason in failure; the record is then left as it was.
    static bool Read(std::istream& json, PackInfo& record, std::string& failure);
    static bool ReadFile(const std::string& path, PackInfo& record, std::string& failure);
};
}
