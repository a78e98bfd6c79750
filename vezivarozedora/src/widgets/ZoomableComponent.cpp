#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
constexpr const char* kSource = "widgets/ZoomableComponent";
constexpr int kScrollingMs = 500;
constexpr int kFirstStepMs = 500;
constexpr int kNextStepMs = 20;
constexpr int kStepPixels = 10;
// The single-precision values of 1.1 - 1 and 0.9 - 1.
constexpr float kZoomInShift = 0.100000024f;
constexpr float kZoomOutShift = -0.100000024f;
}

ZoomableComponent::ZoomableComponent(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    // The content moves under the viewport: a snapshot of this widget would freeze it.
    setCachedComponentImage(nullptr);
    mViewport.AddListener(this);
    mIsScrolling = std::make_unique<SignalOf<e_void_int>>();
    RegisterSignal("IsScrolling", mIsScrolling.get());
    RegisterSlot<e_void_int>("ChildDraggedY", [this](int y) { ChildDraggedY(y); });
    RegisterSlot<e_void_void>("ScrollToTopLeft", [this] { ScrollToTopLeft(); });
    RegisterSlot<e_void_void>("ScrollToBottomRight", [this] { ScrollToBottomRight(); });
    RegisterSlot<e_void_double_double>("ScrollToProportion", [this](double x, double y) { ScrollToProportion(x, y); });
}

ZoomableComponent::~ZoomableComponent()
{
    stopTimer(kScrollingTimer);
    stopTimer(kStepTimer);
    mViewport.RemoveListener(this);
    if (mMouseHandler != nullptr)
        mMouseHandler->removeMouseListener(this);
    // The attached component stays one of our smart children and dies with them.
    mViewport.setViewedComponent(nullptr, false);
}

std::unique_ptr<SmartComponent> ZoomableComponent::Create(const WidgetRequest& request)
{
    const Node* node = request.mElement;
    XMLReadContext& context = request.mContext;
    const std::string tag = xml_tools::NameOf(node);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    const auto flag = [&](const char* name, bool fallback, const Node* styleNode) {
        const Attribute* a = Utils::FindAttribute(name, node, styleNode);
        return a != nullptr ? xml_tools::GetAttributeOrDefault(a, tag, numbers) : fallback;
    };

    auto widget = std::make_unique<ZoomableComponent>(request.mComponentName);
    ZoomableComponent& z = *widget;
    z.mAttachedName = Utils::GetAttribute("attached_comp", node, nullptr, "", context.mTextConstants);
    z.mControllerName = Utils::GetAttribute("controller_comp", node, nullptr, "", context.mTextConstants);
    z.mZooming = flag("zooming", true, nullptr);
    z.mStretchWidth = flag("stretch-width", false, nullptr);
    z.mFitWidth = flag("fit-width", false, nullptr);
    z.mButtonCombos = flag("button-combos", true, nullptr);
    z.mScrollXOnDrag = flag("scroll-x-on-drag", true, nullptr);
    z.mUseKeyboard = flag("use-keyboard", true, nullptr);
    z.mAdaptHeight = flag("adapt-to-children-height", false, style);
    z.mMaxHeight = Utils::GetAttribute<int>("max-height", node, style, 0, numbers, INT_MAX);
    z.mAdaptWidth = flag("adapt-to-children-width", false, style);
    z.mMaxWidth = Utils::GetAttribute<int>("max-width", node, style, 0, numbers, INT_MAX);
    if (z.mAdaptHeight && z.mAdaptWidth)
        throw CException(request.mComponentName + " : A zoomable comp can't adapt to children both width and height.",
                         kSource, __LINE__);

    bool vertical = true;
    bool horizontal = true;
    if (const Attribute* a = Utils::FindAttribute("show-scrollbar", node, nullptr))
    {
        const std::string text = xml_tools::AttributeValue(a);
        if (text == "vertical")
            horizontal = false;
        else if (text == "horizontal")
            vertical = false;
        else
            vertical = horizontal = xml_tools::GetAttributeOrDefault(a, tag, numbers);
    }
    const bool withoutBar = flag("scroll-without-bar", true, nullptr);
    z.mViewport.setScrollBarsShown(vertical, horizontal, withoutBar, withoutBar && z.mScrollXOnDrag);
    const int thickness = Utils::GetAttribute<int>("scrollbar-width", node, nullptr, 0, numbers, INT_MAX);
    // Kept at render scale 1; the layout scales it again.
    z.mScrollbarWidth = context.mScale > 0.0f ? thickness / static_cast<double>(context.mScale) : thickness;
    z.mViewport.setWantsKeyboardFocus(z.mUseKeyboard);
    return widget;
}

void ZoomableComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    SmartComponent* attached = FindChild(mAttachedName, true);
    if (attached == nullptr)
        throw CException("ZoomableComponent " + getName().toStdString() + " : undefined attached_comp " + mAttachedName, kSource,
                         __LINE__);
    const int index = getIndexOfChildComponent(attached);
    if (juce::Component* parent = attached->getParentComponent())
        parent->removeChildComponent(attached);

    juce::Component* handler = attached;
    if (!mControllerName.empty())
    {
        handler = attached->FindChild(mControllerName, true);
        if (handler == nullptr)
            throw CException("ZoomableComponent " + getName().toStdString() + " : undefined controller_comp " + mControllerName,
                             kSource, __LINE__);
    }
    mAttached = attached;
    // Its bounds are the zoom and the scroll range: the common layout must leave them alone.
    mAttached->SetAnchorMode(kAbsolute);
    mMouseHandler = handler;
    mMouseHandler->addMouseListener(this, true);
    SmartComponent::AddListener(mAttached, this);

    mViewport.setViewedComponent(attached, false);
    mViewport.setBounds(getLocalBounds());
    addAndMakeVisible(mViewport, index);

    for (const char* name : {"h_zoom_in", "h_zoom_out"})
    {
        auto* button = dynamic_cast<Button*>(FindChild(name, false));
        if (button == nullptr)
            continue;
        button->toFront(false);
        SmartComponent::AddListener(button, this);
        (std::string(name) == "h_zoom_in" ? mZoomIn : mZoomOut) = button;
    }
    FollowContentSize();
}

void ZoomableComponent::LayoutChildren()
{
    // Taken before the viewport is resized: its resize reports a new visible area, which would
    // measure the old offset against the new range.
    const float proportionalX = mProportionalX;
    const float proportionalY = mProportionalY;
    SmartComponent::LayoutChildren();
    mViewport.setBounds(getLocalBounds());

    const int thickness = static_cast<int>(GetRenderScale() * mScrollbarWidth);
    mViewport.setScrollBarThickness(thickness > 0 ? thickness : getLookAndFeel().getDefaultScrollbarWidth());

    if (mAttached == nullptr)
        return;
    SetProportionalPosition(std::abs(proportionalX), std::abs(proportionalY));
    if (mStretchWidth)
        Stretch();
    else if (mFitWidth)
        FitWidth();
    FollowContentSize();
}

void ZoomableComponent::FitWidth()
{
    // The content keeps pixels of its own: at another editor size it would keep its width and
    // reach past the view. A vertical bar takes its room from the content. Rows grow with the
    // width: a content about as tall as the view may need the bar at the full width and not
    // with it, which would switch the bar on and off for ever; it keeps the bar then.
    if (mFitting)
        return;
    mFitting = true;
    const int full = getWidth();
    const int narrow = std::max(1, full - mViewport.getScrollBarThickness());
    const bool bar = mViewport.isVerticalScrollBarShown();
    mAttached->setSize(full, mAttached->getHeight());
    if (bar && mAttached->getHeight() > getHeight())
        mAttached->setSize(narrow, mAttached->getHeight());
    mFitting = false;
}

void ZoomableComponent::Stretch()
{
    const double aspect =
        mAttached->getHeight() != 0 ? static_cast<double>(mAttached->getWidth()) / mAttached->getHeight() : 0.0;
    if (mLastAspect == -1.0 || mLastAspect != aspect)
        mTargetAspect = aspect;
    const bool both = mViewport.isVerticalScrollBarShown() && mViewport.isHorizontalScrollBarShown();
    const int width = getWidth() - (both ? mViewport.getScrollBarThickness() : 0);
    int height = mTargetAspect > 0.0 ? Utils::TruncateToInt(width / mTargetAspect) : mAttached->getHeight();
    if (std::abs(height - getHeight()) <= 2)
        height = getHeight();
    mAttached->setBounds(mAttached->getX(), mAttached->getY(), width, height);
    mLastAspect =
        mAttached->getHeight() != 0 ? static_cast<double>(mAttached->getWidth()) / mAttached->getHeight() : 0.0;
}

void ZoomableComponent::FollowContentSize()
{
    if (mAttached == nullptr)
        return;
    const double s = GetDisplayScale();
    const auto apply = [this](bool vertical, int length) {
        if (length == (vertical ? getHeight() : getWidth()))
            return;
        if (SmartComponent* parent = FindSmartParent())
            parent->SetChildRelativeBounds(this, getX(), getY(), vertical ? getWidth() : length,
                                           vertical ? length : getHeight());
        if (vertical)
            SetHeight(length);
        else
            SetWidth(length);
    };
    if (mAdaptHeight)
        apply(true, std::min(mAttached->getHeight(), Utils::TruncateToInt((mMaxHeight * s + 1.0) * 0.5)));
    else if (mAdaptWidth)
        apply(false, std::min(mAttached->getWidth(), Utils::TruncateToInt((mMaxWidth * s + 1.0) * 0.5)));
}

void ZoomableComponent::NotifyChildrenRecursively()
{
    SmartComponent::NotifyChildrenRecursively();
    FollowContentSize();
}

void ZoomableComponent::setVisible(bool visible)
{
    SmartComponent::setVisible(visible);
    if (visible)
        FollowContentSize();
}

void ZoomableComponent::NotifyVisibilityChanged(bool showing)
{
    SmartComponent::NotifyVisibilityChanged(showing);
    // No longer a direct child: the base does not reach it.
    if (mAttached != nullptr && mAttached->isVisible())
        mAttached->NotifyVisibilityChanged(showing);
}

void ZoomableComponent::OpenGLContextCreated()
{
    SmartComponent::OpenGLContextCreated();
    if (mAttached != nullptr)
        mAttached->OpenGLContextCreated();
}

void ZoomableComponent::OpenGLContextClosing()
{
    SmartComponent::OpenGLContextClosing();
    if (mAttached != nullptr)
        mAttached->OpenGLContextClosing();
}

void ZoomableComponent::RenderOpenGL(juce::Point<int> origin)
{
    GLRenderContext* context = GetRenderContext();
    if (context == nullptr)
        return;
    const int rootHeight = context->mRoot != nullptr ? context->mRoot->getHeight() : getHeight();
    context->PushClip({origin.x, rootHeight - getHeight() - origin.y, getWidth(), getHeight()});
    if (mAttached != nullptr && mAttached->isVisible())
        mAttached->RenderOpenGL(origin + mViewport.getPosition() + mAttached->getPosition());
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child); smart != nullptr && smart->isVisible())
            smart->RenderOpenGL(origin + smart->getPosition());
    context->PopClip();
}

void ZoomableComponent::ZoomHorizontally(float shift, float factor, int mouseX)
{
    const int c = mAttached->getX();
    const int w = mAttached->getWidth();
    const int width = std::max(Utils::TruncateToInt(w * factor), getWidth());
    const int x = Utils::TruncateToInt(c - (mouseX - c) * shift);
    mAttached->setBounds(x, mAttached->getY(), width, mAttached->getHeight());
}

void ZoomableComponent::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    if (mAttached == nullptr || (widget != mZoomIn && widget != mZoomOut) || widget == nullptr)
        return;
    // The point that stays put is where the click went down, in the content's parent.
    juce::Component* frame = mAttached->getParentComponent();
    const int m = juce::roundToInt(frame != nullptr ? event.getEventRelativeTo(frame).mouseDownPosition.x
                                                    : event.mouseDownPosition.x);
    if (widget == mZoomIn)
        ZoomHorizontally(kZoomInShift, 1.1f, m);
    else
        ZoomHorizontally(kZoomOutShift, 0.9f, m);
}

void ZoomableComponent::onSmartComponentResized(SmartComponent* widget)
{
    if (widget == nullptr || widget != mAttached)
        return;
    // Rows added or removed may bring the bar in or take it away.
    if (mFitWidth && !mStretchWidth)
        FitWidth();
    FollowContentSize();
}

void ZoomableComponent::VisibleAreaChanged(const juce::Rectangle<int>& area)
{
    if (mAttached == nullptr || (area.getWidth() == getWidth() && area.getHeight() == getHeight()))
        return;
    const int rangeX = mAttached->getWidth() - mViewport.getViewWidth();
    const int rangeY = mAttached->getHeight() - mViewport.getViewHeight();
    mProportionalX = rangeX != 0 ? static_cast<float>(mAttached->getX()) / static_cast<float>(rangeX) : 0.0f;
    mProportionalY = rangeY != 0 ? static_cast<float>(mAttached->getY()) / static_cast<float>(rangeY) : 0.0f;
    startTimer(kScrollingTimer, kScrollingMs);
    (*mIsScrolling)(1);
    mScrolling = true;
}

void ZoomableComponent::timerCallback(int timerId)
{
    if (timerId == kScrollingTimer)
    {
        if (mScrolling)
        {
            (*mIsScrolling)(0);
            mScrolling = false;
            stopTimer(kScrollingTimer);
        }
        return;
    }
    if (timerId == kStepTimer)
    {
        stopTimer(kStepTimer);
        const juce::Point<int> before = mViewport.getViewPosition();
        mViewport.setViewPosition(before.translated(0, mStep));
        if (mViewport.getViewPosition() != before)
            startTimer(kStepTimer, kNextStepMs);
    }
}

void ZoomableComponent::ChildDraggedY(int y)
{
    // Any new position stops a running step.
    if (mStep != 0)
    {
        mStep = 0;
        stopTimer(kStepTimer);
        return;
    }
    if (y <= 9)
        mStep = -kStepPixels;
    else if (y > getHeight() - 10)
        mStep = kStepPixels;
    else
        return;
    startTimer(kStepTimer, kFirstStepMs);
}

void ZoomableComponent::ScrollToTopLeft()
{
    mViewport.setViewPosition(0, 0);
}

void ZoomableComponent::ScrollToBottomRight()
{
    SetProportionalPosition(1.0, 1.0);
}

void ZoomableComponent::ScrollToProportion(double x, double y)
{
    SetProportionalPosition(std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0));
}

void ZoomableComponent::SetProportionalPosition(double x, double y)
{
    // Over the range that can really be scrolled: JUCE's own proportional setter measures it
    // without the scrollbars and stops short of the end while they are shown.
    if (mAttached == nullptr)
        return;
    const int rangeX = std::max(0, mAttached->getWidth() - mViewport.getViewWidth());
    const int rangeY = std::max(0, mAttached->getHeight() - mViewport.getViewHeight());
    mViewport.setViewPosition(juce::roundToInt(x * rangeX), juce::roundToInt(y * rangeY));
}

void ZoomableComponent::mouseDown(const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        SmartComponent::mouseDown(e);
    mDragStart = juce::Desktop::getMousePosition();
    mLastMouse = e.getScreenPosition();
    if (mZooming && (!mButtonCombos || e.mods.isCtrlDown()))
    {
        mZoomDragging = true;
        e.source.enableUnboundedMouseMovement(true);
    }
}

void ZoomableComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        SmartComponent::mouseDrag(e);
    if (mAttached == nullptr)
        return;
    const juce::Point<int> screen = e.getScreenPosition();
    const float d = static_cast<float>(screen.y - mLastMouse.y);
    const bool shift = e.mods.isShiftDown();
    if (mZoomDragging && mButtonCombos && shift)
    {
        const int h = mAttached->getHeight();
        const int height =
            h != 0 ? std::max(Utils::TruncateToInt(h * (d / static_cast<float>(h) + 1.0f)), getHeight()) : getHeight();
        mAttached->setBounds(mAttached->getX(), (getHeight() - height) / 2, mAttached->getWidth(), height);
    }
    else if (mZoomDragging && getHeight() != 0)
    {
        const float f = d / static_cast<float>(getHeight());
        juce::Component* frame = mAttached->getParentComponent();
        const int m = juce::roundToInt(frame != nullptr ? e.getEventRelativeTo(frame).mouseDownPosition.x
                                                        : e.mouseDownPosition.x);
        ZoomHorizontally(f, f + 1.0f, m);
    }
    if (mScrollXOnDrag && !shift && !(mButtonCombos && mZoomDragging))
    {
        const juce::Point<int> view = mViewport.getViewPosition();
        mViewport.setViewPosition(view.x + mLastMouse.x - screen.x, view.y);
    }
    mLastMouse = screen;
}

void ZoomableComponent::mouseUp(const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        SmartComponent::mouseUp(e);
    if (mZoomDragging)
    {
        e.source.enableUnboundedMouseMovement(false);
        juce::Desktop::setMousePosition(mDragStart);
        mZoomDragging = false;
    }
    stopTimer(kStepTimer);
}

void ZoomableComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        SmartComponent::mouseDoubleClick(e);
    if (mAttached != nullptr && mZooming && e.mods.isCtrlDown())
        mAttached->setBounds(0, 0, getWidth(), getHeight());
}

void ZoomableComponent::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Events of the content reach the viewport by themselves; only our own are passed up.
    if (e.eventComponent != this)
        return;
    if (!mScrolling)
        SmartComponent::mouseWheelMove(e, wheel);
}
}
