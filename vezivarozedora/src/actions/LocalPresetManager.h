#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/Services/ILocalPresetManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include <rapidxml.hpp>

namespace Velmora::WrapperLib
{
class IUndoSystem;
}

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
struct ActionRequest;
}

namespace Velmora::VeziVarozedOra
{
// Small presets of a block of parameters ("localpresetmanager"): one XML file per preset,
// read from a "Factory" folder in the bundle and a "User" folder under the program-data
// folder, listed as one index (factory names first). Loads a file into a target block, saves a
// block as a user file, deletes user files and tells its GUI handlers the loaded name through
// the target's name parameter. Every operation leaves an error code for GetErrorMessage.
// Message thread only.
class LocalPresetManager : public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::Slots,
                           public ILocalPresetManager
{
public:
    // A view stands for all of its bound parameters; without one, mParamId alone. A view that
    // is a widget may be deleted before the manager (a dynamic list's copy): it then stands for
    // nothing.
    struct TargetEntry
    {
        DeclarativeUI::IViewControlled* mView = nullptr; // not owned
        int32_t mParamId = -1;
        // Set by the manager when mView is a widget.
        juce::Component::SafePointer<juce::Component> mWidget;
        bool mIsWidget = false;
    };
    using Target = std::vector<TargetEntry>;

    struct ParamListEntry
    {
        uint32_t mParamId = 0;
        bool mShown = true;
    };

    enum ErrorCode : int
    {
        kNoError = 0,
        kLoadSaveParams = 1,
        kFileNotFound = 2,
        kCouldNotOpen = 3,
        kCorrupted = 4,
        kCouldNotRead = 5,
        kAlreadyExisting = 6,
        kCouldNotCreate = 7,
        kInvalidName = 8,
        kCouldNotWrite = 9,
        kFactoryRemoval = 10,
    };

    struct Settings
    {
        std::string mExtension;
        // Holds "Factory" (read only) and, unless mUserFolder is set, "User".
        std::string mFolder;
        // Where user files go; "" means mFolder + "User".
        std::string mUserFolder;
        std::string mHistoryDescription;
        bool mShowSubfolders = false;
        bool mSaveOnlyShownTargets = false;
        bool mSaveAllTargets = false;
        bool mReverseUndo = false;
        bool mVerboseSave = false;
        int32_t mPrioritaryParam = -1;
        std::string mPathRoot;
    };

    // Binds every parameter the targets name (CException without any).
    LocalPresetManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::vector<Target> targets, std::vector<int32_t> nameParams);
    ~LocalPresetManager() override;

    // The element "localpresetmanager". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // The user folder of a preset path: <program data>/Velmora/<instrument>/resources/<path>/User.
    static std::string UserFolderFor(const std::string& path);
    // Whether a name may become a user file: not empty, no separators, no "..", no control
    // characters.
    static bool IsValidPresetName(const std::string& name);
    static std::string GetErrorText(int code);

    // The folders (creating the user folder and, where it can, the factory folder), then a
    // rescan; the first rescan of Create lists top-level files only.
    void InitPresetFolders(const Settings& settings);
    void SetSettings(const Settings& settings) { mSettings = settings; }
    const Settings& GetSettings() const { return mSettings; }
    void AddHandler(GuiHandler* handler);
    void RemoveHandler(GuiHandler* handler) override;

    void RefreshPresetLists() override;
    std::string GetPresetNameFromIdx(unsigned int index) override;
    std::string GetPresetPathFromIdx(unsigned int index);
    bool LoadPreset(unsigned int index, unsigned int target) override;
    bool SavePreset(const std::string& name, unsigned int target, bool refuseOverwrite) override;
    bool DeletePreset(unsigned int index) override;
    void SetPresetNameParam(unsigned int target, const std::string& name) override;

    void LoadPrevious();
    void LoadNext();
    void LoadIdx(int index);

    int GetErrorCode() const { return mErrorCode; }
    std::string GetErrorMessage() const override { return GetErrorText(mErrorCode); }
    const std::vector<std::string>& GetFactoryNames() const override { return mFactoryNames; }
    const std::vector<std::string>& GetUserNames() const override { return mUserNames; }
    std::size_t GetTotal() const override { return mFactoryNames.size() + mUserNames.size(); }
    const std::vector<int32_t>& GetNameParams() const override { return mNameParams; }
    const std::vector<Target>& GetTargets() const { return mTargets; }
    unsigned int GetCurrentIndex() const { return mCurrentIndex; }
    unsigned int GetCurrentTarget() const { return mCurrentTarget; }
    std::string GetFactoryFolder() const;
    std::string GetUserFolder() const;

    void UpdateViewFromModel(int32_t paramId) override;
    // Both bases ask for it: the view base answers.
    DeclarativeUI::IParameterController* GetController(int32_t paramId) override
    {
        return IViewControlled::GetController(paramId);
    }
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    bool InitParamIdsFromTarget(unsigned int target);
    void ScanPresetFolder(const std::string& folder, const std::string& prefix, std::vector<std::string>& names);
    void ScanList(const std::string& folder, std::vector<std::string>& names, bool defaultFirst);
    WrapperLib::IUndoSystem* GetUndoSystem();
    void Fail(int code, const std::string& message);

    std::vector<Target> mTargets;
    std::vector<int32_t> mNameParams;
    Settings mSettings;
    std::vector<ParamListEntry> mParamList;
    std::vector<std::string> mFactoryNames;
    std::vector<std::string> mUserNames;
    std::vector<GuiHandler*> mHandlers; // not owned
    int mErrorCode = kNoError;
    unsigned int mCurrentTarget = 0;
    unsigned int mCurrentIndex = 0;
};
}
