#pragma once

#include "basictools/xml_tools.h"
#include "wrapperlib/src/Macros/ParamMappingRecords.h"

#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
// The macro mapping file "mapping.pref.xml": which mapped parameters (families) exist, where
// their destination lists come from and the instruments' default macros. Reading fills a
// MappingConfig that the caller commits only when the whole read succeeded.
class ParamMappingConfigFile
{
public:
    static constexpr const char* kFileName = "/mapping.pref.xml";
    // A "block" repeats its children at most this many times, and "slot" ids stay below it.
    static constexpr uint32_t kMaxRepeat = 1024;
    // Elements a read may visit, counting each repetition of a block's children.
    static constexpr std::size_t kMaxElementsRead = 100000;

    // Reads the main file under resourcesFolder and, for a main instrument 1, 50 or 60, the
    // default macros of each instrument's own file. False (info log " No param mapping file : ")
    // when the main file cannot be opened. Errors throw CException with the file's path, or the
    // standard conversion errors; config may then hold part of the file. mainFile, when given,
    // is read in place of the main file under resourcesFolder (the user's saved copy); the
    // per-instrument files are always the resources folder's.
    static bool Read(const std::string& resourcesFolder, int32_t mainInstrumentId, MappingConfig& config,
                     const std::string& mainFile = {});

    // Reads the children of "rootnode" or of a block: "block", "param" and "defaultmappingmacro".
    static bool LoadMappedParams(const xml_tools::Node* element, const std::string& prefix, int32_t index,
                                 int32_t mainInstrumentId, MappingConfig& config);

    // Fills the per-slot lists of a family from the "slot" children of its element.
    static bool LoadSlotDestinations(const xml_tools::Node* param, MappingFamily& family, MappingConfig& config);

    // Whether the per-instrument files are read for this main instrument.
    static bool ReadsInstrumentFiles(int32_t mainInstrumentId);

    // The records of two reads are the same (the read counters aside).
    static bool SameRecords(const MappingConfig& a, const MappingConfig& b);

    // Writes config as a mapping file that Read turns back into the same records: a temporary
    // file beside path, checked by reading it back, then renamed over path. Throws CException
    // when the records cannot be expressed in the format or the file cannot be written; an
    // existing file is then left as it was.
    static void Write(const std::string& path, const MappingConfig& config, int32_t mainInstrumentId);
};
}
