#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <optional>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class ZoomableComponent;

// "tuto_zones_selection": the tutorial editor's zone tool. It darkens all but its zones,
// outlines each in red, and lets the author draw a zone by dragging outside every zone, move a
// zone, drag one of its edges (past the opposite edge flips it) and delete one from a
// right-click menu. Zones are in content pixels; the editor reads and replaces them. Painted
// with the widgets, as the focus veil is. Message thread only.
class TutoZoneSelection : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    enum DragMode : int
    {
        kNone = 0,
        kMove = 1,
        kRightEdge = 2,
        kBottomEdge = 3,
        kTopEdge = 4,
        kLeftEdge = 5,
    };
    static constexpr int kEdge = 5;
    static constexpr juce::uint32 kMaskColour = 0x7D000000u;
    static constexpr juce::uint32 kZoneColour = 0xFFFF0000u;

    explicit TutoZoneSelection(const std::string& name);
    ~TutoZoneSelection() override;

    // "viewport" (a zoomable container). Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    const juce::RectangleList<int>& GetZones() const { return mZones; }
    void SetZones(const juce::RectangleList<int>& zones);
    std::optional<int> GetSelectedZone() const { return mSelected; }
    int GetDragMode() const { return mDragMode; }
    ZoomableComponent* GetZoomable() const;
    void SetZoomable(ZoomableComponent* container);

    // The first region of any zone under the point, in the press order (inside, right, bottom,
    // top, left) or the move order (inside, right, bottom, left, top); kNone when none.
    struct Hit
    {
        int mZone = -1;
        int mMode = kNone;
    };
    Hit FindRegion(juce::Point<int> point, bool press) const;
    // The zone changed by a finished drag of that mode and offset (spanning corners normalised).
    static juce::Rectangle<int> Dragged(juce::Rectangle<int> zone, int mode, int dx, int dy);
    // Removes exactly the zone's area; nothing for an index out of range.
    void DeleteZone(int index);

    // The gesture the mouse handlers drive, in this widget's coordinates. A right press inside
    // a zone answers that zone (for its menu) and starts nothing; any other press grabs the
    // first region under it or anchors a new zone.
    std::optional<int> Press(juce::Point<int> point, bool right);
    // The distance from the press, kept along the axes the drag mode moves.
    void DragBy(int dx, int dy);
    // Ends the gesture: the new zone spanned from the anchor, or the grabbed zone changed.
    void Release(juce::Point<int> point);

    void PaintBackground(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    static juce::MouseCursor CursorFor(int mode);

    juce::Component::SafePointer<ZoomableComponent> mZoomable;
    std::unique_ptr<juce::PopupMenu> mMenu;
    std::optional<juce::Point<int>> mAnchor;
    int mDx = 0;
    int mDy = 0;
    juce::RectangleList<int> mZones;
    std::optional<int> mSelected;
    int mDragMode = kNone;
};
}
