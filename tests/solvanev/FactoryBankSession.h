#pragma once

// The factory bank as a host meets it: the bundle's preset files in the order of their table, and
// a preset given to an instance as the host's state, waited for until the instance has it.

#include "SolvanePluginHost.h"

#include "public.sdk/source/common/memorystream.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#if defined(SOLVANE_VST3_BUNDLE) && defined(SOLVANE_FIXTURES_DIR)
namespace SolvaneTest::FactoryBank
{
inline std::filesystem::path Bank()
{
    return std::filesystem::path(SOLVANE_VST3_BUNDLE) / "Contents" / "preset" / "Solvane V3" / "Factory" / "Factory";
}

inline std::filesystem::path Table()
{
    return std::filesystem::path(SOLVANE_FIXTURES_DIR) / ".." / ".." / "resources" / "presets" / "factory.txt";
}

// The presets in the order of their table.
inline const std::vector<std::string>& PresetNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> found;
        std::ifstream table(Table());
        std::string line;
        while (std::getline(table, line))
            if (line.rfind("preset ", 0) == 0)
            {
                std::string name = line.substr(7);
                while (!name.empty() && (name.back() == ' ' || name.back() == '\r'))
                    name.pop_back();
                found.push_back(name);
            }
        return found;
    }();
    return names;
}

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::string GetState(SolvaneInstance& instance)
{
    Steinberg::MemoryStream stream;
    if (instance.mComponent->getState(&stream) != Steinberg::kResultOk)
        return {};
    return std::string(stream.getData(), static_cast<std::size_t>(stream.getSize()));
}

// The state is applied on the message thread; the instance then reports the preset's name.
inline bool Load(SolvaneInstance& instance, const std::string& name, const std::string& chunk)
{
    Steinberg::MemoryStream stream(const_cast<char*>(chunk.data()), static_cast<Steinberg::TSize>(chunk.size()));
    if (instance.mComponent->setState(&stream) != Steinberg::kResultOk)
        return false;
    const std::string key = " " + std::to_string(name.size()) + " " + name + " ";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until)
    {
        if (GetState(instance).find(key) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
}
#endif
