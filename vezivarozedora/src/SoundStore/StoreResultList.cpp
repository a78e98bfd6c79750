#include "vezivarozedora/src/SoundStore/StoreResultList.h"

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

namespace Velmora::VeziVarozedOra::SoundStore
{
using namespace DeclarativeUI;

namespace
{
StoreResultListRow MakeBlankStoreRow()
{
    StoreResultListRow row;
    // A blank line is nothing to audition.
    row.mPlayable = false;
    return row;
}

ChoiceSelector StoreListColumn(float width, float inset)
{
    ChoiceSelector column;
    column.mRelativeWidth = width;
    column.mRelativeInset = inset;
    column.mJustification = 33;
    return column;
}
}

StoreResultList::StoreResultList(const std::string& name, const ResultListAttributes& attributes)
    : ResultList(name, attributes, this), mEmptyRow(MakeBlankStoreRow())
{
    // A blank line until the controller's first query fills the table.
    mRows.push_back(mEmptyRow);
    SetMultiSelect(false);
    SetDeleteKeyEnabled(false);
    const float defaultInset = ChoiceSelector().mRelativeInset;
    GetColumns() = {StoreListColumn(0.28f, 0.005f), StoreListColumn(0.24f, defaultInset), StoreListColumn(0.24f, defaultInset),
                    StoreListColumn(0.24f, defaultInset)};
}

StoreResultList::~StoreResultList() = default;

std::unique_ptr<SmartComponent> StoreResultList::Create(const WidgetRequest& request)
{
    return std::make_unique<StoreResultList>(
        request.mComponentName, GetResultListAttributes(request.mElement, request.mComponentName, request.mContext));
}

bool StoreResultList::IsRowEnabled(int row) const
{
    return row >= 0 && row < GetNbRows() && mRows[static_cast<std::size_t>(row)].mPlayable;
}
}
