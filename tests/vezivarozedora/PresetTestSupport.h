#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"

#include <sstream>
#include <string>

namespace SolvaneTest
{
// The archive text of a copy of the record: equal texts mean equal records, every field
// that travels in an archive included.
inline std::string ArchiveText(const Velmora::VeziVarozedOra::PresetData& record)
{
    Velmora::VeziVarozedOra::PresetData copy = record;
    std::ostringstream out;
    Velmora::VeziVarozedOra::PresetData::WriteToStream(out, copy);
    return out.str();
}

inline Velmora::VeziVarozedOra::PresetData ReadArchiveText(const std::string& text)
{
    Velmora::VeziVarozedOra::PresetData record;
    std::istringstream in(text);
    Velmora::VeziVarozedOra::PresetData::LoadFromStream(record, in);
    return record;
}

// A hardware mapping value: the parameter id in four little-endian bytes, then a tail.
inline std::string HardwareMapping(uint32_t id, const std::string& tail = "")
{
    std::string text(4, '\0');
    for (int i = 0; i < 4; ++i)
        text[static_cast<std::size_t>(i)] = static_cast<char>((id >> (8 * i)) & 0xFFu);
    return text + tail;
}

inline uint32_t HardwareMappingId(const std::string& text)
{
    uint32_t id = 0;
    for (int i = 3; i >= 0; --i)
        id = (id << 8) | static_cast<unsigned char>(text.at(static_cast<std::size_t>(i)));
    return id;
}
}
