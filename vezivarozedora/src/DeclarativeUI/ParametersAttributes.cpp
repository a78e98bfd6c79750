#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
int32_t ParametersAttributes::ParseParamId(const std::string& name)
{
    const char* text = name.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return -1;
    return static_cast<int32_t>(value);
}

ParametersAttributes ParametersAttributes::ReadParameterAttributes(Node* element, const std::string&,
                                                                   XMLReadContext& context,
                                                                   const std::string& attributeName)
{
    ParametersAttributes result;
    std::function<void(Node*)> visit = [&](Node* child) {
        const std::string name(child->name(), child->name_size());
        if (name == "multiple_params")
        {
            const std::string param = xml_tools::RequiredAttributeValue(child, "param");
            result.mIds.push_back(ParseParamId(UIBuilderUtils::SubstituteConstants(param, context.mTextConstants)));
            if (const auto* title = child->first_attribute("title"))
                result.mNames.push_back(
                    UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(title), context.mTextConstants));
        }
        else if (name == "params")
            UIBuilderUtils::ExpandMacroNodes(child, context, visit, 0);
    };
    UIBuilderUtils::ExpandMacroNodes(element, context, visit, 0);

    if (const auto* attribute = element->first_attribute(attributeName.c_str()))
    {
        result.mName = UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(attribute), context.mTextConstants);
        result.mId = ParseParamId(result.mName);
    }
    else if (!result.mIds.empty())
        result.mId = result.mIds.front();
    return result;
}
}
