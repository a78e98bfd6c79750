#pragma once

#include "basictools/math/mapping/MappingDescriptor.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// One band of the multi-band equalizer view: a low shelf, high shelf or peak bound to its own
// frequency, gain, Q and active parameters. It keeps its analog-prototype magnitude at every
// column of its owner and recomputes them only when one of its values changes. Not a
// component. Message thread only.
class Band : public DeclarativeUI::IViewControlled
{
public:
    enum Type : int
    {
        kLowShelf = 0,
        kHiShelf = 1,
        kPeak = 2,
    };
    enum Role : int
    {
        kFreq = 0,
        kGain = 1,
        kQ = 2,
        kActive = 3,
    };

    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void BandChanged(Band& band, int index) = 0;
    };

    // roleIds: the parameter of each role, -1 when absent; ids: every parameter to bind.
    Band(Owner* owner, int type, int index, DeclarativeUI::IParameterControllerGenerator* generator,
         const std::vector<int32_t>& ids, const std::array<int32_t, 4>& roleIds);
    ~Band() override;

    // "LowShelf", "HiShelf", "Peak"; -1 for another name.
    static int TypeFromName(const std::string& name);

    void UpdateViewFromModel(int32_t paramId) override;
    // Clamped to the parameters' ranges, written to both and recomputed.
    void SetFreqGain(float hz, float dB);
    // Writes the normalized Q (clamped) when the band has a Q parameter.
    void SetNormalizedQ(float normalized);
    float GetNormalizedQ() const;
    void Recompute(bool notify);
    void SetColumnFrequencies(const std::vector<float>& frequencies) { mColumnFreqs = frequencies; }

    // The linear magnitude of the band's prototype at a frequency.
    float MagnitudeAt(float frequency) const;

    int GetType() const { return mType; }
    int GetIndex() const { return mIndex; }
    float GetFreq() const { return mFreq; }
    float GetGain() const { return mGain; }
    float GetQ() const { return mQ; }
    bool IsActive() const { return mActive; }
    bool HasRole(int role) const { return mParamIds[static_cast<std::size_t>(role)] != -1; }
    int32_t GetRoleParam(int role) const { return mParamIds[static_cast<std::size_t>(role)]; }
    const std::vector<float>& GetMagnitudes() const { return mMagnitudes; }
    // Begins or ends a host gesture on the parameters of the roles given.
    void BeginGesture(std::initializer_list<int> roles);
    void EndGesture();

private:
    Owner* mOwner; // not owned
    int mType;
    int mIndex;
    float mFreqMin = 0.0f;
    float mFreqMax = 1.0f;
    MappingTools::MappingDescriptor mFreqMapping;
    float mFreq = 1.0f;
    float mGainMin = 0.0f;
    float mGainMax = 1.0f;
    MappingTools::MappingDescriptor mGainMapping;
    float mGain = 0.0f;
    float mQMin = 0.0f;
    float mQMax = 1.0f;
    MappingTools::MappingDescriptor mQMapping;
    float mQ = 0.7f;
    bool mActive = true;
    std::array<int32_t, 4> mParamIds;
    std::vector<float> mColumnFreqs;
    std::vector<float> mMagnitudes;
    std::vector<int32_t> mGestureIds;
};
}
