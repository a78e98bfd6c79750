/*
 * Draws the titles above a result list and turns clicks on them into sort changes reported to
 * listeners. The owner fills the columns first; UpdateAfterChildrenLoading then binds each column
 * to its child widgets by name, selects column 0 and lets painting begin. A click is mapped back
 * to its column by FindColumnOf, changes that column's order or choice or the sort column, and is
 * passed on through the two Notify methods. Sorting itself is left to the listeners. Columns
 * without a header widget have their titles painted here.
 */
#include "vezivarozedora/src/widgets/ResultListHeader.h"

#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/graphics/VDrawable.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
// An empty name gives the default JUCE font, and heights under 1 are raised to 1.
juce::Font FontOf(const std::string& name, float height)
{
    juce::Font font = name.empty() ? juce::Font() : VFont::GetInstance()->GetFontOrDefault(name);
    return font.withHeight(std::max(1.0f, height));
}
}

// Copies what it needs from the attributes, so they need not outlive the call. An empty title font
// falls back to the list font. The default menu runner opens the menu asynchronously and returns
// at once; SetMenuRunner can replace it.
ResultListHeader::ResultListHeader(const std::string& name, const ResultListAttributes& attributes)
    : SmartComponent(name),
      ISmartComponentListener(name + "_Listener"),
      mDisplayTitle(attributes.mDisplayTitle),
      mTitleColour(attributes.mTitleColour),
      mHeaderColour(attributes.mHeaderColour),
      mBarColour(attributes.mBarColour),
      mTextActiveColour(attributes.mTextActiveColour),
      mTextGreyColour(attributes.mTextGreyColour),
      mTitleFontName(attributes.mFontTitle.empty() ? attributes.mFont : attributes.mFontTitle),
      mFontName(attributes.mFont),
      mTitleFontSize(attributes.mFontSizeTitle),
      mFontSize(attributes.mFontSize),
      mScrollbarWidth(attributes.mScrollbarWidth),
      mPaddingX(attributes.mPaddingX),
      mMenuRunner([](juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void(int)> done)
                  { menu.showMenuAsync(options, std::move(done)); })
{
    // Makes a slot that parses a hex colour into one member. The member is captured by reference,
    // so only members of this header may be passed, not locals of the constructor.
    const auto colourSlot = [this](juce::Colour& target)
    {
        return SlotOf<e_void_string>(
            [this, &target](const std::string& text)
            {
                target = ColourFromHexString(text);
                repaint();
            });
    };
    RegisterSlot<e_void_string>("SetTitleColor", colourSlot(mTitleColour));
    // This colour paints the subtitle. The sort column's title uses GetTextColour instead, so this
    // slot does not change it.
    RegisterSlot<e_void_string>("SetTextActiveColor", colourSlot(mTextActiveColour));
}

// The listener part detaches from every column child it watches before the children go.
ResultListHeader::~ResultListHeader() = default;

// Needs the columns already in mColumns, since columns added later get no child widgets here. It
// is meant to run once: a second call would divide the font sizes again.
void ResultListHeader::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (getWidth() > 0)
    {
        // From here on the sizes are fractions of the width, and painting multiplies them by the
        // current width so that text grows with the header. A size of 14 loaded at width 700
        // becomes 0.02, which gives 28 at width 1400.
        mTitleFontSize /= static_cast<float>(getWidth());
        mFontSize /= static_cast<float>(getWidth());
    }
    const std::string name = getName().toStdString();
    for (std::size_t c = 0; c < mColumns.size(); ++c)
    {
        // Child names count from 1, so column 0 looks for "<header> Sort Button 1". A child that
        // is absent, or is not a Button where one is expected, leaves a null pointer that the
        // other methods check for.
        const std::string n = std::to_string(c + 1);
        ChoiceSelector& column = mColumns[c];
        column.mSortButton = dynamic_cast<Button*>(FindChild(name + " Sort Button " + n, true));
        column.mSelectorButton = dynamic_cast<Button*>(FindChild(name + " Sel Button " + n, true));
        column.mHeader = FindChild(name + " Header Component " + n, true);
        // The casts give the list a single element type. The call below names SmartComponent
        // because this class's own AddListener, which takes an IListener, hides the inherited one.
        for (SmartComponent* child : {static_cast<SmartComponent*>(column.mSortButton),
                                      static_cast<SmartComponent*>(column.mSelectorButton), column.mHeader})
            if (child != nullptr)
                SmartComponent::AddListener(child, this);
    }
    // Gives the widgets their first colours and visibility. It does nothing when there are no
    // columns.
    SelectSortColumn(0);
    mReady = true;
}

void ResultListHeader::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    mLoadedWidth = static_cast<float>(getWidth());
}

// Places the columns from left to right: each Layout call returns the x at which the next column
// starts. All of them get the same available width, the header less its padding on both sides, so
// 800 with a padding of 0.05 starts at 40 and offers 720.
void ResultListHeader::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    for (ChoiceSelector& column : mColumns)
        for (Button* button : {column.mSortButton, column.mSelectorButton})
            if (button != nullptr)
                button->LayoutChildren();
    const int width = getWidth();
    const int padding = static_cast<int>(static_cast<float>(width) * mPaddingX);
    int x = padding;
    for (ChoiceSelector& column : mColumns)
        x = column.Layout(x, width - 2 * padding);
}

// Moves the sort column and recolours the widgets without telling the listeners; callers notify
// separately. An index out of range, negative ones included, keeps the current column.
void ResultListHeader::SelectSortColumn(int column)
{
    if (column < 0 || static_cast<std::size_t>(column) >= mColumns.size())
        return;
    mSortColumn = static_cast<std::size_t>(column);
    for (std::size_t j = 0; j < mColumns.size(); ++j)
    {
        Button* sort = mColumns[j].mSortButton;
        if (sort == nullptr)
            continue;
        const juce::Colour colour = j == mSortColumn ? GetTextColour() : mTextGreyColour;
        sort->SetTextColourOn(colour);
        sort->SetTextColourOff(colour);
        // With a header widget the column can be chosen by clicking that, so its sort button shows
        // only while it is the sort column. Without one the button stays visible, as it is then
        // the way to choose the column.
        if (mColumns[j].mHeader != nullptr)
            sort->setVisible(j == mSortColumn);
        sort->repaint();
    }
    for (std::size_t j = 0; j < mColumns.size(); ++j)
        if (SmartComponent* header = mColumns[j].mHeader)
        {
            header->SetTextColour(j == mSortColumn ? GetTextColour() : mTextGreyColour);
            header->repaint();
        }
}

int ResultListHeader::FindColumnOf(const SmartComponent* widget, int& which) const
{
    for (std::size_t c = 0; c < mColumns.size(); ++c)
    {
        const ChoiceSelector& column = mColumns[c];
        // 1 is the sort button, 2 the selector button, 3 the header widget and 0 no match. The
        // click and hover handlers branch on these numbers.
        which = widget == column.mSortButton ? 1 : widget == column.mSelectorButton ? 2 : widget == column.mHeader ? 3 : 0;
        // The null test matters because a column lacking one of its children holds a null pointer,
        // which a null widget would otherwise match.
        if (widget != nullptr && which != 0)
            return static_cast<int>(c);
    }
    which = 0;
    return -1;
}

// Down stands for the normal order and up for the inverted one. Call it after changing
// mInvertedOrder, since the button does not follow the flag by itself.
void ResultListHeader::ShowCaret(ChoiceSelector& column)
{
    if (column.mSortButton == nullptr)
        return;
    const std::string caret = column.mInvertedOrder ? kCaretUp : kCaretDown;
    // A button the document made an icon shows the caret as its icon; its text would be drawn
    // beside it in the text font, which has no caret.
    if (!column.mSortButton->GetIcon().mIconText.empty())
        column.mSortButton->SetIconText(caret);
    else
    {
        column.mSortButton->SetText(caret);
        column.mSortButton->SetTextOn(caret);
    }
    column.mSortButton->repaint();
}

void ResultListHeader::NotifySortChanged(std::size_t column)
{
    const ChoiceSelector& record = mColumns[column];
    // The walk uses a copy because a listener may add or remove listeners from inside its
    // callback, which could invalidate an iterator into the live set. One added during the walk is
    // first called at the next change.
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            listener->OnSortChanged(column, record.mSelectedChoice, record.mInvertedOrder);
}

// Walks a copy of the set as NotifySortChanged does. The flag reaches the listeners as fromUser.
void ResultListHeader::NotifySortColumnSelected(std::size_t column, uint64_t value, bool flag)
{
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            listener->OnSortChoiceChanged(column, static_cast<std::size_t>(value), flag);
}

// A sort button flips or selects its column, a selector button opens the menu of choices, and a
// header widget does the same as a sort button but also reports a newly chosen column through
// OnSortChoiceChanged.
void ResultListHeader::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    int which = 0;
    const int found = FindColumnOf(widget, which);
    if (found < 0)
        return;
    const auto c = static_cast<std::size_t>(found);
    ChoiceSelector& column = mColumns[c];
    if (which == 1)
    {
        // Only a click on the current sort column flips the order. Another column is selected with
        // the order it had before, since each column keeps its own flag.
        if (c == mSortColumn)
            column.mInvertedOrder = !column.mInvertedOrder;
        ShowCaret(column);
        // Listeners are told before the selection moves, so GetSortColumn still returns the
        // previous column during this call; they should use the column passed to them.
        NotifySortChanged(c);
        SelectSortColumn(found);
        return;
    }
    if (which == 2)
    {
        // With fewer than two choices there is nothing to pick, so no menu opens.
        if (column.mChoices.size() < 2)
            return;
        juce::PopupMenu menu;
        // Ids are the index plus one, because 0 is the answer for a cancelled menu. The third
        // choice has id 3 and is turned back into index 2 in the callback.
        for (std::size_t i = 0; i < column.mChoices.size(); ++i)
            menu.addItem(static_cast<int>(i) + 1, Utf8ToJuce(column.mChoices[i]), true, i == column.mSelectedChoice);
        // Item height 0: the look-and-feel's own.
        const auto options = juce::PopupMenu::Options().withTargetComponent(column.mSelectorButton);
        // The callback captures the column's index and not the local reference, which would dangle
        // if the vector of columns were changed while the menu is open.
        mMenuRunner(menu, options,
                    [self = juce::Component::SafePointer<ResultListHeader>(this), c, found](int id)
                    {
                        // Answered after the menu closed: the header may be gone, or have lost
                        // its columns meanwhile.
                        if (self == nullptr || c >= self->mColumns.size() || id < 1 ||
                            static_cast<std::size_t>(id) > self->mColumns[c].mChoices.size())
                            return;
                        ChoiceSelector& chosen = self->mColumns[c];
                        chosen.mSelectedChoice = static_cast<std::size_t>(id - 1);
                        chosen.mTitle = chosen.mChoices[chosen.mSelectedChoice];
                        self->NotifySortColumnSelected(c, chosen.mSelectedChoice, true);
                        // A new choice in the current sort column sends OnSortChoiceChanged alone.
                        // In another column it also moves the sort there and sends OnSortChanged.
                        if (c != self->mSortColumn)
                        {
                            self->SelectSortColumn(found);
                            self->NotifySortChanged(c);
                        }
                        self->repaint();
                    });
        return;
    }
    if (c != mSortColumn)
    {
        SelectSortColumn(found);
        NotifySortColumnSelected(c, 0, true);
    }
    else
    {
        column.mInvertedOrder = !column.mInvertedOrder;
        ShowCaret(column);
    }
    NotifySortChanged(c);
    repaint();
}

// Hovering lights up header widgets only; the buttons keep the colours given by SelectSortColumn.
void ResultListHeader::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    int which = 0;
    if (FindColumnOf(widget, which) < 0 || which != 3)
        return;
    widget->SetTextColour(GetTextColour());
    widget->repaint();
}

void ResultListHeader::onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent&)
{
    int which = 0;
    const int c = FindColumnOf(widget, which);
    if (c < 0 || which != 3)
        return;
    // The sort column stays lit after the mouse leaves, and the others go back to grey.
    widget->SetTextColour(static_cast<std::size_t>(c) == mSortColumn ? GetTextColour() : mTextGreyColour);
    widget->repaint();
}

void ResultListHeader::PaintBackground(juce::Graphics& g)
{
    // Until the children are loaded the font sizes are still absolute, and multiplying them by the
    // width would give huge text.
    if (!mReady)
        return;
    const int width = getWidth();
    const int height = getHeight();
    const int padding = static_cast<int>(static_cast<float>(width) * mPaddingX);
    const int available = width - 2 * padding;
    g.setColour(GetBackgroundColour());
    g.fillRect(g.getClipBounds());

    int q = 0;
    int top = 0;
    if (!mTitle.empty())
    {
        // A title reserves the upper half, even when mDisplayTitle hides its text. At height 80, q
        // is 20 and top is 40: the title lies between 20 and 40 and the columns fill 40 to 80.
        // Without a title the columns get the full height.
        q = height / 4;
        top = 2 * q;
    }
    const float w = static_cast<float>(width);
    if (mDisplayTitle && !mTitle.empty())
    {
        g.setColour(mTitleColour);
        g.setFont(FontOf(mTitleFontName, w * mTitleFontSize));
        g.drawText(Utf8ToJuce(mTitle), padding, q, available, top - q, juce::Justification::centredLeft, false);
    }
    if (mDisplayTitle && !mSubtitle.empty())
    {
        const int quarter = static_cast<int>(static_cast<float>(available) * 0.25f);
        g.setColour(mTextActiveColour);
        g.setFont(FontOf(mFontName, w * mTitleFontSize));
        g.drawText(Utf8ToJuce(mSubtitle), quarter, q, available - quarter, top - q, juce::Justification::centredLeft,
                   false);
    }
    // The gaps between the columns first: a title starts on its column's edge, and a gap drawn
    // over it would cut its first stroke (one pixel wide at 60 %).
    g.setColour(GetBackgroundColour());
    // Starts at 1 because the first column has no neighbour on its left.
    for (std::size_t c = 1; c < mColumns.size(); ++c)
        g.fillRect(mColumns[c].mX, top, 1, height - top);
    g.setFont(FontOf(mFontName, w * mFontSize));
    for (std::size_t c = 0; c < mColumns.size(); ++c)
    {
        const ChoiceSelector& column = mColumns[c];
        if (column.mHeader != nullptr)
        {
            // Its own text shows the title; set only on a change, so painting stays quiet.
            if (column.mHeader->GetText() != column.mTitle)
                column.mHeader->SetText(column.mTitle);
            continue;
        }
        g.setColour(c == mSortColumn ? GetTextColour() : mHeaderColour);
        g.drawText(Utf8ToJuce(column.mTitle), column.mTextX, top, column.mTextWidth, height - top,
                   juce::Justification(column.mJustification), false);
    }
    // A line one pixel high runs from the left padding to the right edge, 4 scaled pixels above
    // the bottom: y is 36 for height 40 at scale 1.
    if (padding < width)
    {
        g.setColour(mBarColour);
        g.fillRect(padding, static_cast<int>(static_cast<float>(height) - 4.0f * GetRenderScale()), width - padding, 1);
    }
}
}
