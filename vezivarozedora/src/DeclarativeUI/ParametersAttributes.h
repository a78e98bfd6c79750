#pragma once

#include "basictools/XMLReadContext.h"

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// The parameters a widget element names: its single parameter and the list given by its
// "multiple_params" children (nested in "params" containers), with the titles that go with
// the list. Names resolve to ids the way the base builder does: a name that begins with a
// decimal integer is that id, any other is -1.
struct ParametersAttributes
{
    using Node = rapidxml::xml_node<char>;

    std::string mName;
    int32_t mId = -1;
    std::vector<int32_t> mIds;
    std::vector<std::string> mNames; // may be shorter than mIds: untitled entries add none
    bool mInternal = false;
    bool mShowParamTooltip = true;
    int32_t mTooltipPopup = 2; // 2: not given

    // Errors are CExceptions (a "multiple_params" child without "param").
    static ParametersAttributes ReadParameterAttributes(Node* element, const std::string& componentName,
                                                        XMLReadContext& context,
                                                        const std::string& attributeName = "param");
    // The id a parameter name stands for; -1 when it names none.
    static int32_t ParseParamId(const std::string& name);
};
}
