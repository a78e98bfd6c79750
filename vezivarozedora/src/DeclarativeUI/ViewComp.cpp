#include "vezivarozedora/src/DeclarativeUI/ViewComp.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/BaseView.h"
#include "vezivarozedora/src/DeclarativeUI/BuilderHooks.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <algorithm>
#include <climits>

#include <X11/Xlib.h>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
using namespace juce::gl;

namespace
{
constexpr const char* kChannel = "gui";

// Whether the X server offers GLX. Without it JUCE's X11 context goes on with a frame-buffer
// configuration it did not find (undefined behaviour, then a hang), so the view asks first. Only
// the protocol is asked: loading the GL driver for a connection of our own would unload it
// again when the connection closes.
bool DisplayOffersGlx()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    const bool offered = XQueryExtension(display, "GLX", &opcode, &event, &error) != 0;
    XCloseDisplay(display);
    return offered;
}

bool ShowsOverlayDrawingBetweenRepaints(const juce::Component& component)
{
    for (const juce::Component* child : component.getChildren())
    {
        if (!child->isVisible())
            continue;
        if (const auto* smart = dynamic_cast<const SmartComponent*>(child);
            smart != nullptr && smart->DrawsBetweenRepaints())
            return true;
        if (ShowsOverlayDrawingBetweenRepaints(*child))
            return true;
    }
    return false;
}
}

// Asks the context for a frame at the view's frame rate while a shown widget draws between its
// repaints. Otherwise a frame comes only when something repaints (JUCE asks for one then, and
// for every expose): an idle editor composites nothing.
class ViewComp::FrameTimer : public juce::Timer
{
public:
    FrameTimer(ViewComp& view, juce::OpenGLContext& context) : mView(view), mContext(context) {}
    void timerCallback() override
    {
        if (!mView.mContextStarted.load() || mView.HasOverlayDrawingBetweenRepaints())
            mContext.triggerRepaint();
    }

private:
    ViewComp& mView;
    juce::OpenGLContext& mContext;
};

// Gives the context up when it never starts (no usable OpenGL on this display).
class ViewComp::StartWatch : public juce::Timer
{
public:
    explicit StartWatch(ViewComp& view) : mView(view) {}
    void timerCallback() override
    {
        stopTimer();
        if (!mView.mContextStarted.load())
            mView.GiveUpOpenGL(true);
    }

private:
    ViewComp& mView;
};

ViewComp::ViewComp(const std::string& name) : SmartComponent(name), mGLContext(std::make_unique<GLRenderContext>())
{
    RegisterSlot<e_void_int>("SetOpenGLRendering", [this](int value) {
        mRenderingEnabled = value == 0;
        if (mRenderingEnabled && mContext != nullptr)
            mContext->triggerRepaint();
    });
    SetRenderContext(mGLContext.get());
    SetBackgroundColour(juce::Colour(0xEE2A2A2Au));
    setOpaque(true);
}

ViewComp::~ViewComp()
{
    ReleaseOpenGLContext();
    SetRenderContext(nullptr);
    mGLContext.reset();
}

void ViewComp::AttachToBaseView(BaseView* view)
{
    mBaseView = view;
    if (view == nullptr)
        return;
    view->addAndMakeVisible(this, -1);
    setBounds(0, 0, getWidth(), getHeight());
    UIBuilder* builder = view->GetUIBuilder();
    if (builder != nullptr && !builder->GetErrorText().empty())
    {
        const auto show = BuilderHooks::Get().mShowBuildError;
        mErrorPopup = show != nullptr ? show(*this, builder->GetErrorText(), mErrorPopupComponent) : nullptr;
        if (mErrorPopup == nullptr)
        {
            mErrorPopupComponent = nullptr;
            view->SetGuiLoaded(false);
            return;
        }
    }
    view->SetGuiLoaded(true);
}

void ViewComp::ShareRenderContext(juce::Component& component)
{
    for (juce::Component* child : component.getChildren())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            smart->SmartComponent::InheritOpenGLRenderer();
        ShareRenderContext(*child);
    }
}

void ViewComp::InheritOpenGLRenderer()
{
    if (mBaseView == nullptr)
        return;
    ReleaseOpenGLContext();
    if (!DisplayOffersGlx())
    {
        GiveUpOpenGL(true);
        return;
    }
    mContext = std::make_unique<juce::OpenGLContext>();
    // The overlays draw fixed-function GL (a compatibility context, JUCE's default).
    mContext->setOpenGLVersionRequired(juce::OpenGLContext::defaultGLVersion);
    mContext->setPixelFormat(juce::OpenGLPixelFormat(8, 8, 16, 0));
    mContext->setContinuousRepainting(false);
    mContext->setImageCacheSize(0x4000000);
    mContext->setRenderer(this);
    mContextStarted = false;
    mRenderedFrames = 0;
    ApplyPixelFormat();
    mContext->attachTo(*mBaseView);
    mFrameTimer = std::make_unique<FrameTimer>(*this, *mContext);
    mFrameTimer->startTimer(1000 / mFrameRate);
    if (mErrorPopup != nullptr && mErrorPopupComponent != nullptr)
        mErrorPopupComponent->LayoutChildren();
    mGLContext->mRoot = this;
    mGLContext->mContext = mContext.get();
    // Widgets built before the context existed share it now.
    ShareRenderContext(*this);
    // The version is asked on the OpenGL thread once the context runs; a context that never
    // starts is given up.
    mStartWatch = std::make_unique<StartWatch>(*this);
    mStartWatch->startTimer(kContextStartTimeoutMs);
}

void ViewComp::ApplyPixelFormat()
{
    if (mContext == nullptr)
        return;
    const bool attached = mContext->isAttached();
    if (attached)
    {
        mReleasing = true;
        mRenderLock.abort();
        mContext->detach();
        mReleasing = false;
    }
    mContext->setMultisamplingEnabled(mMultisampling);
    // One stencil bit is all the overlays' shape fills use (an inverted bit per covered pixel).
    juce::OpenGLPixelFormat format(8, 8, 16, 1);
    format.accumulationBufferRedBits = format.accumulationBufferGreenBits = format.accumulationBufferBlueBits =
        format.accumulationBufferAlphaBits = 0;
    format.multisamplingLevel = mMultisampling ? 4 : 0;
    mContext->setPixelFormat(format);
    if (attached && mBaseView != nullptr)
        mContext->attachTo(*mBaseView);
}

void ViewComp::SetFrameRate(int framesPerSecond)
{
    mFrameRate = std::max(framesPerSecond, 1);
    if (mFrameTimer != nullptr)
        mFrameTimer->startTimer(1000 / mFrameRate);
}

bool ViewComp::HasOverlayDrawingBetweenRepaints() const
{
    return mBaseView != nullptr ? ShowsOverlayDrawingBetweenRepaints(*mBaseView)
                                : ShowsOverlayDrawingBetweenRepaints(*this);
}

void ViewComp::ReleaseOpenGLContext()
{
    mStartWatch.reset();
    mFrameTimer.reset();
    if (mContext == nullptr)
        return;
    // The render callback may be waiting for the message thread, which is about to wait for
    // the render thread: let it go first.
    mReleasing = true;
    mRenderLock.abort();
    mContext->detach();
    mGLContext->mContext = nullptr;
    mContext.reset();
    mReleasing = false;
    mRenderedWithOpenGL = false;
}

void ViewComp::GiveUpOpenGL(bool noVersion)
{
    if (noVersion)
        CLog::GetInstance()->Log(kChannel, CLog::kWarning, "glGetString returned nullptr");
    ReleaseOpenGLContext();
    if (mBaseView != nullptr)
        mBaseView->repaint();
}

void ViewComp::FitBaseViewToSize()
{
    if (mBaseView != nullptr)
        mBaseView->setBounds(0, 0, getWidth(), getHeight());
}

void ViewComp::SetSize(int width, int height)
{
    mRequestedHeight = height;
    const int available = GetSpaceBelowOnScreen();
    setBounds(getX(), getY(), width, std::min(available, height));
    if (mInSizeUpdate)
        return;
    mInSizeUpdate = true;
    FitBaseViewToSize();
    mInSizeUpdate = false;
}

int ViewComp::GetSpaceBelowOnScreen() const
{
    const juce::Point<int> at = getScreenPosition();
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        if (!display.totalArea.contains(at))
            continue;
        int space = display.userArea.getHeight() - getY();
        if (getParentComponent() != nullptr)
            space -= GetWindowFrameHeight();
        return space;
    }
    return INT_MAX;
}

void ViewComp::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mGLContext != nullptr)
        mGLContext->RenderFrame();
    if (!mInSizeUpdate)
        FitBaseViewToSize();
}

void ViewComp::NotifyChildrenRecursively()
{
    SmartComponent::NotifyChildrenRecursively();
    if (mGLContext != nullptr && getWidth() > 0 && getHeight() > 0)
        mGLContext->RenderFrame();
}

const char* ViewComp::ReadOpenGLVersion()
{
    return reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

void ViewComp::newOpenGLContextCreated()
{
    mContextStarted = true;
    OpenGLContextCreated();
    CLog* log = CLog::GetInstance();
    const char* version = ReadOpenGLVersion();
    juce::Component::SafePointer<ViewComp> self(this);
    if (version == nullptr)
    {
        // The context cannot be released from its own thread.
        juce::MessageManager::callAsync([self] {
            if (self != nullptr)
                self->GiveUpOpenGL(true);
        });
        return;
    }
    const std::string text = version;
    const int major = text.empty() ? 0 : text[0] - '0';
    juce::MessageManager::callAsync([self, text, major] {
        if (self == nullptr)
            return;
        if (self->mBaseView != nullptr)
            self->mBaseView->SetOpenGLVersion(text);
        if (major < 2)
            self->GiveUpOpenGL(false);
        else
            self->mGLContext->RenderFrame();
    });
    log->Log(kChannel, CLog::kNotice, "Found OpenGl version : ", major);
    log->Log("timing", CLog::kNotice, "[Images] Total Loading time : ",
             VelmoraImageManager::GetInstance()->GetTotalLoadTime() / 1000, " ms.");
}

bool ViewComp::canRenderNow()
{
    return mBaseView == nullptr || mBaseView->CanRenderOpenGLNow();
}

void ViewComp::renderOpenGL()
{
    if (!mRenderingEnabled || mGLContext == nullptr || mReleasing || !canRenderNow())
        return;
    juce::MessageManager* messages = juce::MessageManager::getInstance();
    // JUCE holds the lock here exactly when it is about to paint the components: buffered
    // widgets retake their snapshots first.
    const bool paintingComponents = messages->currentThreadHasLockedMessageManager();
    // The widgets belong to the message thread; walk them only while it waits.
    const juce::MessageManager::Lock::ScopedTryLockType lock(mRenderLock);
    if (!lock.isLocked() || mReleasing || !isVisible())
        return;
    if (paintingComponents && mBaseView != nullptr)
        RefreshBufferedImagesOf(*mBaseView);

    double scale = 1.0;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        scale = std::max(scale, display.scale);
    if (scale != mGLContext->mDisplayScale && scale > 0.0)
        mGLContext->mDisplayScale = static_cast<float>(scale);
    if (mContext != nullptr)
        mGLContext->mEffectiveScale = static_cast<float>(mContext->getRenderingScale());

    glClear(GL_COLOR_BUFFER_BIT);
    mGLContext->PushClip(getLocalBounds());
    mGLContext->mOnScreenFrame = true;
    mGLContext->BeginOverlayFrame();
    RenderOpenGL({0, 0});
    mGLContext->mOnScreenFrame = false;
    mGLContext->PopClip();
    // JUCE draws the components' image next, over the whole frame.
    glDisable(GL_SCISSOR_TEST);
    mRenderedWithOpenGL = true;
    ++mRenderedFrames;
}

void ViewComp::openGLContextClosing()
{
    OpenGLContextClosing();
    mGLContext->DeletePrograms();
    mRenderedWithOpenGL = false;
}
}
