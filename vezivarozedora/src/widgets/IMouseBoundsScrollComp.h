#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Velmora::VeziVarozedOra
{
// A component whose dragged items may scroll a time ruler when they are dragged past its
// edges: it keeps what is being dragged (the item's pixel x, its index and the last mouse
// event) for the mouse-bounds scroll action, and hands out the dragged item by index.
class IMouseBoundsScrollComp
{
public:
    virtual ~IMouseBoundsScrollComp() = default;

    // The item's component, none when that index never scrolls.
    virtual juce::Component* GetItem(int index) = 0;

    void SetDragInfo(int pixelX, int index, const juce::MouseEvent& e)
    {
        mDragPixelX = pixelX;
        mDragIndex = index;
        mDragEvent = std::make_unique<juce::MouseEvent>(e);
    }
    int GetDragPixelX() const { return mDragPixelX; }
    int GetDragIndex() const { return mDragIndex; }
    // The last drag event, none before the first drag.
    const juce::MouseEvent* GetDragEvent() const { return mDragEvent.get(); }

private:
    int mDragPixelX = 0;
    int mDragIndex = -1;
    std::unique_ptr<juce::MouseEvent> mDragEvent;
};
}
