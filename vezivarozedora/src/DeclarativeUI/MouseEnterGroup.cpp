/*
 * Turns enter and exit events of nested components into one remembered member, and compares that
 * with the last reported state when the async update runs.
 */
#include "vezivarozedora/src/DeclarativeUI/MouseEnterGroup.h"

namespace Velmora::VeziVarozedOra
{
MouseEnterGroup::MouseEnterGroup(juce::Component& group) : mGroup(group)
{
    mGroup.addMouseListener(&mWatcher, true);
}

MouseEnterGroup::~MouseEnterGroup()
{
    cancelPendingUpdate();
    mGroup.removeMouseListener(&mWatcher);
}

void MouseEnterGroup::Watcher::mouseEnter(const juce::MouseEvent& e)
{
    mOwner.mUnderMouse = e.eventComponent;
    mOwner.triggerAsyncUpdate();
}

void MouseEnterGroup::Watcher::mouseExit(const juce::MouseEvent& e)
{
    // An exit that arrives after another member's enter must not clear that newer member.
    if (mOwner.mUnderMouse == e.eventComponent)
        mOwner.mUnderMouse = nullptr;
    mOwner.triggerAsyncUpdate();
}

void MouseEnterGroup::handleAsyncUpdate()
{
    const bool over = mUnderMouse != nullptr;
    if (over == mReportedOver)
        return;
    // Stored before the callback, so IsMouseOverGroup already answers with the new state inside
    // it.
    mReportedOver = over;
    if (over)
        OnMouseEnterGroup();
    else
        OnMouseExitGroup();
}
}
