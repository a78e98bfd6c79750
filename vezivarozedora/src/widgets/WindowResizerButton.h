/*
 * Declares a button that plays three parts at once: the toggle itself, the listener to its own
 * state, and the resizer. IWindowResizer gets the widget and its on or off state through the two
 * protected overrides.
 */
#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/IWindowResizer.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A toggle ("windowresizerbutton") that enlarges the editor while on and shrinks it back when
// switched off. Message thread only.
class WindowResizerButton : public Button, public DeclarativeUI::ISmartComponentListener, public IWindowResizer
{
public:
    WindowResizerButton(const std::string& name, bool toggle);
    ~WindowResizerButton() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void InitAfterAllGUILoaded() override;
    // Empty because the resize follows the state change and not the click.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* widget) override;

protected:
    DeclarativeUI::SmartComponent& GetResizerWidget() override { return *this; }
    // The toggle state is the only record of being on, so no second flag can disagree with it.
    bool IsResizerOn() const override { return GetToggleState(); }
};
}
