#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
struct HistogramAttributes
{
    int mBarsCount = 16;
    bool mSigned = false;
    bool mFeedbackMode = false;
    float mShift = 0.0f;
    std::string mTooltipText;
};

// A row of bars, one parameter each ("histogram"), as the levels or phases of the harmonics of
// an additive wave. The mouse draws them with four tools (draw, line, clear, scale; tool 4
// picks one by the buttons and keys), restriction patterns lock bars, slots fill in the
// spectra of the classic waves, and "Animate" grows the bars from the zero line on a 50 ms
// timer (only the drawing moves). Each bar a drag touches is one edit gesture. Message thread
// only.
class Histogram : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    using Node = rapidxml::xml_node<char>;
    enum Tool : int
    {
        kDraw = 0,
        kLine = 1,
        kClear = 2,
        kScale = 3,
        kByModifiers = 4,
    };
    static constexpr int kTimerMs = 50;

    // A bar count other than the number of parameters is a CException.
    Histogram(const std::string& name, const HistogramAttributes& attributes,
              DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~Histogram() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static HistogramAttributes GetHistogramAttribute(const Node* element, XMLReadContext& context);

    void SetRestriction(int mode);
    bool IsRestricted(int bar) const;
    void SetTool(int tool) { mTool = tool; }
    int GetTool() const { return mTool; }
    void SetBarValue(int bar, float value);
    void StartAnimation();
    bool IsAnimating() const { return isTimerRunning(); }
    // One animation step, as the timer runs it.
    void StepAnimation() { timerCallback(); }
    // Fills the bars and writes every parameter (restricted or not).
    void SetAllValues(const std::vector<float>& values);
    void Reset();
    void SineHarmonics();
    void SawtoothHarmonics();
    void TriangleHarmonics();
    void SquareHarmonics();
    void TrianglePhases();

    int GetBarsCount() const { return mBarsCount; }
    float GetDisplayedValue(int bar) const { return mDisplayed[static_cast<std::size_t>(bar)]; }
    float GetZeroLevel() const { return mZeroLevel; }
    bool IsSigned() const { return mSigned; }
    // The bar under x and the value of y.
    void GetBarAndValue(float x, float y, int& bar, float& value) const;
    void UpdateTooltip(float x);

    void UpdateViewFromModel(int32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    void timerCallback() override;
    void ApplyTool(float x, float y, const juce::MouseEvent& e);
    DeclarativeUI::IParameterController* BarController(int bar);
    float WrapDisplayed(float p, float old) const;
    void CloseGestures();

    int mBarsCount = 16;
    bool mSigned = false;
    bool mFeedbackMode = false;
    float mShift = 0.0f;
    float mZeroLevel = 0.0f;
    std::string mTooltipLabel;
    std::vector<float> mDisplayed;
    std::vector<float> mReference;
    std::vector<float> mTargets;
    std::vector<bool> mRestricted;
    std::vector<bool> mGestureOpen;
    int mStep = 0;
    int mTool = kDraw;
    int mRestriction = 0;
    bool mDragging = false;
    bool mMoved = false;
    int mPressBar = -1;
    int mCurrentBar = -1;
    float mPressValue = 0.0f;
    float mCurrentValue = 0.0f;
    float mLastY = 0.0f;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mAnimationTriggered;
};
}
