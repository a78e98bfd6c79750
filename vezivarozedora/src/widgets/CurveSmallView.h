#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A read-only curve kept as n floats in a data parameter ("curve-small-view"), 1 at the top
// and -1 at the bottom, with what the engine feeds back around it: a playing position drawn as
// a fading trail along the curve ("Tracking", shown while "Active" is above 0), the recent
// positions of 32 voices ("Remanence") and the curve held in steps ("Quantization").
// Parameters are told apart by their multiple_params titles. Message thread only.
class CurveSmallView : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kTraces = 32;
    static constexpr int kMaxAge = 100;

    CurveSmallView(const std::string& name, const std::vector<int32_t>& ids, const std::vector<std::string>& titles,
                   juce::Colour colour, DeclarativeUI::IParameterControllerGenerator* generator);
    ~CurveSmallView() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Throws CException without a "Curve" parameter.
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t paramId) override;

    // Logs and answers false for a missing or wrongly sized curve block.
    bool IsCurveParamDataValid();
    void UpdateQuantization();
    void UpdateRemanence();

    // Pixel row of a curve value: 1 at the top, -1 at the bottom.
    int ValueToY(float value) const;
    // The sample whose value sample i shows under the current quantization.
    int HeldIndex(int i) const;
    // Splits a tracking value into its direction (+1, 0, -1) and position in [-1, 1].
    static void DecodeTracking(float value, int& direction, float& position);

    int GetNbSamples() const { return mNbSamples; }
    int GetNbHistory() const { return mNbHistory; }
    int GetQuantization() const { return mQuantization; }
    int GetTrackDirection() const { return mTrackDirection; }
    int GetTrackHead() const { return mTrackHead; }
    const std::vector<int>& GetTrail() const { return mTrail; }
    const juce::Path& GetCurvePath() const { return mCurvePath; }
    const std::vector<juce::Path>& GetRemanencePaths() const { return mRemanencePaths; }
    const juce::Path& GetRemanenceDots() const { return mRemanenceDots; }
    const juce::ColourGradient& GetTrackGradient() const { return mTrackGradient; }
    juce::Colour GetLightColour() const { return mLightColour; }
    bool IsActive() const { return mActive; }
    int32_t GetCurveParam() const { return mCurveParam; }

protected:
    // The value of sample i of the curve block (0 past its end).
    float Sample(int i) const;
    void ReadCurve();

    int32_t mCurveParam = -1;
    int32_t mTrackingParam = -1;
    int32_t mRemanenceParam = -1;
    int32_t mQuantizationParam = -1;
    int32_t mActiveParam = -1;
    juce::Colour mColour;
    juce::Colour mLightColour;
    juce::Path mCurvePath;
    std::vector<juce::Path> mRemanencePaths;
    juce::Path mRemanenceDots;
    std::vector<float> mSamples;
    int mNbSamples = 0;
    float mHalfRange = 0.0f;
    int mNbHistory = 0;
    int mQuantization = 0;
    std::vector<int> mTrail;
    int mTrackDirection = 0;
    int mTrackHead = 0;
    int mReferenceHeight = 0;
    juce::ColourGradient mTrackGradient;
    bool mActive = true;

private:
    void AdvanceTrail();
    void UpdateTracking();
};
}
