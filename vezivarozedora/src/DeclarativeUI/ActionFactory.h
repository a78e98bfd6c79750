#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/NameHashTable.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class ISmartComponentListener;
class UIBuilder;

// What an action's creator gets: its element, the element and action names, the read context
// and the builder (parameter controllers, the preset manager, component lookups).
struct ActionRequest
{
    rapidxml::xml_node<char>* mElement;
    const std::string& mElementName;
    const std::string& mActionName;
    XMLReadContext& mContext;
    UIBuilder& mBuilder;
};

// The table of element names of the "actions" section the builder makes actions from: one row
// per name, found by the same 64-bit name hash as the widget factory, so matching is exact and
// case-sensitive. The rows come from above (the editor's catalogue installs them before the first
// build); until then the table is empty. A name not in the table goes to the builder's
// CreateCustomAction.
class ActionFactory
{
public:
    // The action, or none when the creator declines (a creator may also throw).
    using Creator = std::unique_ptr<ISmartComponentListener> (*)(const ActionRequest&);

    struct Row
    {
        const char* mName;
        Creator mCreator;
    };

    // The table with every row installed so far.
    static const ActionFactory& Get();
    // Adds the rows; throws CException when a name's hash is in the table already.
    static void Install(std::span<const Row> rows);

    // The creator of the row whose name has this hash; null without one.
    Creator Find(uint64_t hash) const { return mTable.Find(hash); }
    // Every registered name, sorted.
    std::vector<std::string> GetNames() const { return mTable.GetNames(); }

private:
    ActionFactory() = default;
    static ActionFactory& Instance();

    NameHashTable<Creator> mTable{"Action"};
};
}
