#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <array>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
struct RowSpec
{
    const char* mName;
    ActionFactory::Creator mCreator;
};

// Sorted by name; names of one row share its creator. The layout, animation, routing and
// tutorial actions add their rows here as they are written.
constexpr std::array<RowSpec, 0> kRows{};
}

const ActionFactory& ActionFactory::Get()
{
    static const ActionFactory factory;
    return factory;
}

ActionFactory::ActionFactory()
{
    for (const RowSpec& row : kRows)
        mTable.Register(row.mName, row.mCreator);
}
}
