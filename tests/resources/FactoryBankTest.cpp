// The factory bank as a musician meets it: every preset of the bundle is the table's entry, written
// by the preset record's writer, and every one of them, played through the engine library as the
// engine host plays it (the description's values, a chord held and let go, a single high note),
// is audible, clean, decays unless it is a drone, and sounds unlike every other preset.

#include "SolvaneResources.h"
#include "common/EngineLibrary.h"
#include "common/FlushDenormals.h"
#include "engine/SpectrumMeasure.h"
#include "tools/factory-bank/FactoryTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "processorinterface/ProcessorInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#if defined(SOLVANE_FACTORY_TABLE) && defined(SOLVANE_PROCESSOR_LIBRARY)
namespace
{
namespace fs = std::filesystem;
using namespace Velmora::Processor;
using SolvaneTest::EngineLibrary;
using SolvaneTest::SolvaneResources;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::WrapperLib::ParameterDescriptor;

constexpr float kRate = 44100.0f;
constexpr double kHeldDbMin = -30.0;
constexpr double kPeakDbMax = -0.5;
constexpr double kDcMax = 0.01;
constexpr double kReleasedDbMax = -60.0; // the end of the release, absolute
constexpr double kDistanceMin = 0.2;     // between any two presets' features

fs::path BankFolder() { return fs::path(SOLVANE_FACTORY_PRESETS) / "Solvane V3" / "Factory" / "Factory"; }

class SilentHandler final : public IProcessorHandler
{
public:
    void LogMessage(const char*, std::int32_t) override {}
    void DumpData(const void*, std::uint64_t) override {}
};

struct Take
{
    std::vector<float> mLeft, mRight;
};

double Db(double x) { return x > 0.0 ? 20.0 * std::log10(x) : -400.0; }

double RmsDb(const Take& t, double from, double to)
{
    const auto a = static_cast<std::size_t>(from * kRate), b = std::min(static_cast<std::size_t>(to * kRate), t.mLeft.size());
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i)
        sum += 0.5 * (double(t.mLeft[i]) * t.mLeft[i] + double(t.mRight[i]) * t.mRight[i]);
    return Db(std::sqrt(sum / double(std::max<std::size_t>(b - a, 1))));
}

// The preset played by a fresh processor of the engine library: its values sent as the engine
// host sends them (list parameters as their items' engine values), the default program under
// them; the keys go down at 0 and up at `held` seconds, rendered until `total`.
class Player
{
public:
    Player()
    {
        for (const ParameterDescriptor* descriptor : SolvaneResources::FileParameters())
            mDescriptors[descriptor->mName] = descriptor;
    }

    bool Ok() const { return static_cast<bool>(mFactory); }

    // "" when every value names a parameter the engine receives or one of the macros' own (their
    // positions and mappings), else the first that does neither.
    std::string Unknown(const PresetData& record) const
    {
        constexpr uint32_t kMacroRoles =
            ParameterDescriptor::kMappable | ParameterDescriptor::kIsMappingParam | ParameterDescriptor::kIsMappingAmount |
            ParameterDescriptor::kIsMappingEnvelopeAmount | ParameterDescriptor::kIsMappingBaseValue |
            ParameterDescriptor::kIsMappingTotalValue | ParameterDescriptor::kIsMappingMinimum |
            ParameterDescriptor::kIsMappingMaximum | ParameterDescriptor::kIsMacroName;
        for (const auto& [name, value] : record.mValues)
        {
            const auto found = mDescriptors.find(name);
            if (found == mDescriptors.end() ||
                (!found->second->mSendToEngine && !found->second->HasMappingRole(kMacroRoles)))
                return name;
        }
        return "";
    }

    Take Play(const PresetData& record, const std::vector<std::uint8_t>& keys, double held, double total,
              double start = 0.0)
    {
        IProcessor* created = mFactory->CreateProcessor();
        std::unique_ptr<IProcessor_V5> processor(dynamic_cast<IProcessor_V5*>(created));
        if (!processor)
        {
            delete created;
            return {};
        }
        processor->Init(&mHandler);
        processor->SetUpProcessing(&kRate);
        processor->SetState(nullptr, 0);
        std::map<std::string, std::uint32_t> ids;
        const std::int32_t count = processor->GetInfo()->mParameterNumber;
        for (std::int32_t index = 0; index < count; ++index)
        {
            std::uint32_t id = 0;
            ParameterInfo info{};
            if (processor->GetParameterInfo(static_cast<std::uint32_t>(index), &id, &info))
                ids[info.mName] = id;
        }
        for (const auto& [name, value] : record.mValues)
        {
            const auto descriptor = mDescriptors.find(name);
            if (descriptor == mDescriptors.end())
                continue;
            const auto id = ids.find(descriptor->second->mEngineParamName);
            if (id != ids.end())
                processor->SetParameter(id->second, SolvaneResources::EngineValueOf(*descriptor->second, value));
        }

        SolvaneTest::FlushDenormals ftz;
        const std::uint32_t frames = processor->GetInfo()->mBlockSize;
        std::vector<float> left(frames), right(frames);
        float* outputs[2] = {left.data(), right.data()};
        const auto blocks = static_cast<std::size_t>(total * kRate / frames);
        const auto onBlock = static_cast<std::size_t>(start * kRate / frames);
        const auto offBlock = static_cast<std::size_t>(held * kRate / frames);
        Take take;
        take.mLeft.reserve(blocks * frames);
        take.mRight.reserve(blocks * frames);
        std::vector<VelmoraMIDIPacket> midi;
        std::size_t quiet = 0;
        for (std::size_t b = 0; b < blocks; ++b)
        {
            midi.clear();
            if (b == onBlock || b == offBlock)
                for (std::uint8_t key : keys)
                {
                    VelmoraMIDIPacket packet{};
                    packet.mStatus = b == onBlock ? 0x90 : 0x80;
                    packet.mData1 = key;
                    packet.mData2 = b == onBlock ? 100 : 0;
                    packet.mLength = 3;
                    midi.push_back(packet);
                }
            VelmoraProcessData block = MakeProcessData();
            block.mOutputs = outputs;
            block.mOutputsNb = 2;
            block.mFrames = frames;
            block.mMidi = midi.data();
            block.mMidiCount = static_cast<std::uint32_t>(midi.size());
            block.mTimeInfo.mTempo = 120.0f;
            block.mTimeInfoV1.mTempo = 120.0f;
            RunEngineBlock(*processor, 5, block);
            take.mLeft.insert(take.mLeft.end(), left.begin(), left.end());
            take.mRight.insert(take.mRight.end(), right.begin(), right.end());
            // Once the release has been silent for a tenth of a second, the rest is silence too.
            float level = 0.0f;
            for (std::uint32_t i = 0; i < frames; ++i)
                level = std::max({level, std::fabs(left[i]), std::fabs(right[i])});
            quiet = level < 3e-5f ? quiet + frames : 0;
            if (b > offBlock && quiet > static_cast<std::size_t>(0.1 * kRate))
            {
                take.mLeft.resize(blocks * frames, 0.0f);
                take.mRight.resize(blocks * frames, 0.0f);
                break;
            }
        }
        processor->Terminate();
        return take;
    }

private:
    std::unique_ptr<IProcessorFactory> mFactory = EngineLibrary::Get().Factory();
    SilentHandler mHandler;
    std::map<std::string, const ParameterDescriptor*> mDescriptors;
};

// What the table prints for one preset and what the distance is measured on.
struct Figures
{
    std::string mName;
    bool mDrone = false;
    double mHeldDb = 0, mPeakDb = 0, mDc = 0, mReleasedDb = 0, mHighDb = 0, mHighPeakDb = 0;
    bool mFinite = true;
    double mCentroid = 0; // Hz, from the onset
    double mWidth = 0;    // side over mid level, while held
    std::vector<double> mEnvelope; // dB of 0.25 s stretches over the 4 s
    double mFlutter = 0; // mean level step between 20 ms stretches while held, dB: gates and tremolos
};

Figures Measure(const std::string& name, const Take& chord, const Take& high)
{
    Figures f;
    f.mName = name;
    double peak = 0, sumL = 0, sumR = 0, mid = 0, side = 0;
    const auto a = static_cast<std::size_t>(0.5 * kRate), b = static_cast<std::size_t>(2.0 * kRate);
    for (std::size_t i = 0; i < chord.mLeft.size(); ++i)
    {
        const double l = chord.mLeft[i], r = chord.mRight[i];
        f.mFinite = f.mFinite && std::isfinite(l) && std::isfinite(r);
        peak = std::max({peak, std::fabs(l), std::fabs(r)});
        if (i >= a && i < b)
        {
            sumL += l, sumR += r;
            mid += (l + r) * (l + r), side += (l - r) * (l - r);
        }
    }
    for (std::size_t i = 0; i < high.mLeft.size(); ++i)
    {
        f.mFinite = f.mFinite && std::isfinite(high.mLeft[i]) && std::isfinite(high.mRight[i]);
        peak = std::max({peak, std::fabs(double(high.mLeft[i])), std::fabs(double(high.mRight[i]))});
    }
    f.mPeakDb = Db(peak);
    f.mDc = std::max(std::fabs(sumL), std::fabs(sumR)) / double(b - a);
    f.mWidth = mid > 0 ? std::sqrt(side / mid) : 0.0;
    f.mHeldDb = RmsDb(chord, 0.0, 2.0);
    f.mReleasedDb = RmsDb(chord, 3.75, 4.0);
    f.mHighDb = RmsDb(high, 0.0, 0.75);
    f.mHighPeakDb = Db(peak);
    // Brightness from just after the onset, where plucks and pads alike are sounding.
    const auto onset = static_cast<std::size_t>(0.05 * kRate);
    std::vector<float> mono(16384);
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (chord.mLeft[onset + i] + chord.mRight[onset + i]);
    f.mCentroid = SolvaneTest::SpectralCentroid(mono, 0, mono.size(), kRate);
    for (int s = 0; s < 16; ++s)
        f.mEnvelope.push_back(std::max(RmsDb(chord, 0.25 * s, 0.25 * (s + 1)), -90.0));
    double previous = std::max(RmsDb(chord, 0.5, 0.52), -90.0), steps = 0;
    for (int s = 1; s < 75; ++s)
    {
        const double level = std::max(RmsDb(chord, 0.5 + 0.02 * s, 0.52 + 0.02 * s), -90.0);
        steps += std::fabs(level - previous);
        previous = level;
    }
    f.mFlutter = steps / 74.0;
    return f;
}

// Octaves of brightness, the level envelope in 20 dB steps, the stereo width and the flutter.
double Distance(const Figures& x, const Figures& y)
{
    double sum = 0.0;
    const double centroid = std::log2(std::max(x.mCentroid, 20.0) / std::max(y.mCentroid, 20.0));
    sum += centroid * centroid;
    for (std::size_t s = 0; s < x.mEnvelope.size(); ++s)
    {
        const double d = (x.mEnvelope[s] - y.mEnvelope[s]) / 20.0;
        sum += d * d / 4.0;
    }
    const double width = 2.0 * (x.mWidth - y.mWidth);
    sum += width * width;
    const double flutter = (x.mFlutter - y.mFlutter) / 3.0;
    sum += flutter * flutter;
    return std::sqrt(sum);
}

class FactoryBank : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SolvaneResources::Loaded()) << SolvaneResources::Loader().GetReadError();
        ASSERT_TRUE(EngineLibrary::Get().Loaded()) << EngineLibrary::Get().Error();
        ASSERT_NO_THROW(mTable = ReadFactoryTable(SOLVANE_FACTORY_TABLE));
        ASSERT_FALSE(mTable.empty());
    }

    std::vector<FactoryEntry> mTable;
};

TEST_F(FactoryBank, TheBundleHoldsTheTableWrittenByThePresetWriter)
{
    std::vector<std::string> files;
    for (const auto& item : fs::directory_iterator(BankFolder()))
        files.push_back(item.path().filename().string());
    EXPECT_EQ(files.size(), mTable.size()) << "the bank and the table differ";
    Player player;
    std::map<std::string, int> perType, perMode;
    for (const FactoryEntry& entry : mTable)
    {
        SCOPED_TRACE(entry.mName);
        PresetData record;
        ASSERT_TRUE(PresetData::ReadPresetFile((BankFolder() / entry.mName).string(), record, PresetData::kNormalize));
        EXPECT_EQ(record.mId.mName, entry.mName);
        EXPECT_EQ(record.mId.mPack, "Factory");
        EXPECT_TRUE(record.mId.mIsFactory);
        // Normalising after the load keeps the table's classification as it is.
        EXPECT_EQ(record.mId.mType, entry.mType);
        EXPECT_EQ(record.mId.mSubtype, entry.mSubtype);
        EXPECT_EQ(record.mId.mComment, entry.mComment);
        EXPECT_EQ(record.mId.mSoundDesigner, entry.mDesigner);
        EXPECT_EQ(record.mValues.at("SYNTH_MODE"), SynthModeValue(entry.mMode));
        for (const auto& [name, value] : entry.mValues)
            EXPECT_EQ(record.FindValue(name), value) << name;
        EXPECT_EQ(player.Unknown(record), "") << "a value the engine never receives";
        ++perType[entry.mType];
        ++perMode[entry.mMode];
    }
    // The featured list names presets of the table only, and a first sound for every synth mode.
    std::ifstream featured(fs::path(SOLVANE_FACTORY_PRESETS) / "Solvane V3" / "presets.featured.xml");
    ASSERT_TRUE(featured.is_open());
    const std::string list((std::istreambuf_iterator<char>(featured)), std::istreambuf_iterator<char>());
    std::map<std::string, int> featuredModes;
    const std::string prefix = "path=\"Solvane V3/Factory/Factory/";
    for (auto at = list.find(prefix); at != std::string::npos; at = list.find(prefix, at + 1))
    {
        const auto begin = at + prefix.size();
        const std::string name = list.substr(begin, list.find('"', begin) - begin);
        const auto entry = std::find_if(mTable.begin(), mTable.end(), [&](const FactoryEntry& e) { return e.mName == name; });
        EXPECT_NE(entry, mTable.end()) << "the featured list names " << name << ", which the bank lacks";
        if (entry != mTable.end())
            ++featuredModes[entry->mMode];
    }
    EXPECT_EQ(list.find("Solvane V3/Factory/Factory/Init"), list.find(prefix) + 6) << "Init stays the first";
    for (const char* mode : {"S5", "VS", "S5+VS"})
        EXPECT_GT(featuredModes[mode], 0) << "no featured sound for " << mode;

    std::printf("factory bank: %zu presets;", mTable.size());
    for (const auto& [mode, n] : perMode)
        std::printf(" %s %d", mode.c_str(), n);
    std::printf("\n ");
    for (const auto& [type, n] : perType)
        std::printf(" %s %d;", type.c_str(), n);
    std::printf("\n");
}

// Init is where a musician starts: a bright saw (harmonics far up, not a filtered near-sine) that
// starts at once and is gone soon after the key goes up.
TEST_F(FactoryBank, InitIsAnOpenSawWithAQuickAttackAndAShortRelease)
{
    PresetData record;
    ASSERT_TRUE(PresetData::ReadPresetFile((BankFolder() / "Init").string(), record, 0));
    Player player;
    ASSERT_TRUE(player.Ok());
    // The key goes down a quarter second after the load, when the knobs have settled, and up at 1.25 s.
    const Take take = player.Play(record, {60}, 1.25, 1.75, 0.25);
    ASSERT_FALSE(take.mLeft.empty());
    const double held = RmsDb(take, 0.75, 1.25);
    EXPECT_GT(held, kHeldDbMin);
    EXPECT_GT(RmsDb(take, 0.26, 0.27), held - 3.0) << "the attack is slow";
    std::vector<float> mono(take.mLeft.begin() + static_cast<long>(0.75 * kRate),
                            take.mLeft.begin() + static_cast<long>(0.75 * kRate) + 16384);
    const std::vector<double> power = SolvaneTest::PowerSpectrum(mono, 8192);
    const auto harmonicDb = [&](int n) {
        const double binHz = kRate / 8192.0;
        double top = 1e-30;
        for (double f = 0.97 * 261.6 * n; f < 1.03 * 261.6 * n; f += binHz)
            top = std::max(top, power[static_cast<std::size_t>(f / binHz)]);
        return 10.0 * std::log10(top);
    };
    // A saw's tenth harmonic is 20 dB under its first; a closed filter leaves far less.
    EXPECT_GT(harmonicDb(10), harmonicDb(1) - 30.0) << "the filter closes the saw";
    // Within 150 ms of the key going up the note is silence, 60 dB under its held level.
    const double after = RmsDb(take, 1.40, 1.45);
    EXPECT_LT(after, held - 60.0) << "the release is long: " << after - held << " dB 150 ms after the key";
}

TEST_F(FactoryBank, EveryPresetIsAudibleCleanDecaysAndSoundsItsOwn)
{
    const auto start = std::chrono::steady_clock::now();
    Player player;
    ASSERT_TRUE(player.Ok());
    // Each preset on a processor of its own, a few at a time.
    std::vector<Figures> figures(mTable.size());
    std::vector<std::string> unread;
    std::mutex unreadLock;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < mTable.size(); i = next++)
        {
            const FactoryEntry& entry = mTable[i];
            PresetData record;
            if (!PresetData::ReadPresetFile((BankFolder() / entry.mName).string(), record, 0))
            {
                std::lock_guard<std::mutex> lock(unreadLock);
                unread.push_back(entry.mName);
                continue;
            }
            const Take chord = player.Play(record, {48, 52, 55}, 2.0, 4.0);
            const Take high = player.Play(record, {72}, 0.75, 1.0);
            figures[i] = Measure(entry.mName, chord, high);
            figures[i].mDrone = std::find(entry.mFlags.begin(), entry.mFlags.end(), "drone") != entry.mFlags.end();
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 4u); ++t)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();
    ASSERT_TRUE(unread.empty()) << unread.front() << " is no preset file";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("%-24s %7s %7s %7s %8s %7s %7s %6s %6s %s\n", "preset", "held", "peak", "C5", "release", "DC",
                "centre", "width", "flutr", "nearest");
    for (std::size_t i = 0; i < figures.size(); ++i)
    {
        const Figures& f = figures[i];
        SCOPED_TRACE(f.mName);
        std::size_t nearest = i;
        double distance = 1e9;
        for (std::size_t j = 0; j < figures.size(); ++j)
            if (j != i && Distance(f, figures[j]) < distance)
                distance = Distance(f, figures[j]), nearest = j;
        std::printf("%-24s %7.1f %7.1f %7.1f %8.1f %7.4f %7.0f %6.2f %6.2f %s %.2f%s\n", f.mName.c_str(), f.mHeldDb,
                    f.mPeakDb, f.mHighDb, f.mReleasedDb, f.mDc, f.mCentroid, f.mWidth, f.mFlutter,
                    nearest == i ? "-" : figures[nearest].mName.c_str(), distance, f.mDrone ? " drone" : "");
        EXPECT_TRUE(f.mFinite);
        EXPECT_GT(f.mHeldDb, kHeldDbMin) << "the chord is hardly heard";
        EXPECT_GT(f.mHighDb, kHeldDbMin) << "C5 is hardly heard";
        EXPECT_LT(f.mPeakDb, kPeakDbMax) << "the output clips";
        EXPECT_LT(f.mDc, kDcMax);
        if (!f.mDrone)
        {
            EXPECT_LT(f.mReleasedDb, kReleasedDbMax) << "still sounding 1.75 s after the keys went up";
        }
        if (nearest != i)
        {
            EXPECT_GT(distance, kDistanceMin) << "sounds like " << figures[nearest].mName;
        }
    }
    std::printf("rendered %zu presets (%.0f s of sound) in %.1f s\n", figures.size(), 5.0 * double(figures.size()),
                seconds);
}
// Every modulation a preset sets up is heard: with a matrix line, or the first instrument's wheel
// modulation (with the wheel pushed all the way), taken out again, the preset sounds different. A
// route to a destination its synth mode does not use would change nothing.
TEST_F(FactoryBank, EveryModulationRouteThePresetSetsIsHeard)
{
    Player player;
    ASSERT_TRUE(player.Ok());
    const auto apart = [](const Take& a, const Take& b) {
        double difference = 0.0, level = 0.0;
        for (std::size_t i = 0; i < std::min(a.mLeft.size(), b.mLeft.size()); ++i)
        {
            const double d = double(a.mLeft[i]) - b.mLeft[i];
            difference += d * d;
            level += double(a.mLeft[i]) * a.mLeft[i];
        }
        return level > 0.0 ? std::sqrt(difference / level) : 0.0;
    };
    const std::vector<std::string> wheelRoutes = {"WHEEL_FREQ_A", "WHEEL_FREQ_B", "WHEEL_PW_A", "WHEEL_PW_B",
                                                  "WHEEL_FILTRE"};
    int routes = 0;
    for (const FactoryEntry& entry : mTable)
    {
        SCOPED_TRACE(entry.mName);
        PresetData record;
        ASSERT_TRUE(PresetData::ReadPresetFile((BankFolder() / entry.mName).string(), record, 0));
        const bool wheel = std::any_of(wheelRoutes.begin(), wheelRoutes.end(), [&](const std::string& name) {
            const auto value = record.FindValue(name);
            return value && *value > 0.5f;
        });
        // The wheel's own matrix line and the wheel modulation are heard with the wheel pushed.
        const auto wheelLine = record.FindValue("MATRIX_LINE_8");
        if (wheel || (wheelLine && *wheelLine != 0.0f))
            record.mValues["VST3_CtrlModWheel"] = 1.0f;
        std::vector<std::pair<std::string, PresetData>> without;
        for (int line = 1; line <= 11; ++line)
        {
            const std::string name = "MATRIX_LINE_" + std::to_string(line);
            const auto value = record.FindValue(name);
            if (value && *value != 0.0f)
            {
                PresetData other = record;
                other.mValues[name] = 0.0f;
                without.emplace_back(name, other);
            }
        }
        if (wheel)
        {
            PresetData other = record;
            for (const std::string& name : wheelRoutes)
                other.mValues[name] = 0.0f;
            without.emplace_back("the wheel modulation", other);
        }
        if (without.empty())
            continue;
        const Take with = player.Play(record, {60}, 1.5, 1.6);
        // The engine plays a preset the same every time, or a difference would prove nothing.
        ASSERT_EQ(apart(with, player.Play(record, {60}, 1.5, 1.6)), 0.0);
        for (const auto& [route, other] : without)
        {
            ++routes;
            const double change = apart(with, player.Play(other, {60}, 1.5, 1.6));
            std::printf("%-24s %-22s %.3f\n", entry.mName.c_str(), route.c_str(), change);
            // Taken out, the route changes the note by more than 2 % of its level (-34 dB).
            EXPECT_GT(change, 0.02) << route << " changes nothing in mode " << entry.mMode;
        }
    }
    EXPECT_GT(routes, 0);
}
}
#endif
