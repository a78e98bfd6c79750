#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The widget of that name anywhere in the GUI that holds from, searched breadth first from the
// top-most component above it: a view inside a scrolled container has plain JUCE components
// between it and the document's root. Null when there is none.
inline DeclarativeUI::SmartComponent* FindWidgetInGui(juce::Component& from, const std::string& name)
{
    juce::Component* top = &from;
    while (top->getParentComponent() != nullptr)
        top = top->getParentComponent();
    const juce::String wanted = juce::String::fromUTF8(name.c_str());
    std::deque<juce::Component*> open{top};
    while (!open.empty())
    {
        juce::Component* c = open.front();
        open.pop_front();
        if (c->getName() == wanted)
            if (auto* widget = dynamic_cast<DeclarativeUI::SmartComponent*>(c))
                return widget;
        for (juce::Component* child : c->getChildren())
            open.push_back(child);
    }
    return nullptr;
}
}
