#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// "reverb-screen": a wire-frame room in perspective that grows with the first bound parameter
// (size) and whose translucent fill grows with the second (fill), in "color".
class ReverbScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // The room's two rectangles for a component size.
    struct Room
    {
        juce::Rectangle<int> mFront;
        juce::Rectangle<int> mBack;
    };

    ReverbScreen(const std::string& name, juce::Colour colour, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& ids);
    ~ReverbScreen() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static juce::Colour ReadColour(const rapidxml::xml_node<char>* element, XMLReadContext& context);

    void PaintBackground(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t paramId) override;

    static Room RoomFor(float size, int width, int height);
    // The fill's alpha byte: fill / 2 of 255, an exact half going to the even byte.
    static juce::uint8 FillAlpha(float fill);

    std::vector<int32_t> mParams;
    float mSize = 0.0f;
    float mFill = 0.0f;
    juce::Colour mColour{0xFF808080u};

private:
    void ReadValues();
};
}
