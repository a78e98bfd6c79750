#pragma once

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/IVuMeter.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "softvumeter": a level bar drawn with vector graphics, in segments coloured by the level
// zones of its "optionnalcolor" children, with an optional clip colour, backlight gradient,
// glow beside the bar and a peak cursor. Message thread only.
class SoftVuMeter : public IVuMeter
{
public:
    struct Zone
    {
        float mThreshold = 0.0f; // level units
        juce::Colour mColour;
    };

    SoftVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    void InitFromAttributes(const Node* element, XMLReadContext& context) override;
    bool NeedsRepaint(float a, float b, bool peak) override;
    void PaintBackground(juce::Graphics& g) override;

    const std::vector<Zone>& GetZones() const { return mZones; }
    float GetClipThreshold() const { return mClipThreshold; }
    juce::Colour GetClipColour() const { return mClipColour; }

private:
    // A stretch of the bar from f to t (fractions of its length), in colour.
    void PaintSegment(juce::Graphics& g, float f, float t, juce::Colour colour, bool first);
    juce::Rectangle<int> Band() const;
    bool Flipped() const;
    void FillAlongBar(juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour);

    std::vector<Zone> mZones;
    float mClipThreshold = 1.0f;
    juce::Colour mClipColour{kNoColour};
    float mBacklight = 0.0f;
    float mGlow = 0.0f;
    float mSeparationThickness = 1.0f;
};
}
