#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Velmora::VeziVarozedOra
{
// Lets the user pick a file, several files or a folder with the system's chooser dialog
// ("file_navigator") and announces the choice through its signals. The folder of the last
// choice is kept in a bound data parameter, so the next dialog opens there, also after the host
// restored the plug-in state. The dialogs open through three slots or a click on the selector
// child. Message thread only. Inside a host the dialog is shown asynchronously (a modal loop
// there would wait on the host's own loop): the choice is announced when the dialog closes.
class FileNavigator : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    // The size of the bound data parameter's value.
    static constexpr std::size_t kFolderBlockSize = 256;

    // One dialog as the widget wants it shown.
    struct DialogRequest
    {
        juce::String mTitle;
        juce::File mStart;
        juce::String mPattern;
        int mFlags = 0; // juce::FileBrowserComponent flags
    };
    // Shows a dialog and answers the chosen files and folders, or nothing when it was cancelled.
    using Chooser = std::function<std::optional<juce::Array<juce::File>>(const DialogRequest&)>;
    // Shows a dialog and hands the answer on when it closes (the default: the system's chooser).
    using Answer = std::function<void(std::optional<juce::Array<juce::File>>)>;
    using AsyncChooser = std::function<void(const DialogRequest&, Answer)>;

    FileNavigator(const std::string& name, const std::string& pattern,
                  DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~FileNavigator() override;

    // The factory of "file_navigator". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Each returns whether a valid choice was made at once (a chooser that answers at once);
    // with an asynchronous one false, the choice handled when it comes; notify: emit the signals.
    virtual bool OpenFileBrowser(bool notify);
    virtual bool OpenMultiFileBrowser(bool notify);
    virtual bool OpenFolderBrowser(bool notify);
    void UseDefaultPath(int value) { mUseDefaultPath = value > 0; }

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;

    // An answering chooser replaces the asynchronous one.
    void SetChooser(Chooser chooser) { mChooser = std::move(chooser); }
    void SetAsyncChooser(AsyncChooser chooser) { mChooser = nullptr; mAsyncChooser = std::move(chooser); }
    void SetDefaultFolder(const juce::File& folder) { mDefaultFolder = folder; }
    void SetTitles(const std::string& file, const std::string& multiFile, const std::string& folder);
    void SetSelectorName(const std::string& name) { mSelectorName = name; }

    const juce::File& GetDefaultFolder() const { return mDefaultFolder; }
    const juce::File& GetLastFolder() const { return mLastFolder; }
    const std::wstring& GetCurrentPath() const { return mCurrentPath; }
    const std::string& GetPattern() const { return mPattern; }
    DeclarativeUI::SmartComponent* GetSelector() const { return mSelector; }
    bool GetUseDefaultPath() const { return mUseDefaultPath; }
    // The pattern a dialog gets: "*" for an empty or blank one.
    juce::String GetEffectivePattern() const;

    // The folder a stored parameter value holds: its bytes up to the first zero, when they are
    // an absolute UTF-8 path; nothing otherwise (the value comes from the host's state).
    static std::optional<std::string> ReadStoredFolder(const uint8_t* data, std::size_t size);
    // A path as it is handed out: UTF-8 with every backslash made "/".
    static std::string ConvertPath(const juce::File& file);

private:
    // Shows the dialog and hands its answer to handle: at once with an answering chooser (its
    // result returned), else when the dialog closes (false returned).
    bool Show(const std::string& title, int flags,
              std::function<bool(const std::optional<juce::Array<juce::File>>&)> handle);
    void LaunchSystemChooser(const DialogRequest& request, Answer done);
    bool TakeMultipleFiles(const std::optional<juce::Array<juce::File>>& results, bool notify);
    // One file or one folder chosen: stored, kept and announced on changed.
    bool OpenSingleBrowser(const std::string& title, int flags, bool wantsFolder,
                           DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>& changed, bool notify);
    // The folder into the bound parameter, when one is bound.
    void StoreFolder(const juce::File& folder);

    DeclarativeUI::SmartComponent* mSelector = nullptr; // not owned
    std::string mSelectorName;
    std::string mFileTitle = "Please select a file to load...";
    std::string mMultiFileTitle = "Please select one or multiple files to load...";
    std::string mFolderTitle = "Please select a folder to load...";
    juce::File mDefaultFolder;
    juce::File mLastFolder;
    std::string mPattern = "*";
    std::wstring mCurrentPath;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>> mFileChanged;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>> mMultiFileChanged;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>> mFolderChanged;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mFileChangedVoid;
    bool mUseDefaultPath = false;
    Chooser mChooser;
    AsyncChooser mAsyncChooser;
    std::unique_ptr<juce::FileChooser> mSystemChooser;
};
}
