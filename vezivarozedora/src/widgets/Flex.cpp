/*
 * Lays out the smart children of a container with JUCE's flexbox and, if asked, resizes the
 * container to fit them. Create turns a GUI element into stored numbers. PerformLayout builds one
 * flex item per participating child, runs the flex box over them and reads the placed bounds back
 * to measure the content. Child and visibility notifications lead back to PerformLayout, which
 * does nothing until InitAfterAllGUILoaded has run. Two flags steer this: mInLayout stops a layout
 * from starting inside another, and mAnimating holds layouts back while timerCallback eases the
 * length. Handlers that must lay out during an animation therefore stop it first.
 */
#include "vezivarozedora/src/widgets/Flex.h"

#include "vezivarozedora/src/DeclarativeUI/KeywordTable.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/ViewComp.h"
#include "vezivarozedora/src/widgets/Easing.h"
#include "vezivarozedora/src/DeclarativeUI/FlexKeywords.h"

#include <algorithm>
#include <array>
#include <climits>
#include <limits>
#include <cmath>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
int Truncate(double value)
{
    return UIBuilderUtils::TruncateToCoordinate(value);
}

int Round(double value)
{
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. The floor has to come
    // before the truncation, otherwise -2.7 would end at -2 instead of -3.
    return Truncate(std::floor(value + 0.5));
}

// One row per (direction, wrap) pair. The numbers follow JUCE's enums: direction 0 row, 1
// row-reverse, 2 column, 3 column-reverse; wrap 0 none, 1 wrap, 2 wrap-reverse.
struct GrowthRow
{
    int direction;
    int wrap;
    bool fromTheEnd;
    bool vertical;
};

// Row-reverse with "wrap" grows sideways like a plain row: the layouts built on it rely on it.
constexpr GrowthRow kGrowthFlags[] = {
    {0, 0, true, false}, {0, 1, true, true},  {0, 2, false, true},  {1, 0, false, false},
    {1, 1, true, false}, {1, 2, false, true}, {2, 0, true, true},   {2, 1, true, false},
    {2, 2, false, false}, {3, 0, false, true}, {3, 1, true, false}, {3, 2, false, false},
};
}

Flex::Flex(const std::string& name) : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    ApplyLayoutParameters();
}

Flex::Flex(const std::string& name, int justifyContent, int alignContent, int alignItems, int wrap, int direction,
           bool ignoreVisibleState, bool forceScaleResize)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    // These assignments bypass SetDirection and SetWrap, so the growth flags keep their defaults
    // until InitAfterAllGUILoaded computes them.
    mJustifyContent = justifyContent;
    mAlignContent = alignContent;
    mAlignItems = alignItems;
    mWrap = wrap;
    mDirection = direction;
    mIgnoreVisibleState = ignoreVisibleState;
    mForceScaleResize = forceScaleResize;
    ApplyLayoutParameters();
}

Flex::~Flex()
{
    // Children still attached hold this object as a listener, so it is taken off each of them
    // before it goes away.
    for (int i = 0; i < GetNumSmartChildren(); ++i)
        if (SmartComponent* child = GetChild(i))
            SmartComponent::RemoveListener(child, this);
    mFlexBox.items.clear();
    stopTimer();
}

std::unique_ptr<Flex> Flex::Create(const Node* element, const std::string& name, XMLReadContext& context)
{
    using namespace UIBuilderUtils;
    // Any element name other than "flex-horizontal" gives a column.
    const bool horizontal = std::string(element->name()) == "flex-horizontal";
    const Node* style = FindPredefinedStyle(FindAttribute("predefined-style", element, nullptr),
                                            context.mPredefinedStyles, context.mTextConstants);
    const auto& texts = context.mTextConstants;
    const auto& numbers = context.mNumericConstants;

    // The main axis follows the orientation: a row justifies by the horizontal alignment and
    // aligns across by the vertical one, and a column swaps the two.
    const std::string& mainName = horizontal ? FlexKeywords::kHorizontalAlign : FlexKeywords::kVerticalAlign;
    const std::string& crossName = horizontal ? FlexKeywords::kVerticalAlign : FlexKeywords::kHorizontalAlign;
    const std::string mainText = GetAttribute(mainName, element, style, "flex-start", texts);
    const int justify = LookupKeyword(FlexKeywords::kJustifyContent, mainName, mainText);
    const std::string crossText = GetAttribute(crossName, element, style, "flex-start", texts);
    // One text sets both cross-axis alignments, so it must exist in both tables.
    const int alignContent = LookupKeyword(FlexKeywords::kAlignContent, crossName, crossText);
    const int alignItems = LookupKeyword(FlexKeywords::kAlignItemsValues, crossName, crossText);
    const std::string wrapText = GetAttribute(FlexKeywords::kWrap, element, style, "no-wrap", texts);
    const int wrap = LookupKeyword(FlexKeywords::kWrapValues, FlexKeywords::kWrap, wrapText);
    const bool reverse = GetAttribute<bool>(FlexKeywords::kReverse, element, style, false, numbers, true);
    // Builds JUCE's direction number from two choices: a reversed column is 2 + 1 = 3, a plain row
    // 0.
    const int direction = (horizontal ? 0 : 2) + (reverse ? 1 : 0);
    const bool ignoreVisible = GetAttribute<bool>(FlexKeywords::kIgnoreVisibleState, element, style, false, numbers, true);
    const bool ignoreOwnVisible =
        GetAttribute<bool>(FlexKeywords::kIgnoreOwnVisibleState, element, style, false, numbers, true);
    const bool forceScale = GetAttribute<bool>(FlexKeywords::kForceScaleResize, element, style, true, numbers, true);
    const double adapt = GetAttribute<double>(FlexKeywords::kAdaptToChildrenLength, element, style, 0.0, numbers,
                                              std::numeric_limits<double>::max());
    const bool animate = GetAttribute<bool>(FlexKeywords::kAnimateResize, element, style, false, numbers, true);
    const int duration = GetAttribute<int>(FlexKeywords::kAnimationDuration, element, style, 200, numbers, INT_MAX);
    const std::string easing = GetAttribute(FlexKeywords::kEasingType, element, style, "OutCubic", texts);
    const int fps = GetAttribute<int>(FlexKeywords::kAnimationFramesPerSecond, element, style, 1000, numbers, INT_MAX);

    auto flex = std::make_unique<Flex>(name, justify, alignContent, alignItems, wrap, direction, ignoreVisible, forceScale);
    flex->mIgnoreOwnVisibleState = ignoreOwnVisible;
    // The attribute is read as a number but used as a switch: any value other than zero turns
    // adapting on.
    flex->mAdaptToChildrenLength = adapt != 0.0;
    flex->mAnimateResize = animate;
    flex->mAnimationDuration = duration;
    flex->mEasingType = ParseEasingType(easing);
    flex->mAnimationFramesPerSecond = fps;
    return flex;
}

const AttributeTable& Flex::RegisterAttributes() const
{
    // Built on the first call and shared by every Flex afterwards. The accessors therefore keep
    // member function pointers and work on the holder passed to them, not on the object that built
    // the table. The reference casts throw std::bad_cast for a holder that is not a Flex.
    static const AttributeTable table = [this] {
        AttributeTable t(SmartComponent::RegisterAttributes(), IsRow() ? "flex-horizontal" : "flex-vertical");
        const auto intEntry = [&t](const std::string& name, int defaultValue, int (Flex::*get)() const,
                                   void (Flex::*set)(int)) {
            t.Add(name, {name, AttributeKind::Int, defaultValue,
                         [get](const AttributesHolder& h) { return AttributeValue((dynamic_cast<const Flex&>(h).*get)()); },
                         [set](AttributesHolder& h, const AttributeValue& v) { (dynamic_cast<Flex&>(h).*set)(v.AsInt()); },
                         {}, 0});
        };
        const auto boolEntry = [&t](const std::string& name, bool defaultValue, bool (Flex::*get)() const,
                                    void (Flex::*set)(bool)) {
            t.Add(name, {name, AttributeKind::Bool, defaultValue,
                         [get](const AttributesHolder& h) { return AttributeValue((dynamic_cast<const Flex&>(h).*get)()); },
                         [set](AttributesHolder& h, const AttributeValue& v) { (dynamic_cast<Flex&>(h).*set)(v.AsBool()); },
                         {}, 0});
        };
        // Direction and wrap go through setters that also refresh the growth flags. The setters in
        // this table only store values, so a change shows at the next PerformLayout.
        intEntry(FlexKeywords::kDirection, 0, &Flex::GetDirection, &Flex::SetDirection);
        intEntry(FlexKeywords::kWrap, 0, &Flex::GetWrap, &Flex::SetWrap);
        intEntry(FlexKeywords::kVerticalAlign, 0, &Flex::GetAlignContent, &Flex::SetAlignContent);
        intEntry(FlexKeywords::kAlignItems, 0, &Flex::GetAlignItems, &Flex::SetAlignItems);
        intEntry(FlexKeywords::kHorizontalAlign, 0, &Flex::GetJustifyContent, &Flex::SetJustifyContent);
        boolEntry(FlexKeywords::kIgnoreVisibleState, false, &Flex::GetIgnoreVisibleState, &Flex::SetIgnoreVisibleState);
        boolEntry(FlexKeywords::kIgnoreOwnVisibleState, false, &Flex::GetIgnoreOwnVisibleState,
                  &Flex::SetIgnoreOwnVisibleState);
        boolEntry(FlexKeywords::kForceScaleResize, true, &Flex::GetForceScaleResize, &Flex::SetForceScaleResize);
        boolEntry(FlexKeywords::kAdaptToChildrenLength, false, &Flex::GetAdaptToChildrenLength,
                  &Flex::SetAdaptToChildrenLength);
        boolEntry(FlexKeywords::kAnimateResize, false, &Flex::GetAnimateResize, &Flex::SetAnimateResize);
        intEntry(FlexKeywords::kAnimationDuration, 500, &Flex::GetAnimationDuration, &Flex::SetAnimationDuration);
        intEntry(FlexKeywords::kEasingType, 2, &Flex::GetEasingType, &Flex::SetEasingType);
        intEntry(FlexKeywords::kAnimationFramesPerSecond, 1000, &Flex::GetAnimationFramesPerSecond,
                 &Flex::SetAnimationFramesPerSecond);
        return t;
    }();
    return table;
}

void Flex::GrowthFlagsFor(int direction, int wrap, bool& fromTheEnd, bool& vertical)
{
    // A linear search over twelve rows; pairs are unique, so the first match is the only one.
    for (const GrowthRow& row : kGrowthFlags)
    {
        if (row.direction != direction || row.wrap != wrap)
            continue;
        fromTheEnd = row.fromTheEnd;
        vertical = row.vertical;
        return;
    }
    fromTheEnd = kGrowthFlags[0].fromTheEnd;
    vertical = kGrowthFlags[0].vertical;
}

void Flex::UpdateGrowthFlags()
{
    GrowthFlagsFor(mDirection, mWrap, mGrowFromTheEnd, mGrowVertically);
}

void Flex::SetDirection(int direction)
{
    mDirection = direction;
    // The flags depend on direction and wrap together, so both setters recompute them from the
    // current pair.
    UpdateGrowthFlags();
}

void Flex::SetWrap(int wrap)
{
    mWrap = wrap;
    UpdateGrowthFlags();
}

// Copies the stored numbers into the flex box. The casts rely on the numbers matching the order of
// JUCE's enumerators, so each is range-checked first. For example justify 5, space-evenly, lies
// past JUCE's last value 4 and becomes flexStart, which SpreadEvenly then works from.
void Flex::ApplyLayoutParameters()
{
    using Box = juce::FlexBox;
    const auto within = [](int value, int last) { return value >= 0 && value <= last; };
    mFlexBox.flexDirection = within(mDirection, 3) ? static_cast<Box::Direction>(mDirection) : Box::Direction::row;
    mFlexBox.flexWrap = within(mWrap, 2) ? static_cast<Box::Wrap>(mWrap) : Box::Wrap::noWrap;
    mFlexBox.alignContent =
        within(mAlignContent, 5) ? static_cast<Box::AlignContent>(mAlignContent) : Box::AlignContent::stretch;
    mFlexBox.alignItems = within(mAlignItems, 3) ? static_cast<Box::AlignItems>(mAlignItems) : Box::AlignItems::stretch;
    // Even spreading starts from a packed line.
    mFlexBox.justifyContent = within(mJustifyContent, 4) ? static_cast<Box::JustifyContent>(mJustifyContent)
                                                         : Box::JustifyContent::flexStart;
}

bool Flex::TakesPart(const SmartComponent* child) const
{
    // A child announcing its deletion may still be in the child list, so it is excluded by
    // pointer, and before isVisible is asked. With mIgnoreVisibleState hidden children keep their
    // place.
    return child != nullptr && child != mDyingChild && (mIgnoreVisibleState || child->isVisible());
}

// Translates one child's flex record and stored geometry into a JUCE item. It works in the
// container's current size, so the items are rebuilt for each layout rather than kept.
juce::FlexItem Flex::MakeItem(SmartComponent& child) const
{
    juce::FlexItem item;
    item.flexShrink = 1.0f;
    item.flexBasis = 0.0f;
    item.order = 0;
    const FlexItemRecord& record = child.GetFlexItem();
    // Only entries 2 (width) and 3 (height) are used here; positions come from the flex box.
    std::array<double, 4> relative{};
    std::array<double, 4> reference{};
    GetChildGeometry(&child, relative, reference);

    const int mode = child.GetAnchorMode();
    // Render scaling needs the consent of both container and child, unless the child's anchor mode
    // asks for it by itself.
    const bool renderScaled = (mForceScaleResize && record.mForceScaleResize) || mode == kRenderScale;
    const double renderScale = GetRenderScale();
    const double displayScale = GetDisplayScale();
    // Picks a length by the first rule that fits: the container's own length for full items or a
    // relative size of exactly 1, then the reference size times the render scale, then half the
    // display-scaled reference rounded to the nearest pixel, and last a share of the container.
    // Examples: a reference of 101 at display scale 1.5 gives (151.5 + 1) * 0.5 = 76.25, so 76; a
    // relative size of 0.25 in a container of 300 gives 75.
    const auto fixedSize = [&](bool full, int own, double rel, double ref) {
        if (full || rel == 1.0)
            return static_cast<float>(own);
        if (renderScaled)
            return static_cast<float>(Round(ref * renderScale));
        if (mode == kDisplayScale)
            return static_cast<float>(Truncate((displayScale * ref + 1.0) * 0.5));
        return static_cast<float>(Round(own * rel));
    };
    const float width = fixedSize(mFullWidthItems, getWidth(), relative[2], reference[2]);
    const float height = fixedSize(mFullHeightItems, getHeight(), relative[3], reference[3]);
    // A flex number, zero included, leaves the length along the main axis unset, so that the flex
    // box shares out free space by flexGrow: flex 1 and flex 3 divide it one to three. Only the
    // cross-axis length is fixed. A negative number means no flex, and both lengths are fixed.
    if (record.mFlex >= 0)
    {
        item.flexGrow = static_cast<float>(record.mFlex);
        if (IsRow())
            item.height = height;
        else
            item.width = width;
    }
    else
    {
        item.width = width;
        item.height = height;
    }

    const double factor = renderScaled ? renderScale : (mode == kDisplayScale ? displayScale : 1.0);
    // -1 marks a limit that was not given. It passes through unscaled, since a factor of 1.5 would
    // turn the marker into -1.5.
    const auto scaled = [factor](int value) {
        return value == -1 ? -1.0f : static_cast<float>(value * factor);
    };
    item.minWidth = scaled(record.mMinWidth);
    item.maxWidth = scaled(record.mMaxWidth);
    item.minHeight = scaled(record.mMinHeight);
    item.maxHeight = scaled(record.mMaxHeight);
    // A margin that was never given is none.
    const auto margin = [factor](int value) { return value == -1 ? 0.0f : static_cast<float>(value * factor); };
    item.margin = juce::FlexItem::Margin(margin(record.mMarginTop), margin(record.mMarginRight),
                                         margin(record.mMarginBottom), margin(record.mMarginLeft));
    // A number outside JUCE's range falls back to autoAlign, which makes the child follow the
    // container's alignItems.
    item.alignSelf = record.mAlignSelf >= 0 && record.mAlignSelf <= 4
                         ? static_cast<juce::FlexItem::AlignSelf>(record.mAlignSelf)
                         : juce::FlexItem::AlignSelf::autoAlign;
    // The flex box moves this component when it lays out, and SpreadEvenly and ContentLength read
    // its bounds afterwards. The pointer does not own the child.
    item.associatedComponent = &child;
    return item;
}

// Runs one full pass: collect items, place them, spread them if wanted, then fit the container's
// own length to the content. Each early return leaves the previous placement as it is.
void Flex::PerformLayout()
{
    if (!mInitialised || mInLayout || (!isVisible() && !mIgnoreOwnVisibleState) || mAnimating)
        return;
    // Placing children or resizing the container can lead back here through the resize handlers.
    // The flag makes such nested calls return at once, so it is cleared only after the last step.
    mInLayout = true;
    mFlexBox.items.clear();
    for (int i = 0; i < GetNumSmartChildren(); ++i)
    {
        SmartComponent* child = GetChild(i);
        if (TakesPart(child))
            mFlexBox.items.add(MakeItem(*child));
    }

    int width = getWidth();
    int height = getHeight();
    // An adapting container is measured with its growth axis opened to mOpenLength, so its current
    // length does not squeeze the content. The other axis keeps its real size, which is what makes
    // a wrapping row break its lines at the right width.
    if (mAdaptToChildrenLength)
        (mGrowVertically ? height : width) = mOpenLength;
    ApplyLayoutParameters();
    mFlexBox.performLayout(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    // The spread uses the same lengths as the flex box did, so for an adapting container the main
    // length may be the opened one.
    if (mJustifyContent == kJustifySpaceEvenly)
        SpreadEvenly(static_cast<float>(IsRow() ? width : height));

    if (mAdaptToChildrenLength)
    {
        const int content = ContentLength();
        const int current = mGrowVertically ? getHeight() : getWidth();
        if (content != current)
        {
            // While the resolution is changing, or when no root view was found, the new length is
            // applied in one step.
            const bool canAnimate = mAnimateResize && mRootView != nullptr && !mRootView->IsResolutionChanging();
            // Without a timer rate or a duration nothing would ever end the animation (and it
            // blocks every layout meanwhile): such a container resizes at once.
            if (canAnimate && mAnimationFramesPerSecond >= 1 && mAnimationDuration > 0)
            {
                // From 100 to 300 in 200 ms, the delta is 200 and the step 1 / 200 = 0.005 per
                // millisecond. The children have already been placed for the open length; only the
                // container's length is animated.
                mAnimating = true;
                mAnimationProgress = 0.0;
                mAnimationStepPerMs = 1.0 / mAnimationDuration;
                mAnimationTarget = content;
                mAnimationStart = current;
                mAnimationDelta = content - current;
                mAnimationGrowing = content > current;
                mAnimationLastTick = Now();
                // Integer division gives whole milliseconds: 60 frames per second become 16 ms.
                // Above 1000 it would give 0, so the interval is held at 1 ms.
                startTimer(std::max(1, 1000 / mAnimationFramesPerSecond));
            }
            else
            {
                SetLength(content);
            }
        }
    }

    ResizeDrawables();
    SetRotation(GetRotation());
    // Both signals go out after each completed layout, whether or not the size changed. While an
    // animation is starting they carry the length before its first step.
    EmitInt(kHeightChanged, getHeight());
    EmitInt(kWidthChanged, getWidth());
    mInLayout = false;
}

// Works on the bounds the flex box has just set and changes positions along the main axis only;
// sizes and cross-axis positions stay. Items come in child order, so each line is a consecutive
// run of them.
void Flex::SpreadEvenly(float mainLength)
{
    const bool row = IsRow();
    const bool reversed = mDirection == 1 || mDirection == 3;
    const auto start = [row](const juce::Component& c) { return row ? c.getX() : c.getY(); };
    auto& items = mFlexBox.items;
    int first = 0;
    while (first < items.size())
    {
        // A line ends where the next item's start steps back against the direction.
        int last = first + 1;
        // For a plain row, starts of 0, 50, 100, 0, 60 split into a line of three and a line of
        // two.
        while (last < items.size())
        {
            const int previous = start(*items.getReference(last - 1).associatedComponent);
            const int next = start(*items.getReference(last).associatedComponent);
            if (reversed ? next > previous : next < previous)
                break;
            ++last;
        }
        std::vector<juce::FlexItem*> line;
        float used = 0.0f;
        for (int i = first; i < last; ++i)
        {
            juce::FlexItem& item = items.getReference(i);
            line.push_back(&item);
            const juce::Component& c = *item.associatedComponent;
            used += static_cast<float>(row ? c.getWidth() : c.getHeight()) +
                    (row ? item.margin.left + item.margin.right : item.margin.top + item.margin.bottom);
        }
        // Reversed directions list the items from the far end, while the placement below walks
        // from the near one.
        std::sort(line.begin(), line.end(), [&start](const juce::FlexItem* a, const juce::FlexItem* b) {
            return start(*a->associatedComponent) < start(*b->associatedComponent);
        });
        // Each line has one more gap than items. With widths 100, 100 and 80 in 400 the gap is
        // (400 - 280) / 4 = 30, and the items start at 30, 160 and 290. A line that is too long
        // gets no gap instead of a negative one.
        const float gap = std::max(0.0f, (mainLength - used) / static_cast<float>(line.size() + 1));
        float at = gap;
        for (juce::FlexItem* item : line)
        {
            juce::Component& c = *item->associatedComponent;
            at += row ? item->margin.left : item->margin.top;
            if (row)
                c.setTopLeftPosition(static_cast<int>(at), c.getY());
            else
                c.setTopLeftPosition(c.getX(), static_cast<int>(at));
            // The running position stays a float and only the placed coordinate is cut to a whole
            // pixel, so the lost fractions do not add up along the line.
            at += static_cast<float>(row ? c.getWidth() : c.getHeight()) +
                  (row ? item->margin.right : item->margin.bottom) + gap;
        }
        first = last;
    }
}

int Flex::ContentLength() const
{
    const auto& items = mFlexBox.items;
    // An empty container keeps a length of 1 rather than collapsing to zero.
    if (items.isEmpty())
        return 1;
    const auto edge = [this](const juce::FlexItem& item) {
        const juce::Component& c = *item.associatedComponent;
        return mGrowVertically ? c.getBottom() + static_cast<int>(item.margin.bottom)
                               : c.getRight() + static_cast<int>(item.margin.right);
    };
    // With several lines the outermost edge may belong to any item, so all are compared. Without
    // wrapping, the growth flag names the one item to measure.
    if (IsWrapping())
    {
        int far = INT_MIN;
        for (const juce::FlexItem& item : items)
            far = std::max(far, edge(item));
        return far + 1;
    }
    // The extra pixel is part of the result: a right edge of 250 with a margin of 10 gives 261.
    return edge(mGrowFromTheEnd ? items.getReference(items.size() - 1) : items.getReference(0)) + 1;
}

void Flex::SetLength(int length)
{
    // The parent is told the new length before the size changes, so whatever the resize sets off
    // finds it already passed on.
    if (SmartComponent* parent = FindSmartParent())
        parent->SetChildStoredLength(this, mGrowVertically, length);
    if (mGrowVertically)
        SetHeight(length);
    else
        SetWidth(length);
}

void Flex::StopAnimation()
{
    // Leaves the length where the last step put it. Clearing the flag is what lets PerformLayout
    // run again.
    mAnimating = false;
    stopTimer();
}

int64_t Flex::Now() const
{
    return mClock ? mClock() : static_cast<int64_t>(juce::Time::getMillisecondCounterHiRes());
}

void Flex::timerCallback()
{
    // A tick that arrives with no animation running only switches the timer off.
    if (!mAnimating)
    {
        stopTimer();
        return;
    }
    const int64_t now = Now();
    // Progress follows elapsed time, not the number of ticks, so a late tick catches up: at 0.005
    // per millisecond a pause of 50 ms adds 0.25. The cap at 1 keeps the easing input in range.
    mAnimationProgress += static_cast<double>(now - mAnimationLastTick) * mAnimationStepPerMs;
    mAnimationLastTick = now;
    mAnimationProgress = std::min(mAnimationProgress, 1.0);
    const float eased = ApplyEasing(static_cast<float>(mAnimationProgress), static_cast<EasingType>(mEasingType));
    // The delta carries the sign, so one formula serves both ways: an eased value of 0.75 gives
    // 250 when growing from 100 by 200, and 150 when shrinking from 300 by 200.
    const int length = Truncate(eased * static_cast<float>(mAnimationDelta)) + mAnimationStart;
    // mAnimating is still set here, so a layout triggered by this resize returns early and cannot
    // restart the animation.
    SetLength(length);
    // The end of the curve ends the animation too, should rounding keep it short of the target.
    if ((mAnimationGrowing && length >= mAnimationTarget) || (!mAnimationGrowing && length <= mAnimationTarget) ||
        mAnimationProgress >= 1.0)
        StopAnimation();
}

void Flex::setVisible(bool visible)
{
    const bool was = isVisible();
    SmartComponent::setVisible(visible);
    // Compares the state before and after the base call, so setting the same visibility again
    // costs no layout.
    if (was != isVisible())
        PerformLayout();
}

void Flex::NotifyVisibilityChanged(bool showing)
{
    SmartComponent::NotifyVisibilityChanged(showing);
    // This tracks whether the container really shows on screen, which also depends on its parents,
    // apart from its own visible flag.
    if (showing == mLastShowing)
        return;
    mLastShowing = showing;
    PerformLayout();
}

void Flex::UpdateAfterChildrenLoading()
{
    PerformLayout();
}

void Flex::InitAfterAllGUILoaded()
{
    // Order matters: the growth flags must be right and mInitialised set before the layout at the
    // end, which would otherwise return at once.
    UpdateGrowthFlags();
    mInitialised = true;
    juce::Component* root = this;
    // Walks up to the outermost smart ancestor, passing over plain components in between. If that
    // one is not a ViewComp, mRootView stays null and resizes are not animated.
    for (juce::Component* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (dynamic_cast<SmartComponent*>(p) != nullptr)
            root = p;
    mRootView = dynamic_cast<ViewComp*>(root);
    mLastShowing = isShowing();
    PerformLayout();
}

void Flex::InitAsynchronouslyAtTheEnd()
{
    PerformLayout();
}

void Flex::LayoutChildren()
{
    PerformLayout();
    // A skipped layout still sizes the drawables to the new bounds.
    ResizeDrawables();
}

void Flex::NotifyChildrenRecursively()
{
    // The container places its children first, so the base class passes the notification on after
    // they have their new bounds.
    PerformLayout();
    SmartComponent::NotifyChildrenRecursively();
}

void Flex::AddSmartChild(SmartComponent* child)
{
    if (child == nullptr)
        return;
    SmartComponent::AddListener(child, this);
    SmartComponent::AddSmartChild(child);
    // Remembers the starting state, so that onSmartComponentVisibilityChanged can tell a real
    // change from a repeated report.
    mChildVisibility[child] = child->isShowing();
}

void Flex::RemoveSmartChild(SmartComponent* child)
{
    SmartComponent::RemoveListener(child, this);
    // The items hold raw pointers to the children, so they are dropped with the child; the next
    // layout rebuilds them. No layout is started here.
    mFlexBox.items.clear();
    SmartComponent::RemoveSmartChild(child);
    mChildVisibility.erase(child);
}

void Flex::DeleteAllSmartChildren()
{
    // Removes from the front until the list is empty, since each removal shifts the remaining
    // children down.
    while (GetNumSmartChildren() > 0)
        RemoveSmartChild(GetChild(0));
    mChildVisibility.clear();
}

void Flex::onSmartComponentResized(SmartComponent*)
{
    // A running animation would block the layout below and aims at a length measured before this
    // change. The new layout measures afresh and starts from the length reached so far.
    StopAnimation();
    PerformLayout();
}

void Flex::onSmartComponentDeleted(SmartComponent* child)
{
    mChildVisibility.erase(child);
    // Set only for the duration of this layout, so that TakesPart leaves the child out, and
    // cleared afterwards because the pointer soon refers to nothing.
    mDyingChild = child;
    StopAnimation();
    PerformLayout();
    mDyingChild = nullptr;
}

void Flex::onSmartComponentVisibilityChanged(SmartComponent* child, bool showing)
{
    const auto found = mChildVisibility.find(child);
    if (found != mChildVisibility.end() && found->second == showing)
        return;
    // Recorded even when hidden children keep their place, so the map stays current if
    // mIgnoreVisibleState is switched off later.
    mChildVisibility[child] = showing;
    if (mIgnoreVisibleState)
        return;
    StopAnimation();
    PerformLayout();
}
}
