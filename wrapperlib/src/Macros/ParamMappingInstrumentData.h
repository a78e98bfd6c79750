#pragma once

#include "basictools/xml_tools.h"
#include "wrapperlib/src/Macros/MappingDescriptionRecords.h"
#include "wrapperlib/src/Macros/ParamMappingRecords.h"

#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
// Readers of the destination descriptions of the mapping file: each turns one element into
// plain records. Stateless; errors are thrown (CException, or the standard conversion errors)
// and end the load at the caller.
class ParamMappingInstrumentData
{
public:
    using Node = xml_tools::Node;

    // Loops in the file ("for" elements) run at most this many passes; a larger range is refused.
    static constexpr int64_t kMaxLoopPasses = 4096;

    // Fills destinations from the element's "dest" children and rebuilds the four lists from
    // its "link", "names", "display", "bipolar" and "for" children. True when a destination
    // was read.
    static bool LoadDefaultParams(const Node* element, MappingDestinationList& destinations,
                                  InstrumentMappingLists& lists);

    // Overwrites the envelope texts the element carries and appends its steps.
    static void LoadEnvelope(const Node* element, MappingEnvelope& envelope);

    // Reads a rule; idx and idx2 replace "IDX" and "IDX2" in its texts (-1: no value). False
    // when the element carries no valid rule (the condition is then left untouched).
    static bool LoadCondition(const Node* element, MappingCondition& condition, int32_t idx, int32_t idx2);

    // 1 to 76 from the element's "name" (short name, then full product name); 0 (logged) when
    // the table holds neither.
    static int32_t GetInstrumentId(const Node* instrument);

    // Reads the "instrument" children of a mapped-parameter element into the family's 77 lists.
    static bool LoadInstruments(const Node* param, MappingFamily& family, DefaultMacrosTable& defaultMacros,
                                InstrumentListsTable& instrumentLists);

    // Reads the "macro" children of a "defaultmappingmacro" element for one instrument.
    static bool LoadDefaultMacros(const Node* element, DefaultMacrosTable& defaultMacros,
                                  InstrumentListsTable& instrumentLists, int32_t instrumentId);

    // Text helpers shared with the configuration file reader.
    static float ReadFloat(const std::string& text);
    static uint32_t ReadUnsigned(const std::string& text);
    // Replaces every "IDX2" by idx2, then every "IDX" by idx (a value of -1 replaces nothing).
    static std::string SubstituteLoop(std::string text, int32_t idx, int32_t idx2);
};
}
