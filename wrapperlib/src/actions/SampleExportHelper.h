#pragma once

#include "basictools/xml_tools.h"
#include "wrapperlib/src/actions/SampleExportInfo.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

struct XMLReadContext;

namespace Velmora::WrapperLib
{
// The export record of an instrument that has no live samples manager, read from the
// samplesmanager element of its parameter actions.
class SampleExportHelper
{
public:
    // Throws CException "No samplesmanager node." without an element, and the samples
    // manager's configuration errors for a malformed one. Parameter names are kept as
    // written; none is looked up.
    static SampleExportInfo GetSampleExportInfo(xml_tools::Node* element, int32_t instrumentId);
    static SampleExportInfo GetSampleExportInfo(xml_tools::Node* element, int32_t instrumentId,
                                                XMLReadContext& context);
};

// Whether the file holds exactly the size bytes of the stream (size first, then MD5).
// File-system errors throw std::filesystem::filesystem_error.
bool HasSameContent(const std::filesystem::path& path, std::istream& stream, std::uintmax_t size);

// The MD5 digest of what the stream yields, as lower-case hexadecimal text.
std::string ComputeStreamMD5(std::istream& stream);
}
