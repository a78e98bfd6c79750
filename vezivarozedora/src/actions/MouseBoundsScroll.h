#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
}
class IMouseBoundsScrollComp;
class TimeRuler;

// "mouseboundsscroll": while a point of an envelope editor is dragged past the left or right
// edge of the visible part of a time ruler, the ruler scrolls one step every 33 ms (even with
// the mouse standing still) and the held point follows the content, until the button is
// released. Message thread only.
class MouseBoundsScroll : public DeclarativeUI::ISmartComponentListener, public juce::Timer
{
public:
    static constexpr int kPeriodMs = 33;

    // Throws CException for a missing ruler or dragged component, or one that keeps no drag.
    MouseBoundsScroll(const std::string& title, TimeRuler* ruler, DeclarativeUI::SmartComponent* dragged);
    ~MouseBoundsScroll() override;

    // "dragged-comp" and "time-ruler", both required. Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // One scroll step: the held point follows the last step, then the ruler moves by the step
    // the point's position asks for.
    void timerCallback() override;

    // The pixels the ruler should move for the dragged point's position (positive shows
    // earlier content), held so the ruler covers its visible area.
    int ComputeScroll() const;
    int GetScrollAmount() const { return mScrollAmount; }

private:
    TimeRuler* mRuler;                                  // not owned
    IMouseBoundsScrollComp* mSource = nullptr;          // not owned; none once deleted
    DeclarativeUI::SmartComponent* mDragged = nullptr;  // not owned; none once deleted
    int mScrollAmount = 0;
    bool mBusy = false;
};
}
