#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/xml_tools.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

namespace Velmora::VeziVarozedOra::DeclarativeUI::UIBuilderUtils
{
namespace
{
std::string MissingAttributeMessage(std::string_view name, const std::string& context)
{
    std::string message = "Attribute (" + std::string(name) + ") required not defined";
    return context.empty() ? message : context + ": " + message;
}

std::string TextOf(const Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// Integers print as integers of their type, floating values with six decimals, booleans as 1/0.
template <typename T>
std::string PrintValue(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? "1" : "0";
    else
        return std::to_string(value);
}

// The evaluated value in T. Integer types truncate toward zero; the unsigned ones take the
// value as a 64-bit signed integer first, so a negative value becomes a large one. A value no
// integer of that width can hold (NaN, infinities, out of range) is refused instead of being
// converted with undefined results.
template <typename T>
T ToType(double value, std::string_view name, const std::string& text)
{
    if constexpr (std::is_same_v<T, bool>)
        return value != 0.0;
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(value);
    else
    {
        using Wide = std::conditional_t<std::is_signed_v<T>, T, int64_t>;
        const double truncated = std::trunc(value);
        // The bounds of Wide are powers of two, exactly representable as doubles.
        const double low = static_cast<double>(std::numeric_limits<Wide>::min());
        const double high = -low; // one past the largest value
        if (!(truncated >= low && truncated < high))
            VELMORA_THROW("attribute " + std::string(name) + " is not a number in range: " + text);
        return static_cast<T>(static_cast<Wide>(truncated));
    }
}

template <typename T>
T Evaluate(const Attribute* attribute, std::string_view name, const NumericConstants& constants)
{
    const std::string text = TextOf(attribute);
    return ToType<T>(ArithmeticExpression::evaluate(text, constants), name, text);
}

template <typename Map>
std::optional<std::string> FindConflict(const std::string& name, const Map& constants)
{
    for (const auto& entry : constants)
    {
        const std::string& other = entry.first;
        if (other.find(name) != std::string::npos || name.find(other) != std::string::npos)
            return other;
    }
    return std::nullopt;
}
}

const Attribute* FindAttribute(std::string_view name, const Node* node, const Node* styleNode)
{
    if (node == nullptr)
        VELMORA_THROW("Node null when accessing to attribute " + std::string(name));
    if (const Attribute* attribute = node->first_attribute(name.data(), name.size()))
        return attribute;
    if (styleNode != nullptr)
        return styleNode->first_attribute(name.data(), name.size());
    return nullptr;
}

std::string SubstituteConstants(const std::string& text, const TextConstants& constants)
{
    return xml_tools::SubstituteConstants(text, constants);
}

std::string GetRequiredAttribute(std::string_view name, const Node* node, const Node* styleNode,
                                 const TextConstants& constants, const std::string& context)
{
    const Attribute* attribute = FindAttribute(name, node, styleNode);
    if (attribute == nullptr)
        VELMORA_THROW(MissingAttributeMessage(name, context));
    return SubstituteConstants(TextOf(attribute), constants);
}

std::string GetAttribute(std::string_view name, const Node* node, const Node* styleNode,
                         const std::string& defaultText, const TextConstants& constants)
{
    const Attribute* attribute = FindAttribute(name, node, styleNode);
    if (attribute == nullptr)
        return defaultText;
    return SubstituteConstants(TextOf(attribute), constants);
}

template <typename T>
T GetRequiredAttribute(std::string_view name, const Node* node, const Node* styleNode,
                       const NumericConstants& constants, const std::string& context, T maximum)
{
    const Attribute* attribute = FindAttribute(name, node, styleNode);
    if (attribute == nullptr)
        VELMORA_THROW(MissingAttributeMessage(name, context));
    const T value = Evaluate<T>(attribute, name, constants);
    if (maximum < value)
        VELMORA_THROW(context + ": attribute " + std::string(name) + " too big: " + PrintValue(value) + " (max " +
                      PrintValue(maximum) + ")");
    return value;
}

template <typename T>
T GetAttribute(std::string_view name, const Node* node, const Node* styleNode, T defaultValue,
               const NumericConstants& constants, T maximum)
{
    const Attribute* attribute = FindAttribute(name, node, styleNode);
    if (attribute == nullptr)
        return defaultValue;
    const T value = Evaluate<T>(attribute, name, constants);
    if (maximum < value)
        VELMORA_THROW("attribute " + std::string(name) + " too big: " + PrintValue(value) + " (max " +
                      PrintValue(maximum) + ")");
    return value;
}

#define UIBUILDER_NUMERIC_READERS(T)                                                                          \
    template T GetRequiredAttribute<T>(std::string_view, const Node*, const Node*, const NumericConstants&, \
                                       const std::string&, T);                                              \
    template T GetAttribute<T>(std::string_view, const Node*, const Node*, T, const NumericConstants&, T);

UIBUILDER_NUMERIC_READERS(int)
UIBUILDER_NUMERIC_READERS(unsigned int)
UIBUILDER_NUMERIC_READERS(std::size_t)
UIBUILDER_NUMERIC_READERS(float)
UIBUILDER_NUMERIC_READERS(double)
template bool GetAttribute<bool>(std::string_view, const Node*, const Node*, bool, const NumericConstants&, bool);

#undef UIBUILDER_NUMERIC_READERS

std::optional<std::string> FindConflictingConstant(const std::string& name, const TextConstants& constants)
{
    return FindConflict(name, constants);
}

std::optional<std::string> FindConflictingConstant(const std::string& name, const NumericConstants& constants)
{
    return FindConflict(name, constants);
}
}
