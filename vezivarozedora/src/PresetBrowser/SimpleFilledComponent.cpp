/*
 * Shows a list of names as toggle buttons, laid out in a grid with optional paging or flowing from
 * row to row. FillWithNames drives the rest: SetItemCount provides the buttons, UpdateItem sets
 * the look of the shown ones, and LayoutChildren passes to Relayout, which places them and sizes
 * the component. The selection has no store of its own: it is read back from the toggle states of
 * the shown items, so a state must be set before it is announced through the signals. Buttons are
 * kept and reused by position, and mShownCount marks where the ones in use end. Layout does
 * nothing until InitAfterAllGUILoaded has run.
 */
#include "vezivarozedora/src/PresetBrowser/SimpleFilledComponent.h"

#include "basictools/StringSplit.h"
#include "vezivarozedora/src/PresetBrowser/EditableButton.h"
#include "vezivarozedora/src/PresetBrowser/MouseEventSnapshot.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/TextBox.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;

namespace
{
constexpr const char* kIndexError = "SmartFilledComponent: index out of range";

// Compares the whole ARGB value with the marker for "no colour given", so a colour that is set but
// transparent is told apart by its value and not by its alpha. Callers use this to choose between
// a colour and its fallback.
bool IsSet(juce::Colour colour)
{
    return colour.getARGB() != VDrawable::kNoColour;
}

// The result goes out through the signals as one text with commas between the names. The slots
// below split such texts at the comma, so a name holding a comma would come back as two.
std::string Join(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// Four integers or none; a part that is not a number throws the conversion's own error.
std::vector<int32_t> ReadQuad(const std::string& text)
{
    // Empty parts are dropped before counting: "1,,2,3" gives three parts and so no quad, while
    // "1,,2,3,4" gives four and is accepted. Users of the result test for size 4 and otherwise
    // ignore the setting.
    const std::vector<std::string> parts = StringSplit::Split(text, ',', StringSplit::kSkipEmpty);
    if (parts.size() != 4)
        return {};
    std::vector<int32_t> values;
    for (const std::string& part : parts)
        values.push_back(static_cast<int32_t>(std::stoi(part, nullptr, 10)));
    return values;
}

int TextWidth(const juce::Font& font, const std::string& text)
{
    // Rounded up, so that a text 40.2 pixels wide gets 41 and its last character is not cut.
    return static_cast<int>(std::ceil(font.getStringWidthFloat(Utf8ToJuce(text))));
}

// True when the size the parent keeps for itself equals the size it has on screen, both taken as
// whole pixels. Without a parent the answer is false, so Relayout then leaves the relative bounds
// alone.
bool ParentSizeIsCurrent(const SmartComponent* parent)
{
    return parent != nullptr && static_cast<int>(parent->GetOwnWidth()) == parent->getWidth() &&
           static_cast<int>(parent->GetOwnHeight()) == parent->getHeight();
}

// A value name that would lead the picture lookup out of the picture folder.
bool LeavesFolder(const std::string& name)
{
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
           name.find("..") != std::string::npos;
}
}

// A row limit of 0 means no limit: everything is shown and the first visible item is -1, a value
// LayoutGrid must not use as an index. With a limit, the list starts at item 0 in paged mode. The
// two bounds texts are parsed here, so a part that is no number makes construction fail.
SimpleFilledComponent::SimpleFilledComponent(const std::string& name, const SmartFilledComponentParams& p)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mImagePathAttribute(p.mImagePathAttribute),
      mItemsPerRow(p.mElemByRow), mFirstVisibleItem(p.mMaxRows != 0 ? 0 : -1), mRowsPerPage(p.mMaxRows),
      mShowAll(p.mMaxRows == 0), mItemHeight(p.mItemHeight), mPadding(p.mPadding), mBottomPadding(p.mBottomPadding),
      mItemActiveColour(p.mItemActiveColour), mItemBackgroundColour(p.mItemBackgroundColour),
      mItemHoverColour(p.mItemHoverColour), mItemDisableColour(p.mItemDisableColour),
      mTitleTextColour(p.mTitleTextColour), mTitleTextSelectedColour(p.mTitleTextSelectedColour),
      mTextColourHover(p.mTextColourHover), mTextColourActive(p.mTextColourActive),
      mBorderColourActive(p.mBorderColourActive), mIcon(p.mIcon), mHasIcon(p.mHasIcon),
      mHighlightAlpha(p.mHighlightAlpha), mHoverPanel(p.mHoverPanel), mImageOn(p.mImageOn), mImageOff(p.mImageOff),
      mImageOnHover(p.mImageOnHover), mImageOffHover(p.mImageOffHover), mImageDisable(p.mImageDisable),
      mDefaultSelected(p.mDefaultSelected), mNotMatching(p.mNotMatching), mMultipleSelection(p.mMultipleSelection),
      mMultipleSelectionUsingCommand(p.mMultipleSelectionUsingCommand), mEnableIcon(p.mEnableIcon),
      mMaxCaptionLength(p.mMaxCaptionLength), mLastElement(p.mLastElement), mLastElementName(p.mLastElementName),
      mDynamicWidth(p.mDynamicWidth), mTitleOutside(p.mTitleOutside), mTitleBounds(ReadQuad(p.mTitleBounds)),
      mTitleFontRatio(p.mTitleFontRatio), mTitleJustification(p.mTitleJustification),
      mElementResize(p.mElementResize), mElementBounds(ReadQuad(p.mElementBounds)), mImageFolder(p.mImagePath),
      mImageExtension(p.mImageType), mSeparator(p.mSeparator), mSeparatorColour(p.mSeparatorColour),
      mCross(p.mCross), mCloseOnClick(p.mCloseOnClick), mTitleButton(p.mTitleButton),
      mAdaptToChildrenWidth(p.mAdaptToChildrenWidth)
{
    // The height starts as one unscaled item, since the render scale is first read in
    // LayoutChildren.
    setBounds(getX(), getY(), getWidth(), mItemHeight);
}

// The items and separators are held by plain pointers and belong to this component, so they are
// deleted here. Each item loses this listener first, the counterpart of the AddListener call in
// ApplyItemColours.
SimpleFilledComponent::~SimpleFilledComponent()
{
    mBeingDeleted = true;
    for (EditableButton* item : mItems)
    {
        RemoveListener(item, this);
        delete item;
    }
    for (SmartComponent* separator : mSeparators)
        delete separator;
}

std::unique_ptr<SmartComponent> SimpleFilledComponent::Create(const WidgetRequest& request)
{
    SmartFilledComponentParams params;
    params.ReadFromNode(request.mElement, request.mContext);
    return std::make_unique<SimpleFilledComponent>(request.mComponentName, params);
}

// ---------------------------------------------------------------------------------------------
// Names and selection

std::vector<std::string> SimpleFilledComponent::GetSelectedNames() const
{
    // Spare items past the shown count keep the texts of an earlier fill: they are no names.
    std::set<std::string> names;
    for (std::size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
    {
        const EditableButton* item = mItems[i];
        const std::string& text = item->GetText();
        // The entry being typed and the closing extra item can be toggled like the others, but
        // they stand for no value and are left out of the selection.
        if (item->GetToggleState() && text != kAdditionalElement && text != mLastElementName)
            names.insert(text);
    }
    // The set returns the names sorted and without duplicates. IsNameSelected (binary search) and
    // FillWithNames (set intersection) depend on that order, so another container here would need
    // a sort.
    return {names.begin(), names.end()};
}

// Keeps the order of the list and, unlike GetSelectedNames, also returns duplicates, the entry
// being typed and the closing extra item.
std::vector<std::string> SimpleFilledComponent::GetAllNames() const
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        names.push_back(mItems[i]->GetText());
    return names;
}

// Accepts whatever name it is given; with this answer UpdateItem neither hides nor greys out an
// item for not matching.
bool SimpleFilledComponent::IsNameMatching(const std::string&) const
{
    return true;
}

bool SimpleFilledComponent::IsNameSelected(const std::string& name) const
{
    const std::vector<std::string> selected = GetSelectedNames();
    return std::binary_search(selected.begin(), selected.end(), name);
}

// A name that no item carries counts as enabled.
bool SimpleFilledComponent::IsNameDisabled(const std::string& name) const
{
    for (const EditableButton* item : mItems)
        if (item->GetText() == name && !item->isEnabled())
            return true;
    return false;
}

// Makes room for one more typed name by ending the list with the editable entry. With "a,b" and
// the name "b", the search covers just "a", finds nothing, and the list becomes "a,b" plus the
// entry. With "a,b,a" and the name "a", the last item repeats an earlier one, so the entry takes
// its place instead of being added behind it.
void SimpleFilledComponent::AddName(const std::string& name)
{
    std::vector<std::string> names = GetAllNames();
    if (!names.empty() && names.back() == kAdditionalElement)
    {
        // The user typed nothing new: the list stays as it is.
    }
    else if (!names.empty() && std::find(names.begin(), names.end() - 1, name) != names.end() - 1)
        names.back() = kAdditionalElement;
    else
        names.push_back(kAdditionalElement);
    FillWithNames(names, false, true);
}

// Replaces the texts while reusing the buttons. Toggle states are not reset here, so a state stays
// with the position: if item 0 was on as "a" and is now "b", then "b" is on until the caller sets
// the states.
void SimpleFilledComponent::FillWithNames(const std::vector<std::string>& names, bool recordChanges, bool clearChanges)
{
    std::vector<std::string> shown = names;
    if (mLastElement)
        shown.push_back(mLastElementName);
    // The buttons must exist before the loop writes to them; the range check inside it guards that
    // promise.
    SetItemCount(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        if (i >= mItems.size())
            throw std::out_of_range(kIndexError);
        EditableButton& item = *mItems[i];
        item.SetText(shown[i]);
        item.SetEditable(shown[i] == kAdditionalElement);
        // Undoes what an earlier fill or layout left on a reused button. This has to come before
        // UpdateItem, which may move the text again.
        item.SetTextXPixels(0);
        item.SetIconText({});
        item.UpdateTextFont();
        item.SetJustification(GetJustification());
        UpdateItem(static_cast<int>(i));
    }
    UpdateListenersColor();
    LayoutChildren();
    // From here on SetNameSelected notes changes in mChanges, or stops doing so. AddName passes
    // false and true, which ends the recording and empties the notes.
    mRecordChanges = recordChanges;
    if (clearChanges)
        mChanges.clear();
    {
        // The event carries the selected names whose items are visible after the layout above, so
        // an item hidden by paging or by a filter is not reported. Both lists have to be sorted
        // for the intersection; the selected names already are.
        std::vector<std::string> selected = GetSelectedNames();
        std::vector<std::string> visible;
        for (const EditableButton* item : mItems)
            if (item->isVisible())
                visible.push_back(item->GetText());
        std::sort(visible.begin(), visible.end());
        std::vector<std::string> both;
        std::set_intersection(selected.begin(), selected.end(), visible.begin(), visible.end(),
                              std::back_inserter(both));
        EmitString(kComponentChanged, Join(both));
    }
    // Looks no further than the nearest smart ancestor. If that one is a zoomable component on
    // screen, it is told to follow the new content height; if it is something else, the search
    // ends all the same.
    for (juce::Component* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* smart = dynamic_cast<SmartComponent*>(c))
        {
            if (auto* zoomable = dynamic_cast<ZoomableComponent*>(smart); zoomable != nullptr && zoomable->isShowing())
                zoomable->FollowContentSize();
            break;
        }
}

// The list of buttons grows but does not shrink. Going from 5 names to 3 hides items 3 and 4, and
// going on to 4 shows item 3 again with its old state. Code that walks mItems must therefore stop
// at mShownCount unless it means the spare buttons too.
void SimpleFilledComponent::SetItemCount(std::size_t count)
{
    mItems.reserve(count);
    while (mItems.size() < count)
    {
        auto* item = new EditableButton(SmartComponent::GetName() + " filters button " + std::to_string(mItems.size()), false);
        mItems.push_back(item);
        // Items made after the editor shared its context (a list filled later) scale with it too.
        item->SetRenderContext(GetRenderContext());
        InitItem(*item);
        item->setVisible(true);
        addAndMakeVisible(item);
        // Called once the item is set up, listed and added as a child, so the hook can reach it by
        // its index.
        OnItemCreated(mItems.size() - 1);
    }
    // Whole rows decide the number: 7 items at 3 a row need 2 separators, and so do 6, where
    // PlaceSeparators hides the second because no row follows it. Separators are kept when the
    // list gets shorter.
    if (mSeparator && mItemsPerRow > 0)
        while (mSeparators.size() < count / static_cast<std::size_t>(mItemsPerRow))
        {
            auto* separator = new SmartComponent(SmartComponent::GetName() + " filters button " + std::to_string(mSeparators.size()));
            separator->setBounds(0, 0, getWidth(), std::max(1, static_cast<int>(2.0f * mScale)));
            separator->SetParentSize(std::max(1, getWidth()), separator->getHeight());
            separator->SetBackgroundColour(mSeparatorColour);
            separator->setInterceptsMouseClicks(false, false);
            mSeparators.push_back(separator);
            addAndMakeVisible(separator);
        }
    if (mShownCount < count)
    {
        for (std::size_t i = mShownCount; i < std::min(count, mItems.size()); ++i)
            mItems[i]->setVisible(true);
    }
    else
        for (std::size_t i = count; i < mShownCount && i < mItems.size(); ++i)
        {
            mItems[i]->setVisible(false);
            // An outside title is a child of this component and not of its button on screen, so
            // hiding the button does not hide it.
            if (SmartComponent* title = mItems[i]->FindChild(TitleName(mItems[i]->GetText()), false))
                title->setVisible(false);
        }
    mShownCount = count;
    // The count includes the closing extra item that FillWithNames appends, so a list with such an
    // item reports 0, not empty, even when it has no names.
    if (mIsEmpty)
        (*mIsEmpty)(count == 0 ? 1 : 0);
}

// Brings one item in line with its text: toggle state, visibility, background, picture and title.
// An index outside the buttons throws, while a spare button is allowed and stays hidden because it
// is not in use.
void SimpleFilledComponent::UpdateItem(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size())
        throw std::out_of_range(kIndexError);
    mUpdatingItem = true;
    EditableButton& item = *mItems[static_cast<std::size_t>(index)];
    const std::string name = item.GetText();
    // Asked by name and not by item, so when two shown items have the same text and one is on,
    // both come out on.
    bool on = IsNameSelected(name);
    const bool matching = IsNameMatching(name);
    const bool inUse = static_cast<std::size_t>(index) < mShownCount;
    switch (mNotMatching)
    {
    case kNotMatchingShow:
        item.setVisible(inUse);
        item.SetToggleState(on);
        item.SetBackgroundColour(GetItemBackgroundColour(index, on));
        break;
    case kNotMatchingHide:
        item.setVisible(matching && inUse);
        item.SetToggleState(on);
        // A hidden item must not stay selected, or GetSelectedNames would go on reporting a value
        // the user cannot see.
        if (!matching)
        {
            item.SetToggleState(false);
            on = false;
        }
        break;
    default:
        item.setVisible(inUse);
        item.SetToggleState(on);
        // An item that is on stays enabled even when it does not match, so that it can still be
        // switched off. The others fade to alpha 102 of 255, which is 40 percent, and take no
        // clicks.
        if (matching || on)
        {
            item.SetTextColourOff(GetTextColour());
            item.setEnabled(true);
        }
        else
        {
            item.SetTextColourOff(GetTextColour().withAlpha(static_cast<juce::uint8>(102)));
            item.setEnabled(false);
        }
        item.SetBackgroundColour(GetItemBackgroundColour(index, on));
        break;
    }
    // The "selected only" filter works in the hiding and obscuring modes; where everything is
    // shown it has no effect. It comes after the switch because it reads the toggle state just set
    // there.
    if (mNotMatching != kNotMatchingShow)
    {
        if (mSelectedOnly && !item.GetToggleState())
            item.setVisible(false);
        else if (mNotMatching == kNotMatchingObscure && inUse)
            item.setVisible(true);
    }
    // The item's place inside its cell is the layout's (PlaceItemParts): moving it here, from
    // wherever it stands, would shift it again at every update.
    if (mElementResize && mElementBounds.size() == 4)
    {
        // The text starts 30 pixels beyond the right edge, which keeps it out of the item's
        // picture.
        item.SetTextXPixels(item.getWidth() + 30);
        const std::string path = GetItemImagePath(name, false, true);
        if (!path.empty())
            item.SetStateImagePath("bg-image", path);
        else
        {
            item.RemoveStateImage("bg-image");
            item.RemoveStateImage("bg-image-hover");
        }
    }
    // Runs after visibility, enabling and toggle state are settled, because the title copies all
    // three from the item.
    if (mTitleOutside)
        UpdateTitle(index);
    DecorateItem(item, name, on, matching);
    item.repaint();
    mUpdatingItem = false;
}

// The title is listed as a smart child of the item, so it can be found through it, but is drawn as
// a child of this component. Its position is therefore the item's own position plus the scaled
// offset.
void SimpleFilledComponent::UpdateTitle(int index)
{
    EditableButton& item = *mItems[static_cast<std::size_t>(index)];
    const std::string title = TitleName(item.GetText());
    const float s = mScale;
    const auto scaled = [s](int32_t v) { return static_cast<int>(static_cast<float>(v) * s); };
    // Titles of earlier texts belong to values this item no longer shows.
    for (int c = item.GetNumSmartChildren() - 1; c >= 0; --c)
    {
        SmartComponent* child = item.GetChild(c);
        if (child != nullptr && child->GetName() != title &&
            child->GetName() != SmartComponent::GetName() + " subtypes filter zoomable " + item.GetText())
        {
            RemoveListener(child, this);
            removeChildComponent(child);
            item.RemoveSmartChild(child);
        }
    }
    SmartComponent* found = item.FindChild(title, false);
    const int x = mTitleBounds.size() == 4 ? item.getX() + scaled(mTitleBounds[0]) : item.getX();
    const int y = mTitleBounds.size() == 4 ? item.getY() + scaled(mTitleBounds[1]) : item.getY();
    const int w = mTitleBounds.size() == 4 ? scaled(mTitleBounds[2]) : item.getWidth();
    const int h = mTitleBounds.size() == 4 ? scaled(mTitleBounds[3]) : item.getHeight();
    const juce::Font font = item.GetCurrentFont().withHeight(item.GetCurrentFont().getHeight() * mTitleFontRatio);
    // Built once for each text and reused afterwards. The bounds given here are a start;
    // PlaceItemParts moves the title along at every layout when four title bounds are given.
    if (found == nullptr)
    {
        // A title built as a button takes the item colours and is listened to through
        // ApplyItemColours, so a click on it selects the value. A plain title lets clicks pass
        // through.
        if (mTitleButton)
        {
            auto* button = new Button(title, true);
            ApplyItemColours(*button);
            button->SetFont(font);
            button->SetBorderColourOn(mBorderColourActive);
            button->setBounds(x, y, TextWidth(font, item.GetText()) + 20, h);
            found = button;
        }
        else
        {
            found = new SmartComponent(title);
            found->setInterceptsMouseClicks(false, false);
            found->SetFont(font);
            found->SetDisabledTextColour(item.GetDisabledTextColour());
            found->setBounds(x, y, w, h);
        }
        found->SetParentSize(std::max(1, found->getWidth()), std::max(1, found->getHeight()));
        item.AddSmartChild(found);
        addAndMakeVisible(found);
    }
    if (auto* button = dynamic_cast<Button*>(found))
        button->SetToggleState(item.GetToggleState());
    found->SetText(item.GetText());
    found->SetTextColour(IsNameSelected(item.GetText()) && IsSet(mTextColourActive) ? mTextColourActive
                                                                                     : GetTextColour());
    found->setEnabled(item.isEnabled());
    found->setVisible(IsNameMatching(item.GetText()) && item.isVisible());
}

// Records and announces a change without touching the toggle state. The selection sent at the end
// is read from the items, so the button has to show its new state before this is called.
void SimpleFilledComponent::SetNameSelected(bool on, const std::string& name, bool, bool notify)
{
    if (name.empty() || name == kAdditionalElement)
        return;
    if (mRecordChanges)
    {
        // One entry is kept for each name, holding its latest state: switching "a" on and then off
        // leaves a single entry with false, not two.
        auto found = std::find_if(mChanges.begin(), mChanges.end(), [&](const auto& c) { return c.first == name; });
        if (found != mChanges.end())
            found->second = on;
        else
            mChanges.emplace_back(name, on);
    }
    if (notify && mAddOrRemoveNames)
        (*mAddOrRemoveNames)(name, on ? 1 : 0);
    if (mSelectedNamesSignal)
        (*mSelectedNamesSignal)(Join(GetSelectedNames()));
}

void SimpleFilledComponent::SelectNames(const std::vector<std::string>& names, bool command, bool notify)
{
    for (const std::string& name : names)
        SetNameSelected(true, name, command, notify);
}

void SimpleFilledComponent::ClearSelection()
{
    // All states are cleared before the first update. UpdateItem takes the state from any shown
    // item with the same text, so clearing and updating in one pass would let a later duplicate
    // switch an earlier item on again.
    for (EditableButton* item : mItems)
        item->SetToggleState(false);
    for (std::size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        UpdateItem(static_cast<int>(i));
}

// Replaces the selection: items not listed go off, and listed names without an item are ignored.
void SimpleFilledComponent::SetSelectedNames(const std::vector<std::string>& names, bool notify)
{
    for (EditableButton* item : mItems)
    {
        item->SetToggleState(std::find(names.begin(), names.end(), item->GetText()) != names.end());
        if (notify && mSelectedNamesSignal)
            (*mSelectedNamesSignal)(Join(GetSelectedNames()));
    }
}

// The limits are stored as well as applied, so that InitItem gives them to items made later.
// Without this call new items get 32 characters and the same character set.
void SimpleFilledComponent::RestrictItemText()
{
    mMaximumTypedLength = 16;
    mAllowedCharacters = TextBox::kLimitedCharacters;
    for (EditableButton* item : mItems)
        item->SetInputRestriction(mMaximumTypedLength, mAllowedCharacters);
}

void SimpleFilledComponent::RefreshItemPictures()
{
    // The owner changed the pictures on disk: look every value up again.
    mImageCache.clear();
    for (std::size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        UpdateItem(static_cast<int>(i));
}

void SimpleFilledComponent::RemoveFromParent()
{
    if (juce::Component* parent = getParentComponent())
        parent->removeChildComponent(this);
}

// ---------------------------------------------------------------------------------------------
// Clicks

void SimpleFilledComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    // The closing extra item is an action and not a value, so its click has its own signal and
    // returns before anything is selected. It is the last item in use, which need not be the last
    // button in mItems.
    if (mShownCount > 0 && mLastElement && mShownCount <= mItems.size() && component == mItems[mShownCount - 1])
    {
        if (mLastAdditionalElementClicked)
            (*mLastAdditionalElementClicked)();
        return;
    }
    const bool command = mCommandClickSwitch && mMultipleSelectionUsingCommand && e.mods.isCommandDown();
    // Outside titles are recognised by their name. One built as a button acts for its item,
    // because it carries the same text and a toggle state of its own; a plain title has no such
    // state and is passed over.
    const bool title = component->GetName().find(SmartComponent::GetName() + " title ") != std::string::npos;
    auto* button = dynamic_cast<Button*>(component);
    if ((title && button != nullptr) || dynamic_cast<EditableButton*>(component) != nullptr)
    {
        SetNameSelected(button->GetToggleState(), button->GetText(), command, true);
        if (mElementClicked)
            (*mElementClicked)();
    }
}

void SimpleFilledComponent::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent& e)
{
    // Passed on with this component as the source, so outside listeners see the list and not the
    // single item.
    NotifyListeners([this, &e](ISmartComponentListener* l) { l->onSmartComponentDoubleClicked(this, e); });
}

// ---------------------------------------------------------------------------------------------
// Build hooks

void SimpleFilledComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The drawables declared for this component become a template, and InitItem copies them into
    // each item it sets up. Items made before this point would get none.
    mTemplate = TakeDrawables();
}

void SimpleFilledComponent::InitAfterAllGUILoaded()
{
    mMessagePopup = &MessagePopup::FindFrom(*this);
    // Turning back from the first page leaves the position at 0 but sends DisablePrevious and
    // DisableNext, so connected buttons start in the right state.
    TurnPage(false);
    // Opens the gate in LayoutChildren; until now it returned before reaching the items.
    mGuiLoaded = true;
    mZoomable = nullptr;
    // Keeps the nearest zoomable ancestor for ScrollToItem, or null if there is none.
    for (juce::Component* c = getParentComponent(); c != nullptr && mZoomable == nullptr; c = c->getParentComponent())
        mZoomable = dynamic_cast<ZoomableComponent*>(c);
}

// ---------------------------------------------------------------------------------------------
// Signals and slots

bool SimpleFilledComponent::RegisterSignals(const std::string& name)
{
    // A signal pointer is set when its name is asked for here, which is why each emission in this
    // class first tests it. Unknown names go on to the base class.
    if (name == "AddOrRemoveNames")
        ProvideSignal(name, mAddOrRemoveNames);
    else if (name == "SelectedNames")
        ProvideSignal(name, mSelectedNamesSignal);
    else if (name == "ElementClicked")
        ProvideSignal(name, mElementClicked);
    else if (name == "LastAdditionalElementClicked")
        ProvideSignal(name, mLastAdditionalElementClicked);
    else if (name == "UpdateListenersColor")
        ProvideSignal(name, mUpdateListenersColor);
    else if (name == "IsEmpty")
        ProvideSignal(name, mIsEmpty);
    else if (name == "Reorganized")
        ProvideSignal(name, mReorganized);
    else if (name == "DisablePrevious")
        ProvideSignal(name, mDisablePrevious);
    else if (name == "DisableNext")
        ProvideSignal(name, mDisableNext);
    else
        return SmartComponent::RegisterSignals(name);
    return true;
}

bool SimpleFilledComponent::RegisterSlots(const std::string& name)
{
    // The slots run long after this method has returned, so they hold their own copy of this
    // helper and not a reference to it.
    const auto setStates = [this](const std::vector<std::string>& parts) {
        for (EditableButton* item : mItems)
            item->SetToggleState(std::find(parts.begin(), parts.end(), item->GetText()) != parts.end());
    };
    if (name == "FillWithNames")
        RegisterSlot<e_void_string>(name, [this, setStates](const std::string& text) {
            const std::vector<std::string> parts = StringSplit::Split(text, ',', StringSplit::kSkipEmpty);
            // Filling comes first because states are matched by text. As the parts are also the
            // new names, the filled items all end up on, while a closing extra item goes off
            // unless its text is among them.
            FillWithNames(parts, false, true);
            setStates(parts);
        });
    else if (name == "SelectedNames")
        RegisterSlot<e_void_string>(name, [setStates](const std::string& text) {
            setStates(StringSplit::Split(text, ',', StringSplit::kSkipEmpty));
        });
    else if (name == "ClearSelection")
        RegisterSlot<e_void_void>(name, [this] { ClearSelection(); });
    else if (name == "SetTextColorActive")
        RegisterSlot<e_void_string>(name, [this](const std::string& text) { SetTextColorActive(text); });
    else if (name == "ScrollPrevious")
        RegisterSlot<e_void_void>(name, [this] {
            // Turning the page just moves the first visible item; Relayout then places and shows
            // the new range.
            TurnPage(false);
            Relayout();
        });
    else if (name == "ScrollNext")
        RegisterSlot<e_void_void>(name, [this] {
            TurnPage(true);
            Relayout();
        });
    else if (name == "ShowAll")
        RegisterSlot<e_void_int>(name, [this](int all) {
            if (!IsPaged())
                return;
            // Any value other than 1 means paged. An unchanged mode returns early and spares a
            // layout.
            const bool showAll = all == 1;
            if (showAll == mShowAll)
                return;
            mShowAll = showAll;
            Relayout();
        });
    else
        return SmartComponent::RegisterSlots(name);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Layout

void SimpleFilledComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Relayout resizes this component, which can lead back here; the second test stops that from
    // starting another round.
    if (!mGuiLoaded || mRelayouting)
        return;
    mScale = GetRenderScale();
    const int height = static_cast<int>(static_cast<float>(mItemHeight) * mScale);
    for (EditableButton* item : mItems)
    {
        // Width and height start out equal at each layout; the grid or the flow then sets the real
        // width from the cell or the text, so the font must be brought up to date before the text
        // is measured.
        item->setSize(height, height);
        item->UpdateTextFont();
    }
    Relayout();
    PlaceSeparators();
}

// Places the items, then derives the component's own size from the number of rows. With an adapted
// width there is one row, and LayoutFlow returns a width in pixels instead of a row count.
void SimpleFilledComponent::Relayout()
{
    if (mRelayouting)
        return;
    mRelayouting = true;
    const float s = mScale;
    int rows = 0;
    int width = 0;
    if (mAdaptToChildrenWidth)
    {
        rows = 1;
        width = LayoutFlow();
    }
    else
        rows = mItemsPerRow > 0 ? LayoutGrid(mItemsPerRow) : LayoutFlow();
    mRowCount = rows;
    // For 3 rows of height 20 with padding 4, the extra is 4 * 4 = 16 and the height 60 + 16 = 76
    // before scaling. With bottom padding the extra becomes 2 * 16 + 10 = 42 and the height 102.
    int extra = (rows + 1) * mPadding;
    if (mBottomPadding)
        extra = 2 * extra + mItemHeight / 2;
    if (mAdaptToChildrenWidth)
    {
        const int w = std::max(width, 0);
        const int h = std::max(static_cast<int>(static_cast<float>(mItemHeight) * s), 0);
        if (SmartComponent* parent = FindSmartParent(); ParentSizeIsCurrent(parent))
            parent->SetChildRelativeBounds(this, getX(), getY(), w, h);
        setBounds(getX(), getY(), w, h);
    }
    else
    {
        // Without rows the height is the scale cut to a whole number, one pixel at scale 1,
        // instead of the padding alone.
        const int h = rows == 0 ? static_cast<int>(s)
                                : static_cast<int>(static_cast<float>(rows * mItemHeight + extra) * s);
        setBounds(getX(), getY(), getWidth(), h);
    }
    // Stored against a parent size the parent has not taken yet (it is being resized and lays
    // us out first), the fractions would shrink us again at its next layout; our own layout
    // follows every resize anyway.
    if (ParentSizeIsCurrent(FindSmartParent()))
        UpdateRelativeBoundsInParent();
    // Released before the signal goes out, so a receiver of Reorganized may ask for a new layout.
    mRelayouting = false;
    PlaceSeparators();
    if (mReorganized)
        (*mReorganized)();
}

int SimpleFilledComponent::LayoutGrid(int n)
{
    const float s = mScale;
    float g = std::max(static_cast<float>(mPadding) * s, 1.0f);
    const int viewWidth = getWidth();
    // The cell width is cut to whole pixels and the rest goes into the gaps. With width 318, 3
    // columns and a gap of 6 wanted as 5: 308 / 3 gives 102, the gap becomes (318 - 306) / 2 = 6,
    // and the last column starts at 216 and ends exactly at 318.
    const int c = static_cast<int>((static_cast<float>(viewWidth) - static_cast<float>(n - 1) * g) / static_cast<float>(n));
    if (n > 1)
        g = static_cast<float>(viewWidth - c * n) / static_cast<float>(n - 1);
    // The first visible item is converted to an unsigned index just when paging is on; the -1 of a
    // list without a row limit must not get that far.
    const bool paging = IsPaged() && !mShowAll && mRowsPerPage > 0;
    const std::size_t begin = paging ? static_cast<std::size_t>(mFirstVisibleItem) : 0;
    const std::size_t end =
        paging ? std::min(mShownCount, begin + static_cast<std::size_t>(mRowsPerPage) * static_cast<std::size_t>(n))
               : mShownCount;
    const int height = static_cast<int>(static_cast<float>(mItemHeight) * s);
    int rows = 0;
    int k = 0;
    for (std::size_t i = begin; i < end && i < mItems.size(); ++i)
    {
        EditableButton& item = *mItems[i];
        // Without paging, hidden items are skipped and leave no hole, as k counts placed items.
        // With paging they must be placed all the same, because items of another page were hidden
        // by the previous layout and are shown again below.
        if (!item.isVisible() && !IsPaged())
            continue;
        const int column = k % n;
        const int row = k / n;
        if (column == 0)
        {
            if (IsPaged() && !mShowAll && mRowsPerPage > 0 && rows >= mRowsPerPage)
                break;
            ++rows;
        }
        int w = c;
        if (mDynamicWidth)
        {
            // A dynamic width fits the text but never exceeds the cell. The last item of the range
            // takes the edit width, if one is set, while it is on.
            const int corner = GetCornerFlags() != 0 ? static_cast<int>(GetCornerSizePixels()) : 0;
            w = corner + TextWidth(item.GetCurrentFont(), item.GetShownText()) + 10;
            if (i + 1 == end && mEditWidth != 0 && item.GetToggleState())
                w = mEditWidth;
            w = std::min(w, c);
        }
        item.setBounds(static_cast<int>((static_cast<float>(c) + g) * static_cast<float>(column)),
                       static_cast<int>(static_cast<float>(row) * static_cast<float>(mItemHeight) * s +
                                        static_cast<float>(row) * g),
                       w, height);
        item.SetItemCorners(GetCornerFlags(), GetCornerSizePixels());
        item.SetItemBorder(HasBorder() && GetBorderThicknessPixels() > 0.0f,
                           item.GetToggleState() ? ActiveBorderColour() : GetBorderColour(),
                           HasBorder() ? GetBorderThicknessPixels() : 0.0f);
        PlaceItemParts(static_cast<int>(i));
        ++k;
    }
    // Shows the range and hides the other items in use, and does the same for their children,
    // since outside titles do not follow their button on screen.
    if (IsPaged())
        for (std::size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        {
            const bool inRange = i >= begin && i < end;
            mItems[i]->setVisible(inRange);
            for (int t = 0; t < mItems[i]->GetNumSmartChildren(); ++t)
                if (SmartComponent* child = mItems[i]->GetChild(t))
                    child->setVisible(inRange);
        }
    return rows;
}

// Fills rows from left to right by text width and returns the number of rows, or 0 if nothing was
// placed. With an adapted width it does not wrap and returns the total width with the gap after
// the last item: widths 50 and 60 with gap 4 give 118.
int SimpleFilledComponent::LayoutFlow()
{
    const float s = mScale;
    const float g = std::max(static_cast<float>(mPadding) * s, 1.0f);
    const float t = static_cast<float>(mItemHeight) * s;
    int rows = 1;
    int rowIndex = 0;
    int x = 0;
    bool lastRowHasItem = false;
    // Only the items in use take part; spare ones keep earlier texts and stay hidden.
    for (std::size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
    {
        EditableButton& item = *mItems[i];
        item.setSize(item.getWidth(), static_cast<int>(t));
        if (item.GetText().empty())
        {
            item.setVisible(false);
            continue;
        }
        // Brings back an item hidden by an earlier layout for its empty text, except where a
        // filter may have hidden it on purpose.
        if (!item.isVisible() && mNotMatching != kNotMatchingHide && !(mSelectedOnly && !item.GetToggleState()))
            item.setVisible(true);
        const int corner = GetCornerFlags() != 0 ? static_cast<int>(GetCornerSizePixels()) : 0;
        int w = corner + TextWidth(item.GetCurrentFont(), item.GetShownText()) + 10;
        const ButtonIconAttribute& icon = item.GetIcon();
        if (icon.mIconW > 0.0f && !icon.mVertical && !icon.mIconText.empty())
            w += TextWidth(icon.mIconFont, icon.mIconText) + 18;
        // The entry being typed keeps the width it has grown to and is not shrunk to its text.
        if (item.GetText() == kAdditionalElement && item.getWidth() > w)
            w = item.getWidth();
        if (!item.isVisible())
            continue;
        // Short texts still get an item at least twice as wide as it is high.
        w = std::max(w, 2 * item.getHeight());
        const bool lastOfList = mLastElement && i + 1 == mShownCount;
        if (mCross)
        {
            // The other items get 30 scaled pixels for the delete button, and their text is
            // shifted left by 24 below. The closing extra item cannot be deleted, so its button is
            // removed.
            if (lastOfList)
                item.RemoveDeleteButton();
            else
                w += static_cast<int>(30.0f * s);
        }
        if (static_cast<float>(x) + static_cast<float>(w) + g > static_cast<float>(getWidth()) &&
            !mAdaptToChildrenWidth)
        {
            ++rows;
            ++rowIndex;
            x = 0;
            lastRowHasItem = false;
        }
        item.setBounds(x, static_cast<int>((t + g) * static_cast<float>(rowIndex)), w, static_cast<int>(t));
        if (mCross && !lastOfList)
            item.SetTextXPixels(static_cast<int>(-24.0f * s));
        item.SetItemCorners(GetCornerFlags(), GetCornerSizePixels());
        item.SetItemBorder(HasBorder() && GetBorderThicknessPixels() > 0.0f,
                           item.GetToggleState() ? ActiveBorderColour() : GetBorderColour(),
                           HasBorder() ? GetBorderThicknessPixels() : 0.0f);
        PlaceItemParts(static_cast<int>(i));
        x += w + static_cast<int>(g);
        lastRowHasItem = true;
    }
    if (mAdaptToChildrenWidth)
        return x;
    if (rows == 1 && !lastRowHasItem)
        return 0;
    return rows;
}

// Separator k goes above the first item of row k, counted from 0 over visible items: with 3 a row
// and 7 visible items, the separators stand above items 3 and 6. It reads the final item positions
// and so must run after the layout.
void SimpleFilledComponent::PlaceSeparators()
{
    if (!mSeparator || mItemsPerRow == 0)
        return;
    const int d = std::max(1, static_cast<int>(2.0f * mScale));
    // PlaceItemParts has moved each item down inside its cell by this offset; taking it off again
    // puts the line at the edge of the cell and not at the picture.
    const int o = mElementResize && mElementBounds.size() == 4
                      ? static_cast<int>(static_cast<float>(mElementBounds[1]) * mScale)
                      : 0;
    std::vector<EditableButton*> visible;
    for (std::size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        if (mItems[i]->isVisible())
            visible.push_back(mItems[i]);
    const std::size_t n = static_cast<std::size_t>(mItemsPerRow);
    for (std::size_t k = 1; k <= mSeparators.size(); ++k)
    {
        SmartComponent& separator = *mSeparators[k - 1];
        if (k * n < visible.size())
        {
            separator.setBounds(0, visible[k * n]->getY() - d - o, getWidth(), d);
            separator.SetParentSize(std::max(1, getWidth()), d);
            separator.setVisible(true);
        }
        else
            separator.setVisible(false);
    }
}

void SimpleFilledComponent::TurnPage(bool forward)
{
    // One item a row pages by one, never by nothing or backwards; the flowing layout has no
    // rows of a fixed count and does not page.
    if (!IsPaged() || mShowAll || mItemsPerRow < 1)
        return;
    const int n = mItemsPerRow;
    // A step is one item less than a row, so one item stays in view as a link. With 10 items and 4
    // a row the first visible item goes 0, 3, 6 and stops there, as 10 - 4 = 6; going back gives 3
    // and 0.
    const int q = std::max(1, n - 1);
    const int shown = static_cast<int>(mShownCount);
    const int last = std::max(shown - n, 0);
    if (forward)
        mFirstVisibleItem = std::min(mFirstVisibleItem + q, last);
    else
        mFirstVisibleItem = std::max(mFirstVisibleItem - q, 0);
    if (mDisablePrevious)
        (*mDisablePrevious)(mFirstVisibleItem == 0 ? 1 : 0);
    if (mDisableNext)
        (*mDisableNext)(mFirstVisibleItem == last ? 1 : 0);
}

void SimpleFilledComponent::RelayoutItems(bool selectedOnly)
{
    // Stored first because UpdateItem reads it to decide what is visible, and the layout in turn
    // leaves hidden items out.
    mSelectedOnly = selectedOnly;
    for (std::size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        UpdateItem(static_cast<int>(i));
    Relayout();
    repaint();
}

// Turns a cell position into the final position, so it may run once after each placement; a second
// run would add the offset again. A cell at 100, 40 with bounds "5,3,30,30" at scale 2 puts the
// item at 110, 46 with size 60 by 60. The title offset counts from this moved position.
void SimpleFilledComponent::PlaceItemParts(int index)
{
    EditableButton& item = *mItems.at(static_cast<std::size_t>(index));
    const float s = mScale;
    const auto scaled = [s](int32_t v) { return static_cast<int>(static_cast<float>(v) * s); };
    if (mElementResize && mElementBounds.size() == 4)
    {
        item.setBounds(item.getX() + scaled(mElementBounds[0]), item.getY() + scaled(mElementBounds[1]),
                       scaled(mElementBounds[2]), scaled(mElementBounds[3]));
        item.SetItemCorners(VDrawable::kAllSides, 200.0f);
        item.SetItemBorder(item.HasBorder(), item.GetBorderColour(), 2.0f * GetBorderThicknessPixels() * s);
    }
    if (mTitleOutside && mTitleBounds.size() == 4)
        if (SmartComponent* title = item.FindChild(TitleName(item.GetText()), false))
        {
            const int width = mTitleButton ? TextWidth(title->GetCurrentFont(), item.GetText()) + 20
                                           : scaled(mTitleBounds[2]);
            title->setBounds(item.getX() + scaled(mTitleBounds[0]), item.getY() + scaled(mTitleBounds[1]), width,
                             scaled(mTitleBounds[3]));
        }
}

// ---------------------------------------------------------------------------------------------
// Item look

juce::Colour SimpleFilledComponent::ActiveBorderColour() const
{
    return IsSet(mBorderColourActive) ? mBorderColourActive : mTextColourActive;
}

juce::Colour SimpleFilledComponent::HighlightColour(juce::Colour colour) const
{
    // The clamp keeps the result within a byte: 0.5 becomes 128, and 1.5 is treated as 1 and
    // becomes 255, where the plain product would not fit.
    const float alpha = std::clamp(mHighlightAlpha, 0.0f, 1.0f);
    return colour.withAlpha(static_cast<juce::uint8>(std::lround(alpha * 255.0f)));
}

void SimpleFilledComponent::InitItem(EditableButton& item)
{
    const float s = mScale;
    const int height = static_cast<int>(static_cast<float>(mItemHeight) * s);
    item.setSize(height, height);
    item.SetParentSize(std::max(1, height), std::max(1, height));
    item.SetFont(GetFont().withHeight(GetFont().getHeight() * s));
    if (mHasIcon)
    {
        // The icon size is turned from pixels into a share of the item height once, as all items
        // use the same mIcon. Size 12 at height 24 becomes 0.5; dividing again for the second item
        // would shrink it to almost nothing. A height of 0 puts the conversion off.
        if (!mIconRatioConverted && mIcon.mIconSize > 0.0f && height > 0)
        {
            mIcon.mIconSize = mIcon.mIconSize / static_cast<float>(height);
            mIconRatioConverted = true;
        }
        Button::SetIconAttributes(item, mIcon);
    }
    ButtonToggleAttribute toggle;
    toggle.mToggle = true;
    toggle.mImageOn = mImageOn;
    toggle.mImageOff = mImageOff;
    // Without a hover picture the normal one is used, so the item does not go blank under the
    // mouse.
    toggle.mImageHoverOn = mImageOnHover.empty() ? mImageOn : mImageOnHover;
    toggle.mImageHoverOff = mImageOffHover.empty() ? mImageOff : mImageOffHover;
    toggle.mImageDisabled = mImageDisable;
    toggle.mTextColourOn = mTextColourActive;
    toggle.mTextColourHover = mTextColourHover;
    toggle.mBackgroundColourOn = mItemActiveColour;
    Button::SetToggleAttributes(item, toggle);
    ApplyItemColours(item);
    item.SetInputRestriction(mMaximumTypedLength > 0 ? mMaximumTypedLength : 32,
                             mAllowedCharacters.empty() ? std::string(TextBox::kLimitedCharacters) : mAllowedCharacters);
    item.SetMaximumCaptionLength(mMaxCaptionLength);
    item.SetJustification(GetJustification());
    if (HasBorder() && GetBorderThicknessPixels() > 0.0f)
    {
        item.SetItemBorder(true, GetBorderColour(), GetBorderThicknessPixels());
        item.SetBorderColourOn(ActiveBorderColour());
    }
    for (const auto& drawable : mTemplate)
        item.AddDrawable(CopyDrawable(drawable.get()));
    item.LayoutChildren();
}

void SimpleFilledComponent::ApplyItemColours(Button& b)
{
    b.SetTextColour(GetTextColour());
    b.SetBackgroundColourOn(mItemActiveColour);
    b.SetBackgroundColourOff(mItemBackgroundColour);
    b.SetBackgroundColour(mItemBackgroundColour);
    b.GetHoverColour() = mItemHoverColour;
    // Repainting on mouse movement is needed just when the hover colour can be seen.
    b.setRepaintsOnMouseActivity(mItemHoverColour.getAlpha() != 0);
    b.SetTextColourOn(IsSet(mTextColourActive) ? mTextColourActive : GetTextColour());
    b.SetTextColourHover(mTextColourHover);
    b.SetTextColourOff(GetTextColour());
    if (IsSet(GetDisabledTextColour()))
        b.SetDisabledTextColour(GetDisabledTextColour());
    // Besides the colours this also subscribes to the button's clicks, so new items and title
    // buttons reach onSmartComponentClicked. The destructor and UpdateTitle take the subscription
    // back.
    AddListener(&b, this);
}

// In obscuring mode an item that is on gets the active colour as its plain background; otherwise
// the normal one is returned. The index plays no part here.
juce::Colour SimpleFilledComponent::GetItemBackgroundColour(int, bool on) const
{
    if (mNotMatching == kNotMatchingObscure && on)
        return mItemActiveColour;
    return mItemBackgroundColour;
}

// Folder, name and extension are simply joined, so the folder must end with its own separator:
// "pics/" with "Bass" and "png" gives "pics/Bass.png", or "pics/hover/Bass.png" for hover. Paths
// are cached when found; a miss is not, so a picture added later turns up at the next call.
std::string SimpleFilledComponent::GetItemImagePath(const std::string& name, bool hover, bool fallback)
{
    const std::string key = hover ? name + "_hover" : name;
    if (const auto found = mImageCache.find(key); found != mImageCache.end())
        return found->second;
    if (mImageFolder.empty())
        return {};
    const std::string folder = mImageFolder + (hover ? "hover/" : "");
    VelmoraImageManager* images = VelmoraImageManager::GetInstance();
    std::string full;
    // A value is a file name, never a way out of the picture folder.
    if (!LeavesFolder(name) && images->FindImageFile(folder + name + "." + mImageExtension, full, false, false))
        return mImageCache[key] = full;
    if (!fallback)
        return {};
    // The default picture is kept apart from the values' own, so a value asked again without
    // the fallback still has none.
    const std::string defaultKey = std::string(1, '\0') + (hover ? "default_hover" : "default");
    // The leading zero character in this key keeps a value that is itself called "default" from
    // sharing the entry.
    if (const auto found = mImageCache.find(defaultKey); found != mImageCache.end())
        return found->second;
    if (images->FindImageFile(folder + "default." + mImageExtension, full, false, false))
        return mImageCache[defaultKey] = full;
    return {};
}

void SimpleFilledComponent::UpdateListenersColor()
{
    if (!mUpdateListenersColor)
        return;
    juce::Colour colour;
    // With nothing selected the title colour is sent, otherwise the selected title colour, each
    // with a text colour as fallback. The receiver gets eight capital hex digits with alpha first,
    // so opaque red is "FFFF0000".
    if (GetSelectedNames().empty())
        colour = IsSet(mTitleTextColour) ? mTitleTextColour : GetTextColour();
    else
        colour = IsSet(mTitleTextSelectedColour) ? mTitleTextSelectedColour : mTextColourActive;
    (*mUpdateListenersColor)(colour.toDisplayString(true).toUpperCase().toStdString());
}

void SimpleFilledComponent::SetTextColorActive(const std::string& text)
{
    mTextColourActive = ColourFromHexString(text);
    // Also becomes the selected title colour, so the UpdateListenersColor call below sends the new
    // colour when something is selected.
    mTitleTextSelectedColour = mTextColourActive;
    // Spare buttons are included, as they may be shown again by a later fill without passing
    // through InitItem.
    for (EditableButton* item : mItems)
    {
        item->SetTextColourOn(mTextColourActive);
        if (HasBorder() && GetBorderThicknessPixels() > 0.0f)
            item->SetBorderColourOn(ActiveBorderColour());
    }
    UpdateListenersColor();
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Browsing

void SimpleFilledComponent::HighlightItem(int index, float)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size())
        return;
    EditableButton& item = *mItems[static_cast<std::size_t>(index)];
    item.SetForcedHover(true);
    item.mouseEnter(MouseEventSnapshot{}.Rebuild());
    item.repaint();
    // The previous item is released unless it is the same one, which would otherwise lose the
    // hover it has just been given. The separate flag is needed because an index alone cannot say
    // that nothing was highlighted yet.
    if (mHasHighlight && mHighlightedItem != index && static_cast<std::size_t>(mHighlightedItem) < mItems.size())
    {
        EditableButton& previous = *mItems[static_cast<std::size_t>(mHighlightedItem)];
        previous.SetForcedHover(false);
        previous.mouseExit(MouseEventSnapshot{}.Rebuild());
        previous.repaint();
    }
    mHighlightedItem = index;
    mHasHighlight = true;
}

void SimpleFilledComponent::ScrollToItem(int index)
{
    if (mZoomable == nullptr || index < 0 || static_cast<std::size_t>(index) >= mItems.size())
        return;
    juce::Viewport& viewport = mZoomable->GetViewport();
    const EditableButton& item = *mItems[static_cast<std::size_t>(index)];
    const juce::Point<int> position = viewport.getViewPosition();
    // The item's place relative to the view is handed over as if it were the mouse position: an
    // item at 500 in a view scrolled to 300 counts as 200. The viewport scrolls when that lies
    // within one item height of its edge or beyond, and the large speed limit lets it get there in
    // one step.
    viewport.autoScroll(-position.x, item.getY() - position.y, item.getHeight(), 10000);
}
}
