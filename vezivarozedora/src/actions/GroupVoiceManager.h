#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
struct ActionRequest;
}

namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManager;
}

namespace Velmora::VeziVarozedOra
{
class Button;
class Combobox;

// Sorts the voices into groups that share settings ("groupvoicemanager"). Each voice row has a
// combo box telling its group and an edit button; the buttons of the group under edit are lit.
// A click on a voice's combo box opens a menu that moves the voice to a group in use or to a
// new one that starts as a copy of the group under edit. Message thread only.
class GroupVoiceManager : public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::IViewControlled
{
public:
    struct Row
    {
        int mVoice = 0;
        Button* mEditButton = nullptr; // not owned
        Combobox* mGroupBox = nullptr; // not owned
    };
    // Shows the menu at the target and later calls done with the chosen id (0: dismissed).
    // The default opens it without a modal loop of its own; tests answer in its place.
    using MenuShower = std::function<void(const juce::PopupMenu& menu, juce::Component* target,
                                          std::function<void(int)> done)>;

    GroupVoiceManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      int32_t paramId, Preset::IPresetManager* presets, int nbVoices);
    ~GroupVoiceManager() override;

    // The element "groupvoicemanager". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    void AddRow(Button* editButton, Combobox* groupBox);
    void SetGroupPrefix(const std::string& prefix) { mGroupPrefix = prefix; }
    void SetMenuShower(MenuShower shower) { mShowMenu = std::move(shower); }

    // The group of voice v; 0, logged, for a voice or a selection out of range.
    int GetVoiceGroupIdx(int voice);
    // The assignment menu of voice i, as it is shown.
    juce::PopupMenu BuildAssignMenu();
    // What choosing id in voice i's menu does (0: nothing).
    void ApplyMenuChoice(int voice, int id);
    void EditVoiceGroup();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;
    void onAllGUILoaded() override;
    void UpdateViewFromModel(int32_t paramId) override;

    int GetGroupUnderEdit() const { return mGroupUnderEdit; }
    int GetNbVoices() const { return mNbVoices; }
    const std::vector<Row>& GetRows() const { return mRows; }
    const std::string& GetListenerName() const { return mListenerName; }

private:
    void GroupChanged();
    void ForgetRows(DeclarativeUI::SmartComponent* dying);

    Preset::IPresetManager* mPresets; // not owned
    int mNbVoices;
    std::vector<Row> mRows;
    int mGroupUnderEdit = -1;
    std::string mGroupPrefix = "G";
    std::string mListenerName;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mCurrentEditedGroupChanged;
    MenuShower mShowMenu;
    // A menu still showing when the editor closes must not reach a deleted manager.
    std::shared_ptr<GroupVoiceManager*> mSelf;
};
}
