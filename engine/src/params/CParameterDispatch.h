#pragma once

#include <cstdint>

namespace Velmora::Processor
{
class IParameterTarget;
class IValueTextRequester;
struct ProgramRecord;

// Engine parameters by id: SetParameter converts a value, stores it in the program record and
// applies it to the engine through the target; GetParameter reads the record back as the value
// the host sees. For every id 0-198, setting the value GetParameter returns leaves the record as
// it is, which is what re-applying a whole program relies on.
//
// Nothing from outside is trusted. A value that is not a number becomes 0 and a normalised value
// is clamped to 0 .. 1 where it enters (SetParameter); values read back from the record, which
// may have been loaded from any bytes, are clamped the same way before they become an index, a
// switch or a unit. No call allocates, locks or throws.
class CParameterDispatch
{
public:
    CParameterDispatch(ProgramRecord& record, IParameterTarget& target) noexcept;

    // True for ids 0-217 except TOOLTIP_TEXT (215); false, changing nothing, otherwise.
    bool SetParameter(int id, float value) noexcept;
    // True for ids 0-214, 216, 217 and 219-221; false, writing nothing, otherwise.
    bool GetParameter(int id, float& value) const noexcept;

    // Matrix lines MATRIX_LINE_1 .. MATRIX_LINE_11: stores the destination mask and applies the
    // line to every voice with the amount its MATRIX_AMOUNT gives. Other ids do nothing.
    void SetMatrixLine(int id, std::int32_t mask) noexcept;
    // The stored mask of a matrix line id, 0 for any other id.
    std::int32_t GetMatrixLine(int id) const noexcept;

    // Re-sends the whole record: ids 0-198 in increasing order with the values GetParameter
    // reads, then the eleven matrix lines.
    void ApplyProgram() noexcept;

    // The host tempo in BPM that synchronised rates and times follow.
    void SetTempo(double bpm) noexcept { mTempo = bpm; }
    double Tempo() const noexcept { return mTempo; }

    void SetValueTextRequester(IValueTextRequester* requester) noexcept { mTextRequester = requester; }

    bool PresetLoading() const noexcept { return mPresetLoading; }
    // Raised when the foot switch changed KEYBOARD_HOLD or RELEASE_ON; the processor reports both.
    bool OutputParamsPending() const noexcept { return mOutputParamsPending; }
    void ClearOutputParamsPending() noexcept { mOutputParamsPending = false; }

private:
    void Apply(int id, float x) noexcept;
    void ApplyOscillator(int id, float x) noexcept;
    void ApplyFilterAndEnvelopes(int id, float x) noexcept;
    void ApplyLoopEnvelopes(int id, float x) noexcept;
    void ApplyModulation(int id, float x) noexcept;
    void ApplyMixerAndPan(int id, float x) noexcept;
    void ApplyEffects(int id, float x) noexcept;
    void ApplyPerformance(int id, float x) noexcept;
    void ApplyRouting(int id, float x) noexcept;
    void ApplySwitches(int id, float x) noexcept;

    void ApplyDelayTime(int line) noexcept;
    void ApplyChorus() noexcept;
    void ApplyWheelMod() noexcept;
    void ApplyPolyMod() noexcept;
    void ApplyAudioSources() noexcept;
    void ApplyOscBFootage() noexcept;
    void ApplyLfoWaves() noexcept;
    void SetFootSwitch(float x) noexcept;

    // Record fields read back as sanitised positions and switches.
    float Stored(const float& field) const noexcept;
    bool StoredSwitch(const float& field) const noexcept;

    ProgramRecord& mRecord;
    IParameterTarget& mTarget;
    IValueTextRequester* mTextRequester = nullptr;
    double mTempo = 120.0;
    bool mPresetLoading = false;
    bool mOutputParamsPending = false;
};
}
