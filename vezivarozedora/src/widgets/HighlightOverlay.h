#pragma once

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/OpenGLRenderedSmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class HighlightContainer;

// "highlight_overlay", named "Highlight Overlay": the veil of the tips mode. It fills itself
// with its background colour except over the highlight containers that carry a region and
// over the LEDs its "leds" attribute names. Containers register themselves while they are
// built and leave when they are destroyed; the overlay tells those still registered when it
// goes first. Message thread only.
class HighlightOverlay : public OpenGLRenderedSmartComponent
{
public:
    static constexpr const char* kName = "Highlight Overlay";

    HighlightOverlay(const std::string& name, std::vector<std::string> ledNames);
    ~HighlightOverlay() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void InitAfterAllGUILoaded() override;
    // Painted with the other widgets, never as a texture of the OpenGL pass: that pass draws
    // beneath the widgets' picture, through a hole cut for it, so a see-through veil there
    // would show over nothing instead of darkening the editor.
    void PaintBackground(juce::Graphics& g) override;
    void Open(const std::string& text) override;
    void Close(const std::string& text) override;
    // Removes from area (in this overlay's coordinates) the highlighted containers and the LEDs
    // that are showing.
    virtual void CollectUncoveredArea(juce::RectangleList<int>& area);

    // The root of the GUI the component was built into: up through the parents that list it
    // among their smart children, so a window the root is merely placed in is not searched.
    static DeclarativeUI::SmartComponent* FindGuiRoot(DeclarativeUI::SmartComponent& component);

    void Register(HighlightContainer* container);
    void Unregister(HighlightContainer* container);
    const std::vector<HighlightContainer*>& GetContainers() const { return mContainers; }
    const std::vector<std::string>& GetLedNames() const { return mLedNames; }
    // Written across the veil while no container carries a region ("no-tips-text"), so a preset
    // without tips does not only darken the editor.
    void SetNoTipsText(std::string text) { mNoTipsText = std::move(text); }
    const std::string& GetNoTipsText() const { return mNoTipsText; }
    const std::vector<juce::Component::SafePointer<juce::Component>>& GetLeds() const { return mLeds; }

private:
    void Subtract(juce::RectangleList<int>& area, juce::Component& component);

    std::vector<HighlightContainer*> mContainers;
    std::vector<std::string> mLedNames;
    std::string mNoTipsText;
    // An LED deleted in a partial rebuild is skipped, never painted through.
    std::vector<juce::Component::SafePointer<juce::Component>> mLeds;
};
}
