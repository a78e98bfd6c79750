/*
 * Draws a tanh curve whose steepness follows one parameter. The normalized value is cached in
 * mDrive at construction and on model updates, and painting turns it into a drive factor with
 * DriveOf. The curve gets one point per pixel column and is stroked over four background
 * rectangles. mThickness is the stroke width, the gap between the rectangles and the top margin of
 * the curve, so layout changes all three together.
 */
#include "vezivarozedora/src/widgets/DistortionScreen.h"

#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
DistortionScreen::DistortionScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mParam(paramId)
{
    mDrive = GetController(mParam)->GetNormalizedValue();
    repaint();
}

DistortionScreen::~DistortionScreen() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> DistortionScreen::Create(const DeclarativeUI::WidgetRequest& request)
{
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    return std::make_unique<DistortionScreen>(request.mComponentName, &request.mBuilder, parameters.mId);
}

void DistortionScreen::LayoutChildren()
{
    // Without a context the thickness keeps its last value, 3 at first.
    if (const DeclarativeUI::GLRenderContext* context = GetRenderContext(); context != nullptr && context->mContext != nullptr)
        mThickness = 3.0f * context->mRenderScale;
}

void DistortionScreen::UpdateViewFromModel(int32_t)
{
    mDrive = GetController(mParam)->GetNormalizedValue();
    repaint();
}

float DistortionScreen::DriveOf(float normalized)
{
    // Handled apart because 1.0 would give index 10, and the read of the entry after it would pass
    // the end of the 11 entries.
    if (normalized >= 1.0f)
        return kDriveTable.back();
    // NaN reads as the lowest drive.
    if (!(normalized >= 0.0f))
        return kDriveTable.front();
    // For example 0.25 gives t = 2.5, i = 2 and r = 0.5, so the result is halfway between 1.5 and
    // 1.8, which is 1.65.
    const float t = 10.0f * normalized;
    const int i = static_cast<int>(t);
    const float r = t - static_cast<float>(i);
    return (1.0f - r) * kDriveTable[static_cast<std::size_t>(i)] + r * kDriveTable[static_cast<std::size_t>(i) + 1];
}

juce::Path DistortionScreen::BuildTransferCurve(int width, int height) const
{
    juce::Path path;
    const float d = DriveOf(mDrive);
    const float m = mThickness;
    const float span = static_cast<float>(height - static_cast<int>(m));
    for (int x = 0; x < width; ++x)
    {
        // The tanh argument falls from d at the left towards -d, so the curve climbs from near the
        // bottom to near the top. With height 103 and m = 3, span is 100 and the middle of the
        // width lies at y = 53.
        const float y =
            (std::tanh((1.0f - 2.0f * static_cast<float>(x) / static_cast<float>(width)) * d) + 1.0f) * span * 0.5f + m;
        if (x == 0)
            path.startNewSubPath(static_cast<float>(x), y);
        else
            path.lineTo(static_cast<float>(x), y);
    }
    return path;
}

void DistortionScreen::PaintTransferCurve(juce::Graphics& g)
{
    g.setColour(GetForegroundColour());
    const juce::Path path = BuildTransferCurve(getWidth(), getHeight());
    // A width of zero adds no points and leaves nothing to stroke.
    if (!path.isEmpty())
        g.strokePath(path, juce::PathStrokeType(mThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void DistortionScreen::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float m = mThickness;
    // With w = 103 and m = 3 each panel is 50 wide, at 0 and at 53; the cross between them is not
    // painted here.
    const float qw = (w - m) / 2.0f;
    const float qh = (h - m) / 2.0f;
    g.setColour(GetBackgroundColour());
    g.fillRect(0.0f, 0.0f, qw, qh);
    g.fillRect((w + m) / 2.0f, 0.0f, qw, qh);
    g.fillRect((w + m) / 2.0f, (h + m) / 2.0f, qw, qh);
    g.fillRect(0.0f, (h + m) / 2.0f, qw, qh);
    PaintTransferCurve(g);
}
}
