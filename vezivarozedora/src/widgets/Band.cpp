/*
 * Models one equaliser band, turning its frequency, gain and Q into a curve with one linear
 * magnitude for each column frequency. Changes arrive from the controllers through
 * UpdateViewFromModel or from the setters, which also write the parameters; either way the plain
 * value is stored first, then the curve is recomputed and the owner told. The setters open no edit
 * gesture themselves: that is left to BeginGesture and EndGesture.
 */
#include "vezivarozedora/src/widgets/Band.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
// e^(G x this) = 10^(G / 40).
constexpr double kGainToA = 0.057564627;
// Zero frequencies or Q would divide by zero: the magnitudes stay finite.
constexpr double kTiny = 1.0e-6;
}

Band::Band(Owner* owner, int type, int index, DeclarativeUI::IParameterControllerGenerator* generator,
           const std::vector<int32_t>& ids, const std::array<int32_t, 4>& roleIds)
    // No owner component: the widget's own binding provides its signals and slots.
    : IViewControlled(generator, ids, nullptr), mOwner(owner), mType(type), mIndex(index), mParamIds(roleIds)
{
    const auto copy = [this](int role, MappingTools::MappingDescriptor& mapping, float& low, float& high) {
        if (!HasRole(role))
            return;
        mapping = GetController(GetRoleParam(role))->GetValueMapping();
        low = mapping.GetMinValue();
        high = mapping.GetMaxValue();
    };
    copy(kFreq, mFreqMapping, mFreqMin, mFreqMax);
    copy(kGain, mGainMapping, mGainMin, mGainMax);
    copy(kQ, mQMapping, mQMin, mQMax);
    // The current values, so that the first layout draws them.
    mFreq = mFreqMapping.ToPlain(GetController(GetRoleParam(kFreq))->GetNormalizedValue());
    mGain = mGainMapping.ToPlain(GetController(GetRoleParam(kGain))->GetNormalizedValue());
    // Q and the active switch are optional; the frequency and gain reads above have no such check,
    // so both need a bound parameter.
    if (HasRole(kQ))
        mQ = mQMapping.ToPlain(GetController(GetRoleParam(kQ))->GetNormalizedValue());
    if (HasRole(kActive))
        mActive = GetController(GetRoleParam(kActive))->GetNormalizedValue() > 0.5f;
}

Band::~Band()
{
    EndGesture();
}

int Band::TypeFromName(const std::string& name)
{
    if (name == "LowShelf")
        return kLowShelf;
    if (name == "HiShelf")
        return kHiShelf;
    if (name == "Peak")
        return kPeak;
    return -1;
}

void Band::UpdateViewFromModel(int32_t paramId)
{
    // An id of -1 would match any role whose stored id is -1.
    if (paramId == -1)
        return;
    const auto update = [this](const MappingTools::MappingDescriptor& mapping, float& stored, int32_t id) {
        const float value = mapping.ToPlain(GetController(id)->GetNormalizedValue());
        // A change reported back after this band's own write stops here if it maps to exactly the
        // stored value; a rounding difference is taken over and recomputed.
        if (value == stored)
            return;
        stored = value;
        Recompute(true);
    };
    if (paramId == mParamIds[kFreq])
        update(mFreqMapping, mFreq, paramId);
    else if (paramId == mParamIds[kGain])
        update(mGainMapping, mGain, paramId);
    else if (paramId == mParamIds[kQ])
        update(mQMapping, mQ, paramId);
    else if (paramId == mParamIds[kActive])
    {
        const bool active = GetController(paramId)->GetNormalizedValue() > 0.5f;
        if (active == mActive)
            return;
        mActive = active;
        // MagnitudeAt ignores the active state, so the curve keeps its shape; the call matters
        // because it tells the owner.
        Recompute(true);
    }
}

void Band::SetFreqGain(float hz, float dB)
{
    // std::clamp needs the lower bound first, and min and max ensure that even for a mapping that
    // runs from high to low.
    mFreq = std::clamp(hz, std::min(mFreqMin, mFreqMax), std::max(mFreqMin, mFreqMax));
    mGain = std::clamp(dB, std::min(mGainMin, mGainMax), std::max(mGainMin, mGainMax));
    SetParamNormalizedValue(mParamIds[kFreq], mFreqMapping.ToNormalized(mFreq), false);
    SetParamNormalizedValue(mParamIds[kGain], mGainMapping.ToNormalized(mGain), false);
    Recompute(true);
}

float Band::GetNormalizedQ() const
{
    return mQMapping.ToNormalized(mQ);
}

void Band::SetNormalizedQ(float normalized)
{
    if (!HasRole(kQ))
        return;
    const float q = std::clamp(normalized, 0.0f, 1.0f);
    mQ = mQMapping.ToPlain(q);
    SetParamNormalizedValue(mParamIds[kQ], q, false);
    Recompute(true);
}

float Band::MagnitudeAt(float frequency) const
{
    // A is the square root of the linear gain: +6 dB gives A of about 1.41 and A * A of about 2. A
    // peak reaches A * A at its own frequency, whatever its Q; a shelf has A there, nears A * A on
    // its shelf side and 1 on the other.
    const double A = std::exp(static_cast<double>(mGain) * kGainToA);
    const double ratio = static_cast<double>(frequency) / std::max(static_cast<double>(mFreq), kTiny);
    const double w2 = ratio * ratio;
    const double q = std::max(static_cast<double>(mQ), kTiny);
    const double s = A * w2 / (q * q);
    switch (mType)
    {
    case kLowShelf:
        return static_cast<float>(A * std::sqrt(((A - w2) * (A - w2) + s) / ((1.0 - A * w2) * (1.0 - A * w2) + s)));
    case kHiShelf:
        return static_cast<float>(A * std::sqrt(((1.0 - A * w2) * (1.0 - A * w2) + s) / ((A - w2) * (A - w2) + s)));
    case kPeak:
    {
        const double b = w2 / (q * q);
        const double c = (1.0 - w2) * (1.0 - w2);
        return static_cast<float>(std::sqrt((A * A * b + c) / (b / (A * A) + c)));
    }
    // The -1 that TypeFromName returns for an unknown name ends here as a flat response.
    default:
        return 1.0f;
    }
}

void Band::Recompute(bool notify)
{
    mMagnitudes.resize(mColumnFreqs.size());
    for (std::size_t c = 0; c < mColumnFreqs.size(); ++c)
        mMagnitudes[c] = MagnitudeAt(mColumnFreqs[c]);
    if (notify && mOwner != nullptr)
        mOwner->BandChanged(*this, mIndex);
}

void Band::BeginGesture(std::initializer_list<int> roles)
{
    // A gesture still open is closed first, so its BeginEdit calls get their EndEdit before new
    // ones start.
    EndGesture();
    for (const int role : roles)
        if (HasRole(role))
        {
            mGestureIds.push_back(GetRoleParam(role));
            GetController(GetRoleParam(role))->BeginEdit();
        }
}

void Band::EndGesture()
{
    for (const int32_t id : mGestureIds)
        GetController(id)->EndEdit();
    // With the list empty a second call does nothing, so the destructor and BeginGesture can call
    // this unconditionally.
    mGestureIds.clear();
}
}
