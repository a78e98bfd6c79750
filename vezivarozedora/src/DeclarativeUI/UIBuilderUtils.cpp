/*
 * Reads attributes of the interface documents as text, bounded numbers or style nodes, with
 * helpers for constants, integer lists and parameter tooltips. The attribute readers look in the
 * node and its style through FindAttribute. Text then has the text constants substituted, while
 * numbers are evaluated as arithmetic expressions over the numeric constants and checked against a
 * maximum in ReadBounded. The required readers throw when the attribute is missing, and the others
 * return the caller's default. Constants and styles are passed in by the caller, so the functions
 * keep no state of their own.
 */
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/StringSplit.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/BuilderHooks.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstddef>
#include <limits>
#include <type_traits>

namespace Velmora::VeziVarozedOra::DeclarativeUI::UIBuilderUtils
{
namespace
{
// The context, when there is one, goes in front so that the message tells which element lacked the
// attribute.
std::string MissingAttributeMessage(std::string_view name, const std::string& context)
{
    const std::string message = xml_tools::MissingAttributeMessage(name);
    return context.empty() ? message : context + ": " + message;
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

// A whole number held in a double, in decimal whatever its size.
std::string WholeText(double value)
{
    // The largest double has 309 digits before the point, so 512 bytes hold any finite value with
    // its sign and terminator.
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%.0f", value);
    return buffer;
}

// The attribute evaluated and converted to T, refused above maximum ("too big", behind
// prefix). Integer types truncate toward zero; the unsigned ones take the value as a 64-bit
// signed integer first, so a negative value becomes a large one. A value beyond what the
// integer can hold is too big when it exceeds the maximum; below that range, or NaN, it is
// refused instead of being converted with undefined results.
template <typename T>
T ReadBounded(const Attribute* attribute, std::string_view name, const NumericConstants& constants, T maximum,
              const std::string& prefix)
{
    const std::string text = xml_tools::AttributeValue(attribute);
    const double evaluated = ArithmeticExpression::evaluate(text, constants);
    const auto tooBig = [&](const std::string& shown) {
        VELMORA_THROW(prefix + "attribute " + std::string(name) + " too big: " + shown + " (max " +
                      PrintValue(maximum) + ")");
    };
    T value{};
    if constexpr (std::is_same_v<T, bool>)
        value = evaluated != 0.0;
    else if constexpr (std::is_floating_point_v<T>)
        value = static_cast<T>(evaluated);
    else
    {
        using Wide = std::conditional_t<std::is_signed_v<T>, T, int64_t>;
        // Truncation comes before the range tests, so 2.9 becomes 2 and -2.9 becomes -2, and a
        // fraction just above the largest integer is still accepted.
        const double truncated = std::trunc(evaluated);
        // The bounds of Wide are powers of two, exactly representable as doubles.
        const double low = static_cast<double>(std::numeric_limits<Wide>::min());
        // For int this is 2147483648. Negating the minimum keeps the bound exact, whereas the
        // largest 64-bit integer would be rounded when converted to double.
        const double high = -low; // one past the largest value
        if (truncated >= high && truncated > static_cast<double>(maximum))
            tooBig(WholeText(truncated));
        // A narrower unsigned type would wrap a larger value back under its maximum.
        if constexpr (std::is_unsigned_v<T>)
            if (truncated > static_cast<double>(std::numeric_limits<T>::max()))
                tooBig(WholeText(truncated));
        // Written as a negated test so that NaN ends up here: its comparisons are all false, and
        // it would slip through a test for being outside the range.
        if (!(truncated >= low && truncated < high))
            VELMORA_THROW("attribute " + std::string(name) + " is not a number in range: " + text);
        // For unsigned int, -1 becomes 4294967295 here, which the check below refuses for any
        // smaller maximum.
        value = static_cast<T>(static_cast<Wide>(truncated));
    }
    // Only the upper side is bounded; a negative int passes. For floating types this is the only
    // check.
    if (maximum < value)
        tooBig(PrintValue(value));
    return value;
}

template <typename Map>
std::optional<std::string> FindConflict(const std::string& name, const Map& constants)
{
    for (const auto& entry : constants)
    {
        // Containment in either direction counts, because constants are replaced inside text: with
        // both SIZE and KNOB_SIZE defined, replacing SIZE could damage the longer name. Equal
        // names conflict too, and an empty name conflicts with any entry.
        const std::string& other = entry.first;
        if (other.find(name) != std::string::npos || name.find(other) != std::string::npos)
            return other;
    }
    return std::nullopt;
}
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
    return SubstituteConstants(xml_tools::AttributeValue(attribute), constants);
}

std::string GetAttribute(std::string_view name, const Node* node, const Node* styleNode,
                         const std::string& defaultText, const TextConstants& constants)
{
    const Attribute* attribute = FindAttribute(name, node, styleNode);
    if (attribute == nullptr)
        return defaultText;
    // Only text read from the document is substituted; the default above is returned as the caller
    // wrote it.
    return SubstituteConstants(xml_tools::AttributeValue(attribute), constants);
}

template <typename T>
T GetRequiredAttribute(std::string_view name, const Node* node, const Node* styleNode,
                       const NumericConstants& constants, const std::string& context, T maximum)
{
    const Attribute* attribute = FindAttribute(name, node, styleNode);
    if (attribute == nullptr)
        VELMORA_THROW(MissingAttributeMessage(name, context));
    // The context stands in front of a too-big value even when it is empty.
    return ReadBounded<T>(attribute, name, constants, maximum, context + ": ");
}

const Node* FindPredefinedStyle(const Attribute* styleAttribute, const std::map<std::string, const Node*>& styles,
                                const TextConstants& constants)
{
    // No style attribute simply means no style, but a style that is named and cannot be found is
    // an error.
    if (styleAttribute == nullptr)
        return nullptr;
    const std::string text = xml_tools::AttributeValue(styleAttribute);
    // The literal name is tried before the substituted one, so a style whose name happens to
    // contain a constant is still found.
    if (const auto found = styles.find(text); found != styles.end())
        return found->second;
    if (const auto found = styles.find(SubstituteConstants(text, constants)); found != styles.end())
        return found->second;
    VELMORA_THROW("Style " + text + " not existing");
}

template <typename T>
T GetAttribute(std::string_view name, const Node* node, const Node* styleNode, T defaultValue,
               const NumericConstants& constants, T maximum)
{
    const Attribute* attribute = FindAttribute(name, node, styleNode);
    if (attribute == nullptr)
        return defaultValue;
    // The maximum applies only to a value from the document: a default of 200 with a maximum of
    // 100 is returned unchanged.
    return ReadBounded<T>(attribute, name, constants, maximum, "");
}

#define UIBUILDER_NUMERIC_READERS(T)                                                                          \
    template T GetRequiredAttribute<T>(std::string_view, const Node*, const Node*, const NumericConstants&, \
                                       const std::string&, T);                                              \
    template T GetAttribute<T>(std::string_view, const Node*, const Node*, T, const NumericConstants&, T);

// The template bodies are in this source file, so other sources can link only against the types
// listed here. A further type needs its own line, and bool has just the reader with a default.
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

const std::string& GetConstStringAlias(const XMLReadContext& context, const std::string& name)
{
    // The reference returned points into the context's map and is valid only while that entry
    // exists.
    const auto found = context.mTextConstants.find(name);
    if (found == context.mTextConstants.end())
        VELMORA_THROW("String constant is missing : " + name);
    return found->second;
}

std::vector<int> ReadIntList(const std::string& text)
{
    std::vector<int> values;
    for (const std::string& piece : StringSplit::Split(text, ',', StringSplit::kDropLastEmpty))
    {
        // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise spoil a good value.
        errno = 0;
        const long value = std::strtol(piece.c_str(), nullptr, 10);
        // Values outside int are clamped by sign: "3000000000" gives INT_MAX and "-3000000000"
        // gives INT_MIN. The ERANGE test covers platforms where long is no wider than int. A piece
        // without digits counts as 0, so "12,abc,7" gives 12, 0 and 7.
        values.push_back(errno == ERANGE || value > INT_MAX || value < INT_MIN ? (value < 0 ? INT_MIN : INT_MAX)
                                                                                : static_cast<int>(value));
    }
    return values;
}

bool IsNumericString(const std::string& text)
{
    if (text.empty())
        return false;
    // The cast matters because isdigit is undefined for negative char values, which bytes outside
    // ASCII can be.
    const unsigned char first = static_cast<unsigned char>(text.front());
    if (!std::isdigit(first) && first != '-' && first != '+')
        return false;
    // strtoll skips leading blanks, which the first-character check has ruled out.
    char* end = nullptr;
    errno = 0;
    (void)std::strtoll(text.c_str(), &end, 10);
    // The whole text must be one decimal integer that fits 64 bits. "-12" passes; "+" alone has no
    // digits, "12.5" stops at the point, and a number of twenty nines overflows.
    return end != text.c_str() && *end == '\0' && errno != ERANGE;
}

void RegisterParamTooltip(SmartComponent* widget, IViewControlled* view, ParamTooltipManager* manager,
                          const ParametersAttributes& record)
{
    if (manager == nullptr || !record.mShowParamTooltip)
        return;
    // Values other than 0 and 1 leave the view's own popup setting as it is.
    if (view != nullptr && (record.mTooltipPopup == 0 || record.mTooltipPopup == 1))
        view->SetTooltipPopup(record.mTooltipPopup == 1);
    // The view may be null here, so the hook has to cope with a widget that has none.
    if (const auto registerTooltip = BuilderHooks::Get().mRegisterParamTooltip)
        registerTooltip(*manager, widget, view);
}
}
