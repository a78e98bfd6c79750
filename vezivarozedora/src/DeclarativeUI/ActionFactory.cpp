#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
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

std::unique_ptr<ISmartComponentListener> CreateDiscreteConverter(const ActionRequest& request)
{
    return request.mBuilder.CreateDiscreteConverter(request.mElement, request.mActionName, false);
}

std::unique_ptr<ISmartComponentListener> CreateTabbedGroup(const ActionRequest& request)
{
    return request.mBuilder.CreateTabbedGroup(request.mElement, request.mElementName, request.mActionName);
}

// Sorted by name; names of one row share its creator. The layout, animation, routing and
// tutorial actions add their rows here as they are written; "discrete_param_converter" comes
// with the parameter-bound converter.
constexpr std::array<RowSpec, 4> kRows{{
    {"discrete_constant_converter", &CreateDiscreteConverter},
    {"discrete_signal_converter", &CreateDiscreteConverter},
    {"resizable_tabbed_group", &CreateTabbedGroup},
    {"tabbed_group", &CreateTabbedGroup},
}};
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
