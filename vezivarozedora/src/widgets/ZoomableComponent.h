#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/VelmoraViewport.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
class Button;

// A container ("zoomablecomponent") that shows one of its children, the attached component, as
// the scrollable content of a viewport: its buttons "h_zoom_in" and "h_zoom_out" and Ctrl
// drags zoom the content horizontally (Shift: vertically), plain drags scroll it, a child
// dragged near the top or bottom edge makes it scroll step by step, and it may follow the
// content's height or width. It announces scrolling through "IsScrolling". Message thread only.
class ZoomableComponent : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public juce::MultiTimer,
                          public VelmoraViewport::IListener
{
public:
    // Timer ids.
    static constexpr int kScrollingTimer = 0;
    static constexpr int kStepTimer = 1;

    explicit ZoomableComponent(const std::string& name);
    ~ZoomableComponent() override;

    // The factory of "zoomablecomponent". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Moves the attached component into the viewport and finds the zoom buttons; throws when
    // the attached or controller component is missing.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void NotifyChildrenRecursively() override;
    void setVisible(bool visible) override;
    void NotifyVisibilityChanged(bool showing) override;
    void OpenGLContextCreated() override;
    void OpenGLContextClosing() override;
    void RenderOpenGL(juce::Point<int> origin) override;

    // Zoom buttons and the attached component's size.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* widget) override;

    void VisibleAreaChanged(const juce::Rectangle<int>& area) override;
    void timerCallback(int timerId) override;

    // On the widget and, as their mouse listener, on the mouse-handling component and its children.
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // The slots.
    void ChildDraggedY(int y);
    void ScrollToTopLeft();
    void ScrollToBottomRight();
    void ScrollToProportion(double x, double y);
    // x and y as fractions of the scrollable range.
    void SetProportionalPosition(double x, double y);

    // The height (adapt height) or width (adapt width) the content asks for.
    void FollowContentSize();

    VelmoraViewport& GetViewport() { return mViewport; }
    DeclarativeUI::SmartComponent* GetAttached() const { return mAttached; }
    const std::string& GetAttachedName() const { return mAttachedName; }
    juce::Component* GetMouseHandler() const { return mMouseHandler; }
    Button* GetZoomInButton() const { return mZoomIn; }
    Button* GetZoomOutButton() const { return mZoomOut; }
    bool IsZoomDragging() const { return mZoomDragging; }
    bool IsScrolling() const { return mScrolling; }
    int GetStep() const { return mStep; }
    double GetScrollbarWidth() const { return mScrollbarWidth; }
    juce::Point<float> GetProportionalPosition() const { return {mProportionalX, mProportionalY}; }

private:
    void ZoomHorizontally(float shift, float factor, int mouseX);
    void Stretch();
    void FitWidth();

    VelmoraViewport mViewport{"Viewport"};
    std::string mAttachedName = "attached_comp";
    std::string mControllerName = "controller_comp";
    bool mZooming = true;
    bool mZoomDragging = false;
    bool mStretchWidth = false;
    // The content takes the view's width, less a vertical bar ("fit-width").
    bool mFitWidth = false;
    bool mFitting = false;
    juce::Point<int> mDragStart;
    juce::Point<int> mLastMouse{-1, -1};
    float mProportionalX = 0.0f;
    float mProportionalY = 0.0f;
    int mStep = 0;
    Button* mZoomIn = nullptr;  // not owned
    Button* mZoomOut = nullptr; // not owned
    bool mButtonCombos = true;
    bool mScrollXOnDrag = true;
    bool mUseKeyboard = true;
    double mTargetAspect = -1.0;
    double mLastAspect = -1.0;
    double mScrollbarWidth = 5.0;
    bool mScrolling = false;
    bool mAdaptHeight = false;
    int mMaxHeight = 0;
    bool mAdaptWidth = false;
    int mMaxWidth = 0;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mIsScrolling;

    DeclarativeUI::SmartComponent* mAttached = nullptr; // one of our smart children
    juce::Component* mMouseHandler = nullptr;           // the attached one or its descendant
};
}
