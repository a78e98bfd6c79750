#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
class VCachedComponentImage;

// A widget painted in software while the editor draws through OpenGL ("opengl-smartcomponent",
// and the base of top-level panels, windows and dialogs): once the OpenGL context exists it
// keeps a software image of itself, repaints only the regions that changed, uploads the image
// as a texture when it changed and draws that texture in the OpenGL pass. Without a context it
// paints like any widget.
class OpenGLRenderedSmartComponent : public DeclarativeUI::SmartComponent
{
public:
    explicit OpenGLRenderedSmartComponent(const std::string& name);
    ~OpenGLRenderedSmartComponent() override;

    void OpenGLContextCreated() override;
    void OpenGLContextClosing() override;
    void LayoutChildren() override;
    void PaintOpenGLOverlay() override;

    // How many times the image went up as a texture (for the checks that nothing is uploaded
    // while nothing changes).
    int GetTextureUploadCount() const { return mTextureUploads.load(); }
    bool HasCachedImage() const { return mCachedImage != nullptr; }
    const VCachedComponentImage* GetCachedImage() const { return mCachedImage; }

private:
    void InstallCachedImage();
    void ReleaseTexture();

    VCachedComponentImage* mCachedImage = nullptr; // owned by the component as its cached image
    std::unique_ptr<juce::OpenGLTexture> mTexture;
    // The JUCE context that made the texture; it is deleted only where that context is current.
    juce::OpenGLContext* mTextureContext = nullptr;
    bool mContextRecreated = false;
    float mLastRenderingScale = 1.0f;
    std::atomic<int> mTextureUploads{0};
};
}
