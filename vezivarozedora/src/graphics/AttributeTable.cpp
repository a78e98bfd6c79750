#include "vezivarozedora/src/graphics/AttributeTable.h"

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
    mEntries.insert_or_assign(name, std::move(info));
    return *this;
}
}
