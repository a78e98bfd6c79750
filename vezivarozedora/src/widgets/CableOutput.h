#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// "cableoutput": an output jack of a patch area, named by the value of the connection
// parameters that designates it; cables plugged into it take its colour.
class CableOutput : public DeclarativeUI::SmartComponent
{
public:
    CableOutput(const std::string& name, const std::string& outTarget, juce::Colour cableColour);
    ~CableOutput() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    const std::string& GetOutTarget() const { return mOutTarget; }
    juce::Colour GetCableColour() const { return mCableColour; }
    // The border that shows the jack as a drop target while a cable is dragged.
    void SetDisplayBorder(bool on) { mBorder = on; }

protected:
    // What every output jack reads of its element: its style, its target and its cable colour.
    struct JackAttributes
    {
        const DeclarativeUI::UIBuilderUtils::Node* mStyle = nullptr;
        std::string mTarget;
        juce::Colour mColour;
    };
    static JackAttributes ReadJackAttributes(const DeclarativeUI::WidgetRequest& request);

    std::string mOutTarget;
    juce::Colour mCableColour;
};
}
