#pragma once

#include <cstdint>

namespace juce
{
class Component;
}

namespace Velmora::VeziVarozedOra
{
// What other widgets need of a slider with a highlighted region: the data parameter holding the
// region, and adding or removing the region. Found on a component by a run-time cast (Find).
class Highlightable
{
public:
    virtual int32_t GetHighlightParamIndex() = 0;
    // A region starting at the current value, when there is none yet.
    virtual void AddDefaultHighlight() = 0;
    virtual void RemoveHighlight() = 0;

    // The interface behind a component, null when it has none.
    static Highlightable* Find(juce::Component* component);

protected:
    Highlightable() = default;
    Highlightable(const Highlightable&) = default;
    Highlightable& operator=(const Highlightable&) = default;
    virtual ~Highlightable() = default;
};
}
