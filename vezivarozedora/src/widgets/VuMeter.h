#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A level meter on one parameter ("vumeter"): a solid bar, one image uncovered in proportion to
// the level, or an image strip whose frames show the levels; it may fall back to zero by itself
// and show a held peak. The level arrives as a parameter the audio side sets; the meter reads
// it on the message thread (its 40 ms tick and parameter callbacks) and repaints only when the
// shown frame or a level moves by more than 0.00001. Message thread only.
class VuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public SliderTimer
{
public:
    static constexpr int kTickMs = 40;

    struct PeakImage
    {
        juce::Image mImage;
        float mOffset = 0.0f;
        float mSize = 0.0f;
    };

    struct Settings
    {
        bool mHorizontal = false;
        bool mInvert = false;
        bool mGoBackToZero = true;
        int mTimeToZero = 400;
        bool mShowPeak = false;
        int mPeakCursorSize = 3;
        int mTimeShowPeak = 400;
        int mEdgeSize = 4;
        bool mUseParamMapping = false;
        int mImageCount = 0;
        int mPeakOverlap = 0;
    };

    VuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
            const Settings& settings);
    ~VuMeter() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The meter law: a linear amplitude to a position 0..1 (0 dB 1.0, -20 dB 0.5, -70 dB 0).
    static float VuLaw(float x);
    // The strip frame (1..count) of a level.
    static int FrameForLevel(int imageCount, float level);
    // int(count x level) within 0..count - 1.
    static int StripIndex(int imageCount, float level);
    // The peak strip entries of frame sizes (frame j + 1 at index j), normalised to add up to 1.
    static std::vector<PeakImage> LayoutPeakStrip(const std::vector<float>& frameSizes, int overlap);
    // A meter's pictures as state images of the widget: the foreground ("fg-image", a strip of
    // imageCount frames when above 1) and the peak ("peak-image", a single picture, else a strip
    // whose entries are returned). An empty peak path with defaultPeak stands for the strip's
    // last frame file (meter.png of 10 frames: meter10.png), or the foreground itself; without
    // it, for no peak picture. Errors are CExceptions.
    static std::vector<PeakImage> LoadMeterImages(DeclarativeUI::SmartComponent& widget, const std::string& fgPath,
                                                  const std::string& peakPath, bool defaultPeak, int imageCount,
                                                  bool vertical, int overlap);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    // The tick.
    void timerCallback() override;

    float GetLevel() const { return mLevel; }
    float GetPeak() const { return mPeak; }
    int GetImageIndex() const { return mImageIndex; }
    int GetPeakImageIndex() const { return mPeakImageIndex; }
    int GetFallTicks() const { return mFallTicks; }
    const std::vector<PeakImage>& GetPeakImages() const { return mPeakImages; }
    // Repaints asked for since construction.
    int GetRepaintCount() const { return mRepaintCount; }
    void SetEdgeColour(juce::Colour colour) { mEdgeColour = colour; }
    void SetPeakImages(std::vector<PeakImage> images) { mPeakImages = std::move(images); }

private:
    float ReadLevel();
    void Repaint();
    void LoadImages(const std::string& fgPath, const std::string& peakPath, bool hasPeakPath);

    bool mVertical;
    bool mInvert;
    float mTarget = 0.0f;
    float mLevel = 0.0f;
    float mPeak = 0.0f;
    float mStep = 0.0f;
    bool mGoBackToZero;
    int mFallTicks;
    int mLevelCountdown = 0;
    int mPeakCountdown = 0;
    bool mShowPeak;
    int mPeakCursorSize;
    int mHoldTicks;
    int mImageCount;
    int mImageIndex = 1;
    float mPeakCursorRatio = 0.1f;
    std::vector<PeakImage> mPeakImages;
    int mPeakImageIndex = -1;
    bool mUseParamMapping;
    int mEdgeSize;
    int mScaledEdgeSize = 0;
    juce::Colour mEdgeColour{kNoColour};
    int mPeakOverlap;
    int mRepaintCount = 0;
};
}
