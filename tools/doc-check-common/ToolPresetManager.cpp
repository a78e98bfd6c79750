/*
 * Builds a preset manager that owns its browser controller.
 */
#include "ToolPresetManager.h"

#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include <vector>

using namespace Velmora::VeziVarozedOra;

std::unique_ptr<ToolPresetManager> ToolPresetManager::WithBrowser(const std::string& databasePath)
{
    auto presets = std::make_unique<ToolPresetManager>();
    // The browser gets the manager's raw address; returning the unique_ptr moves only the
    // ownership, so that address stays valid.
    auto browser = std::make_unique<PresetBrowser::PresetBrowserController>(
        databasePath, std::vector<std::string>{"Solvane"}, presets.get());
    browser->InitFilterControllers(false);
    presets->SetBrowserController(std::move(browser));
    return presets;
}
