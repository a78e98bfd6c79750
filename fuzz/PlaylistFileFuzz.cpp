// The playlist file and the legacy playlist file on arbitrary bytes, read into a real preset
// database: either may be refused, but never crash, and whatever is taken stays inside the
// playlists folder: every playlist name is one plain file name and every entry a copy below its
// own playlist's folder. A file beside the playlists folder must survive every input.
#include "FuzzFolder.h"
#include "PlaylistChecks.h"

#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using namespace Velmora::VeziVarozedOra::PresetBrowser;

struct Rig
{
    std::string root = SolvaneFuzz::FuzzFolder("playlist");
    std::string db = root + "/db.db3";
    std::string data = root + "/data";
    std::string canary = data + "/User/canary";
    PresetBrowserModel model{db};
    PresetBrowserController browser{db, std::vector<std::string>{"Solvane"}};
    std::unique_ptr<PlaylistController> controller;

    Rig()
    {
        std::filesystem::create_directories(data);
        controller = std::make_unique<PlaylistController>(db, nullptr, &browser, data);
        SolvaneFuzz::WriteInput(canary, reinterpret_cast<const std::uint8_t*>("keep"), 4);
    }
};

void Check(const Rig& rig, const PlaylistController& controller)
{
    SolvaneFuzz::AbortUnlessPlaylistsStayInTheirFolder(controller);
    if (!std::filesystem::is_regular_file(rig.canary))
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Rig rig;
    PlaylistController& controller = *rig.controller;
    SolvaneFuzz::EmptyFolder(controller.GetPlaylistsFolder());
    SolvaneFuzz::WriteInput(controller.GetPlaylistFilePath(), data, size);
    controller.InitFromFile();
    Check(rig, controller);

    SolvaneFuzz::WriteInput(rig.data + "/User/plugin.playlist.xml", data, size);
    controller.ImportPlaylistLegacy();
    Check(rig, controller);
    std::error_code error;
    std::filesystem::remove(rig.data + "/User/plugin.playlist.xml", error);
    std::filesystem::remove(rig.data + "/User/plugin.playlist.xml.bak", error);
    return 0;
}
