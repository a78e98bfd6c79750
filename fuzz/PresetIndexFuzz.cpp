// The preset index on arbitrary preset files: whatever identity a file holds (names, tags,
// characteristics, metadata, product ids, instrument ids), indexing it must give the file one
// row, found again by its path, and indexing it again must keep that row's key.
#include "FuzzFolder.h"

#include "basictools/pathutils.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetFileReader.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using namespace Velmora::VeziVarozedOra;

PresetBrowser::PresetBrowserController& Controller()
{
    static const std::unique_ptr<PresetBrowser::PresetBrowserController> controller =
        std::make_unique<PresetBrowser::PresetBrowserController>(SolvaneFuzz::FuzzFolder("index") + "/db.db3",
                                                                  std::vector<std::string>{"Solvane"});
    return *controller;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PresetBrowser::PresetBrowserController& controller = Controller();
    const std::string file = SolvaneFuzz::FuzzFolder("index") + "/User/Bank/preset";
    SolvaneFuzz::WriteInput(file, data, size);
    // Each input on its own: a file refused for an earlier input is not remembered here.
    Preset::PresetFileReader::ForgetAll();
    PresetData record;
    if (!PresetData::ReadPresetFile(file, record, 0))
        return 0;
    const int64_t key = controller.AddPresetToDatabase(record.mId, file, 0, true);
    if (key <= 0 || controller.GetPresetKeyByPath(pathutils::ToUtf8Path(file, true)) != key)
        std::abort();
    if (controller.AddPresetToDatabase(record.mId, file, 0, true) != key)
        std::abort();
    std::string rows;
    controller.GetModel().GetDatabase().ExecuteCollect("SELECT COUNT(*) FROM Preset_Id", rows);
    if (rows != "1")
        std::abort();
    return 0;
}
