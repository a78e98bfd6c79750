// A playlist bundle on arbitrary bytes, imported into a real preset database with a samples
// folder: it may be refused, but never crash, and what it brings stays where it belongs: every
// playlist name one plain file name, every entry a copy below its own playlist's folder, samples
// only inside the samples folder, no scratch or import mark left, and the file beside the data
// folder untouched.
#include "FuzzFolder.h"
#include "PlaylistChecks.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
namespace fs = std::filesystem;

// Samples go below the samples folder under the names their side file gives.
class Samples : public Preset::IPresetManager
{
public:
    std::string mFolder;
    void ImportSamplesFromArchive(PresetData&, std::vector<FileToImport>& files) override
    {
        for (FileToImport& file : files)
            file.mPath = mFolder + "/" + file.mPath;
    }
    std::string GetSamplesImportFolder() const override { return mFolder; }
};

struct Rig
{
    std::string root = SolvaneFuzz::FuzzFolder("playlist-bundle");
    std::string db = root + "/db.db3";
    std::string data = root + "/data";
    std::string canary = root + "/canary";
    std::string bundle = root + "/Set.tnplaylist";
    PresetBrowserModel model{db};
    PresetBrowserController browser{db, std::vector<std::string>{"Solvane"}};
    Samples samples;

    Rig()
    {
        samples.mFolder = data + "/samples";
        SolvaneFuzz::WriteInput(canary, reinterpret_cast<const std::uint8_t*>("keep"), 4);
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Rig rig;
    std::error_code error;
    fs::remove_all(rig.data, error);
    fs::create_directories(rig.samples.mFolder);
    SolvaneFuzz::WriteInput(rig.bundle, data, size);
    {
        PlaylistController controller(rig.db, &rig.samples, &rig.browser, rig.data);
        controller.InitFromFile();
        std::vector<int32_t> all;
        for (int32_t i = 0; i < static_cast<int32_t>(controller.GetPlaylists().size()); ++i)
            all.push_back(i);
        controller.DeletePlaylists(all);
        controller.ImportPlaylistBundle(rig.bundle);
        SolvaneFuzz::AbortUnlessPlaylistsStayInTheirFolder(controller);
        for (const auto& entry : fs::directory_iterator(controller.GetPlaylistsFolder()))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind(PlaylistController::kImportScratchPrefix, 0) == 0 ||
                fs::exists(entry.path() / PlaylistController::kImportMarkName))
                std::abort();
        }
    }
    for (const auto& entry : fs::directory_iterator(rig.root))
        if (entry.path() != rig.data && entry.path() != rig.canary && entry.path() != rig.bundle &&
            entry.path().string().rfind(rig.db, 0) != 0)
            std::abort();
    for (const auto& entry : fs::directory_iterator(rig.data))
        if (entry.path() != rig.samples.mFolder && entry.path() != rig.data + "/User")
            std::abort();
    if (!fs::is_regular_file(rig.canary))
        std::abort();
    return 0;
}
