#pragma once

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// What the root view shares with every widget while it draws the GUI through OpenGL: the
// root, the context, a stack of scissor rectangles, the shader programs (compiled on first
// use), the scales and a frame image that widgets with OpenGL overlays read back into.
//
// Rectangles are in OpenGL window coordinates (origin bottom left) before scaling. The GL
// calls are made only while an OpenGL context is set; without one the stacks are kept all the
// same, so the arithmetic can be followed without a GPU.
class GLRenderContext
{
public:
    static constexpr int kProgramCount = 6;
    static constexpr int kNoProgram = 6;

    GLRenderContext();
    virtual ~GLRenderContext();
    GLRenderContext(const GLRenderContext&) = delete;
    GLRenderContext& operator=(const GLRenderContext&) = delete;

    // Scissors to the rectangle within the current clip and draws into it.
    virtual void PushClip(juce::Rectangle<int> area);
    virtual void PopClip();
    juce::Rectangle<int> GetClip() const { return mClipStack.empty() ? juce::Rectangle<int>() : mClipStack.back(); }
    // The viewport of the innermost clip: its rectangle before the intersection.
    juce::Rectangle<int> GetViewport() const
    {
        return mOriginStack.empty() ? juce::Rectangle<int>() : mOriginStack.back();
    }
    std::size_t GetClipDepth() const { return mClipStack.size(); }
    bool HasClip() const { return !mClipStack.empty(); }
    // 0 switches programs off, 1 to 5 compile on first use and switch to that program, 6 and
    // above change nothing.
    void PrepareProgram(int index);
    int GetCurrentProgram() const { return mCurrentProgram; }
    juce::OpenGLShaderProgram* GetProgram(int index) const;
    void DeletePrograms();
    // Whether an overlay widget's area is to be cleared to its backdrop colour: false when an
    // overlay drawn earlier in this frame was cleared to the same colour over the whole area (a
    // widget laid over another without a fill of its own, as markers over a waveform, must not
    // wipe what the one below drew), else true, the area kept for the widgets after it.
    bool TakeBackdropArea(juce::Rectangle<int> area, juce::Colour backdrop);
    // A new frame: no overlay area is drawn yet.
    void BeginOverlayFrame() { mOverlayAreas.clear(); }
    // Keeps the frame image at least the root's scaled size while a widget wants one, and
    // drops it otherwise. Draws nothing.
    void RenderFrame();

    juce::Component* mRoot = nullptr;
    juce::OpenGLContext* mContext = nullptr;
    juce::Image mFrameImage;
    uint8_t* mFramePixels = nullptr;
    float mRenderScale = 1.0f;
    float mDisplayScale = 1.0f;
    // From component pixels to framebuffer pixels.
    float mEffectiveScale = 1.0f;
    bool mFrameImageWanted = false;
    // True while the root view draws a frame on screen (not a snapshot read back).
    bool mOnScreenFrame = false;

private:
    void ApplyClip(juce::Rectangle<int> clip, juce::Rectangle<int> area) const;

    std::vector<juce::Rectangle<int>> mClipStack;
    std::vector<juce::Rectangle<int>> mOriginStack;
    std::vector<std::pair<juce::Rectangle<int>, juce::Colour>> mOverlayAreas;
    int mCurrentProgram = kNoProgram;
    std::array<std::unique_ptr<juce::OpenGLShaderProgram>, kProgramCount> mPrograms;
};
}
