#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/FindAttribute.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidxml.hpp>

// The attribute readers every GUI and action factory goes through, and the expander of the
// documents' macro language (for, if, with, array/replace/group). Readers and expander keep no
// state: all their effects are on the read context's constant maps. Every failure is a
// CException; nothing is logged on failure.
namespace Velmora::VeziVarozedOra
{
class ParamTooltipManager;
}

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class IViewControlled;
class SmartComponent;
struct ParametersAttributes;

namespace UIBuilderUtils
{
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;
using TextConstants = XMLReadContext::TextConstants;
using NumericConstants = XMLReadContext::NumericConstants;
// Receives each ordinary element the expansion produces; whatever it throws passes through.
using NodeCallback = std::function<void(Node*)>;

// A geometry or index value as an int: truncated, clamped to the int range, and 0 for NaN (an
// expression such as 0/0 has no place to clamp to).
inline int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Pixel geometry is kept far inside the int range: a position plus a size, or a size scaled for
// the display, must still fit an int (a document may give any number).
inline constexpr double kMaxCoordinate = 16777216.0;

// A geometry value as an int: as TruncateToInt, clamped to +-kMaxCoordinate.
inline int TruncateToCoordinate(double value)
{
    return TruncateToInt(std::clamp(value, -kMaxCoordinate, kMaxCoordinate));
}

// Expansion options, a bit set.
enum ExpandOption : uint32_t
{
    // for variables are numeric constants too; generated replace aliases that read as numbers
    // also set numeric constants.
    kNumericLoopVariables = 1u << 0,
    // each titled for and array reports its expansion time on "timing".
    kTiming = 1u << 1,
    // array, replace and group are refused.
    kNoArray = 1u << 2,
};

// The attribute on node, else on styleNode (when given). A null node throws.
using VeziVarozedOra::FindAttribute;

// The predefined style an element's "predefined-style" attribute names (none without the
// attribute): the style of that name, else of the name after constant substitution; a name
// found neither way throws "Style <text> not existing".
const Node* FindPredefinedStyle(const Attribute* styleAttribute, const std::map<std::string, const Node*>& styles,
                                const TextConstants& constants);

// The same lookup under the name other code calls it by.
inline const Node* GetPredefinedStyle(const Attribute* styleAttribute, const std::map<std::string, const Node*>& styles,
                                      const TextConstants& constants)
{
    return FindPredefinedStyle(styleAttribute, styles, constants);
}

// The value of a string constant; a missing one throws "String constant is missing : <name>".
const std::string& GetConstStringAlias(const XMLReadContext& context, const std::string& name);

// Whether the whole text is a decimal integer with an optional leading sign (no blanks).
bool IsNumericString(const std::string& text);

// A comma-separated list of integers as document attributes write them: each piece read as strtol
// reads it (leading blanks skipped, trailing text ignored, nothing read gives 0), out-of-range
// values clamped to the int range; an empty text is an empty list, a trailing comma adds nothing.
std::vector<int> ReadIntList(const std::string& text);

// Enters a bound widget in the parameter tooltip manager (once) and sets its popup flag when
// the element gave one; nothing without a manager or when the element turned tooltips off.
void RegisterParamTooltip(SmartComponent* widget, IViewControlled* view, ParamTooltipManager* manager,
                          const ParametersAttributes& record);

// A whole-value constant name becomes its text; otherwise every name is replaced in key order,
// and a result that is itself a name becomes that constant's text.
std::string SubstituteConstants(const std::string& text, const TextConstants& constants);

// Text readers: the attribute rewritten by the text constants. A missing required attribute
// throws "Attribute (name) required not defined", prefixed by "context: " when context is set.
std::string GetRequiredAttribute(std::string_view name, const Node* node, const Node* styleNode,
                                 const TextConstants& constants, const std::string& context);
std::string GetAttribute(std::string_view name, const Node* node, const Node* styleNode,
                         const std::string& defaultText, const TextConstants& constants);

// Numeric readers: the attribute evaluated as an arithmetic expression over the numeric
// constants (text constants are not applied), truncated toward zero for integer types, and
// refused above maximum. An absent optional attribute gives the default unchecked. Defined for
// int, unsigned int, size_t, float and double; the optional form also for bool (not 0 = true).
template <typename T>
T GetRequiredAttribute(std::string_view name, const Node* node, const Node* styleNode,
                       const NumericConstants& constants, const std::string& context, T maximum);
template <typename T>
T GetAttribute(std::string_view name, const Node* node, const Node* styleNode, T defaultValue,
               const NumericConstants& constants, T maximum);

// The readers under the names the drawables and widgets know them by.
static_assert(sizeof(std::size_t) == sizeof(uint64_t), "the unsigned 64-bit reader goes through size_t");
inline float GetAttributeFloat(std::string_view name, const Node* node, const Node* styleNode, float defaultValue,
                               const XMLReadContext& context, float maximum)
{
    return GetAttribute<float>(name, node, styleNode, defaultValue, context.mNumericConstants, maximum);
}
inline uint64_t GetAttributeUInt64(std::string_view name, const Node* node, const Node* styleNode,
                                   uint64_t defaultValue, const NumericConstants& variables, uint64_t maximum)
{
    return GetAttribute<std::size_t>(name, node, styleNode, defaultValue, variables, maximum);
}
// Absent: "Attribute (name) required not defined", behind "context: " when context is set; above
// the maximum the "too big" text is behind "context: " even when context is empty.
inline uint64_t GetRequiredAttributeUInt64(std::string_view name, const Node* node, const Node* styleNode,
                                           const NumericConstants& variables, const std::string& context,
                                           uint64_t maximum)
{
    return GetRequiredAttribute<std::size_t>(name, node, styleNode, variables, context, maximum);
}

// The first name of the map, in key order, that contains name or is contained in it (an equal
// name counts).
std::optional<std::string> FindConflictingConstant(const std::string& name, const TextConstants& constants);
std::optional<std::string> FindConflictingConstant(const std::string& name, const NumericConstants& constants);

// One variable of a for element. Numbers are held as their decimal texts, letters as one-letter
// texts.
struct ForLoopVariable
{
    std::string mName;
    std::string mStart;
    std::string mEnd;
    std::string mCurrent; // empty before the first step
    bool mDescending = false;
    bool mInclusive = true;
    int mIncrement = 1;
    bool mLetters = false;
};

// The variables of a for element (src/from/to/inc, src2/from2/to2/inc2, ...), checked.
std::vector<ForLoopVariable> BuildForLoopVariables(const Node* forNode, const XMLReadContext& context);

// Steps the variable: true with its new value in the text constants (and, for numbers, in
// numeric when given), false at the end, its name then removed from both.
bool AdvanceLoopVariable(ForLoopVariable& variable, TextConstants& texts, NumericConstants* numeric);

using AliasMap = std::map<std::string, std::string>;

// Every alias must name an existing text constant, which takes the alias text rewritten by the
// text constants.
void ApplyAliasesToConstants(const AliasMap& aliases, TextConstants& constants);

// Replace mode of an element: the element and its groups, repeated once per generated alias
// map, their children (not replace) handed to the callback unexpanded.
void ExpandReplaceNode(Node* element, XMLReadContext& context, const std::string& nameFilter,
                       const NodeCallback& callback, uint32_t options);

// A document may make the expander repeat elements (for iterations and array/replace
// duplicates, nested ones included) at most this many times in all per read context, so a
// hostile range can neither exhaust memory nor keep the reader busy for hours. Beyond it the
// expansion stops with a CException.
inline constexpr std::size_t kMaxMacroRepetitions = 100000;

// Expands the children of element and calls back for every resulting ordinary child whose
// name equals the filter (every child when the filter is empty), in document order.
void ExpandArrayNodes(Node* element, XMLReadContext& context, const std::string& nameFilter,
                      const NodeCallback& callback, uint32_t options);

// ExpandArrayNodes without a name filter.
void ExpandMacroNodes(Node* element, XMLReadContext& context, const NodeCallback& callback, uint32_t options);
}

// One repetition of replace mode: the aliases to apply and the element whose children repeat.
struct AliasDuplicate
{
    UIBuilderUtils::AliasMap mAliases;
    UIBuilderUtils::Node* mNode = nullptr;
};

// The repetitions of an element in replace mode: the element itself, then each of its groups,
// once per value of each of its replace children (once when it has none).
std::vector<AliasDuplicate> ReplaceNodeGetListOfAliasMap(UIBuilderUtils::Node* element,
                                                         const UIBuilderUtils::NumericConstants& constants);
}
