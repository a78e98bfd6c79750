#include "vezivarozedora/src/Tutorials/TutoFocusComponent.h"

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Tutorials/TutoViewportLink.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/graphics/CachedPicture.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

TutoFocusComponent::TutoFocusComponent(const std::string& name, DeclarativeUI::UIBuilder* builder)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mBuilder(builder)
{
    SetWantsOpenGLOverlay(false);
    RegisterSlot<DeclarativeUI::e_void_int>("ViewportScrolled", [this](int) { UpdateMask(); });
}

TutoFocusComponent::~TutoFocusComponent()
{
    for (SmartComponent* widget : mFocus)
        if (widget != nullptr)
            SmartComponent::RemoveListener(widget, this);
    for (SmartComponent* widget : mTopLevelPanels)
        if (widget != nullptr)
            SmartComponent::RemoveListener(widget, this);
}

std::unique_ptr<SmartComponent> TutoFocusComponent::Create(const DeclarativeUI::WidgetRequest& request)
{
    namespace Utils = DeclarativeUI::UIBuilderUtils;
    const auto* node = request.mElement;
    XMLReadContext& context = request.mContext;
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    auto overlay = std::make_unique<TutoFocusComponent>(request.mComponentName, &request.mBuilder);
    const std::string colour = Utils::GetAttribute("focus-color", node, style, std::string(), context.mTextConstants);
    if (!colour.empty())
        overlay->mFocusColour = VColour::FindColour(context, colour);
    const std::string viewport = Utils::GetAttribute("viewport", node, style, std::string(), context.mTextConstants);
    overlay->mZoomable = TutoViewportLink::Connect(*overlay, viewport, request.mBuilder);
    return overlay;
}

void TutoFocusComponent::SetFocusComponents(std::vector<SmartComponent*> widgets)
{
    mFocus = std::move(widgets);
}

void TutoFocusComponent::SetZoomable(ZoomableComponent* container)
{
    mZoomable = container;
}

ZoomableComponent* TutoFocusComponent::GetZoomable() const
{
    return mZoomable.getComponent();
}

juce::Rectangle<int> TutoFocusComponent::Inset(juce::Rectangle<int> area, int width, int height)
{
    const int x = area.getX();
    const int y = area.getY();
    const int dx = x <= kInset ? kInset - x : 0;
    const int dy = y <= kInset ? kInset - y : 0;
    int w = area.getWidth() - dx;
    int h = area.getHeight() - dy;
    // The border tests use the unshifted corner.
    if (w + x >= width - kInset)
        w -= kInset;
    if (h + y >= height - kInset)
        h -= kInset;
    return {x + dx, y + dy, w, h};
}

void TutoFocusComponent::UpdateMask()
{
    const juce::RectangleList<int> before = mHighlight;
    ComputeMask();
    // Only what changed is painted again: the lit areas before and after.
    juce::RectangleList<int> changed = before;
    changed.add(mHighlight);
    for (const juce::Rectangle<int>& area : changed)
        repaint(area.expanded(static_cast<int>(kBandWidth) + 2));
}

void TutoFocusComponent::ComputeMask()
{
    mMaskDirty = false;
    juce::RectangleList<int> areas;
    for (const auto* list : {&mFocus, &mTopLevelPanels})
        for (SmartComponent* widget : *list)
            if (widget != nullptr && widget->GetWantedVisibility())
                areas.add(getLocalArea(widget, widget->getLocalBounds()));

    mHighlight.clear();
    const int s = TutoViewportLink::GetScrollPosition(mZoomable.getComponent());
    const int width = getWidth();
    const int height = getHeight();
    for (const juce::Rectangle<int>& area : areas)
        if (area.getWidth() > 0 && area.getHeight() > 0)
            mHighlight.add(Inset(area, width, height));
    for (const juce::Rectangle<int>& zone : mZones)
        if (zone.getWidth() > 0 && zone.getHeight() > 0)
            // Kept inside the border where the zone shows, not where it lies in the content: a
            // zone scrolled up from below the fold keeps its full height.
            mHighlight.add(Inset(zone.translated(0, -s), width, height));

    mHighlight.consolidate();
    juce::Path path;
    for (const juce::Rectangle<int>& area : mHighlight)
        path.addRectangle(area.toFloat());
    mOutline.clear();
    GLDrawing::FlattenPathToPolylines(path.createPathWithRoundedCorners(kCornerRadius), mOutline);
    GroupBands();

    // A closed side panel would leave a clear hole showing whatever lies under it.
    if (SmartComponent* side = mSidePanel.getComponent(); side != nullptr && side->GetWantedVisibility())
        mHighlight.add(getLocalArea(side, side->getLocalBounds()));

    mMask.clear();
    if (width > 0 && height > 0)
        mMask.add(getLocalBounds());
    for (const juce::Rectangle<int>& area : mHighlight)
    {
        if (mMask.isEmpty())
            break;
        mMask.subtract(area);
    }
}

void TutoFocusComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (mBuilder == nullptr)
        return;
    mSidePanel = mBuilder->GetComponent("SidePanel Tabs Container");
    mKeyboard = mBuilder->GetComponent("Keyboard");
    if (SmartComponent* keyboard = mKeyboard.getComponent())
        mSavedKeyboardColour = keyboard->GetBackgroundColour();
}

juce::RectangleList<int> TutoFocusComponent::ScaleZones(const juce::RectangleList<int>& zones, float factor)
{
    juce::RectangleList<int> scaled;
    for (const juce::Rectangle<int>& zone : zones)
    {
        const auto f = static_cast<double>(factor);
        const auto left = static_cast<int>(std::floor(zone.getX() * f));
        const auto top = static_cast<int>(std::floor(zone.getY() * f));
        const auto right = static_cast<int>(std::ceil(zone.getRight() * f));
        const auto bottom = static_cast<int>(std::ceil(zone.getBottom() * f));
        scaled.add(juce::Rectangle<int>::leftTopRightBottom(left, top, right, bottom));
    }
    return scaled;
}

void TutoFocusComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mMaskDirty = true;
    const float scale = GetRenderScale();
    if (scale != mZoneScale && mZoneScale > 0.0f)
    {
        mZones = ScaleZones(mZones, scale / mZoneScale);
        mZoneScale = scale;
    }
    repaint();
}

void TutoFocusComponent::GroupBands()
{
    // The widest stroke's half, and a pixel of antialiasing either side.
    const int reach = static_cast<int>(std::ceil(kBandWidth)) + 2;
    mBands.clear();
    for (const GLDrawing::Polyline& line : mOutline)
    {
        if (line.empty())
            continue;
        Band band;
        band.mPath.startNewSubPath(line.front());
        for (std::size_t i = 1; i < line.size(); ++i)
            band.mPath.lineTo(line[i]);
        band.mPath.closeSubPath();
        band.mArea = band.mPath.getBounds().getSmallestIntegerContainer().expanded(reach);
        // Bands that meet are stroked as one path, so that where they overlap they blend once.
        for (bool merged = true; merged;)
        {
            merged = false;
            for (auto other = mBands.begin(); other != mBands.end(); ++other)
                if (other->mArea.intersects(band.mArea))
                {
                    band.mPath.addPath(other->mPath);
                    band.mArea = band.mArea.getUnion(other->mArea);
                    mBands.erase(other);
                    merged = true;
                    break;
                }
        }
        mBands.push_back(std::move(band));
    }
    for (auto band = mBands.begin(); band != mBands.end();)
    {
        band->mArea = band->mArea.getIntersection(getLocalBounds());
        band = band->mArea.isEmpty() ? mBands.erase(band) : band + 1;
    }
}

void TutoFocusComponent::PaintBand(juce::Graphics& g, const juce::Path& path) const
{
    VLookAndFeel::GetInstance()->DrawGlow(g, path, 2.0f * kBandWidth, mFocusColour);
    g.setColour(mFocusColour.withAlpha(static_cast<juce::uint8>(26)));
    g.strokePath(path, juce::PathStrokeType(2.0f * kBandWidth));
    g.setColour(mFocusColour);
    g.strokePath(path, juce::PathStrokeType(3.0f));
}

void TutoFocusComponent::PaintBackground(juce::Graphics& g)
{
    if (mMaskDirty)
        ComputeMask();
    g.setColour(juce::Colour(kMaskColour));
    g.fillRectList(mMask);

    // The band lies on the dark side only: the lit widgets stay as they are. Painted directly, each
    // band is clipped to the dark area around it alone, as the renderer cuts what the clip leaves
    // out from every row a stroke spans. A plain software frame lays down the band's picture,
    // painted once: six strokes per lit area, on every frame, cost more than the veil itself.
    if (mBandColour != mFocusColour)
    {
        for (Band& band : mBands)
            band.mPicture = {};
        mBandColour = mFocusColour;
    }
    const bool pictures = CachedPicture::ServesPictures(g, *this);
    for (Band& band : mBands)
    {
        if (!g.clipRegionIntersects(band.mArea))
            continue;
        if (pictures && band.mPicture.isValid())
        {
            const juce::Graphics::ScopedSaveState state(g);
            g.setOpacity(1.0f);
            g.drawImageAt(band.mPicture, band.mArea.getX(), band.mArea.getY());
            continue;
        }
        if (!pictures)
        {
            juce::RectangleList<int> dark = mMask;
            if (!dark.clipTo(band.mArea))
                continue;
            const juce::Graphics::ScopedSaveState state(g);
            g.reduceClipRegion(dark);
            PaintBand(g, band.mPath);
            continue;
        }
        band.mPicture = juce::Image(juce::Image::ARGB, band.mArea.getWidth(), band.mArea.getHeight(), true,
                                    juce::SoftwareImageType());
        {
            juce::Graphics picture(band.mPicture);
            picture.setOrigin(-band.mArea.getPosition());
            PaintBand(picture, band.mPath);
        }
        // Cleared where lit, the picture leaves those pixels as they are: the clip above, without
        // its cost.
        for (const juce::Rectangle<int>& lit : mHighlight)
            if (const auto inside = lit.getIntersection(band.mArea); !inside.isEmpty())
                band.mPicture.clear(inside - band.mArea.getPosition());
        const juce::Graphics::ScopedSaveState state(g);
        g.setOpacity(1.0f);
        g.drawImageAt(band.mPicture, band.mArea.getX(), band.mArea.getY());
    }
}

void TutoFocusComponent::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (SmartComponent* keyboard = mKeyboard.getComponent())
    {
        keyboard->SetBackgroundColour(isVisible() ? juce::Colour(kMaskColour) : mSavedKeyboardColour);
        keyboard->repaint();
    }
}

bool TutoFocusComponent::hitTest(int x, int y)
{
    if (mHighlight.containsPoint(x, y))
        return false;
    if (ZoomableComponent* container = mZoomable.getComponent())
    {
        juce::ScrollBar& bar = container->GetViewport().getVerticalScrollBar();
        if (bar.isVisible() && getLocalArea(&bar, bar.getLocalBounds()).contains(x, y))
            return false;
    }
    return true;
}

void TutoFocusComponent::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    TutoViewportLink::ForwardWheel(*this, mZoomable.getComponent(), e, wheel);
}

bool TutoFocusComponent::canSmartComponentChangeVisibility(SmartComponent*, bool)
{
    UpdateMask();
    return true;
}

void TutoFocusComponent::onSmartComponentDeleted(SmartComponent* widget)
{
    for (auto* list : {&mFocus, &mTopLevelPanels})
    {
        const auto found = std::find(list->begin(), list->end(), widget);
        if (found != list->end())
            list->erase(found);
    }
}
}
