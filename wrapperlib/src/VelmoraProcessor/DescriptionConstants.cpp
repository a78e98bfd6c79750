/*
 * Fills the numeric and text constant tables of a read context from XML and resolves text against
 * them, by substitution for strings and by arithmetic for whole numbers. Constants are stored in
 * document order, so a numeric one may be written in terms of those before it. Bad content throws
 * through the description log channel; an unknown element kind only logs and returns false.
 */
#include "wrapperlib/src/VelmoraProcessor/DescriptionConstants.h"
#include "wrapperlib/src/VelmoraProcessor/ParamValueForms.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CLog.h"
#include "basictools/ThrowLogged.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "description";

template <typename Map>
void CheckNameConflict(const Map& map, const std::string& name)
{
    // The test runs both ways and also catches an equal name: with "gain" stored, "gain2", "ai"
    // and a second "gain" are all refused. Each table is checked on its own.
    for (const auto& entry : map)
    {
        if (entry.first.find(name) != std::string::npos || name.find(entry.first) != std::string::npos)
            VELMORA_THROW_LOGGED(kLogChannel, "Conflict in constant names (one is a substring of the other): " + name +
                                                  " vs " + entry.first + " ");
    }
}

bool IgnoredBecauseItExists(const xml_tools::Node* node, bool exists)
{
    if (!exists)
        return false;
    return xml_tools::OptionalAttribute(node, "ignore-if-exists") == "1";
}
}

bool ParseConstants(const xml_tools::Node* node, XMLReadContext& context)
{
    const xml_tools::Node* constants = node->first_node("constants");
    if (!constants)
        return true;

    for (const xml_tools::Node* child = constants->first_node(); child; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name = xml_tools::GetRequiredAttribute(child, "name");
        // An empty name is refused here too; it is a substring of every other name and would
        // conflict with all of them.
        if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
            VELMORA_THROW_LOGGED(kLogChannel, "Constants can't begin with a '-' or a number: " + name);

        const std::string kind = xml_tools::NameOf(child);
        if (kind == "double")
        {
            // This must come before the conflict check, which would throw for the very duplicate
            // that "ignore-if-exists" permits.
            if (IgnoredBecauseItExists(child, context.mNumericConstants.count(name) != 0))
                continue;
            const std::string text = xml_tools::GetRequiredAttribute(child, "value");
            const double value = ParamValueForms::RequireFinite(
                ArithmeticExpression::evaluate(text, context.mNumericConstants), "Constant " + name, text);
            CheckNameConflict(context.mNumericConstants, name);
            context.mNumericConstants.emplace(name, value);
        }
        else if (kind == "string")
        {
            if (IgnoredBecauseItExists(child, context.mTextConstants.count(name) != 0))
                continue;
            std::string value = xml_tools::GetRequiredAttribute(child, "value");
            CheckNameConflict(context.mTextConstants, name);
            context.mTextConstants.emplace(name, std::move(value));
        }
        else
        {
            CLog::GetInstance()->Log("gui", CLog::kError, "[XML] Constants Node not supported in param xml: ", kind,
                                     " title = ", name);
            return false;
        }
    }
    return true;
}

std::string ResolveStringConstants(const std::string& text, const XMLReadContext::TextConstants& constants)
{
    return xml_tools::SubstituteConstants(text, constants);
}

int32_t EvaluateInt32(const std::string& text, const XMLReadContext::NumericConstants& constants,
                      const std::string& what)
{
    // Truncating before the range test lets 2147483647.9 pass as 2147483647. The test is written
    // negated because a NaN fails both comparisons and so is refused as well.
    const double value = std::trunc(ArithmeticExpression::evaluate(text, constants));
    // Exact bounds: every int32 is a double, and the truncated value is whole.
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
    {
        std::ostringstream message;
        message << what << ": " << text << " gives " << value << ", not a whole number in the 32-bit range";
        VELMORA_THROW_LOGGED(kLogChannel, message.str());
    }
    return static_cast<int32_t>(value);
}
}
