#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/ChoiceSelector.h"
#include "vezivarozedora/src/widgets/ISRows.h"
#include "vezivarozedora/src/widgets/ResultListAttributes.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class ZoomableComponent;

// The sortable, selectable table every tabular view builds on (preset browser, sound store,
// MIDI assignments, undo history): rows of text cells from a row source, a selection, a hovered
// row whose overflowing texts scroll, arrow and delete keys, deferred activation so that a
// double click can be told from a click, and drags of the selected rows. Its height follows the
// row count; an enclosing zoomable view scrolls it, and only the rows visible there and inside
// the clip are painted. Message thread only.
class ResultList : public DeclarativeUI::SmartComponent, public juce::MultiTimer
{
public:
    // Timer ids.
    static constexpr int kActivationTimer = 0;
    static constexpr int kTextScrollTimer = 1;
    static constexpr int kActivationDelayMs = 400;
    // 0.4 s in ticks of 100 ns.
    static constexpr int64_t kDoubleClickTicks = 4000000;

    // How a row was activated.
    static constexpr int kDoubleClick = 0;
    static constexpr int kClick = 1;
    static constexpr int kRightClick = 2;

    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnRowActivated(int row, int how) = 0;
        virtual void OnDeleteRequested(const std::vector<int>& rows) = 0;
        // The base list never sends it.
        virtual void OnListNotification(int, int, bool) {}
        virtual void OnSelectionChanged(const std::vector<int>&) {}
        // -1 when no row.
        virtual void OnHoveredRowChanged(int) {}
    };

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    ResultList(const std::string& name, const ResultListAttributes& attributes, ISRows* rows);
    ~ResultList() override;

    static ResultListAttributes GetResultListAttributes(const ResultListAttributes::Node* node, const std::string& name,
                                                        XMLReadContext& context);

    // Widget.
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void timerCallback(int timerId) override;

    virtual void ActivateCurrentRow(int how);
    virtual bool IsRowEnabled(int row) const;
    virtual void NotifyDeleteRequested(const std::vector<int>& rows);
    virtual void NotifyListNotification(int a, int b, bool flag);
    virtual void NotifyRowActivated(int row, int how);
    virtual void NotifySelectionChanged(const std::vector<int>& rows);
    virtual void NotifyHoveredRowChanged(int row);
    virtual void SetSelection(const std::vector<int>& rows, bool scrollTo);
    virtual void SetHighlightedRow(int row);
    virtual int GetColumnTextWidth(std::size_t column) const;
    virtual void AdjustRowColours(juce::Colour& textColour, juce::Colour& secondaryColour, int row) const;
    virtual void FitHeightToRows();
    virtual int GetMaxDragRows() const { return 128; }
    virtual void StartRowDrag(juce::DragAndDropContainer* container, const juce::Image& image, juce::Point<int> offset);

    void AddRowToSelection(int row);
    void RemoveRowFromSelection(int row);
    void ToggleRowSelection(int row);
    int GetRowAt(int y) const;
    int GetRowY(int row) const;
    void ScrollToRow(int row);
    int GetFirstVisibleRow() const;
    int GetLastVisibleRow() const;
    void RefreshRows();
    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }

    // The row height R and the cell font at the current width.
    int GetRowHeightPixels() const;
    juce::Font GetCellFont() const;

    const std::vector<int>& GetSelection() const { return mSelection; }
    bool IsSelected(int row) const;
    int GetHoveredRow() const { return mHoveredRow; }
    int GetHighlightedRow() const { return mHighlightedRow; }
    int GetCurrentRow() const { return mCurrentRow; }
    bool IsDragging() const { return mDragging; }
    const std::vector<int>& GetDragRows() const { return mDragRows; }
    const std::vector<int>& GetScrollOffsets() const { return mScrollOffsets; }
    int GetScrollRow() const { return mScrollRow; }
    std::vector<ChoiceSelector>& GetColumns() { return mColumns; }
    ZoomableComponent* GetZoomView() const { return mZoomView; }
    ISRows* GetRows() const { return mRowSource; }
    const ResultListAttributes& GetAttributes() const { return mAttributes; }

    void SetMultiSelect(bool on) { mMultiSelect = on; }
    void SetDeleteKeyEnabled(bool on) { mDeleteKeyEnabled = on; }
    void SetExtraRows(int rows) { mExtraRows = rows; }
    void SetScrollLongText(bool on) { mScrollLongText = on; }
    void SetWaitForDoubleClick(bool on) { mWaitForDoubleClick = on; }
    void SetRightClickActivates(bool on) { mRightClickActivates = on; }
    void SetDragEnabled(bool on) { mDragEnabled = on; }
    // Where the double click's clock comes from; tests give their own.
    void SetClock(Clock clock) { mClock = std::move(clock); }

protected:
    void SetTextScrollOffset(int row, int offset);
    // For each column, its text width less the pixel width of the row's cell text, rounded up.
    std::vector<int> ComputeOverflows(int row) const;
    juce::Image MakeDragImage(int rowHeight) const;
    int64_t NowTicks() const;
    void StartActivationTimer();
    void SelectRange(int row);

    std::set<IListener*> mListeners;
    ISRows* mRowSource;
    bool mLoaded = false;
    int64_t mLastClickTime;
    bool mRightClick = false;
    bool mCtrlDown = false;
    bool mShiftDown = false;
    int mCurrentRow = -1;
    int mClickX = 0;
    bool mDoubleClicked = false;
    juce::Colour mTextHoverColour;
    juce::Colour mTextActiveColour;
    juce::Colour mTextGreyColour;
    juce::Colour mBgHoverColour;
    juce::Colour mBgActiveColour;
    juce::Colour mBarColour;
    std::string mFontName;
    float mFontSize;
    float mRowHeight;
    float mPaddingX;
    bool mMultiSelect = true;
    bool mDeleteKeyEnabled = true;
    std::vector<int> mSelection;
    int mHoveredRow = -1;
    int mHighlightedRow = -1;
    int mExtraRows = 1;
    std::vector<ChoiceSelector> mColumns;
    ZoomableComponent* mZoomView = nullptr; // not owned
    bool mKeepScroll = false;
    bool mScrollLongText = false;
    float mScrollDelayMs = 500.0f;
    float mScrollTickMs = 30.0f;
    float mScrollMsPerPixel = 20.0f;
    float mScrollDurationMs = 0.0f;
    int mScrollOverflow = 0;
    int mScrollRow = -1;
    float mScrollElapsedMs = 0.0f;
    std::vector<int> mScrollOffsets;
    std::string mNonClickableIcon;
    bool mWaitForDoubleClick = true;
    bool mRightClickActivates = false;
    std::vector<int> mDragRows;
    bool mDragging = false;
    bool mDragEnabled = false;

private:
    void StartTextScroll();
    void ResetAfterActivation();

    ResultListAttributes mAttributes;
    Clock mClock;
    // The width the document declared; rows scale with the width against it.
    float mDeclaredWidth = 0.0f;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mListChanged;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mListDoubleClicked;
};
}
