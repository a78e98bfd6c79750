#include "vezivarozedora/src/widgets/OpenGLRenderedSmartComponent.h"

#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/widgets/DrawTexturedQuad.h"
#include "vezivarozedora/src/widgets/VCachedComponentImage.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

OpenGLRenderedSmartComponent::OpenGLRenderedSmartComponent(const std::string& name) : SmartComponent(name)
{
    SetWantsOpenGLOverlay(true);
}

OpenGLRenderedSmartComponent::~OpenGLRenderedSmartComponent()
{
    ReleaseTexture();
    if (mCachedImage != nullptr)
        setCachedComponentImage(nullptr);
}

void OpenGLRenderedSmartComponent::InstallCachedImage()
{
    auto* image = new VCachedComponentImage(*this);
    // The component owns it from here and deletes the one it replaces.
    setCachedComponentImage(image);
    mCachedImage = image;
}

void OpenGLRenderedSmartComponent::OpenGLContextCreated()
{
    SmartComponent::OpenGLContextCreated();
    // Its cached image takes the widget out of the component image for the OpenGL pass: without
    // that pass the widget is painted as any other.
    if (!WantsOpenGLOverlay())
        return;
    // JUCE announces a new context on its render thread; the component belongs to the
    // message thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        InstallCachedImage();
        return;
    }
    juce::Component::SafePointer<OpenGLRenderedSmartComponent> self(this);
    juce::MessageManager::callAsync([self] {
        if (self != nullptr)
            self->InstallCachedImage();
    });
}

void OpenGLRenderedSmartComponent::ReleaseTexture()
{
    if (mTexture == nullptr)
        return;
    // Texture names belong to the context that made them; elsewhere only the object goes.
    if (mTextureContext != nullptr && juce::OpenGLContext::getCurrentContext() == mTextureContext)
        mTexture->release();
    mTexture.reset();
    mTextureContext = nullptr;
}

void OpenGLRenderedSmartComponent::OpenGLContextClosing()
{
    if (mCachedImage != nullptr)
    {
        mCachedImage->releaseResources();
        setCachedComponentImage(nullptr);
        mCachedImage = nullptr;
    }
    ReleaseTexture();
    mContextRecreated = true;
    SmartComponent::OpenGLContextClosing();
}

void OpenGLRenderedSmartComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mCachedImage != nullptr)
        mCachedImage->invalidateAll();
}

void OpenGLRenderedSmartComponent::PaintOpenGLOverlay()
{
    using namespace juce::gl;
    if (mCachedImage == nullptr)
        return;
    GLRenderContext* context = GetRenderContext();
    const float scale = context != nullptr ? context->mEffectiveScale : 1.0f;
    if (scale != mLastRenderingScale || mContextRecreated)
    {
        mLastRenderingScale = scale;
        InstallCachedImage();
        mCachedImage->invalidateAll();
        mContextRecreated = false;
    }

    const int w = getWidth();
    const int h = getHeight();
    // The picture at the rendering scale, painted in software only: the widget's own OpenGL
    // pass must not run again inside it.
    const juce::Rectangle<int> size = (getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
    bool changed = false;
    juce::Image& image = mCachedImage->mSnapshot;
    if (image.isValid() && image.getBounds() == size)
    {
        for (const juce::Rectangle<int>& dirty : mCachedImage->mDirtyArea)
            if (const juce::Rectangle<int> area = dirty.getIntersection(getLocalBounds()); !area.isEmpty())
            {
                const juce::Rectangle<int> target =
                    (area.toFloat() * scale).getSmallestIntegerContainer().getIntersection(image.getBounds());
                juce::Image part = image.getClippedImage(target);
                part.clear(part.getBounds(), juce::Colours::transparentBlack);
                juce::Graphics g(part);
                g.drawImageAt(createComponentSnapshot(area, true, scale), 0, 0);
            }
        changed = !mCachedImage->mDirtyArea.isEmpty();
    }
    else if (w > 0 && h > 0)
    {
        image = createComponentSnapshot(getLocalBounds(), true, scale);
        changed = true;
    }
    mCachedImage->mDirtyArea.clear();
    if (image.isNull())
        return;

    if (mTexture == nullptr)
    {
        mTexture = std::make_unique<juce::OpenGLTexture>();
        mTextureContext = juce::OpenGLContext::getCurrentContext();
    }
    if (mTexture->getTextureID() == 0 || changed)
    {
        mTexture->loadImage(image);
        ++mTextureUploads;
    }
    if (context != nullptr)
    {
        context->PrepareProgram(3);
        if (juce::OpenGLShaderProgram* program = context->GetProgram(3))
            program->setUniform("texture0", 0);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
    DrawTexturedQuad(*mTexture, {0, 0, w, h}, image.getBounds(), false, false);
    if (context != nullptr && context->mContext != nullptr)
        context->PrepareProgram(0);
}
}
