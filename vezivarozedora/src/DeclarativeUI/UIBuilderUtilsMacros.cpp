// The macro language of GUI and action documents.
//
// Wherever a builder walks the children of an element, it asks ExpandArrayNodes to do it. The
// expander knows five macro elements and hands every other child to the caller's callback:
//
//   for      repeats its children while one or more variables step through integer or letter
//            ranges; each variable is a text constant (and, with kNumericLoopVariables, a
//            numeric one) only while the loop runs;
//   if       keeps or drops its children by a constant expression;
//   with     defines text or numeric constants for its children only;
//   array,   (with group and item) repeat elements while overwriting text constants the
//   replace  document declared; those keep their last values afterwards.
//
// for, if and with recurse into their children; replace mode hands children over as they are.
// The expander has no state: everything it does lives in the read context's constant maps.

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/xml_tools.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <memory>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
using namespace UIBuilderUtils;

namespace
{
// kFor, kIf and kWith also serve as the element name in error texts, so a change to one of them
// changes the accepted language and the messages together.
constexpr const char* kFor = "for";
constexpr const char* kIf = "if";
constexpr const char* kWith = "with";
constexpr const char* kArray = "array";
constexpr const char* kReplace = "replace";
constexpr const char* kGroup = "group";
constexpr const char* kItem = "item";
// Unlike the names above, this one is an attribute; it switches timing on for a macro and labels
// the report.
constexpr const char* kTitle = "title";

using xml_tools::AttributeValue;
using xml_tools::ForEachChildElement;
using xml_tools::IsNamed;
using xml_tools::NameOf;

// The element children of node, skipping text and comments.
// "src", "src2", "src3", ...
std::string NumberedName(const char* base, int k)
{
    // The first member of a family carries no number: k = 1 gives "src", k = 2 gives "src2". An
    // attribute written as "src1" is therefore not found.
    return k == 1 ? std::string(base) : std::string(base) + std::to_string(k);
}

bool IsOneLetter(const std::string& text)
{
    // The cast matters because std::isalpha is undefined for negative char values, which bytes
    // above 127 can be.
    return text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

// An expression truncated to an integer. Loop bounds far outside the int range (or not
// numbers at all) cannot be counted through, so they are refused.
long long EvaluateWhole(const std::string& text, const NumericConstants& constants, const std::string& what)
{
    // Truncating before the range test lets a value such as 2147483647.9 pass as INT_MAX.
    const double value = std::trunc(ArithmeticExpression::evaluate(text, constants));
    // The test is written as a negated "inside the range" because comparisons with NaN are false,
    // so NaN is refused too. It has to come before the cast, since converting an out-of-range
    // double to an integer is undefined.
    if (!(value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)))
        VELMORA_THROW(what + " must be a whole number in the integer range: " + text);
    return static_cast<long long>(value);
}

std::string TitleOf(const Node* node)
{
    return xml_tools::OptionalAttribute(node, kTitle).value_or("");
}

// The scoped timer of a titled for or array when timing was asked for.
std::unique_ptr<CTiming> MaybeTimer(const Node* macro, const Node* parent, uint32_t options)
{
    // The macro's own title decides whether it is timed; the parent's title is just part of the
    // label and may be absent.
    if ((options & kTiming) == 0 || macro->first_attribute(kTitle) == nullptr)
        return nullptr;
    return std::make_unique<CTiming>("Build Array " + TitleOf(macro) + " - parent : " + TitleOf(parent));
}

// Works on either constant map. Names that contain one another are refused because
// SubstituteConstants replaces names inside longer texts: with both "in" and "index" defined, the
// text "index" could be hit by the shorter name.
template <typename Map>
void CheckNewConstant(const std::string& name, const Map& constants, const std::string& existsMessage,
                      const std::string& element)
{
    if (const auto other = FindConflictingConstant(name, constants))
    {
        // An equal name gets the caller's message; a mere overlap gets the one that shows both
        // names.
        if (*other == name)
            VELMORA_THROW(existsMessage);
        VELMORA_THROW("Conflict in constant names in <" + element + "> node (one is a substring of the other): " +
                      name + " vs " + *other + " ");
    }
}

[[noreturn]] void ThrowTooManyRepetitions()
{
    VELMORA_THROW("Macro expansion stopped: more than " + std::to_string(kMaxMacroRepetitions) +
                  " repetitions of elements in one document");
}

// Counts repetitions against the document's budget before they are made.
void ChargeRepetitions(XMLReadContext& context, uint64_t count)
{
    // Comparing with what is left of the budget avoids an addition that could overflow, and
    // std::min keeps the unsigned subtraction from wrapping. With 99999 already used, a count of 1
    // passes and a count of 2 throws, leaving the counter unchanged.
    if (count > kMaxMacroRepetitions - std::min(context.mMacroRepetitions, kMaxMacroRepetitions))
        ThrowTooManyRepetitions();
    context.mMacroRepetitions += static_cast<std::size_t>(count);
}

// Letter variables are not entered in the numeric map, so that map is left alone for them. Erasing
// an absent name does nothing, which lets ExpandFor call this again for a variable that
// AdvanceLoopVariable has already removed.
void RemoveLoopVariable(const ForLoopVariable& variable, TextConstants& texts, NumericConstants* numeric)
{
    texts.erase(variable.mName);
    if (numeric != nullptr && !variable.mLetters)
        numeric->erase(variable.mName);
}

// Each pass steps the variables together, then expands the children with the new values in the
// context. The loop ends as soon as one variable has no further value.
void ExpandFor(Node* forNode, Node* parent, XMLReadContext& context, const std::string& filter,
               const NodeCallback& callback, uint32_t options)
{
    // Held until the function returns, so the measured time covers the whole loop, including
    // nested macros and callbacks.
    const auto timer = MaybeTimer(forNode, parent, options);
    // The bounds are evaluated once, before a variable of this loop is defined, so "from2" cannot
    // refer to the name in "src". A nested for is built anew on each outer pass and can use the
    // outer variable when that is a numeric constant.
    std::vector<ForLoopVariable> variables = BuildForLoopVariables(forNode, context);
    NumericConstants* numeric = (options & kNumericLoopVariables) != 0 ? &context.mNumericConstants : nullptr;
    for (;;)
    {
        bool ended = false;
        // There is no early break here: the remaining variables are stepped even after one has
        // ended. On the first pass this also means that each name has gone through its conflict
        // check before the cleanup below erases it.
        for (ForLoopVariable& variable : variables)
        {
            if (!AdvanceLoopVariable(variable, context.mTextConstants, numeric))
                ended = true;
        }
        if (ended)
            break;
        // Nested loops charge for themselves as well: an outer loop of 3 passes around an inner
        // one of 4 costs 3 + 3 * 4 = 15 repetitions.
        ChargeRepetitions(context, 1);
        ExpandArrayNodes(forNode, context, filter, callback, options);
    }
    // Variables whose own end was not reached yet leave with the loop too.
    for (const ForLoopVariable& variable : variables)
        RemoveLoopVariable(variable, context.mTextConstants, numeric);
}

void ExpandIf(Node* ifNode, XMLReadContext& context, const std::string& filter, const NodeCallback& callback,
              uint32_t options)
{
    // Text constants are put into the expression first, and the result is then evaluated over the
    // numeric constants, so the condition can use both kinds.
    const std::string text =
        GetRequiredAttribute("constant", ifNode, nullptr, context.mTextConstants, std::string(kIf));
    // Compared as a truncated double: no integer conversion can go wrong on a huge value.
    const double value = std::trunc(ArithmeticExpression::evaluate(text, context.mNumericConstants));
    bool expand = false;
    // The presence of the attribute is what counts; its value is not read. With it, 5 keeps the
    // children and -3 drops them; without it, both are errors. A NaN drops the children in this
    // mode and throws in the strict one.
    if (ifNode->first_attribute("positive_or_negative") != nullptr)
        expand = value > 0.0;
    else if (value == 1.0)
        expand = true;
    else if (value != 0.0)
        VELMORA_THROW("<if>: constant must evaluate to 0 or 1.");
    // When the condition fails, the children are not visited at all, so macros inside them are
    // neither evaluated nor charged to the repetition budget.
    if (expand)
        ExpandArrayNodes(ifNode, context, filter, callback, options);
}

void ExpandWith(Node* withNode, XMLReadContext& context, const std::string& filter, const NodeCallback& callback,
                uint32_t options)
{
    // Values are collected first and defined afterwards, so each one is computed from the
    // constants outside the element. The value of "src2" cannot build on the constant named by
    // "src".
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::pair<std::string, double>> numbers;
    for (int k = 1;; ++k)
    {
        const std::string srcName = NumberedName("src", k);
        const Attribute* src = withNode->first_attribute(srcName.c_str());
        // The first missing number ends the list: with "src" and "src3" but no "src2", the third
        // entry is not read.
        if (src == nullptr)
            break;
        const std::string stringName = NumberedName("string", k);
        const std::string doubleName = NumberedName("double", k);
        const Attribute* text = withNode->first_attribute(stringName.c_str());
        const Attribute* number = withNode->first_attribute(doubleName.c_str());
        if (text != nullptr && number != nullptr)
            VELMORA_THROW("<with>: " + srcName + " can't have both " + stringName + " and " + doubleName + ".");
        if (text == nullptr && number == nullptr)
            VELMORA_THROW("<with>: " + srcName + " needs " + stringName + " or " + doubleName + ".");
        // A "string" value is stored as text after substitution. A "double" value goes through the
        // same substitution and is then evaluated as an expression.
        if (text != nullptr)
            texts.emplace_back(AttributeValue(src), SubstituteConstants(AttributeValue(text), context.mTextConstants));
        else
            numbers.emplace_back(AttributeValue(src),
                                 ArithmeticExpression::evaluate(
                                     SubstituteConstants(AttributeValue(number), context.mTextConstants),
                                     context.mNumericConstants));
    }
    // Names defined a moment ago are part of the check, so two text entries of one element must
    // not contain one another either. The text and numeric maps are checked separately, so one
    // name may be defined in both.
    for (const auto& [name, text] : texts)
    {
        CheckNewConstant(name, context.mTextConstants, "<with>: constant " + name + " must not exist !!", kWith);
        context.mTextConstants[name] = text;
    }
    for (const auto& [name, number] : numbers)
    {
        CheckNewConstant(name, context.mNumericConstants, "<with>: constant " + name + " must not exist !", kWith);
        context.mNumericConstants[name] = number;
    }
    ExpandArrayNodes(withNode, context, filter, callback, options);
    // Erasing is enough to restore the outer state: CheckNewConstant refused names that already
    // existed, so there is no earlier value to put back.
    for (const auto& entry : texts)
        context.mTextConstants.erase(entry.first);
    for (const auto& entry : numbers)
        context.mNumericConstants.erase(entry.first);
}

[[noreturn]] void ThrowNoArray()
{
    VELMORA_THROW("<array> and <replace> nodes are not supported in this context. Use <for> instead.");
}

// A bound of a replace range: a letter position (with its case) or a truncated expression.
struct RangeBound
{
    // For a letter this is the distance from 'a', 0 to 25, whatever its case; for a number it is
    // the value itself.
    long long mValue = 0;
    bool mLetter = false;
    bool mUpper = false;
};

RangeBound ReadLetterOrNumber(const std::string& text, const NumericConstants& constants, const std::string& what)
{
    RangeBound bound;
    if (IsOneLetter(text))
    {
        // Case is kept apart from position so that ranges can be computed with plain integers: "C"
        // becomes position 2 with mUpper set, and "c" the same position without it.
        const unsigned char letter = static_cast<unsigned char>(text[0]);
        bound.mLetter = true;
        bound.mUpper = std::isupper(letter) != 0;
        bound.mValue = std::tolower(letter) - 'a';
        return bound;
    }
    bound.mValue = EvaluateWhole(text, constants, what);
    return bound;
}

// The inverse of ReadLetterOrNumber: position 2 with upper set gives "C". For letters the caller
// must keep the value within 0 to 25.
std::string AliasText(long long value, bool letter, bool upper)
{
    if (!letter)
        return std::to_string(value);
    return std::string(1, static_cast<char>((upper ? 'A' : 'a') + value));
}

// With neither "from" nor "to", both bounds read as 0 and the range has exactly one value. That is
// how a replace made up of items alone runs through them once.
std::string AttributeOrZero(const Node* node, const std::string& name)
{
    return xml_tools::OptionalAttribute(node, name).value_or("0");
}

// The duplicates that one replace child adds.
void AddReplaceDuplicates(Node* replace, Node* entry, const NumericConstants& constants,
                          std::vector<AliasDuplicate>& duplicates)
{
    // Optional: without "src" the range still sets how many repetitions there are, but the main
    // value is not stored under an alias.
    const Attribute* srcAttribute = replace->first_attribute("src");
    const std::string src = srcAttribute != nullptr ? AttributeValue(srcAttribute) : std::string();
    const std::string fromText = AttributeOrZero(replace, "from");
    const std::string toText = AttributeOrZero(replace, "to");
    // Both ends must be single letters for a letter range. If one of them is not, both are
    // evaluated as expressions, and a single letter is then read as a name in the expression.
    const bool letters = IsOneLetter(fromText) && IsOneLetter(toText);
    const RangeBound from = letters ? ReadLetterOrNumber(fromText, constants, "<replace>: from")
                                    : RangeBound{EvaluateWhole(fromText, constants, "<replace>: from"), false, false};
    const RangeBound to = letters ? ReadLetterOrNumber(toText, constants, "<replace>: to")
                                  : RangeBound{EvaluateWhole(toText, constants, "<replace>: to"), false, false};
    // The loop below counts upwards between these two even for a descending range; the direction
    // is put back when the value is computed.
    const long long low = std::min(from.mValue, to.mValue);
    const long long high = std::max(from.mValue, to.mValue);

    // Further sources run in step with the main value, each from its own start.
    struct FurtherSource
    {
        // The value of a further source is the main value plus mOffset. With from = 3 and from2 =
        // "B" (position 1) the offset is -2, so main values 3, 4, 5 give B, C, D.
        std::string mName;
        long long mOffset;
        bool mLetter;
        bool mUpper;
    };
    std::vector<FurtherSource> further;
    for (int k = 2;; ++k)
    {
        const Attribute* name = replace->first_attribute(NumberedName("src", k).c_str());
        if (name == nullptr)
            break;
        const std::string fromName = NumberedName("from", k);
        // A further source has no end of its own: the main range decides how far it runs. Its
        // start alone decides whether it yields letters or numbers, independently of the main
        // source.
        const RangeBound start = ReadLetterOrNumber(AttributeOrZero(replace, fromName), constants,
                                                    "<replace>: " + fromName);
        // For a main range of 1 to 5, "V" (21) reaches 25 and is accepted, while "X" (23) would
        // reach 27 and is refused. On a descending range of 5 to 1, "C" (2) would fall to -2 and
        // is refused as well. Numbers need no such limit.
        if (start.mLetter)
        {
            // The letters this source takes over the whole run of the main value.
            if (start.mValue + (high - from.mValue) >= 26)
                VELMORA_THROW("Can't use letters in array node because it would go after Z.");
            if (start.mValue + (low - from.mValue) < 0)
                VELMORA_THROW("Can't use letters in array node because it would go before A.");
        }
        further.push_back({AttributeValue(name), start.mValue - from.mValue, start.mLetter, start.mUpper});
    }

    // Gathered before the loop because the size check needs their number and because each value of
    // the range goes through the same items.
    std::vector<Node*> items;
    ForEachChildElement(replace, [&](Node* child) {
        if (IsNamed(child, kItem))
            items.push_back(child);
    });

    // Refused before a single alias map is built.
    const uint64_t values = static_cast<uint64_t>(high - low) + 1;
    // A value without items still makes one duplicate, hence the minimum of 1. Five values with
    // two items make 10, and duplicates already added by earlier replace children count towards
    // the limit too.
    const uint64_t perValue = std::max<uint64_t>(1, items.size());
    if (values > kMaxMacroRepetitions || duplicates.size() + values * perValue > kMaxMacroRepetitions)
        ThrowTooManyRepetitions();
    for (long long i = low; i <= high; ++i)
    {
        AliasMap aliases;
        // A descending range is mirrored: for 5 to 3, i runs 3, 4, 5 and the value is 5 + 3 - i,
        // which gives 5, 4, 3.
        const long long value = from.mValue <= to.mValue ? i : from.mValue + to.mValue - i;
        if (srcAttribute != nullptr)
            aliases[src] = AliasText(value, letters, from.mUpper);
        for (const FurtherSource& source : further)
            aliases[source.mName] = AliasText(value + source.mOffset, source.mLetter, source.mUpper);
        // Without items, the range value and its further sources are all the aliases there are.
        if (items.empty())
        {
            CLog::GetInstance()->Log("gui", CLog::kNotice,
                                     "[XML] Array - Duplicate node - No item - Add one duplicate. Src = ", src,
                                     " Dest = ", i);
            duplicates.push_back({aliases, entry});
            continue;
        }
        // The alias map is not reset between items of the same value, so an alias set by one item
        // stays in force for the next unless that one overwrites it.
        for (Node* item : items)
        {
            const std::string itemSrc = xml_tools::RequiredAttributeValue(item, "src");
            const std::string itemDest = xml_tools::RequiredAttributeValue(item, "dest");
            // "dest" is rewritten by the aliases gathered so far, not yet by the document's
            // constants. With src = "N" running 1 to 2, a first item with dest = "row_N" yields
            // "row_1" and then "row_2".
            aliases[itemSrc] = SubstituteConstants(itemDest, aliases);
            for (int k = 2;; ++k)
            {
                const Attribute* pairSrc = item->first_attribute(NumberedName("src", k).c_str());
                if (pairSrc == nullptr)
                    break;
                const std::string pairDest = xml_tools::RequiredAttributeValue(item, NumberedName("dest", k));
                aliases[AttributeValue(pairSrc)] = SubstituteConstants(pairDest, aliases);
            }
            CLog::GetInstance()->Log("gui", CLog::kNotice,
                                     "[XML] Array - Duplicate node - Item - Add one duplicate. Src = ", itemSrc,
                                     " Dest = ", itemDest);
            // The map is copied here, so later items can go on changing it without touching
            // duplicates already stored.
            duplicates.push_back({aliases, entry});
        }
    }
}

// A text that strtod reads whole, in the "C" locale whatever locale the host has set.
bool ParsesAsNumber(const std::string& text, double& value)
{
    // Created once, on first use, and kept for the life of the process. A fixed locale is needed
    // because strtod would otherwise expect the host's decimal separator.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // An empty text has to be refused explicitly: strtod would read nothing, and the end test
    // below would still hold.
    if (text.empty())
        return false;
    char* end = nullptr;
    value = strtod_l(text.c_str(), &end, cLocale);
    // Text left over after the number makes the result false: "12" passes, "12px" does not. value
    // is written in both cases, so callers use it just when the result is true.
    return end == text.c_str() + text.size();
}
}

std::vector<AliasDuplicate> ReplaceNodeGetListOfAliasMap(Node* element, const NumericConstants& constants)
{
    // The element itself is the first entry, so its own repetitions come before those of its
    // groups.
    std::vector<Node*> entries{element};
    bool groupSeen = false;
    ForEachChildElement(element, [&](Node* child) {
        if (IsNamed(child, kGroup))
        {
            groupSeen = true;
            entries.push_back(child);
        }
        else if (groupSeen)
            VELMORA_THROW("Group failed in " + NameOf(element) +
                          ": as soon as there is a group, we cant have different children - move it to a group "
                          "wihtout replace");
    });

    std::vector<AliasDuplicate> duplicates;
    for (Node* entry : entries)
    {
        // Several replace children of one entry add up rather than multiply: ranges of 3 and 2
        // values give 5 duplicates, not 6.
        bool hasReplace = false;
        ForEachChildElement(entry, [&](Node* child) {
            if (!IsNamed(child, kReplace))
                return;
            hasReplace = true;
            AddReplaceDuplicates(child, entry, constants, duplicates);
        });
        // An entry without a replace is handed over once, with no constant changed.
        if (!hasReplace)
            duplicates.push_back({AliasMap(), entry});
    }
    CLog::GetInstance()->Log("gui", CLog::kNotice, "[XML] Array - Duplicate node ", duplicates.size(), " times.");
    return duplicates;
}

namespace UIBuilderUtils
{
std::vector<ForLoopVariable> BuildForLoopVariables(const Node* forNode, const XMLReadContext& context)
{
    std::vector<ForLoopVariable> variables;
    const Attribute* inclusiveAttribute = forNode->first_attribute("inclusive");
    // Without the attribute the end value belongs to the range. The setting applies to all
    // variables of the element.
    const bool inclusive =
        inclusiveAttribute == nullptr || xml_tools::GetAttribute(inclusiveAttribute, NameOf(forNode));
    long long firstCount = 0;
    for (int k = 1;; ++k)
    {
        const std::string srcName = NumberedName("src", k);
        const Attribute* src = forNode->first_attribute(srcName.c_str());
        if (src == nullptr)
        {
            if (k == 1)
                VELMORA_THROW("<for>: requires at least one src.");
            break;
        }
        const std::string fromName = NumberedName("from", k);
        const std::string toName = NumberedName("to", k);
        const std::string incName = NumberedName("inc", k);
        const Attribute* from = forNode->first_attribute(fromName.c_str());
        const Attribute* to = forNode->first_attribute(toName.c_str());
        if (from == nullptr || to == nullptr)
            VELMORA_THROW("<for>: " + srcName + " needs " + fromName + " and " + toName + ".");

        ForLoopVariable variable;
        variable.mName = AttributeValue(src);
        variable.mInclusive = inclusive;
        // The increment is an expression over the numeric constants and is truncated: "2.7" steps
        // by 2, while "0.5" becomes 0 and is refused below. The direction comes from the bounds,
        // so a descending range takes a positive increment as well.
        variable.mIncrement = GetAttribute<int>(incName, forNode, nullptr, 1, context.mNumericConstants, INT_MAX);
        // An increment of 0 or below would never reach the end.
        if (variable.mIncrement < 1)
            VELMORA_THROW("<for>: " + incName + " must be 1 or more.");

        long long start = 0;
        long long end = 0;
        const std::string fromText = AttributeValue(from);
        const std::string toText = AttributeValue(to);
        if (IsOneLetter(fromText) && IsOneLetter(toText))
        {
            // The case of the start decides: "a" to "D" is read as a to d. Without this the loop
            // would count through the characters that lie between the two cases.
            const bool upper = std::isupper(static_cast<unsigned char>(fromText[0])) != 0;
            const char endLetter = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(toText[0]))
                                                           : std::tolower(static_cast<unsigned char>(toText[0])));
            variable.mLetters = true;
            variable.mStart = fromText;
            variable.mEnd = std::string(1, endLetter);
            start = fromText[0];
            end = endLetter;
        }
        else
        {
            // Text constants are not applied here, so a bound can refer to numeric constants
            // alone.
            start = EvaluateWhole(fromText, context.mNumericConstants, "<for>: " + fromName);
            end = EvaluateWhole(toText, context.mNumericConstants, "<for>: " + toName);
            // Writing the numbers back in one canonical form is what lets AdvanceLoopVariable find
            // the end by comparing texts: "3.0" and "3" both become "3".
            variable.mStart = std::to_string(start);
            variable.mEnd = std::to_string(end);
        }
        // Equal bounds count as ascending; they give one value when inclusive and none when
        // exclusive.
        variable.mDescending = end < start;

        const long long count = (std::llabs(end - start) + 1) / variable.mIncrement;
        if (firstCount < 1)
            firstCount = count;
        else if (count != firstCount)
            VELMORA_THROW("<for>: All src must have the same number of values (" + std::to_string(count) +
                          " values for " + variable.mName + " conflicts with " + std::to_string(firstCount) +
                          " for previous srcs.");
        variables.push_back(std::move(variable));
    }
    return variables;
}

bool AdvanceLoopVariable(ForLoopVariable& variable, TextConstants& texts, NumericConstants* numeric)
{
    // mCurrent still holds the value of the previous pass, so a match means the end value has been
    // used. A fresh variable cannot match, because its mCurrent is empty and mEnd is not.
    if (variable.mCurrent == variable.mEnd)
    {
        RemoveLoopVariable(variable, texts, numeric);
        return false;
    }
    if (variable.mCurrent.empty())
    {
        variable.mCurrent = variable.mStart;
        // Checked on the first step alone: from then on the map holds this very name, and the
        // check would find it in conflict with itself.
        CheckNewConstant(variable.mName, texts, "<for>: constant " + variable.mName + " must not exist !!", kFor);
        if (numeric != nullptr)
        {
            CheckNewConstant(variable.mName, *numeric, "<for>: constant " + variable.mName + " must not exist !",
                             kFor);
            if (!variable.mLetters)
                (*numeric)[variable.mName] = static_cast<double>(std::stoll(variable.mCurrent));
        }
    }
    else
    {
        // Computed as long long, so a step beyond the int range cannot overflow. Letters are
        // stepped by their character codes.
        const long long step = variable.mDescending ? -variable.mIncrement : variable.mIncrement;
        const long long current = variable.mLetters ? variable.mCurrent[0] : std::stoll(variable.mCurrent);
        const long long end = variable.mLetters ? variable.mEnd[0] : std::stoll(variable.mEnd);
        const long long next = current + step;
        // An increment that does not divide the distance steps over the end: the loop ends
        // with the last value before it.
        if (variable.mDescending ? next < end : next > end)
        {
            // For 1 to 10 by 4 the values are 1, 5 and 9; the next would be 13, and the loop ends
            // here.
            RemoveLoopVariable(variable, texts, numeric);
            return false;
        }
        if (variable.mLetters)
            variable.mCurrent = std::string(1, static_cast<char>(next));
        else
        {
            variable.mCurrent = std::to_string(next);
            if (numeric != nullptr)
                (*numeric)[variable.mName] = static_cast<double>(next);
        }
    }
    // An exclusive range stops on reaching its end: 0 to 3 gives 0, 1, 2. The numeric constant may
    // already hold the end value at this point, so it has to be removed, whereas the text constant
    // is not written until after this test.
    if (!variable.mInclusive && variable.mCurrent == variable.mEnd)
    {
        RemoveLoopVariable(variable, texts, numeric);
        return false;
    }
    texts[variable.mName] = variable.mCurrent;
    return true;
}

void ApplyAliasesToConstants(const AliasMap& aliases, TextConstants& constants)
{
    // Aliases are applied in key order and each sees the ones before it: with A = "1" and B = "A",
    // constant A becomes "1" and then B becomes "1" too.
    for (const auto& [name, text] : aliases)
    {
        const auto constant = constants.find(name);
        // Aliases overwrite declared constants and do not add names to the text map, which is why
        // no conflict check is made here.
        if (constant == constants.end())
            VELMORA_THROW("Constants " + name + " has not be defined in constants");
        constant->second = SubstituteConstants(text, constants);
    }
}

void ExpandReplaceNode(Node* element, XMLReadContext& context, const std::string& nameFilter,
                       const NodeCallback& callback, uint32_t options)
{
    // The full list is built before the first callback, so the range expressions see the numeric
    // constants as they were before this expansion changed them.
    const std::vector<AliasDuplicate> duplicates = ReplaceNodeGetListOfAliasMap(element, context.mNumericConstants);
    ChargeRepetitions(context, duplicates.size());
    for (const AliasDuplicate& duplicate : duplicates)
    {
        ApplyAliasesToConstants(duplicate.mAliases, context.mTextConstants);
        if ((options & kNumericLoopVariables) != 0)
        {
            // The test is made on the alias text itself, not on the constant's text after
            // substitution. Aliases that do not read as numbers leave the numeric map as it is.
            for (const auto& [name, text] : duplicate.mAliases)
            {
                double value = 0.0;
                if (ParsesAsNumber(text, value))
                    context.mNumericConstants[name] = value;
            }
        }
        // mNode is either the element or one of its groups, so the children repeated are those of
        // the entry the aliases came from.
        ForEachChildElement(duplicate.mNode, [&](Node* child) {
            if (IsNamed(child, kReplace))
                return;
            if (!nameFilter.empty() && !IsNamed(child, nameFilter))
                return;
            callback(child);
        });
    }
}

void ExpandArrayNodes(Node* element, XMLReadContext& context, const std::string& nameFilter,
                      const NodeCallback& callback, uint32_t options)
{
    bool replaceMode = false;
    bool hasFor = false;
    // The mode is settled before a child is handled: one replace or group among the direct
    // children, at any position, puts the whole element in replace mode.
    ForEachChildElement(element, [&](Node* child) {
        replaceMode = replaceMode || IsNamed(child, kReplace) || IsNamed(child, kGroup);
        hasFor = hasFor || IsNamed(child, kFor);
    });
    if (replaceMode)
    {
        if ((options & kNoArray) != 0)
            ThrowNoArray();
        if (hasFor)
            VELMORA_THROW("Can't mix <for> and <replace> inside the same node");
        ExpandReplaceNode(element, context, nameFilter, callback, options);
        return;
    }

    // The name filter applies to ordinary children. Macro elements are expanded whatever the
    // filter says and pass it on, so a matching element is found at any depth of for, if and with.
    ForEachChildElement(element, [&](Node* child) {
        if (IsNamed(child, kFor))
            ExpandFor(child, element, context, nameFilter, callback, options);
        else if (IsNamed(child, kIf))
            ExpandIf(child, context, nameFilter, callback, options);
        else if (IsNamed(child, kWith))
            ExpandWith(child, context, nameFilter, callback, options);
        else if (IsNamed(child, kArray))
        {
            if ((options & kNoArray) != 0)
                ThrowNoArray();
            const auto timer = MaybeTimer(child, element, options);
            // An array is expanded in replace mode even if it holds no replace: its children are
            // then handed over once, at a cost of one repetition. The numeric flag is the one
            // option that ExpandReplaceNode reads.
            ExpandReplaceNode(child, context, nameFilter, callback, options & kNumericLoopVariables);
        }
        else if (nameFilter.empty() || IsNamed(child, nameFilter))
            callback(child);
    });
}

void ExpandMacroNodes(Node* element, XMLReadContext& context, const NodeCallback& callback, uint32_t options)
{
    ExpandArrayNodes(element, context, std::string(), callback, options);
}
}
}
