#include "vezivarozedora/src/SoundStore/StoreResultListHeader.h"

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ResultList.h"

namespace Velmora::VeziVarozedOra::SoundStore
{
using namespace DeclarativeUI;

namespace
{
ChoiceSelector StoreHeaderColumn(const std::string& title, float width, float inset)
{
    ChoiceSelector column;
    column.SetChoices({title});
    column.mRelativeWidth = width;
    column.mRelativeInset = inset;
    column.mJustification = 33;
    return column;
}
}

StoreResultListHeader::StoreResultListHeader(const std::string& name, const ResultListAttributes& attributes)
    : ResultListHeader(name, attributes)
{
    const float defaultInset = ChoiceSelector().mRelativeInset;
    GetColumns() = {StoreHeaderColumn("Name", 0.28f, 0.005f), StoreHeaderColumn("Designer", 0.24f, defaultInset),
                    StoreHeaderColumn("Instrument", 0.24f, defaultInset), StoreHeaderColumn("Type", 0.24f, defaultInset), ChoiceSelector()};
}

StoreResultListHeader::~StoreResultListHeader() = default;

std::unique_ptr<SmartComponent> StoreResultListHeader::Create(const WidgetRequest& request)
{
    return std::make_unique<StoreResultListHeader>(
        request.mComponentName,
        ResultList::GetResultListAttributes(request.mElement, request.mComponentName, request.mContext));
}

void StoreResultListHeader::ResetToNameAscending()
{
    if (mColumns.empty())
        return;
    ChoiceSelector& name = mColumns.front();
    // The flag set is the ascending order (the up caret).
    name.mInvertedOrder = true;
    if (Button* sort = name.mSortButton)
    {
        ShowCaret(name);
        sort->setVisible(true);
        sort->UpdateTextFont();
    }
    SelectSortColumn(0);
    NotifySortChanged(0);
    repaint();
}
}
