/*
 * Computes the level in dB of a comb filter from parameters that are reported one at a time. The
 * constructor pairs names with ids by position and builds the value mappings; UpdateExtraParam
 * turns a normalised value into mFreq, mGain or mFeedForward and reports a change through dirty.
 * ComputeResponse works from those three fields alone.
 */
#include "vezivarozedora/src/widgets/filterScreen/CombFilterScreen.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

CombFilterScreen::CombFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& ids, const std::vector<std::string>& names, bool withQ)
    : IFilterScreen(name, generator, ids, names), mWithQ(withQ)
{
    // Stops at the shorter list. A parameter whose name is not found keeps the id -1, which the
    // drag getters and UpdateExtraParam take as not bound.
    for (std::size_t i = 0; i < names.size() && i < ids.size(); ++i)
    {
        if (names[i] == "Freq")
            mFreqParam = ids[i];
        else if (names[i] == "Freq_Cont")
            mFreqControlParam = ids[i];
        else if (names[i] == "Gain")
            mGainParam = ids[i];
        else if (names[i] == "Gain_Cont")
            mGainControlParam = ids[i];
        else if (names[i] == "FeedFwd")
            mFeedForwardParam = ids[i];
    }
    // Has to follow the loop, since the mappings are made from the ids found there.
    mFreqMapping = MappingOf(mFreqControlParam, mFreqParam);
    mGainMapping = MappingOf(mGainControlParam, mGainParam);
}

CombFilterScreen::~CombFilterScreen() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> CombFilterScreen::Create(const DeclarativeUI::WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    const std::string nodeName(request.mElement->name(), request.mElement->name_size());
    const Utils::Attribute* withQ = Utils::FindAttribute("with-q", request.mElement, nullptr);
    const bool q = withQ != nullptr && xml_tools::GetAttributeOrDefault(withQ, nodeName, context.mNumericConstants);
    // A single "param" attribute binds its one parameter.
    std::vector<int32_t> ids = parameters.mIds;
    if (ids.empty())
        ids.push_back(parameters.mId);
    auto screen = std::make_unique<CombFilterScreen>(request.mComponentName, &request.mBuilder, ids,
                                                     parameters.mNames, q);
    ReadCommonAttributes(*screen, request.mElement, context);
    return screen;
}

int32_t CombFilterScreen::GetHorizontalDragParam() const
{
    return mFreqControlParam != -1 ? mFreqControlParam : mFreqParam;
}

int32_t CombFilterScreen::GetVerticalDragParam() const
{
    return mGainControlParam != -1 ? mGainControlParam : mGainParam;
}

void CombFilterScreen::UpdateExtraParam(int32_t paramId, bool& dirty)
{
    // Without this exit, -1 would match the first parameter that is not bound and overwrite its
    // value.
    if (paramId == -1)
        return;
    const float v = NormalizedValueOf(paramId);
    if (paramId == mFreqParam)
    {
        const float x = mFreqMapping.ToPlain(v);
        // dirty is set on a change but never cleared here, so a caller can collect several updates
        // in one flag.
        if (x != mFreq)
        {
            mFreq = x;
            dirty = true;
        }
    }
    else if (paramId == mGainParam)
    {
        // With Q the gain stays at or below 0.99 for v up to 1. The feedback divisor at a tooth,
        // (1 - g) squared, then stays at 0.0001 or more, which limits the peak to about 40 dB.
        const float x = mWithQ ? v * 0.99f : mGainMapping.ToPlain(v);
        if (x != mGain)
        {
            mGain = x;
            dirty = true;
        }
    }
    else if (paramId == mFeedForwardParam)
    {
        const bool b = v > 0.5f;
        if (b != mFeedForward)
        {
            mFeedForward = b;
            dirty = true;
        }
    }
}

void CombFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    out.assign(frequencies.size(), 0.0f);
    // Negated so that NaN is caught as well as zero and negative values; the loop below divides by
    // mFreq.
    if (!(mFreq > 0.0f) || !std::isfinite(mFreq))
        return;
    const float g = mGain;
    const float g2 = 1.0f + g * g;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        // The cosine is 1 at each multiple of mFreq and -1 halfway between: with 100 Hz, 200 Hz
        // gives c = 2g and 150 Hz gives -2g.
        const float c = 2.0f * g * std::cos(frequencies[i] * 6.2831855f / mFreq);
        // With g = 0.5, feed-forward gives 10 log10(2.25) = 3.5 dB at a tooth and 10 log10(0.25) =
        // -6 dB halfway. Feedback gives 6 dB and -3.5 dB at the same places.
        out[i] = mFeedForward ? 10.0f * std::log10(g2 + c) : 10.0f * std::log10(1.0f / (g2 - c));
    }
}
}
