#pragma once

// The sound design window's tests: a presets root with its database, preferences kept in memory
// and a browser of the test's own kind over them, a wait for the window's task to end, and the
// pointer and keys of the X server.
#include "vezivarozedora/PresetBrowserRig.h"

#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// After JUCE: it brings Xlib.
#include "XTestPointer.h"
// Xlib's status code, not the status kind.
#undef Success

namespace SolvaneTest
{
template <class Browser>
struct SoundDesignWindowRig
{
    BrowserRig files;
    TextPrefsManager manager;
    Browser* browser = nullptr;

    explicit SoundDesignWindowRig(bool soundDesign = true) { manager.mSoundDesign = soundDesign; }
    ~SoundDesignWindowRig() { manager.SetBrowserController(nullptr); }

    void Open()
    {
        manager.SetRelativeFolder(files.root);
        auto owned = std::make_unique<Browser>(files.db, std::vector<std::string>{"Solvane"}, &manager);
        owned->SetResourcesFolder(files.root + "/resources");
        browser = owned.get();
        manager.SetBrowserController(std::move(owned));
        browser->InitFilterControllers(false);
        browser->RefreshResults(true, false);
    }
};

// The bottom bar's timer turns a finished task back to idle.
inline bool WaitIdle(Velmora::VeziVarozedOra::SoundDesignManager::SoundDesigner& core, int ms = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        if (core.taskState.load() == Velmora::VeziVarozedOra::SoundDesignManager::Idle)
            return true;
    }
    return false;
}
}
