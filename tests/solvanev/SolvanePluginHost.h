#pragma once

// The instrument's bundle as a Linux host opens it (dlopen, ModuleEntry, the factory), instances
// made and initialised through the factory, and the measures the suite applies to what they play.

#include "Vst3TestHost.h"
#include "vst3/TestHostApplication.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace SolvaneTest
{
// The welcome tour's offer counts as made in a data folder without preferences: it would take a
// test's first clicks. A test of the offer writes preferences of its own first.
inline void MarkTourOffered(const std::string& dataFolder)
{
    const std::string file = dataFolder + "/tmp/plugin.pref.xml";
    if (dataFolder.empty() || std::filesystem::exists(file))
        return;
    std::filesystem::create_directories(dataFolder + "/tmp");
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<gui name=\"StartTutoOnLaunch\" "
                           "value=\"0.000000\"/>\n</rootnode>\n";
}

// The built bundle as this test process sees it: a bundle of its own in a temporary folder whose
// modules, resources and presets link to the built ones. Its data folder is the test process's own
// (XDG_DATA_HOME, see common/PrivateDataHome.cpp, inherited by the tools the tests run): tests run
// side by side and an instance saves its preferences when it ends: one shared file would carry one
// test's settings into the next, and none may touch the real home.
class PrivateBundle
{
public:
    // The module finds its bundle through its resolved path, so a module is hard linked (a symbolic
    // link would lead back to the built bundle), or copied where no hard link can be made.
    static void LinkModule(const std::filesystem::path& from, const std::filesystem::path& to)
    {
        std::error_code error;
        std::filesystem::create_hard_link(from, to, error);
        if (error)
            std::filesystem::copy_file(from, to);
    }

    static PrivateBundle& Get()
    {
        static PrivateBundle bundle;
        return bundle;
    }

    const std::string& Path() const { return mPath; }
    std::string Module() const { return mPath + "/Contents/x86_64-linux/Solvane V3.so"; }
    std::string PreferencesFile() const { return DataFolder() + "/tmp/plugin.pref.xml"; }
    // The instrument's own folder under the process's XDG_DATA_HOME, as the module reads it.
    const std::string& DataFolder() const { return mData; }

private:
    PrivateBundle()
    {
        const std::filesystem::path source = std::filesystem::path(SOLVANE_VST3_BUNDLE) / "Contents";
        const std::filesystem::path contents = mDir.Path() / "Solvane V3.vst3" / "Contents";
        const std::filesystem::path binaries = contents / "x86_64-linux";
        std::filesystem::create_directories(binaries);
        if (const char* home = std::getenv("XDG_DATA_HOME"))
            mData = std::string(home) + "/Velmora/Solvane V3";
        MarkTourOffered(mData);
        for (const char* name : {"Solvane V3.so", "solvanevProcessor.so"})
            LinkModule(source / "x86_64-linux" / name, binaries / name);
        for (const char* name : {"resources", "preset"})
            if (std::filesystem::exists(source / name))
                std::filesystem::create_directory_symlink(source / name, contents / name);
        mPath = (mDir.Path() / "Solvane V3.vst3").string();
    }

    TempDir mDir;
    std::string mPath;
    std::string mData;
};

// A bundle and a data folder of one test's own (preferences, MIDI assignments), for a test that
// changes them: the tools run while it lives take its data folder.
class OwnBundle
{
public:
    OwnBundle() : mData(MakeData(mDir)), mEnv("XDG_DATA_HOME", mData)
    {
        MarkTourOffered(DataFolder());
        const std::filesystem::path source = std::filesystem::path(SOLVANE_VST3_BUNDLE) / "Contents";
        const std::filesystem::path contents = mDir.Path() / "Solvane V3.vst3" / "Contents";
        std::filesystem::create_directories(contents / "x86_64-linux");
        for (const char* name : {"Solvane V3.so", "solvanevProcessor.so"})
            PrivateBundle::LinkModule(source / "x86_64-linux" / name, contents / "x86_64-linux" / name);
        for (const char* name : {"resources", "preset"})
            if (std::filesystem::exists(source / name))
                std::filesystem::create_directory_symlink(source / name, contents / name);
    }
    std::string Path() const { return (mDir.Path() / "Solvane V3.vst3").string(); }
    std::string File(const std::string& name) const { return (mDir.Path() / name).string(); }
    std::string DataFolder() const { return mData + "/Velmora/Solvane V3"; }

private:
    static std::string MakeData(const TempDir& dir)
    {
        std::filesystem::create_directories(dir.Path() / "data");
        return (dir.Path() / "data").string();
    }

    TempDir mDir;
    std::string mData;
    ScopedEnv mEnv;
};

// Loaded once per process and never unloaded, as most hosts keep a module.
class SolvaneModule
{
public:
    static SolvaneModule& Get()
    {
        static SolvaneModule module;
        return module;
    }

    Steinberg::IPluginFactory* Factory() const { return mFactory; }
    void* Symbol(const char* name) const { return mHandle ? ::dlsym(mHandle, name) : nullptr; }
    const std::string& Error() const { return mError; }

private:
    SolvaneModule()
    {
        mHandle = ::dlopen(PrivateBundle::Get().Module().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!mHandle)
        {
            mError = ::dlerror();
            return;
        }
        auto entry = reinterpret_cast<bool (*)(void*)>(::dlsym(mHandle, "ModuleEntry"));
        auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(::dlsym(mHandle, "GetPluginFactory"));
        if (!entry || !getFactory || !entry(mHandle))
        {
            mError = "exports missing";
            return;
        }
        mFactory = getFactory();
    }

    void* mHandle = nullptr;
    Steinberg::IPluginFactory* mFactory = nullptr;
    std::string mError;
};

// One instance from the factory, initialised with the host context, terminated and released at
// the end.
class SolvaneInstance
{
public:
    static constexpr char kClassId[17] = "mleVVASISOL3Proc";

    explicit SolvaneInstance(Steinberg::FUnknown* context)
    {
        Steinberg::IPluginFactory* factory = SolvaneModule::Get().Factory();
        if (!factory)
            return;
        void* object = nullptr;
        if (factory->createInstance(kClassId, Steinberg::Vst::IComponent::iid, &object) != Steinberg::kResultOk)
            return;
        mComponent = static_cast<Steinberg::Vst::IComponent*>(object);
        mInitResult = mComponent->initialize(context);
        mComponent->queryInterface(Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor));
        mComponent->queryInterface(Steinberg::Vst::IEditController::iid, reinterpret_cast<void**>(&mController));
    }
    ~SolvaneInstance()
    {
        if (mProcessor)
            mProcessor->release();
        if (mController)
            mController->release();
        if (mComponent)
        {
            mComponent->terminate();
            mComponent->release();
        }
    }
    SolvaneInstance(const SolvaneInstance&) = delete;
    SolvaneInstance& operator=(const SolvaneInstance&) = delete;

    bool Ready() const { return mComponent && mProcessor && mController && mInitResult == Steinberg::kResultOk; }

    Steinberg::Vst::IComponent* mComponent = nullptr;
    Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
    Steinberg::Vst::IEditController* mController = nullptr;
    Steinberg::tresult mInitResult = Steinberg::kResultFalse;
};

// The fundamental of a stretch of a periodic signal, by autocorrelation between 40 Hz and 2 kHz:
// the shortest lag whose correlation comes within 10 % of the best, refined by a parabola.
inline double FundamentalByAutocorrelation(const std::vector<float>& s, std::size_t begin, std::size_t end,
                                           double rate)
{
    if (end > s.size() || end <= begin)
        return 0.0;
    const std::size_t n = end - begin;
    const auto minLag = static_cast<std::size_t>(rate / 2000.0);
    const auto maxLag = static_cast<std::size_t>(rate / 40.0);
    if (n < maxLag * 3)
        return 0.0;
    std::vector<double> r(maxLag + 2, 0.0);
    for (std::size_t lag = minLag; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;
        double e1 = 0.0;
        double e2 = 0.0;
        for (std::size_t i = begin; i + lag < end; ++i)
        {
            sum += static_cast<double>(s[i]) * s[i + lag];
            e1 += static_cast<double>(s[i]) * s[i];
            e2 += static_cast<double>(s[i + lag]) * s[i + lag];
        }
        r[lag] = e1 > 0.0 && e2 > 0.0 ? sum / std::sqrt(e1 * e2) : 0.0;
    }
    double best = 0.0;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag)
        best = std::max(best, r[lag]);
    for (std::size_t lag = minLag + 1; lag <= maxLag; ++lag)
    {
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
        {
            const double denominator = r[lag - 1] - 2.0 * r[lag] + r[lag + 1];
            const double shift = denominator != 0.0 ? 0.5 * (r[lag - 1] - r[lag + 1]) / denominator : 0.0;
            return rate / (static_cast<double>(lag) + shift);
        }
    }
    return 0.0;
}

// The fundamental to a fraction of a cent: a first estimate, then the autocorrelation peak near
// as many whole periods as fit in a third of the stretch, refined by a parabola.
inline double PreciseFundamental(const std::vector<float>& s, std::size_t begin, std::size_t end, double rate)
{
    const double rough = FundamentalByAutocorrelation(s, begin, end, rate);
    if (rough <= 0.0)
        return 0.0;
    const double period = rate / rough;
    const auto periods = static_cast<int>(static_cast<double>(end - begin) / 3.0 / period);
    if (periods < 1)
        return rough;
    const auto correlation = [&](std::size_t lag) {
        double sum = 0.0;
        double e1 = 0.0;
        double e2 = 0.0;
        for (std::size_t i = begin; i + lag < end; ++i)
        {
            sum += static_cast<double>(s[i]) * s[i + lag];
            e1 += static_cast<double>(s[i]) * s[i];
            e2 += static_cast<double>(s[i + lag]) * s[i + lag];
        }
        return e1 > 0.0 && e2 > 0.0 ? sum / std::sqrt(e1 * e2) : 0.0;
    };
    const auto centre = static_cast<std::size_t>(std::lround(periods * period));
    std::size_t best = centre;
    double bestValue = -2.0;
    for (std::size_t lag = centre - 3; lag <= centre + 3; ++lag)
    {
        const double r = correlation(lag);
        if (r > bestValue)
        {
            bestValue = r;
            best = lag;
        }
    }
    const double a = correlation(best - 1);
    const double b = bestValue;
    const double c = correlation(best + 1);
    const double denominator = a - 2.0 * b + c;
    const double shift = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return periods * rate / (static_cast<double>(best) + shift);
}

inline double Rms(const std::vector<float>& s, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = begin; i < end && i < s.size(); ++i, ++count)
        sum += static_cast<double>(s[i]) * s[i];
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

// The editor's size a first run finds in the data folder's preferences ("1.000000" is 100 %).
// The welcome tour's offer counts as made (it would take the first clicks) unless the test asks
// for it.
inline void WriteGuiSize(const std::string& dataFolder, const char* value, bool offerTour = false)
{
    std::filesystem::create_directories(dataFolder + "/tmp");
    std::ofstream(dataFolder + "/tmp/plugin.pref.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<param name=\"GUI Size\" value=\"" << value
        << "\"/>\n" << (offerTour ? "" : "\t<gui name=\"StartTutoOnLaunch\" value=\"0.000000\"/>\n") << "</rootnode>\n";
}

// A picture kept under the name given when SOLVANE_TEST_SNAPSHOT_DIR names a folder, to look at.
inline void KeepPicture(const std::string& picture, const std::string& name)
{
    if (const char* keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"); keep != nullptr)
        std::filesystem::copy_file(picture, std::string(keep) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}
}
