#pragma once

#include "vezivarozedora/src/widgets/ISRows.h"
#include "vezivarozedora/src/widgets/ResultList.h"
#include "wrapperlib/src/Controller/IUndoSystem.h"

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
// the history there. Rows of older steps are drawn darker. Message thread only.
class UndoSystemDisplayList : public ISRows, public ResultList, public WrapperLib::IUndoSystem::Listener
{
public:
    UndoSystemDisplayList(const std::string& name, const ResultListAttributes& attributes,
                          WrapperLib::IUndoSystem* undoSystem);
    ~UndoSystemDisplayList() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    int GetNumRows() const override { return static_cast<int>(mRowTexts.size()); }
    std::string GetRowText(int row) const override;

    void OnUndoHistoryChanged() override;
    void NotifySelectionChanged(const std::vector<int>& rows) override;
    // brightness x (0.6 + 0.4 x row / (rows - 1)), at most 1; a single row at full brightness.
    juce::Colour GetRowTextColour(juce::Colour colour, int row) const override;

private:
    WrapperLib::IUndoSystem* mUndoSystem; // not owned
    std::vector<std::string> mRowTexts{std::string()};
};
}
