#include "vezivarozedora/src/Services/IMessagePopup.h"

#include <stdexcept>
#include <vector>

namespace Velmora::VeziVarozedOra
{
IMessagePopup& IMessagePopup::FindFrom(juce::Component& from)
{
    juce::Component* root = &from;
    while (root->getParentComponent() != nullptr)
        root = root->getParentComponent();
    std::vector<juce::Component*> open{root};
    while (!open.empty())
    {
        juce::Component* c = open.back();
        open.pop_back();
        if (c->getName() == "MessagePopup")
            if (auto* popup = dynamic_cast<IMessagePopup*>(c))
                return *popup;
        for (juce::Component* child : c->getChildren())
            open.push_back(child);
    }
    throw std::runtime_error("Mandatory component MessagePopup not found");
}
}
