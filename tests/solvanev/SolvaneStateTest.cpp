// The instrument's state as a host keeps it: saved from one instance and restored into a fresh
// one, refused whole when it cannot be read, taken once per pair under the AAX wrapper; and the
// default preset a fresh instance starts with.
#include "SolvanePluginHost.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <iomanip>
#include <map>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <complex>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace SolvaneTest;

namespace
{
std::string Title(const TChar* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

std::string GetState(SolvaneInstance& instance)
{
    MemoryStream stream;
    if (instance.mComponent->getState(&stream) != kResultOk)
        return {};
    return std::string(stream.getData(), static_cast<std::size_t>(stream.getSize()));
}

tresult SetState(SolvaneInstance& instance, const std::string& bytes)
{
    MemoryStream stream(const_cast<char*>(bytes.data()), static_cast<TSize>(bytes.size()));
    return instance.mComponent->setState(&stream);
}

// A host that keeps its own copy of every value, as most do: set by the host, told of the
// plug-in's edits, and read back whole when the plug-in says its values changed (on the host's
// own thread, the one that calls Stale, as the plug-in's calls may come from another).
class MirroringHost : public IComponentHandler
{
public:
    explicit MirroringHost(IEditController& controller) : mController(controller) { ReadAll(); }

    tresult PLUGIN_API beginEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mValues[id] = value;
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        if ((flags & kParamValuesChanged) != 0)
            mReadPending.store(true);
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, IComponentHandler)
        QUERY_INTERFACE(iid, obj, IComponentHandler::iid, IComponentHandler)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1000; }
    uint32 PLUGIN_API release() override { return 1000; }

    void Set(ParamID id, ParamValue value)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mValues[id] = value;
        }
        mController.setParamNormalized(id, value);
    }
    // The parameters whose copy differs from what the plug-in holds.
    std::vector<std::string> Stale()
    {
        if (mReadPending.exchange(false))
            ReadAll();
        std::vector<std::string> stale;
        std::lock_guard<std::mutex> lock(mMutex);
        for (const auto& [id, value] : mValues)
            if (mController.getParamNormalized(id) != value)
            {
                ParameterInfo info{};
                for (int32 i = 0; i < mController.getParameterCount(); ++i)
                    if (mController.getParameterInfo(i, info) == kResultOk && info.id == id)
                        break;
                stale.push_back(Title(info.title) + ": host " + std::to_string(value) + ", plug-in " +
                                std::to_string(mController.getParamNormalized(id)));
            }
        return stale;
    }

private:
    void ReadAll()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (int32 i = 0; i < mController.getParameterCount(); ++i)
        {
            ParameterInfo info{};
            if (mController.getParameterInfo(i, info) == kResultOk)
                mValues[info.id] = mController.getParamNormalized(info.id);
        }
    }

    IEditController& mController;
    std::mutex mMutex;
    std::map<ParamID, ParamValue> mValues;
    std::atomic<bool> mReadPending{false};
};

ParamID IdOf(IEditController& controller, const std::string& title)
{
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        ParameterInfo info{};
        if (controller.getParameterInfo(i, info) == kResultOk && Title(info.title) == title)
            return info.id;
    }
    return kNoParamId;
}

// A read state is applied on the message thread: waits until the instance's own state is the
// expected one.
bool WaitForState(SolvaneInstance& instance, const std::string& expected)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until)
    {
        if (GetState(instance) == expected)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The archive with the value stored under the name replaced (the name must be there).
std::string WithValue(const std::string& chunk, const std::string& name, const std::string& value)
{
    const std::string key = " " + std::to_string(name.size()) + " " + name + " ";
    const std::size_t at = chunk.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t begin = at + key.size();
    const std::size_t end = chunk.find(' ', begin);
    std::string edited = chunk;
    edited.replace(begin, end - begin, value);
    return edited;
}

// Magnitude of the signal's spectrum at a frequency (Hann window), relative to the strongest
// bin between 50 Hz and 2 kHz.
struct Spectrum
{
    std::vector<double> mMagnitudes;
    double mBinHz = 0.0;

    Spectrum(const std::vector<float>& s, std::size_t begin, std::size_t n, double rate)
    {
        mBinHz = rate / static_cast<double>(n);
        const std::size_t bins = static_cast<std::size_t>(2000.0 / mBinHz) + 2;
        mMagnitudes.assign(bins, 0.0);
        const double pi = std::acos(-1.0);
        for (std::size_t k = 0; k < bins; ++k)
        {
            std::complex<double> sum;
            for (std::size_t i = 0; i < n; ++i)
            {
                const double w = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / static_cast<double>(n));
                sum += w * s[begin + i] * std::polar(1.0, -2.0 * pi * static_cast<double>(k * i) / static_cast<double>(n));
            }
            mMagnitudes[k] = std::abs(sum);
        }
    }

    double Relative(double hz) const
    {
        double best = 0.0;
        for (std::size_t k = static_cast<std::size_t>(50.0 / mBinHz); k < mMagnitudes.size(); ++k)
            best = std::max(best, mMagnitudes[k]);
        const auto centre = static_cast<std::size_t>(std::lround(hz / mBinHz));
        double here = 0.0;
        for (std::size_t k = centre - 1; k <= centre + 1; ++k)
            here = std::max(here, mMagnitudes[k]);
        return best > 0.0 ? here / best : 0.0;
    }
};

// Plays the keys together from the first frame for half a second at 48 kHz.
std::vector<float> PlayChord(SolvaneInstance& instance, const std::vector<int>& keys)
{
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, 48000.0);
    EXPECT_TRUE(host.Ready());
    for (int key : keys)
        host.NoteOn(key, 0, 0.8f);
    for (int b = 0; b < 50; ++b)
        EXPECT_EQ(host.Block(480), kResultOk);
    return host.Left();
}
}

TEST(SolvaneState, ASavedStateRestoresEveryParameterIntoAFreshInstance)
{
    // Every automatable host parameter away from its default, on its own grid; once with the
    // macros left where they start, once with them moved too. What comes back is the very float
    // the host set: a host keeps a parameter as a float, and a float in the state is exact.
    const char* const macros[] = {"Brightness", "Timbre", "Time", "Movement"};
    const auto isMacro = [&](const std::string& title) {
        return std::find(std::begin(macros), std::end(macros), title) != std::end(macros);
    };
    for (const bool moveMacros : {false, true})
    {
        SCOPED_TRACE(moveMacros ? "macros moved" : "macros left");
        TestHostApplication context;
        SolvaneInstance saved(&context);
        ASSERT_TRUE(saved.Ready());
        const int32 count = saved.mController->getParameterCount();
        std::vector<std::pair<ParamID, std::string>> changed;
        std::vector<ParamID> all;
        for (int32 i = 0; i < count; ++i)
        {
            ParameterInfo info{};
            ASSERT_EQ(saved.mController->getParameterInfo(i, info), kResultOk);
            all.push_back(info.id);
            if ((info.flags & ParameterInfo::kCanAutomate) == 0)
                continue;
            const std::string name = Title(info.shortTitle);
            if (isMacro(name) && !moveMacros)
                continue;
            double value = std::fmod(0.37 + 0.113 * i, 1.0);
            if (info.stepCount > 0)
                value = std::round(value * info.stepCount) / info.stepCount;
            if (value == info.defaultNormalizedValue)
                value = info.stepCount > 0 ? (value > 0.5 ? 0.0 : 1.0) : 1.0 - value;
            ASSERT_EQ(saved.mController->setParamNormalized(info.id, static_cast<float>(value)), kResultOk);
            changed.emplace_back(info.id, name);
        }
        // The macros are named after their macros ("Brightness", ...); the state keeps them under
        // their parameter names.
        const auto stateName = [&](const std::string& title) {
            for (int m = 0; m < 4; ++m)
                if (title == macros[m])
                    return "__Macro" + std::to_string(m + 1);
            return title;
        };
        const std::string chunk = GetState(saved);
        ASSERT_FALSE(chunk.empty());
        // An internal parameter too: the voice count, which only the state and presets reach
        // (item 0, one voice, where the default preset has 32).
        const std::string state = WithValue(chunk, "NBR_VOICES", "0.000000000e+00");
        ASSERT_FALSE(state.empty());

        SolvaneInstance fresh(&context);
        ASSERT_TRUE(fresh.Ready());
        ASSERT_NE(GetState(fresh), state);
        ASSERT_EQ(SetState(fresh, state), kResultOk);
        ASSERT_TRUE(WaitForState(fresh, state)) << "the restored instance gives back the state it was given";

        // Every automatable parameter is kept in the state, and every parameter comes back as it
        // was, bit for bit: the set ones, the macros and what the macros drive.
        ASSERT_GT(changed.size(), 150u);
        for (const auto& [id, name] : changed)
        {
            const std::string key = stateName(name);
            EXPECT_NE(state.find(" " + std::to_string(key.size()) + " " + key + " "), std::string::npos) << name;
        }
        int differing = 0;
        for (ParamID id : all)
        {
            const auto before = static_cast<float>(saved.mController->getParamNormalized(id));
            const auto after = static_cast<float>(fresh.mController->getParamNormalized(id));
            if (std::bit_cast<uint32>(before) == std::bit_cast<uint32>(after))
                continue;
            ParameterInfo info{};
            saved.mController->getParameterInfo(static_cast<int32>(id), info);
            ADD_FAILURE() << Title(info.shortTitle) << " (" << id << "): saved " << std::setprecision(9) << before
                          << ", restored " << after;
            ++differing;
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST(SolvaneState, TheHostsCopyOfEveryValueFollowsWhatAMacroMoves)
{
    // A host saves its copy of the values beside the state and shows it in its lanes: a macro
    // the host turns moves its destinations inside the plug-in, and the host's copy follows.
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    MirroringHost host(*instance.mController);
    ASSERT_EQ(instance.mController->setComponentHandler(&host), kResultOk);
    const ParamID cutoff = IdOf(*instance.mController, "S5 Filter Cutoff");
    ASSERT_NE(cutoff, kNoParamId);
    const double before = instance.mController->getParamNormalized(cutoff);
    for (const char* macro : {"Brightness", "Timbre"})
    {
        const ParamID id = IdOf(*instance.mController, macro);
        ASSERT_NE(id, kNoParamId) << macro;
        host.Set(id, 0.5);
    }
    std::vector<std::string> stale;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stale = host.Stale();
    } while (!stale.empty() && std::chrono::steady_clock::now() < until);
    EXPECT_NE(instance.mController->getParamNormalized(cutoff), before) << "the macro moved the cutoff";
    for (const std::string& line : stale)
        ADD_FAILURE() << line;
    instance.mController->setComponentHandler(nullptr);
}

TEST(SolvaneState, AnUnreadableStateIsRefusedAndTheInstrumentPlaysOn)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    const std::string before = GetState(instance);
    ASSERT_FALSE(before.empty());
    std::string newer = before;
    newer.replace(newer.find(" 0 7 "), 5, " 0 10 ");
    struct Case
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text", "a project file's idea of a state"},
        {"binary", std::string("\x00\x01\xfe\xff\x80", 5)},
        {"truncated", before.substr(0, before.size() / 3)},
        // The final newline alone carries nothing: the last value goes too.
        {"last text missing", before.substr(0, before.size() - 2)},
        {"newer version", newer},
        {"oversized", std::string(65u << 20, ' ')},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SetState(instance, c.bytes), kResultFalse) << c.name;
        EXPECT_EQ(GetState(instance), before) << c.name;
    }
    EXPECT_EQ(SetState(instance, ""), kResultOk) << "no bytes: nothing to restore";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(GetState(instance), before);
    const std::vector<float> left = PlayChord(instance, {69});
    EXPECT_GT(Rms(left, 4800, 24000), 0.02);
    EXPECT_NEAR(FundamentalByAutocorrelation(left, 4800, 24000, 48000.0), 440.0, 2.2);
}

// A state names the page its editor showed as a fraction of that editor's pages: one saved by the
// five-page editor (BROWSE last, 1.0) reopens on BROWSE in the six-page one, not on STAGE, and
// one that says nothing of its pages is such a state.
TEST(SolvaneState, AStateReopensOnThePageItWasSavedOn)
{
    TestHostApplication context;
    SolvaneInstance saved(&context);
    ASSERT_TRUE(saved.Ready());
    const std::string chunk = GetState(saved);
    // The page as a state keeps it (the page is no host parameter).
    const auto pageOf = [](const std::string& state) {
        const std::string key = " 9 StartPage ";
        const std::size_t at = state.find(key);
        return at == std::string::npos ? -1.0 : std::strtod(state.c_str() + at + key.size(), nullptr);
    };
    const std::string countKey = "31 __STATE__RESERVED__EDITOR_PAGES 1 ";
    ASSERT_NE(chunk.find(countKey + "6 "), std::string::npos) << "this editor counts six pages";
    const auto withCount = [&](const std::string& state, const std::string& count) {
        std::string edited = state;
        const std::size_t at = edited.find(countKey);
        if (at != std::string::npos)
            edited.replace(at, countKey.size() + 1, count);
        return edited;
    };
    struct Case
    {
        const char* name;
        const char* value;
        std::string count;
        double expected;
    } cases[] = {
        {"six pages, STAGE", "1.000000000e+00", countKey + "6", 1.0},
        {"five pages, BROWSE", "1.000000000e+00", countKey + "5", 0.8},
        {"five pages, FX & PLAY", "7.500000000e-01", countKey + "5", 0.6},
        // An older state, written before it named its pages (the key's name changed, its length kept).
        {"no page count, BROWSE", "1.000000000e+00", "31 __STATE__RESERVED__EDITOR_PAGEX 1 6", 0.8},
    };
    for (const Case& c : cases)
    {
        const std::string state = withCount(WithValue(chunk, "StartPage", c.value), c.count);
        ASSERT_NE(state.find(c.count + " "), std::string::npos) << c.name;
        SolvaneInstance fresh(&context);
        ASSERT_TRUE(fresh.Ready());
        ASSERT_EQ(SetState(fresh, state), kResultOk) << c.name;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::abs(pageOf(GetState(fresh)) - c.expected) > 1e-6 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_NEAR(pageOf(GetState(fresh)), c.expected, 1e-6) << c.name;
    }
}

TEST(SolvaneState, UnderTheAaxWrapperOnlyTheSecondStateOfEachPairIsTaken)
{
    TestHostApplication context(u"Velmora AAX Mantle");
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    const std::string base = GetState(instance);
    // Values a float holds exactly, so that the state gives back the very text it was given.
    const char* values[] = {"1.250000000e-01", "2.500000000e-01", "3.750000000e-01", "5.000000000e-01"};
    std::string current = base;
    for (int call = 1; call <= 4; ++call)
    {
        const std::string chunk = WithValue(base, "VOLUME_GENERAL", values[call - 1]);
        ASSERT_FALSE(chunk.empty());
        EXPECT_EQ(SetState(instance, chunk), kResultOk) << call;
        if (call % 2 == 0)
        {
            EXPECT_TRUE(WaitForState(instance, chunk)) << call;
            current = chunk;
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_EQ(GetState(instance), current) << call << ": the first of a pair is not taken";
        }
    }
}

// A host state is outside input: a value beyond what its parameter takes is brought into that
// range as it is restored, so the instrument plays and saves back what an in-range state gives.
// A value the parameter does take stays as it is, also where it lies beyond 0..1 (a bit mask of
// the modulation matrix).
TEST(SolvaneState, ValuesBeyondTheirParametersRangePlayAndSaveAsTheNearestInRange)
{
    TestHostApplication context;
    SolvaneInstance wild(&context);
    SolvaneInstance tame(&context);
    ASSERT_TRUE(wild.Ready());
    ASSERT_TRUE(tame.Ready());
    const std::string chunk = GetState(wild);
    ASSERT_FALSE(chunk.empty());
    struct Case
    {
        const char* name;
        const char* value;
        const char* expected;
        const char* hostTitle; // the host's name of a host-visible parameter
        double hostValue;
    };
    const Case cases[] = {
        {"VOLUME_GENERAL", "1.000000000e+38", "1.000000000e+00", "Master Volume", 1.0},
        {"VOLUME_GENERAL", "-3.000000000e+00", "0.000000000e+00", "Master Volume", 0.0},
        {"VOLUME_GENERAL", "7.500000000e-01", "7.500000000e-01", "Master Volume", 0.75},
        // An internal list (the voice count): its items lie in 0..1 too.
        {"NBR_VOICES", "7.000000000e+00", "1.000000000e+00", nullptr, 0.0},
        {"MATRIX_LINE_5", "9.600000000e+01", "9.600000000e+01", nullptr, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        const std::string given = WithValue(chunk, c.name, c.value);
        const std::string expected = WithValue(chunk, c.name, c.expected);
        ASSERT_FALSE(given.empty());
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(SetState(tame, expected), kResultOk);
        ASSERT_TRUE(WaitForState(tame, expected));
        ASSERT_EQ(SetState(wild, given), kResultOk);
        EXPECT_TRUE(WaitForState(wild, expected)) << "saved back as given";
        // The host reads the value in range too.
        if (c.hostTitle != nullptr)
        {
            const ParamID id = IdOf(*wild.mController, c.hostTitle);
            ASSERT_NE(id, kNoParamId);
            EXPECT_EQ(wild.mController->getParamNormalized(id), c.hostValue);
        }
        // What plays: the same level and pitch as the state in range (A4, 440 Hz).
        const std::vector<float> heard = PlayChord(wild, {69});
        const std::vector<float> reference = PlayChord(tame, {69});
        const double level = Rms(heard, 4800, 24000);
        const double referenceLevel = Rms(reference, 4800, 24000);
        bool finite = true;
        for (float v : heard)
            finite = finite && std::isfinite(v);
        EXPECT_TRUE(finite);
        EXPECT_NEAR(level, referenceLevel, 0.02 * referenceLevel + 1e-6)
            << "rms " << level << " (in range " << referenceLevel << ")";
        std::printf("%s %s: rms %.6f, in range %.6f\n", c.name, c.value, level, referenceLevel);
    }
}

TEST(SolvaneDefaultPreset, AFreshInstancePlaysEveryNoteOfAChord)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    // C4, E4, G4: no fundamental is a harmonic of another.
    const std::vector<float> left = PlayChord(instance, {60, 64, 67});
    const Spectrum spectrum(left, 9600, 12000, 48000.0);
    for (double hz : {261.626, 329.628, 391.995})
        EXPECT_GT(spectrum.Relative(hz), 0.3) << hz << " Hz is heard";
}
