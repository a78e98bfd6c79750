#include "vezivarozedora/src/graphics/AttributesHolder.h"

namespace Velmora::VeziVarozedOra
{
namespace
{
// Same kind and same value: the setter would change nothing.
bool Unchanged(const AttributeValue& incoming, const AttributeValue& current)
{
    return incoming.GetKind() == current.GetKind() && incoming == current;
}
}

AttributesHolder::~AttributesHolder() = default;

void AttributesHolder::CopyAttributesFrom(const AttributesHolder& source)
{
    const AttributeTable& ours = RegisterAttributes();
    const AttributeTable& theirs = source.RegisterAttributes();
    const bool sameTable = &ours == &theirs;

    for (const auto& [name, entry] : ours.GetEntries())
    {
        if ((entry.flags & NotCopied) != 0)
            continue;
        const AttributeInfo* sourceEntry = &entry;
        if (!sameTable)
        {
            const auto found = theirs.GetEntries().find(name);
            if (found == theirs.GetEntries().end() || found->second.kind != entry.kind)
                continue;
            sourceEntry = &found->second;
        }
        const AttributeValue incoming = sourceEntry->getter(source);
        if (Unchanged(incoming, entry.getter(*this)))
            continue;
        entry.setter(*this, incoming);
    }
}
}
