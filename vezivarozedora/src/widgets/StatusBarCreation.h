/*
 * Turns one XML request into a ready status bar, in a single pass through a function template that
 * takes the bar type. The ids decide between a plain T and a StatusBarControlled<T>; only the
 * latter goes on to view binding, MIDI assignment and tooltip registration, which need a bound
 * view.
 */
#pragma once

// The creation steps the three status bar elements share: the free bar without a parameter,
// else the bound one with its "time-to-hide".
#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"
#include "vezivarozedora/src/widgets/StatusBarControlled.h"

#include <climits>
#include <memory>

namespace Velmora::VeziVarozedOra
{
template <typename T>
std::unique_ptr<DeclarativeUI::SmartComponent> CreateStatusBarWidget(const DeclarativeUI::WidgetRequest& request)
{
    using namespace DeclarativeUI;
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    std::vector<int32_t> ids = parameters.mIds;
    // The single id counts only when the list is empty, with -1 meaning none. It becomes a
    // one-entry list, so such a bar has a progress parameter but no status text.
    if (ids.empty() && parameters.mId != -1)
        ids.push_back(parameters.mId);
    if (ids.empty())
        return std::make_unique<T>(request.mComponentName);
    const UIBuilderUtils::Node* style = UIBuilderUtils::FindPredefinedStyle(
        UIBuilderUtils::FindAttribute("predefined-style", request.mElement, nullptr),
        request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    // The fallback is 1000 ms.
    const int delay = UIBuilderUtils::GetAttribute<int>("time-to-hide", request.mElement, style, 1000,
                                                        request.mContext.mNumericConstants, INT_MAX);
    std::unique_ptr<StatusBarControlled<T>> bar;
    try
    {
        bar = std::make_unique<StatusBarControlled<T>>(request.mComponentName, &request.mBuilder, ids, delay);
    }
    catch (const char* refusal)
    {
        // Only a CException's text reaches the build's error message.
        VELMORA_THROW(request.mComponentName + ": " + refusal);
    }
    // The three registrations take references or raw pointers to the bar while it is still owned
    // here. Returning the unique_ptr moves only the ownership, so those addresses stay valid for
    // the caller.
    ParametersAttributes::BindViewControlled(request.mElement, request.mComponentName, request.mContext, parameters,
                                             *bar, false);
    MidiAssignable::Init(*bar, request.mBuilder.GetMidiAssignmentManager(), bar.get());
    UIBuilderUtils::RegisterParamTooltip(bar.get(), bar.get(), request.mContext.mParamTooltipManager, parameters);
    return bar;
}
}
