#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "circular-bands-view": N >= 4 band parameters ("Band0" ...) as a closed smooth blob around
// the centre, one spoke per band, drawn in the OpenGL overlay as a thin outline over a radial
// fill clipped to the inside of the curve. A pure display.
//
// Band values are read on the message thread; the overlay (JUCE's OpenGL thread) builds the
// geometry from them under mStateLock, once per change however many arrived.
class CircularBandsViewer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    CircularBandsViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        uint64_t bands, juce::Colour colour, const std::vector<std::string>& bandNames,
                        const std::vector<int32_t>& ids, const std::vector<std::string>& names);
    ~CircularBandsViewer() override;

    // Throws "<name>: You must have at least 4 bands" below 4 bands.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void PaintOpenGLOverlay() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;

    // The geometry of a frame (lock held): rebuilds when dirty. True when it did.
    bool PrepareFrame();
    // Draws a frame (lock held; recordable without a context).
    void DrawFrame();
    // The ease-in-out curve the fill's opacity follows.
    static float EaseInOut(float level);
    // 255 x rounded (ties to even), clamped to 0 ... 255.
    static juce::uint8 AlphaOf(float x);
    int GetRebuildCount() const { return mRebuilds; }

    bool mCurveDirty = false;
    GLDrawing::FloatArray mCurveVertices;
    float mLevel = 0.0f;
    juce::Colour mCurveColour;
    uint64_t mNbBands = 0;
    std::vector<float> mSpokeAngles;

    mutable std::mutex mStateLock;

private:
    void RebuildCurve();

    std::vector<float> mValues;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mRenderScale = 1.0f;
    int mRebuilds = 0;
};
}
