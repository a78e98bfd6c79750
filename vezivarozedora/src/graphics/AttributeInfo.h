#pragma once

#include "vezivarozedora/src/DeclarativeUI/AttributeValue.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Velmora::VeziVarozedOra
{
class AttributesHolder;

// Flags of an attribute entry.
enum AttributeFlags : uint32_t
{
    // CopyAttributesFrom leaves the attribute alone.
    NotCopied = 2,
};

// One published attribute: its keyword (the XML attribute name), kind, documented default and
// the functions that read and write it on a holder. Getters and setters never capture an
// object: they receive it.
struct AttributeInfo
{
    using Getter = std::function<AttributeValue(const AttributesHolder&)>;
    using Setter = std::function<void(AttributesHolder&, const AttributeValue&)>;
    // XML text and the owning object's name (for messages) to a value.
    using Parser = std::function<AttributeValue(const std::string&, const std::string&)>;

    std::string name;
    AttributeKind kind = AttributeKind::Bool;
    AttributeValue defaultValue = false;
    Getter getter;
    Setter setter;
    Parser parser;
    uint32_t flags = 0;
};
}
