#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include <utility>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
PresetBrowserController::PresetBrowserController(std::string databasePath, std::vector<std::string> instrumentNames)
    : mDatabasePath(std::move(databasePath)), mInstrumentNames(std::move(instrumentNames))
{
}

PresetBrowserController::~PresetBrowserController() = default;
}
