/*
 * Declares a parameter-bound toggle that is also its own state listener and its own window
 * resizer. The parameter binding comes from ButtonControlled, and IWindowResizer asks this class
 * for the widget and its state.
 */
#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/ButtonControlled.h"
#include "vezivarozedora/src/widgets/IWindowResizer.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The resizer toggle whose state follows a parameter ("windowresizerbuttoncontrolled").
// Message thread only.
class WindowResizerButtonControlled : public ButtonControlled,
                                      public DeclarativeUI::ISmartComponentListener,
                                      public IWindowResizer
{
public:
    WindowResizerButtonControlled(const std::string& name, bool toggle,
                                  DeclarativeUI::IParameterControllerGenerator* generator,
                                  int32_t paramId);
    ~WindowResizerButtonControlled() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void InitAfterAllGUILoaded() override;
    // Clicks need no handling here, because resizing is driven by onSmartComponentStateChanged.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* widget) override;

protected:
    // The button itself is the widget handed to the resizer, so its lifetime covers the resizer's.
    DeclarativeUI::SmartComponent& GetResizerWidget() override { return *this; }
    // Reads the live toggle state, so the answer follows the button without a copy to update.
    bool IsResizerOn() const override { return GetToggleState(); }
};
}
