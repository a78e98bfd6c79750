/*
 * Turns a press on the button into a popup menu, and the menu's answer into writes of the
 * highlight parameters or a request to remove every tip. The menu closes asynchronously, so a
 * press goes through BuildMenu and RunMenu and reaches ApplyChoice later. No tips state is cached
 * here: the ticks and toggles are read from the parameters each time. InitAfterAllGUILoaded has to
 * run before the removal and the hover preview can work, since it finds the popup and the watched
 * button by name.
 */
#include "vezivarozedora/src/widgets/HighlightMenu.h"

#include "basictools/CException.h"
#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/BuildParamListDescription.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Services/IMessagePopup.h"
#include "vezivarozedora/src/widgets/HighlightOverlay.h"
#include "vezivarozedora/src/widgets/ScopedUndoStep.h"

#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
// Puts the parameter ids into the order of kRoleNames. The Role enum follows the same order, which
// is what lets mRoleIds be indexed by a Role; a new role needs an entry in both.
ParamListDescription MenuRoles(const std::vector<int32_t>& ids, const std::vector<std::string>& names)
{
    const std::vector<std::string> roles(HighlightMenu::kRoleNames.begin(), HighlightMenu::kRoleNames.end());
    return BuildParamListDescription(ParamListDescription{{}, names, ids}, roles);
}
}

HighlightMenu::HighlightMenu(const std::string& name, bool toggle, IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& paramIds, const std::vector<std::string>& paramNames,
                             const std::string& watchedName)
    : Button(name, toggle), IViewControlledWithParamList(generator, this, MenuRoles(paramIds, paramNames)),
      ISmartComponentListener(name), mWatchedName(watchedName)
{
    mRemoveAll = std::make_unique<SignalOf<e_void_void>>();
    RegisterSignal("RemoveAll", mRemoveAll.get());
    // An id of -1 marks a role without a parameter. It is refused here so that RoleValue and
    // SetRole can index mRoleIds without checking again.
    for (std::size_t role = 0; role < kRoleNames.size(); ++role)
        if (mRoleIds[role] == -1)
            VELMORA_THROW(name + ": Missing required parameter " + kRoleNames[role] + ".");
}

// Leaves the watched button, so it does not keep calling a listener that is gone. If that button
// was deleted first, onSmartComponentDeleted has already cleared mWatched.
HighlightMenu::~HighlightMenu()
{
    if (mWatched != nullptr)
        SmartComponent::RemoveListener(mWatched, this);
    mWatched = nullptr;
}

std::unique_ptr<SmartComponent> HighlightMenu::Create(const WidgetRequest& request)
{
    const std::string& name = request.mComponentName;
    XMLReadContext& context = request.mContext;
    Utils::Node* node = request.mElement;
    const ButtonToggleAttribute toggle = Button::GetToggleAttribute(node, context);
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(node, name, context);
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    // Only the name is taken here; the button itself may not be built yet and is looked up in
    // InitAfterAllGUILoaded.
    const std::string watched = Utils::GetRequiredAttribute("button", node, style, context.mTextConstants, name);
    auto menu = std::make_unique<HighlightMenu>(name, toggle.mToggle, &request.mBuilder, parameters.mIds,
                                                parameters.mNames, watched);
    Button::SetToggleAttributes(*menu, toggle);
    // A glyph of the icon font instead of a caption, as a plain button takes it.
    if (const Utils::Attribute* icon = Utils::FindAttribute("is-icon", node, style);
        icon != nullptr && xml_tools::GetAttributeOrDefault(icon, request.mElementName, context.mNumericConstants))
        Button::SetIconAttributes(*menu, Button::GetIconAttribute(node, context));
    return menu;
}

void HighlightMenu::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    SmartComponent* root = HighlightOverlay::FindGuiRoot(*this);
    // A watched button that is not found is tolerated and leaves the menu without the preview,
    // whereas a missing popup below is an error.
    if (SmartComponent* watched = root->FindChild(mWatchedName, true))
    {
        // When the lookup runs again, the earlier registration is dropped first, so the menu does
        // not listen to two buttons.
        if (mWatched != nullptr)
            SmartComponent::RemoveListener(mWatched, this);
        mWatched = watched;
        SmartComponent::AddListener(mWatched, this);
    }
    // The cast gives null both when no component has this name and when the one found is not an
    // IMessagePopup, so the check below covers both cases.
    mMessagePopup = dynamic_cast<IMessagePopup*>(root->FindChild("MessagePopup", true));
    if (mMessagePopup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
}

void HighlightMenu::UpdateViewFromModel(int32_t)
{
    // Any of the parameters leads to the same repaint. The menu's ticks need no update, as
    // BuildMenu reads them when it opens.
    repaint();
}

float HighlightMenu::RoleValue(Role role) const
{
    // GetController is not callable on a const object; the cast only serves a read.
    return const_cast<HighlightMenu*>(this)->GetController(mRoleIds[role])->GetNormalizedValue();
}

void HighlightMenu::SetRole(Role role, double value)
{
    SetParamNormalizedValue(mRoleIds[role], value, false);
}

void HighlightMenu::mouseDown(const juce::MouseEvent& e)
{
    Button::mouseDown(e);
    RunMenu();
}

juce::PopupMenu HighlightMenu::BuildMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Sound Design Tips");
    menu.addItem(kShowTips, "Show Tips", true, RoleValue(kOn) > 0.5f);
    menu.addItem(kEditTips, "(Advanced) Edit Tips", true, RoleValue(kEdit) > 0.5f);
    menu.addSeparator();
    menu.addItem(kRemoveAll, "Remove All", true, false);
    return menu;
}

void HighlightMenu::RunMenu()
{
    juce::PopupMenu menu = BuildMenu();
    // The answer comes after the menu closed: the widget may be gone by then.
    std::function<void(int)> done = [self = juce::Component::SafePointer<HighlightMenu>(this)](int choice) {
        if (self != nullptr)
            self->ApplyChoice(choice);
    };
    if (mShowMenu)
        mShowMenu(menu, this, std::move(done));
    else
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), std::move(done));
}

// Toggles against the values held now, not those the menu was drawn with, as they may have changed
// while it was open. An item of 0, for a menu closed without a choice, falls through to the
// default and changes nothing.
void HighlightMenu::ApplyChoice(int item)
{
    const bool on = RoleValue(kOn) > 0.5f;
    const bool edit = RoleValue(kEdit) > 0.5f;
    switch (item)
    {
    case kShowTips:
        SetRole(kOn, on ? 0.0 : 1.0);
        break;
    case kEditTips:
        if (!edit)
        {
            // Editing needs the tips visible, so switching it on also shows them, while switching
            // it off leaves them shown. From on = 0 and edit = 0, a first choice gives 1 and 1, a
            // second gives on = 1 and edit = 0.
            SetRole(kEdit, 1.0);
            SetRole(kOn, 1.0);
        }
        else
            SetRole(kEdit, 0.0);
        break;
    case kRemoveAll:
        // The pointer is null until InitAfterAllGUILoaded has run; the choice is then dropped.
        if (mMessagePopup == nullptr)
            break;
        mMessagePopup->Reset();
        mMessagePopup->SetTitle("Remove Tips");
        mMessagePopup->SetMessage(kConfirmation);
        mMessagePopup->SetButton(0, "Ok", [this]() { EmitRemoveAll(); }, true);
        mMessagePopup->SetButton(1, "Cancel", []() {}, true);
        mMessagePopup->Open("");
        break;
    default:
        break;
    }
}

// The undo step must stay a named local declared before the signal: it then lives until the
// function returns and encloses all the slots the signal calls.
void HighlightMenu::EmitRemoveAll()
{
    // Every container clears its own tip: the host and the undo history see one step.
    const ScopedUndoStep step(GetGenerator(), getName().toStdString() + " : Remove All Tips");
    (*mRemoveAll)();
}

void HighlightMenu::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget == nullptr || widget != mWatched)
        return;
    // Entering the button has set the hover value to 1. If the tips read as off at the click, this
    // ends the preview although the pointer is still over the button.
    SetRole(kHover, RoleValue(kOn));
}

void HighlightMenu::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget == nullptr || widget != mWatched)
        return;
    SetRole(kHover, 1.0);
    // The signal is optional, hence the check; it sends 1 on entering and 0 on leaving, in step
    // with the hover parameter.
    if (auto* signal = GetDiscreteValueChangedSignal())
        (*signal)(1);
}

void HighlightMenu::onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget == nullptr || widget != mWatched)
        return;
    SetRole(kHover, 0.0);
    if (auto* signal = GetDiscreteValueChangedSignal())
        (*signal)(0);
}

void HighlightMenu::onSmartComponentDeleted(SmartComponent* widget)
{
    // Without this the destructor would remove its listener from a button that no longer exists.
    if (widget == mWatched)
        mWatched = nullptr;
}
}
