#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace Velmora::VeziVarozedOra
{
// "blurable-component": a container whose content a page transition shows blurred. When a
// blur starts, the next buffered-image refresh takes a snapshot of it with its children and
// hides them; the OpenGL overlay then draws the snapshot through the one-dimensional blur
// programs of the render context, horizontally, vertically or both, until the blur ends and
// the children come back.
//
// The transition writes on the message thread, the overlay reads on JUCE's OpenGL thread:
// the blur fields and the snapshot are guarded by one lock.
class BlurableComponent : public DeclarativeUI::SmartComponent
{
public:
    enum BlurMode
    {
        kNone = 0,
        kHorizontal = 1,
        kVertical = 2,
        kBoth = 3,
    };

    explicit BlurableComponent(const std::string& name);
    ~BlurableComponent() override;

    // The sliding transition: start or update a blur of amount a in one direction (size
    // 0.04 a times the width or height), and end it.
    void StartOrUpdateBlur(float amount, bool horizontal);
    void EndBlur();
    // Both directions, horizontal pass first (no transition uses it).
    void SetBlur(int mode, float size);

    void RefreshBufferedImage() override;
    void PaintOpenGLOverlay() override;
    void OpenGLContextClosing() override;
    bool NeedsOpenGLOverlay() const override;

    bool HasBlurChanged() const;
    int GetBlurMode() const;
    float GetBlurSize() const;
    bool IsSnapshotPending() const;
    juce::Image GetSnapshot() const;
    // The radius and tap count the final pass's shader uses for the current size.
    static int BlurSteps(float blurSize);

private:
    void ReleaseTextures();

    mutable std::mutex mLock;
    bool mBlurChanged = false;
    bool mSnapshotTextureLoaded = false;
    bool mSavedClickInterception = true;
    bool mSavedChildClickInterception = true;
    juce::OpenGLTexture mSnapshotTexture;
    juce::OpenGLContext* mTextureContext = nullptr;
    uint32_t mIntermediateTexture = 0xFFFFFFFFu;
    uint32_t mIntermediateFrameBuffer = 0xFFFFFFFFu;
    juce::Image mSnapshot;
    float mBlurSize = 0.0f;
    int mBlurMode = kNone;
    bool mSnapshotPending = false;
};
}
