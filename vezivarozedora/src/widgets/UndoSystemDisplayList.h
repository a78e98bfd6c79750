#pragma once

#include "vezivarozedora/src/Services/IUndoSystem.h"
#include "vezivarozedora/src/widgets/ResultList.h"
#include "vezivarozedora/src/widgets/SRows.h"
#include "vezivarozedora/src/widgets/SUndoSystemDisplayListRow.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

// The undo history as a list ("undosystemdisplaylist"): one row per history position, from
// "Initial State" to the newest step, the current position selected; selecting a row moves
// the history there at once (no wait for a double click). Rows of older steps are drawn darker.
// Message thread only.
class UndoSystemDisplayList : public SRows<SUndoSystemDisplayListRow>,
                              public ResultList,
                              public WrapperLib::IUndoSystem::Listener
{
public:
    UndoSystemDisplayList(const std::string& name, const ResultListAttributes& attributes,
                          WrapperLib::IUndoSystem* undoSystem);
    ~UndoSystemDisplayList() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void RowsChanged() override { RefreshRows(); }
    void OnUndoHistoryChanged() override;
    void NotifySelectionChanged(const std::vector<int>& rows) override;
    void AdjustRowColours(juce::Colour& textColour, juce::Colour& secondaryColour, int row) const override;
    // brightness x (0.6 + 0.4 x row / (rows - 1)), at most 1; a single row at full brightness.
    juce::Colour GetRowTextColour(juce::Colour colour, int row) const;

private:
    WrapperLib::IUndoSystem* mUndoSystem; // not owned
};
}
