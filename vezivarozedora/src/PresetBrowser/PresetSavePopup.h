#pragma once

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/Services/ISavePopup.h"
#include "vezivarozedora/src/Services/SavePopupListener.h"
#include "vezivarozedora/src/widgets/VTopLevelComponent.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class Button;
class MessagePopup;
class TextBox;
namespace Preset
{
class IPresetManager;
}
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class BrowserCombobox;
class PresetBrowserController;
class SmartFilledComponent;

// The dialog that names and classifies a preset before it is saved ("preset-save-popup"). It
// writes no file: it checks the fields, asks before an overwrite and hands the identity to its
// listener. Message thread only.
class PresetSavePopup : public VTopLevelComponent, public ISavePopup, private juce::Timer
{
public:
    static constexpr int kFocusDelayMs = 500;

    PresetSavePopup(const std::string& name, Preset::IPresetManager* presetManager);
    ~PresetSavePopup() override;

    // Plain in the older product's further slots.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Fills the popup without showing it; part 0 is the whole preset.
    void Open(const PresetDataId& preset, SavePopupListener* listener, int part) override;
    void Open(const std::string& text) override;
    void Close(const std::string& text) override;
    virtual void Save();
    PresetDataId BuildPresetId();
    bool ConfirmOverwrite();
    bool CancelOverwrite();
    void ShowMessage(const std::string& subject, const std::string& title, const std::string& message);
    void SelectProposedName();

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* widget) override;

    // The focus delay's end (tests call it instead of waiting).
    void FireFocusTimer() { timerCallback(); }
    TextBox* GetNameEditor() const { return mName; }
    TextBox* GetAuthorEditor() const { return mAuthor; }
    BrowserCombobox* GetPackSelector() const { return mPack; }
    BrowserCombobox* GetTypeSelector() const { return mType; }
    TextBox* GetCommentEditor() const { return mComment; }
    Button* GetTitleButton() const { return mTitle; }
    MessagePopup* GetMessagePopup() const { return mPopup; }
    const std::vector<std::pair<std::string, SmartFilledComponent*>>& GetViewers() const { return mViewers; }
    bool HasEditableCharacteristics() const { return mEditableCharacteristics; }

private:
    void timerCallback() override;
    PresetBrowserController& Browser() const;
    bool IsSoundDesign() const;

    Preset::IPresetManager* mPresetManager = nullptr;
    SavePopupListener* mListener = nullptr;
    TextBox* mName = nullptr;
    TextBox* mAuthor = nullptr;
    BrowserCombobox* mPack = nullptr;
    BrowserCombobox* mType = nullptr;
    TextBox* mComment = nullptr;
    std::vector<std::pair<std::string, SmartFilledComponent*>> mViewers;
    MessagePopup* mPopup = nullptr;
    Button* mCancel = nullptr;
    Button* mOk = nullptr;
    Button* mTitle = nullptr;
    bool mEditableCharacteristics = true;
    PresetDataId mStored;
};
}
