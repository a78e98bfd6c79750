// Loading a project of 1,000 preset copies in 20 playlists: the archive is read and checked,
// unpacked into the scratch folder, and the live folder replaced by a copy of it. Each iteration
// reloads the same project.

#include "vezivarozedora/src/PresetBrowser/IProjectModule.h"
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{
using namespace Velmora::VeziVarozedOra::Project;
namespace fs = std::filesystem;

class FolderModule : public IProjectModule
{
public:
    explicit FolderModule(const fs::path& data) : IProjectModule(data), mFolder(data / "Playlist") {}
    void OnProjectLoaded() override {}
    void Reset(bool) override {}
    bool Save() override { return true; }
    fs::path GetDataPath() override { return mFolder; }
    std::string GetDataFileName() override { return {}; }

private:
    fs::path mFolder;
};

struct Project
{
    fs::path root = fs::temp_directory_path() / ("solvane-bench-project-" + std::to_string(getpid()));
    FolderModule module{root};
    ProjectManager manager{root.string()};

    Project()
    {
        for (int p = 0; p < 20; ++p)
            for (int f = 0; f < 50; ++f)
            {
                const fs::path file = root / "Playlist" / ("Song " + std::to_string(p)) / "0123456789" / "User" /
                                      "Bank" / ("Preset " + std::to_string(f));
                fs::create_directories(file.parent_path());
                std::ofstream(file, std::ios::binary) << std::string(2048, static_cast<char>('a' + f % 26));
            }
        manager.AddModule(&module);
        manager.Initialize();
        if (!manager.SaveProjectAs("Big"))
            throw std::runtime_error("the project could not be saved");
    }
    ~Project()
    {
        std::error_code error;
        fs::remove_all(root, error);
    }
};

void BM_LoadThousandFileProject(benchmark::State& state)
{
    Project project;
    for (auto _ : state)
        if (!project.manager.SwitchToProject("Big", true, true, false))
            state.SkipWithError("the project did not load");
}
BENCHMARK(BM_LoadThousandFileProject)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
