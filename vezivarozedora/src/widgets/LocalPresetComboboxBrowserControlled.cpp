/*
 * Builds a preset combo box from a UI element and ties its target to the discrete index of its
 * first bound parameter. Create reads the offset, constructs the box, lets it read its own
 * attributes, and only then checks the binding. It ends with a first call of UpdateViewFromModel,
 * so the box is handed out already on the parameter's current step.
 */
#include "vezivarozedora/src/widgets/LocalPresetComboboxBrowserControlled.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/ParamBinding.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

LocalPresetComboboxBrowserControlled::LocalPresetComboboxBrowserControlled(const std::string& name,
                                                                           IParameterControllerGenerator* generator,
                                                                           int32_t paramId, int offset)
    : LocalPresetComboboxBrowser(name), IViewControlled(generator, paramId, this), mOffset(offset)
{
}

LocalPresetComboboxBrowserControlled::~LocalPresetComboboxBrowserControlled() = default;

std::unique_ptr<SmartComponent> LocalPresetComboboxBrowserControlled::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    // Its leading decimal digits, as the other counts of these elements are read: 0 without any.
    const std::string text =
        Utils::GetAttribute("target-id-offset", request.mElement, style, std::string(), request.mContext.mTextConstants);
    // A sign or a letter ends the number: "12px" reads as 12 and "-3" as 0.
    int offset = 0;
    for (const char c : text)
    {
        // The limit is tested before the multiplication: the largest value let through is
        // 100000000, which becomes at most 1000000009 and still fits a 32-bit int.
        if (c < '0' || c > '9' || offset > 100000000)
            break;
        offset = offset * 10 + (c - '0');
    }
    auto browser = std::make_unique<LocalPresetComboboxBrowserControlled>(request.mComponentName, &request.mBuilder,
                                                                          parameters.mId, offset);
    browser->ReadAttributes(request.mElement, request.mContext);
    IParameterController* controller =
        browser->GetBindings().empty() ? nullptr : browser->GetBindings().front().mController.get();
    // No binding, a binding without a controller and a continuous parameter all end here; the
    // unique_ptr frees the half-configured box when the exception leaves.
    if (controller == nullptr || !controller->IsDiscrete())
        VELMORA_THROW("Local Preset Combo Browser Controlled: parameter must be discrete.");
    browser->UpdateViewFromModel(parameters.mId);
    return browser;
}

// The id is ignored: the first binding is read whichever parameter is reported.
void LocalPresetComboboxBrowserControlled::UpdateViewFromModel(int32_t)
{
    if (GetBindings().empty() || GetBindings().front().mController == nullptr)
        return;
    // With an offset of 2, step 5 gives target 3, and step 1 gives -1, which is raised to 0.
    const int target = std::max(0, GetBindings().front().mController->GetDiscreteIndex() - mOffset);
    // Compared before SetTargetId overwrites the old target; the name is refreshed in either case,
    // and the flag only says whether the target moved.
    const bool changed = target != GetTargetId();
    SetTargetId(target);
    RefreshDisplayedName(changed);
}
}
