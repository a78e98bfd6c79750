#pragma once

#include "basictools/XMLReadContext.h"

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class IViewControlled;

// The parameters a widget element names: its single parameter, the list a "multi-param"
// pattern generates, and the list of its "multiple_params" children (nested in "params"
// containers) with the titles that go with it; plus the widget's parameter tooltip settings.
// Names resolve through the read context's parameter lookup (the builder's); a name it does
// not know is an error under strict, else the decimal integer it begins with, else -1.
struct ParametersAttributes
{
    using Node = rapidxml::xml_node<char>;

    std::string mName;
    int32_t mId = -1;
    std::vector<int32_t> mIds;
    std::vector<std::string> mNames; // may be shorter than mIds: untitled entries add none
    bool mInternal = false;
    bool mShowParamTooltip = true;
    int32_t mTooltipPopup = 2; // 2: not given, else the 0/1 of "param-tooltip-popup"

    // Name, id and internal flag of the element's attributeName. Errors are CExceptions.
    static ParametersAttributes GetParamId(const Node* element, const std::string& componentName,
                                           const std::string& attributeName, XMLReadContext& context);
    // The whole record. Errors are CExceptions.
    static ParametersAttributes ReadParameterAttributes(Node* element, const std::string& componentName,
                                                        XMLReadContext& context,
                                                        const std::string& attributeName = "param");
    // One list entry from a "multiple_params" child.
    static void ReadMultipleParamsElement(const Node* child, const std::string& componentName,
                                          XMLReadContext& context, std::vector<int32_t>& ids,
                                          std::vector<std::string>& names);
    // Applies the record to a built widget's binding: the list (when useList), the macro
    // parameter and the tooltip name.
    static void BindViewControlled(const Node* element, const std::string& componentName, XMLReadContext& context,
                                   const ParametersAttributes& record, IViewControlled& view, bool useList);
    // The id a parameter name stands for without a lookup; -1 when it names none.
    static int32_t ParseParamId(const std::string& name);
};
}
