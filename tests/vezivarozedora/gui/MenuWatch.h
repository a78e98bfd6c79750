#pragma once

// A popup menu opened in a test shows in a desktop window of its own, without a modal loop: after
// a delay this captures every such window (any but the test's own) and closes the menus.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace SolvaneTest
{
struct SeenMenu
{
    int windows = 0;
    bool dismissed = false;
    juce::Image image;
};

inline std::shared_ptr<SeenMenu> WatchOpenMenu(const juce::Component* root, int delayMs)
{
    auto seen = std::make_shared<SeenMenu>();
    juce::Timer::callAfterDelay(delayMs, [seen, root] {
        juce::Desktop& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            juce::Component* window = desktop.getComponent(i);
            if (window != nullptr && window != root && window->isVisible() && window->getWidth() > 0)
            {
                ++seen->windows;
                seen->image = window->createComponentSnapshot(window->getLocalBounds());
            }
        }
        seen->dismissed = juce::PopupMenu::dismissAllActiveMenus();
    });
    return seen;
}
}
