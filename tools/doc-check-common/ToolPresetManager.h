#pragma once

#include "vezivarozedora/src/Preset/IPresetManager.h"

#include <memory>
#include <string>

// The preset manager of a document check: it only carries the browser controller that the
// browser's widgets find through the builder.
class ToolPresetManager : public Velmora::VeziVarozedOra::Preset::IPresetManager
{
public:
    // One with a preset browser over the database file (created when missing), its filters ready.
    static std::unique_ptr<ToolPresetManager> WithBrowser(const std::string& databasePath);
};
