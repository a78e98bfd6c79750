#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::VeziVarozedOra
{
// Watches the mouse over a component and everything nested in it, and says once when the
// mouse comes into that group and once when it leaves it. Moving between members of the group
// gives an exit and an enter in the same breath; the answer waits for the message loop, so
// such a pair reports nothing. Message thread only.
class MouseEnterGroup : private juce::AsyncUpdater
{
public:
    explicit MouseEnterGroup(juce::Component& group);
    ~MouseEnterGroup() override;
    MouseEnterGroup(const MouseEnterGroup&) = delete;
    MouseEnterGroup& operator=(const MouseEnterGroup&) = delete;

    // Whether the mouse was over the group when last reported.
    bool IsMouseOverGroup() const { return mReportedOver; }
    // Reports a pending change now instead of from the message loop.
    void FlushGroupUpdate() { handleUpdateNowIfNeeded(); }

protected:
    virtual void OnMouseEnterGroup() {}
    virtual void OnMouseExitGroup() {}

private:
    // A listener of its own, so the group's mouse callbacks never clash with a component's.
    class Watcher : public juce::MouseListener
    {
    public:
        explicit Watcher(MouseEnterGroup& owner) : mOwner(owner) {}
        void mouseEnter(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;

    private:
        MouseEnterGroup& mOwner;
    };

    void handleAsyncUpdate() override;

    juce::Component& mGroup;
    Watcher mWatcher{*this};
    // The member under the mouse, compared only: it may be gone by the time it is cleared.
    const juce::Component* mUnderMouse = nullptr;
    bool mReportedOver = false;
};
}
