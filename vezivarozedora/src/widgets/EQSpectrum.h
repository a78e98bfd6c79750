#pragma once

#include "vezivarozedora/src/widgets/ColourFade.h"
#include "vezivarozedora/src/widgets/Spectrum.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class ScopedUndoStep;

// A spectrum with filter responses drawn over it ("eq_spectrum"). Feedback mode draws curves
// the processor computes (one dB value per column, through data parameters) with fades and fills
// between pairs of them; forced-EQ mode computes a low shelf, bell and high shelf response from
// nine parameters, forced-filter mode a low-pass and high-pass response from four, both with
// draggable handles. Message thread only.
class EQSpectrum : public Spectrum
{
public:
    enum Mode : int32_t
    {
        kFeedback = 0,
        kForcedEq = 1,
        kForcedFilter = 2,
    };
    // One second-order section of a computed response.
    struct EqSection
    {
        int32_t mKind = 4; // 4 peak, 5 high shelf, 6 low shelf
        float mFrequency = 1.0f;
        float mQ = 1.0f;
        float mGain = 0.0f;
    };
    static constexpr int32_t kPeak = 4;
    static constexpr int32_t kHighShelf = 5;
    static constexpr int32_t kLowShelf = 6;

    // streams: the spectrum's; curves: the feedback curve parameters (feedback mode); band: the
    // nine EQ or four filter parameters (forced modes); bound in that order.
    EQSpectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, Mode mode,
               const std::vector<int32_t>& streams, const std::vector<int32_t>& curves, int32_t widthParam,
               const std::vector<int32_t>& bandParams);
    ~EQSpectrum() override;

    // Null for a filter-curve-type that is none of the three modes.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void InitFromAttributes(const Node* node, const std::string& name, uint64_t streamCount,
                            XMLReadContext& context) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintOpenGLOverlay() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void timerCallback() override;

    void ComputeEqResponse();
    void ComputeFilterResponse();
    // The magnitude in dB of one section at f.
    static float SectionDb(const EqSection& section, float f);
    // Handle h in overlay coordinates (y upwards).
    juce::Point<float> GetHandlePosition(int h) const;
    bool IsOverHandle(int h, int px, int py) const;
    int HandleCount() const { return mMode == kForcedEq ? 3 : mMode == kForcedFilter ? 2 : 0; }
    // The handle under the pointer, -1 for none.
    int FindHandle(int px, int py) const;

    Mode GetMode() const { return mMode; }
    std::size_t GetCurveCount() const { return mResponses.size(); }
    const std::vector<float>& GetResponse(std::size_t k) const { return mResponses[k]; }
    bool IsCurveShown(std::size_t k) const { return mShown[k]; }
    bool IsCurveValid(std::size_t k) const { return mValid[k]; }
    juce::Colour GetCurveColour(std::size_t k) const { return mCurveColours[k]; }
    float GetCurveThickness(std::size_t k) const { return mThicknesses[k]; }
    const ColourFade& GetCurveFade(std::size_t k) const { return mCurveFades[k]; }
    const ColourFade& GetFillFade() const { return mFillFade; }
    juce::Colour GetFillColour() const { return mFillColour; }
    juce::Colour GetLegendColour() const { return mLegendColour; }
    const std::vector<std::pair<uint64_t, uint64_t>>& GetFillPairs() const { return mFillPairs; }
    float GetFilterMinDb() const { return mFilterMinDb; }
    float GetFilterMaxDb() const { return mFilterMaxDb; }
    bool IsResponseDirty() const { return mResponseDirty; }
    bool HasRightClickControl() const { return mRightClickControl; }
    int32_t GetWidthParam() const { return mWidthParam; }
    const std::vector<int32_t>& GetCurveParams() const { return mFeedbackParams; }
    const std::array<int32_t, 9>& GetEqParams() const { return mEqParams; }
    const std::array<int32_t, 4>& GetFilterParams() const { return mFilterParams; }
    int GetDraggedHandle() const { return mDraggedHandle; }

    // "FillBetweenFilters": "i,j" (1-based) added (add != 0) or removed.
    void FillBetweenFilters(const std::string& pair, int add);

private:
    DeclarativeUI::IParameterController* Param(int32_t id);
    float Normalized(int32_t id);
    float Plain(int32_t id);
    void SetNormalized(int32_t id, float value);
    void ResetParam(int32_t id);
    // The parameters handle h moves (frequency, gain or resonance, third).
    std::array<int32_t, 3> HandleParams(int h) const;
    float ColumnFrequency(int x) const;
    void EndGesture();

    Mode mMode;
    std::vector<int32_t> mFeedbackParams;
    int32_t mWidthParam = -1;
    std::vector<std::vector<float>> mResponses;
    std::vector<GLDrawing::FloatArray> mVertexBuffers;
    std::vector<std::vector<juce::Point<float>>> mPoints;
    std::vector<juce::Colour> mCurveColours;
    std::vector<bool> mShown;
    std::vector<bool> mValid;
    float mFilterMinDb = -30.0f;
    float mFilterMaxDb = 20.0f;
    std::vector<float> mThicknesses;
    juce::Colour mLegendColour{0xFFFFE4C4u};
    std::vector<std::pair<uint64_t, uint64_t>> mFillPairs;
    juce::Colour mFillColour{0xFFFFE4C4u};
    std::array<int32_t, 9> mEqParams{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int32_t, 4> mFilterParams{-1, -1, -1, -1};
    bool mResponseDirty = false;
    std::vector<ColourFade> mCurveFades;
    ColourFade mFillFade;
    bool mRightClickControl = false;
    juce::Point<int> mPointer{-100, -100};
    int mDraggedHandle = -1;
    GLDrawing::FloatArray mFillBatchVertices;
    // The drag's gesture: the edited parameters and its undo step.
    std::vector<int32_t> mGestureParams;
    std::unique_ptr<ScopedUndoStep> mGestureUndo;
};
}
