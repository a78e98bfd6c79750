#pragma once

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/IVuMeter.h"
#include "vezivarozedora/src/widgets/VuMeter.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "imagevumeter": the level as a foreground picture uncovered in proportion to it, or as the
// frame of an image strip, with a peak picture (or a strip of peak pictures) above it.
// Message thread only.
class ImageVuMeter : public IVuMeter
{
public:
    ImageVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    void InitFromAttributes(const Node* element, XMLReadContext& context) override;
    bool NeedsRepaint(float a, float b, bool peak) override;
    void UpdateValueFrame() override;
    void UpdatePeakFrame() override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;

    int GetImageCount() const { return mImageCount; }
    int GetValueFrame() const { return mValueFrame; }
    int GetPeakFrame() const { return mPeakFrame; }
    const std::vector<VuMeter::PeakImage>& GetPeakStrip() const { return mPeakStrip; }

private:
    int ValueFrameOf(float level) const;
    int PeakFrameOf(float level) const;

    int mImageCount = 0;
    int mValueFrame = 1;
    int mPeakFrame = -1;
    std::vector<VuMeter::PeakImage> mPeakStrip;
};
}
