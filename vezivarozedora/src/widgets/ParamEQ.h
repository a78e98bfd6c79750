#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/DraggablePoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A five-band equalizer ("param-eq"): low shelf, three peaks and a high shelf drawn as the
// response of five biquads at a fixed 44.1 kHz design rate over a 12 Hz - 20 kHz log axis,
// with one draggable point per band. Dragging a point writes its band's frequency and gain;
// the right button changes a peak's Q. The response is computed once per column when a
// parameter changes; painting only strokes the stored paths. Message thread only.
//
// Parameters by position: low (frequency, gain, on), peaks 1-3 (frequency, gain, Q, on), high
// (frequency, gain, on), then optionally the edited band (five steps).
class ParamEQ : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public DraggablePoint::Owner
{
public:
    using Node = rapidxml::xml_node<char>;

    static constexpr int kNbBands = 5;
    static constexpr int kNbBandParams = 18;
    static constexpr double kDesignRate = 44100.0;
    static constexpr int kMinFreq = 12;
    static constexpr int kMaxFreq = 20000;
    // Integer quotient of the axis ends.
    static constexpr int kRatio = kMaxFreq / kMinFreq;
    static constexpr int kGainRange = 30;

    struct Attributes
    {
        juce::Colour mColour{0u};
        int mPointSize = 10;
        int mGainLines = 2;
        int mFreqLines = 1;
        bool mDrawGrid = true;
        bool mDrawGlow = false;
        std::string mPinImage;
        bool mInvertedQ = false;
    };

    // Throws when fewer than the eighteen band parameters are given.
    ParamEQ(const std::string& name, const Attributes& attributes,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~ParamEQ() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static Attributes GetParamEQAttribute(const Node* element, XMLReadContext& context);

    // The axis and value laws.
    static double NormalizedToFrequency(double x);
    static double GainToDb(double normalized);
    static double NormalizedToQ(double normalized);
    // Cut to one decimal, "K" above 1000: 12 "12", 31.75 "31.7", 2044 "2K", 1350 "1.3K".
    static std::string FormatFrequency(double value);

    // Only with an edited-band parameter: the selection ring moves and the parameter follows.
    virtual void SelectBand(int band);

    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

    void PointDragged(DraggablePoint& point, int band, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void PointPressed(DraggablePoint& point, int band, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void PointReleased(DraggablePoint& point, int band, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void PointDoubleClicked(DraggablePoint& point, int band, const juce::MouseEvent& e) override;

    // Band 0 low, 1-3 peaks, 4 high.
    double BandFrequencyHz(int band) const;
    int FrequencyToPixel(double frequency) const;
    float GainToPixel(double dB) const;
    double PixelToNormalizedFrequency(int x, int band) const;
    // The displayed level in dB at a frequency: +G at a band's centre or on its shelf.
    double LevelAt(double frequency) const;

    DraggablePoint* GetPoint(int band) const;
    int GetSelectedBand() const { return mSelectedBand; }
    int32_t GetEditedBandParam() const { return mEditedBandParam; }
    const juce::Path& GetCurvePath() const { return mCurvePath; }
    const juce::Path& GetFillPath() const { return mFillPath; }
    // The unsmoothed level of every column of the curve (dB), and the columns' frequencies.
    const std::vector<double>& GetColumnLevels() const { return mColumnLevels; }
    const std::vector<double>& GetColumnFrequencies() const { return mColumnFrequencies; }
    const std::vector<float>& GetColumnY() const { return mColumnY; }
    int GetPointSize() const;
    juce::Colour GetGridColour() const { return mGridColour; }
    bool IsBandOn(int band) const { return mBandOn[static_cast<std::size_t>(band)] != 0; }
    // How many times the response was computed (tests check it does not happen at paint).
    int GetResponseBuilds() const { return mResponseBuilds; }

private:
    static constexpr int kFreqSlot = 0;
    static constexpr int kGainSlot = 1;
    static constexpr int kQSlot = 2;
    static constexpr int kOnSlot = 3;

    // The parameter position of a band's role; -1 for the shelves' Q.
    static int Position(int band, int slot);
    int32_t BandParam(int band, int slot) const;
    bool IsPeak(int band) const { return band >= 1 && band <= 3; }
    void UpdateBand(int band);
    void ComputeCoefficients();
    double BandMagnitude(int band, double cosW, double sinW, double cos2W, double sin2W) const;
    void BuildResponsePaths();
    int PlotHeight() const;
    void PaintFrequencyGrid(juce::Graphics& g, float s);
    void PaintGainGrid(juce::Graphics& g, float s);
    void EndGestures();

    std::array<float, kNbBands> mFreq{};
    std::array<float, kNbBands> mGain{};
    std::array<float, kNbBands> mQ{};
    float mPressedQ = 0.0f;
    std::array<int, kNbBands> mBandOn{};
    // b0, b1, b2, a1, a2 per band.
    std::array<std::array<double, 5>, kNbBands> mCoefficients{};
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    int32_t mEditedBandParam = -1;
    int mSelectedBand = 0;
    juce::Colour mColour;
    juce::Colour mGridColour;
    juce::Path mCurvePath;
    juce::Path mFillPath;
    int mPointSize;
    int mGainLines;
    int mFreqLines;
    int mMarginLeft = 0;
    int mMarginBottom = 0;
    int mMarginRight = 1;
    int mMarginTop = 1;
    bool mDrawGrid;
    bool mDrawGlow;
    std::array<float, kNbBands> mBandMinFreq{};
    std::array<float, kNbBands> mBandMaxFreq{};
    int mLoadHeight = 0;
    bool mInvertedQ;

    std::vector<double> mColumnFrequencies;
    std::vector<double> mColumnLevels;
    std::vector<float> mColumnY;
    std::vector<int32_t> mGestureIds;
    bool mSelecting = false;
    int mResponseBuilds = 0;
};
}
