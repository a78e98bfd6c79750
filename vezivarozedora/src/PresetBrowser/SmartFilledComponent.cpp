/*
 * Implements the filter views whose values and selection live in a controller, along with variants
 * for typed entries, pictures, bank menus and nested sub-filters. The queries and selection
 * methods test mController and fall back to the base class without one; with one, the controller
 * changes first and the base class follows. View and controller know each other by plain pointers,
 * so each has to be told when the other goes away. The variants attach parts to an item in
 * DecorateItem and move them in PlaceItemParts, finding them again by names built from the item's
 * text. Menus and dialogs answer later, so the bank they concern is stored or captured by value.
 */
#include "vezivarozedora/src/PresetBrowser/SmartFilledComponent.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/PresetBrowser/EditableButton.h"
#include "vezivarozedora/src/PresetBrowser/FilterSubtypesController.h"
#include "vezivarozedora/src/PresetBrowser/PacksController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetDetails.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/dialogs/OkCancelDialog.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// Returns a value of its own, so a caller can copy and alter the settings, as
// SmartFilledTypes::Create does, without touching another view.
SmartFilledComponentParams SmartFilledParamsOf(const WidgetRequest& request)
{
    SmartFilledComponentParams params;
    params.ReadFromNode(request.mElement, request.mContext);
    return params;
}

// The icon font's glyph as a menu entry's picture.
std::unique_ptr<juce::DrawableText> BankMenuIcon(const char* glyph)
{
    auto icon = std::make_unique<juce::DrawableText>();
    // The glyph comes as UTF-8 bytes and has to be decoded; JUCE's plain char constructor for
    // strings expects ASCII.
    icon->setText(juce::String::fromUTF8(glyph));
    icon->setJustification(juce::Justification::centred);
    return icon;
}

bool IsFileOnDisk(const std::string& path)
{
    std::error_code error;
    // The overload with an error code turns a failed lookup into false where the other would
    // throw. A directory gives false as well, and the empty name never reaches the file system.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}
}

// ---------------------------------------------------------------------------------------------
// SmartFilledComponent

SmartFilledComponent::SmartFilledComponent(const std::string& name, const SmartFilledComponentParams& params)
    : SimpleFilledComponent(name, params), mParams(params)
{
}

SmartFilledComponent::~SmartFilledComponent()
{
    // The timer goes first, since its callback uses members of this class that are about to
    // disappear.
    stopTimer();
    // The host may close the editor while the controller stays: it must not reach us later.
    if (mController != nullptr)
        mController->ForgetComponent(this);
    mController = nullptr;
}

std::unique_ptr<SmartComponent> SmartFilledComponent::Create(const WidgetRequest& request)
{
    return std::make_unique<SmartFilledComponent>(request.mComponentName, SmartFilledParamsOf(request));
}

// Counterpart of the destructor's ForgetComponent call. A controller other than the current one is
// ignored, so a late call from a former controller cannot detach the new one. The timer stops too,
// because its callback has no use without a controller.
void SmartFilledComponent::ForgetController(SmartFilledController* controller)
{
    if (mController == controller)
    {
        stopTimer();
        mController = nullptr;
    }
}

std::vector<std::string> SmartFilledComponent::GetSelectedNames() const
{
    if (mController == nullptr)
        return SimpleFilledComponent::GetSelectedNames();
    // The controller keeps its selection in a set, so the names come back sorted and without
    // duplicates, not in the order of clicking or of display.
    const std::set<std::string>& selected = mController->GetSelectedValues();
    return {selected.begin(), selected.end()};
}

std::vector<std::string> SmartFilledComponent::GetAllNames() const
{
    return mController == nullptr ? SimpleFilledComponent::GetAllNames() : mController->GetValues();
}

bool SmartFilledComponent::IsNameMatching(const std::string& name) const
{
    return mController == nullptr ? SimpleFilledComponent::IsNameMatching(name) : mController->IsValueAvailable(name);
}

// Reads the controller's selection and not the item's toggle. That is why the bank view can use it
// to restore a toggle that a right click has just flipped.
bool SmartFilledComponent::IsNameSelected(const std::string& name) const
{
    return mController == nullptr ? SimpleFilledComponent::IsNameSelected(name)
                                  : mController->GetSelectedValues().count(name) != 0;
}

void SmartFilledComponent::AddName(const std::string& name)
{
    if (mController == nullptr)
    {
        SimpleFilledComponent::AddName(name);
        return;
    }
    mController->AddValue(name);
    // Every value counts as available afterwards.
    mController->SetMatchingValues(mController->GetValues());
    // Comes last so that the views are refreshed with both the longer list and the new
    // availability. With A and B present and only A available, adding C leaves A, B and C all
    // available.
    mController->PushValuesToComponents();
}

void SmartFilledComponent::SetNameSelected(bool on, const std::string& text, bool command, bool notify)
{
    // The refresh refills the items: an item's own text would change under us.
    const std::string name = text;
    // The empty name and the extra entry are no values, so neither the controller nor the base
    // class hears of them.
    if (name.empty() || name == GetAdditionalElementName())
        return;
    // The controller gets the name and the command flag but not the wanted state, which it has to
    // work out from its own selection. Only the base class below receives the state itself.
    if (mController != nullptr)
        mController->ToggleValue(name, command, true);
    // Runs after the controller, so anything the base class asks through the virtual queries
    // already reflects the new selection.
    SimpleFilledComponent::SetNameSelected(on, name, command, notify);
}

void SmartFilledComponent::SelectNames(const std::vector<std::string>& names, bool command, bool notify)
{
    if (mController == nullptr)
    {
        SimpleFilledComponent::SelectNames(names, command, notify);
        return;
    }
    mController->ToggleValue({}, command, false);
    // Each name takes the full path through SetNameSelected, so three names make three toggles in
    // the controller, and empty names or the extra entry drop out there.
    for (const std::string& name : names)
        SetNameSelected(true, name, command, notify);
}

void SmartFilledComponent::ClearSelection()
{
    if (mController == nullptr)
        SimpleFilledComponent::ClearSelection();
    else
        mController->SetSelectedValues({}, false);
}

juce::Colour SmartFilledComponent::GetItemBackgroundColour(int index, bool on) const
{
    // The controller's highlight wins over the normal on and off colours. If the layout gave no
    // hover colour, marked by kNoColour, a translucent white is used: alpha 0x66 is 102 of 255, or
    // 40 percent.
    if (mController != nullptr && index == mController->GetHighlightedIndex())
        return mParams.mItemHoverColour.getARGB() != VDrawable::kNoColour ? mParams.mItemHoverColour
                                                                          : juce::Colour(0x66FFFFFFu);
    return SimpleFilledComponent::GetItemBackgroundColour(index, on);
}

void SmartFilledComponent::InitAfterAllGUILoaded()
{
    SimpleFilledComponent::InitAfterAllGUILoaded();
    if (!mParams.mDefaultSelected.empty() && mController != nullptr)
    {
        // One value, never split at its commas.
        mController->SetSelectedValues({mParams.mDefaultSelected}, true);
        // Tells the document the selection, as a click would.
        SimpleFilledComponent::SetNameSelected(true, mParams.mDefaultSelected, false, false);
    }
    LayoutChildren();
}

void SmartFilledComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    // The browser is told before the base class handles the click, and it receives the view's
    // close-on-click setting.
    if (mController != nullptr)
        mController->NotifyBrowser(mParams.mCloseOnClick);
    SimpleFilledComponent::onSmartComponentClicked(component, e);
}

void SmartFilledComponent::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (mController == nullptr || !IsPaged() || !mParams.mHoverPanel)
        return;
    mHoveredItem = component;
    // Starting a timer that already runs restarts its countdown, so moving quickly from item to
    // item shows nothing until the pointer rests on one for the whole delay.
    startTimer(kHoverDelayMs);
}

void SmartFilledComponent::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    // Stopping the timer is enough to cancel the panel. The pointer may stay set, because the next
    // mouse enter overwrites it before the timer starts again.
    if (mHoveredItem != nullptr && isTimerRunning())
        stopTimer();
}

void SmartFilledComponent::timerCallback()
{
    // JUCE timers repeat until they are stopped, so this makes the hover delay fire once per mouse
    // enter.
    stopTimer();
    if (mHoveredItem == nullptr || mController == nullptr)
        return;
    const float size = mParams.mElementResize ? 100.0f : 10.0f * Scale();
    int index = -1;
    // Finds the item by its text among the shown ones only, since items beyond mShownCount are
    // hidden leftovers. The index stays -1 if none fits, and then neither edge flag below is set.
    for (std::size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        if (mItems[i]->GetText() == mHoveredItem->GetText())
        {
            index = static_cast<int>(i);
            break;
        }
    const int first = GetFirstVisibleItem();
    const int perRow = GetItemsPerRow();
    // Marks the two ends of the first visible row. With first 6 and three items in a row, index 6
    // opens it and index 8 closes it, as 8 + 1 equals 6 + 3. With one item in a row both are true,
    // and with no fixed row length neither is.
    const bool opens = perRow != 0 && index == first;
    const bool closes = perRow != 0 && index + 1 == first + perRow;
    SmartComponent* item = mHoveredItem;
    // Cleared before the controller is called, so that whatever ShowValueInfo sets off finds no
    // stale hovered item.
    mHoveredItem = nullptr;
    mController->ShowValueInfo(item, size, opens, closes);
}

// ---------------------------------------------------------------------------------------------
// EditableSmartFilledComponent

EditableSmartFilledComponent::EditableSmartFilledComponent(const std::string& name,
                                                           const SmartFilledComponentParams& params, int editWidth)
    : SmartFilledComponent(name, params), mEditWidthOfPlus(editWidth)
{
    // The base class keeps its own private copy of the width; the member set above is the one used
    // here to widen the entry.
    SetEditWidth(editWidth);
}

std::unique_ptr<SmartComponent> EditableSmartFilledComponent::Create(const WidgetRequest& request)
{
    int width = 100;
    if (const auto* attribute = request.mElement->first_attribute("edit-width"))
    {
        // The text as written, no constants.
        const std::string text(attribute->value(), attribute->value_size());
        // std::stoi throws one exception type for text without a number and another for a number
        // that does not fit an int. Both end as a runtime_error that quotes the attribute's text.
        // An absent attribute never gets here and leaves the width at 100.
        try
        {
            width = std::stoi(text);
        }
        catch (const std::exception&)
        {
            throw std::runtime_error("Attribute (edit-width) is no whole number: \"" + text + "\"");
        }
    }
    return std::make_unique<EditableSmartFilledComponent>(request.mComponentName, SmartFilledParamsOf(request), width);
}

// Drives the typed entry, which is the last shown item. Turning it on widens it for typing;
// turning it off takes over the typed text. Changes of the other items are ignored.
void EditableSmartFilledComponent::onSmartComponentStateChanged(SmartComponent* component)
{
    auto* button = dynamic_cast<EditableButton*>(component);
    // The test for zero must stand before the subtraction, because the count is unsigned. With
    // five items shown, only the one at index 4 passes.
    if (button == nullptr || mShownCount == 0 || mShownCount > mItems.size() || button != mItems[mShownCount - 1])
        return;
    // A last item that is on, has a text of its own and is not being edited is showing a value, so
    // there is nothing to widen or take over.
    if (button->GetText() != GetAdditionalElementName() && !button->IsEditing() && button->GetToggleState())
        return;
    if (button->GetToggleState())
    {
        button->setSize(mEditWidthOfPlus, button->getHeight());
        Relayout();
        return;
    }
    // Copied because AddName refills the items and may change this button's text. Text typed over
    // the marker becomes a new value, emptied text gets the marker back, and an untouched marker
    // adds nothing.
    const std::string typed = button->GetText();
    if (typed != GetAdditionalElementName())
    {
        if (!typed.empty())
            AddName(typed);
        else
            button->SetText(GetAdditionalElementName());
    }
    Relayout();
}

// ---------------------------------------------------------------------------------------------
// SmartFilledIcon

std::unique_ptr<SmartComponent> SmartFilledIcon::Create(const WidgetRequest& request)
{
    return std::make_unique<SmartFilledIcon>(request.mComponentName, SmartFilledParamsOf(request));
}

void SmartFilledIcon::FitWidthToPicture(EditableButton& item, const juce::Image& picture)
{
    if (!picture.isValid() || picture.getHeight() <= 0)
        return;
    // Scales the picture's width to the item's height: a picture of 200 by 100 in an item 40 high
    // gives a width of 80. The calculation is in floating point, so nothing is cut off before
    // rounding, and the height test above rules out a division by zero.
    const double width = std::round(static_cast<double>(item.getHeight()) * picture.getWidth() / picture.getHeight());
    item.setBounds(item.getX(), item.getY(), std::max(0, static_cast<int>(width)), item.getHeight());
}

void SmartFilledIcon::DecorateItem(EditableButton& item, const std::string& name, bool, bool)
{
    // An item that already shows this file skips the disk checks and the reload. The empty name is
    // let through on purpose, so that an old picture is removed below.
    if (item.GetDefaultImagePath() == name && !name.empty())
        return;
    // A value names a file: only one among the product's resources is shown.
    if (!IsFileOnDisk(name) || !Velmora::Resources::GetInstance()->IsInResourceFolders(name))
    {
        item.RemoveStateImage("bg-image");
        return;
    }
    // The width changes only after a successful load. The qualified call selects SmartComponent's
    // own GetStateImage, whatever EditableButton declares under that name.
    if (item.LoadStateImage("bg-image", name, false))
        FitWidthToPicture(item, item.SmartComponent::GetStateImage("bg-image"));
}

// Fits the width again from the picture already loaded, because a layout pass can give the item
// new bounds. Nothing is read from the file but its existence.
void SmartFilledIcon::PlaceItemParts(int index)
{
    EditableButton& item = *mItems.at(static_cast<std::size_t>(index));
    if (IsFileOnDisk(item.GetDefaultImagePath()))
        FitWidthToPicture(item, item.SmartComponent::GetStateImage("bg-image"));
}

// ---------------------------------------------------------------------------------------------
// SmartFilledWithImage

SmartFilledWithImage::SmartFilledWithImage(const std::string& name, const SmartFilledComponentParams& params,
                                           const ImageAttributes& image)
    : SmartFilledComponent(name, params), mImage(image)
{
}

ImageAttributes SmartFilledWithImage::ReadImageAttributes(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    // Numbers are read as double so that named constants can be used, then cut to whole ones: 7.9
    // becomes 7. The values preset in ImageAttributes serve as fallbacks.
    const auto integer = [&](const char* name, int32_t fallback) {
        return static_cast<int32_t>(Utils::GetAttribute<double>(name, request.mElement, style,
                                                                static_cast<double>(fallback),
                                                                context.mNumericConstants, DBL_MAX));
    };
    ImageAttributes image;
    image.mHorizontalPadding = integer("image-horizontal-padding", image.mHorizontalPadding);
    image.mTopPadding = integer("image-top-padding", image.mTopPadding);
    image.mCorner = integer("image-corner", image.mCorner);
    return image;
}

std::unique_ptr<SmartComponent> SmartFilledWithImage::Create(const WidgetRequest& request)
{
    return std::make_unique<SmartFilledWithImage>(request.mComponentName, SmartFilledParamsOf(request),
                                                  ReadImageAttributes(request));
}

// Gives a square below the item's top edge, in the coordinates of this view and not of the item.
// An item 120 wide with padding 10 at scale 1.5 loses 15 on each side, which leaves a side of 90.
// An item narrower than its padding gets side 0, never a negative one.
juce::Rectangle<int> SmartFilledWithImage::PictureBounds(const EditableButton& item) const
{
    const float k = Scale();
    const int h = static_cast<int>(static_cast<float>(mImage.mHorizontalPadding) * k);
    const int side = std::max(0, item.getWidth() - 2 * h);
    return {item.getX() + h, item.getY() + static_cast<int>(static_cast<float>(mImage.mTopPadding) * k), side, side};
}

void SmartFilledWithImage::DecorateItem(EditableButton& item, const std::string& name, bool, bool matching)
{
    const std::string pictureName = PictureName(name);
    // Items are reused for other names, so a picture left from the previous name has to go. The
    // loop runs backwards because each removal shifts the children after it.
    for (int c = item.GetNumSmartChildren() - 1; c >= 0; --c)
    {
        SmartComponent* child = item.GetChild(c);
        if (child != nullptr && child->GetName() != pictureName)
        {
            // The listener entry, the component tree and the item's list of children each hold the
            // pointer, so all three let go of it before the delete.
            RemoveListener(child, this);
            removeChildComponent(child);
            item.RemoveSmartChild(child);
            delete child;
        }
    }
    const std::string path = mController != nullptr ? mController->GetValueImagePath(name) : std::string();
    if (path.empty())
        return;
    SmartComponent* picture = item.FindChild(pictureName, false);
    if (picture == nullptr)
    {
        picture = new SmartComponent(pictureName);
        // Clicks have to pass through the picture to the item beneath it, which is what toggles.
        picture->setInterceptsMouseClicks(false, false);
        picture->SetDisabledTextColour(item.GetDisabledTextColour());
        picture->setEnabled(item.isEnabled());
        picture->setBounds(PictureBounds(item));
        // The side can be 0 for a narrow item, and the lower limit of 1 keeps the stored parent
        // size from becoming zero.
        picture->SetParentSize(std::max(1, picture->getWidth()), std::max(1, picture->getHeight()));
        item.AddSmartChild(picture);
        // The picture has two parents: the item finds it by name as its smart child, while this
        // view displays it. Hence its bounds count from this view, and hiding the item does not
        // hide the picture by itself.
        addAndMakeVisible(picture);
    }
    // Set on each pass and not just at creation, because the controller may give another path for
    // the same name.
    picture->SetStateImagePath("bg-image", path);
    picture->setVisible(matching && item.isVisible());
}

void SmartFilledWithImage::PlaceItemParts(int index)
{
    EditableButton& item = *mItems.at(static_cast<std::size_t>(index));
    if (SmartComponent* picture = item.FindChild(PictureName(item.GetText()), false))
        picture->setBounds(PictureBounds(item));
}

// ---------------------------------------------------------------------------------------------
// SmartFilledBank

SmartFilledBank::SmartFilledBank(const std::string& name, const SmartFilledComponentParams& params,
                                 const ImageAttributes& image)
    : SmartFilledWithImage(name, params, image), mDeleteIcon(BankMenuIcon("\xEE\xA8\x8A")),
      mRenameIcon(BankMenuIcon("\xEE\xA7\xBE")), mExportIcon(BankMenuIcon("\xEE\xA8\x9A"))
{
    // The menu opens asynchronously: the call returns at once, and the callback later receives the
    // chosen id, or 0 if the menu is dismissed.
    mMenuShower = [](juce::PopupMenu& menu, juce::Component& target, std::function<void(int)> done) {
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&target).withMinimumWidth(target.getWidth()),
                           std::move(done));
    };
    mDialogShower = [](OkCancelDialog& dialog) {
        dialog.SetModal(false);
        dialog.ShowNonModal();
    };
}

// Defaulted here, where the dialog's header is included, because deleting the dialog through its
// smart pointer needs the complete type.
SmartFilledBank::~SmartFilledBank() = default;

std::unique_ptr<SmartComponent> SmartFilledBank::Create(const WidgetRequest& request)
{
    return std::make_unique<SmartFilledBank>(request.mComponentName, SmartFilledParamsOf(request),
                                             ReadImageAttributes(request));
}

bool SmartFilledBank::RegisterSignals(const std::string& name)
{
    // Only this one name is handled here; the others go up to the parent class. Until a layout
    // asks for the signal, mExportPack stays null, hence the test before it is sent.
    if (name != "ExportPack")
        return SmartFilledWithImage::RegisterSignals(name);
    ProvideSignal(name, mExportPack);
    return true;
}

// Returns null for a protected bank, which the caller takes as no menu at all. Other banks can be
// deleted, while renaming and exporting also need a packs controller whose browser lists the bank
// among the queried packs.
std::unique_ptr<juce::PopupMenu> SmartFilledBank::BuildBankMenu(const std::string& bank) const
{
    if (PacksController::IsProtectedBank(bank))
        return nullptr;
    auto menu = std::make_unique<juce::PopupMenu>();
    const auto add = [&](int id, const std::string& text, const juce::DrawableText& icon) {
        juce::PopupMenu::Item item(juce::String::fromUTF8(text.c_str()));
        item.itemID = id;
        // The menu entry owns its picture, so it gets a copy and the icon member stays usable for
        // the next menu.
        item.image = icon.createCopy();
        menu->addItem(std::move(item));
    };
    add(kDeleteId, "Delete bank " + bank, *mDeleteIcon);
    // The cast gives null both without a controller and with one of another kind, and then the
    // menu offers only deletion.
    auto* packs = dynamic_cast<PacksController*>(mController);
    if (packs != nullptr && packs->GetBrowser() != nullptr)
    {
        const std::vector<std::string> users = packs->GetBrowser()->GetPackNames(1);
        if (std::find(users.begin(), users.end(), bank) != users.end())
        {
            add(kRenameId, "Rename bank " + bank, *mRenameIcon);
            add(kExportId, "Export bank " + bank, *mExportIcon);
        }
    }
    return menu;
}

void SmartFilledBank::ApplyBankMenuResult(const std::string& bank, int result, const std::string& itemName)
{
    switch (result)
    {
    case kDeleteId:
    {
        CLog::GetInstance()->Log("gui", CLog::kInfo, "Right-Click - Delete ", itemName);
        // Stored because the answer comes after this method has returned; OnDeleteConfirmed reads
        // it when the Ok button is pressed.
        mPendingDelete = bank;
        MessagePopup* popup = GetMessagePopup();
        if (popup == nullptr)
            return;
        // The same popup also serves ShowRefusal, which sets a single button where this case sets
        // two, so each use begins with a reset.
        popup->Reset();
        popup->SetTitle("Delete");
        popup->SetMessage("Are you sure you want to delete bank " + bank +
                          " ? This will delete any presets it contains. This process cannot be undone.");
        popup->SetButton(0, "Ok", [this] { OnDeleteConfirmed(); }, true);
        popup->SetButton(1, "Cancel", [] {}, true);
        popup->Open("");
        break;
    }
    case kRenameId:
    {
        mPendingRename = bank;
        // Held in a member because the dialog is not modal and has to outlive this call. Its
        // callback closes it and returns true once the rename was handled, and returns false if
        // there was nothing to work with.
        mRenameDialog = std::make_unique<OkCancelDialog>(
            "Rename bank", "Please choose a new name for this bank :", [this](VelmoraDialog* dialog) {
                const bool done = OnRenameConfirmed(dialog);
                if (done)
                    dialog->Close("");
                return done;
            });
        mRenameDialog->SetWindowTitle("Rename bank");
        // The key passed here is the one under which OnRenameConfirmed reads the typed name back,
        // so the two must stay the same.
        mRenameDialog->AddNameEditor("", kRenameEditor, bank);
        mDialogShower(*mRenameDialog);
        break;
    }
    case kExportId:
        CLog::GetInstance()->Log("gui", CLog::kInfo, "Right-Click - Export ", itemName);
        if (mExportPack)
            (*mExportPack)(bank);
        break;
    default:
        break;
    }
}

bool SmartFilledBank::OnDeleteConfirmed()
{
    auto* packs = dynamic_cast<PacksController*>(mController);
    if (packs == nullptr)
        return false;
    packs->DeletePack(mPendingDelete);
    return true;
}

void SmartFilledBank::ShowRefusal(const std::string& message)
{
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
        return;
    popup->Reset();
    popup->SetTitle("Operation canceled");
    popup->SetMessage(message);
    popup->SetButton(0, "Ok", [] {}, true);
    popup->Open("");
}

bool SmartFilledBank::OnRenameConfirmed(VelmoraDialog* dialog)
{
    auto* packs = dynamic_cast<PacksController*>(mController);
    if (packs == nullptr || packs->GetBrowser() == nullptr || dialog == nullptr)
        return false;
    PresetBrowserController& browser = *packs->GetBrowser();
    const std::string newName = dialog->GetAttributeValue(kRenameEditor);
    PresetDetails target;
    target.mPackName = newName;
    PresetDetails source;
    source.mPackName = mPendingRename;
    // Both sides get the instrument of the current preset, so the pack name is the only field set
    // here in which source and target differ.
    target.mInstrumentKey = source.mInstrumentKey = std::to_string(browser.GetCurrentPresetId().mInstrumentId);
    std::string message;
    // The rename is attempted only if the check accepts the target. Whichever step refuses leaves
    // its reason in the message, which is then shown.
    if (!browser.ValidateSaveTarget(target, source, message) ||
        !browser.GetPacksController().RenamePack(mPendingRename, newName, &message))
        ShowRefusal(message);
    // True means the request was handled, even if it was refused. The dialog closes in both cases,
    // and a refusal is explained in the popup.
    return true;
}

void SmartFilledBank::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
    {
        SmartFilledWithImage::onSmartComponentClicked(component, e);
        return;
    }
    auto* item = dynamic_cast<EditableButton*>(component);
    if (item == nullptr)
        return;
    // A right click never toggles: the item's own click turned it, put it back.
    item->SetToggleState(IsNameSelected(item->GetText()));
    const std::string bank = item->GetText();
    std::unique_ptr<juce::PopupMenu> menu = BuildBankMenu(bank);
    if (!menu)
        return;
    // The view may be deleted while the menu is open. The safe pointer then turns null and the
    // choice is dropped. The bank and the item's name are captured as copies, because the item may
    // carry another text by then.
    juce::Component::SafePointer<SmartFilledBank> self(this);
    const std::string itemName = item->GetName();
    mMenuShower(*menu, *item, [self, bank, itemName](int result) {
        if (self != nullptr)
            self->ApplyBankMenuResult(bank, result, itemName);
    });
}

// ---------------------------------------------------------------------------------------------
// SmartFilledTypes

SmartFilledTypes::SmartFilledTypes(const std::string& name, const SmartFilledComponentParams& params,
                                   const SmartFilledComponentParams& subFilter)
    : SmartFilledComponent(name, params), mSubFilterParams(subFilter)
{
}

std::unique_ptr<SmartComponent> SmartFilledTypes::Create(const WidgetRequest& request)
{
    const SmartFilledComponentParams params = SmartFilledParamsOf(request);
    // The sub-types flow in rows of their own height.
    SmartFilledComponentParams sub = params;
    // The nested views start from a copy of the outer settings, so whatever is not reset here,
    // such as colours, carries over. Paging, pictures, separators and the hover panel belong to
    // the outer view alone.
    sub.mItemHeight = 40;
    sub.mElemByRow = 0;
    sub.mMaxRows = 0;
    sub.mTitleOutside = false;
    sub.mElementResize = false;
    sub.mElementBounds.clear();
    sub.mImagePath.clear();
    sub.mImagePathAttribute.clear();
    sub.mSeparator = false;
    sub.mHoverPanel = false;
    // Without this, each nested view would try to select the outer view's default value in its own
    // controller once the GUI is loaded.
    sub.mDefaultSelected.clear();
    sub.mLastElement = false;
    return std::make_unique<SmartFilledTypes>(request.mComponentName, params, sub);
}

// Searches the items by text and looks inside the first that fits. The result is null if no item
// has that text or if its nested view has not been created yet.
SmartFilledComponent* SmartFilledTypes::GetSubFilter(const std::string& type) const
{
    for (EditableButton* item : mItems)
        if (item->GetText() == type)
            return dynamic_cast<SmartFilledComponent*>(item->FindChild(SubFilterName(type), true));
    return nullptr;
}

void SmartFilledTypes::DecorateItem(EditableButton& item, const std::string& type, bool, bool matching)
{
    // PlaceItemParts takes the left edge from the title, so nothing is built until the title
    // exists. Once the nested view exists, later calls only update visibility.
    if (item.FindChild(TitleName(type), false) == nullptr)
        return;
    auto* sub = dynamic_cast<SmartFilledComponent*>(item.FindChild(SubFilterName(type), true));
    if (sub == nullptr)
    {
        sub = new SmartFilledComponent(SubFilterName(type), mSubFilterParams);
        sub->SetTextColour(GetTextColour());
        sub->SetFont(item.GetCurrentFont().withHeight(29.0f));
        sub->SetRenderContext(GetRenderContext());
        // Provisional size, replaced by the PlaceItemParts call at the end of this block.
        sub->setBounds(0, 0, 200, 100);
        sub->SetParentSize(200, 100);
        // The container keeps its place among the item's children when the titles are renewed.
        auto* container = new SmartComponent(ZoomableName(type));
        container->setBounds(0, 0, 200, 100);
        container->SetParentSize(200, 100);
        container->AddSmartChild(sub);
        container->addAndMakeVisible(sub);
        item.AddSmartChild(container);
        addAndMakeVisible(container);
        // The view is built outside the document: it has no message popup of its own to find.
        sub->SetLastElement(false);
        // The nested view is connected only if the outer controller has a browser, since the
        // sub-types controller comes from there. It is attached together with its type, because
        // one controller serves the views of several types.
        if (auto* types = mController; types != nullptr && types->GetBrowser() != nullptr)
        {
            FilterSubtypesController& subtypes = types->GetBrowser()->GetSubtypesController();
            sub->SetController(&subtypes);
            subtypes.AttachTypedComponent(type, sub);
        }
        // The hook receives the item but placement works by index, so the position is searched. An
        // item that is not in the list gives the list's size, for which the range check in
        // PlaceItemParts returns early.
        PlaceItemParts(static_cast<int>(std::find(mItems.begin(), mItems.end(), &item) - mItems.begin()));
    }
    sub->setVisible(matching && item.isVisible());
    if (SmartComponent* container = item.FindChild(ZoomableName(type), false))
        container->setVisible(matching && item.isVisible());
}

void SmartFilledTypes::PlaceItemParts(int index)
{
    SmartFilledComponent::PlaceItemParts(index);
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size())
        return;
    EditableButton& item = *mItems[static_cast<std::size_t>(index)];
    SmartComponent* title = item.FindChild(TitleName(item.GetText()), false);
    auto* sub = dynamic_cast<SmartFilledComponent*>(item.FindChild(SubFilterName(item.GetText()), true));
    if (title == nullptr || sub == nullptr)
        return;
    const float s = Scale();
    SmartComponent* container = item.FindChild(ZoomableName(item.GetText()), false);
    if (container == nullptr)
        return;
    // The container starts at the title's left edge, halfway down the item. For an item at y 100,
    // 500 wide and 300 high, at scale 0.5, the top is 250, the width 420 and the height 90.
    container->setBounds(title->getX(), item.getY() + item.getHeight() / 2, std::max(0, item.getWidth() - 80),
                         static_cast<int>(s * 180.0f));
    container->SetParentSize(std::max(1, container->getWidth()), std::max(1, container->getHeight()));
    // Uses the container's own coordinates, hence 0, 0. It is 15 narrower than the container: 405
    // for a container of 420, and never below 0.
    sub->setBounds(0, 0, std::max(0, container->getWidth() - 15), container->getHeight());
    sub->SetParentSize(std::max(1, sub->getWidth()), std::max(1, sub->getHeight()));
    // Comes after the new size, because the flowing rows break according to the width.
    sub->Relayout();
}

void SmartFilledTypes::HighlightItem(int index, float scale)
{
    SmartFilledComponent::HighlightItem(index, scale);
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size())
        return;
    // An item without a title is skipped. The forced hover applies only if the title is a Button;
    // any other kind is just repainted.
    const auto setTitle = [this](int i, bool on) {
        EditableButton& item = *mItems[static_cast<std::size_t>(i)];
        if (SmartComponent* title = item.FindChild(TitleName(item.GetText()), false))
        {
            if (auto* button = dynamic_cast<Button*>(title))
                button->SetForcedHover(on);
            title->repaint();
        }
    };
    setTitle(index, true);
    // The comparison with the new index matters: highlighting the same item twice would otherwise
    // switch off the title that was just switched on. The range check covers a remembered index
    // for which there is no item.
    if (mTitleHighlighted >= 0 && mTitleHighlighted != index && static_cast<std::size_t>(mTitleHighlighted) < mItems.size())
        setTitle(mTitleHighlighted, false);
    mTitleHighlighted = index;
}

// ---------------------------------------------------------------------------------------------
// ButtonStyle

void ButtonStyle::ReadAttributes(const rapidxml::xml_node<char>* node, XMLReadContext& context)
{
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    // A colour missing from both the node and its style keeps its present value, so the attributes
    // are laid over whatever the style object held before. The numbers below behave the same way
    // by passing their current value as the fallback.
    const auto colour = [&](const char* name, juce::Colour& target) {
        if (const auto* a = Utils::FindAttribute(name, node, style))
            target = VColour::GetColourFromAttribute(a, context);
    };
    colour("item-text-color-active", mTextColourOn);
    colour("item-text-color-inactive", mTextColourOff);
    colour("item-bg-color-active", mBackgroundColourOn);
    colour("item-hover-color", mHoverColour);
    const auto integer = [&](const char* name, int32_t& target) {
        target = static_cast<int32_t>(Utils::GetAttribute<double>(name, node, style, static_cast<double>(target),
                                                                  context.mNumericConstants, double(INT_MAX)));
    };
    integer("item-height", mItemHeight);
    integer("item-text-x-pos", mTextX);
}

void ButtonStyle::ApplyTo(Button& b, float scale) const
{
    b.SetTextColourOff(mTextColourOff);
    b.SetTextColourOn(mTextColourOn);
    b.GetHoverColour() = mHoverColour;
    // Repainting on mouse movement is needed only if hovering changes the look, so a fully
    // transparent hover colour turns it off.
    b.setRepaintsOnMouseActivity(mHoverColour.getAlpha() != 0);
    b.SetBackgroundColourOn(mBackgroundColourOn);
    if (b.GetToggleState())
        b.SetBackgroundColour(mBackgroundColourOn);
    // Sets the button to the state it already has. It stands after the colour changes so that
    // anything done on setting the state uses the new colours.
    b.SetToggleState(b.GetToggleState());
    // Justification, border and text position are set on EditableButton alone; other buttons get
    // just the colours. The text offset is scaled and cut to whole pixels: 12 at scale 1.5 gives
    // 18.
    if (auto* item = dynamic_cast<EditableButton*>(&b))
    {
        item->SetJustification(juce::Justification::centredLeft);
        item->SetItemBorder(false, b.GetBorderColour(), 0.0f);
        item->SetTextXPixels(static_cast<int>(static_cast<float>(mTextX) * scale));
    }
}
}
