#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// The common part of the level meters "softvumeter" and "imagevumeter": the level law, the
// release and peak-hold ballistics run on one 40 ms tick, and the test of whether a level
// change alters the drawing. The level arrives as a parameter that the shell keeps updated;
// the meter reads it when notified. Message thread only.
class IVuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public SliderTimer
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr int kTickMs = 40;
    enum Mapping : int
    {
        kPpm = 0,
        kParam = 1,
    };

    IVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~IVuMeter() override;

    // Errors are CExceptions naming the attribute and the component.
    virtual void InitFromAttributes(const Node* element, XMLReadContext& context);
    // The creation both meter views share: the meter made for the element's parameter, bound to it,
    // then its attributes read.
    using MakeMeter = std::function<std::unique_ptr<IVuMeter>(int32_t paramId)>;
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateBound(const DeclarativeUI::WidgetRequest& request,
                                                                      const MakeMeter& make);
    // Whether a move of the level (or of the peak) from a to b changes the drawing.
    virtual bool NeedsRepaint(float a, float b, bool peak) = 0;
    virtual void UpdateValueFrame() {}
    virtual void UpdatePeakFrame() {}
    // A parameter value to a level (0 bottom of the scale, 1 full scale).
    virtual float MapLevel(float x);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void timerCallback() override;

    float GetLevel() const { return mLevel; }
    float GetPeakLevel() const { return mPeakLevel; }
    float GetTargetLevel() const { return mTargetLevel; }
    bool IsVertical() const { return mVertical; }
    bool IsInverted() const { return mInvert; }
    float GetPeakCursorRatio() const { return mPeakCursorRatio; }
    bool IsTicking() const { return IsRunning(); }
    bool ShowsPeak() const { return mShowPeak; }
    int GetReleaseTicks() const { return mReleaseTicks; }
    int GetPeakHoldTicks() const { return mPeakHoldTicks; }
    int GetPeakReleaseTicks() const { return mPeakReleaseTicks; }
    int GetMapping() const { return mMapping; }
    // Repaints asked for since construction.
    int GetRepaintCount() const { return mRepaintCount; }

protected:
    // The element's predefined style, or none.
    static const Node* StyleOf(const Node* element, XMLReadContext& context);
    // One tick of the ballistics.
    void Tick();
    // The level moved from a to b; a pure fall of a level (or a peak) above the target.
    static float Fall(float from, float to, int ticks);
    void Repaint();

    int mMapping = kPpm;
    bool mVertical = true;
    int mReleaseTicks = 0;
    int mPeakHoldTicks = 0;
    int mPeakReleaseTicks = 0;
    int mPeakCursorSize = 0;
    float mPeakCursorRatio = 0.1f;
    bool mInvert = false;
    float mTargetLevel = 0.0f;
    float mLevel = 0.0f;
    float mPeakLevel = 0.0f;
    int mHoldCountdown = 0;
    bool mShowPeak = false;

private:
    int mRepaintCount = 0;
};
}
