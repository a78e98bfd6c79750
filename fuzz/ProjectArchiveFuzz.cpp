// A project on arbitrary bytes: read as the list file "project_info.xml", loaded as a project
// archive and imported as a bundle. Any of them may be refused, but never crash, and nothing is
// written outside the projects folder and the live folder: a file beside them must survive.
#include "FuzzFolder.h"

#include "vezivarozedora/src/PresetBrowser/IProjectModule.h"
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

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

struct Rig
{
    fs::path root = SolvaneFuzz::FuzzFolder("project");
    fs::path data = root / "data";
    fs::path canary = root / "canary";
    FolderModule module{data};
    ProjectManager manager{data.string()};

    Rig()
    {
        fs::create_directories(data / "Playlist");
        SolvaneFuzz::WriteInput(canary.string(), reinterpret_cast<const std::uint8_t*>("keep"), 4);
        manager.AddModule(&module);
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Rig rig;
    SolvaneFuzz::EmptyFolder(rig.data.string());
    std::filesystem::create_directories(rig.data / "Playlist");
    const fs::path projects = rig.manager.GetProjectsFolder();

    SolvaneFuzz::WriteInput((projects / ProjectManager::kInfoFileName).string(), data, size);
    rig.manager.Initialize();
    rig.manager.GetProjectNames();
    rig.manager.GetCurrentProjectDate();

    SolvaneFuzz::WriteInput((projects / "In.vplst").string(), data, size);
    rig.manager.SwitchToProject("In", true, true, false);
    SolvaneFuzz::WriteInput((rig.root / "Bundle.vplst").string(), data, size);
    rig.manager.ImportProject(rig.root / "Bundle.vplst");

    for (const auto& entry : fs::directory_iterator(rig.root))
        if (entry.path() != rig.data && entry.path() != rig.canary && entry.path() != rig.root / "Bundle.vplst")
            std::abort();
    for (const auto& entry : fs::directory_iterator(rig.data))
        if (entry.path() != projects && entry.path() != rig.data / "Playlist")
            std::abort();
    if (!fs::is_regular_file(rig.canary))
        std::abort();
    return 0;
}
