// The two XML files read into the preset database at the end of a scan, presets.featured.xml
// and descriptions.xml, on arbitrary bytes: either file may be refused or throw its required-
// attribute error, but never crash, and what they store stays within what they list.
#include "FuzzFolder.h"

#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace
{
using namespace Velmora::VeziVarozedOra;

PresetBrowser::PresetBrowserController& Controller()
{
    static const std::unique_ptr<PresetBrowser::PresetBrowserController> controller = [] {
        const std::string root = SolvaneFuzz::FuzzFolder("featured");
        auto made = std::make_unique<PresetBrowser::PresetBrowserController>(root + "/db.db3",
                                                                             std::vector<std::string>{"Solvane"});
        made->SetResourcesFolder(root + "/resources");
        // One preset the featured file may name.
        PresetDataId id("Bank", "One", "Bass", "Ann");
        id.mInstrumentId = 6;
        id.mVariantIndex = 0;
        const std::string file = root + "/Solvane V3/Factory/Bank/One";
        SolvaneFuzz::WriteInput(file, reinterpret_cast<const std::uint8_t*>("x"), 1);
        made->AddPresetToDatabase(id, file, 0, true);
        return made;
    }();
    return *controller;
}

std::string Count(PresetBrowser::PresetBrowserController& controller, const std::string& sql)
{
    std::string value;
    controller.GetModel().GetDatabase().ExecuteCollect(sql, value);
    return value;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PresetBrowser::PresetBrowserController& controller = Controller();
    const std::string root = SolvaneFuzz::FuzzFolder("featured");
    SolvaneFuzz::WriteInput(root + "/Solvane V3/presets.featured.xml", data, size);
    SolvaneFuzz::WriteInput(root + "/resources/descriptions.xml", data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    controller.GetModel().GetDatabase().Execute("DELETE FROM Descriptions");
    try
    {
        if (controller.LoadFeaturedPresets())
        {
            // One preset exists: at most one row per listed item, every one naming it.
            if (Count(controller, "SELECT COUNT(*) FROM Featured WHERE preset_key NOT IN (SELECT key_id FROM Preset_Id)") !=
                "0")
                std::abort();
        }
    }
    catch (const std::exception&)
    {
    }
    try
    {
        controller.LoadDescriptions();
    }
    catch (const std::exception&)
    {
    }
    // Descriptions are only added: a file that lists no item adds none.
    if (input.find("item") == std::string::npos &&
        Count(controller, "SELECT COUNT(*) FROM Descriptions") != "0")
        std::abort();
    return 0;
}
