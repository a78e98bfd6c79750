#pragma once

// A view finds another by name and type anywhere under its window's top-most component (popups
// are top-level, outside the smart children): one search for every view that needs a partner.
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
template <typename T>
T* FindInWindow(juce::Component& from, const std::string& name)
{
    juce::Component* root = &from;
    while (root->getParentComponent() != nullptr)
        root = root->getParentComponent();
    std::vector<juce::Component*> open{root};
    while (!open.empty())
    {
        juce::Component* c = open.back();
        open.pop_back();
        if (c->getName().toStdString() == name)
            if (auto* found = dynamic_cast<T*>(c))
                return found;
        for (juce::Component* child : c->getChildren())
            open.push_back(child);
    }
    return nullptr;
}
}
