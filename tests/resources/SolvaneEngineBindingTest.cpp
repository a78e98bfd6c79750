// The instrument's description bound to the real engine library by the engine manager, as the
// plug-in binds it when its engine is placed: every engine parameter the description declares
// is found by name, and moving each bound parameter through the handler moves the engine.

#include "SolvaneResources.h"

#include "basictools/Resources.h"
#include "common/LogCapture.h"
#include "wrapperlib/src/Controller/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace Velmora::WrapperLib;
using SolvaneTest::SolvaneResources;

namespace
{
// Set in an id, this bit selects the internal descriptors: 0x80000003 addresses internal
// descriptor 3, plain 3 addresses VST descriptor 3.
constexpr uint32_t kInternalBit = 0x80000000u;

// The controller's values as the description's defaults.
class DefaultsOwner final : public IParametersModifier
{
public:
    explicit DefaultsOwner(const InstrumentParamDesc& description) : mDescription(description) {}

    // Reports every value as changed, so a caller that sends only changes still takes each
    // default.
    float GetParamValueWithFlag(uint32_t id, bool& changed) override
    {
        changed = true;
        return GetParamValue(id);
    }
    float GetParamValue(uint32_t id) override
    {
        // The remainder drops whole multiples of 1000000 and leaves the description's local id:
        // 2000005 becomes 5. A default that holds data gives -1, outside the 0 to 1 travel.
        const ParamValue& value = mDescription.GetDescriptor(id % 1000000).mDefaultValue;
        return value.IsFloat() ? value.GetFloat() : -1.0f;
    }
    void GetInternalParamData(uint32_t id, uint64_t& size, const void*& data, bool& changed) override
    {
        changed = true;
        GetInternalParamData(id, size, data);
    }
    void GetInternalParamData(uint32_t id, uint64_t& size, const void*& data) override
    {
        // The bit comes off before the remainder and goes back on afterwards, because 0x80000000
        // is not a multiple of 1000000 and would shift the result by 483648. So 0x80000005 becomes
        // 5, then 0x80000005 again.
        const ParamValue& value = mDescription.GetDescriptor((id & ~kInternalBit) % 1000000 | kInternalBit).mDefaultValue;
        size = value.GetSize();
        data = value.GetData();
    }
    bool IsSlotStateFlagSet(uint32_t) override { return true; }

private:
    const InstrumentParamDesc& mDescription;
};

// The binding writes engine indexes and send flags into the process's one description, which
// the other tests of this suite read as the file gave it: put back what the binding changed.
class BindingRestorer
{
public:
    explicit BindingRestorer(InstrumentParamDesc& description) : mDescription(description)
    {
        // VST descriptors are saved first, then internal ones. The destructor relies on this
        // order, since an entry carries no id.
        for (auto* list : {&description.GetVstDescriptors(), &description.GetInternalDescriptors()})
            for (const ParameterDescriptor& d : *list)
                mSaved.push_back({d.mEngineParamIndex, d.mSendToEngine});
    }
    // Runs on an early return from a failed ASSERT too, so later tests still read the description
    // as loaded.
    ~BindingRestorer()
    {
        // One index runs through both loops: with 3 VST descriptors, internal descriptor 0 is
        // restored from mSaved[3].
        std::size_t i = 0;
        for (uint32_t j = 0; j < mDescription.GetVstParamCount(); ++j, ++i)
            Restore(mDescription.GetDescriptor(j), i);
        for (uint32_t j = 0; j < mDescription.GetInternalParamCount(); ++j, ++i)
            Restore(mDescription.GetDescriptor(j | kInternalBit), i);
    }

private:
    void Restore(ParameterDescriptor& d, std::size_t i)
    {
        d.mEngineParamIndex = mSaved[i].first;
        d.mSendToEngine = mSaved[i].second;
    }
    InstrumentParamDesc& mDescription;
    std::vector<std::pair<int32_t, bool>> mSaved;
};
}

TEST(SolvaneEngineBinding, EveryDeclaredEngineParameterIsBoundAndMovesTheEngine)
{
    ASSERT_TRUE(SolvaneResources::Loaded()) << SolvaneResources::Loader().GetReadError();
    const InstrumentParamDesc& description = *SolvaneResources::Description();
    SolvaneTest::LogCapture log("LogInRelease 1\nparameters debug\n");
    Velmora::Resources* resources = Velmora::Resources::GetInstance();
    const std::string savedFolder = resources->GetResourcesFolder();
    // parent_path() leaves no trailing slash, so one is added back.
    resources->SetResourcesFolder(std::filesystem::path(SOLVANE_PROCESSOR_LIBRARY).parent_path().string() + "/");

    InstrumentParamDescProxy proxy;
    ASSERT_TRUE(proxy.SetInstrumentIndexForSlot(0, 0));
    // Must take its snapshot before the binding below. Being declared outside the manager's scope,
    // it restores only after the manager is destroyed.
    BindingRestorer restorer(proxy.GetInstrumentParamDesc(0));
    // The manager is given this object's address, so it has to outlive the manager.
    DefaultsOwner owner(description);
    {
        PlugInsManager manager;
        manager.SetDescriptions(&proxy);
        ASSERT_TRUE(manager.Init(&owner));
        ASSERT_TRUE(manager.LoadPlugInsFactories());
        ASSERT_NE(manager.GetPluginSlots()[0].mHandler, nullptr);
        PlugInHandler& handler = *manager.GetPluginSlots()[0].mHandler;

        EXPECT_TRUE(manager.InitBindingParamIdForSlot(0, 1));
        EXPECT_EQ(log.Count("parameters", CLog::kNotice, "[XML] Binding between vst3 and engine parameters OK"), 1);
        EXPECT_FALSE(manager.GetPluginSlots()[0].mNeedsBinding);

        int swept = 0;
        for (const ParameterDescriptor* d : SolvaneResources::FileParameters())
        {
            // Parameters that send nothing or name no engine parameter have nothing to look up,
            // and PresetLoading is left out by name.
            if (!d->mSendToEngine || d->mEngineParamName.empty() || d->mEngineParamName == "PresetLoading")
                continue;
            SCOPED_TRACE(d->mName + " -> " + d->mEngineParamName);
            const auto index = handler.FindParameterIndex(d->mEngineParamName);
            ASSERT_TRUE(index);
            // Reads the index the binding wrote, which works because the proxy's description is
            // the same object these descriptors come from.
            EXPECT_EQ(d->mEngineParamIndex, static_cast<int32_t>(*index));
            // Commands act on the engine and keep no value: it reads them back as 0.
            const bool command = d->mEngineParamName == "ALL_NOTES_OFF" || d->mEngineParamName == "Panic" ||
                                 d->mEngineParamName == "TOOLTIP_UPDATE";
            // Skipped only after the index check, so data parameters and commands are still tested
            // for binding. A command reads back 0 at both ends, which would fail the comparison
            // below.
            if (!d->mDefaultValue.IsFloat() || command)
                continue;
            float readBack[2] = {};
            // Sends normalized 0, then 1. The packet holds the value made for the engine, and
            // reading back at once keeps each end's result.
            for (int end = 0; end < 2; ++end)
            {
                Velmora::Processor::ParameterPacket packet{};
                ASSERT_TRUE(handler.CreateParameterPacket(*d, static_cast<float>(end), packet));
                ASSERT_TRUE(handler.SetParameter(*index, packet.mValue));
                ASSERT_TRUE(handler.GetParameter(*index, &readBack[end]));
            }
            EXPECT_NE(readBack[0], readBack[1]);
            ++swept;
        }
        // Keeps the test from passing when the filters above skip nearly everything: at least 151
        // parameters must have moved.
        EXPECT_GT(swept, 150);
    }
    resources->SetResourcesFolder(savedFolder);
}
