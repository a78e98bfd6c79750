/*
 * Turns normalized parameter values into a shape index and a phase, and paints the resulting curve
 * with one sample per pixel column. UpdateAfterChildrenLoading fixes the reference height and
 * reads the parameters once; later changes come through UpdateViewFromModel, which stores the
 * value and asks for a repaint. PaintBackground gets fresh samples from Samples on each paint, so
 * no curve is kept between paints.
 */
#include "vezivarozedora/src/widgets/WaveformDisplay.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// The remainder in [0, 1).
float Wrap(float t)
{
    // fmod keeps the sign of its input: -0.25 stays -0.25 and becomes 0.75 below.
    const float d = std::fmod(t, 1.0f);
    return d < 0.0f ? d + 1.0f : d;
}
}

WaveformDisplay::WaveformDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& ids, const std::vector<std::string>& names)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    // Names pair with ids by position, so lists of different length cannot be matched. If an id
    // occurs twice, its last name counts.
    if (ids.size() != names.size())
        throw std::runtime_error("The lists of param id and param name must have the same size");
    for (std::size_t i = 0; i < ids.size(); ++i)
        mParamNames[ids[i]] = names[i];
}

WaveformDisplay::~WaveformDisplay() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> WaveformDisplay::Create(const DeclarativeUI::WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    auto display =
        std::make_unique<WaveformDisplay>(request.mComponentName, &request.mBuilder, parameters.mIds, parameters.mNames);
    const std::string nodeName(request.mElement->name(), request.mElement->name_size());
    if (const Utils::Attribute* a = Utils::FindAttribute("wave-color", request.mElement, nullptr))
        display->mWaveColour = VColour::GetColourFromAttribute(a, context);
    if (const Utils::Attribute* a = Utils::FindAttribute("axis-color", request.mElement, nullptr))
        display->mAxisColour = VColour::GetColourFromAttribute(a, context);
    if (const Utils::Attribute* a = Utils::FindAttribute("centered", request.mElement, nullptr))
        display->mCentered = xml_tools::GetBoolAttribute(std::string(a->value(), a->value_size()), nodeName, "centered");
    return display;
}

void WaveformDisplay::UpdateAfterChildrenLoading()
{
    // Later heights are compared with this one to scale the stroke and the glow, so it must be the
    // height of the unscaled layout.
    mReferenceHeight = getHeight();
    // The shape and phase the parameters hold now, not only after their next change.
    for (const auto& [id, name] : mParamNames)
        UpdateViewFromModel(id);
    LayoutChildren();
}

void WaveformDisplay::UpdateViewFromModel(int32_t paramId)
{
    // Called from message-thread callbacks, where a throw would reach JUCE.
    const auto found = mParamNames.find(paramId);
    if (found == mParamNames.end())
        return;
    const float x = GetController(paramId)->GetNormalizedValue();
    // The cast cuts off the fraction: 0.25 gives 1, 0.6 gives 2, and only 1.0 gives 4, the square.
    if (found->second == "WaveForm")
        mWaveform = static_cast<int>(x * 4.0f);
    else if (found->second == "Phase")
        mPhase = x;
    repaint();
}

// The time runs over one period from the phase and leaves out its end: four samples at phase 0
// stand at 0, 0.25, 0.5 and 0.75. An unknown shape or a count below 1 gives an empty result, which
// the painter must test for.
std::vector<float> WaveformDisplay::Samples(int count) const
{
    std::vector<float> v;
    if (mWaveform < 0 || mWaveform > 4 || count <= 0)
        return v;
    v.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(count) + mPhase;
        float s = 0.0f;
        // The centered flag moves each shape by half a period. For the sine, a change of sign does
        // the same. The centered triangle runs from -1 at the left edge to 1 in the middle, and
        // the centered saws have their jump in the middle.
        switch (mWaveform)
        {
        case 0:
            s = std::sin((mCentered ? 1.0f : -1.0f) * 6.2831855f * t);
            break;
        case 1:
        {
            const float d = Wrap(t + (mCentered ? 0.0f : 0.5f));
            s = d >= 0.5f ? 3.0f - 4.0f * d : 4.0f * d - 1.0f;
            break;
        }
        case 2:
            s = 2.0f * Wrap(t + (mCentered ? 0.5f : 0.0f)) - 1.0f;
            break;
        case 3:
            s = 1.0f - 2.0f * Wrap(t + (mCentered ? 0.5f : 0.0f));
            break;
        // The range check above leaves only shape 4 for this branch.
        default:
            s = Wrap(t + (mCentered ? 0.0f : 0.5f)) >= 0.5f ? -1.0f : 1.0f;
            break;
        }
        v[static_cast<std::size_t>(i)] = s;
    }
    return v;
}

void WaveformDisplay::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const juce::Graphics::ScopedSaveState saved(g);
    const int w = getWidth();
    const int h = getHeight();
    // Before the children are loaded there is no reference height: scale 1.
    const float a = mReferenceHeight > 0 ? static_cast<float>(h) / static_cast<float>(mReferenceHeight) : 1.0f;
    g.setColour(mAxisColour);
    if (w > 0)
        g.fillRect(0, h / 2, w, 1);
    if (mCentered && h > 0)
        g.fillRect(w / 2, 0, 1, h);
    // A width of 0 also gives an empty list, so the return below protects the read of v[0].
    const std::vector<float> v = Samples(w);
    if (v.empty())
        return;
    // Starting at 1 means that a smaller curve is never stretched to the full height.
    float peak = 1.0f;
    for (float s : v)
        peak = std::max(peak, std::abs(s));
    // Five pixels stay free above and below. With a height of 110 the gain is 50, and samples of
    // -1, 0 and 1 land on rows 5, 55 and 105.
    const float gain = static_cast<float>(h - 10) * 0.5f;
    const auto y = [&](float s) { return static_cast<float>(static_cast<int>(s / peak * gain + gain) + 5); };
    juce::Path path;
    // The path begins left of the component, which keeps the line rising from the bottom out of
    // its area.
    path.startNewSubPath(-100.0f, static_cast<float>(h));
    path.lineTo(-50.0f, y(v[0]));
    for (int i = 0; i < w; ++i)
        path.lineTo(static_cast<float>(i), y(v[static_cast<std::size_t>(i)]));
    VLookAndFeel::GetInstance()->StrokePathWithGlow(g, path, 6.0f * a, 32.0f * a, mWaveColour);
    // Added only after the stroke, so the fill reaches the bottom right corner without a line
    // being drawn down that edge.
    path.lineTo(static_cast<float>(w), static_cast<float>(h));
    g.setColour(mWaveColour.withAlpha(static_cast<juce::uint8>(38)));
    g.fillPath(path);
}
}
