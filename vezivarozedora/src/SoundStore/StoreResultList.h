#pragma once

#include "vezivarozedora/src/SoundStore/StoreResultListRow.h"
#include "vezivarozedora/src/widgets/ResultList.h"
#include "vezivarozedora/src/widgets/SRows.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
}

namespace Velmora::VeziVarozedOra::SoundStore
{
// The store's preset list ("storeresultlist"): the presets of the selected pack, one at a
// time (no multiple selection, no deletion), a preset this instrument cannot play shown
// disabled. The store controller replaces the rows whole. Message thread only.
class StoreResultList : public SRows<StoreResultListRow>, public ResultList
{
public:
    StoreResultList(const std::string& name, const ResultListAttributes& attributes);
    ~StoreResultList() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // What the store view answers for a row outside the list.
    const StoreResultListRow& GetEmptyRow() const { return mEmptyRow; }

    bool IsRowEnabled(int row) const override;
    void RowsChanged() override { RefreshRows(); }

private:
    const StoreResultListRow mEmptyRow;
};
}
