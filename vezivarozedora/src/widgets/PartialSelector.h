#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/SCList.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class ComponentFlasher;

// A row of numbered partial buttons ("partialselector"): it shows the partial being edited (the
// active one), the selected ones, the one under the pointer and the disabled ones, writes the
// chosen partial and the selection to its parameters, and makes single partials blink.
// Parameters, in order: the active partial (index k selects partial k, 0 none), then n
// selection, n second and n third per-partial parameters. Message thread only.
class PartialSelector : public SCList, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    static constexpr int kBlinkCount = 12;

    enum ItemStatus : int
    {
        kNormal = 0,
        kSelected = 1,
        kMouseOver = 2,
        kActive = 3,
    };
    enum Look : int
    {
        kDefaultLook = 0,
        kSelectedLook = 1,
        kDisabledLook = 2,
        kActiveLook = 3,
    };

    struct Attributes
    {
        std::string mImageFolder; // empty: colour mode
        int mPartialCount = 12;
        bool mUsesAlphas = false;
        // Image suffixes and colours per look.
        std::array<std::string, 4> mSuffixes;
        juce::Colour mDefaultColour{0u};
        juce::Colour mHoverColour{0u};
        juce::Colour mSelectedColour{0u};
        juce::Colour mActiveColour{0u};
        bool mFlash = false;
    };

    // What drives the blinking: the selector's own JUCE timer unless one is given (tests step
    // it by hand and read the periods asked for).
    class Clock
    {
    public:
        virtual ~Clock() = default;
        virtual void Start(PartialSelector& selector, int periodMs) = 0;
        virtual void Stop(PartialSelector& selector) = 0;
        virtual bool IsRunning(const PartialSelector& selector) const = 0;
    };

    PartialSelector(const std::string& name, const Attributes& attributes,
                    DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~PartialSelector() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // index from 0; -1 selects none, indices >= n do nothing.
    void SelectPartial(int index);
    void UpdateItem(int index);
    // Indices outside 0..11 or beyond the partial count are logged and dropped.
    void Blink(int index);
    void BlinkActive();
    // One tick of the blink timer (the timer calls it every period).
    void TickBlink();

    int GetPartialCount() const { return mAttributes.mPartialCount; }
    int GetStatus(int index) const;
    int GetLook(int index) const;
    int GetBlinkCounter(int index) const { return index >= 0 && index < kBlinkCount ? mBlink[static_cast<std::size_t>(index)] : -1; }
    int GetBlinkPeriod() const { return mBlinkPeriod; }
    bool IsBlinking() const { return mClock != nullptr ? mClock->IsRunning(*this) : isTimerRunning(); }
    // Not owned; null: the selector's timer.
    void SetClock(Clock* clock) { mClock = clock; }
    bool HasAnyThird() const { return mAnyThird; }
    ComponentFlasher* GetFlasher() const { return mFlasher.get(); }
    // <folder>/<index + 1><suffix>.png
    std::string ImagePath(int index, int look) const;

    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;

private:
    void timerCallback() override { TickBlink(); }
    int RowIndexOf(const DeclarativeUI::SmartComponent* widget) const;
    DeclarativeUI::SmartComponent* RowAt(int index) const;
    float ValueAt(std::size_t position);
    int ActiveIndex();
    void ApplyLook(int index, int look, juce::Colour colour);
    void RecomputeAnyThird();
    void StartBlinking(int period);

    Attributes mAttributes;
    bool mAnyThird = false;
    int mHovered = -1;
    std::array<int, kBlinkCount> mBlink{};
    int mBlinkPeriod = 0;
    std::vector<int> mLooks;
    std::vector<int> mStatuses;
    std::vector<std::pair<juce::Colour, juce::Colour>> mSavedColours; // foreground, background
    std::unique_ptr<ComponentFlasher> mFlasher;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int_int> mItemStatusSignal;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mLastActiveSignal;
    Clock* mClock = nullptr;
};
}
