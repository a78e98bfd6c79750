#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The small round badge of one partial ("copyicon"): it mirrors that partial's status in the
// partial selector (normal, selected, hovered, active) and takes part in copying and pasting
// between partials, flashing three fades when asked. Message thread only.
class CopyIcon : public DeclarativeUI::SmartComponent, private juce::Timer
{
public:
    enum Mode : int
    {
        kCopy = 0,
        kPaste = 1,
    };
    static constexpr int kFlashPeriodMs = 20;
    static constexpr int kFlashFades = 3;

    struct Attributes
    {
        juce::Colour mDefault{0u};
        juce::Colour mSelected{0u};
        juce::Colour mActive{0u};
        juce::Colour mDefaultCircle{0u};
        juce::Colour mActiveCircle{0u};
        bool mHover = false;
        bool mShowOnCopy = false;
        int mIndex = 1;
        bool mScStyle = false;
        std::string mCopyTooltip;
        std::string mPasteTooltip;
    };

    CopyIcon(const std::string& name, const Attributes& attributes);
    ~CopyIcon() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // Each of R, G and B times 10/13, alpha kept.
    static juce::Colour Darkened(juce::Colour colour);

    void SetStatus(int status);
    void SetMode(int mode);
    void UpdateColours();
    void StartFlash();
    // One tick of the flash timer.
    void TickFlash();

    int GetIndex() const { return mAttributes.mIndex; }
    int GetStatus() const { return mStatus; }
    int GetMode() const { return mMode; }
    bool IsFlashing() const { return mFlashing; }
    int GetCompletedFades() const { return mFades; }
    juce::Colour GetCurrentTextColour() const { return mCurrentText; }
    juce::Colour GetCurrentCircleColour() const { return mCurrentCircle; }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    void timerCallback() override { TickFlash(); }

    Attributes mAttributes;
    juce::Colour mDarkActiveCircle;
    juce::Colour mCurrentText;
    juce::Colour mCurrentCircle;
    int mStatus = 0;
    int mMode = kCopy;
    bool mFlashing = false;
    int mStep = 0;
    int mFades = 0;
};
}
