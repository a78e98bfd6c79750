#pragma once

#include "basictools/xml_tools.h"

#include <set>
#include <string>

namespace Velmora::WrapperLib
{
// Registers one "processor" element in the process-wide processor registry. The library path
// is "<libpath64>/<libname>.so". A duplicate instance name or a missing attribute throws.
// namesInFile: the instance names this file has named so far; a repeat is refused.
void ReadProcessorNode(const xml_tools::Node* processor, bool defaultIsMain, std::set<std::string>& namesInFile);

// The main engine instance of the description: the only "processor" element's instance, or
// the first registered main one (empty, logged, when there is none).
std::string ChooseMainProcessorInstanceName(const xml_tools::Node* root);

// Number of "processor" children of the root.
int CountProcessorNodes(const xml_tools::Node* root);
}
