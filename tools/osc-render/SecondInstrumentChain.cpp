/*
 * Plays one note through four detuned wavetable oscillators, a vector mixer, a filter, an
 * amplifier and a panner, and reads the command-line options that set it up. ParseOption checks
 * one option at a time and stores it in a Settings object, which the constructor then turns into
 * connected modules. RenderBlock drives them block by block from a shared gate and hands back the
 * left and right samples. The oscillators, filter and amplifier are started by the first block
 * with the key down, not by the constructor. Usage and Describe produce text only and need no
 * chain.
 */
#include "SecondInstrumentChain.h"

#include "NoteFrequency.h"
#include "ToolText.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/wavetable/WaveTable.h"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace Velmora::Processor;

namespace
{
// Source ids as the instrument's routing uses them: the producing output's id, and for the
// modulation matrix the output id + 112.
constexpr std::int32_t kFirstWavetable = 55;
constexpr std::int32_t kMixerOutput = 111;
constexpr std::int32_t kFilterEnvelope = 70;
constexpr std::int32_t kAmpEnvelope = 71;
// The LFO's output id 96 thus becomes 208.
constexpr std::int32_t kLfo1ThroughMatrix = 96 + 112;
constexpr float kFilterEnvelopeSemitones = 108.0f;
constexpr float kTriangleSpan = 0.4f; // the triangle LFO spans +-0.4

// Both envelopes get the same levels, times, loop and gate; only amount tells them apart. The
// filter's takes the user's setting, the amplifier's is fixed at 1.
void SetUpEnvelope(CEnvelopeLoop& env, CBlockPool& pool, const SecondInstrumentChain::Settings& s,
                   const OutputSlot* gate, float amount)
{
    env.Init(pool);
    env.AcquireOutput(pool);
    env.ConnectGate(gate);
    for (int p = 0; p < 5; ++p)
        env.SetLevel(p, s.mLevels[p]);
    // Times count from 1 but the settings array from 0, so time 1 takes mTimes[0] and time 4 takes
    // mTimes[3].
    for (int t = 1; t <= 4; ++t)
        env.SetTime(t, s.mTimes[t - 1]);
    // This time has no setting of its own and follows the fourth one.
    env.SetTime(CEnvelopeLoop::kTime4A, s.mTimes[3]);
    env.SetLoopValue(s.mLoop, s.mRepeat);
    env.SetAmount(amount);
}

// count numbers separated by commas, each within [low, high].
bool ParseList(const std::string& text, int count, double low, double high, std::vector<double>& out)
{
    // After a failure, out may still hold the parts read before the bad one, so callers must go by
    // the return value.
    out.clear();
    // Split gives no empty last part, so a trailing comma is refused here.
    const std::vector<std::string> parts = ToolText::Split(text, ',');
    // With count 2, "1,2," splits into two parts and passes the size test; only the look at the
    // last character refuses it. The empty test comes first because back() on an empty string is
    // undefined.
    if (static_cast<int>(parts.size()) != count || (!text.empty() && text.back() == ','))
        return false;
    for (const std::string& part : parts)
    {
        double v = 0.0;
        if (!ToolText::ParseNumber(part, low, high, v))
            return false;
        out.push_back(v);
    }
    return true;
}

// Words the accepted input for error messages: 2, 0, 7 gives "2 values 0-7 separated by commas",
// and 1, 0, 127 gives "1 value 0-127".
std::string Range(int count, double low, double high)
{
    char text[96];
    std::snprintf(text, sizeof text, "%d value%s %g-%g", count, count > 1 ? "s" : "", low, high);
    return std::string(text) + (count > 1 ? " separated by commas" : "");
}
}

SecondInstrumentChain::SecondInstrumentChain(const Settings& s)
    : mPool(std::make_unique<CBlockPool>()), mOscs(std::make_unique<COscTable[]>(4)),
      mMixer(std::make_unique<CMixerVS>()), mLfo(std::make_unique<CLfo>()),
      mFilterEnvelope(std::make_unique<CEnvelopeLoop>()), mAmpEnvelope(std::make_unique<CEnvelopeLoop>()),
      mFilter(std::make_unique<CFilter>()), mAmp(std::make_unique<CAmplifier>()),
      mPanner(std::make_unique<CPanoramic>())
{
    CSampleRate::Set(static_cast<float>(s.mRate));
    CBlockPool& pool = *mPool;

    mGate = pool.Take();
    // The gate reads as key up until the first RenderBlock fills it.
    BlockOps::Clear(mGate->mData);
    mGateSlot.mBlock = mGate;
    mGateSlot.mRateKind = kBlockRate;
    SetUpEnvelope(*mFilterEnvelope, pool, s, &mGateSlot, s.mFilterEnv);
    SetUpEnvelope(*mAmpEnvelope, pool, s, &mGateSlot, 1.0f);

    const double hz = NoteFrequency(s.mNote);
    for (int k = 0; k < 4; ++k)
    {
        COscTable& osc = mOscs[k];
        osc.Init(k + 1, pool);
        osc.AcquireOutput(pool);
        // The offsets are centred on the note: a spread of 6 cents puts the four at -9, -3, 3 and
        // 9 cents. With any spread above 0, no oscillator sits exactly on the note's pitch.
        osc.SetBaseFrequency(static_cast<float>(hz * std::pow(2.0, (k - 1.5) * s.mSpreadCents / 1200.0)));
        // The wave number becomes a fraction of the table's positions; the casts keep the division
        // from dropping that fraction.
        osc.SetWavePosition(static_cast<float>(s.mWaves[k]) / static_cast<float>(COscTable::kPositions));
    }

    mMixer->Init(pool);
    // The slot is part of the mixer itself, so its address can be taken before AcquireOutput sets
    // the output up.
    const OutputSlot* mixed = &mMixer->Output().Slot();
    mMixer->AcquireOutput(pool);
    mMixer->ConnectGate(&mGateSlot);
    for (int k = 0; k < 4; ++k)
        mMixer->ConnectSource(k + 1, &mOscs[k].Output().Slot());
    // The pad position and the path are both handed over, and mPath decides which one moves the
    // mixer point.
    mMixer->SetPad(s.mPadX, s.mPadY);
    mMixer->SetEnvelopeOn(s.mPath);
    for (int p = 0; p < 5; ++p)
        mMixer->SetPoint(p, s.mPathX[p], s.mPathY[p]);
    for (int t = 0; t < 4; ++t)
        mMixer->SetTime(t, s.mPathTimes[t]);
    // As with the loop envelopes, the fifth time repeats the fourth setting.
    mMixer->SetTime(4, s.mPathTimes[3]);
    mMixer->SetLoopMode(s.mPathLoop);
    mMixer->SetLoopRepeat(s.mPathRepeat);

    // A rate of 0 leaves the LFO uninitialised and unconnected. The flag is kept so that
    // RenderBlock skips it too.
    mLfoOn = s.mLfoRate > 0.0f;
    if (mLfoOn)
    {
        mLfo->Init(pool);
        mLfo->AcquireOutput(pool);
        // For 4 cycles a second the LFO is given 2, and its cycle then lasts 1 / (2 x 2) = 0.25 s.
        mLfo->SetFreeRate(0.5f * s.mLfoRate); // the LFO's cycle lasts 1 / (2 x its rate)
        mLfo->SetWaves(LfoWaves::ForStep(0));
        mMixer->DiagonalList().Connect(&mLfo->Output().Slot(), kLfo1ThroughMatrix);
        // Dividing by the span makes mLfoDepth the actual swing: a depth of 0.2 gives an amount of
        // 0.5, and 0.4 x 0.5 is 0.2 again.
        mMixer->DiagonalList().SetAmount(kLfo1ThroughMatrix, s.mLfoDepth / kTriangleSpan);
    }

    mFilter->Init(static_cast<float>(s.mRate), &pool);
    mFilter->SetVariant(CFilter::kVariantSecondInstrument);
    mFilter->SetModel(CFilter::kLadder);
    mFilter->SetCutoff(s.mCutoff);
    mFilter->SetResonance(s.mResonance);
    const OutputSlot* filtered = mFilter->AcquireOutput();
    mFilter->ConnectModulation(CFilter::kInputList, mixed, kMixerOutput);
    mFilter->SetModulationAmount(CFilter::kInputList, kMixerOutput, 1.0f);
    mFilter->ConnectModulation(CFilter::kCutoffList, &mFilterEnvelope->Output().Slot(), kFilterEnvelope);
    // The envelope's own amount scales this range: a mFilterEnv of 0.25 leaves 27 semitones at
    // full level, and 0 leaves the cutoff alone.
    mFilter->SetModulationAmount(CFilter::kCutoffList, kFilterEnvelope, kFilterEnvelopeSemitones);

    mAmp->Init(&pool);
    const OutputSlot* amplified = mAmp->AcquireOutput();
    mAmp->Input().mSource = filtered;
    mAmp->SetInputGain(1.0f);
    mAmp->ConnectModulation(&mAmpEnvelope->Output().Slot(), kAmpEnvelope);
    mAmp->SetModulationAmount(kAmpEnvelope, 1.0f);

    mPanner->Init(&pool);
    mPanner->SetBasePan(s.mPan);
    mPanner->ConnectInput(amplified);
    mPanner->SetInputGain(1.0f);
    // The signal is a single channel up to the amplifier; the panner makes two of it.
    mRight = mPanner->AcquireOutput(CPanoramic::kRightOutput);
    mLeft = mPanner->AcquireOutput(CPanoramic::kLeftOutput);
}

void SecondInstrumentChain::RenderBlock(bool keyDown, const float*& left, const float*& right)
{
    // The envelopes and the mixer all read this one block, so they see a key change together.
    BlockOps::Fill(mGate->mData, keyDown ? 1.0f : 0.0f);
    // The engine's order: global LFOs, then the voice: envelopes, the start, oscillators, mixer,
    // filter, amplifier, panner.
    if (mLfoOn)
        mLfo->Render(0);
    mFilterEnvelope->Render();
    mAmpEnvelope->Render();
    if (!mStarted && keyDown)
    {
        // This runs once, in the first block with the key down, after the envelopes have seen the
        // gate. mStarted is not cleared again, so a later key press reaches the modules through
        // the gate but does not restart the oscillators.
        for (int k = 0; k < 4; ++k)
            mOscs[k].Start();
        mFilter->NoteStart(kVoicePlaying);
        mAmp->SetRunState(kVoicePlaying);
        mStarted = true;
    }
    for (int k = 0; k < 4; ++k)
        mOscs[k].Render();
    mMixer->Render();
    // The filter and the amplifier work on the same scratch, so both halves are zeroed before the
    // filter runs.
    BlockOps::Clear(mScratch);
    BlockOps::Clear(mScratch + kBlockFrames);
    mFilter->Render(mScratch);
    mAmp->Render(mScratch);
    mPanner->Render();
    // Both pointers lead to the panner's outputs, so the caller should use the samples before the
    // next block.
    left = SourceSamples(mLeft);
    right = SourceSamples(mRight);
}

// Settings change only when the whole value is accepted; otherwise error is filled and s stays as
// it was. For a known name value must not be null, because it is converted to a std::string.
bool SecondInstrumentChain::ParseOption(const std::string& name, const char* value, Settings& s, std::string& error)
{
    struct Option
    {
        const char* mName;
        int mCount;
        double mLow, mHigh;
        bool mWhole;
        // The functions index the list without checking it, so mCount must cover every index they
        // use.
        void (*mStore)(Settings&, const std::vector<double>&);
    };
    // A new option needs a row here and its line in Usage, as the help text is not built from this
    // table.
    static const Option kOptions[] = {
        {"--note", 1, 0, 127, true, [](Settings& t, const std::vector<double>& v) { t.mNote = static_cast<int>(v[0]); }},
        {"--waves", 4, 0, 95, true,
         [](Settings& t, const std::vector<double>& v) {
             for (int k = 0; k < 4; ++k)
                 t.mWaves[k] = static_cast<int>(v[k]);
         }},
        {"--spread", 1, 0, 100, false, [](Settings& t, const std::vector<double>& v) { t.mSpreadCents = static_cast<float>(v[0]); }},
        {"--pad", 2, 0, 1, false,
         [](Settings& t, const std::vector<double>& v) {
             t.mPadX = static_cast<float>(v[0]);
             t.mPadY = static_cast<float>(v[1]);
         }},
        {"--path", 10, 0, 1, false,
         [](Settings& t, const std::vector<double>& v) {
             t.mPath = true;
             for (int p = 0; p < 5; ++p)
             {
                 // The ten numbers are x,y pairs: point 3 takes v[6] and v[7].
                 t.mPathX[p] = static_cast<float>(v[2 * p]);
                 t.mPathY[p] = static_cast<float>(v[2 * p + 1]);
             }
         }},
        {"--path-times", 4, 0, 30000, false,
         [](Settings& t, const std::vector<double>& v) {
             // Giving only the times or the loop also turns the path on, with the points left at
             // their current settings.
             t.mPath = true;
             for (int i = 0; i < 4; ++i)
                 t.mPathTimes[i] = static_cast<float>(v[i]);
         }},
        {"--path-loop", 2, 0, 7, true,
         [](Settings& t, const std::vector<double>& v) {
             t.mPath = true;
             t.mPathLoop = static_cast<int>(v[0]);
             t.mPathRepeat = static_cast<int>(v[1]);
         }},
        {"--levels", 5, 0, 1, false,
         [](Settings& t, const std::vector<double>& v) {
             for (int p = 0; p < 5; ++p)
                 t.mLevels[p] = static_cast<float>(v[p]);
         }},
        {"--times", 4, 1, 30000, false,
         [](Settings& t, const std::vector<double>& v) {
             for (int i = 0; i < 4; ++i)
                 t.mTimes[i] = static_cast<float>(v[i]);
         }},
        {"--loop", 2, 0, 7, true,
         [](Settings& t, const std::vector<double>& v) {
             t.mLoop = static_cast<int>(v[0]);
             t.mRepeat = static_cast<int>(v[1]);
         }},
        {"--cutoff", 1, 6, 20000, false, [](Settings& t, const std::vector<double>& v) { t.mCutoff = v[0]; }},
        {"--resonance", 1, 0, 4.5, false, [](Settings& t, const std::vector<double>& v) { t.mResonance = v[0]; }},
        {"--filter-env", 1, 0, 1, false, [](Settings& t, const std::vector<double>& v) { t.mFilterEnv = static_cast<float>(v[0]); }},
        {"--pan", 1, 0, 1, false, [](Settings& t, const std::vector<double>& v) { t.mPan = static_cast<float>(v[0]); }},
        {"--lfo", 2, 0, 50, false,
         [](Settings& t, const std::vector<double>& v) {
             // A rate of 0 keeps the LFO off whatever the depth.
             t.mLfoRate = static_cast<float>(v[0]);
             t.mLfoDepth = static_cast<float>(v[1]);
         }},
        {"--hold", 1, 0, 600, false, [](Settings& t, const std::vector<double>& v) { t.mHold = v[0]; }},
    };
    for (const Option& o : kOptions)
    {
        if (name != o.mName)
            continue;
        std::vector<double> values;
        // Whole-number options compare each value with its floor, so 2.5 is refused. The later
        // loop check tests ok before reading values[0], since a failed parse can leave the list
        // empty.
        bool ok = ParseList(value, o.mCount, o.mLow, o.mHigh, values);
        for (double v : values)
            ok = ok && (!o.mWhole || v == std::floor(v));
        // Loop modes run 0-6, repeats 0-7.
        if (ok && (name == "--loop" || name == "--path-loop") && values[0] > 6.0)
            ok = false;
        if (!ok)
        {
            // For --loop 7,0 this reads "--loop wants 2 values 0-7 separated by commas (whole
            // numbers), the mode at most 6, not '7,0'".
            error = name + " wants " + Range(o.mCount, o.mLow, o.mHigh) + (o.mWhole ? " (whole numbers)" : "") +
                    (name == "--loop" || name == "--path-loop" ? ", the mode at most 6" : "") + ", not '" + value + "'";
            return false;
        }
        o.mStore(s, values);
        return true;
    }
    error = name + " is not an option of --chain2";
    return false;
}

const char* SecondInstrumentChain::Usage()
{
    // The defaults and ranges are typed in by hand, so a change in Settings or in the option table
    // must be repeated here.
    return "second instrument's chain (four wavetable oscillators, vector mixer, filter, amplifier\n"
           "with the loop envelope, panner; stereo):\n"
           "  --chain2           play one note through it; --rate, --seconds, --gain apply\n"
           "  --note N           MIDI note, 0-127 (default 45)\n"
           "  --waves A,B,C,D    waves of oscillators 1-4, 0-95; 94 is silent, 95 noise (default 0,12,30,83)\n"
           "  --spread CENTS     detune between neighbouring oscillators, 0-100 (default 6)\n"
           "  --pad X,Y          joystick, 0-1 each: 1 at 0,0, 2 at 1,0, 3 at 1,1, 4 at 0,1 (default 0.5,0.5)\n"
           "  --path X0,Y0,...,X4,Y4   the mixer's path envelope through five points instead\n"
           "  --path-times T1,T2,T3,T4 its segment and release times in ms (default 400,400,400,300)\n"
           "  --path-loop M,R    its loop mode 0-6 and repeat 0-7, 0 endless (default 4,0)\n"
           "  --levels L0,...,L4 loop envelope levels, 0-1 (default 0,1,0.7,0.5,0)\n"
           "  --times T1,T2,T3,T4 loop envelope segment and release times, 1-30000 ms (default 10,200,300,400)\n"
           "  --loop M,R         loop envelope mode 0-6 and repeat 0-7 (default 0,0)\n"
           "  --cutoff HZ        filter cutoff, 6-20000 (default 2000)\n"
           "  --resonance R      0-4.5 (default 1)\n"
           "  --filter-env A     the loop envelope on the cutoff, 0-1 of 108 semitones (default 0)\n"
           "  --pan P            0 left to 1 right (default 0.5)\n"
           "  --lfo HZ,DEPTH     a triangle LFO pushing the mixer point along the diagonal by +-DEPTH\n"
           "  --hold S           how long the key is held, 0-600 s (default: all but the last 0.5 s)\n";
}

std::string SecondInstrumentChain::Describe(const Settings& s)
{
    char text[512];
    // With the path on, its first point is shown in place of the pad. snprintf cuts the text at
    // 511 characters rather than run past the buffer.
    std::snprintf(text, sizeof text,
                  "chain2, note %d (%.2f Hz), waves %d/%d/%d/%d, %s %.2f,%.2f, loop %d,%d, cutoff %g Hz, "
                  "resonance %g, pan %g, held %g s",
                  s.mNote, NoteFrequency(s.mNote), s.mWaves[0], s.mWaves[1], s.mWaves[2], s.mWaves[3],
                  s.mPath ? "path from" : "pad", s.mPath ? s.mPathX[0] : s.mPadX, s.mPath ? s.mPathY[0] : s.mPadY,
                  s.mLoop, s.mRepeat, s.mCutoff, s.mResonance, s.mPan, s.mHold);
    // The return copies the text into a std::string, so the local buffer may go.
    return text;
}
