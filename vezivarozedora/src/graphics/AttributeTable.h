#pragma once

#include "vezivarozedora/src/graphics/AttributeInfo.h"

#include <string>
#include <unordered_map>
#include <utility>

namespace Velmora::VeziVarozedOra
{
// The attributes one class publishes, by name. A class builds its table once (a function-local
// static in its RegisterAttributes), starting from a copy of its base's table; tables never
// change afterwards.
//
// The member and accessor builders take pointers to members of the concrete class T, which
// must derive from AttributesHolder without virtual inheritance: the holder argument is turned
// back into T with a static conversion.
class AttributeTable
{
public:
    using Entries = std::unordered_map<std::string, AttributeInfo>;

    explicit AttributeTable(std::string name) : mName(std::move(name)) {}
    // A derived class's table: every entry of the base, under the derived class's name.
    AttributeTable(const AttributeTable& base, std::string name) : mName(std::move(name)), mEntries(base.mEntries) {}

    const std::string& GetName() const { return mName; }
    const Entries& GetEntries() const { return mEntries; }

    // Throws std::out_of_range "attribute <name> not found." for a name the table lacks.
    const AttributeInfo& GetAttribute(const std::string& name) const;

    // Each builder inserts or replaces the entry of its name and returns the table.
    AttributeTable& Add(const std::string& name, AttributeInfo info);

    // A widget's picture for the state of that name, as its path: reading gives the path of
    // the state's image (empty without one), writing loads the image for the state. The holder
    // must be a widget (DeclarativeUI::SmartComponent).
    AttributeTable& AddStateImage(const std::string& name);
    // A fixed value of the class: every write is ignored and copies never take it. A borrowed
    // string is kept as a copy of its own.
    AttributeTable& AddConstant(const std::string& name, const AttributeValue& value);

    template <typename T>
    AttributeTable& AddBoolMember(const std::string& name, bool T::*member, bool defaultValue)
    {
        return Add(name, {name, AttributeKind::Bool, defaultValue,
                          [member](const AttributesHolder& holder) { return AttributeValue(Object<T>(holder).*member); },
                          [member](AttributesHolder& holder, const AttributeValue& value)
                          { Object<T>(holder).*member = value.AsBool(); },
                          {}, 0});
    }

    template <typename T>
    AttributeTable& AddColourMember(const std::string& name, juce::Colour T::*member, juce::Colour defaultValue)
    {
        return Add(name, {name, AttributeKind::Colour, defaultValue,
                          [member](const AttributesHolder& holder) { return AttributeValue(Object<T>(holder).*member); },
                          [member](AttributesHolder& holder, const AttributeValue& value)
                          { Object<T>(holder).*member = value.AsColour(); },
                          {}, 0});
    }

    template <typename T>
    AttributeTable& AddFloatMember(const std::string& name, float T::*member, float defaultValue)
    {
        return Add(name, {name, AttributeKind::Float, defaultValue,
                          [member](const AttributesHolder& holder) { return AttributeValue(Object<T>(holder).*member); },
                          [member](AttributesHolder& holder, const AttributeValue& value)
                          { Object<T>(holder).*member = value.AsFloat(); },
                          {}, 0});
    }

    // The getter lends the member itself (no copy); setting a value that lends that very
    // member leaves it alone.
    template <typename T>
    AttributeTable& AddStringMember(const std::string& name, std::string T::*member)
    {
        return Add(name, {name, AttributeKind::String, std::string(),
                          [member](const AttributesHolder& holder) { return AttributeValue(&(Object<T>(holder).*member)); },
                          [member](AttributesHolder& holder, const AttributeValue& value)
                          {
                              std::string& target = Object<T>(holder).*member;
                              if (value.GetBorrowedString() != &target)
                                  target = value.AsString();
                          },
                          {}, 0});
    }

    template <typename T>
    AttributeTable& AddFloatAccessors(const std::string& name, float (T::*get)() const, void (T::*set)(float),
                                      float defaultValue)
    {
        return Add(name, {name, AttributeKind::Float, defaultValue,
                          [get](const AttributesHolder& holder) { return AttributeValue((Object<T>(holder).*get)()); },
                          [set](AttributesHolder& holder, const AttributeValue& value)
                          { (Object<T>(holder).*set)(value.AsFloat()); },
                          {}, 0});
    }

    // The getter returns a copy of what get answers.
    template <typename T, typename Got>
    AttributeTable& AddStringAccessors(const std::string& name, Got (T::*get)() const,
                                       void (T::*set)(const std::string&), std::string defaultValue)
    {
        return Add(name, {name, AttributeKind::String, std::move(defaultValue),
                          [get](const AttributesHolder& holder)
                          { return AttributeValue(std::string((Object<T>(holder).*get)())); },
                          [set](AttributesHolder& holder, const AttributeValue& value)
                          { (Object<T>(holder).*set)(value.AsString()); },
                          {}, 0});
    }

private:
    template <typename T>
    static const T& Object(const AttributesHolder& holder)
    {
        return static_cast<const T&>(holder);
    }
    template <typename T>
    static T& Object(AttributesHolder& holder)
    {
        return static_cast<T&>(holder);
    }

    std::string mName;
    Entries mEntries;
};
}
