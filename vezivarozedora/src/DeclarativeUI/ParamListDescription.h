#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// The roles a widget supports (its own names first) and the parameters its node gives for
// them: names and ids paired by position.
struct ParamListDescription
{
    std::vector<std::string> mSupportedNames;
    std::vector<std::string> mNodeNames;
    std::vector<int32_t> mNodeIds;
};
}
