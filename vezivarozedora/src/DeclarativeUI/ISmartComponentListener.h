#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class SmartComponent;

// Follows what happens to widgets: mouse events, button and text-box notifications, size,
// position and visibility changes, deletion, and the end of the GUI build. Attached with
// SmartComponent::AddListener; the relation ends cleanly from either side (a widget deleted
// first is forgotten, a listener deleted first detaches from every widget it watches).
// Message thread only.
class ISmartComponentListener
{
public:
    explicit ISmartComponentListener(std::string name) : mName(std::move(name)) {}
    virtual ~ISmartComponentListener();
    ISmartComponentListener(const ISmartComponentListener&) = delete;
    ISmartComponentListener& operator=(const ISmartComponentListener&) = delete;

    virtual void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event) = 0;
    virtual void onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseMove(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentStateChanged(SmartComponent*) {}
    virtual void onSmartComponentTextNotified(SmartComponent*) {}
    virtual void onSmartComponentTextCommitted(SmartComponent*, bool /*returnKey*/) {}
    virtual void onSmartComponentReturnKey(SmartComponent*) {}
    virtual void onSmartComponentResized(SmartComponent*) {}
    virtual void onSmartComponentNotified(SmartComponent*) {}
    virtual void onSmartComponentMoved(SmartComponent*) {}
    // Asked before a widget's visibility changes; any false answer keeps it as it is.
    virtual bool canSmartComponentChangeVisibility(SmartComponent*, bool /*visible*/) { return true; }
    virtual void onSmartComponentVisibilityChanged(SmartComponent*, bool /*showing*/) {}
    virtual void onSmartComponentDeleted(SmartComponent*) {}
    virtual void onAllGUILoaded() {}

    // Drops a widget from the watched set (not while this listener is being destroyed).
    void ForgetSmartComponent(SmartComponent* widget);

    const std::string& GetName() const { return mName; }
    bool IsWatching(SmartComponent* widget) const { return mWatched.count(widget) != 0; }
    std::size_t GetWatchedCount() const { return mWatched.size(); }

private:
    friend class SmartComponent;

    // 64-bit FNV-1a over the pointer's bytes, least significant first.
    struct PointerHash
    {
        std::size_t operator()(const SmartComponent* p) const noexcept
        {
            uint64_t value = reinterpret_cast<uintptr_t>(p);
            uint64_t hash = 0xcbf29ce484222325ull;
            for (int i = 0; i < 8; ++i)
            {
                hash ^= (value >> (8 * i)) & 0xFFu;
                hash *= 0x100000001b3ull;
            }
            return static_cast<std::size_t>(hash);
        }
    };

    std::string mName;
    bool mDestroying = false;
    std::unordered_set<SmartComponent*, PointerHash> mWatched{8};
};
}
