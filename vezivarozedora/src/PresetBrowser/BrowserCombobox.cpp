/*
 * Joins a text box and a button into a chooser for packs, or for types with their sub-types.
 * UpdateAfterChildrenLoading binds the two children, and a button click runs OpenMenu, which
 * builds the menu and later hands the chosen id to ApplyMenuResult. The ids only make sense
 * against the lists BuildMenu stored, so the two must stay in step. A choice is written to the
 * text box and finished there, while a new entry opens the box for typing; a commit from the box
 * is passed on to this widget's own listeners.
 */
#include "vezivarozedora/src/PresetBrowser/BrowserCombobox.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}
}

std::unique_ptr<SmartComponent> BrowserCombobox::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const UIBuilderUtils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const bool fixedButtonWidth =
        Utils::GetAttribute<bool>("fixed-button-w", request.mElement, style, false, context.mNumericConstants, true);
    auto combo = std::make_unique<BrowserCombobox>(request.mComponentName, request.mBuilder.GetPresetManager(),
                                                   fixedButtonWidth);
    // The attribute must exist, in the element or its style, but an unrecognised value is accepted
    // and leaves the kind Unset, which gives an empty menu.
    if (Utils::FindAttribute("item-type", request.mElement, style) == nullptr)
        throw CException(std::string("Attribute (") + "item-type" + ") required not defined",
                         "PresetBrowser/BrowserCombobox", __LINE__);
    const std::string kind = Utils::GetAttribute("item-type", request.mElement, style, std::string(),
                                                 context.mTextConstants);
    if (kind == "Types")
        combo->mItemKind = BrowserComboboxItemKind::Types;
    else if (kind == "Packs")
        combo->mItemKind = BrowserComboboxItemKind::Packs;
    return combo;
}

BrowserCombobox::BrowserCombobox(const std::string& name, Preset::IPresetManager* presetManager,
                                 bool fixedButtonWidth)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager),
      mFixedButtonWidth(fixedButtonWidth)
{
    // A null manager ends in the same exception as a manager without a controller, so mController
    // can be used unchecked afterwards.
    mController = presetManager ? presetManager->FindBrowserController() : nullptr;
    if (!mController)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    RegisterSlot<e_void_void>("SetEllipsis", [this] { SetEllipsis(); });
    RegisterSlot<e_void_void>("SetNoEllipsis", [this] { SetNoEllipsis(); });
    RegisterSignal("TextIsEditable", &mTextIsEditable);
}

// Children that were deleted earlier have had their pointers cleared by onSmartComponentDeleted,
// so only living ones are unsubscribed.
BrowserCombobox::~BrowserCombobox()
{
    if (mTextBox)
        RemoveListener(mTextBox, this);
    if (mButton)
        RemoveListener(mButton, this);
}

bool BrowserCombobox::RegisterSignals(const std::string& name)
{
    return SmartComponent::RegisterSignals(name);
}

bool BrowserCombobox::RegisterSlots(const std::string& name)
{
    return SmartComponent::RegisterSlots(name);
}

void BrowserCombobox::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    for (int i = 0; i < GetNumSmartChildren(); ++i)
    {
        SmartComponent* child = GetChild(i);
        const std::string childName = child->getName().toStdString();
        // "text" is tested first, so a name holding both words must belong to a TextBox. When
        // several children match, the last one is the one kept.
        if (Contains(childName, "text"))
        {
            auto* box = dynamic_cast<TextBox*>(child);
            if (!box)
                throw std::runtime_error("TextBox is nullptr");
            mTextBox = box;
            box->SetInputRestriction(0, TextBox::kLimitedCharacters);
            // Focus is taken explicitly in SetTextEditable and StartNewEntry instead, and only for
            // the Types kind.
            box->SetGrabsFocusOnEditing(false);
            box->setEnabled(true);
            AddListener(box, this);
        }
        else if (Contains(childName, "button"))
        {
            auto* button = dynamic_cast<Button*>(child);
            if (!button)
                throw std::runtime_error("button is nullptr");
            mButton = button;
            AddListener(button, this);
        }
    }
}

std::string BrowserCombobox::GetTextBoxText() const
{
    return mTextBox ? mTextBox->GetText() : std::string();
}

void BrowserCombobox::SetText(const std::string& text)
{
    if (!mTextBox)
        return;
    mTextBox->SetText(text);
    mTextBox->repaint();
}

void BrowserCombobox::SetTextEditable(bool editable)
{
    if (mTextBox)
        mTextBox->SetEditable(editable);
    // Sent even without a text box, so connected widgets still learn the state.
    mTextIsEditable(editable ? 1 : 0);
    // JUCE expects a component to be on screen when it grabs the focus, hence the isShowing test.
    if (editable && mItemKind == BrowserComboboxItemKind::Types && mTextBox && mTextBox->isShowing())
        mTextBox->GetEditor().grabKeyboardFocus();
}

void BrowserCombobox::CommitPendingText()
{
    if (!mTextBox)
        return;
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    juce::TextEditor& editor = mTextBox->GetEditor();
    // Focus may sit on the editor, on a child inside it or on the text box itself; each of these
    // counts as editing.
    const bool inEditor = focused && (focused == &editor || editor.isParentOf(focused));
    if (!inEditor && !mTextBox->hasKeyboardFocus(false))
        return;
    mTextBox->CommitEditorText();
    mTextBox->SetEditing(false);
}

void BrowserCombobox::ReloadItemList()
{
    mItemList.clear();
    if (mItemKind == BrowserComboboxItemKind::Types)
        PresetTypes::GetAllTypes(mItemList);
    else if (mItemKind == BrowserComboboxItemKind::Packs)
        mItemList = mController->GetPackNames(mPresetManager && mPresetManager->GetSoundDesignOption() ? 2 : 1);
}

// For packs the id is the position plus one, because JUCE reports 0 for a dismissed menu. For
// types, sub-types are numbered through all types first: with 3 and 2 of them they get ids 1 to 5,
// mSubtypeTotals becomes 3, 5, and the two new-entry items get 6 and 7.
juce::PopupMenu BrowserCombobox::BuildMenu()
{
    ReloadItemList();
    juce::PopupMenu menu;
    if (mItemKind != BrowserComboboxItemKind::Types)
    {
        const std::string current = GetTextBoxText();
        for (size_t i = 0; i < mItemList.size(); ++i)
            menu.addItem(static_cast<int>(i) + 1, Utf8ToJuce(mItemList[i]), true, mItemList[i] == current);
        return menu;
    }
    mAllSubtypes.clear();
    mSubtypeTotals.clear();
    std::vector<juce::PopupMenu> subMenus(mItemList.size());
    int id = 1;
    for (size_t t = 0; t < mItemList.size(); ++t)
    {
        std::vector<std::string> subtypes;
        mController->GetSubtypesOfType(mItemList[t], subtypes);
        for (const std::string& subtype : subtypes)
        {
            subMenus[t].addItem(id++, Utf8ToJuce(subtype));
            mAllSubtypes.push_back(subtype);
        }
        mSubtypeTotals.push_back(static_cast<int>(mAllSubtypes.size()));
    }
    const int total = static_cast<int>(mAllSubtypes.size());
    // Needs a second pass, since the ids of the new entries start after the total of all types.
    // Each submenu must be complete before addSubMenu, which takes it by value.
    for (size_t t = 0; t < mItemList.size(); ++t)
    {
        subMenus[t].addItem(total + 1 + static_cast<int>(t), kNewEntry);
        menu.addSubMenu(Utf8ToJuce(mItemList[t]), subMenus[t]);
    }
    return menu;
}

void BrowserCombobox::ApplyMenuResult(int result)
{
    if (result <= 0)
        return;
    if (mItemKind != BrowserComboboxItemKind::Types)
    {
        // The list can have been replaced while the menu was open, so the id is checked against
        // its present size.
        if (static_cast<size_t>(result) > mItemList.size())
            return;
        mSelectedIndex = result - 1;
        if (mTextBox)
        {
            mTextBox->SetText(mItemList[static_cast<size_t>(result - 1)]);
            mTextBox->EditingFinished(true);
        }
        return;
    }
    const int total = static_cast<int>(mAllSubtypes.size());
    if (result <= total)
    {
        size_t type = 0;
        // Finds the first type whose running total reaches the id. With totals 3, 5, id 3 stops at
        // type 0 and id 4 moves on to type 1. A type without sub-types repeats the total before it
        // and is stepped over.
        while (type < mSubtypeTotals.size() && mSubtypeTotals[type] < result)
            ++type;
        ReloadItemList();
        if (type >= mItemList.size())
            return;
        // Type and sub-type list are updated before the text is finished, so code reached from
        // EditingFinished already reads the new type.
        mNewEntry = false;
        mCurrentType = mItemList[type];
        mSubtypeList.clear();
        mController->GetSubtypesOfType(mCurrentType, mSubtypeList);
        if (mTextBox)
        {
            mTextBox->SetText(mAllSubtypes[static_cast<size_t>(result - 1)]);
            mTextBox->EditingFinished(true);
        }
        return;
    }
    // With a total of 5, id 7 gives 7 - 6 = 1, the second type.
    const size_t type = static_cast<size_t>(result - (total + 1));
    ReloadItemList();
    if (type >= mItemList.size())
        return;
    // Remembered so that committing an empty text can go back to it.
    mPreviousType = mCurrentType;
    mCurrentType = mItemList[type];
    if (mTextBox)
        mTextBox->SetText({});
    StartNewEntry();
}

// Also reached by clicking the text box while mNewEntry is set, which reopens the editor for a
// name still being entered. The flag stays set until a listed sub-type is picked or ClearNewEntry
// is called.
void BrowserCombobox::StartNewEntry()
{
    if (mTextBox)
        mTextBox->SetEditable(true);
    mTextIsEditable(1);
    if (mTextBox && mItemKind == BrowserComboboxItemKind::Types && mTextBox->isShowing())
        mTextBox->GetEditor().grabKeyboardFocus();
    mNewEntry = true;
}

void BrowserCombobox::OpenMenu()
{
    juce::PopupMenu menu = BuildMenu();
    // The nearest ancestor's look, else the default one.
    menu.setLookAndFeel(&getLookAndFeel());
    const juce::PopupMenu::Options options = juce::PopupMenu::Options()
                                                 .withTargetComponent(this)
                                                 .withMinimumWidth(getWidth())
                                                 .withMaximumNumColumns(1);
    // Never a nested modal loop inside a host (see Combobox::OpenDropDown).
    menu.showMenuAsync(options, [self = juce::Component::SafePointer<BrowserCombobox>(this)](int result) {
        if (self != nullptr)
            self->ApplyMenuResult(result);
    });
}

void BrowserCombobox::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    // The event comes in the child's coordinates and is converted, so the base class treats it as
    // a click on the combobox itself.
    SmartComponent::mouseUp(event.getEventRelativeTo(this));
    if (widget != nullptr && widget == mButton)
        OpenMenu();
    else if (widget != nullptr && widget == mTextBox && mItemKind == BrowserComboboxItemKind::Types && mNewEntry)
        StartNewEntry();
}

void BrowserCombobox::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent& event)
{
    mouseDoubleClick(event.getEventRelativeTo(this));
}

void BrowserCombobox::onSmartComponentTextCommitted(SmartComponent* widget, bool committed)
{
    if (widget == nullptr || widget != mTextBox)
        return;
    // Nothing was typed for the new entry, so the earlier type is put back, before the listeners
    // are told, as they may ask for the current type.
    if (mItemKind == BrowserComboboxItemKind::Types && mTextBox->GetText().empty() && !mPreviousType.empty())
        mCurrentType = mPreviousType;
    NotifyListeners([this, committed](ISmartComponentListener* l) { l->onSmartComponentTextCommitted(this, committed); });
    // Type boxes are typed into only during a new entry and are locked again after the listeners
    // have run; a pack box stays editable.
    if (mItemKind == BrowserComboboxItemKind::Types)
        EndTextEditing();
}

void BrowserCombobox::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == mTextBox)
        mTextBox = nullptr;
    else if (widget == mButton)
        mButton = nullptr;
}

// The width moves by one widget height, the room a square button takes: at height 20, a box of 200
// shrinks to 180 and later returns to 200. Asking for the state it already has changes nothing.
void BrowserCombobox::ResizeTextBox(bool narrow)
{
    if (!mTextBox || !mTextBox->HasEllipsisSetting() || narrow == mTextBoxShortened)
        return;
    // Tracked apart from the narrowed flag, so repeated enablement changes do not keep moving it.
    mTextBoxShortened = narrow;
    mTextBox->SetWidth(mTextBox->getWidth() + (narrow ? -getHeight() : getHeight()));
}

void BrowserCombobox::FitButtonWidth()
{
    if (mButton && !mFixedButtonWidth)
        mButton->SetWidth(getHeight());
}

// Disabling hides the button and gives its room back to the text box; enabling does the reverse.
// Nothing is adjusted until both children are bound.
void BrowserCombobox::enablementChanged()
{
    if (mTextBox && mButton)
    {
        if (!isEnabled())
        {
            mTextBox->setEnabled(false);
            mTextBox->SetEditing(false);
            mButton->setEnabled(false);
            mButton->setVisible(false);
            ResizeTextBox(false);
        }
        else
        {
            // A pack name can be typed directly, whereas a type box opens for typing only through
            // a new entry.
            SetTextEditable(mItemKind != BrowserComboboxItemKind::Types);
            mTextBox->setEnabled(true);
            mTextBox->SetEditing(true);
            mButton->setEnabled(true);
            mButton->setVisible(true);
            ResizeTextBox(true);
        }
        FitButtonWidth();
        // Taken from the text box itself, since the resizing above can change whether its text
        // still fits.
        mNarrowed = mTextBox->IsEllipsizedNow();
    }
    SmartComponent::enablementChanged();
}

// If enabling has already shortened the box, ResizeTextBox does nothing and only the flag changes,
// so the width is not reduced twice.
void BrowserCombobox::SetEllipsis()
{
    if (mTextBox && !mNarrowed && mTextBox->HasEllipsisSetting())
    {
        ResizeTextBox(true);
        mNarrowed = true;
    }
    FitButtonWidth();
}

void BrowserCombobox::SetNoEllipsis()
{
    if (mTextBox && mNarrowed && mTextBox->HasEllipsisSetting())
    {
        ResizeTextBox(false);
        mNarrowed = false;
    }
    FitButtonWidth();
}
}
