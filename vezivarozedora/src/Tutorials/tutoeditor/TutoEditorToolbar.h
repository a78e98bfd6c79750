#pragma once

#include "vezivarozedora/src/Tutorials/tutoeditor/TELookAndFeel.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoParserRun.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class VelmoraDialog;
}

namespace Velmora::VeziVarozedOra::TutoEditor
{
class ContentWindow;
class TutoEditorController;

// The strip above the step list: "Menu" (new, duplicate, load, parse, delete, export, run),
// "Save", and in their place the naming row or the delete question. Menus, folder choosers
// and the parse dialog never hold the host in a modal loop, and the parser runs while a timer
// watches it.
class TutoEditorToolbar : public juce::Component, public juce::Button::Listener, private juce::Timer
{
public:
    enum MenuId : int
    {
        kNew = 1,
        kDuplicate = 2,
        kDelete = 3,
        kExport = 4,
        kExportAll = 5,
        kRunTuto = 6,
        kParse = 7,
        kFirstTuto = 8,
    };
    static constexpr int kModeNormal = 0;
    static constexpr int kModeNaming = 1;
    static constexpr int kModeDelete = 2;
    static constexpr int kPollMs = 100;

    static constexpr const char* kSucceeded = "Tutorials successfully parsed";
    static constexpr const char* kNoFile = "Error parsing the tutorial, no file were generated. Check the Tuto ID.";
    static constexpr const char* kNoId = "Error parsing the tutorial (internal).";
    static constexpr const char* kNoParser = "The parser hasn't been found in : ";
    static constexpr const char* kRunning = "Parsing the tutorials...";
    static constexpr const char* kWarning =
        "WARNING ! Parsing tutorials from Google Docs will erase the current ones, hence deleting zones and "
        "linked presets. A backup will be created in the tutorial root folder.";

    // Shows menu at target and hands the chosen id (0: none) to done, later.
    using MenuShower = std::function<void(juce::PopupMenu menu, juce::Component& target, std::function<void(int)> done)>;
    // Asks for a folder under title and hands it to done (an empty File: cancelled), later.
    using FolderChooser = std::function<void(const std::string& title, std::function<void(const juce::File&)> done)>;

    TutoEditorToolbar(TutoEditorController& controller, ContentWindow& content);
    ~TutoEditorToolbar() override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;

    void SetMode(int mode);
    // The menu's entries in their order, with their ids.
    juce::PopupMenu BuildMenu() const;
    // What a chosen menu id does.
    void ApplyMenuResult(int id);
    void LoadTutoFromName(int index);
    // The parse dialog's "Parse": false when nothing was started (the reason is in the dialog).
    bool ParseTutorials(VelmoraDialog* dialog);
    // Where the parser is looked for: the data folder's "Velmora/parse_tuto/".
    static std::string ParserFolder();

    void SetMenuShower(MenuShower shower) { mShowMenu = std::move(shower); }
    void SetFolderChooser(FolderChooser chooser) { mChooseFolder = std::move(chooser); }

    juce::TextButton& GetMenuButton() { return mMenuButton; }
    juce::Label& GetTitleLabel() { return mTitleLabel; }
    juce::TextButton& GetSaveButton() { return mSaveButton; }
    juce::Label& GetPromptLabel() { return mPromptLabel; }
    juce::TextEditor& GetNameEditor() { return mNameEditor; }
    juce::TextButton& GetNameSaveButton() { return mNameSaveButton; }
    juce::TextButton& GetCancelButton() { return mCancelButton; }
    juce::Label& GetNameWarning() { return mNameWarning; }
    juce::TextButton& GetYesButton() { return mYesButton; }
    juce::TextButton& GetNoButton() { return mNoButton; }
    juce::Label& GetDeleteQuestion() { return mDeleteQuestion; }
    VelmoraDialog* GetParseDialog() const { return mParseDialog.get(); }
    bool IsDuplicate() const { return mDuplicate; }
    int GetMode() const { return mMode; }
    bool IsParsing() const { return mRun.IsRunning(); }

private:
    void timerCallback() override;
    void OpenParseDialog();
    void FinishParse();
    // Copies the last backup's files back into the emptied tutorial folder.
    void RestoreBackup();
    std::string OutputFolder() const;
    void SetParseMessage(const std::string& text);
    void EnableParse(bool on);

    TutoEditorController& mController;
    ContentWindow& mContent;
    TELookAndFeel mLookAndFeel;
    juce::TextButton mMenuButton{"Menu"};
    juce::Label mTitleLabel;
    juce::TextButton mSaveButton{"Save"};
    juce::Label mPromptLabel{"", "Define the tutorial title:"};
    juce::TextEditor mNameEditor;
    juce::TextButton mNameSaveButton{"Save"};
    juce::TextButton mCancelButton{"Cancel"};
    juce::Label mNameWarning{"", "Name already exists, save under another name."};
    juce::TextButton mYesButton{"Yes"};
    juce::TextButton mNoButton{"No"};
    juce::Label mDeleteQuestion{"", "Delete the current tutorial ?"};
    std::unique_ptr<VelmoraDialog> mParseDialog;
    juce::Colour mBackgroundColour{0xFF27272Du};
    bool mDuplicate = false;
    int mMode = kModeNormal;
    MenuShower mShowMenu;
    FolderChooser mChooseFolder;
    std::unique_ptr<juce::FileChooser> mChooser;
    TutoParserRun mRun;
    std::string mRunOutput;
    // Ends a pending menu or chooser answer quietly once the toolbar is gone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
}
