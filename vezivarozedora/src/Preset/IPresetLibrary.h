#pragma once

#include <string>

namespace Velmora::VeziVarozedOra
{
class PresetDataId;
}

namespace Velmora::VeziVarozedOra::Preset
{
// What the preset manager and its loader ask of the preset library (the browser's database):
// where presets are, which names are taken, and that a file written or opened is recorded.
// The browser controller implements it; message thread.
class IPresetLibrary
{
public:
    virtual ~IPresetLibrary() = default;

    virtual const std::string& GetDatabasePath() const = 0;
    // The file of the preset; with sameOrigin only one of the same factory or user origin.
    // Empty when there is none.
    virtual std::string FindPresetFilePath(const PresetDataId& id, bool sameOrigin) = 0;
    virtual bool PackExists(const std::string& name) = 0;
    virtual bool PresetNameExists(const std::string& name) = 0;
    // The file of the playlist entry being played; throws std::exception without one.
    virtual std::string GetCurrentPlaylistEntryPath() = 0;
    virtual void AddPresetFile(const PresetDataId& id, const std::string& path, bool hidden, bool notify) = 0;
    virtual void Refilter(bool refresh) = 0;
    virtual void RefreshResults(bool runQuery, bool reselect) = 0;
    virtual void SetPresetLastOpened(const std::string& path) = 0;
};
}
