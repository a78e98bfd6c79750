// The browser's preset loader on arbitrary preset files: whatever the file holds, getting it
// ready for any slot and loading it must end in a code, never a crash, and always leave the
// loader without a pending preset once the load is done. The first two bytes choose the slot and
// the instrument the browser shows; the rest is the file.
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetFileReader.h"
#include "vezivarozedora/src/Preset/PresetLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
using namespace Velmora::VeziVarozedOra;

class NullManager : public Preset::IPresetManager
{
public:
    bool Load(PresetData& record, uint32_t) override
    {
        // What reaches the manager is a record with its identity.
        if (record.mId.mName.empty() || record.mId.mPack.empty())
            std::abort();
        return true;
    }
};

const std::string& FilePath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("solvane-loader-fuzz-" + std::to_string(getpid()))).string();
    return path;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t slot = data[0] % 3;
    const uint32_t kinds[] = {6, 60, 1, 50, 0, 77};
    const uint32_t shown = kinds[data[1] % 6];
    {
        std::ofstream file(FilePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
    }
    // Each input on its own: a file refused for an earlier input is not remembered here.
    Preset::PresetFileReader::ForgetAll();
    NullManager manager;
    PresetBrowser::PresetLoader& loader = manager.GetPresetLoader();
    const int code = loader.InitPresetToLoad(slot, FilePath(), shown, PresetData::kCheckLocation, false);
    if (code < PresetBrowser::PresetLoader::kReady || code > PresetBrowser::PresetLoader::kRefused)
        std::abort();
    loader.LoadPendingPreset();
    if (loader.HasPendingPreset())
        std::abort();
    return 0;
}
