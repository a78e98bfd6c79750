#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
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
struct StepSequencerAttributes
{
    int mMaxStep = 0;
    int mMinStep = 0;
    juce::Colour mAccentColour{0x00000000u};
    juce::Colour mCurrentColour{0x00000000u};
    juce::Colour mAxisColour{0x00000000u};
    bool mDrawGradient = true;
    float mGradientAlpha = 0.3f;
    bool mGlowOnAxis = false;
    bool mLink = true;
    bool mAccent = true;
    bool mUniformStepsColour = false;
};

// A row of step values ("step-sequencer"): one child slider per step (either slider family),
// with the active length, the playing step, and per-step links and accents in its own
// parameters. It takes the mouse over from its step sliders so that one drag draws, lines or
// erases across many steps; each touched step is one edit gesture until the release.
// Message thread only.
class StepSequencer : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    using Node = rapidxml::xml_node<char>;
    enum Tool : int
    {
        kDraw = 0,
        kLine = 1,
        kErase = 2,
        kPassThrough = 3,
    };
    static constexpr int kLengthPosition = 0;
    static constexpr int kCurrentStepPosition = 1;
    static constexpr int kLinkBase = 2;

    // Errors (step count, too few link or accent parameters) are CExceptions.
    StepSequencer(const std::string& name, const StepSequencerAttributes& attributes,
                  DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~StepSequencer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static StepSequencerAttributes GetStepSequencerAttribute(const Node* element, XMLReadContext& context);

    // Ignored past the last step; the value is clamped to 0..1. Opens the step's gesture.
    void SetStepValue(int step, float value);
    void SelectCurrentTool(int tool);
    void EraseAll();
    void Randomize();

    int GetStepCount() const { return mStepCount; }
    int GetAccentBase() const { return mLink ? mStepCount + 2 : mStepCount + 1; }
    int GetCurrentStep() const { return mCurrentStep; }
    int GetActiveLength() const { return mActiveLength; }
    int GetTool() const { return mTool; }
    // The step under x (sequencer coordinates).
    int StepAt(int x) const;
    float GetStepValue(int step) const;
    DeclarativeUI::SmartComponent* GetStep(int step) const;

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintBorder(juce::Graphics& g) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* step, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* step, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* step, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* step) override;

private:
    void RefreshFromParams();
    void UpdateSteps();
    void ApplyTool(int x, int y);
    void SetStepsMouseHandling(bool on);
    void RecordWidths();
    float ParamValue(int position);
    int StepIndexOf(const DeclarativeUI::SmartComponent* step) const;

    int mStepCount = 0;
    int mMinStep = 0;
    juce::Colour mAccentColour;
    juce::Colour mCurrentColour;
    juce::Colour mAxisColour;
    bool mDrawGradient = true;
    float mGradientAlpha = 0.3f;
    bool mGlowOnAxis = false;
    bool mLink = true;
    bool mAccent = true;
    bool mUniformStepsColour = false;

    std::vector<int> mWidths;
    std::vector<float> mLinks;
    std::vector<float> mAccents;
    int mCurrentStep = 0;
    int mActiveLength = 0;
    juce::Colour mStepBackground;
    juce::Colour mStepForeground;
    juce::Colour mStepDisabled;
    int mTool = kDraw;
    int mLastTool = kDraw;
    int mPressStep = 0;
    float mPressValue = 0.0f;
    int mMouseStep = 0;
    float mMouseValue = 0.0f;
    bool mExitSent = false;
    std::vector<DeclarativeUI::SmartComponent*> mOpenGestures;
};
}
