#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class UIBuilder;
struct WidgetRequest;
}
class ZoomableComponent;

// "tuto_focus_component": the veil a running tutorial lays over the editor. It darkens all but
// the widgets and zones of the current step (and the side panel), outlines the lit areas with a
// glowing rounded band, and swallows clicks and drags on the dark part. The tutorial engine
// fills its lists and zones and calls UpdateMask. It paints with the widgets: the OpenGL pass
// draws beneath their picture, so a veil there would darken nothing. Message thread only.
class TutoFocusComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr juce::uint32 kMaskColour = 0x7D000000u;
    static constexpr juce::uint32 kDefaultFocusColour = 0xFFFFFF00u;
    static constexpr int kInset = 4;
    static constexpr float kCornerRadius = 5.0f;
    static constexpr float kBandWidth = 5.0f;

    explicit TutoFocusComponent(const std::string& name, DeclarativeUI::UIBuilder* builder = nullptr);
    ~TutoFocusComponent() override;

    // "focus-color", "viewport" (a zoomable container). Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // The widgets of the step, in order (not owned). The engine registers this overlay as
    // their listener.
    void SetFocusComponents(std::vector<DeclarativeUI::SmartComponent*> widgets);
    const std::vector<DeclarativeUI::SmartComponent*>& GetFocusComponents() const { return mFocus; }
    // The GUI's top-level panels, given once the GUI is loaded.
    void SetTopLevelPanels(std::vector<DeclarativeUI::SmartComponent*> panels) { mTopLevelPanels = std::move(panels); }
    const std::vector<DeclarativeUI::SmartComponent*>& GetTopLevelPanels() const { return mTopLevelPanels; }

    // Zones in content pixels at the zone scale.
    void ClearZones() { mZones.clear(); }
    void AddZone(juce::Rectangle<int> zone) { mZones.add(zone); }
    const juce::RectangleList<int>& GetZones() const { return mZones; }
    float GetZoneScale() const { return mZoneScale; }
    void SetZoneScale(float scale) { mZoneScale = scale; }

    // Highlight: the requested-visible focus widgets and panels and the zones (moved up by the
    // scroll position), kept 4 pixels inside the border, then the side panel; outline: the
    // rounded lit areas but the side panel; mask: the rest.
    void UpdateMask();
    const juce::RectangleList<int>& GetHighlight() const { return mHighlight; }
    const juce::RectangleList<int>& GetMask() const { return mMask; }
    const std::vector<GLDrawing::Polyline>& GetOutline() const { return mOutline; }
    bool IsMaskDirty() const { return mMaskDirty; }

    juce::Colour GetFocusColour() const { return mFocusColour; }
    void SetFocusColour(juce::Colour colour) { mFocusColour = colour; }
    ZoomableComponent* GetZoomable() const;
    void SetZoomable(ZoomableComponent* container);
    DeclarativeUI::SmartComponent* GetSidePanel() const { return mSidePanel.getComponent(); }
    DeclarativeUI::SmartComponent* GetKeyboard() const { return mKeyboard.getComponent(); }
    juce::Colour GetSavedKeyboardColour() const { return mSavedKeyboardColour; }

    // Finds "SidePanel Tabs Container" and "Keyboard" among the builder's widgets.
    void UpdateAfterChildrenLoading() override;
    // Marks the mask for the next paint and follows a new render scale with the zones.
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;

    void visibilityChanged() override;
    bool hitTest(int x, int y) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMoved(DeclarativeUI::SmartComponent*) override { UpdateMask(); }
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent*, bool) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    // The smallest integer rectangles holding each zone scaled by factor.
    static juce::RectangleList<int> ScaleZones(const juce::RectangleList<int>& zones, float factor);
    // Kept kInset pixels inside a width x height border, as the lit areas are.
    static juce::Rectangle<int> Inset(juce::Rectangle<int> area, int width, int height);

private:
    // UpdateMask without the repaint, as the paint itself runs it.
    void ComputeMask();
    // Groups the outline into bands whose painted areas do not meet.
    void GroupBands();
    // The glow, the faint band and the line along path, on the dark side of g's clip.
    void PaintBand(juce::Graphics& g, const juce::Path& path) const;

    // Outlines stroked together, the area their band may reach, and the band painted there (kept
    // until the lit areas or the focus colour change).
    struct Band
    {
        juce::Path mPath;
        juce::Rectangle<int> mArea;
        juce::Image mPicture;
    };

    DeclarativeUI::UIBuilder* mBuilder; // not owned
    std::vector<DeclarativeUI::SmartComponent*> mFocus;          // not owned
    std::vector<DeclarativeUI::SmartComponent*> mTopLevelPanels; // not owned
    juce::RectangleList<int> mZones;
    juce::RectangleList<int> mHighlight;
    juce::RectangleList<int> mMask;
    std::vector<GLDrawing::Polyline> mOutline;
    std::vector<Band> mBands;
    juce::Colour mBandColour{kDefaultFocusColour}; // the colour the band pictures were painted in
    float mZoneScale = 1.0f;
    bool mMaskDirty = false;
    juce::Colour mFocusColour{kDefaultFocusColour};
    juce::Colour mSavedKeyboardColour;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mKeyboard;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mSidePanel;
    juce::Component::SafePointer<ZoomableComponent> mZoomable;
};
}
