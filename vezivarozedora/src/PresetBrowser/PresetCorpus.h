#pragma once

#include <cstddef>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// Generates preset files for scans at scale: root/"Solvane V3"/{Factory,User}/<bank>/<preset>,
// each file a readable preset whose name and bank match its place, with a type, sub-type,
// designer, characteristics and tags drawn in turn from the fixed vocabularies.
class PresetCorpus
{
public:
    static constexpr size_t kPresetsPerBank = 50;

    // Writes count files; false with a reason when a file could not be written (those written
    // before stay).
    static bool Write(const std::string& root, size_t count, std::string& error);
};
}
