#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace Velmora::VeziVarozedOra
{
// A viewport that tells its listeners each time the visible part of its content changes
// (scrolled, or the content or the viewport resized). Message thread only.
class VelmoraViewport : public juce::Viewport
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        // The visible area in the content's coordinates.
        virtual void VisibleAreaChanged(const juce::Rectangle<int>& area) = 0;
    };

    explicit VelmoraViewport(const juce::String& name = {}) : juce::Viewport(name) {}

    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);

    void visibleAreaChanged(const juce::Rectangle<int>& area) override;

private:
    std::set<IListener*> mListeners;
};
}
