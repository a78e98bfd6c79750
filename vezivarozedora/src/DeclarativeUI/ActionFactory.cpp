#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <algorithm>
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
        Register(row.mName, row.mCreator);
}

void ActionFactory::Register(std::string_view name, Creator creator)
{
    const auto [at, added] = mRows.try_emplace(WidgetFactory::HashName(name), Row{std::string(name), creator});
    if (!added)
        VELMORA_THROW("Action names " + at->second.mName + " and " + std::string(name) + " share one hash");
}

ActionFactory::Creator ActionFactory::Find(uint64_t hash) const
{
    const auto found = mRows.find(hash);
    return found != mRows.end() ? found->second.mCreator : nullptr;
}

std::vector<std::string> ActionFactory::GetNames() const
{
    std::vector<std::string> names;
    names.reserve(mRows.size());
    for (const auto& [hash, row] : mRows)
        names.push_back(row.mName);
    std::sort(names.begin(), names.end());
    return names;
}
}
