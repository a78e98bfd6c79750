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
class SmartComponent;
class UIBuilder;

// What a widget's creator gets: its element, the element and component names, the read
// context, the builder (parameter controllers, presets, MIDI), and the children flag, which a
// creator clears when the widget reads its own children (or must have none).
struct WidgetRequest
{
    rapidxml::xml_node<char>* mElement;
    const std::string& mElementName;
    const std::string& mComponentName;
    XMLReadContext& mContext;
    UIBuilder& mBuilder;
    bool& mChildren;
};

// The table of element names the builder makes widgets from: one row per name, found by the
// 64-bit hash of the name, so matching is exact and case-sensitive. Two names of one hash are
// refused when rows are installed. The rows come from above (the editor's catalogue installs
// them before the first build); until then the table is empty and every name is unknown. A name
// not in the table is the builder's business (slider and custom hooks).
class WidgetFactory
{
public:
    // A configured widget, not yet attached; none is never returned (a creator throws instead).
    using Creator = std::unique_ptr<SmartComponent> (*)(const WidgetRequest&);

    // The hash rows are found by (see NameHashTable::Hash).
    static constexpr uint64_t HashName(std::string_view name) { return NameHashTable<Creator>::Hash(name); }

    struct Row
    {
        const char* mName;
        Creator mCreator;
    };

    // The table with every row installed so far.
    static const WidgetFactory& Get();
    // Adds the rows; throws CException when a name's hash is in the table already.
    static void Install(std::span<const Row> rows);

    // The creator of the row whose name has this hash; null without one.
    Creator Find(uint64_t hash) const { return mTable.Find(hash); }
    // Every registered name, sorted.
    std::vector<std::string> GetNames() const { return mTable.GetNames(); }

private:
    WidgetFactory() = default;
    static WidgetFactory& Instance();

    NameHashTable<Creator> mTable{"Widget"};
};
}
