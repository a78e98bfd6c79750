#include "vezivarozedora/src/widgets/UndoSystemDisplayList.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

UndoSystemDisplayList::UndoSystemDisplayList(const std::string& name, const ResultListAttributes& attributes,
                                             WrapperLib::IUndoSystem* undoSystem)
    : ResultList(name, attributes, *this), mUndoSystem(undoSystem)
{
    GetColumns() = {Column{1.0f, 0.005f, 33}};
    if (mUndoSystem != nullptr)
        mUndoSystem->AddListener(this);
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
                                                   GetResultListAttributes(request.mElement, request.mContext),
                                                   presets != nullptr ? presets->GetUndoSystem() : nullptr);
}

std::string UndoSystemDisplayList::GetRowText(int row) const
{
    if (row < 0 || row >= GetNumRows())
        return {};
    return mRowTexts[static_cast<std::size_t>(row)];
}

void UndoSystemDisplayList::OnUndoHistoryChanged()
{
    if (mUndoSystem == nullptr)
        return;
    const int position = mUndoSystem->GetCurrentIndex();
    const std::size_t count = mUndoSystem->GetHistorySize() + 1;
    mRowTexts.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        mRowTexts[i] = mUndoSystem->GetTransactionName(static_cast<int>(i));
    SetSelectedRows({position}, false);
    RefreshRows();
    if (juce::Viewport* scroll = GetScrollView())
        scroll->setViewPosition(0, GetRowY(std::max(position - 2, 0)));
}

void UndoSystemDisplayList::NotifySelectionChanged(const std::vector<int>& rows)
{
    ResultList::NotifySelectionChanged(rows);
    if (mUndoSystem != nullptr && !rows.empty())
        mUndoSystem->GoTo(rows.front());
}

juce::Colour UndoSystemDisplayList::GetRowTextColour(juce::Colour colour, int row) const
{
    const int rows = GetNumRows();
    float factor = 1.0f;
    if (rows > 1)
        factor = std::min(1.0f, 0.6f + 0.4f * static_cast<float>(row) / static_cast<float>(rows - 1));
    return colour.withBrightness(std::min(1.0f, colour.getBrightness() * factor));
}
}
