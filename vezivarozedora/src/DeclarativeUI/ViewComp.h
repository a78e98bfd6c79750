#pragma once

#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <memory>

namespace Velmora::VeziVarozedOra
{
class MessagePopup;
}

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class BaseView;

// The root of the GUI built from the document. It lives in the base view and, once the
// renderer is inherited, draws the whole GUI through an OpenGL context attached to the base
// view: JUCE paints the widgets into the context's image, and this view's render callback
// clears the frame and runs the widgets' OpenGL pass (their overlays). Without OpenGL 2 or
// better, on a display without GLX, or without a context that starts, the context is given up
// and the GUI paints in software. The render callbacks run on JUCE's OpenGL thread; the rest
// on the message thread.
class ViewComp : public SmartComponent, public juce::DragAndDropContainer, public juce::OpenGLRenderer
{
public:
    static constexpr int kFrameRate = 50;
    // How long a context may take to start before the GUI stays in software painting.
    static constexpr int kContextStartTimeoutMs = 5000;

    explicit ViewComp(const std::string& name);
    ~ViewComp() override;

    void AttachToBaseView(BaseView* view);
    BaseView* GetBaseView() const { return mBaseView; }
    void InheritOpenGLRenderer() override;
    void ApplyPixelFormat();
    void ReleaseOpenGLContext();
    virtual void FitBaseViewToSize();

    void SetSize(int width, int height) override;
    int GetSpaceBelowOnScreen() const override;
    void LayoutChildren() override;
    void NotifyChildrenRecursively() override;
    void PaintBorder(juce::Graphics&) override {}

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    virtual bool canRenderNow();

    bool HasOpenGLContext() const { return mContext != nullptr; }
    juce::OpenGLContext* GetOpenGLContext() const { return mContext.get(); }
    bool HasRenderedWithOpenGL() const { return mRenderedWithOpenGL.load(); }
    bool IsRenderingEnabled() const { return mRenderingEnabled.load(); }
    void SetMultisampling(bool on) { mMultisampling = on; }
    // Frames asked of the context per second (at least 1), every 1000 / rate ms.
    void SetFrameRate(int framesPerSecond);
    int GetFrameRate() const { return mFrameRate; }
    GLRenderContext& GetGLRenderContext() { return *mGLContext; }
    MessagePopup* GetErrorPopup() const { return mErrorPopup; }
    int GetRequestedHeight() const { return mRequestedHeight; }
    // Set by the builder while it applies a resolution; animated layouts resize at once then.
    void SetResolutionChanging(bool on) { mResolutionChanging = on; }
    bool IsResolutionChanging() const { return mResolutionChanging; }
    // Whether a shown widget's OpenGL overlay may change between repaints, so that frames are
    // asked for at the frame rate.
    bool HasOverlayDrawingBetweenRepaints() const;
    // Frames drawn through the widgets' OpenGL pass since the context was made.
    int GetRenderedFrames() const { return mRenderedFrames.load(); }

protected:
    // The driver's version text, asked on the OpenGL thread with the context current; null
    // when the driver has none.
    virtual const char* ReadOpenGLVersion();
    // Height of the host window's frame around the view; X11 window managers draw theirs
    // outside the area the host gives the editor, so there is nothing to take off here.
    virtual int GetWindowFrameHeight() const { return 0; }

private:
    class FrameTimer;
    class StartWatch;

    void GiveUpOpenGL(bool noVersion);
    static void ShareRenderContext(juce::Component& component);

    std::unique_ptr<juce::OpenGLContext> mContext;
    std::atomic<bool> mRenderingEnabled{true};
    bool mMultisampling = false;
    int mFrameRate = kFrameRate;
    std::atomic<bool> mRenderedWithOpenGL{false};
    BaseView* mBaseView = nullptr;
    bool mInSizeUpdate = false;
    bool mResolutionChanging = false;
    int mRequestedHeight = 0;
    MessagePopup* mErrorPopup = nullptr;
    // The same popup as the component it is.
    SmartComponent* mErrorPopupComponent = nullptr;
    std::unique_ptr<GLRenderContext> mGLContext;

    // Taken by the render callback to walk the widgets; given up while the context goes.
    juce::MessageManager::Lock mRenderLock;
    std::atomic<bool> mReleasing{false};
    std::atomic<bool> mContextStarted{false};
    std::atomic<int> mRenderedFrames{0};
    std::unique_ptr<FrameTimer> mFrameTimer;
    std::unique_ptr<StartWatch> mStartWatch;
};
}
