/*
 * Looks up and fills the tables that map an attribute name to its kind, default, getter and
 * setter. AddStateImage and AddConstant build their entries and hand them to Add, so a repeated
 * name replaces the earlier entry. The table is returned for chaining.
 */
#include "vezivarozedora/src/graphics/AttributeTable.h"

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
const AttributeInfo& AttributeTable::GetAttribute(const std::string& name) const
{
    const auto found = mEntries.find(name);
    if (found == mEntries.end())
        throw std::out_of_range("attribute " + name + " not found.");
    return found->second;
}

AttributeTable& AttributeTable::Add(const std::string& name, AttributeInfo info)
{
    // Replacing lets a derived class's table override an entry copied from its base.
    mEntries.insert_or_assign(name, std::move(info));
    return *this;
}

AttributeTable& AttributeTable::AddStateImage(const std::string& name)
{
    using DeclarativeUI::SmartComponent;
    return Add(name, {name, AttributeKind::String, std::string(),
                      [name](const AttributesHolder& holder) {
                          // The lambda captures just the name and receives the holder at each
                          // call. A cast to a reference throws std::bad_cast when the holder is
                          // not a widget.
                          const auto& widget = dynamic_cast<const SmartComponent&>(holder);
                          return AttributeValue(widget.GetStateImagePath(name));
                      },
                      [name](AttributesHolder& holder, const AttributeValue& value) {
                          dynamic_cast<SmartComponent&>(holder).LoadStateImage(name, value.ToString(), true);
                      },
                      {}, 4});
}

AttributeTable& AttributeTable::AddConstant(const std::string& name, const AttributeValue& value)
{
    // Bool is the fallback for alternatives the switch does not list.
    AttributeKind kind = AttributeKind::Bool;
    switch (value.GetAlternative())
    {
    case AttributeValue::kSigned: kind = AttributeKind::Int; break;
    case AttributeValue::kUnsigned: kind = AttributeKind::Unsigned; break;
    case AttributeValue::kDouble: kind = AttributeKind::Float; break;
    case AttributeValue::kOwnedString:
    case AttributeValue::kBorrowedString: kind = AttributeKind::String; break;
    case AttributeValue::kColour: kind = AttributeKind::Colour; break;
    default: break;
    }
    // Tables live for the process: a borrowed text could go before them.
    const AttributeValue kept = kind == AttributeKind::String ? AttributeValue(value.AsString()) : value;
    // The getter holds its own copy of the value, so reads don't depend on the caller's argument.
    return Add(name, {name, kind, kept, [kept](const AttributesHolder&) { return kept; },
                      [](AttributesHolder&, const AttributeValue&) {}, {}, NotCopied | 1u});
}
}
