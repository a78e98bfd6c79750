#include "vezivarozedora/src/widgets/BlurableComponent.h"

#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace juce::gl;

namespace
{
constexpr uint32_t kNoName = 0xFFFFFFFFu;

void SetBlurUniforms(DeclarativeUI::GLRenderContext& context, int program, const char* axis, float size,
                     float blurSize)
{
    if (context.GetCurrentProgram() != program)
        return;
    if (juce::OpenGLShaderProgram* p = context.GetProgram(program))
    {
        p->setUniform(axis, size);
        p->setUniform("texture0", 0);
        p->setUniform("blurSize", blurSize);
        p->setUniform("bloom", 1.0f);
    }
}
}

BlurableComponent::BlurableComponent(const std::string& name) : SmartComponent(name)
{
    SetWantsOpenGLOverlay(true);
}

BlurableComponent::~BlurableComponent()
{
    ReleaseTextures();
}

void BlurableComponent::ReleaseTextures()
{
    juce::OpenGLContext* current = juce::OpenGLContext::getCurrentContext();
    if (current != nullptr && current == mTextureContext)
    {
        mSnapshotTexture.release();
        if (mIntermediateTexture != kNoName)
            glDeleteTextures(1, &mIntermediateTexture);
        if (mIntermediateFrameBuffer != kNoName)
            glDeleteFramebuffers(1, &mIntermediateFrameBuffer);
    }
    mIntermediateTexture = kNoName;
    mIntermediateFrameBuffer = kNoName;
    mSnapshotTextureLoaded = false;
    mTextureContext = nullptr;
}

void BlurableComponent::StartOrUpdateBlur(float amount, bool horizontal)
{
    const int mode = horizontal ? kHorizontal : kVertical;
    const float size = 0.04f * amount * static_cast<float>(horizontal ? getWidth() : getHeight());
    bool start = false;
    {
        const std::lock_guard<std::mutex> lock(mLock);
        mBlurChanged = false;
        if (mBlurMode == kNone)
        {
            mSnapshotTextureLoaded = false;
            mSnapshotPending = true;
            mBlurChanged = true;
            start = true;
        }
        else if (mBlurMode != mode)
            mBlurChanged = true;
        mBlurMode = mode;
        if (size != mBlurSize)
        {
            mBlurSize = size;
            mBlurChanged = true;
        }
    }
    if (start)
    {
        bool self = true;
        bool children = true;
        getInterceptsMouseClicks(self, children);
        mSavedClickInterception = self;
        mSavedChildClickInterception = children;
        setInterceptsMouseClicks(false, false);
    }
    repaint();
}

void BlurableComponent::SetBlur(int mode, float size)
{
    const std::lock_guard<std::mutex> lock(mLock);
    if (mBlurMode == kNone && mode != kNone)
    {
        mSnapshotTextureLoaded = false;
        mSnapshotPending = true;
    }
    mBlurChanged = mode != mBlurMode || size != mBlurSize;
    mBlurMode = std::clamp(mode, static_cast<int>(kNone), static_cast<int>(kBoth));
    mBlurSize = size;
}

void BlurableComponent::EndBlur()
{
    setInterceptsMouseClicks(mSavedClickInterception, mSavedChildClickInterception);
    {
        const std::lock_guard<std::mutex> lock(mLock);
        mBlurChanged = mBlurMode != kNone;
        mBlurMode = kNone;
        // A blur that ends before its snapshot was taken must not hide the children later.
        mSnapshotPending = false;
    }
    for (int i = 0; i < GetNumSmartChildren(); ++i)
        if (SmartComponent* child = GetChild(i))
            child->setVisible(true);
    repaint();
}

void BlurableComponent::RefreshBufferedImage()
{
    bool take = false;
    {
        const std::lock_guard<std::mutex> lock(mLock);
        take = mSnapshotPending;
    }
    if (take)
    {
        juce::Image snapshot = CreateSnapshot();
        {
            const std::lock_guard<std::mutex> lock(mLock);
            mSnapshot = snapshot;
            mSnapshotPending = false;
            mSnapshotTextureLoaded = false;
        }
        for (int i = 0; i < GetNumSmartChildren(); ++i)
            if (SmartComponent* child = GetChild(i))
                child->setVisible(false);
    }
    SmartComponent::RefreshBufferedImage();
}

int BlurableComponent::BlurSteps(float blurSize)
{
    const float radius = std::max(blurSize, 0.0f);
    return static_cast<int>(std::floor(std::min(0.7f * radius, std::sqrt(radius) * 3.1415927f)));
}

void BlurableComponent::PaintOpenGLOverlay()
{
    DeclarativeUI::GLRenderContext* context = GetRenderContext();
    const std::lock_guard<std::mutex> lock(mLock);
    if (mSnapshotPending || context == nullptr || context->mContext == nullptr || mBlurMode == kNone ||
        mSnapshot.isNull())
        return;
    const int w = getWidth();
    const int h = getHeight();
    const float width = static_cast<float>(w);
    const float height = static_cast<float>(h);
    if (!mSnapshotTextureLoaded)
    {
        mSnapshotTexture.loadImage(mSnapshot);
        mTextureContext = juce::OpenGLContext::getCurrentContext();
        mSnapshotTextureLoaded = true;
    }
    uint32_t source = mSnapshotTexture.getTextureID();
    int program = mBlurMode == kVertical ? 2 : 1;
    if (mBlurMode == kBoth)
    {
        context->PrepareProgram(1);
        SetBlurUniforms(*context, 1, "width", width, mBlurSize * 0.5f + 1.0f);
        glActiveTexture(GL_TEXTURE0);
        if (mIntermediateTexture == kNoName || mIntermediateFrameBuffer == kNoName)
        {
            glGenTextures(1, &mIntermediateTexture);
            glGenFramebuffers(1, &mIntermediateFrameBuffer);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, mIntermediateFrameBuffer);
        glBindTexture(GL_TEXTURE_2D, mIntermediateTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mIntermediateTexture, 0);
        // The intermediate picture is the component's own size, wherever the component sits.
        glViewport(0, 0, w, h);
        glPushMatrix();
        GLDrawing::DrawTextureQuad(mSnapshotTexture.getTextureID(), {0, 0, w, h}, true, true);
        glPopMatrix();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (context->HasClip())
        {
            const juce::Rectangle<int> viewport = context->GetViewport();
            glViewport(viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());
        }
        program = 2;
        source = mIntermediateTexture;
    }
    context->PrepareProgram(program);
    SetBlurUniforms(*context, program, program == 2 ? "height" : "width", program == 2 ? height : width,
                    mBlurSize + 1.0f);
    // The snapshot holds premultiplied colours.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    GLDrawing::DrawTextureQuad(source, {0, 0, w, h}, false, false);
    glPopMatrix();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    context->PrepareProgram(0);
}

void BlurableComponent::OpenGLContextClosing()
{
    {
        const std::lock_guard<std::mutex> lock(mLock);
        ReleaseTextures();
    }
    SmartComponent::OpenGLContextClosing();
}

bool BlurableComponent::NeedsOpenGLOverlay() const
{
    if (GetNumSmartChildren() == 0)
        return WantsOpenGLOverlay();
    for (int i = 0; i < GetNumSmartChildren(); ++i)
        if (const SmartComponent* child = GetChild(i); child != nullptr && child->NeedsOpenGLOverlay())
            return true;
    return false;
}

bool BlurableComponent::HasBlurChanged() const
{
    const std::lock_guard<std::mutex> lock(mLock);
    return mBlurChanged;
}

int BlurableComponent::GetBlurMode() const
{
    const std::lock_guard<std::mutex> lock(mLock);
    return mBlurMode;
}

float BlurableComponent::GetBlurSize() const
{
    const std::lock_guard<std::mutex> lock(mLock);
    return mBlurSize;
}

bool BlurableComponent::IsSnapshotPending() const
{
    const std::lock_guard<std::mutex> lock(mLock);
    return mSnapshotPending;
}

juce::Image BlurableComponent::GetSnapshot() const
{
    const std::lock_guard<std::mutex> lock(mLock);
    return mSnapshot;
}
}
