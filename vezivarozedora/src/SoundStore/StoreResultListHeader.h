#pragma once

#include "vezivarozedora/src/widgets/ResultListHeader.h"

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
// The header of the store's preset list ("storeresultlistheader"): Name, Designer, Instrument
// and Type over the list's columns, each a sort key; a fifth slot without a title stands for
// the pack column the list does not show. Message thread only.
class StoreResultListHeader : public ResultListHeader
{
public:
    StoreResultListHeader(const std::string& name, const ResultListAttributes& attributes);
    ~StoreResultListHeader() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Back to the name column, ascending, with its caret; the listeners are told as after a click.
    void ResetToNameAscending();
};
}
