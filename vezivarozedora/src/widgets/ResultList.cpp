/*
 * Turns pointer, key and timer events into a selection, a hovered row and activations, and paints
 * the rows from the same state. A click or arrow key changes mSelection at once, then leaves
 * mCurrentRow and the button and modifier flags for the activation timer, which hands them to
 * ActivateCurrentRow and clears them. Painting, hit testing and scrolling share
 * GetRowHeightPixels, so they agree at any width. Cell texts and the row count are asked from
 * mRowSource each time they are needed, hence the repeated range checks. Listeners are told
 * through the virtual Notify methods, which subclasses can override.
 */
#include "vezivarozedora/src/widgets/ResultList.h"

#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/graphics/VDrawable.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

// Listeners may detach themselves or others from inside their call.
template <typename Listener, typename Call>
void CallEachListener(const std::set<Listener*>& set, Call&& call)
{
    // Iterating over a copy keeps the loop valid when a listener erases itself from the live set.
    // The look into the live set then skips a listener detached by an earlier one: if A's call
    // removes B, B is not called. A listener added during the loop first hears the next event.
    const std::set<Listener*> copy = set;
    for (Listener* listener : copy)
        if (set.count(listener) != 0)
            call(listener);
}
}

// The row source is kept as a plain pointer and is not deleted here, so it has to outlive the
// list. Colours, font and sizes are copied out of the attributes because slots and loading change
// them later, while mAttributes keeps what was passed in.
ResultList::ResultList(const std::string& name, const ResultListAttributes& attributes, ISRows* rows)
    : SmartComponent(name),
      mRowSource(rows),
      mTextHoverColour(attributes.mTextHoverColour),
      mTextActiveColour(attributes.mTextActiveColour),
      mTextGreyColour(attributes.mTextGreyColour),
      mBgHoverColour(attributes.mBgHoverColour),
      mBgActiveColour(attributes.mBgActiveColour),
      mBarColour(attributes.mBarColour),
      mFontName(attributes.mFont),
      mFontSize(attributes.mFontSize),
      mRowHeight(attributes.mRowHeight),
      mPaddingX(attributes.mPaddingX),
      mNonClickableIcon(attributes.mNonClickableIcon),
      mAttributes(attributes),
      mClock([] { return std::chrono::steady_clock::now(); })
{
    // Reads mClock, which the initialiser list has already set. A clock given later through
    // SetClock should run on the same time base, since mouseUp subtracts this value from the new
    // clock's reading.
    mLastClickTime = NowTicks();
    setWantsKeyboardFocus(true);
    mListChanged = std::make_unique<SignalOf<e_void_void>>();
    mListDoubleClicked = std::make_unique<SignalOf<e_void_void>>();
    RegisterSignal("ListChanged", mListChanged.get());
    RegisterSignal("ListDoubleClicked", mListDoubleClicked.get());
    const auto colourSlot = [this](juce::Colour& target)
    {
        // The slot holds a reference to the colour member itself, not to a local, so it stays
        // valid after colourSlot returns and for as long as the list lives. A colour set this way
        // shows at the next paint.
        return SlotOf<e_void_string>(
            [this, &target](const std::string& text)
            {
                target = ColourFromHexString(text);
                repaint();
            });
    };
    RegisterSlot<e_void_string>("SetTextHoverColor", colourSlot(mTextHoverColour));
    RegisterSlot<e_void_string>("SetTextActiveColor", colourSlot(mTextActiveColour));
    RegisterSlot<e_void_string>("SetBgActiveColor", colourSlot(mBgActiveColour));
}

// Both timers call back into this object, so they are stopped before its members go away.
ResultList::~ResultList()
{
    stopTimer(kActivationTimer);
    stopTimer(kTextScrollTimer);
}

ResultListAttributes ResultList::GetResultListAttributes(const ResultListAttributes::Node* node,
                                                         const std::string& name, XMLReadContext& context)
{
    return ResultListAttributes::Read(node, name, context);
}

// Counts in units of 100 ns to match kDoubleClickTicks: a gap of 0.25 s is 2,500,000 ticks, below
// the limit of 4,000,000.
int64_t ResultList::NowTicks() const
{
    return std::chrono::duration_cast<Ticks>(mClock().time_since_epoch()).count();
}

// Scales mRowHeight by the current width over the declared one. A row height of 24 declared at
// width 400 becomes 36 pixels at width 600; fractions are cut off, so width 410 gives 24.6 and
// thus 24. The lower bound of one pixel also protects the divisions by this value in the hit
// testing and painting code.
int ResultList::GetRowHeightPixels() const
{
    const float width = static_cast<float>(getWidth());
    float declared = mDeclaredWidth > 0.0f ? mDeclaredWidth : static_cast<float>(GetDeclaredBounds()[2]);
    if (declared <= 0.0f)
        declared = width;
    // Without any width the row height is taken as it stands; never below one pixel.
    const float pixels = declared > 0.0f ? mRowHeight / declared * width : mRowHeight;
    return std::max(1, static_cast<int>(pixels));
}

// mFontSize changes its unit during loading: before it is a height in pixels, afterwards a
// fraction of the list's width, so the text grows with the rows. mLoaded tells which of the two
// applies.
juce::Font ResultList::GetCellFont() const
{
    const float height = mLoaded ? static_cast<float>(getWidth()) * mFontSize : mFontSize;
    juce::Font font = mFontName.empty() ? juce::Font() : VFont::GetInstance()->GetFontOrDefault(mFontName);
    return font.withHeight(std::max(1.0f, height));
}

bool ResultList::IsSelected(int row) const
{
    return std::find(mSelection.begin(), mSelection.end(), row) != mSelection.end();
}

// The blank extra rows count as hits, so a result may equal or exceed the source's row count and
// callers must compare it themselves. With 10 rows, one extra row and a height of 20, y = 205
// gives 10 and y = 225 gives -1.
int ResultList::GetRowAt(int y) const
{
    const int q = y / GetRowHeightPixels();
    if (q < 0 || q >= mRowSource->GetNbRows() + mExtraRows)
        return -1;
    return q;
}

int ResultList::GetRowY(int row) const
{
    if (row < 0 || row >= mRowSource->GetNbRows())
        return 0;
    return row * GetRowHeightPixels();
}

// Does nothing without a zoomable view.
void ResultList::ScrollToRow(int row)
{
    if (mZoomView == nullptr)
        return;
    juce::Viewport& viewport = mZoomView->GetViewport();
    const juce::Rectangle<int> visible = viewport.getViewArea();
    // autoScroll expects a pointer position relative to the view and scrolls when it lies within
    // the border, here three rows. With rows of 20 pixels, row 30 sits at 600; a view of height
    // 220 whose top is at 400 sees it at 200, past 220 - 60 = 160, and moves down by 40. The huge
    // speed limit lets the whole distance be covered in one call.
    viewport.autoScroll(-visible.getX(), GetRowY(row) - visible.getY(), 3 * GetRowHeightPixels(), INT_MAX / 2);
}

// Starts one row before the one at the view's top edge, and at 0 when the top lies on no row. With
// rows of 20 pixels, a top of 100 gives row 4.
int ResultList::GetFirstVisibleRow() const
{
    if (mZoomView == nullptr)
        return 0;
    const int top = mZoomView->GetViewport().getViewArea().getY();
    return std::min(std::max(0, GetRowAt(top) - 1), mRowSource->GetNbRows());
}

// The result is exclusive, one past the last row to paint: with rows of 20 pixels, a bottom of 300
// gives 299 / 20 + 1 = 15, so rows up to 14 are included. Without a view all rows count as
// visible.
int ResultList::GetLastVisibleRow() const
{
    const int count = mRowSource->GetNbRows();
    if (mZoomView == nullptr)
        return count;
    const int bottom = mZoomView->GetViewport().getViewArea().getBottom();
    // A view reaching past the last row shows every row up to the end.
    const int q = (bottom - 1) / GetRowHeightPixels();
    if (bottom - 1 < 0)
        return 0;
    return std::clamp(q + 1, 0, count);
}

// To be called after the source's rows have changed. The hovered index is dropped because it may
// now mean another row, while the selection's indices are kept as they are.
void ResultList::RefreshRows()
{
    mHoveredRow = -1;
    // Stops LayoutChildren from scrolling to the selection, so a refresh leaves the reader's place
    // in the list alone. The flag covers just this one layout.
    mKeepScroll = true;
    LayoutChildren();
    mKeepScroll = false;
    repaint();
    (*mListChanged)();
}

// The extra rows leave blank space below the last one: 10 rows and one extra at 20 pixels make
// 220. An empty list without extra rows still gets the height of one row.
void ResultList::FitHeightToRows()
{
    const int rows = std::max(1, mRowSource->GetNbRows() + mExtraRows);
    setBounds(getX(), getY(), getWidth(), rows * GetRowHeightPixels());
}

void ResultList::LayoutChildren()
{
    // The height has to be right before ScrollToRow runs, since a viewport scrolls no further than
    // its content reaches.
    FitHeightToRows();
    SmartComponent::LayoutChildren();
    if (!mKeepScroll)
        ScrollToRow(mSelection.empty() ? 0 : mSelection.front());
    const int width = getWidth();
    const int padding = static_cast<int>(static_cast<float>(width) * mPaddingX);
    // Columns are placed from left to right, each call returning the x at which the next column
    // starts. All of them are given the same total, the width less the padding on both sides.
    int x = padding;
    for (ChoiceSelector& column : mColumns)
        x = column.Layout(x, width - 2 * padding);
}

void ResultList::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Without a declared width, the width at loading time becomes the reference, so rows have
    // exactly mRowHeight pixels there and scale from it afterwards.
    if (mDeclaredWidth <= 0.0f)
        mDeclaredWidth = GetDeclaredBounds()[2] > 0 ? static_cast<float>(GetDeclaredBounds()[2])
                                                    : static_cast<float>(getWidth());
    mLoaded = true;
    // Converts pixels into a fraction of the width: 14 at width 400 becomes 0.035, which
    // GetCellFont turns into 21 at width 600. The value is replaced in place, so a second pass
    // would divide it again.
    if (getWidth() > 0)
        mFontSize /= static_cast<float>(getWidth());
}

// Repeats the search for the enclosing view, in case the list was attached to it after the last
// change of hierarchy.
void ResultList::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    parentHierarchyChanged();
}

void ResultList::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    // Only the nearest zoomable ancestor is looked at, and only if it scrolls this list directly.
    // For a list nested deeper in the scrolled content, mZoomView is not set from it, as row
    // positions would not be view positions.
    if (auto* zoom = findParentComponentOfClass<ZoomableComponent>())
        if (zoom->GetAttached() == this)
            mZoomView = zoom;
}

int ResultList::GetColumnTextWidth(std::size_t column) const
{
    return column < mColumns.size() ? mColumns[column].mTextWidth : 0;
}

// A hook for subclasses, called for each painted row before the selected and hovered colours are
// applied. Its colours therefore show on plain rows only, and are dimmed afterwards if the row is
// disabled.
void ResultList::AdjustRowColours(juce::Colour&, juce::Colour&, int) const {}

// A hook for subclasses. A disabled row is painted dimmed, is not selected by a plain click and is
// not activated; Ctrl and Shift clicks can still put it into the selection.
bool ResultList::IsRowEnabled(int) const
{
    return true;
}

// Paints in three passes over the same rows: backgrounds, separators, then texts. The separators
// come after the backgrounds so that a selected row's fill does not cover them.
void ResultList::PaintBackground(juce::Graphics& g)
{
    if (!mLoaded)
        return;
    const juce::Rectangle<int> clip = g.getClipBounds();
    g.setColour(GetBackgroundColour());
    g.fillRect(clip);

    const int width = getWidth();
    const int rowHeight = GetRowHeightPixels();
    const int padding = static_cast<int>(static_cast<float>(width) * mPaddingX);
    // Only the rows of the viewport that meet the clip: a long list costs one page.
    const int first = std::max(GetFirstVisibleRow(), clip.getY() / rowHeight);
    // Exclusive, like GetLastVisibleRow: the added one includes the row that the clip's bottom
    // edge cuts through.
    const int last = std::min(GetLastVisibleRow(), clip.getBottom() / rowHeight + 1);
    const auto rowArea = [&](int row) { return juce::Rectangle<int>(padding, rowHeight * row, width, rowHeight); };

    for (int row = first; row < last; ++row)
    {
        const juce::Rectangle<int> area = rowArea(row);
        if (!area.intersects(clip))
            continue;
        // Selection wins over hover and highlight, here and for the text colours below. Rows that
        // are neither keep the background already filled in.
        if (IsSelected(row))
            g.setColour(mBgActiveColour);
        else if (row == mHoveredRow || row == mHighlightedRow)
            g.setColour(mBgHoverColour);
        else
            continue;
        g.fillRect(area);
    }
    g.setColour(GetTextColour().withMultipliedAlpha(0.1f));
    for (int row = first; row < last; ++row)
        if (rowArea(row).intersects(clip))
            g.fillRect(padding, rowHeight * (row + 1) - 1, width, 1);

    const juce::Font font = GetCellFont();
    for (int row = first; row < last; ++row)
    {
        if (!rowArea(row).intersects(clip))
            continue;
        const int y = rowHeight * row;
        juce::Colour main = GetTextColour();
        juce::Colour secondary = mTextGreyColour;
        AdjustRowColours(main, secondary, row);
        if (IsSelected(row))
            main = secondary = mTextActiveColour;
        else if (row == mHoveredRow || row == mHighlightedRow)
            main = secondary = mTextHoverColour;
        const bool enabled = IsRowEnabled(row);
        if (!enabled)
        {
            main = main.withMultipliedAlpha(0.5f);
            // Derived from the already halved main colour, so in a disabled row the other columns
            // end at a quarter of the main colour's alpha.
            secondary = main.withMultipliedAlpha(0.5f);
            if (!mNonClickableIcon.empty() && !mColumns.empty())
            {
                g.setColour(main);
                g.setFont(VFont::GetInstance()->GetFontOrDefault("fontawesome-webfont.ttf").withHeight(1.3f * font.getHeight()));
                g.drawText(Utf8ToJuce(mNonClickableIcon),
                           juce::Rectangle<int>(mColumns[0].mTextX, y, mColumns[0].mTextWidth - rowHeight / 2, rowHeight),
                           juce::Justification(34), false);
            }
        }
        g.setFont(font);
        for (std::size_t c = 0; c < mColumns.size(); ++c)
        {
            const ChoiceSelector& column = mColumns[c];
            int cellWidth = column.mTextWidth;
            // Keeps the first text of a disabled row clear of the icon at the end of its column.
            // With a column 200 wide and rows of 20, the text gets 180 pixels while the icon's
            // area ends at 190.
            if (c == 0 && !enabled)
                cellWidth -= rowHeight;
            const juce::Rectangle<int> cell(column.mTextX, y, std::max(0, cellWidth), rowHeight);
            const juce::String text = Utf8ToJuce(mRowSource->GetCellText(row, static_cast<int>(c)));
            g.setColour(c == 0 ? main : secondary);
            const int offset = row == mScrollRow && c < mScrollOffsets.size() ? mScrollOffsets[c] : 0;
            if (offset == 0)
            {
                g.drawText(text, cell, juce::Justification(column.mJustification), true);
                continue;
            }
            // The scrolled text begins left of its cell, so the clip keeps it out of the
            // neighbouring column; the saved state undoes the clip before the next cell.
            juce::Graphics::ScopedSaveState save(g);
            g.reduceClipRegion(cell);
            // The offset is negative and the width grows by the same amount, so the right edge
            // stays put: a cell at 100 of width 80 with offset -30 is drawn from 70 with width
            // 110, ending at 180 as before.
            g.drawText(text, cell.withX(cell.getX() + offset).withWidth(std::max(0, cell.getWidth() - offset)),
                       juce::Justification(column.mJustification), !mScrollLongText);
        }
    }
}

std::vector<int> ResultList::ComputeOverflows(int row) const
{
    std::vector<int> overflows(mColumns.size(), 0);
    const juce::Font font = GetCellFont();
    for (std::size_t c = 0; c < mColumns.size(); ++c)
    {
        const float text = font.getStringWidthFloat(Utf8ToJuce(mRowSource->GetCellText(row, static_cast<int>(c))));
        // Negative when the text is too wide: a column of 100 and a text of 130.4 give -30.4,
        // rounded up to -30. An excess of less than one pixel rounds to zero and causes no
        // scrolling.
        overflows[c] = static_cast<int>(std::ceil(static_cast<float>(mColumns[c].mTextWidth) - text));
    }
    return overflows;
}

// The offset is zero or negative. Columns move together, but each stops where its own text ends:
// with overflows of -30 and -80, an offset of -50 gives -30 and -50. Columns whose text fits stay
// at zero.
void ResultList::SetTextScrollOffset(int row, int offset)
{
    if (!mScrollLongText || row < 0 || row >= mRowSource->GetNbRows())
        return;
    const std::vector<int> overflows = ComputeOverflows(row);
    mScrollOffsets.assign(mColumns.size(), 0);
    for (std::size_t c = 0; c < overflows.size(); ++c)
        if (overflows[c] < 1)
            mScrollOffsets[c] = std::max(overflows[c], offset);
    const int rowHeight = GetRowHeightPixels();
    repaint(0, rowHeight * mHoveredRow, getWidth(), rowHeight);
}

void ResultList::StartTextScroll()
{
    if (!mScrollLongText)
        return;
    const std::vector<int> overflows = ComputeOverflows(mHoveredRow);
    // The widest excess sets the pace for the whole row. At -80 pixels and 20 ms per pixel the
    // movement lasts 1600 ms. If all texts fit, the timer is not started.
    mScrollOverflow = 0;
    for (int overflow : overflows)
        mScrollOverflow = std::min(mScrollOverflow, overflow);
    if (mScrollOverflow == 0)
        return;
    mScrollElapsedMs = 0.0f;
    mScrollDurationMs = static_cast<float>(-mScrollOverflow) * mScrollMsPerPixel;
    startTimer(kTextScrollTimer, static_cast<int>(mScrollTickMs));
}

void ResultList::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    const int count = mRowSource->GetNbRows();
    const int row = std::clamp(GetRowAt(e.y), 0, count);
    // Moves within the same row end here; otherwise each of them would restart the text scroll and
    // notify the listeners again.
    if (row == mHoveredRow)
        return;
    stopTimer(kTextScrollTimer);
    // Must come before mScrollRow and mHoveredRow change, because both the offsets and the repaint
    // still refer to the row being left.
    SetTextScrollOffset(mScrollRow, 0);
    const int rowHeight = GetRowHeightPixels();
    repaint(0, rowHeight * mHoveredRow, getWidth(), rowHeight);
    mScrollRow = mHoveredRow = row;
    repaint(0, rowHeight * row, getWidth(), rowHeight);
    StartTextScroll();
    // On the blank space right below the last row, row equals count. mHoveredRow keeps that value,
    // which matches no painted row, and listeners are told -1.
    NotifyHoveredRowChanged(row < count ? row : -1);
}

void ResultList::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    // Without a hovered row there is nothing to undo, so listeners do not hear -1 twice.
    if (mHoveredRow == -1)
        return;
    stopTimer(kTextScrollTimer);
    SetTextScrollOffset(mScrollRow, 0);
    const int rowHeight = GetRowHeightPixels();
    repaint(0, rowHeight * mHoveredRow, getWidth(), rowHeight);
    mHoveredRow = -1;
    NotifyHoveredRowChanged(-1);
}

// Needs a selection that is not empty: its last entry is the anchor. Rows are added in ascending
// order, so the highest one becomes the next anchor: from {4}, a range to 7 gives 4, 5, 6, 7 and
// leaves 7 last.
void ResultList::SelectRange(int row)
{
    const int anchor = mSelection.back();
    mSelection.clear();
    for (int r = std::min(row, anchor); r <= std::max(row, anchor); ++r)
        AddRowToSelection(r);
}

// Without waiting, the activation runs inside this call, and mCurrentRow is already back at -1
// when it returns.
void ResultList::StartActivationTimer()
{
    if (mWaitForDoubleClick)
        startTimer(kActivationTimer, kActivationDelayMs);
    else
        timerCallback(kActivationTimer);
}

void ResultList::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    // The button release that ends a drag is not a click, so it changes neither selection nor
    // current row.
    if (mDragging)
    {
        mDragging = false;
        return;
    }
    const int count = mRowSource->GetNbRows();
    const int row = std::clamp(GetRowAt(e.y), 0, count);
    const int64_t now = NowTicks();
    // A second click on the same row while the timer runs only sets a flag. With clicks at 0 and
    // 250 ms, the timer started by the first one fires at 400 ms and reports one double click
    // instead of two clicks. Activation resets mCurrentRow, so a later click starts afresh.
    if (now - mLastClickTime < kDoubleClickTicks && row == mCurrentRow)
    {
        mDoubleClicked = true;
        if (mWaitForDoubleClick)
            return;
    }
    if (row >= count)
        return;
    // The click's details are stored in members because the activation may run after this event is
    // gone.
    mLastClickTime = now;
    mRightClick = e.mods.isRightButtonDown();
    mCurrentRow = row;
    mClickX = e.x;
    mCtrlDown = e.mods.isCtrlDown();
    mShiftDown = e.mods.isShiftDown();

    // Ctrl toggles one row and Shift extends from the anchor; without multiple selection, or for
    // Shift with nothing selected, the click is treated as a plain one.
    if (mMultiSelect && mCtrlDown)
    {
        ToggleRowSelection(row);
        NotifySelectionChanged(mSelection);
    }
    else if (mMultiSelect && mShiftDown && !mSelection.empty())
    {
        SelectRange(row);
        repaint();
        NotifySelectionChanged(mSelection);
    }
    else if (IsRowEnabled(row))
    {
        // A row whose first cell is empty counts as a blank: it is neither selected nor activated,
        // and the old selection stays.
        if (mRowSource->GetCellText(row, 0).empty())
            return;
        mSelection.clear();
        mHighlightedRow = -1;
        repaint();
        AddRowToSelection(row);
        NotifySelectionChanged(mSelection);
    }
    StartActivationTimer();
}

// Runs after the listeners and the ListDoubleClicked signal, so that they can still ask for the
// current row.
void ResultList::ResetAfterActivation()
{
    mDoubleClicked = mRightClick = mCtrlDown = mShiftDown = false;
    mCurrentRow = -1;
    mClickX = 0;
}

void ResultList::timerCallback(int timerId)
{
    if (timerId == kTextScrollTimer)
    {
        // The text rests at its start for the delay, moves for the duration, rests at its end for
        // the delay and begins again. With a delay of 500, a duration of 1600 and an overflow of
        // -80, 1300 ms elapsed gives a progress of 0.5 and an offset of -40; the cycle restarts
        // after 2600 ms.
        const float progress =
            mScrollDurationMs > 0.0f
                ? std::clamp((mScrollElapsedMs - mScrollDelayMs) / mScrollDurationMs, 0.0f, 1.0f)
                : 0.0f;
        SetTextScrollOffset(mScrollRow, static_cast<int>(progress * static_cast<float>(mScrollOverflow)));
        mScrollElapsedMs += mScrollTickMs;
        if (mScrollElapsedMs > 2.0f * mScrollDelayMs + mScrollDurationMs)
            mScrollElapsedMs = 0.0f;
        return;
    }
    if (timerId != kActivationTimer)
        return;
    // JUCE timers repeat until stopped, and an activation must happen once per click.
    stopTimer(kActivationTimer);
    const bool doubleClicked = mDoubleClicked;
    ActivateCurrentRow(doubleClicked ? kDoubleClick : (mRightClick ? kRightClick : kClick));
    if (doubleClicked)
        (*mListDoubleClicked)();
    ResetAfterActivation();
}

void ResultList::ActivateCurrentRow(int how)
{
    // Checked again because the source may have lost rows while the timer was waiting.
    if (mCurrentRow < 0 || mCurrentRow >= mRowSource->GetNbRows() || mRowSource->GetCellText(mCurrentRow, 0).empty())
        return;
    if (how == kDoubleClick)
    {
        if (!IsRowEnabled(mCurrentRow))
            return;
    }
    else
    {
        if (how != kClick && !(how == kRightClick && mRightClickActivates))
            return;
        // Ctrl and Shift clicks edit the selection and do not activate the row. A double click
        // does not pass through this test.
        if (mMultiSelect && (mCtrlDown || (mShiftDown && !mSelection.empty())))
            return;
        if (!IsRowEnabled(mCurrentRow))
            return;
        mScrollElapsedMs = 0.0f;
    }
    NotifyRowActivated(mCurrentRow, how);
}

// Returning false leaves the key to the parent components, which happens for keys not handled
// here, a disabled delete key and arrows in an empty list.
bool ResultList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey)
    {
        if (!mDeleteKeyEnabled)
            return false;
        // The list removes nothing itself; listeners get the selection, which may be empty.
        NotifyDeleteRequested(mSelection);
        return true;
    }
    const bool up = code == juce::KeyPress::upKey;
    if (!up && code != juce::KeyPress::downKey)
        return false;
    const int count = mRowSource->GetNbRows();
    if (count == 0)
        return false;
    int target = 0;
    if (!mSelection.empty())
    {
        // Moves from the row selected last and wraps at both ends. With 10 rows, down from row 9
        // gives 10 unwrapped, target 0 and distance 10; an ordinary step has distance 0. Without a
        // selection the target is row 0.
        const int unwrapped = mSelection.back() + (up ? -1 : 1);
        target = unwrapped < 0 ? count - 1 : (unwrapped >= count ? 0 : unwrapped);
        const int distance = std::abs(unwrapped - target);
        if (mZoomView != nullptr)
        {
            juce::Viewport& viewport = mZoomView->GetViewport();
            const juce::Rectangle<int> visible = viewport.getViewArea();
            const int rowHeight = GetRowHeightPixels();
            // The scroll limit is one and a half rows for an ordinary step, but the height of the
            // whole list for a wrap: at 20 pixels a row, 30 against 10 * 20 = 200.
            const float speed = static_cast<float>(rowHeight) * std::max(static_cast<float>(distance), 1.5f);
            viewport.autoScroll(-visible.getX(), GetRowY(target) - visible.getY(), 3 * rowHeight,
                                static_cast<int>(speed));
        }
    }
    mCurrentRow = target;
    mSelection.clear();
    // With these flags cleared, a row reached by arrow key is activated like a plain left click.
    mRightClick = mCtrlDown = mShiftDown = false;
    mClickX = 0;
    mHighlightedRow = -1;
    repaint();
    AddRowToSelection(target);
    NotifySelectionChanged(mSelection);
    // Each arrow key starts the wait anew, so when activation is delayed, running through the list
    // activates only the row where the keys come to rest.
    stopTimer(kActivationTimer);
    StartActivationTimer();
    repaint();
    return true;
}

void ResultList::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    if (!mDragEnabled || mDragging)
        return;
    // Up to 6 pixels of movement still count as a click, so a slightly unsteady hand does not
    // start a drag.
    if (juce::roundToInt(e.getOffsetFromDragStart().toFloat().getDistanceFromOrigin()) <= 6)
        return;
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr)
        return;
    const int count = mRowSource->GetNbRows();
    const int row = GetRowAt(e.y);
    if (row < 0 || row >= count)
        return;

    // Stays set until mouseUp, which keeps further moves from starting the drag again.
    mDragging = true;
    const std::vector<int> saved = mSelection;
    // The modifiers work as for a click, but listeners are not notified. Without them, pulling a
    // selected row takes the whole selection and pulling another takes that row alone: with {2, 5}
    // selected, row 5 carries both and row 8 only itself.
    if (e.mods.isCtrlDown())
        ToggleRowSelection(row);
    else if (e.mods.isShiftDown() && !mSelection.empty())
    {
        SelectRange(row);
        repaint();
    }
    else if (!IsSelected(row))
    {
        mSelection.clear();
        mHighlightedRow = -1;
        repaint();
        AddRowToSelection(row);
    }
    if (mSelection.empty() || static_cast<int>(mSelection.size()) > GetMaxDragRows())
        return;
    mDragRows = mSelection;
    // The selection is in the order of clicking; sorted, the image shows the rows in list order.
    std::sort(mDragRows.begin(), mDragRows.end());
    const int rowHeight = GetRowHeightPixels();
    const juce::Image image = MakeDragImage(rowHeight);
    // The selection goes back to what it was before the drag; mDragRows alone carries the dragged
    // rows from here.
    mSelection = saved;
    const int downRow = GetRowAt(e.getMouseDownY());
    const auto found = std::find(mDragRows.begin(), mDragRows.end(), downRow);
    // Places the image so that the pressed row's middle lies under the pointer. With rows 2, 5 and
    // 7 of 20 pixels and the press on 5, rowsAbove is 2 and the offset 10 - 40 = -30, the middle
    // of the second row. If the pressed row is not among them, the last one is used.
    const int rowsAbove = found != mDragRows.end() ? static_cast<int>(found - mDragRows.begin()) + 1
                                                   : static_cast<int>(mDragRows.size());
    StartRowDrag(container, image, {-e.getMouseDownX(), rowHeight / 2 - rowHeight * rowsAbove});
}

// Draws the first two cells of each dragged row side by side. At width 400 the margin is 10, the
// image 390 wide, and the texts take 190 pixels each, from 10 and from 200.
juce::Image ResultList::MakeDragImage(int rowHeight) const
{
    const int width = getWidth();
    const int margin = static_cast<int>(static_cast<float>(width) * 0.025f);
    juce::Image image(juce::Image::ARGB, std::max(1, width - margin),
                      std::max(1, rowHeight * static_cast<int>(mDragRows.size())), true);
    juce::Graphics g(image);
    g.setColour(mBgActiveColour.withMultipliedAlpha(0.5f));
    g.fillAll();
    g.setFont(GetCellFont());
    g.setColour(mTextActiveColour.withMultipliedAlpha(0.6f));
    for (std::size_t k = 0; k < mDragRows.size(); ++k)
    {
        const int y = static_cast<int>(k) * rowHeight;
        const int textWidth = width / 2 - margin;
        g.drawText(Utf8ToJuce(mRowSource->GetCellText(mDragRows[k], 0)), margin, y, textWidth, rowHeight,
                   juce::Justification::centredLeft, false);
        g.drawText(Utf8ToJuce(mRowSource->GetCellText(mDragRows[k], 1)), width / 2, y, textWidth, rowHeight,
                   juce::Justification::centredLeft, false);
    }
    return image;
}

// Does nothing here; a list that supports dragging overrides it and starts the drag with the
// container.
void ResultList::StartRowDrag(juce::DragAndDropContainer*, const juce::Image&, juce::Point<int>) {}

// Ignores rows out of range and rows already selected, so there are no duplicates. New rows go to
// the end, since the last entry is the anchor for Shift clicks and arrow keys. Notifying listeners
// is left to the caller.
void ResultList::AddRowToSelection(int row)
{
    if (row < 0 || row >= mRowSource->GetNbRows() || IsSelected(row))
        return;
    mSelection.push_back(row);
    repaint();
}

void ResultList::RemoveRowFromSelection(int row)
{
    mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), row), mSelection.end());
    repaint();
}

void ResultList::ToggleRowSelection(int row)
{
    if (IsSelected(row))
        RemoveRowFromSelection(row);
    else
        AddRowToSelection(row);
}

// Takes the rows as given, without checking range or duplicates, and does not notify listeners.
void ResultList::SetSelection(const std::vector<int>& rows, bool scrollTo)
{
    if (scrollTo)
    {
        if (rows.empty())
            ScrollToRow(0);
        else if (rows.size() == 1 && rows != mSelection)
            ScrollToRow(rows.front());
    }
    mSelection = rows;
    if (!mSelection.empty())
        mHighlightedRow = -1;
    repaint();
}

// Marks a row in the hover colours wherever the pointer is; a negative row removes the mark. A
// plain click, an arrow key or a new selection that is not empty drops it as well.
void ResultList::SetHighlightedRow(int row)
{
    mHighlightedRow = row;
    if (row >= 0)
        ScrollToRow(row);
    repaint();
}

void ResultList::NotifyDeleteRequested(const std::vector<int>& rows)
{
    CallEachListener(mListeners, [&](IListener* l) { l->OnDeleteRequested(rows); });
}

void ResultList::NotifyListNotification(int a, int b, bool flag)
{
    CallEachListener(mListeners, [&](IListener* l) { l->OnListNotification(a, b, flag); });
}

void ResultList::NotifyRowActivated(int row, int how)
{
    CallEachListener(mListeners, [&](IListener* l) { l->OnRowActivated(row, how); });
}

void ResultList::NotifySelectionChanged(const std::vector<int>& rows)
{
    CallEachListener(mListeners, [&](IListener* l) { l->OnSelectionChanged(rows); });
}

void ResultList::NotifyHoveredRowChanged(int row)
{
    CallEachListener(mListeners, [&](IListener* l) { l->OnHoveredRowChanged(row); });
}
}
