#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetInfoQuery.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class MessagePopup;
class TextBox;
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class BrowserCombobox;
class PresetBrowserController;
class SmartFilledComponent;

// The panel of the BROWSE page that shows the presets selected in the result list (the current
// preset when at most one row is selected) and edits them in place: name, designer, comment,
// type, bank, characteristics and tags go into the files and the database; the selection can be
// deleted after a question. Message thread only.
class PresetInfoViewer : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public Preset::IPresetManager::IListener
{
public:
    using CharacteristicsMap = PresetInfoQuery::CharacteristicsMap;

    static constexpr int kNameLength = 32;
    static constexpr int kDesignerLength = 21;
    static constexpr int kCommentLength = 250;
    static constexpr int kTypeLength = 20;
    static constexpr int kPackLength = 22;
    static constexpr int kTagLength = 16;

    // Throws std::runtime_error while the manager has no browser controller.
    PresetInfoViewer(const std::string& name, Preset::IPresetManager* presetManager);
    ~PresetInfoViewer() override;
    PresetInfoViewer(const PresetInfoViewer&) = delete;
    PresetInfoViewer& operator=(const PresetInfoViewer&) = delete;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void InitAsynchronouslyAtTheEnd() override;

    // The shown presets again: the selected rows, or the current preset.
    void UpdateInfo();
    // Writes the fields into every shown preset; false when nothing was written (no page, no
    // preset, or an edit that the save rules refuse, which shows why).
    bool SaveChanges();
    // Asks before deleting the shown presets (value 0 does nothing).
    void ConfirmDeletePresets(int value);
    bool DeleteConfirmedPresets();
    void SavePreset(int value);
    bool CanEdit();
    void UpdateEditState();
    bool IsSelectionMultiple() const;
    // The name box shows the current preset's name, with room for the modified mark.
    void OnPresetNameChanged();
    // An edit rewrote the current preset's file: the current preset takes the written details
    // (so a later save or a re-read does not bring the old name back) and the panel shows them.
    void ShowEditedIdentity(const PresetDataId& written);

    // Typed text: committed saves, abandoned gives the keyboard back to the result list.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentTextCommitted(DeclarativeUI::SmartComponent* widget, bool committed) override;
    bool keyPressed(const juce::KeyPress& key) override;

    void OnPresetManagerChanged() override {}
    // Not on notice 0: every edit of a value posts it.
    void OnCurrentPresetChanged() override;

    // The views the pickers' slots keep in step.
    void SyncCharacteristicsView(const std::string& name, int value);
    void SyncCharacteristicSets(const std::string& name, int value);
    void SyncTagsView(const std::string& name, int value);
    void SyncTagsSet(const std::string& name, int value);

    PresetInfoQuery& GetQuery() { return mQuery; }
    bool IsEditing() const { return mEditing; }
    bool HasEditableCharacteristics() const { return mEditableCharacteristics; }
    TextBox* GetNameBox() const { return mNameBox; }
    TextBox* GetDesignerBox() const { return mDesignerBox; }
    TextBox* GetCommentBox() const { return mCommentBox; }
    BrowserCombobox* GetTypeSelector() const { return mTypeSelector; }
    BrowserCombobox* GetPackSelector() const { return mPackSelector; }
    SmartFilledComponent* GetSummaryView() const { return mSummary; }
    SmartFilledComponent* GetTagsView() const { return mTagsView; }
    SmartFilledComponent* GetTagsSet() const { return mTagsSet; }
    const std::vector<std::pair<std::string, SmartFilledComponent*>>& GetCharacteristicSets() const
    {
        return mCharacteristicSets;
    }

private:
    PresetBrowserController& Controller() const;
    void ShowDetails(const PresetDetails& details);
    void SetEditorsEnabled(bool name, bool others);
    void SetCharacteristicsEditable(bool on);
    void SetTagsEditable(bool on);
    void RefreshTagChoices();
    void ShowCharacteristicsSummary(const CharacteristicsMap& characteristics);
    void ShowCharacteristicSets(const CharacteristicsMap& characteristics);
    void ReloadCharacteristicNames();
    void FocusResultList();
    void SetEditingAndUpdate(bool editing);
    std::vector<std::string> ShownTags();
    // The additional element of a picker is no value of it.
    std::vector<std::string> ChosenNames(const SmartFilledComponent& view) const;

    Preset::IPresetManager* mPresetManager = nullptr;
    // The controller that shows this panel the identities its edits wrote.
    PresetBrowserController* mShownBy = nullptr;
    SmartFilledComponent* mSummary = nullptr;
    std::vector<std::pair<std::string, SmartFilledComponent*>> mCharacteristicSets;
    SmartFilledComponent* mTagsView = nullptr;
    SmartFilledComponent* mTagsSet = nullptr;
    MessagePopup* mPopup = nullptr;
    PresetInfoQuery mQuery;
    std::map<std::string, std::string> mCharacteristicNamesByKey;
    bool mEditing = false;
    bool mEditableCharacteristics = true;
    DeclarativeUI::SmartComponent* mPlaylistTitle = nullptr;
    TextBox* mNameBox = nullptr;
    TextBox* mDesignerBox = nullptr;
    TextBox* mCommentBox = nullptr;
    std::string mCommentTooltip;
    // The document's Delete button, when it has one: enabled only where deleting is allowed.
    DeclarativeUI::SmartComponent* mDeleteButton = nullptr;
    BrowserCombobox* mTypeSelector = nullptr;
    BrowserCombobox* mPackSelector = nullptr;
    CharacteristicsMap mCharacteristicNamesByCategory;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mSaveAs;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mSave;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mDisableEdit;
};
}
