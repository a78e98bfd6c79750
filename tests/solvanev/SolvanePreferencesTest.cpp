// Parameters kept in the instrument's preferences outlive the instance: a copy of the bundle in a
// folder of its own (so that no other test sees or changes its preferences file) is loaded,
// changed, terminated and loaded again.
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace SolvaneTest;
namespace fs = std::filesystem;

namespace
{
// A bundle of its own whose modules and resources link to the built ones (the shared module is
// not loaded in this process, so this is the only copy), with or without the factory presets;
// its data folder is its own.
class IsolatedBundle
{
public:
    explicit IsolatedBundle(bool withPresets)
    {
        const fs::path source = fs::path(SOLVANE_VST3_BUNDLE) / "Contents";
        mContents = mDir.Path() / "Solvane V3.vst3" / "Contents";
        const fs::path binaries = mContents / "x86_64-linux";
        fs::create_directories(binaries);
        for (const char* name : {"Solvane V3.so", "solvanevProcessor.so"})
            PrivateBundle::LinkModule(source / "x86_64-linux" / name, binaries / name);
        fs::create_directory_symlink(source / "resources", mContents / "resources");
        if (withPresets)
            fs::create_directory_symlink(source / "preset", mContents / "preset");
        mHandle = ::dlopen((binaries / "Solvane V3.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        auto entry = mHandle ? reinterpret_cast<bool (*)(void*)>(::dlsym(mHandle, "ModuleEntry")) : nullptr;
        auto getFactory =
            mHandle ? reinterpret_cast<IPluginFactory* (*)()>(::dlsym(mHandle, "GetPluginFactory")) : nullptr;
        if (entry && getFactory && entry(mHandle))
            mFactory = getFactory();
    }
    ~IsolatedBundle()
    {
        if (mFactory)
            mFactory->release();
        // Kept loaded: a module's static objects may still be referenced by threads it ends late.
    }

    IPluginFactory* Factory() const { return mFactory; }
    // The process's data folder (the module reads XDG_DATA_HOME once).
    fs::path PreferencesFile() const
    {
        return fs::path(std::getenv("XDG_DATA_HOME")) / "Velmora" / "Solvane V3" / "tmp" / "plugin.pref.xml";
    }

private:
    TempDir mDir;
    fs::path mContents;
    void* mHandle = nullptr;
    IPluginFactory* mFactory = nullptr;
};

// An instance of the isolated module, initialised, terminated at the end.
struct Instance
{
    IComponent* mComponent = nullptr;
    tresult mInit = kResultFalse;

    Instance(IPluginFactory& factory, FUnknown* context)
    {
        void* object = nullptr;
        if (factory.createInstance(SolvaneInstance::kClassId, IComponent::iid, &object) != kResultOk)
            return;
        mComponent = static_cast<IComponent*>(object);
        mInit = mComponent->initialize(context);
    }
    ~Instance()
    {
        if (mComponent)
        {
            mComponent->terminate();
            mComponent->release();
        }
    }
    std::string State()
    {
        MemoryStream stream;
        if (mComponent->getState(&stream) != kResultOk)
            return {};
        return std::string(stream.getData(), static_cast<std::size_t>(stream.getSize()));
    }
    tresult Restore(const std::string& bytes)
    {
        MemoryStream stream(const_cast<char*>(bytes.data()), static_cast<TSize>(bytes.size()));
        return mComponent->setState(&stream);
    }
};

std::string Stored(const std::string& name, const std::string& value)
{
    return " " + std::to_string(name.size()) + " " + name + " " + value + " ";
}

std::string WithValue(const std::string& chunk, const std::string& name, const std::string& value)
{
    const std::string key = " " + std::to_string(name.size()) + " " + name + " ";
    const std::size_t at = chunk.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t begin = at + key.size();
    std::string edited = chunk;
    edited.replace(begin, chunk.find(' ', begin) - begin, value);
    return edited;
}
}

TEST(SolvanePreferences, AParameterKeptInThePreferencesOutlivesItsInstance)
{
    ASSERT_EQ(::dlopen(PrivateBundle::Get().Module().c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "run alone: the shared bundle is loaded already";
    IsolatedBundle bundle(true);
    ASSERT_NE(bundle.Factory(), nullptr) << ::dlerror();
    TestHostApplication context;
    // The MIDI channel filter is kept in the preferences (and in the state, which sets it here).
    {
        Instance first(*bundle.Factory(), &context);
        ASSERT_EQ(first.mInit, kResultOk);
        const std::string state = first.State();
        ASSERT_NE(state.find(Stored("MIDI Channel", "0.000000000e+00")), std::string::npos);
        ASSERT_EQ(first.Restore(WithValue(state, "MIDI Channel", "2.500000000e-01")), kResultOk);
        ASSERT_NE(first.State().find(Stored("MIDI Channel", "2.500000000e-01")), std::string::npos);
    }
    const std::string file = ReadBytes(bundle.PreferencesFile());
    EXPECT_NE(file.find("<param name=\"MIDI Channel\" value=\"0.250000\"/>"), std::string::npos) << file;

    // A value for a parameter not kept in the preferences, and a name no parameter bears, are
    // left alone.
    std::string edited = file;
    edited.insert(edited.find("</rootnode>"),
                  "<param name=\"VOLUME_GENERAL\" value=\"0.125000\"/><param name=\"No Such\" value=\"1.0\"/>");
    WriteBytes(bundle.PreferencesFile(), edited);
    {
        Instance second(*bundle.Factory(), &context);
        ASSERT_EQ(second.mInit, kResultOk);
        const std::string state = second.State();
        EXPECT_NE(state.find(Stored("MIDI Channel", "2.500000000e-01")), std::string::npos);
        EXPECT_EQ(state.find(Stored("VOLUME_GENERAL", "1.250000000e-01")), std::string::npos);
        EXPECT_EQ(state.find("No Such"), std::string::npos);
    }
}

TEST(SolvanePreferences, WithoutFactoryPresetsAFreshInstanceStillPlays)
{
    ASSERT_EQ(::dlopen(PrivateBundle::Get().Module().c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "run alone: the shared bundle is loaded already";
    IsolatedBundle bundle(false);
    ASSERT_NE(bundle.Factory(), nullptr) << ::dlerror();
    TestHostApplication context;
    Instance instance(*bundle.Factory(), &context);
    ASSERT_EQ(instance.mInit, kResultOk);
    IAudioProcessor* processor = nullptr;
    ASSERT_EQ(instance.mComponent->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor)),
              kResultOk);
    {
        Vst3TestHost host(*instance.mComponent, *processor, 48000.0);
        ASSERT_TRUE(host.Ready());
        host.NoteOn(69, 0, 0.8f);
        for (int b = 0; b < 50; ++b)
            ASSERT_EQ(host.Block(480), kResultOk);
        EXPECT_GT(Rms(host.Left(), 4800, 24000), 0.02) << "the slots are bound to the engine";
        EXPECT_NEAR(FundamentalByAutocorrelation(host.Left(), 4800, 24000, 48000.0), 440.0, 2.2);
    }
    processor->release();
    // Without the default preset the description's own voice count stands.
    EXPECT_NE(instance.State().find(Stored("NBR_VOICES", "0.000000000e+00")), std::string::npos);
}
