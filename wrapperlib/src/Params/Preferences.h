#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// The settings of one engine slot that outlive a project: remembered parameter values, named
// byte blocks and what the editor keeps about itself, in the instrument's
// "tmp/plugin.pref.xml". Message thread only.
class Preferences
{
public:
    struct ParamEntry
    {
        std::string mName;
        float mValue = 0.0f;
        bool operator==(const ParamEntry&) const = default;
    };

    struct DataEntry
    {
        std::string mName;
        std::vector<unsigned char> mBytes;
        bool operator==(const DataEntry&) const = default;
    };

    static constexpr const char* kFileName = "plugin.pref.xml";
    // Where a failed load puts the file it could not use: path + ".bad", ".bad2", ...
    static constexpr int kMaxKeptAside = 10;

    Preferences() = default;
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    virtual ~Preferences();

    // The file becomes the folder's parent + "/tmp/plugin.pref.xml": callers pass a folder one
    // level below the instrument's data folder (its resources folder). Touches no file.
    void SetFilePath(const std::string& folder);
    // The file directly in a data folder: dataFolder + "/tmp/plugin.pref.xml".
    void SetDataFolder(const std::string& dataFolder);
    const std::string& GetFilePath() const { return mFilePath; }

    // The user's data folder of the instrument: the program-data folder + "/Velmora/" + the
    // product name, without a trailing "/"; empty when the program-data folder is unknown.
    static std::string GetUserDataFolder();

    // Replaces the first entry of that exact name, or appends one.
    void SetParamValue(const std::string& name, float value);
    void SetDataValue(const std::string& name, const void* bytes, std::size_t length);

    // Replaces the content with the file's. False for a missing file (the first run) and for
    // one that cannot be used: then every collection is empty, so the defaults stay in force,
    // or, where an element without its name or value stops the load, holds what came before it;
    // a file that exists but cannot be used whole is kept aside (renamed) before anything can
    // overwrite it. A byte block that is not valid Base64 keeps what decoded, and an entry whose
    // name or text is not UTF-8 is left out (the printer could not write it back); either way
    // the file is copied aside, since the next save cannot write what was lost.
    bool Load();

    // Writes the whole content, atomically: a failed save leaves the previous file as it was.
    // The file's folder is created when missing.
    bool Save();

    const std::vector<ParamEntry>& GetParamValues() const { return mParamValues; }
    const std::vector<DataEntry>& GetDataValues() const { return mDataValues; }
    // The editor reads and writes its own two maps.
    std::map<std::string, float>& GuiValues() { return mGuiValues; }
    const std::map<std::string, float>& GuiValues() const { return mGuiValues; }
    std::map<std::string, std::string>& GuiTexts() { return mGuiTexts; }
    const std::map<std::string, std::string>& GuiTexts() const { return mGuiTexts; }

    // The file name a failed load kept the file under, empty when none.
    const std::string& GetKeptAsidePath() const { return mKeptAsidePath; }

private:
    void Clear();
    // Renames (or copies) the file to the first free kept-aside name; an identical copy kept
    // earlier is reused instead of making another.
    void KeepAside(bool copy);

    std::vector<ParamEntry> mParamValues;
    std::vector<DataEntry> mDataValues;
    std::map<std::string, float> mGuiValues;
    std::map<std::string, std::string> mGuiTexts;
    std::string mFilePath;
    std::string mKeptAsidePath;
};
}
