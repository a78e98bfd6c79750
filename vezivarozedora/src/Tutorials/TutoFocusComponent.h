#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The overlay a running tutorial lays over the editor: it keeps the widgets and zones the
// current step points at and works out which areas stay clear (highlight) and which are
// darkened (mask), in its own coordinates. The tutorial engine fills it and calls UpdateMask.
// Drawing, the outline and the swallowing of clicks belong to the overlay's own widget work
// and are not here yet. Message thread only.
class TutoFocusComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    explicit TutoFocusComponent(const std::string& name);
    ~TutoFocusComponent() override;

    // The widgets of the step, in order (not owned). The engine registers this overlay as
    // their listener.
    void SetFocusComponents(std::vector<DeclarativeUI::SmartComponent*> widgets);
    const std::vector<DeclarativeUI::SmartComponent*>& GetFocusComponents() const { return mFocus; }
    // The GUI's top-level panels, given once the GUI is loaded.
    void SetTopLevelPanels(std::vector<DeclarativeUI::SmartComponent*> panels) { mTopLevelPanels = std::move(panels); }
    const std::vector<DeclarativeUI::SmartComponent*>& GetTopLevelPanels() const { return mTopLevelPanels; }

    // Zones in content pixels at the current render scale.
    void ClearZones() { mZones.clear(); }
    void AddZone(juce::Rectangle<int> zone) { mZones.add(zone); }
    const juce::RectangleList<int>& GetZones() const { return mZones; }

    // Highlight = the focus widgets' bounds and the zones, clipped to the overlay; mask = the
    // rest of the overlay.
    void UpdateMask();
    const juce::RectangleList<int>& GetHighlight() const { return mHighlight; }
    const juce::RectangleList<int>& GetMask() const { return mMask; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

private:
    std::vector<DeclarativeUI::SmartComponent*> mFocus;          // not owned
    std::vector<DeclarativeUI::SmartComponent*> mTopLevelPanels; // not owned
    juce::RectangleList<int> mZones;
    juce::RectangleList<int> mHighlight;
    juce::RectangleList<int> mMask;
};
}
