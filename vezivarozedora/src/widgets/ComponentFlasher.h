#pragma once

#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class SmartComponent;
}

struct ComponentFlasherAttributes
{
    juce::Colour mFlashColour{0xFFFFFFFFu};
    float mAmount = 1.0f;
    uint32_t mFadeInSteps = 0;
    uint32_t mFadeOutSteps = 20;
    uint32_t mRefreshRate = 20;
    uint32_t mCurrentStep = 0;
    bool mFadingIn = true;
};

// The "component-flasher" action: blends a colour of each listed component (background,
// foreground or text) towards a flash colour and back in timed steps, an optional fade-in up to
// the peak, then a fade-out. A colour someone else changes mid-flash is left to them. Widgets
// also make one directly and flash one child at a time. Message thread only.
class ComponentFlasher : public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::Slots,
                         public juce::Timer,
                         public ComponentFlasherAttributes
{
public:
    enum ColourKind : int32_t
    {
        kBackground = 0,
        kForeground = 1,
        kText = 2,
    };
    // A per-component colour of this value means none: the flasher's own is used.
    static constexpr uint32_t kNoColour = 0x00FFFFFFu;

    ComponentFlasher(const std::string& title, const ComponentFlasherAttributes& attributes);
    ~ComponentFlasher() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    void AddComponent(DeclarativeUI::SmartComponent* component, int32_t kind, juce::Colour colour);
    void StartFlash();
    void FlashComponent(DeclarativeUI::SmartComponent* component);
    void StopFlash();
    bool IsFlashing() const { return isTimerRunning(); }
    // The colour of that kind the component shows now.
    static juce::Colour ColourOf(const DeclarativeUI::SmartComponent& component, int32_t kind);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

private:
    struct FlashEntry
    {
        int32_t mKind = kBackground;
        juce::Colour mFlashColour;
        float mAmount = 1.0f;
        juce::Colour mSaved;
        juce::Colour mCurrent;
        bool mModified = false;
    };

    void Start(DeclarativeUI::SmartComponent* only);
    static void Write(DeclarativeUI::SmartComponent& component, int32_t kind, juce::Colour colour);

    std::map<DeclarativeUI::SmartComponent*, FlashEntry> mEntries;
};
}
