#pragma once

// A window with its own OpenGL context that draws one widget's OpenGL overlay per frame, the
// way the root view does, and reads each frame back; for widgets drawn by Mesa under Xvfb.
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <X11/Xlib.h>
// Xlib's event names would hide JUCE's classes of the same name.
#undef KeyPress
#undef KeyRelease

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace SolvaneTest::GLOverlay
{
using Velmora::VeziVarozedOra::DeclarativeUI::GLRenderContext;
using Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent;

inline bool DisplayHasGlx()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    const bool has = XQueryExtension(display, "GLX", &opcode, &event, &error) != 0;
    XCloseDisplay(display);
    return has;
}

inline bool PumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

// A window with its own OpenGL context (8 stencil bits, compatibility profile) that draws one
// widget's overlay per frame, the way the root view does, and reads the frame back.
class OverlayWindow : public juce::Component, private juce::OpenGLRenderer
{
public:
    OverlayWindow(SmartComponent& widget, int width, int height, std::function<void()> beforeFrame = {})
        : mBeforeFrame(std::move(beforeFrame)), mWidget(widget)
    {
        setOpaque(true);
        setBounds(100, 100, width, height);
        addAndMakeVisible(mWidget);
        mContext.setOpenGLVersionRequired(juce::OpenGLContext::defaultGLVersion);
        mContext.setPixelFormat(juce::OpenGLPixelFormat(8, 8, 16, 8));
        mContext.setComponentPaintingEnabled(false);
        mContext.setContinuousRepainting(true);
        mContext.setRenderer(this);
        mRender.mRoot = this;
        mRender.mContext = &mContext;
        mWidget.SetRenderContext(&mRender);
        addToDesktop(0);
        setVisible(true);
        mContext.attachTo(*this);
    }
    ~OverlayWindow() override
    {
        // A frame waiting for the message thread must give up first, or detaching (which waits
        // for the frame) never returns.
        mClosing = true;
        mMessageLock.abort();
        mContext.detach();
        mWidget.SetRenderContext(nullptr);
        removeChildComponent(&mWidget);
    }

    // Waits for a frame rendered after the call, then returns it (top row first).
    juce::Image NextFrame()
    {
        const int wanted = mFrames.load() + 2;
        if (!PumpUntil([&] { return mFrames.load() >= wanted; }, 30000))
            return {};
        const std::lock_guard<std::mutex> lock(mPictureLock);
        return mPicture.createCopy();
    }
    double MeanFrameMs() const { return mFrameMs.load(); }
    int GetStencilBits() const { return mStencilBits.load(); }

private:
    void newOpenGLContextCreated() override
    {
        GLint bits = 0;
        juce::gl::glGetIntegerv(juce::gl::GL_STENCIL_BITS, &bits);
        mStencilBits = bits;
    }
    void openGLContextClosing() override
    {
        mWidget.OpenGLContextClosing();
        mRender.DeletePrograms();
    }
    void renderOpenGL() override
    {
        using namespace juce::gl;
        if (mClosing.load())
            return;
        const juce::MessageManager::Lock::ScopedTryLockType lock(mMessageLock);
        if (!lock.isLocked() || mClosing.load())
            return;
        const double start = juce::Time::getMillisecondCounterHiRes();
        if (mBeforeFrame)
            mBeforeFrame();
        SmartComponent::RefreshBufferedImagesOf(mWidget);
        mRender.mEffectiveScale = static_cast<float>(mContext.getRenderingScale());
        const int w = juce::roundToInt(getWidth() * mRender.mEffectiveScale);
        const int h = juce::roundToInt(getHeight() * mRender.mEffectiveScale);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        const juce::Rectangle<int> b = mWidget.getBounds();
        mRender.PushClip({b.getX(), getHeight() - b.getBottom(), b.getWidth(), b.getHeight()});
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        mWidget.PaintOpenGLOverlay();
        mRender.PopClip();
        glFinish();
        const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        std::vector<uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
        glDisable(GL_SCISSOR_TEST);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        juce::Image picture(juce::Image::RGB, w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint8_t* p = &rgba[static_cast<std::size_t>(((h - 1 - y) * w + x) * 4)];
                picture.setPixelAt(x, y, juce::Colour(p[0], p[1], p[2]));
            }
        {
            const std::lock_guard<std::mutex> pictureLock(mPictureLock);
            mPicture = picture;
        }
        const int n = mFrames.load();
        mFrameMs = (mFrameMs.load() * n + elapsed) / (n + 1);
        ++mFrames;
    }

    // Before each frame, on the OpenGL thread with the message thread waiting.
    const std::function<void()> mBeforeFrame;
    SmartComponent& mWidget;
    juce::OpenGLContext mContext;
    GLRenderContext mRender;
    juce::MessageManager::Lock mMessageLock;
    std::mutex mPictureLock;
    juce::Image mPicture;
    std::atomic<int> mFrames{0};
    std::atomic<double> mFrameMs{0.0};
    std::atomic<int> mStencilBits{0};
    std::atomic<bool> mClosing{false};
};

inline juce::File Snapshot(const juce::String& name, const juce::Image& image)
{
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile("snapshots").getChildFile(name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}

}
