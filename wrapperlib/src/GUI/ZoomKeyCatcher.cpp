#include "wrapperlib/src/GUI/ZoomKeyCatcher.h"

#include <utility>

namespace Velmora::WrapperLib
{
ZoomKeyCatcher::ZoomKeyCatcher(juce::Component& view, std::function<bool(const juce::KeyPress&)> handler)
    : mView(view), mHandler(std::move(handler))
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
    // The focus may already be inside when the view is made.
    globalFocusChanged(juce::Component::getCurrentlyFocusedComponent());
}

ZoomKeyCatcher::~ZoomKeyCatcher()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    Detach();
}

bool ZoomKeyCatcher::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    return mHandler && mHandler(key);
}

void ZoomKeyCatcher::globalFocusChanged(juce::Component* focused)
{
    if (focused == mTarget.getComponent())
        return;
    Detach();
    // The view itself gets the keys through its own keyPressed; components of other windows
    // (dialogs, popups) are not the editor's.
    if (focused == nullptr || focused == &mView || !mView.isParentOf(focused))
        return;
    focused->addKeyListener(this);
    mTarget = focused;
}

void ZoomKeyCatcher::Detach()
{
    if (juce::Component* target = mTarget.getComponent())
        target->removeKeyListener(this);
    mTarget = nullptr;
}
}
