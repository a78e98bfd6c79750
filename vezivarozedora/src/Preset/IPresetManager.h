#pragma once

#include "vezivarozedora/src/Preset/IPresetLibrary.h"
#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetLoader.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class IPresetLists;
class PresetBrowserController;
}

namespace Velmora::WrapperLib
{
class IUndoSystem;
}

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class PresetValidator;
}

namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManagerMessageListener;

// The developer marker files of the program-data folder.
struct DeveloperModes
{
    bool mSoundDesignMode = false;
    bool mSoundDesignOption = false;
    bool mValidatorMode = false;
};

// "sounddesignmode.txt" (its first character "0" turns the option off) or else
// "validatormode.txt" in the "Velmora" folder of the program-data folder.
DeveloperModes ReadDeveloperModes();
DeveloperModes ReadDeveloperModes(const std::string& programDataFolder);

// The text before the last "_" when what follows it reads as a decimal int (leading blanks
// and a sign allowed, trailing characters ignored); the text unchanged otherwise.
std::string StripNumericSuffix(const std::string& text);

// The preset manager's plug-in-independent half: the current preset record with its modified
// flag, the identity of the part or child last loaded or focused, the listeners, and loading,
// saving, importing, exporting and converting presets through the owned parameter wrapper.
// The plug-in's manager overrides what needs the controller (slots, undo, preferences).
// Message thread only, except PostAsyncMessage.
class IPresetManager
{
public:
    // Observers of the manager, told on the message thread.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnPresetManagerChanged() = 0;
        virtual void OnCurrentPresetChanged() = 0;
        virtual void OnPresetLoadFinished() {}
        virtual void OnPresetLoaded(const PresetDataId&, uint32_t, int32_t) {}
    };

    static constexpr int32_t kNoticePresetLoaded = 0;
    static constexpr int32_t kNoticeCurrentPresetChanged = 1;
    static constexpr int32_t kNoticeManagerChanged = 2;

    virtual ~IPresetManager();

    virtual bool AcceptsPresetLoad() { return true; }
    // The undo history of the controller that owns the manager; none here.
    virtual WrapperLib::IUndoSystem* GetUndoSystem() { return nullptr; }
    virtual bool IsStoreInstrumentHidden(uint32_t) { return false; }
    virtual bool IsStoreInstrumentIconless(uint32_t) { return false; }
    virtual void AddUsageKey(const std::string&, const std::string&, int32_t) {}
    virtual void AddUsageText(const std::string&, const std::string&, const std::string&, int32_t) {}
    // A usage event with named text fields (a preset identity's, say).
    virtual void AddUsageTable(const std::string&, const std::string&, std::map<std::string, std::string>, int32_t) {}
    // The browser's state for an instrument that declares a parameter for it; nothing otherwise.
    virtual void SetBrowserStateParameter(float) {}
    // An edit the user made of one kind of the preset's content (category "Macro", action
    // "Edit"), counted by the preset manager.
    virtual void ReportEdit(const std::string&, const std::string&, int32_t) {}
    // Sound design mode as the user switches it (the browser's factory saves and vocabularies
    // follow it); IsSoundDesignMode only says the marker file was there at start-up, which
    // offers that switch.
    virtual bool GetSoundDesignOption() { return false; }
    virtual void SetSoundDesignOption(bool) {}
    virtual bool IsSoundDesignMode() { return false; }
    virtual bool IsValidatorMode() { return false; }
    virtual bool IsRestoringHostState() { return false; }
    virtual bool IsPresetLoading() { return false; }
    virtual bool IsBusy() { return false; }
    // The current preset exists only as live values, in no file (the store saves it aside).
    virtual bool IsCurrentPresetTemporary() { return false; }
    virtual void SetPresetLoading(bool, uint32_t) {}
    virtual void UpdateModeParam(uint32_t) {}
    // Lets the plug-in get an engine slot ready before the browser's loader reads a preset for it.
    virtual void PrepareSlotForLoading(uint32_t) {}

    // Replaces the current preset (part 0, or a single preset), or for a container record puts
    // its part into the current container; stamps current versions and posts notice 1.
    virtual void SetCurrentPreset(const PresetData& record, uint32_t part);
    virtual void SetCurrentPresetLiked(bool liked) { mCurrentPreset.mId.mIsFavorite = liked; }
    virtual void ClearCurrentPresetComment() { mCurrentPreset.mId.mComment.clear(); }
    // Flags the current preset as modified and, with listeners, posts notice 0 for the
    // identity of the part or child.
    virtual void NotifyPartPresetChanged(uint32_t paramId, uint32_t part, int32_t child);
    // Applies the record to the part and makes it the current preset. A record without name
    // or pack is refused. Throws CException without a wrapper.
    virtual bool Load(PresetData& record, uint32_t part);
    // Saves the live values of the part under the target's identities; with makeCurrent the
    // saved record becomes the current preset. False (and nothing changed) when the write
    // fails.
    virtual bool SaveCurrentPresetAs(const PresetData& target, uint32_t part, bool makeCurrent);
    virtual bool ConvertSingleOnSlot1ToMulti();
    virtual bool TurnMultiToSingle(uint32_t removedPart);
    virtual void SetSelectedPart(uint32_t part) { mSelectedPart = part; }
    // The instrument's default macros of the current preset's part (all macros, or the one at
    // the index), and the macro mappings of the part applied again; false without an
    // instrument's macro mappings, as here.
    virtual bool GenerateDefaultMacros(uint32_t, std::optional<int32_t>) { return false; }
    virtual bool LoadMacroMappings(uint32_t, std::optional<int32_t>) { return false; }
    virtual bool RestoreAsHostState(const PresetData&) { return true; }
    virtual PresetData GetCurrentPresetSnapshot() { return PresetData(); }
    virtual void ConvertCurrentEditedPresetFromSingleToMulti(bool copyPartOne);
    void ConvertCurrentEditedPresetFromMultiToSingle();
    // The live values of every part under the current identities.
    PresetData SnapshotCurrentPreset();
    // Hand-over files in the temporary folder, named after the preset; false when the write
    // (or the read of filePath) fails.
    bool WritePartPresetToTempFile(std::string& path, uint32_t part);
    bool WriteCurrentPresetToTempFile(std::string& path);
    bool WriteFilePartToTempFile(std::string& path, uint32_t part, const std::string& filePath);
    // Applies the preset's values of one child to child toChild of the selected part.
    bool LoadPresetIntoChild(const PresetDataId& id, int32_t fromChild, uint32_t toChild);
    // Text preferences of the editor (the plug-in keeps them in its preferences' GUI texts);
    // false when the key has no value. With save the preferences file is written at once.
    virtual bool GetTextValue(const std::string& key, std::string& value) { return GetStoredText(key, value); }
    virtual void SetTextValue(const std::string& key, const std::string& value, bool save)
    {
        SetStoredText(key, value, save);
    }
    virtual bool GetStoredText(const std::string&, std::string&) { return false; }
    virtual bool GetStoredValue(const std::string&, float&) { return false; }
    virtual void SetStoredText(const std::string&, const std::string&, bool) {}
    virtual void SetStoredValue(const std::string&, float, bool) {}
    virtual bool IsMidiAssignOn() { return false; }
    // The engine side's copy of a parameter value (the id's top bit: internal), outside the edit path.
    virtual void SetSlotParamValueDirect(uint32_t, float) {}
    virtual std::string GetParamNameFromDisplayName(const std::string& text) { return text; }
    virtual void CollectSamplesForExport(PresetData&, std::vector<FileToExport>&, bool) {}
    // The sound design check of the sample files a preset uses: each missing one becomes a
    // finding in errors. Nothing here: only the plug-in knows its samples.
    virtual void CheckPresetSamples(SoundDesignManager::PresetValidator&, const PresetData&, int32_t) {}
    // Relinks an imported preset's sample records to the bundle's files and turns the files'
    // paths into their targets under the samples folder.
    virtual void ImportSamplesFromArchive(PresetData&, std::vector<FileToImport>&) {}
    // The presets of SysEx dumps (files), converted into records filed under folder and
    // appended to destination, through the controller's SysEx reader; this instrument has
    // none, so nothing is added.
    virtual bool HasSysExReader() { return false; }
    virtual void ImportSysExPresets(std::vector<PresetData>& /*destination*/, const std::vector<std::string>& /*files*/,
                                    const std::string& /*folder*/) {}
    // The folder imported sample files may be written under; "" admits none.
    virtual std::string GetSamplesImportFolder() const { return {}; }
    // Reads a bundle's presets after the records in the list, writing their sample files under
    // GetSamplesImportFolder through ImportSamplesFromArchive. False when anything was refused.
    bool ImportBundle(const std::string& bundlePath, std::vector<PresetData>& records);
    std::string GetParamDisplayName(uint32_t paramId);
    std::string GetParamName(uint32_t paramId);
    std::vector<uint32_t> GetPresetParamIds(uint32_t slot);
    std::vector<uint32_t> GetMidiAssignableParamIds(uint32_t slot);
    // Whether an undo history records changes now; if so, what follows OpenUndoTransaction
    // up to CloseUndoTransaction is one step of it.
    virtual bool CanRecordUndo() { return false; }
    virtual void OpenUndoTransaction(const std::string&) {}
    // A transaction is open already: edits join it instead of opening their own.
    virtual bool IsUndoTransactionOpen() { return false; }
    virtual void CloseUndoTransaction() {}
    virtual void BeginPresetUndo(int32_t) {}
    // The reserved parameters of the hardware browse mode and the mapping page's tab; nothing
    // (and 0) without a controller that has them.
    virtual void SetHardwareFilterMode(float) {}
    virtual void SetHardwareFilterDisplay(float) {}
    virtual void SetMapControllerTab(float) {}
    virtual float GetMapControllerTab() { return 0.0f; }
    // The two lines of a hardware controller's display (upper, lower; the lower one starred),
    // while browsing or not; no controller display here.
    virtual void ShowHardwareDisplayText(const std::string&, const std::string&, bool, bool) {}
    // Where step browsing stands (a playlist row); nothing browses here.
    virtual void SetBrowsePosition(float) {}
    // A ready two-line text (lines split by "\n") for the controller's display.
    virtual void SendHardwareDisplayText(const std::string&) {}
    // The shell's browse-mode parameter: 1 at the preset level, 0 at the library level.
    virtual void SetBrowseModeParameter(float) {}
    // The shell's category parameter takes category / (its number of values - 1).
    virtual void SetCategoryParameter(float) {}
    // The current preset's information is being edited in the information panel: true while
    // the panel hands its save on or refreshes the results after writing, so that no load
    // replaces the preset it is writing.
    virtual bool IsPresetInfoBeingEdited() { return mSavedByInfoPanel || mInfoPanelRefreshing; }
    // Raised by the information panel around its "Save" emission, after it wrote the fields.
    void SetSavedByInfoPanel(bool raised) { mSavedByInfoPanel = raised; }
    bool IsSavedByInfoPanel() const { return mSavedByInfoPanel; }
    // Raised by the information panel around its own refresh of the results.
    void SetInfoPanelRefreshing(bool raised) { mInfoPanelRefreshing = raised; }
    bool IsInfoPanelRefreshing() const { return mInfoPanelRefreshing; }
    // An instrument without characteristic sets; this one has them.
    virtual bool HasNoCharacteristicSets() const { return false; }
    virtual void PushPresetUndo() {}
    virtual void DropPresetUndo() {}

    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }
    // Delivers the notice at once on the message thread, else posts it there.
    void PostAsyncMessage(int32_t code);
    // What a delivered notice does: calls the listeners.
    void DeliverNotice(int32_t code);
    // The browser's choice becomes the main identity; for a container id the preset becomes a
    // container holding it as part 1 (a multi-part preset keeps its parts).
    void SetCurrentPresetId(const PresetDataId& id, uint32_t containerId);
    void SetChildPresetName(const PresetDataId& named, uint32_t part, uint32_t child);
    // The children of the selected part of a container, else the part identities. Throws
    // std::out_of_range when the selected part has no child list.
    std::vector<PresetDataId>& GetFocusedPartIds();
    // The identity being edited: the selected part's of a container, else the main one.
    PresetDataId& GetEditedId();
    std::string GetModifiedMark() const { return mModified ? "*" : ""; }

    // Throws std::runtime_error while there is none.
    PresetBrowser::PresetBrowserController& GetBrowserController();
    PresetBrowser::PresetBrowserController* FindBrowserController() const { return mBrowserController; }
    // The browser's library, the same object as the browser controller; null while there is none.
    IPresetLibrary* FindPresetLibrary() const { return mLibrary.get(); }
    // Takes the browser controller (a type that is one, and a preset library): the library's
    // owner is this manager.
    template <typename Browser>
    void SetBrowserController(std::unique_ptr<Browser> browser)
    {
        PresetBrowser::PresetBrowserController* typed = browser.get();
        PresetBrowser::IPresetLists* lists = browser.get();
        std::unique_ptr<IPresetLibrary> library = std::move(browser);
        ReplaceBrowser(typed, std::move(library));
        mPresetLists = lists;
    }
    void SetBrowserController(std::nullptr_t)
    {
        ReplaceBrowser(nullptr, nullptr);
        mPresetLists = nullptr;
    }
    // The browser controller as the preset menus see it; null while there is none.
    PresetBrowser::IPresetLists* FindPresetLists() const { return mPresetLists; }
    // Throws CException when no wrapper is installed.
    IPresetParamWrapper& RequirePresetParamWrapper();
    IPresetParamWrapper* GetPresetParamWrapper() const { return mParamWrapper.get(); }
    void SetPresetParamWrapper(std::unique_ptr<IPresetParamWrapper> wrapper);
    bool ApplySlotPresetThroughWrapper(int32_t fromChild, int32_t toChild);
    // Writes the record as a user preset under the instrument's folder (or a playlist preset
    // over its playlist entry's file) and records it in the browser. False, logged and with
    // nothing else changed, when the write fails.
    // With keepFactoryFlag the record keeps its own factory flag; otherwise the sound-design
    // option decides.
    bool SavePresetFileAndUpdatePresetList(const PresetData& record, uint32_t part, bool keepVersions,
                                           bool selectCurrent, bool keepFactoryFlag = false);
    // asGiven: the record is saved unchanged (its factory flag and versions, not the live
    // values), else the part's live values under its identities. With notify the listeners
    // are told the manager changed. False when the write fails.
    bool SavePresetOfSlot(const PresetData& record, uint32_t part, bool asGiven, bool notify);
    // Writes imported presets into the library; a pack or preset name already taken gets the
    // first free numeric suffix. A preset that cannot be written (a full disk, a folder that
    // cannot be made) is logged and the others still go in; false when any was not written,
    // so that an import never passes for done while presets were lost.
    bool AddPresetsToDataBase(std::vector<PresetData> presets, bool keepVersions);
    // A bundle of the presets; the current preset goes with its live values.
    bool ExportPresets(const std::string& destination, std::vector<PresetData> presets);
    bool PresetFileExists(const PresetDataId& id);
    // The folder hand-over files go to ("tmp" under it) and presets are looked up in: the
    // database's folder, else the presets folder.
    std::string GetDataFolder() const;

    PresetData& GetCurrentPreset() { return mCurrentPreset; }
    const PresetData& GetCurrentPreset() const { return mCurrentPreset; }
    bool IsCurrentPresetModified() const { return mModified; }
    void SetCurrentPresetModified(bool modified) { mModified = modified; }
    uint32_t GetSelectedPart() const { return mSelectedPart; }
    bool IsLoading() const { return mLoading; }
    // The folder user presets are saved under (followed by the instrument's folder).
    const std::string& GetRelativeFolder() const { return mRelativeFolder; }
    void SetRelativeFolder(std::string folder) { mRelativeFolder = std::move(folder); }
    // The instruments of a multi-instrument product as decimal ids; none for a single one.
    const std::optional<std::vector<std::string>>& GetInstrumentList() const { return mInstrumentList; }
    void SetInstrumentList(std::optional<std::vector<std::string>> list) { mInstrumentList = std::move(list); }
    void SetNotice(const PresetDataId& id, uint32_t part, int32_t child);
    bool HasMessageListener() const { return mMessageListener != nullptr; }
    // The browser's loader: reads a preset file for a slot, then loads it through this manager.
    PresetBrowser::PresetLoader& GetPresetLoader() { return mLoader; }

protected:
    IPresetManager();
    IPresetManager(const IPresetManager&) = delete;
    IPresetManager& operator=(const IPresetManager&) = delete;

    std::set<IListener*> mListeners;
    std::unique_ptr<IPresetManagerMessageListener> mMessageListener;
    std::string mRelativeFolder = "./";
    std::optional<std::vector<std::string>> mInstrumentList;
    // One object: the browser controller as the browser's callers see it, and as the library
    // this manager owns and asks.
    PresetBrowser::PresetBrowserController* mBrowserController = nullptr;
    std::unique_ptr<IPresetLibrary> mLibrary;
    PresetBrowser::IPresetLists* mPresetLists = nullptr;
    PresetData mCurrentPreset;
    bool mModified = false;
    uint32_t mSelectedPart = 0;
    bool mLoading = false;
    std::unique_ptr<IPresetParamWrapper> mParamWrapper;
    PresetBrowser::PresetLoader mLoader{*this};
    bool mDeferBrowserRefresh = false;
    bool mSavedByInfoPanel = false;
    bool mInfoPanelRefreshing = false;
    PresetDataId mNotifiedId;
    uint32_t mNotifiedPart = 0;
    int32_t mNotifiedChild = -1;
    std::string mResourcesFolder;

private:
    void ReplaceBrowser(PresetBrowser::PresetBrowserController* browser, std::unique_ptr<IPresetLibrary> library);
    // The temporary file of a record; false when its name cannot be a file name.
    bool TempFilePath(const PresetData& record, std::string& path) const;
};
}
