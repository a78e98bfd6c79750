#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A vertical list whose rows are widgets ("sclist"): the document's children "<list>_Item_<n>"
// (n = 1, 2, ... up to the first missing one) or rows code adds. Rows stay stacked without
// gaps; clicks (with Ctrl or Shift) and the arrow and page keys select, selected rows take the
// active colour, and the list tells which row is active ("SCList_LastActive") and whose
// "<row>_Clean" button was pressed ("SCList_CleanItem"). Message thread only.
class SCList : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    struct Row
    {
        bool mInLayout = true;
        DeclarativeUI::SmartComponent* mWidget = nullptr;
        bool mOwned = false;
    };
    // Answers whether a key (a JUCE key code) is held now.
    using KeyQuery = std::function<bool(int)>;

    explicit SCList(const std::string& name);
    ~SCList() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    virtual void SetSelectedIndex(int index, bool notify);
    virtual void ClearSelection();
    void ToggleIndex(int index);

    // Appends an owned row under the last one.
    void AddRow(DeclarativeUI::SmartComponent* widget);
    void ClearRows();
    void ReorganizeToFit(int start);

    int GetLastActive() const { return mLastActive; }
    const std::vector<int>& GetSelection() const { return mSelection; }
    const std::vector<Row>& GetRows() const { return mRows; }
    int GetVisibleRows() const { return mVisibleRows; }
    bool IsHighlighting() const { return mHighlight; }
    juce::Colour GetActiveColour() const { return mActiveColour; }
    // Tests hold keys without an X keyboard.
    void SetKeyQuery(KeyQuery query) { mKeyQuery = std::move(query); }

    // Widget base.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // Listener of the rows and their clean buttons.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* widget, bool visible) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* widget) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

protected:
    // The selection rules a derived list reads from its own element.
    void SetAllowEmptySelection(bool on) { mAllowEmptySelection = on; }
    void SetAllowMultipleSelection(bool on) { mAllowMultipleSelection = on; }
    void SetMultiSelectOrder(bool on) { mSelectOrder = !on; }

private:
    void EmitLastActive();
    void Highlight(int index);
    void Unhighlight(int index);
    DeclarativeUI::SmartComponent* CleanChildOf(const Row& row) const;

    int mLastActive = -1;
    std::vector<int> mSelection;
    bool mFitOnChildResize = false;
    bool mReorganizing = false;
    juce::Colour mActiveColour{0u};
    juce::Colour mSavedColour{0u};
    int mVisibleRows = 0;
    bool mHighlight = false;
    bool mAllowEmptySelection = true;
    bool mAllowMultipleSelection = true;
    bool mSelectOrder = true;
    std::vector<Row> mRows;
    KeyQuery mKeyQuery;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string_int> mLastActiveSignal;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string_int> mCleanItemSignal;
};
}
