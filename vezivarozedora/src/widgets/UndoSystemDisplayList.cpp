/*
 * Mirrors an undo history into a result list and turns a row selection back into a jump in that
 * history. Row numbers and history positions are the same numbers, so neither direction converts
 * them. Each history notification rebuilds the row names, then the selection, then the scroll
 * position. Without an undo system the list keeps the single row made in the constructor.
 */
#include "vezivarozedora/src/widgets/UndoSystemDisplayList.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

// SRows comes before ResultList among the bases, so the rows part is already constructed when
// ResultList is handed this object.
UndoSystemDisplayList::UndoSystemDisplayList(const std::string& name, const ResultListAttributes& attributes,
                                             WrapperLib::IUndoSystem* undoSystem)
    : ResultList(name, attributes, this), mUndoSystem(undoSystem)
{
    mRows.resize(1);
    ChoiceSelector column;
    column.mRelativeWidth = 1.0f;
    column.mRelativeInset = 0.005f;
    column.mJustification = 33;
    GetColumns() = {column};
    SetWaitForDoubleClick(false);
    SetExtraRows(0);
    SetScrollLongText(true);
    if (mUndoSystem != nullptr)
        mUndoSystem->AddListener(this);
    // Fills the list at once from a history that may already hold steps.
    OnUndoHistoryChanged();
}

UndoSystemDisplayList::~UndoSystemDisplayList()
{
    if (mUndoSystem != nullptr)
        mUndoSystem->RemoveListener(this);
}

std::unique_ptr<SmartComponent> UndoSystemDisplayList::Create(const WidgetRequest& request)
{
    Preset::IPresetManager* presets = request.mBuilder.GetPresetManager();
    return std::make_unique<UndoSystemDisplayList>(request.mComponentName,
                                                   GetResultListAttributes(request.mElement, request.mComponentName, request.mContext),
                                                   presets != nullptr ? presets->GetUndoSystem() : nullptr);
}

void UndoSystemDisplayList::OnUndoHistoryChanged()
{
    if (mUndoSystem == nullptr)
        return;
    const int position = mUndoSystem->GetCurrentIndex();
    // One row more than there are steps, for the state before the first: 3 steps give rows 0 to 3.
    const std::size_t count = mUndoSystem->GetHistorySize() + 1;
    mRows.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        mRows[i].mName = mUndoSystem->GetTransactionName(static_cast<int>(i));
    // The rows were resized above, so the row for the current position exists by the time it is
    // selected.
    SetSelection({position}, false);
    RefreshRows();
    // The current step with the two before it at the top, so the way back stays in sight.
    if (ZoomableComponent* zoom = GetZoomView())
    {
        juce::Viewport& viewport = zoom->GetViewport();
        // At position 5 row 3 comes to the top; at position 1 the maximum keeps the row at 0
        // instead of -1. The horizontal scroll is left as it was.
        viewport.setViewPosition(viewport.getViewPositionX(), GetRowY(std::max(position - 2, 0)));
    }
}

void UndoSystemDisplayList::NotifySelectionChanged(const std::vector<int>& rows)
{
    // The base handles the change first. An empty selection moves nothing, and of several rows
    // just the first counts.
    ResultList::NotifySelectionChanged(rows);
    if (mUndoSystem != nullptr && !rows.empty())
        mUndoSystem->GoTo(rows.front());
}

void UndoSystemDisplayList::AdjustRowColours(juce::Colour& textColour, juce::Colour&, int row) const
{
    // Only the text colour depends on the row's age; the secondary colour stays as given.
    textColour = GetRowTextColour(textColour, row);
}

juce::Colour UndoSystemDisplayList::GetRowTextColour(juce::Colour colour, int row) const
{
    const int rows = GetNbRows();
    float factor = 1.0f;
    // The test keeps rows - 1 from being a zero divisor. With 5 rows, row 0 gets 0.6, row 2 gets
    // 0.8 and row 4 gets 1.0.
    if (rows > 1)
        factor = std::min(1.0f, 0.6f + 0.4f * static_cast<float>(row) / static_cast<float>(rows - 1));
    return colour.withBrightness(std::min(1.0f, colour.getBrightness() * factor));
}
}
