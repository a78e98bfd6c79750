#include "vezivarozedora/src/Tutorials/TutoZoneSelection.h"

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Tutorials/TutoViewportLink.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <algorithm>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

TutoZoneSelection::TutoZoneSelection(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    SetWantsOpenGLOverlay(false);
    // The zones are painted at each repaint, so scrolling needs nothing more.
    RegisterSlot<DeclarativeUI::e_void_int>("ViewportScrolled", [](int) {});
}

TutoZoneSelection::~TutoZoneSelection() = default;

std::unique_ptr<SmartComponent> TutoZoneSelection::Create(const DeclarativeUI::WidgetRequest& request)
{
    namespace Utils = DeclarativeUI::UIBuilderUtils;
    const auto* node = request.mElement;
    XMLReadContext& context = request.mContext;
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    auto selection = std::make_unique<TutoZoneSelection>(request.mComponentName);
    const std::string viewport = Utils::GetAttribute("viewport", node, style, std::string(), context.mTextConstants);
    selection->mZoomable = TutoViewportLink::Connect(*selection, viewport, request.mBuilder);
    return selection;
}

void TutoZoneSelection::SetZoomable(ZoomableComponent* container)
{
    mZoomable = container;
}

ZoomableComponent* TutoZoneSelection::GetZoomable() const
{
    return mZoomable.getComponent();
}

void TutoZoneSelection::SetZones(const juce::RectangleList<int>& zones)
{
    mZones = zones;
    repaint();
}

TutoZoneSelection::Hit TutoZoneSelection::FindRegion(juce::Point<int> point, bool press) const
{
    const int s = TutoViewportLink::GetScrollPosition(mZoomable.getComponent());
    const int px = point.x;
    const int py = point.y;
    int index = 0;
    for (const juce::Rectangle<int>& zone : mZones)
    {
        const int X = zone.getX();
        const int W = zone.getWidth();
        const int H = zone.getHeight();
        const int t = zone.getY() - s;
        const bool across = X <= px && px < X + W;
        const bool along = t <= py && py < t + H;
        const bool inside = across && t + kEdge <= py && py < t + kEdge + std::max(0, H - 2 * kEdge);
        const bool right = X + W - kEdge <= px && px < X + W + kEdge && along;
        const bool bottom = across && t + H - kEdge <= py && py < t + H + kEdge;
        const bool top = across && t - kEdge <= py && py < t + kEdge;
        const bool left = X - kEdge <= px && px < X + kEdge && along;
        const std::pair<bool, int> order[5] = {
            {inside, kMove},
            {right, kRightEdge},
            {bottom, kBottomEdge},
            {press ? top : left, press ? kTopEdge : kLeftEdge},
            {press ? left : top, press ? kLeftEdge : kTopEdge},
        };
        for (const auto& [hit, mode] : order)
            if (hit)
                return {index, mode};
        ++index;
    }
    return {};
}

juce::Rectangle<int> TutoZoneSelection::Dragged(juce::Rectangle<int> zone, int mode, int dx, int dy)
{
    const int X = zone.getX();
    const int Y = zone.getY();
    const int W = zone.getWidth();
    const int H = zone.getHeight();
    const auto span = [](int x1, int y1, int x2, int y2) {
        return juce::Rectangle<int>(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    };
    switch (mode)
    {
    case kMove: return {X + dx, Y + dy, W, H};
    case kRightEdge: return span(X, Y, X + W + dx, Y + H);
    case kBottomEdge: return span(X, Y, X + W, Y + H + dy);
    case kTopEdge: return span(X, Y + dy, X + W, Y + H);
    case kLeftEdge: return span(X + W, Y, X + dx, Y + H);
    default: return zone;
    }
}

void TutoZoneSelection::DeleteZone(int index)
{
    if (index < 0 || index >= mZones.getNumRectangles())
        return;
    mZones.subtract(mZones.getRectangle(index));
    repaint();
}

juce::MouseCursor TutoZoneSelection::CursorFor(int mode)
{
    switch (mode)
    {
    // JUCE builds its dragging hand from a GIF its decoder reads out of bounds: the move arrows.
    case kMove: return juce::MouseCursor::UpDownLeftRightResizeCursor;
    case kRightEdge: return juce::MouseCursor::RightEdgeResizeCursor;
    case kBottomEdge: return juce::MouseCursor::BottomEdgeResizeCursor;
    case kTopEdge: return juce::MouseCursor::TopEdgeResizeCursor;
    case kLeftEdge: return juce::MouseCursor::LeftEdgeResizeCursor;
    default: return juce::MouseCursor::NormalCursor;
    }
}

void TutoZoneSelection::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor(CursorFor(FindRegion(e.getPosition(), false).mMode));
}

std::optional<int> TutoZoneSelection::Press(juce::Point<int> point, bool right)
{
    if (right)
    {
        // The menu is that of the first zone whose inside holds the pointer, even where another
        // zone's edge comes first.
        const int s = TutoViewportLink::GetScrollPosition(mZoomable.getComponent());
        int index = 0;
        for (const juce::Rectangle<int>& zone : mZones)
        {
            const int t = zone.getY() - s;
            if (zone.getX() <= point.x && point.x < zone.getRight() && t + kEdge <= point.y &&
                point.y < t + kEdge + std::max(0, zone.getHeight() - 2 * kEdge))
                return index;
            ++index;
        }
    }
    const Hit hit = FindRegion(point, true);
    if (!right && hit.mMode != kNone)
    {
        mSelected = hit.mZone;
        mDragMode = hit.mMode;
        setMouseCursor(CursorFor(hit.mMode));
        return std::nullopt;
    }
    mDragMode = kNone;
    mAnchor = point;
    return std::nullopt;
}

void TutoZoneSelection::DragBy(int dx, int dy)
{
    if (mDragMode == kMove || mDragMode == kRightEdge || mDragMode == kLeftEdge)
        mDx = dx;
    if (mDragMode == kMove || mDragMode == kBottomEdge || mDragMode == kTopEdge)
        mDy = dy;
    repaint();
}

void TutoZoneSelection::Release(juce::Point<int> point)
{
    const int s = TutoViewportLink::GetScrollPosition(mZoomable.getComponent());
    if (mDragMode == kNone && mAnchor.has_value() && point != *mAnchor)
    {
        const juce::Point<int> a{mAnchor->x, mAnchor->y + s};
        const juce::Point<int> b{point.x, point.y + s};
        mZones.add(juce::Rectangle<int>(a, b));
        mAnchor.reset();
    }
    if (mSelected.has_value() && mDragMode != kNone)
    {
        const int index = *mSelected;
        const juce::Rectangle<int> zone =
            index >= 0 && index < mZones.getNumRectangles() ? mZones.getRectangle(index) : juce::Rectangle<int>();
        mZones.subtract(zone);
        mZones.add(Dragged(zone, mDragMode, mDx, mDy));
    }
    mDragMode = kNone;
    mDx = 0;
    mDy = 0;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

void TutoZoneSelection::mouseDown(const juce::MouseEvent& e)
{
    const std::optional<int> zone = Press(e.getPosition(), e.mods.isRightButtonDown());
    if (!zone.has_value())
        return;
    // One menu per right press; only the chosen item counts.
    mMenu = std::make_unique<juce::PopupMenu>();
    mMenu->addItem(1, "Delete");
    const juce::Component::SafePointer<TutoZoneSelection> self(this);
    const int index = *zone;
    mMenu->showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withMousePosition(),
                         [self, index](int chosen) {
                             if (self != nullptr && chosen == 1)
                                 self->DeleteZone(index);
                         });
}

void TutoZoneSelection::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        DragBy(e.getDistanceFromDragStartX(), e.getDistanceFromDragStartY());
}

void TutoZoneSelection::mouseUp(const juce::MouseEvent& e)
{
    // The released button is still in the event's modifiers.
    if (e.mods.isLeftButtonDown())
        Release(e.getPosition());
}

void TutoZoneSelection::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    TutoViewportLink::ForwardWheel(*this, mZoomable.getComponent(), e, wheel);
}

void TutoZoneSelection::PaintBackground(juce::Graphics& g)
{
    ZoomableComponent* container = mZoomable.getComponent();
    const int s = TutoViewportLink::GetScrollPosition(container);
    juce::RectangleList<int> dark;
    if (container == nullptr)
        dark.add(getLocalBounds());
    else if (TutoViewportLink::FindContent(container) != nullptr)
        dark.add(container->GetViewport().getViewArea());
    dark.subtract(mZones);
    g.setColour(juce::Colour(kMaskColour));
    dark.offsetAll(0, -s);
    g.fillRectList(dark);
    g.setColour(juce::Colour(kZoneColour));
    for (const juce::Rectangle<int>& zone : mZones)
    {
        const auto r = zone.translated(0, -s).toFloat();
        g.drawLine(r.getX(), r.getY(), r.getRight(), r.getY());
        g.drawLine(r.getX(), r.getBottom(), r.getRight(), r.getBottom());
        g.drawLine(r.getX(), r.getY(), r.getX(), r.getBottom());
        g.drawLine(r.getRight(), r.getY(), r.getRight(), r.getBottom());
    }
}
}
