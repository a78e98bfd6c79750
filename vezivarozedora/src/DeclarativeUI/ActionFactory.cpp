#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
const ActionFactory& ActionFactory::Get()
{
    return Instance();
}

ActionFactory& ActionFactory::Instance()
{
    static ActionFactory factory;
    return factory;
}

void ActionFactory::Install(std::span<const Row> rows)
{
    ActionFactory& factory = Instance();
    for (const Row& row : rows)
        factory.mTable.Register(row.mName, row.mCreator);
}
}
