/*
 * Implements a grab handle that passes mouse gestures to its owner together with a centre clamped
 * to the owner's size; the owner then places it through the UpdateRelativePosition methods. The
 * look is read from XML into an Owner, and ApplyOwnerLook copies it into the point, which paints
 * from its own copy. Entering and leaving set the growing and shrinking flags, and a timer or a
 * given clock steps mDiameter until both are clear. PaintBackground derives the shape's size from
 * that diameter.
 */
#include "vezivarozedora/src/widgets/DraggablePoint.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

DraggablePoint::DraggablePoint(const std::string& name, Owner* owner, int index, juce::Point<int> centre)
    : SmartComponent(name), mOwner(owner), mIndex(index)
{
    // The size comes first because placing the centre subtracts half the width.
    setSize(kBaseSize, kBaseSize);
    UpdateRelativePosition(centre.x, centre.y);
    setRepaintsOnMouseActivity(true);
    mTextDisplay = false;
    if (owner != nullptr)
        ApplyOwnerLook(*owner);
}

DraggablePoint::~DraggablePoint()
{
    // A given clock may still be ticking this point, and the JUCE timer may have been started
    // before the clock was set, so both are stopped.
    if (mClock != nullptr)
        mClock->Stop(*this);
    stopTimer();
}

void DraggablePoint::GetDraggablePointAttributes(Owner& look, const Utils::Node* element,
                                                 XMLReadContext& context)
{
    const Utils::Node* style = Utils::FindPredefinedStyle(
        Utils::FindAttribute("predefined-style", element, nullptr), context.mPredefinedStyles, context.mTextConstants);
    const std::string elementName(element->name(), element->name_size());
    const std::string shape = Utils::GetAttribute("pt-shape", element, style, "circle", context.mTextConstants);
    // Any other shape name leaves look.mShape unchanged, as a missing attribute does for the two
    // colours below.
    if (shape == "circle")
        look.mShape = 0;
    else if (shape == "square")
        look.mShape = 1;
    if (const auto* a = Utils::FindAttribute("pt-color", element, style))
        look.mColour = VColour::GetColourFromAttribute(a, context);
    if (const auto* a = Utils::FindAttribute("pt-fill-color", element, style))
        look.mFillColour = VColour::GetColourFromAttribute(a, context);
    // Unlike the colours, the flags are overwritten even when their attribute is missing: they
    // become false, including mShadow, which starts as true in Owner.
    const auto flag = [&](const char* name) {
        const auto* a = Utils::FindAttribute(name, element, style);
        return a != nullptr && xml_tools::ReadAttributeValue(a, elementName, context, context.mTextConstants);
    };
    look.mFlatDesign = flag("flat-design");
    look.mImagePath = Utils::GetAttribute("pt-img", element, style, "", context.mTextConstants);
    look.mFill = flag("pt-fill");
    look.mCircled = flag("circled-pt");
    look.mDisplayImage = flag("diplay-pt-img");
    look.mDisplayOnHover = flag("display-pt-on-hover");
    look.mShadow = flag("display-pt-shadow");
}

juce::Component* DraggablePoint::OwnerComponent() const
{
    // Owner does not derive from Component, so this is a cross cast through the owner's real type.
    // It gives null when there is no owner or when it is not a component.
    return dynamic_cast<juce::Component*>(mOwner);
}

void DraggablePoint::UpdateRelativePosition(int px, int py)
{
    if (const juce::Component* owner = OwnerComponent(); owner != nullptr && owner->getWidth() > 0 && owner->getHeight() > 0)
    {
        mRelativeX = static_cast<float>(px) / static_cast<float>(owner->getWidth());
        mRelativeY = static_cast<float>(py) / static_cast<float>(owner->getHeight());
    }
    // At the base size of 26, half is 13, so a centre of (100, 40) puts the corner at (87, 27). In
    // an owner of 400 by 200 the stored fractions are 0.25 and 0.2.
    const int half = getWidth() / 2;
    setTopLeftPosition(px - half, py - half);
}

void DraggablePoint::UpdateRelativePositionX(int px)
{
    if (const juce::Component* owner = OwnerComponent(); owner != nullptr && owner->getWidth() > 0)
        mRelativeX = static_cast<float>(px) / static_cast<float>(owner->getWidth());
    setTopLeftPosition(px - getWidth() / 2, getY());
}

void DraggablePoint::UpdateRelativePositionY(int py)
{
    if (const juce::Component* owner = OwnerComponent(); owner != nullptr && owner->getHeight() > 0)
        mRelativeY = static_cast<float>(py) / static_cast<float>(owner->getHeight());
    setTopLeftPosition(getX(), py - getWidth() / 2);
}

void DraggablePoint::ApplyOwnerLook(const Owner& look)
{
    mShape = look.mShape;
    mFill = look.mFill;
    mColour = look.mColour;
    mFillColour = look.mFillColour;
    mCircled = look.mCircled;
    mDisplayImage = look.mDisplayImage;
    mDisplayOnHover = look.mDisplayOnHover;
    mShadow = look.mShadow;
    mFlatDesign = look.mFlatDesign;
    // An empty path makes no call, so an image path set earlier stays.
    if (!look.mImagePath.empty())
        SetStateImagePath("bg-image", look.mImagePath);
    repaint();
}

void DraggablePoint::SetDisplayImage(bool on)
{
    if (on == mDisplayImage)
        return;
    mDisplayImage = on;
    repaint();
}

void DraggablePoint::SetColour(juce::Colour colour)
{
    if (colour == mColour)
        return;
    mColour = colour;
    repaint();
}

void DraggablePoint::SetCircled(bool circled)
{
    if (circled == mCircled)
        return;
    mCircled = circled;
    repaint();
}

juce::Point<int> DraggablePoint::Centre() const
{
    // Half the width serves both axes, as in the position updates, so this returns exactly the
    // centre they were given. The formulas have to change together.
    const int half = getWidth() / 2;
    return {getX() + half, getY() + half};
}

juce::Point<int> DraggablePoint::ClampToOwner(juce::Point<int> p) const
{
    const juce::Component* owner = OwnerComponent();
    if (owner == nullptr)
        return p;
    // The far edges are included: in an owner 200 wide, x = 230 becomes 200 and half of the point
    // may hang over. The inner max keeps the upper bound from dropping below the lower one, which
    // std::clamp requires.
    return {std::clamp(p.x, 0, std::max(0, owner->getWidth())), std::clamp(p.y, 0, std::max(0, owner->getHeight()))};
}

void DraggablePoint::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    mMouseDownCentre = Centre();
    if (mOwner != nullptr)
        mOwner->PointPressed(*this, mIndex, ClampToOwner(mMouseDownCentre), e);
}

void DraggablePoint::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    // The distance is the whole way since the press, added to the centre held from then. Moves
    // that the owner limited or ignored therefore cause no drift in later drags.
    const int dx = juce::roundToInt(e.position.x - e.mouseDownPosition.x);
    const int dy = juce::roundToInt(e.position.y - e.mouseDownPosition.y);
    if (mOwner != nullptr)
        mOwner->PointDragged(*this, mIndex, ClampToOwner(mMouseDownCentre.translated(dx, dy)), e);
}

void DraggablePoint::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    // Reports the centre where the owner left the point, not the place of the pointer.
    if (mOwner != nullptr)
        mOwner->PointReleased(*this, mIndex, ClampToOwner(Centre()), e);
}

void DraggablePoint::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (mOwner != nullptr)
        mOwner->PointDoubleClicked(*this, mIndex, e);
}

void DraggablePoint::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    if (mOwner != nullptr)
        mOwner->PointEntered(*this, mIndex, e);
    mGrowing = true;
    StartAnimation();
}

void DraggablePoint::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    if (mOwner != nullptr)
        mOwner->PointExited(*this, mIndex, e);
    mShrinking = true;
    StartAnimation();
}

bool DraggablePoint::IsAnimating() const
{
    return mClock != nullptr ? mClock->IsRunning(*this) : isTimerRunning();
}

void DraggablePoint::StartAnimation()
{
    // A running animation sees the new flag at its next tick and needs no restart.
    if (IsAnimating())
        return;
    if (mClock != nullptr)
        mClock->Start(*this, kAnimationMs);
    else
        startTimer(kAnimationMs);
}

void DraggablePoint::timerCallback()
{
    // Both limits scale with the height. At the base size k is 1, and growing from 10.4 passes
    // 15.4 at the fifth tick; the sixth gives 16.4, which is cut to 15.6, after about 120 ms.
    const float k = static_cast<float>(getHeight()) / static_cast<float>(kBaseSize);
    // Growing goes first, so a pointer that enters and leaves quickly sets both flags and the
    // point reaches full size before it shrinks.
    if (mGrowing)
    {
        mDiameter += 1.0f;
        if (mDiameter > kLargeDiameter * k)
        {
            mDiameter = kLargeDiameter * k;
            mGrowing = false;
        }
    }
    else if (mShrinking)
    {
        mDiameter -= 1.0f;
        if (mDiameter < kSmallDiameter * k)
        {
            mDiameter = kSmallDiameter * k;
            mShrinking = false;
        }
    }
    // Tested after the step, so the tick that reaches the limit also ends the animation.
    if (!mGrowing && !mShrinking)
    {
        if (mClock != nullptr)
            mClock->Stop(*this);
        else
            stopTimer();
    }
    repaint();
}

bool DraggablePoint::hitTest(int x, int y)
{
    // A disabled point takes no mouse events and leaves them to what lies behind it.
    return isEnabled() && (mOwner == nullptr || mOwner->TakesPointer(*this, mIndex, {x, y}));
}

void DraggablePoint::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // A new layout returns the point to its resting size, even while it is animating.
    mDiameter = static_cast<float>(getHeight()) / static_cast<float>(kBaseSize) * kSmallDiameter;
}

bool DraggablePoint::IsActive() const
{
    return isMouseOverOrDragging();
}

juce::Colour DraggablePoint::GetFillColour() const
{
    juce::Colour fill = mFillColour == juce::Colour(kNoColour) ? mColour : mFillColour;
    // An unfilled point still gets a see-through fill: alpha 153 of 255 when hovered or dragged
    // and 76 otherwise, replacing the colour's own alpha.
    if (!mFill)
        fill = fill.withAlpha(static_cast<juce::uint8>(IsActive() ? 153 : 76));
    return fill;
}

void DraggablePoint::PaintBackground(juce::Graphics& g)
{
    if (mDisplayOnHover && !IsActive())
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float d = mDiameter;
    // Inset that centres the diameter, used for x and y alike: (26 - 10.4) / 2 = 7.8 at rest.
    const float a = (w - d) / 2.0f;
    const float k = h / static_cast<float>(kBaseSize);
    const float b = mBorder * k;
    // A fully transparent outline colour drops the shadow as well. The gradient is radial and
    // fades out at the left edge.
    if (mShadow && mColour.getAlpha() != 0)
    {
        g.setGradientFill(juce::ColourGradient(juce::Colours::black, w / 2.0f, h / 2.0f,
                                               juce::Colours::black.withAlpha(0.0f), 0.0f, h / 2.0f, true));
        g.fillRect(0.0f, 0.0f, w, h);
    }
    const juce::Colour line = mColour;
    const juce::Colour fill = GetFillColour();
    const juce::Image image = GetDefaultImagePath().empty() ? juce::Image() : GetStateImage("bg-image");
    if (mShape == 0)
    {
        if (image.isValid() && mDisplayImage)
        {
            // The picture also covers the outline's place: 10.4 plus a border of 2 on each side is
            // 14.4 at rest.
            const float c = d + 2.0f * b;
            const float x = (w - c) / 2.0f;
            // The saved state ends the circular clip with this block; otherwise it would cut off
            // the larger ring drawn below.
            juce::Graphics::ScopedSaveState state(g);
            juce::Path clip;
            clip.addEllipse(x, x, c, c);
            g.reduceClipRegion(clip);
            g.drawImage(image, juce::Rectangle<float>(std::floor(x), std::floor(x), std::ceil(c), std::ceil(c)));
        }
        else
        {
            g.setColour(line);
            g.drawEllipse(a, a, d, d, b);
            g.setColour(fill);
            // The outline is stroked half inside its ellipse. The flat fill covers that inner
            // half, while the other is inset by half a border and leaves it visible.
            if (mFlatDesign)
                g.fillEllipse(a, a, d, d);
            else
                g.fillEllipse(a + b / 2.0f, a + b / 2.0f, d - b, d - b);
        }
        if (mCircled)
        {
            // The ring depends on the point's height and not on mDiameter, so it stays still
            // during hovering. At the base size it leaves 1.3 pixels on each side.
            const float r = 23.4f * k;
            g.setColour(line.withAlpha(static_cast<juce::uint8>(153)));
            g.drawEllipse((w - r) / 2.0f, (w - r) / 2.0f, r, r, b * 0.6666667f);
        }
    }
    else if (mShape == 1)
    {
        // The picture is placed on whole pixels by truncation: 7.8 becomes 7 and 10.4 becomes 10.
        if (image.isValid())
            g.drawImage(image, juce::Rectangle<float>(static_cast<float>(static_cast<int>(a)),
                                                      static_cast<float>(static_cast<int>(a)),
                                                      static_cast<float>(static_cast<int>(d)),
                                                      static_cast<float>(static_cast<int>(d))));
        else
        {
            g.setColour(line);
            g.drawRect(a, a, d, d, b);
            g.setColour(fill);
            g.fillRect(a + b / 2.0f, a + b / 2.0f, d - b, d - b);
        }
    }
    if (mTextDisplay && !GetText().empty())
    {
        // The font follows the animated diameter, so the text grows with the point.
        g.setFont(0.8f * d);
        g.setColour(mColour);
        g.drawText(juce::String::fromUTF8(GetText().c_str()), 0, 0, getWidth(), getHeight(),
                   juce::Justification::centred, true);
    }
}
}
