/*
 * Turns clicks and menu ids into calls on the controller and the tutorial action, while a mode
 * number decides which row of widgets the strip shows. Menu and folder answers arrive later
 * through callbacks that check a shared token, as the toolbar may be gone by then. A parse goes
 * through input checks, a backup, the start of a child process and timer polls. It ends in a file
 * count that either reloads the tutorials or copies the backup back.
 */
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorToolbar.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "platform/KnownFolders.h"
#include "vezivarozedora/src/Tutorials/TutorialAction.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/ContentWindow.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorController.h"
#include "vezivarozedora/src/dialogs/VelmoraDialog.h"

#include <filesystem>

namespace Velmora::VeziVarozedOra::TutoEditor
{
namespace fs = std::filesystem;

TutoEditorToolbar::TutoEditorToolbar(TutoEditorController& controller, ContentWindow& content)
    : mController(controller), mContent(content)
{
    mMenuButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008Bu));
    mSaveButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000u));
    mMenuButton.setLookAndFeel(&mLookAndFeel);
    mSaveButton.setLookAndFeel(&mLookAndFeel);
    mTitleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(mMenuButton);
    addAndMakeVisible(mTitleLabel);
    // Starts hidden; loading a tutorial or a return to normal mode shows it.
    addChildComponent(mSaveButton);
    // The naming and delete rows start hidden, matching the initial kModeNormal. SetMode later
    // switches them, except mNameWarning, which buttonClicked shows and hides itself.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &mPromptLabel, &mNameEditor, &mNameSaveButton, &mCancelButton, &mNameWarning, &mYesButton, &mNoButton,
             &mDeleteQuestion})
        addChildComponent(*child);
    for (juce::TextButton* button : {&mMenuButton, &mSaveButton, &mNameSaveButton, &mCancelButton, &mYesButton, &mNoButton})
        button->addListener(this);

    // The callbacks hold a weak copy, so a pending one doesn't keep the token alive and can tell
    // that the destructor has run.
    std::weak_ptr<bool> alive = mAlive;
    mShowMenu = [alive](juce::PopupMenu menu, juce::Component& target, std::function<void(int)> done) {
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&target).withMinimumWidth(target.getWidth()),
                           [alive, done](int id) {
                               if (!alive.expired())
                                   done(id);
                           });
    };
    // launchAsync returns at once, so the chooser has to live in a member until its answer comes.
    // A second request replaces the earlier chooser.
    mChooseFolder = [this, alive](const std::string& title, std::function<void(const juce::File&)> done) {
        // Not the host's working folder, which means nothing to a user (a host may start in "/").
        mChooser = std::make_unique<juce::FileChooser>(
            juce::String::fromUTF8(title.c_str()),
            juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), "*");
        mChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                              [alive, done](const juce::FileChooser& chooser) {
                                  if (!alive.expired())
                                      done(chooser.getResult());
                              });
    };
}

TutoEditorToolbar::~TutoEditorToolbar()
{
    // Expired first, so an answer that comes in from here on is dropped instead of reaching a
    // half-destroyed toolbar.
    mAlive.reset();
    stopTimer();
    // The buttons point at mLookAndFeel, a member of this object; the link is cut before the
    // members are destroyed.
    mMenuButton.setLookAndFeel(nullptr);
    mSaveButton.setLookAndFeel(nullptr);
}

void TutoEditorToolbar::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
}

void TutoEditorToolbar::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Menu and Save take a fifth each and the title takes the rest, including what the integer
    // division drops. A width of 503 gives c = 100, a title 303 wide and Save at x = 403.
    const int c = w / 5;
    mMenuButton.setBounds(0, 0, c, h);
    mTitleLabel.setBounds(c, 0, w - 2 * c, h);
    mSaveButton.setBounds(w - c, 0, c, h);
    // The three rows share the same strip and are all placed here whatever the mode, because
    // SetMode shows one row at a time. The warning gets the prompt's exact bounds and stands in
    // for it.
    mPromptLabel.setBounds(10, 0, 200, h);
    mNameEditor.setBounds(200, 0, 200, h);
    mNameSaveButton.setBounds(400, 0, c, h);
    mCancelButton.setBounds(400 + c, 0, c, h);
    mNameWarning.setBounds(10, 0, 200, h);
    mDeleteQuestion.setBounds(10, 0, 200, h);
    mYesButton.setBounds(200, 0, c, h);
    mNoButton.setBounds(200 + c, 0, c, h);
}

// Switches the visible row and hides the step editor, step list and viewport outside normal mode,
// so steps can't be edited while a name or a delete answer is pending.
void TutoEditorToolbar::SetMode(int mode)
{
    const bool normal = mode == kModeNormal;
    for (juce::Component* child : std::initializer_list<juce::Component*>{&mMenuButton, &mTitleLabel, &mSaveButton})
        child->setVisible(normal);
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&mPromptLabel, &mNameEditor, &mNameSaveButton, &mCancelButton})
        child->setVisible(mode == kModeNaming);
    for (juce::Component* child : std::initializer_list<juce::Component*>{&mYesButton, &mNoButton, &mDeleteQuestion})
        child->setVisible(mode == kModeDelete);
    for (juce::Component* child : std::initializer_list<juce::Component*>{&mContent.GetStepEditor(),
                                                                         &mContent.GetStepList(), &mContent.GetViewport()})
        child->setVisible(normal);
    // With no tutorial open there is no step to edit, so the editor is hidden again after the loop
    // above has shown it.
    if (normal && !mController.IsOpen())
        mContent.GetStepEditor().setVisible(false);
    mMode = mode;
    // The naming and delete rows are wider than the window's third: they take the whole width.
    mContent.resized();
    // JUCE can give focus only to a component that is on screen, hence the isShowing test for a
    // toolbar whose window isn't up yet.
    if (mode == kModeNaming && mNameEditor.isShowing())
        mNameEditor.grabKeyboardFocus();
}

// Built anew for each click on Menu, so the Load submenu reflects the names known at that moment.
// Without a tutorial action the submenu stays empty.
juce::PopupMenu TutoEditorToolbar::BuildMenu() const
{
    juce::PopupMenu menu;
    menu.addItem(kNew, "New");
    menu.addItem(kDuplicate, "Duplicate");
    juce::PopupMenu load;
    if (TutorialAction* action = mController.GetTutorialAction())
    {
        const std::vector<std::string> names = action->GetTutoNames();
        // Tutorial ids are open-ended and start at kFirstTuto, which must therefore stay the
        // highest id in MenuId. The third name (i = 2) gets id 10, and ApplyMenuResult turns 10
        // back into index 2.
        for (std::size_t i = 0; i < names.size(); ++i)
            load.addItem(kFirstTuto + static_cast<int>(i), juce::String::fromUTF8(names[i].c_str()));
    }
    menu.addSubMenu("Load", load);
    menu.addSeparator();
    menu.addItem(kParse, "Parse Google Docs");
    menu.addSeparator();
    menu.addItem(kDelete, "Delete");
    menu.addItem(kExport, "Export");
    menu.addItem(kExportAll, "Export All");
    menu.addSeparator();
    menu.addItem(kRunTuto, "Run Tuto");
    return menu;
}

void TutoEditorToolbar::ApplyMenuResult(int id)
{
    switch (id)
    {
    // JUCE reports 0 when the menu is dismissed without a choice.
    case 0:
        return;
    case kNew:
    case kDuplicate:
        SetMode(kModeNaming);
        // Remembered until the naming row is answered, when it goes to CreateTuto. Choosing New
        // stores false.
        mDuplicate = id == kDuplicate;
        return;
    case kDelete:
        SetMode(kModeDelete);
        return;
    case kExport:
    case kExportAll:
    {
        const bool all = id == kExportAll;
        // The lambda uses this without a check of its own: the default chooser tests the token
        // before calling done, and one set through SetFolderChooser has to do the same.
        mChooseFolder(all ? "Export all tutorials into: " : "Export current tutorial into: ",
                      [this, all](const juce::File& folder) {
                          if (folder != juce::File())
                              mController.ExportTutos(folder.getFullPathName().toStdString(), all);
                      });
        return;
    }
    case kRunTuto:
    {
        TutorialAction* action = mController.GetTutorialAction();
        if (!mController.IsOpen() || action == nullptr)
            return;
        // Saved before the reload, so that the tutorial played has the current edits.
        mController.SaveTuto();
        action->ReloadTutos(nullptr);
        action->CloseTuto();
        // Re-read, the list may have moved: the open file's own entry is the one played.
        int index = mController.GetTutoIndex();
        const auto& tutorials = action->GetTutorials();
        // Matched by path, because an index from before the reload may now name another entry. If
        // the controller says 2 but the path sits at 3, then 3 is loaded; if no path matches, 2 is
        // kept.
        for (std::size_t i = 0; i < tutorials.size(); ++i)
            if (tutorials[i].mPath == mController.GetTutoPath())
                index = static_cast<int>(i);
        action->LoadTuto(index);
        return;
    }
    case kParse:
        OpenParseDialog();
        return;
    default:
        if (id >= kFirstTuto)
            LoadTutoFromName(id - kFirstTuto);
        return;
    }
}

void TutoEditorToolbar::LoadTutoFromName(int index)
{
    TutorialAction* action = mController.GetTutorialAction();
    if (action == nullptr)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "[LoadTutoFromName] mTutoAction is null");
        return;
    }
    const std::vector<std::string> names = action->GetTutoNames();
    // The names are fetched again here and may be fewer than when the menu was built, so an id
    // that was valid then can be out of range now.
    if (index < 0 || static_cast<std::size_t>(index) >= names.size())
    {
        CLog::GetInstance()->Log("TutoEditor", CLog::kError, "[ButtonClicked] id ", index, " not found");
        return;
    }
    const std::string& name = names[static_cast<std::size_t>(index)];
    const auto& tutorials = action->GetTutorials();
    // The index counts in the list of names, not in GetTutorials, so the name is looked up to find
    // its entry there.
    const int found = action->FindTutoIndex(name);
    const std::size_t entry = found >= 0 && static_cast<std::size_t>(found) < tutorials.size()
                                  ? static_cast<std::size_t>(found)
                                  : 0;
    if (!tutorials.empty())
        mController.OpenTuto(tutorials[entry].mPath);
    mTitleLabel.setText(juce::String::fromUTF8(name.c_str()), juce::dontSendNotification);
    mSaveButton.setVisible(true);
}

void TutoEditorToolbar::buttonClicked(juce::Button* button)
{
    if (button == &mMenuButton)
    {
        // Checked here as well as in the default shower, which covers a shower set from outside
        // that doesn't test for a destroyed toolbar.
        std::weak_ptr<bool> alive = mAlive;
        mShowMenu(BuildMenu(), mMenuButton, [this, alive](int id) {
            if (!alive.expired())
                ApplyMenuResult(id);
        });
    }
    else if (button == &mSaveButton)
        mController.SaveTuto();
    else if (button == &mNameSaveButton)
    {
        const std::string name = mNameEditor.getText().toStdString();
        // On failure the naming row stays up and mDuplicate keeps its value, so another name can
        // be tried for the same request.
        if (!mController.CreateTuto(name, mDuplicate))
        {
            mNameWarning.setText(juce::String::fromUTF8(mController.GetLastError().c_str()), juce::dontSendNotification);
            mNameWarning.setVisible(true);
            // Raised without taking the focus, which would interrupt typing in the name editor.
            mNameWarning.toFront(false);
            mPromptLabel.setVisible(false);
            return;
        }
        mTitleLabel.setText(juce::String::fromUTF8(name.c_str()), juce::dontSendNotification);
        mDuplicate = false;
        SetMode(kModeNormal);
        // SetMode doesn't touch the warning, so both ways out of the naming row hide it
        // themselves.
        mNameWarning.setVisible(false);
    }
    else if (button == &mCancelButton)
    {
        mDuplicate = false;
        SetMode(kModeNormal);
        mNameWarning.setVisible(false);
    }
    else if (button == &mYesButton)
    {
        // Deleted before the mode changes, because SetMode asks IsOpen whether the step editor may
        // come back.
        mController.DeleteTuto();
        mTitleLabel.setText({}, juce::dontSendNotification);
        SetMode(kModeNormal);
    }
    else if (button == &mNoButton)
        SetMode(kModeNormal);
}

void TutoEditorToolbar::OpenParseDialog()
{
    // A run still going keeps its dialog: its answer is written there.
    if (mRun.IsRunning() && mParseDialog != nullptr)
    {
        mParseDialog->ShowNonModal();
        return;
    }
    // A fresh dialog replaces the previous one, so an old result message or id doesn't carry over.
    mParseDialog = std::make_unique<VelmoraDialog>("TEST", 500, 150, this, true);
    mParseDialog->SetWindowTitle("Parse Tutorials from Google Docs");
    mParseDialog->SetMessage(kWarning, -1);
    mParseDialog->AddTextEditor("Tuto ID", "tuto_id", "Tuto ID", 75, 150, [](VelmoraDialog*) { return true; });
    // EnableParse reaches this button as number 0, so a button added ahead of it would be the one
    // disabled during a run. The result of ParseTutorials isn't needed, as the reason for a
    // refusal is already in the dialog.
    mParseDialog->AddButton("Parse", [this](VelmoraDialog* dialog) {
        ParseTutorials(dialog);
        return false;
    });
    mParseDialog->SetModal(false);
    mParseDialog->ShowNonModal();
}

// Ends in a slash, because callers append file names directly.
std::string TutoEditorToolbar::ParserFolder()
{
    return Platform::KnownFolders::ProgramData() + "/Velmora/parse_tuto/";
}

// The action's own folder wins; the resources folder serves when there is no action or its folder
// is empty. No trailing slash is promised, so ParseTutorials adds one.
std::string TutoEditorToolbar::OutputFolder() const
{
    if (TutorialAction* action = mController.GetTutorialAction(); action != nullptr && !action->GetTutorialsFolder().empty())
        return action->GetTutorialsFolder();
    return Resources::GetInstance()->GetResourcesFolder() + "gui_xml/tutorials";
}

void TutoEditorToolbar::SetParseMessage(const std::string& text)
{
    if (mParseDialog != nullptr)
        mParseDialog->SetMessage(text, -1);
}

void TutoEditorToolbar::EnableParse(bool on)
{
    if (mParseDialog != nullptr)
        if (juce::TextButton* parse = mParseDialog->GetButton(0))
            parse->setEnabled(on);
}

// Runs the checks that change nothing first, then the backup, then the start. Each false return
// before the backup leaves the tutorial files as they were.
bool TutoEditorToolbar::ParseTutorials(VelmoraDialog* dialog)
{
    if (dialog == nullptr || mRun.IsRunning())
        return false;
    dialog->CollectValues();
    const std::string id = dialog->GetAttributeValue("tuto_id");
    if (id.empty())
    {
        dialog->SetMessage(kNoId, -1);
        return false;
    }
    const std::string parserFolder = ParserFolder();
    std::error_code error;
    // The error_code form doesn't throw; a folder that can't be examined is treated as missing.
    if (!fs::is_directory(parserFolder, error))
    {
        dialog->SetMessage(kNoParser + parserFolder, -1);
        return false;
    }
    // Checked before anything is moved: a parser that cannot run leaves the tutorials alone.
    const std::string program = parserFolder + "parse_tuto";
    if (const std::string why = TutoParserRun::CheckProgram(program); !why.empty())
    {
        dialog->SetMessage(why, -1);
        return false;
    }
    const std::string output = OutputFolder();
    if (!mController.BackupTutorials())
    {
        dialog->SetMessage("The tutorials could not be backed up, nothing was parsed: " + mController.GetLastError(), -1);
        return false;
    }
    // The token file is the parser's credential: its path is passed on, never opened or shown.
    const std::string token = parserFolder + "token.json";
    // The backup has already emptied the tutorial folder by now, so a failed start has to put the
    // files back, unlike the refusals above.
    if (const std::string why = mRun.Start(program, {"-id", id, "-o", output + "/", "-token", token}); !why.empty())
    {
        RestoreBackup();
        dialog->SetMessage(why, -1);
        return false;
    }
    // Kept so that FinishParse counts files in the folder the parser was given, even if
    // OutputFolder would answer differently by then.
    mRunOutput = output;
    EnableParse(false);
    dialog->SetMessage(kRunning, -1);
    startTimer(kPollMs);
    return true;
}

void TutoEditorToolbar::timerCallback()
{
    if (!mRun.Poll())
        return;
    // Stopped before finishing: with no child left Poll keeps returning true, and a timer still
    // running would finish the same run again every 100 ms.
    stopTimer();
    FinishParse();
}

// Judges the run by the regular files directly in the output folder, not by the exit code. This
// relies on the backup having emptied that folder; leftover files would count as a success.
void TutoEditorToolbar::FinishParse()
{
    EnableParse(true);
    int files = 0;
    std::error_code error;
    // If the folder can't be opened the loop has no entries, the count stays 0 and the backup is
    // restored.
    for (const fs::directory_entry& entry : fs::directory_iterator(mRunOutput, error))
        if (entry.is_regular_file(error))
            ++files;
    if (files == 0)
    {
        RestoreBackup();
        SetParseMessage(kNoFile);
        return;
    }
    SetParseMessage(kSucceeded);
    if (TutorialAction* action = mController.GetTutorialAction())
        action->ReloadTutos(nullptr);
    // Saving the open tutorial now would write its old steps over what the parser just wrote:
    // when the parser wrote it again, it is opened from there instead.
    std::error_code exists;
    if (mController.IsOpen() && fs::exists(mController.GetTutoPath(), exists))
        mController.OpenTuto(mController.GetTutoPath());
}

void TutoEditorToolbar::RestoreBackup()
{
    const std::string& backup = mController.GetLastBackupFolder();
    if (backup.empty())
        return;
    std::error_code error;
    const std::string output = OutputFolder();
    // The folder itself may be gone; one that already exists is not an error.
    fs::create_directories(output, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(backup, error))
        if (entry.is_regular_file(error))
            fs::copy_file(entry.path(), fs::path(output) / entry.path().filename(), fs::copy_options::skip_existing,
                          error);
    // Reloaded after the copy, so the action's list includes the restored files.
    if (TutorialAction* action = mController.GetTutorialAction())
        action->ReloadTutos(nullptr);
}
}
