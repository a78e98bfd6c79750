// The instrument's description held against the engine library itself, loaded by path and
// reached only through its factory and processor interface, as the engine host reaches it: every
// parameter the engine lists is declared with its kind and size, every default is what the
// engine's own program starts with, and every displayed value is the engine's value text.

#include "SolvaneResources.h"
#include "processorinterface/ProcessorInterface.h"
#include "common/EngineLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::Processor;
using SolvaneTest::EngineLibrary;
using Velmora::WrapperLib::ParameterDescriptor;
using SolvaneTest::SolvaneResources;

constexpr std::uint64_t kRecordSize = 1072;

class SilentHandler final : public IProcessorHandler
{
public:
    void LogMessage(const char*, std::int32_t) override {}
    void DumpData(const void*, std::uint64_t) override {}
};

// One processor past Init and set-up with its default program applied, as the host has it
// before the first block.
class Engine
{
public:
    Engine()
    {
        auto factory = EngineLibrary::Get().Factory();
        if (!factory)
            return;
        IProcessor* created = factory->CreateProcessor();
        mProcessor.reset(dynamic_cast<IProcessor_V5*>(created));
        if (!mProcessor)
        {
            delete created;
            return;
        }
        mProcessor->Init(&mHandler);
        const float rate = 48000.0f;
        mProcessor->SetUpProcessing(&rate);
        mProcessor->SetState(nullptr, 0);
    }
    ~Engine()
    {
        if (mProcessor)
            mProcessor->Terminate();
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    explicit operator bool() const { return mProcessor != nullptr; }
    IProcessor_V5* operator->() const { return mProcessor.get(); }

    std::vector<std::uint8_t> State() const
    {
        std::vector<std::uint8_t> bytes(kRecordSize);
        std::uint64_t size = kRecordSize;
        EXPECT_TRUE(mProcessor->GetState(bytes.data(), &size));
        return bytes;
    }

    // The value text of a parameter as the host receives it, or "" when none is reported.
    std::string ValueText(std::uint32_t id)
    {
        DataPacket* list = nullptr;
        std::int32_t count = 0;
        while (mProcessor->GetOutputDataChanges(&list, &count))
        {
        }
        mProcessor->RequestValueText(id);
        if (!mProcessor->GetOutputDataChanges(&list, &count) || count != 1 || list[0].mData == nullptr)
            return "";
        return std::string(static_cast<const char*>(list[0].mData));
    }

private:
    SilentHandler mHandler;
    std::unique_ptr<IProcessor_V5> mProcessor;
};

struct EngineParameter
{
    std::uint32_t mId;
    ParameterInfo mInfo;
};

// What an engine parameter's value depends on, set to x on the way: per-voice pans take effect
// only in per-voice mode, and the pad's text shows both axes, X first.
void SetContext(Engine& engine, const std::string& name, float x, const std::map<std::string, std::uint32_t>& ids)
{
    if (name.rfind("VS_VCA_PAN", 0) == 0 && name != "VS_VCA_PAN0")
        engine->SetParameter(ids.at("VS_VCA_VOICE"), 1.0f);
    if (name == "PAD_X")
        engine->SetParameter(ids.at("PAD_Y"), x);
    if (name == "PAD_Y")
        engine->SetParameter(ids.at("PAD_X"), x);
}

class SolvaneEngineLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SolvaneResources::Loaded()) << SolvaneResources::Loader().GetReadError();
        ASSERT_TRUE(EngineLibrary::Get().Loaded()) << EngineLibrary::Get().Error();
        ASSERT_TRUE(mEngine);
        const std::int32_t count = mEngine->GetInfo()->mParameterNumber;
        ASSERT_GT(count, 0);
        for (std::int32_t index = 0; index < count; ++index)
        {
            // Preset as the engine host presets it: a value parameter unless the engine says
            // otherwise.
            EngineParameter parameter{};
            parameter.mInfo.mMaxValue = 1.0f;
            parameter.mInfo.mKind = ParameterInfo::kKindValue;
            ASSERT_TRUE(mEngine->GetParameterInfo(static_cast<std::uint32_t>(index), &parameter.mId, &parameter.mInfo));
            mParameters.push_back(parameter);
            mIds[parameter.mInfo.mName] = parameter.mId;
        }
    }

    Engine mEngine;
    std::vector<EngineParameter> mParameters;
    std::map<std::string, std::uint32_t> mIds;
};

TEST_F(SolvaneEngineLibrary, EveryParameterTheEngineListsIsDeclaredWithItsKind)
{
    for (const EngineParameter& parameter : mParameters)
    {
        const std::string name = parameter.mInfo.mName;
        const auto declaring = SolvaneResources::Declaring(name);
        EXPECT_FALSE(declaring.empty()) << name << " is not declared";
        for (const ParameterDescriptor* descriptor : declaring)
        {
            SCOPED_TRACE(descriptor->mName);
            const bool data = parameter.mInfo.mKind == ParameterInfo::kKindData;
            EXPECT_EQ(descriptor->mDefaultValue.IsFloat(), !data && SolvaneResources::DataOutputs().count(name) == 0);
            if (data)
            {
                EXPECT_EQ(descriptor->mDefaultValue.GetSize(), parameter.mInfo.mDataSize);
            }
            if (parameter.mInfo.mValuesNb > 0)
            {
                EXPECT_EQ(descriptor->GetItemCount(), static_cast<std::size_t>(parameter.mInfo.mValuesNb));
            }
        }
    }
}

TEST_F(SolvaneEngineLibrary, EngineDataFitsTheParametersThatReceiveIt)
{
    // A fresh processor reports its four current waves at once; a value text follows a request.
    Engine fresh;
    ASSERT_TRUE(fresh);
    DataPacket* list = nullptr;
    std::int32_t count = 0;
    ASSERT_TRUE(fresh->GetOutputDataChanges(&list, &count));
    std::map<std::int32_t, std::uint64_t> reported;
    for (std::int32_t i = 0; i < count; ++i)
        reported[list[i].mId] = list[i].mSize;
    fresh->RequestValueText(mIds.at("CUTOFF_FILTER"));
    ASSERT_TRUE(fresh->GetOutputDataChanges(&list, &count));
    ASSERT_EQ(count, 1);
    reported[list[0].mId] = list[0].mSize;

    ASSERT_EQ(reported.size(), SolvaneResources::DataOutputs().size());
    for (const EngineParameter& parameter : mParameters)
    {
        const auto found = reported.find(static_cast<std::int32_t>(parameter.mId));
        if (found == reported.end())
            continue;
        const auto declaring = SolvaneResources::Declaring(parameter.mInfo.mName);
        ASSERT_EQ(declaring.size(), 1u) << parameter.mInfo.mName;
        EXPECT_EQ(declaring.front()->mDefaultValue.GetSize(), found->second) << parameter.mInfo.mName;
    }
}

TEST_F(SolvaneEngineLibrary, DefaultsAreWhatTheEngineProgramStartsWith)
{
    for (const EngineParameter& parameter : mParameters)
    {
        const std::string name = parameter.mInfo.mName;
        if (SolvaneResources::DataOutputs().count(name) != 0)
            continue;
        float engineDefault = 0.0f;
        ASSERT_TRUE(mEngine->GetParameter(parameter.mId, &engineDefault)) << name;

        for (const ParameterDescriptor* descriptor : SolvaneResources::Declaring(name))
        {
            SCOPED_TRACE(descriptor->mName);
            ASSERT_TRUE(descriptor->mDefaultValue.IsFloat());
            const float ours = SolvaneResources::EngineValueOf(*descriptor, descriptor->mDefaultValue.GetFloat());
            Engine fromEngine;
            Engine fromFile;
            SetContext(fromEngine, name, engineDefault, mIds);
            SetContext(fromFile, name, engineDefault, mIds);
            fromEngine->SetParameter(parameter.mId, engineDefault);
            fromFile->SetParameter(parameter.mId, ours);
            // The same program, or (for a list over a continuous engine parameter) the same value
            // as the engine describes it.
            if (fromEngine.State() == fromFile.State())
                continue;
            const std::string engineText = fromEngine.ValueText(parameter.mId);
            EXPECT_TRUE(!engineText.empty() && engineText == fromFile.ValueText(parameter.mId))
                << "engine default " << engineDefault << " (\"" << engineText << "\"), the file sends " << ours;
        }
    }
}

// The last number of a value text and the size of its last digit ("49 (1.00 Hz)" gives 1.00 and
// 0.01); false when the text holds no number.
bool LastNumber(const std::string& text, double& value, double& unit)
{
    // Numbers are [-+]digits[.digits], scanned left to right; the last one wins.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string last;
    for (std::size_t i = 0; i < text.size();)
    {
        std::size_t start = i;
        std::size_t j = i;
        if (text[j] == '-' || text[j] == '+')
            ++j;
        if (j >= text.size() || !isDigit(text[j]))
        {
            ++i;
            continue;
        }
        while (j < text.size() && isDigit(text[j]))
            ++j;
        if (j + 1 < text.size() && text[j] == '.' && isDigit(text[j + 1]))
        {
            ++j;
            while (j < text.size() && isDigit(text[j]))
                ++j;
        }
        last = text.substr(start, j - start);
        i = j;
    }
    if (last.empty())
        return false;
    value = std::stod(last);
    const std::size_t dot = last.find('.');
    unit = dot == std::string::npos ? 1.0 : std::pow(10.0, -static_cast<double>(last.size() - dot - 1));
    return true;
}

TEST_F(SolvaneEngineLibrary, DisplayedValuesAreTheEngineValueTexts)
{
    // At both ends and in the middle of its travel, a continuous parameter shows through its
    // mapping the value the engine's own text gives (within the text's last digit).
    int compared = 0;
    for (const EngineParameter& parameter : mParameters)
    {
        for (const ParameterDescriptor* descriptor : SolvaneResources::Declaring(parameter.mInfo.mName))
        {
            if (descriptor->mHasItems || !descriptor->mDefaultValue.IsFloat())
                continue;
            const auto engineText = [&](float x) {
                Engine engine;
                SetContext(engine, parameter.mInfo.mName, x, mIds);
                engine->SetParameter(parameter.mId, x);
                return engine.ValueText(parameter.mId);
            };
            // The second instrument's cutoff the engine writes as its knob position (0-99) is read
            // in the hertz its filter takes from that position: 15.38 Hz times 1.084 per percent.
            // The master tune the engine writes as its knob's travel (-100 % to +100 %) is read in
            // the cents it detunes by (SolvaneProcessing.TheTuningsTextIsTheDetuneTheEnginePlays
            // measures them): the two agree in sign and grow together.
            if (descriptor->mName == "TUNE_GENERAL")
            {
                ASSERT_EQ(descriptor->mUnit, "cents");
                double previous = -1e9;
                for (const float x : {0.0f, 0.25f, 0.75f, 1.0f})
                {
                    SCOPED_TRACE(descriptor->mName + " at " + std::to_string(x));
                    double shown = 0.0;
                    double unit = 0.0;
                    ASSERT_TRUE(LastNumber(engineText(x), shown, unit)) << engineText(x);
                    const double cents = descriptor->mMapping.ToPlain(x);
                    EXPECT_EQ(cents > 0.0, shown > 0.0) << cents << " cents against \"" << engineText(x) << "\"";
                    EXPECT_GT(cents, previous);
                    previous = cents;
                    ++compared;
                }
                continue;
            }
            // Other values in hertz whose engine text is the bare number (the chorus rate) are
            // compared below as they stand.
            if (descriptor->mName == "VS_FILTER_CUT")
            {
                ASSERT_EQ(descriptor->mUnit, "Hz");
                ASSERT_EQ(engineText(1.0f).find("Hz"), std::string::npos) << "the engine writes it as its knob position";
                for (const float x : {0.0f, 0.25f, 0.5f, 0.83f, 1.0f})
                {
                    SCOPED_TRACE(descriptor->mName + " at " + std::to_string(x));
                    const double hertz = 15.38 * std::pow(1.084, 100.0 * x);
                    EXPECT_NEAR(descriptor->mMapping.ToPlain(x), hertz, 1e-3 * hertz);
                    ++compared;
                }
                continue;
            }
            // A level the engine writes as a plain fraction of its range the musician reads in
            // percent: the two agree once the engine's top is scaled to the knob's.
            double scale = 1.0;
            {
                const std::string top = engineText(1.0f);
                double shown = 0.0;
                double unit = 0.0;
                if (descriptor->mUnit == "%" && top.find('%') == std::string::npos && LastNumber(top, shown, unit) &&
                    shown != 0.0)
                    scale = descriptor->mMapping.ToPlain(1.0) / shown;
            }
            for (const float x : {0.0f, 0.5f, 1.0f})
            {
                SCOPED_TRACE(descriptor->mName + " at " + std::to_string(x));
                const std::string text = engineText(x);
                double shown = 0.0;
                double unit = 0.0;
                if (!LastNumber(text, shown, unit))
                    continue; // the engine shows no value for it
                shown *= scale;
                unit *= scale;
                const double mapped = descriptor->mMapping.ToPlain(x);
                EXPECT_NEAR(mapped, shown, unit + 1e-3 * std::fabs(shown)) << "engine text \"" << text << "\"";
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100);
}
}
