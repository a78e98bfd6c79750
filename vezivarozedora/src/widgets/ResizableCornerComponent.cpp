/*
 * Resizes the parent widget by dragging a grip held in its lower right corner. A press records the
 * parent's bounds and works out the limits in scaled pixels, and each drag event builds a size
 * from that record and passes it through Constraints::CheckBounds. The result goes to the parent
 * directly, or to the resolution builder when the parent is its root component. The grip listens
 * to the parent's resizes to stay in the corner, so UpdateAfterChildrenLoading has to run once the
 * parent is set.
 */
#include "vezivarozedora/src/widgets/ResizableCornerComponent.h"

#include "basictools/CTiming.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

// Limits the size first, then restores the aspect ratio if one is set; the position is kept. The
// minimum wins where it exceeds the maximum.
void ResizableCornerComponent::Constraints::CheckBounds(juce::Rectangle<int>& bounds,
                                                        const juce::Rectangle<int>& old) const
{
    int w = std::max(mMinWidth, std::min(bounds.getWidth(), mMaxWidth));
    int h = std::max(mMinHeight, std::min(bounds.getHeight(), mMaxHeight));
    if (w >= 1 && h >= 1 && mAspect > 0.0)
    {
        const double r = old.getHeight() < 1 ? 0.0 : std::abs(static_cast<double>(old.getWidth()) / old.getHeight());
        // A proposal narrower in shape than the old bounds takes its width from the height;
        // otherwise the width decides. With aspect 2 and old bounds of 200 by 100, 200 by 150
        // becomes 300 by 150, while 260 by 100 becomes 260 by 130.
        if (r > std::abs(static_cast<double>(w) / h))
        {
            w = Utils::TruncateToInt(h * mAspect);
            if (w > mMaxWidth || w < mMinWidth)
            {
                // The derived side broke its own limit, so it is clamped and the other side is
                // computed back from it, rounded to nearest. The inner maximum keeps the clamp
                // bounds in order.
                w = std::clamp(w, mMinWidth, std::max(mMinWidth, mMaxWidth));
                h = Utils::TruncateToInt(std::floor(w / mAspect + 0.5));
            }
        }
        else
        {
            h = Utils::TruncateToInt(w / mAspect);
            if (h > mMaxHeight || h < mMinHeight)
            {
                h = std::clamp(h, mMinHeight, std::max(mMinHeight, mMaxHeight));
                w = Utils::TruncateToInt(std::floor(h * mAspect + 0.5));
            }
        }
    }
    bounds.setSize(w, h);
}

// The minimum and maximum members keep the unscaled limits. The values in mConstraints are working
// copies that mouseDown rescales at each press.
ResizableCornerComponent::ResizableCornerComponent(const std::string& name, Mode mode, int minWidth, int minHeight,
                                                   int maxHeight)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mKeepRatio(mode == Mode::kUniform),
      mFixedWidth(mode == Mode::kVertical), mFixedHeight(mode == Mode::kHorizontal), mMinWidth(minWidth),
      mMinHeight(minHeight), mMaxHeight(maxHeight), mConstraints(std::make_unique<Constraints>())
{
    mConstraints->mMinWidth = minWidth;
    mConstraints->mMinHeight = minHeight;
    setMouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor);
}

ResizableCornerComponent::~ResizableCornerComponent()
{
    // Uses the remembered parent, since the grip may already have been taken out of it and
    // SmartParent would then return null.
    if (mListenedParent != nullptr)
        SmartComponent::RemoveListener(mListenedParent, this);
}

std::unique_ptr<SmartComponent> ResizableCornerComponent::Create(const WidgetRequest& request)
{
    const Node* node = request.mElement;
    const auto& numbers = request.mContext.mNumericConstants;
    // A missing or unknown mode leaves both axes free.
    Mode mode = Mode::kFree;
    if (const auto* a = Utils::FindAttribute("mode", node, nullptr))
    {
        const std::string text = xml_tools::AttributeValue(a);
        if (text == "uniform")
            mode = Mode::kUniform;
        else if (text == "vertical")
            mode = Mode::kVertical;
        else if (text == "horizontal")
            mode = Mode::kHorizontal;
    }
    const int minWidth = Utils::GetAttribute<int>("min-width", node, nullptr, 0, numbers, INT_MAX);
    const int minHeight = Utils::GetAttribute<int>("min-height", node, nullptr, 0, numbers, INT_MAX);
    const int maxHeight = Utils::GetAttribute<int>("max-height", node, nullptr, kUnlimited, numbers, INT_MAX);
    auto corner = std::make_unique<ResizableCornerComponent>(request.mComponentName, mode, minWidth, minHeight, maxHeight);
    if (Utils::GetAttribute<bool>("step-resolutions", node, nullptr, false, numbers, true))
        corner->SetResolutionBuilder(&request.mBuilder);
    return corner;
}

SmartComponent* ResizableCornerComponent::SmartParent() const
{
    // Null without a parent or when the parent is not a SmartComponent, so callers test the
    // result.
    return dynamic_cast<SmartComponent*>(getParentComponent());
}

void ResizableCornerComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    SmartComponent* parent = SmartParent();
    // A repeated call with the same parent must not register twice; a new parent takes over the
    // registration from the old one.
    if (parent == nullptr || parent == mListenedParent)
        return;
    if (mListenedParent != nullptr)
        SmartComponent::RemoveListener(mListenedParent, this);
    mListenedParent = parent;
    SmartComponent::AddListener(parent, this);
}

void ResizableCornerComponent::onSmartComponentResized(SmartComponent* widget)
{
    if (widget == nullptr || widget != mListenedParent)
        return;
    // In a parent of 800 by 600, a 16 pixel square grip moves to 784, 584.
    setTopLeftPosition(widget->getWidth() - getWidth(), widget->getHeight() - getHeight());
}

void ResizableCornerComponent::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    getLookAndFeel().drawCornerResizer(g, getWidth(), getHeight(), isMouseOverOrDragging(), isMouseButtonDown());
}

void ResizableCornerComponent::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    SmartComponent* parent = SmartParent();
    if (parent == nullptr)
        return;
    mStart = parent->getBounds();
    // The ratio is taken anew at each press, so it follows size changes made elsewhere. A ratio of
    // 0 for an empty parent switches the aspect step off.
    if (mKeepRatio)
        mConstraints->mAspect = parent->getHeight() > 0 && parent->getWidth() > 0
                                    ? static_cast<double>(parent->getWidth()) / parent->getHeight()
                                    : 0.0;
    const double s = GetRenderScale();
    juce::Rectangle<int> screens;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        screens = screens.isEmpty() ? display.totalArea : screens.getUnion(display.totalArea);
    // The room from the parent's top edge down to the lowest edge of all displays.
    const int available = screens.getBottom() - parent->getScreenY();
    mConstraints->mMinWidth = Utils::TruncateToInt(std::floor(mMinWidth * s));
    // The minimum is capped too, because it beats the maximum in CheckBounds and could push the
    // parent past the screen. At scale 1.5 a minimum of 200 becomes 300, or 250 if only that much
    // room is left.
    mConstraints->mMinHeight = std::min(available, Utils::TruncateToInt(std::floor(mMinHeight * s)));
    mConstraints->mMaxHeight = std::min(available, Utils::TruncateToInt(std::floor(mMaxHeight * s)));
}

void ResizableCornerComponent::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    SmartComponent* parent = SmartParent();
    if (parent == nullptr)
        return;
    const juce::Point<int> offset = e.getOffsetFromDragStart();
    // Each event starts from the bounds at the press, so rounding and clamping do not add up over
    // a drag. From 400 by 300, an offset of 50, -20 asks for 450 by 280, or 400 by 280 with the
    // width fixed.
    juce::Rectangle<int> bounds(mStart.getX(), mStart.getY(),
                                mFixedWidth ? mStart.getWidth() : mStart.getWidth() + offset.x,
                                mFixedHeight ? mStart.getHeight() : mStart.getHeight() + offset.y);
    mConstraints->CheckBounds(bounds, parent->getBounds());
    if (mResolutionBuilder != nullptr && parent == mResolutionBuilder->GetRootComponent())
        mResolutionBuilder->SelectResolutionNearest(bounds.getWidth(), bounds.getHeight());
    else
        parent->setBounds(bounds);
}

// No size is applied here; the parent already has the one from the last drag event.
void ResizableCornerComponent::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    if (SmartParent() != nullptr)
        CTiming timing("Reload Cache after ResizableCornerComponent change");
}
}
