/*
 * Keeps one widget table in a function-local static, built on first use; Install adds rows to it
 * and Get exposes it read-only.
 */
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
const WidgetFactory& WidgetFactory::Get()
{
    return Instance();
}

WidgetFactory& WidgetFactory::Instance()
{
    static WidgetFactory factory;
    return factory;
}

void WidgetFactory::Install(std::span<const Row> rows)
{
    WidgetFactory& factory = Instance();
    for (const Row& row : rows)
        factory.mTable.Register(row.mName, row.mCreator);
}
}
