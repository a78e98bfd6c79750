#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"
#include "vezivarozedora/src/widgets/FileNavigator.h"
#include "vezivarozedora/src/widgets/HighlightMenu.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class Button;
class IMidiAssignmentManager;
class MessagePopup;
class TextBox;
namespace DeclarativeUI
{
class IParameterControllerGenerator;
struct WidgetRequest;
}

// The MIDI configuration strip of the editor ("toolbar_midiconfig"): the current user
// configuration's name, with "*" while it has unsaved edits, and the "MIDI Controller Configs"
// menu (save, save as, delete, import, export, switch). A switch away from edits asks first,
// through the message popup or, for edits without a user name yet, the save popup. Whenever
// the configuration is replaced it publishes the old assignments as removed and the new ones
// as made through the assignment record parameter, then tells every listener of the manager,
// which rebuilds the assignment list. Message thread only.
class VelmoraToolbarMidiConfig : public DeclarativeUI::SmartComponent,
                                 public DeclarativeUI::IViewControlled,
                                 public DeclarativeUI::ISmartComponentListener,
                                 public MidiConfigManager::IListener,
                                 public juce::TextEditor::Listener,
                                 public juce::Timer
{
public:
    static constexpr int kFocusDelayMs = 500;
    static constexpr std::size_t kRecordSize = 24;

    // A file dialog shown without a modal loop; done gets the chosen file, or nothing.
    using FileChooser =
        std::function<void(const FileNavigator::DialogRequest&, std::function<void(std::optional<juce::File>)>)>;

    VelmoraToolbarMidiConfig(const std::string& name, IMidiAssignmentManager* manager, const std::string& extension,
                             DeclarativeUI::IParameterControllerGenerator* generator, int32_t assignmentChangedId);
    ~VelmoraToolbarMidiConfig() override;

    // The main view's strip (the widget factory gives further slots a plain component).
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Widget hooks.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(int32_t) override {}
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // Configuration manager.
    void OnMidiConfigChanged() override {}
    void OnParamSelectedForAssignment(int32_t) override {}
    void OnAssignmentChanged(int32_t, int32_t, int32_t, float, float) override { UpdateConfigNameLabel(); }
    void OnAssignmentRangeChanged(int32_t, int32_t, float, float) override { UpdateConfigNameLabel(); }

    // Name editor.
    void textEditorReturnKeyPressed(juce::TextEditor&) override { AcceptSavePopup(); }
    void textEditorEscapeKeyPressed(juce::TextEditor&) override { CancelSavePopup(); }
    void timerCallback() override;

    void ShowConfigMenu();
    // The menu's answer for the names the menu was built with.
    void ApplyMenuChoice(int item, const std::vector<std::string>& names);
    void UpdateConfigNameLabel();
    void ClearAssignmentDisplay();
    void PublishAssignments();
    // Every assigned controller and channel of the manager, in controller order.
    void ForEachAssignment(const std::function<void(int32_t, int32_t, const MidiAssignment&)>& visit) const;
    void SelectConfigFromMenu(int choice, const std::vector<std::string>& names);
    bool DeleteCurrentConfigConfirmed();
    void ConfirmUnsavedChanges(std::function<void()> action);
    void AcceptSavePopup();
    void CancelSavePopup();
    bool ConfirmSaveAs();
    bool SaveCurrentConfigAs();
    void ImportConfig();
    void ExportConfig();

    void SetMenuShower(HighlightMenu::MenuShower shower) { mShowMenu = std::move(shower); }
    void SetFileChooser(FileChooser chooser) { mChooseFile = std::move(chooser); }

    const std::string& GetExtension() const { return mExtension; }
    // "*." + extension, or "*" without one.
    std::string GetFilePattern() const;
    DeclarativeUI::SmartComponent* GetConfigNameLabel() const { return mNameLabel; }
    DeclarativeUI::SmartComponent* GetSavePopup() const { return mSavePopup; }
    TextBox* GetNameEditor() const { return mNameEditor; }
    Button* GetDiscardButton() const { return mDiscardButton; }
    bool HasPendingAction() const { return static_cast<bool>(mPendingAction); }

private:
    void PublishRecord(int32_t paramId, int32_t controller, int32_t channel, float min, float max, bool relative);
    void AskInMessagePopup(const std::string& title, const std::string& message);
    std::string TypedName() const;
    void OpenSavePopup(const std::string& title, const std::string& label, bool discard, std::function<void()> action);
    void StoreEditsAs(const std::string& name);
    void ForgetSavePopupParts();

    std::string mExtension;
    IMidiAssignmentManager* mManager; // not owned
    int32_t mAssignmentChangedId;
    Button* mMenuButton = nullptr;
    DeclarativeUI::SmartComponent* mNameLabel = nullptr;
    DeclarativeUI::SmartComponent* mSavePopup = nullptr;
    TextBox* mNameEditor = nullptr;
    Button* mOkButton = nullptr;
    Button* mCancelButton = nullptr;
    Button* mDiscardButton = nullptr;
    DeclarativeUI::SmartComponent* mSaveNameLabel = nullptr;
    DeclarativeUI::SmartComponent* mSaveTitle = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    std::string mSavedTitleText;
    std::string mSavedLabelText;
    std::function<void()> mPendingAction;
    HighlightMenu::MenuShower mShowMenu;
    FileChooser mChooseFile;
    std::unique_ptr<juce::FileChooser> mNativeChooser;
};
}
