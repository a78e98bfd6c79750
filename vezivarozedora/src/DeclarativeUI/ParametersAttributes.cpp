/*
 * Reads the parameters a GUI element names and applies them to the built widget.
 * ReadParameterAttributes gathers ids and names from the multi-param range, then from nested
 * children, and last from the single attribute, resolving each through GetParamId.
 * BindViewControlled takes the finished record and sets up the view's list, macro controller and
 * tooltip name. Reading also changes the shared context: a range sets PARAM_MIN and PARAM_MAX,
 * rewrites PARAM_IDX and raises the repetition count.
 */
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
const char* const kParamIndex = "PARAM_IDX";

// The decimal integer a text begins with; 0 without one (as atoi, without its overflow).
long LeadingInteger(const std::string& text)
{
    // strtol sets errno only on failure, so an old ERANGE left here would be taken for an
    // overflow.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Clamps to the int range whether long has 32 bits (ERANGE) or 64 (the comparisons):
    // "99999999999" gives INT_MAX in both cases.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return value < 0 ? INT_MIN : INT_MAX;
    return value;
}

int32_t Lookup(XMLReadContext& context, const std::string& componentName, const std::string& name, bool& internal)
{
    // Without a lookup in the context every name counts as not found, since -1 is what GetParamId
    // tests for.
    return context.mParamLookup ? context.mParamLookup(componentName, name, internal) : -1;
}
}

int32_t ParametersAttributes::ParseParamId(const std::string& name)
{
    const char* text = name.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // Unlike LeadingInteger, this refuses instead of substituting: "12abc" gives 12, but "abc" and
    // "99999999999" both give -1.
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return -1;
    return static_cast<int32_t>(value);
}

ParametersAttributes ParametersAttributes::GetParamId(const Node* element, const std::string& componentName,
                                                      const std::string& attributeName, XMLReadContext& context)
{
    const auto* attribute = element->first_attribute(attributeName.c_str(), attributeName.size());
    if (attribute == nullptr)
        VELMORA_THROW("No parameter attribute for node " + componentName);
    ParametersAttributes result;
    // Constants are put in before the lookup; this is how the multi-param loop gets a new name
    // from the same attribute on each pass.
    result.mName = UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(attribute), context.mTextConstants);
    if (const auto* internal = element->first_attribute("internal"))
        result.mInternal = LeadingInteger(xml_tools::AttributeValue(internal)) > 0;
    // The "internal" attribute is read first because the lookup is handed that flag along with the
    // name.
    result.mId = Lookup(context, componentName, result.mName, result.mInternal);
    if (result.mId == -1)
    {
        if (context.mStrict)
            VELMORA_THROW("Param id not found " + result.mName);
        result.mId = ParseParamId(result.mName);
    }
    return result;
}

void ParametersAttributes::ReadMultipleParamsElement(const Node* child, const std::string& componentName,
                                                     XMLReadContext& context, std::vector<int32_t>& ids,
                                                     std::vector<std::string>& names)
{
    (void)xml_tools::RequiredAttributeValue(child, "param");
    // The id goes into the list even when it is -1; BindViewControlled rejects the list only if
    // the active entry is unresolved.
    ids.push_back(GetParamId(child, componentName, "param", context).mId);
    if (const auto* title = child->first_attribute("title"))
        names.push_back(UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(title), context.mTextConstants));
}

ParametersAttributes ParametersAttributes::ReadParameterAttributes(Node* element, const std::string& componentName,
                                                                   XMLReadContext& context,
                                                                   const std::string& attributeName)
{
    ParametersAttributes result;
    std::vector<int32_t> ids;
    std::vector<std::string> names;

    if (element->first_attribute("multi-param") != nullptr)
    {
        const long first = LeadingInteger(xml_tools::RequiredAttributeValue(element, "param-idx-min"));
        const long last = LeadingInteger(xml_tools::RequiredAttributeValue(element, "param-idx-max"));
        context.mNumericConstants["PARAM_MIN"] = static_cast<double>(first);
        context.mNumericConstants["PARAM_MAX"] = static_cast<double>(last);
        // The constant must exist beforehand, because the loop overwrites the found entry in place
        // and adds none.
        const auto index = context.mTextConstants.find(kParamIndex);
        if (index == context.mTextConstants.end())
            VELMORA_THROW(std::string(kParamIndex) + " need to be defined as string when using multi-param");
        // A document's range counts against the same bound as its macro repetitions, so a
        // hostile one cannot make the list exhaust memory.
        for (long long i = first; i <= last; ++i)
        {
            // The count lives in the context and is not reset here, so the ranges of several
            // elements add up towards the bound.
            if (++context.mMacroRepetitions > UIBuilderUtils::kMaxMacroRepetitions)
                VELMORA_THROW("Too many parameters in multi-param of " + componentName);
            // With param-idx-min 3 and param-idx-max 5 the constant becomes "3", "4" and "5",
            // giving three ids and three names. A minimum above the maximum gives none. The long
            // long counter can step past INT_MAX without overflow even where long has 32 bits.
            index->second = std::to_string(i);
            const ParametersAttributes one = GetParamId(element, componentName, "multi-param", context);
            result.mName = one.mName;
            result.mId = one.mId;
            result.mInternal = one.mInternal;
            ids.push_back(one.mId);
            names.push_back(one.mName);
        }
    }

    // A std::function, because the visitor passes itself on to expand "params" containers,
    // whatever their nesting. Children of other names are skipped.
    std::function<void(Node*)> visit = [&](Node* child) {
        const std::string name = xml_tools::NameOf(child);
        if (name == "multiple_params")
            ReadMultipleParamsElement(child, componentName, context, ids, names);
        else if (name == "params")
            UIBuilderUtils::ExpandMacroNodes(child, context, visit, 0);
    };
    UIBuilderUtils::ExpandMacroNodes(element, context, visit, 0);

    // Comes after the lists, so an explicit single parameter decides the id; without one, the
    // first list entry does. The lists themselves stay as gathered.
    if (element->first_attribute(attributeName.c_str(), attributeName.size()) != nullptr)
    {
        const ParametersAttributes one = GetParamId(element, componentName, attributeName, context);
        result.mName = one.mName;
        result.mId = one.mId;
        result.mInternal = one.mInternal;
    }
    else if (!ids.empty())
        result.mId = ids.front();

    // The style is a second place to find the tooltip attributes. Its own name is sought with a
    // null style, as none is known yet.
    const Node* style =
        UIBuilderUtils::FindPredefinedStyle(UIBuilderUtils::FindAttribute("predefined-style", element, nullptr),
                                            context.mPredefinedStyles, context.mTextConstants);
    // Only a leading number above 0 keeps the tooltip on; text that starts with no number reads as
    // 0 and turns it off.
    if (const auto* tooltip = UIBuilderUtils::FindAttribute("param-tooltip", element, style))
        result.mShowParamTooltip =
            LeadingInteger(UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(tooltip), context.mTextConstants)) > 0;
    if (const auto* popup = UIBuilderUtils::FindAttribute("param-tooltip-popup", element, style))
        result.mTooltipPopup =
            xml_tools::ReadAttributeValue(popup, xml_tools::NameOf(element), context, context.mTextConstants) ? 1 : 0;

    result.mIds = std::move(ids);
    result.mNames = std::move(names);
    return result;
}

void ParametersAttributes::BindViewControlled(const Node* element, const std::string& componentName,
                                              XMLReadContext& context, const ParametersAttributes& record,
                                              IViewControlled& view, bool useList)
{
    // With useList false or an empty list, the view's bindings stay as they are and only the macro
    // and tooltip parts apply.
    if (useList && !record.mIds.empty())
    {
        int32_t remembered = 0;
        if (view.GetNbParams() == 0)
        {
            // Init comes before SetActiveParamIndex because the index refers to the new list.
            view.Init(record.mIds);
            view.SetActiveParamIndex(0);
        }
        else
        {
            // Taken before Init gives the view its new list, so that the parameter shown first can
            // be found again afterwards.
            remembered = view.GetBindings().front().mParamId;
            view.Init(record.mIds);
            int position = 0;
            // With ids 7, 9, 12 and a remembered 9 the position becomes 1. An id no longer in the
            // list leaves it at 0, and among duplicates the first match wins.
            for (std::size_t i = 0; i < record.mIds.size(); ++i)
                if (record.mIds[i] == remembered)
                {
                    position = static_cast<int>(i);
                    break;
                }
            view.SetActiveParamIndex(position);
        }
        const int active = view.GetActiveParamIndex();
        // The negative test must precede the cast to size_t. An id of -1 means that the name never
        // resolved, so the widget would start on no parameter.
        if (active < 0 || static_cast<std::size_t>(active) >= record.mIds.size() || record.mIds[active] == -1)
        {
            // Stays empty when the name cannot be read, so the caller still gets the error thrown
            // below and not the one from the name query.
            std::string name;
            try
            {
                name = view.GetParamName(remembered);
            }
            catch (const std::exception&)
            {
                // A binding without a controller has no name to report.
            }
            VELMORA_THROW("Default Parameter (" + name + ") not found ");
        }
    }

    if (const auto* macro = element->first_attribute("macro-param-id"))
    {
        // A local copy, since the record is const and Lookup takes the flag by reference; a change
        // to it is not kept.
        bool internal = record.mInternal;
        const int32_t id = Lookup(context, componentName, xml_tools::AttributeValue(macro), internal);
        // A view without a generator cannot make a controller, so its macro controller is left
        // untouched.
        if (view.GetGenerator() != nullptr)
            view.SetMacroController(std::unique_ptr<IParameterController>(
                view.GetGenerator()->CreateParameterController(id, view.GetOwner(), &view)));
    }

    const Node* style =
        UIBuilderUtils::FindPredefinedStyle(UIBuilderUtils::FindAttribute("predefined-style", element, nullptr),
                                            context.mPredefinedStyles, context.mTextConstants);
    // Set only when the element or its style gives the attribute; otherwise the view keeps the
    // tooltip name it has.
    if (const auto* tooltipName = UIBuilderUtils::FindAttribute("param-tooltip-name", element, style))
        view.SetTooltipName(
            UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(tooltipName), context.mTextConstants));
}
}
