/*
 * Ties the page of a tabbed group to a discrete parameter in both directions. A parameter change
 * enters at UpdateViewFromModel, becomes a page in GetCurrentIndex and ends in the base class's
 * selection. Clicks and the parameter slots go the other way through WriteParameterPage. Since
 * SelectPage is overridden here to ignore its arguments, code that wants a given page calls
 * TabbedGroup::SelectPage by its qualified name. Freezing takes both the attribute and a finished
 * onAllGUILoaded, and it stops only the path from the parameter to the page.
 */
#include "vezivarozedora/src/actions/TabbedGroupControlled.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::e_void_int;
using DeclarativeUI::e_void_void;
using DeclarativeUI::IParameterController;
using DeclarativeUI::SmartComponent;

TabbedGroupControlled::TabbedGroupControlled(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             const DeclarativeUI::ParametersAttributes& parameters)
    : TabbedGroup(name), IViewControlled(generator, parameters.mId, nullptr)
{
    RegisterSlot<e_void_int>("ActivateParameter", [this](int page) { ActivateParameter(page); });
    // The number of indexed slots is fixed at construction: a parameter of 3 values gives
    // "ActivateParameterIdx_0" to "ActivateParameterIdx_2".
    const int values = GetController(-1)->GetNbDiscreteValues();
    for (int k = 0; k < values; ++k)
        RegisterSlot<e_void_void>("ActivateParameterIdx_" + std::to_string(k), [this, k] { ActivateParameter(k); });
    RegisterSlot<e_void_void>("ResetParameter", [this] {
        IParameterController* controller = GetController(-1);
        controller->BeginEdit();
        SetNormalizedValueOnAll(static_cast<float>(controller->GetDefaultValue()), true);
        controller->EndEdit();
        // The page is read back from the controller after the write, and the qualified call lets
        // the reset show even when the group is frozen.
        Guarded("ResetParameter", [&] { TabbedGroup::SelectPage(controller->GetDiscreteIndex(), false); });
    });
    RegisterSlot<e_void_void>("RefreshParameter", [this] {
        Guarded("RefreshParameter", [&] { TabbedGroup::SelectPage(GetController(-1)->GetDiscreteIndex(), false); });
    });
}

// The parameter binding goes first (it is the later base), then the group.
TabbedGroupControlled::~TabbedGroupControlled() = default;

void TabbedGroupControlled::GetTabbedGroupAttributes(const Node* node, const std::string& nodeName)
{
    TabbedGroup::GetTabbedGroupAttributes(node, nodeName);
    if (node == nullptr)
        return;
    if (const auto* attribute = node->first_attribute("no-change-after-init"))
        mNoChangeAfterInit =
            xml_tools::GetBoolAttribute(xml_tools::AttributeValue(attribute), nodeName, "no-change-after-init");
}

int TabbedGroupControlled::GetCurrentIndex()
{
    IParameterController* controller = GetController(-1);
    const int values = controller->GetNbDiscreteValues();
    if (values < 1)
        return 0;
    // With 4 values, 0.5 gives 2.0 and so page 2. What WriteParameterPage stores comes back as the
    // same page: page 1 is written as 1/3, and 4 x 1/3 truncates to 1.
    const float product = static_cast<float>(values) * controller->GetNormalizedValue();
    // A product outside the int range (or not a number) counts as the smallest int.
    const int index = product >= -2147483648.0f && product < 2147483648.0f ? static_cast<int>(product) : INT_MIN;
    // The value 1.0 gives a product equal to the count, one past the last page, so it is held to
    // values - 1. INT_MIN ends up as page 0.
    return std::clamp(index, 0, values - 1);
}

void TabbedGroupControlled::UpdateViewFromModel(int32_t)
{
    if (IsFrozen())
        return;
    // Called by the parameter binding (host automation among others): nothing may leave here.
    Guarded("parameter change", [&] { TabbedGroup::SelectPage(GetCurrentIndex(), false); });
}

void TabbedGroupControlled::SelectPage(int, bool)
{
    // No endless recursion: UpdateViewFromModel selects through the base class, not through this
    // override.
    if (!IsFrozen())
        UpdateViewFromModel(-1);
}

bool TabbedGroupControlled::IsWritablePage(int page)
{
    const std::size_t pages = GetPages().size();
    const int values = std::max(GetController(-1)->GetNbDiscreteValues(), 1);
    // A single page stands for two states, so only the value count limits it: page 1 of a
    // two-value toggle can be written although GetPages() has just page 0.
    return page >= 0 && page < values && (pages == 1 || static_cast<std::size_t>(page) < pages);
}

void TabbedGroupControlled::WriteParameterPage(int page)
{
    IParameterController* controller = GetController(-1);
    const int values = controller->GetNbDiscreteValues();
    // Page 3 of 5 values is written as 3 / 4 = 0.75. One value or none would divide by zero or
    // less, hence the fixed 0.
    const float value = values > 1 ? static_cast<float>(page) / static_cast<float>(values - 1) : 0.0f;
    controller->BeginEdit();
    SetNormalizedValueOnAll(value, true);
    controller->EndEdit();
}

void TabbedGroupControlled::ActivateParameter(int page)
{
    if (!IsWritablePage(page))
    {
        VELMORA_LOG("gui", CLog::kError, "[TabbedGroup] ", GetName(), " ActivateParameter: no page ", page);
        return;
    }
    WriteParameterPage(page);
    // The page is selected directly because this class's own SelectPage would do nothing while
    // frozen.
    Guarded("ActivateParameter", [&] { TabbedGroup::SelectPage(page, false); });
}

void TabbedGroupControlled::OnButtonClicked(SmartComponent* component)
{
    auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
        return;
    const std::vector<Page>& pages = GetPages();
    if (pages.size() == 1)
    {
        // The base reaction comes first, so the toggle state read below is the one it leaves
        // behind.
        TabbedGroup::OnButtonClicked(component);
        if (const Button* toggle = pages.front().mButton)
        {
            IParameterController* controller = GetController(-1);
            controller->BeginEdit();
            SetNormalizedValueOnAll(toggle->GetToggleState() ? 1.0f : 0.0f, true);
            controller->EndEdit();
        }
        return;
    }
    // The targets before the selection switches the buttons.
    std::vector<int> targets;
    // One button may serve several pages, and each of them adds a target. ClickTarget depends on
    // the button's toggle state, which the base reaction may change, so the targets must be
    // collected before it.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].mButton == button)
            targets.push_back(ClickTarget(i));
    TabbedGroup::OnButtonClicked(component);
    for (const int target : targets)
    {
        // A target can be the all-off index, which need not be a valid page, so it is checked
        // before the parameter is touched.
        if (IsWritablePage(target))
            WriteParameterPage(target);
        else
            VELMORA_LOG("gui", CLog::kError, "[TabbedGroup] ", GetName(), " click: no page ", target);
    }
}

void TabbedGroupControlled::CheckParameter()
{
    const std::size_t names = GetController(-1)->GetTextArray().size();
    const std::size_t pages = GetPages().size();
    if (pages == 1)
    {
        if (names != 2)
            VELMORA_THROW("Parameter used for tabbed group '" + GetName() + "' with 2 elements should have 2 items instead of " +
                          std::to_string(names));
        return;
    }
    if (pages != names)
        VELMORA_THROW("There is not as many parameter id as buttons in the tabbed group '" + GetName() +
                      "'. comp: " + std::to_string(pages) + " param: " + std::to_string(names));
}

void TabbedGroupControlled::onAllGUILoaded()
{
    // Only the signal is sent; no page is selected here. mLoaded is set afterwards, so a listener
    // that calls back during the signal still finds the group unfrozen.
    mSwitchVisible(GetCurrentIndex());
    mLoaded = true;
}
}
