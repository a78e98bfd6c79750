#pragma once

#include "vezivarozedora/src/widgets/CurveSmallView.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The editable curve ("curve-editor"): the samples of the curve's data parameter drawn with one
// of seven tools (slot "SetActive"), a preview of the shaped range while a tool is dragged, and
// whole-curve undo and redo (slots "Undo", "Redo") kept by the editor itself. Shows the voices'
// remanence and the quantization like the read-only view, not the tracking trail.
// Message thread only.
class CurveEditor : public CurveSmallView
{
public:
    enum Tool
    {
        kPencil = 0,
        kLine = 1,
        kExponential = 2,
        kSine = 3,
        kNoise = 4,
        kSquare = 5,
        kFlatten = 6,
        // The exponential stroke just finished: the next press turns it back into kExponential.
        kExponentialDone = 7
    };
    CurveEditor(const std::string& name, const std::vector<int32_t>& ids, const std::vector<std::string>& titles,
                juce::Colour colour, float glowSize, float alphaValue,
                DeclarativeUI::IParameterControllerGenerator* generator);
    ~CurveEditor() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;

    // What the mouse handlers do, at a point of the widget in pixels.
    void Press(juce::Point<float> at);
    void DragTo(juce::Point<float> at);
    void Release();

    // Tools outside 0..7 are kept as they are and draw nothing.
    void SetTool(int tool) { mTool = tool; }
    int GetTool() const { return mTool; }
    void Undo();
    void Redo();

    const std::vector<float>& GetCurve() const { return mSamples; }
    const std::vector<float>& GetWorkBuffer() const { return mWorkBuffer; }
    const juce::Path& GetFillPath() const { return mFillPath; }
    const juce::Path& GetPreviewPath() const { return mPreviewPath; }
    bool IsPreviewPending() const { return mPreviewPending; }
    const std::deque<std::vector<float>>& GetUndoStack() const { return mUndoStack; }
    const std::deque<std::vector<float>>& GetRedoStack() const { return mRedoStack; }
    float GetGlowSize() const { return mGlowSize; }
    float GetAlphaValue() const { return mAlphaValue; }

private:
    // A pixel of the widget in curve units: x and y each in [-1, 1], y = 1 at the top.
    juce::Point<float> ToCurve(juce::Point<float> at) const;
    int IndexOf(float x) const;
    // Writes the straight line between the two points into the samples they span.
    void DrawLine(std::vector<float>& values, juce::Point<float> from, juce::Point<float> to) const;
    void ApplyTool(juce::Point<float> at);
    void RebuildPaths();
    void PushUndo();
    // Writes a snapshot as the curve and hands it to the parameter; false (logged) when its
    // size is not the curve's.
    bool WriteSnapshot(const std::vector<float>& snapshot);
    void HandCurveToParameter(bool final);
    void ResetRange();

    int mTool = kPencil;
    float mGlowSize = 1.0f;
    float mAlphaValue = 1.0f;
    float mExponent = 1.0f;
    juce::Colour mPreviewColour{0xFFFF00FFu};
    juce::Path mFillPath;
    juce::Path mPreviewPath;
    std::vector<float> mWorkBuffer;
    juce::Point<float> mLastPoint;
    juce::Point<float> mDownPoint;
    float mRangeStartX = 0.0f;
    float mRangeEndX = 0.0f;
    float mRangeStartY = 0.0f;
    float mRangeEndY = 0.0f;
    int32_t mNoiseSeed = 0;
    bool mPreviewPending = false;
    // A pencil or flatten stroke is changing the curve: the parameter's block is not read back.
    bool mDrawing = false;
    bool mUndoRedoInProgress = false;
    bool mLayoutReady = false;
    // A press on valid curve data opened an edit gesture that the release closes.
    bool mGestureOpen = false;
    std::deque<std::vector<float>> mUndoStack;
    std::deque<std::vector<float>> mRedoStack;
};
}
