#pragma once

#include "basictools/LogCollector.h"

#include <string>

// The log of a document check: the channels and levels it shows, written to a private
// configuration in a fresh folder under /tmp, and every line handed to the collector too.
class ToolLogCapture
{
public:
    // tool names the folder ("/tmp/<tool>-XXXXXX"); channels are log.conf lines. Without a
    // folder nothing is logged.
    static void Start(LogCollector& lines, const std::string& tool, const std::string& channels);
};
