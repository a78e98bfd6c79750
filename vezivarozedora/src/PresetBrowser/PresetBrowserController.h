#pragma once

#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The preset browser's controller, as far as the plug-in's start-up needs it so far: where the
// preset database lives, which instruments it shows and whether the database file was there
// before this start. Searching, filtering and the background fill come with the browser.
class PresetBrowserController
{
public:
    PresetBrowserController(std::string databasePath, std::vector<std::string> instrumentNames);
    virtual ~PresetBrowserController();
    PresetBrowserController(const PresetBrowserController&) = delete;
    PresetBrowserController& operator=(const PresetBrowserController&) = delete;

    const std::string& GetDatabasePath() const { return mDatabasePath; }
    const std::vector<std::string>& GetInstrumentNames() const { return mInstrumentNames; }

    // A missing database file is made and filled from the preset files; one that existed is
    // only brought up to date.
    void SetDatabaseExistedBefore(bool existed) { mDatabaseExistedBefore = existed; }
    bool DidDatabaseExistBefore() const { return mDatabaseExistedBefore; }

private:
    std::string mDatabasePath;
    std::vector<std::string> mInstrumentNames;
    bool mDatabaseExistedBefore = false;
};
}
