#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

// The older four-band equalizer ("param-eq" in the older product's further slots): a low
// shelf, two peaks and a high shelf drawn as the response of four biquads designed at 44.1 kHz
// over a log frequency axis with a dB grid of -40 .. +40 dB, one handle per band that is on.
// Dragging a handle writes its band's frequency and gain; the right button changes a peak's
// Q. Parameters by position: low (frequency 0, gain 1, on 2), peaks (3-6 and 7-10: frequency,
// gain, Q, on), high (frequency 11, gain 12, on 13). Message thread only.
class DeprecatedParamEQ : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    using Node = rapidxml::xml_node<char>;

    static constexpr int kNbBands = 4;
    static constexpr int kNbParams = 14;
    static constexpr double kDesignRate = 44100.0;
    static constexpr int kDbRange = 40;
    // Grid lines beyond this are refused: each one is drawn at every paint.
    static constexpr int kMaxLines = 1000;

    struct DeprecatedParamEQAttributes
    {
        juce::Colour mColour{0u};
        int mPointSize = 10;
        int mMinFreq = 12;
        int mMaxFreq = 20000;
        int mDbLines = 2;
        int mFreqLines = 11;
        bool mDrawGrid = true;
        bool mDrawGlow = false;
        std::string mPinImage;
        std::array<int, kNbBands> mBandMinFreq{-1, -1, -1, -1};
        std::array<int, kNbBands> mBandMaxFreq{-1, -1, -1, -1};
    };

    // Errors are CExceptions, also for an axis or grid that cannot be drawn (line counts
    // outside 1..1000, frequencies that leave no grid frequency strictly between them).
    static DeprecatedParamEQAttributes GetParamEQAttribute(const Node* element, XMLReadContext& context);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Throws CException for fewer than 14 ids.
    DeprecatedParamEQ(const std::string& name, const DeprecatedParamEQAttributes& attributes,
                      DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& ids);
    ~DeprecatedParamEQ() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t id) override;

    // Axis and band mappings (bands 1..4).
    double MapFrequency(double v) const;
    double BandFrequency(int band) const;
    double FrequencyToPixel(double f) const;
    double BandFrequencyToPixel(int band) const;
    double PixelToBandFrequency(double x, int band) const;
    // The displayed response in dB at a frequency: the product of the bands that are on.
    double ResponseDb(double f) const;
    double DbToPixel(double dB) const;
    // "1.2K", "20", "130.1".
    static std::string FormatAxisValue(double v);
    // The labels as the grids draw them: frequencies from the left ("Hz" after the first),
    // gains from the bottom (" db" after each).
    std::vector<std::string> GetFrequencyLabels() const;
    std::vector<std::string> GetGainLabels() const;
    // The centre of band's handle.
    juce::Point<int> GetHandleCentre(int band) const;
    bool HitTestBand(int x, int y);

    void ReadBand(int band);
    void ComputeCoefficients();
    void RebuildResponsePaths();
    const juce::Path& GetResponsePath() const { return mResponsePath; }
    const juce::Path& GetAreaPath() const { return mAreaPath; }
    int GetSelectedBand() const { return mSelectedBand; }
    bool IsBandOn(int band) const { return mBandOn[static_cast<std::size_t>(band - 1)] != 0; }
    // Whether the last rebuild found every band flat and computed one value for all pixels.
    bool WasFlat() const { return mFlat; }

    std::vector<int32_t> mParamIds;
    std::array<float, kNbBands> mBandFreq{};
    std::array<float, kNbBands> mBandGain{};
    std::array<float, 2> mBandQ{};
    std::array<int, kNbBands> mBandOn{};
    std::array<double, 20> mCoefficients{};
    float mQAtMouseDown = 0.0f;
    juce::Colour mColour;
    juce::Colour mGridColour;
    juce::Path mResponsePath;
    juce::Path mAreaPath;
    int mSelectedBand = -1;
    int mPointSize;
    int mDbLines;
    int mFreqLines;
    int mDbRange = kDbRange;
    int mLeftMargin;
    int mBottomMargin;
    int mRightMargin;
    int mTopMargin;
    int mMaxFreq;
    int mMinFreq;
    bool mDrawGrid;
    bool mDrawGlow;
    std::array<int, kNbBands> mBandMinFreq;
    std::array<int, kNbBands> mBandMaxFreq;
    int mReferenceHeight = 0;
    int mPinSize = 0;

private:
    int32_t FreqParam(int band) const;
    int32_t GainParam(int band) const;
    // -1 for the shelves.
    int32_t QParam(int band) const;
    int32_t OnParam(int band) const;
    int PlotHeight() const;
    int Ratio() const { return mMaxFreq / mMinFreq; }
    void ApplyBandDrag(int band, double nx, double ny, bool rightButton);
    void EndGestures();
    void PaintFrequencyGrid(juce::Graphics& g);
    void PaintGainGrid(juce::Graphics& g);

    bool mFlat = false;
    juce::Point<float> mMouseDownPosition;
};
}
