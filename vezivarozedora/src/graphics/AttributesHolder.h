#pragma once

#include "vezivarozedora/src/graphics/AttributeTable.h"

namespace Velmora::VeziVarozedOra
{
// What a class declared in the GUI XML implements to publish its properties by name. The
// table belongs to the class, not to the object.
class AttributesHolder
{
public:
    virtual ~AttributesHolder();

    // The class's table; a class adding nothing returns its base's table.
    virtual const AttributeTable& RegisterAttributes() const = 0;

    // Takes over every copyable attribute of source whose value differs from ours. Between
    // objects of different tables only names present in both with the same kind are copied.
    // A setter's exception ends the copy; what was copied before it stays.
    void CopyAttributesFrom(const AttributesHolder& source);
};
}
