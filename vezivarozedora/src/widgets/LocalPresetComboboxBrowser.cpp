/*
 * Shows the loaded preset's name in a label and, on a press, a menu whose chosen id loads,
 * deletes, saves or fires a signal. Factory presets and then user presets share one index, with
 * menu id = index + 1; the save and custom entries take the ids after them. A press runs through
 * mouseDown, BuildMenu and HandleMenuResult, all relying on the lists refreshed at the press. The
 * popups are looked up by name in InitAfterAllGUILoaded, which needs the manager to be attached by
 * then. Later answers arrive through the button listener, the message popup's callbacks and
 * OnPresetChanged.
 */
#include "vezivarozedora/src/widgets/LocalPresetComboboxBrowser.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Services/IMessagePopup.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/LocalPresetPopupItem.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
// Marked noreturn because the lookups use their pointer right after the null test, with no else
// branch.
[[noreturn]] void Missing(const std::string& what)
{
    throw std::runtime_error("Mandatory component " + what + " not found");
}
}

LocalPresetComboboxBrowser::LocalPresetComboboxBrowser(const std::string& name) : SmartComponent(name),
                                                                                  ISmartComponentListener(name)
{
    RegisterSlot<e_void_void>("UnselectPreset", [this] {
        // Cleared before the refresh: with an empty name parameter, RefreshDisplayedName(false)
        // falls back to the preset at this index and would bring the old name back.
        mCurrentIndex = -1;
        if (mManager != nullptr)
            mManager->SetPresetNameParam(static_cast<unsigned int>(mTargetId), "");
        RefreshDisplayedName(false);
    });
    RegisterSlot<e_void_void>("CloseSavePopup", [this] { CloseSavePopup(); });
    RegisterSlot<e_void_void>("ReloadCurrentPreset", [this] {
        // -1 stands for no preset and must not reach the unsigned cast, where it would become the
        // largest index.
        if (mCurrentIndex != -1 && mManager != nullptr)
            mManager->LoadPreset(static_cast<unsigned int>(mCurrentIndex), static_cast<unsigned int>(mTargetId));
    });
}

LocalPresetComboboxBrowser::~LocalPresetComboboxBrowser()
{
    *mAlive = false;
    // The buttons belong to the document and may outlive this label. One that went first has
    // already been set to null by onSmartComponentDeleted, so no stale pointer is passed here.
    SmartComponent::RemoveListener(mOkButton, this);
    SmartComponent::RemoveListener(mCancelButton, this);
}

std::unique_ptr<SmartComponent> LocalPresetComboboxBrowser::Create(const WidgetRequest& request)
{
    auto browser = std::make_unique<LocalPresetComboboxBrowser>(request.mComponentName);
    browser->ReadAttributes(request.mElement, request.mContext);
    return browser;
}

void LocalPresetComboboxBrowser::ReadAttributes(const Node* node, XMLReadContext& context)
{
    const std::string tag = xml_tools::NameOf(node);
    // Looked up with no style, as this attribute is what names the style; the helpers below then
    // search with both the element and that style.
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto find = [&](const char* name) { return Utils::FindAttribute(name, node, style); };
    const auto flag = [&](const char* name, bool fallback) {
        const Attribute* a = find(name);
        return a != nullptr ? xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants) : fallback;
    };
    const auto text = [&](const char* name, const std::string& fallback) {
        return Utils::GetAttribute(name, node, style, fallback, context.mTextConstants);
    };

    if (const Attribute* a = find("browser-text-color"))
        mBrowserTextColour = VColour::GetColourFromAttribute(a, context);
    if (const Attribute* a = find("browser-hover-color"))
        mBrowserHoverColour = VColour::GetColourFromAttribute(a, context);
    mHeader = text("browser-header", "");
    mDisplayDropDown = flag("display-drop-down", false);
    // Without the arrow its attributes are not read, and the members keep their defaults.
    if (mDisplayDropDown)
    {
        mDropDownFontName = text("drop-down-font", mDropDownFontName);
        mDropDownText = text("custom-dropdown-icon", mDropDownText);
        if (const Attribute* a = find("drop-down-color"))
            mDropDownColour = VColour::GetColourFromAttribute(a, context);
        // The default of -1 means that no size was given, which GetDropDownPixels tests for.
        mDropDownSize =
            Utils::GetAttribute<float>("drop-down-size", node, style, -1.0f, context.mNumericConstants, FLT_MAX);
        mDropDownFont = VFont::GetInstance()->GetFont(mDropDownFontName);
    }
    mNoneText = text("none-text", mNoneText);
    mShowPresetName = flag("show-preset-name", false);
    mShowSave = flag("show-save", false);
    mCustomItemText = text("custom-item", "");
    mTargetId = Utils::GetAttribute<int>("target-id", node, style, 0, context.mNumericConstants, INT_MAX);
}

bool LocalPresetComboboxBrowser::RegisterSignals(const std::string& name)
{
    // The signal is provided only when asked for by name, so HandleMenuResult tests the pointer
    // before firing it.
    if (name != "CustomItemClicked")
        return SmartComponent::RegisterSignals(name);
    ProvideSignal(name, mCustomItemClicked);
    return true;
}

// ---- Loading ----

float LocalPresetComboboxBrowser::GetDropDownPixels() const
{
    // A given size follows the render scale: 12 at scale 2 makes 24 pixels. A negative one gives
    // an arrow as tall as the label.
    return mDropDownSize >= 0.0f ? mDropDownSize * GetRenderScale() : static_cast<float>(getHeight());
}

void LocalPresetComboboxBrowser::AdjustTextWidthToDropDown()
{
    // Keeps half the arrow's size free on the right. A label 200 wide with a 20 pixel arrow and
    // text starting at 10 leaves -10 + 200 - 10 = 180 pixels. The negative half is floored, so an
    // odd size reserves the extra pixel: 15 takes 8.
    const float glyph = GetDropDownPixels();
    const float dw = GetOwnWidth();
    const float pixels =
        std::floor(-glyph / 2.0f) + static_cast<float>(getWidth()) - std::floor((mRelX + mTextX) * dw);
    // Stored as a share of the own width, 180 / 200 = 0.9, unless that width is below 1; then the
    // pixel count is kept, which also avoids dividing by zero.
    mTextW = dw < 1.0f ? pixels : pixels / dw;
}

void LocalPresetComboboxBrowser::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mDisplayedName.clear();
    mCurrentIndex = -1;
    if (mDisplayDropDown)
        AdjustTextWidthToDropDown();
}

void LocalPresetComboboxBrowser::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    // A label with no manager is refused at load; elsewhere a null manager just makes the methods
    // return early.
    if (mManager == nullptr)
        VELMORA_THROW("Local Preset Combo Browser : no manager linked.");
    // The popup is searched from the document's root, but its editor and buttons only inside the
    // popup, so widgets of the same name elsewhere are not picked up.
    mSavePopup = DocumentRoot().FindChild(kSavePopupName, true);
    if (mSavePopup == nullptr)
        Missing("local preset save popup");
    // Without its editor or buttons the popup could never save nor close: refused at load.
    mNameEditor = dynamic_cast<TextBox*>(mSavePopup->FindChild(kNameEditorName, true));
    if (mNameEditor == nullptr)
        Missing(kNameEditorName);
    mOkButton = mSavePopup->FindChild(kOkButtonName, true);
    if (mOkButton == nullptr)
        Missing(kOkButtonName);
    mCancelButton = mSavePopup->FindChild(kCancelButtonName, true);
    if (mCancelButton == nullptr)
        Missing(kCancelButtonName);
    SmartComponent::AddListener(mOkButton, this);
    SmartComponent::AddListener(mCancelButton, this);
    // The cast gives null for an absent widget and for one of another type, so both are reported
    // as missing.
    mMessagePopup = dynamic_cast<IMessagePopup*>(DocumentRoot().FindChild(kMessagePopupName, true));
    if (mMessagePopup == nullptr)
        Missing(kMessagePopupName);
    RefreshDisplayedName(false);
}

// ---- The menu ----

juce::Colour LocalPresetComboboxBrowser::LookColour(int colourId) const
{
    return getLookAndFeel().findColour(colourId);
}

juce::PopupMenu LocalPresetComboboxBrowser::BuildMenu(std::vector<std::unique_ptr<LocalPresetPopupItem>>& items)
{
    // Destroys the widgets of the previous menu, so this must not run while that menu is still
    // being shown from the same vector.
    items.clear();
    mDeleteRequested = false;
    // Ids of an earlier menu must not survive: with fewer presets or entries, an old save id could
    // match a preset's id in this one.
    mSaveId = mSaveAsId = mCustomId = 0;
    juce::PopupMenu menu;
    if (mManager == nullptr)
        return menu;

    LocalPresetPopupItem::Look look;
    look.mTextColour = LookColour(juce::PopupMenu::textColourId);
    look.mHighlightTextColour = mBrowserTextColour.value_or(LookColour(juce::PopupMenu::highlightedTextColourId));
    look.mHoverColour = mBrowserHoverColour.value_or(LookColour(juce::PopupMenu::highlightedBackgroundColourId));
    look.mFont = getLookAndFeel().getPopupMenuFont();
    look.mGlyphFont = VFont::GetInstance()->GetFontOrDefault("Velmora.ttf");
    look.mHeight = juce::roundToInt(1.4f * look.mFont.getAscent());
    look.mScale = GetRenderScale();

    if (!mHeader.empty())
        menu.addSectionHeader(Utf8ToJuce(mHeader));
    // The lists may have changed since the entry was chosen.
    if (mCurrentIndex != -1 &&
        mManager->GetPresetNameFromIdx(static_cast<unsigned int>(mCurrentIndex)) != mDisplayedName)
        mCurrentIndex = -1;

    int id = 1;
    std::string section;
    const auto add = [&](const std::string& name, bool deletable) {
        std::string caption = name;
        // The part before the first slash is the folder. "Bass/Deep", "Bass/Sub", "Keys/Soft" give
        // the headers Bass and Keys with captions Deep, Sub and Soft. Only the last folder is
        // remembered, so a list that returns to an earlier folder shows its header again; a name
        // without a slash adds none.
        const std::size_t slash = name.find('/');
        if (slash != std::string::npos)
        {
            const std::string folder = name.substr(0, slash);
            if (folder != section)
            {
                menu.addSectionHeader(Utf8ToJuce(folder));
                section = folder;
            }
            caption = name.substr(slash + 1);
        }
        // With no current preset the comparison is against 0, which no entry has because ids start
        // at 1. Each entry also receives the address of the delete flag that HandleMenuResult
        // reads.
        auto item = std::make_unique<LocalPresetPopupItem>(caption, deletable, id == mCurrentIndex + 1, look,
                                                           &mDeleteRequested);
        // The menu refers to the widget without owning it. Moving the unique_ptr into items leaves
        // the widget where it is, so the reference holds as long as items does.
        menu.addCustomItem(id, *item, item->GetIdealWidth(), item->GetIdealHeight(), true, nullptr,
                           Utf8ToJuce(caption));
        items.push_back(std::move(item));
        ++id;
    };
    for (const std::string& name : mManager->GetFactoryNames())
        add(name, false);
    menu.addSeparator();
    // Lets a user folder show its header even when the last factory folder has the same name.
    section.clear();
    for (const std::string& name : mManager->GetUserNames())
        add(name, true);

    // With 3 factory and 2 user presets, the presets have ids 1 to 5, "Save" 6, "Save As" 7 and
    // the custom entry 8, or 6 when saving is not shown. "Save" is enabled only for a user preset,
    // here index 3 or 4.
    const int factoryCount = static_cast<int>(mManager->GetFactoryNames().size());
    if (mShowSave)
    {
        menu.addSeparator();
        mSaveId = id++;
        menu.addItem(mSaveId, "Save", mCurrentIndex != -1 && mCurrentIndex >= factoryCount);
        mSaveAsId = id++;
        menu.addItem(mSaveAsId, "Save As", true);
    }
    if (!mCustomItemText.empty())
    {
        menu.addSeparator();
        mCustomId = id++;
        menu.addItem(mCustomId, Utf8ToJuce(mCustomItemText));
    }
    return menu;
}

void LocalPresetComboboxBrowser::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    if (mManager == nullptr)
        return;
    // Refreshed before the menu is built, so that the ids handed out match the lists
    // HandleMenuResult indexes later.
    mManager->RefreshPresetLists();
    // The entries' widgets stay until the next menu: an asynchronous menu still shows them.
    juce::PopupMenu menu = BuildMenu(mMenuItems);
    if (mShowMenu)
    {
        HandleMenuResult(mShowMenu(menu, this));
        return;
    }
    // Shown without a nested loop: inside a host's run loop a modal one would stop the host.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [self = juce::Component::SafePointer<LocalPresetComboboxBrowser>(this)](int result) {
                           // The label may be deleted while the menu is open; the SafePointer is
                           // null by then and the answer is dropped.
                           if (self != nullptr)
                               self->HandleMenuResult(result);
                       });
}

void LocalPresetComboboxBrowser::HandleMenuResult(int result)
{
    // Dismissal gives 0, which is also the value of the ids the menu did not hand out. Returning
    // here keeps it from matching one of them below.
    if (result <= 0 || mManager == nullptr)
        return;
    if (result == mSaveId)
        Save(mDisplayedName, false);
    else if (result == mSaveAsId)
        OpenSavePopup();
    else if (result == mCustomId)
    {
        if (mCustomItemClicked)
            (*mCustomItemClicked)();
    }
    else if (static_cast<std::size_t>(result) <= mManager->GetTotal())
    {
        const int index = result - 1;
        // Tested before loading, since a press on the delete part of an entry returns the same id
        // as choosing that entry.
        if (mDeleteRequested)
            AskDelete(index);
        else if (mManager->LoadPreset(static_cast<unsigned int>(index), static_cast<unsigned int>(mTargetId)))
        {
            // Set only once the load succeeded, and before the refresh, which may need the index
            // to find the name.
            mCurrentIndex = index;
            RefreshDisplayedName(false);
        }
        else
            ShowError();
    }
}

// ---- Saving and deleting ----

bool LocalPresetComboboxBrowser::Save(const std::string& name, bool refuseOverwrite)
{
    if (mManager == nullptr)
        return false;
    // Emptied whether or not the save succeeds, so the next "Save As" does not start with this
    // name. The name typed is held in the caller's own copy by now.
    if (mNameEditor != nullptr)
        mNameEditor->SetText("");
    if (!mManager->SavePreset(name, static_cast<unsigned int>(mTargetId), refuseOverwrite))
    {
        ShowError();
        return false;
    }
    const std::vector<std::string>& users = mManager->GetUserNames();
    const auto found = std::find(users.begin(), users.end(), name);
    // User presets come after the factory ones in the index: with 3 factory presets, the second
    // user preset gets 3 + 1 = 4. A name not in the user list leaves the index as it was.
    if (found != users.end())
        mCurrentIndex = static_cast<int>(mManager->GetFactoryNames().size()) +
                        static_cast<int>(std::distance(users.begin(), found));
    RefreshDisplayedName(false);
    return true;
}

void LocalPresetComboboxBrowser::OpenSavePopup()
{
    if (mSavePopup == nullptr)
        return;
    mSavePopup->Open("");
    // From here on onSmartComponentClicked acts on the popup's buttons.
    mSavePopupOpen = true;
}

void LocalPresetComboboxBrowser::CloseSavePopup()
{
    if (mSavePopup != nullptr)
        mSavePopup->Close("");
}

void LocalPresetComboboxBrowser::AskDelete(int index)
{
    if (mMessagePopup == nullptr)
        return;
    // The same popup serves ShowError, so its earlier content is cleared before the question is
    // set.
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Delete Preset");
    mMessagePopup->SetMessage(kDeleteQuestion);
    mMessagePopup->FitToMessage(kDeleteQuestion);
    // The popup is not owned and may keep the callback longer than this label lives. The weak
    // pointer expires with mAlive, and the callback tests it before touching any member.
    const std::weak_ptr<bool> alive = mAlive;
    mMessagePopup->SetButton(
        0, "Ok",
        [this, alive] {
            if (alive.expired() || mManager == nullptr || mPendingDelete < 0)
                return;
            if (!mManager->DeletePreset(static_cast<unsigned int>(mPendingDelete)))
                ShowError();
        },
        true);
    mMessagePopup->SetButton(1, "Cancel", {}, true);
    mMessagePopup->Open("");
    mPendingDelete = index;
}

void LocalPresetComboboxBrowser::ShowError()
{
    if (mMessagePopup == nullptr || mManager == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Error");
    mMessagePopup->SetMessage(mManager->GetErrorMessage());
    mMessagePopup->SetButton(0, "Ok", {}, true);
    mMessagePopup->Open("");
}

void LocalPresetComboboxBrowser::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    // The popup is found by a fixed name, so several labels can listen to the same buttons. The
    // flag keeps a label that did not open it from saving as well.
    if (!mSavePopupOpen || (widget != mOkButton && widget != mCancelButton))
        return;
    // Closed before saving, so that an error popup raised by Save does not open while this one is
    // still up.
    CloseSavePopup();
    if (widget == mOkButton && mNameEditor != nullptr)
    {
        // Typing not yet committed counts: the click on Ok may come first.
        const std::string name = mNameEditor->IsEditing() ? mNameEditor->GetEditor().getText().toStdString()
                                                          : mNameEditor->GetText();
        // A typed name must not replace an existing preset, so overwriting is refused; the menu's
        // "Save" passes false because replacing the current preset is its purpose.
        Save(name, true);
    }
    mSavePopupOpen = false;
}

void LocalPresetComboboxBrowser::onSmartComponentDeleted(SmartComponent* widget)
{
    // Forgetting the button here keeps the destructor from passing a deleted widget to
    // RemoveListener.
    if (widget == mOkButton)
        mOkButton = nullptr;
    if (widget == mCancelButton)
        mCancelButton = nullptr;
}

// ---- The name ----

void LocalPresetComboboxBrowser::RefreshDisplayedName(bool fromParamChange)
{
    std::string name;
    if (mManager != nullptr && mTargetId >= 0)
    {
        const std::vector<int32_t>& params = mManager->GetNameParams();
        const auto target = static_cast<std::size_t>(mTargetId);
        // An entry of -1 means the target has no name parameter, and a target beyond the list is
        // treated the same way.
        if (target < params.size() && params[target] != -1)
        {
            IParameterController* controller = mManager->GetController(params[target]);
            // The controller's own id is compared, so one that stands for a different parameter
            // does not supply the name.
            if (controller != nullptr && controller->GetParamId() == params[target])
                name = controller->GetValueString();
        }
        // Only a refresh that does not come from a parameter change falls back to the index; after
        // such a change, an empty value counts as no name.
        if (!fromParamChange && name.empty() && mCurrentIndex != -1)
            name = mManager->GetPresetNameFromIdx(static_cast<unsigned int>(mCurrentIndex));
    }
    // The full name is kept even when the label shows it cut or not at all, as BuildMenu compares
    // it with the manager's names and "Save" passes it on.
    mDisplayedName = name;
    ShowName(name);
}

std::string LocalPresetComboboxBrowser::FitName(const std::string& name) const
{
    if (name.empty())
        return mNoneText;
    const float limit = kNameWidthShare * static_cast<float>(getWidth());
    const juce::Font& font = GetFont();
    juce::String text = Utf8ToJuce(name);
    // Each pass drops four characters and adds three dots, ending one character shorter: "Bright
    // Lead" becomes "Bright ...", then "Bright...". It stops at four characters, so a very narrow
    // label may still get text that is too wide.
    while (font.getStringWidthFloat(text) > limit && text.length() > 4)
        text = text.dropLastCharacters(4) + "...";
    return text.toStdString();
}

void LocalPresetComboboxBrowser::ShowName(const std::string& name)
{
    if (!mShowPresetName)
        return;
    SetText(FitName(name));
    repaint();
}

void LocalPresetComboboxBrowser::OnPresetChanged(unsigned int target, const std::string& presetName)
{
    // The manager reports changes for its other targets too; those must leave this label's name
    // and index alone.
    if (mManager == nullptr || static_cast<int>(target) != mTargetId)
        return;
    mDisplayedName = presetName;
    const std::vector<std::string>& factory = mManager->GetFactoryNames();
    const std::vector<std::string>& users = mManager->GetUserNames();
    const auto inFactory = std::find(factory.begin(), factory.end(), presetName);
    const auto inUsers = std::find(users.begin(), users.end(), presetName);
    // The factory list wins when both lists hold the name. With 3 factory presets, a name first in
    // the user list gives index 3; a name in neither gives -1, though it is still displayed.
    if (inFactory != factory.end())
        mCurrentIndex = static_cast<int>(std::distance(factory.begin(), inFactory));
    else if (inUsers != users.end())
        mCurrentIndex = static_cast<int>(factory.size()) + static_cast<int>(std::distance(users.begin(), inUsers));
    else
        mCurrentIndex = -1;
    ShowName(presetName);
}

void LocalPresetComboboxBrowser::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (!mDisplayDropDown)
        return;
    const float size = GetDropDownPixels();
    juce::Font font = mDropDownFont;
    // The arrow's height above the baseline is the size.
    const float ascentShare = font.getHeight() > 0.0f ? font.getAscent() / font.getHeight() : 1.0f;
    // The font height covers ascent and descent, so it is scaled up: with an ascent share of 0.8,
    // a size of 20 needs a height of 25. A share of zero is replaced by 1 to avoid dividing by it.
    font.setHeight(size / (ascentShare > 0.0f ? ascentShare : 1.0f));
    g.setColour(mDropDownColour.value_or(GetTextColour()));
    g.setFont(font);
    // A glyph a little wider than its box must not be dropped as too big to draw.
    const juce::String arrow = Utf8ToJuce(mDropDownText);
    // The box starts one size before the right edge and grows to the right if the glyph is wider:
    // for a size of 20 and a glyph of 23 it passes the label's edge by 3 pixels.
    const float width = std::max(size, font.getStringWidthFloat(arrow));
    g.drawText(arrow,
               juce::Rectangle<float>(static_cast<float>(getWidth()) - size, 0.0f, width,
                                      static_cast<float>(getHeight())),
               juce::Justification::centredLeft, false);
}
}
