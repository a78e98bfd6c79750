#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Velmora::WrapperLib
{
// The editor's zoom keys work wherever the keyboard focus is inside the editor. A focused JUCE
// text field takes every printable key, Ctrl held or not, so Ctrl + "+" would type a "+" there
// and never reach the editor view; this listener rides on whichever component inside the view
// has the focus and hands the zoom keys to the view before that component sees them.
class ZoomKeyCatcher : public juce::KeyListener, public juce::FocusChangeListener
{
public:
    // handler answers whether it took the key (the view's zoom keys).
    ZoomKeyCatcher(juce::Component& view, std::function<bool(const juce::KeyPress&)> handler);
    ~ZoomKeyCatcher() override;

    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void globalFocusChanged(juce::Component* focused) override;

    // The component it rides on now, or null.
    juce::Component* GetTarget() const { return mTarget.getComponent(); }

private:
    void Detach();

    juce::Component& mView;
    std::function<bool(const juce::KeyPress&)> mHandler;
    juce::Component::SafePointer<juce::Component> mTarget;
};
}
