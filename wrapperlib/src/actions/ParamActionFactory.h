#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Velmora::WrapperLib
{
// One row per element of the actions file that makes an action kept in the slot's list.
class ParamActionFactory
{
public:
    // Null when the element makes no action (a param_linked with tonarium="1").
    using CreateFunction = std::unique_ptr<IParamAction> (*)(const ParamActionArgs& args);

    struct Row
    {
        std::string_view mElement; // compared exactly
        CreateFunction mCreate;
    };

    static std::span<const Row> Rows();
    // The row of an element name, or null.
    static const Row* Find(std::string_view element);
};
}
