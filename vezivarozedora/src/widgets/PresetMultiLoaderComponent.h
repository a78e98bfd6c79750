#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/ISavePopup.h"
#include "vezivarozedora/src/Services/SavePopupListener.h"
#include "vezivarozedora/src/widgets/PresetPopupMenu.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class Button;
class IMessagePopup;
class PresetLoaderComponent;
namespace DeclarativeUI
{
struct WidgetRequest;
}

// One row of the multi-part loader: a part of the current preset with its loader and the
// optional buttons of the row.
struct MultiLoaderVoice
{
    int32_t mIndex = -1;
    Button* mNext = nullptr;
    Button* mPrevious = nullptr;
    Button* mSave = nullptr;
    Button* mReset = nullptr;
    Button* mSingle = nullptr;
    PresetLoaderComponent* mLoader = nullptr;
    PresetDataId mId;
    DeclarativeUI::SmartComponent* mGroupWidget = nullptr;
    int32_t mGroup = -1;
    bool mSuffixed = false;
    // The group suffix the name carries, so that a later one replaces exactly it.
    std::string mSuffix;
};

// The parts of the current multi-part preset as rows called voices ("presetmultiloader").
// Voices whose presets share a name form a group; one group is current. A preset chosen on a
// voice loads into its whole group; a voice steps through its loader's list, is saved as a
// single, reset, or assigned to another group. The document hears which voices belong to the
// current group and what its preset is. Message thread only.
class PresetMultiLoaderComponent : public DeclarativeUI::SmartComponent,
                                   public DeclarativeUI::ISmartComponentListener,
                                   public Preset::IPresetManager::IListener,
                                   public PresetBrowser::SavePopupListener
{
public:
    struct Attributes
    {
        int mChildCount = 0;
        std::string mSingleType = "single";
        std::string mResetPresetName;
    };

    PresetMultiLoaderComponent(const std::string& name, Preset::IPresetManager* presetManager, Attributes attributes,
                               int slot);
    ~PresetMultiLoaderComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    void OnPresetManagerChanged() override;
    void OnCurrentPresetChanged() override;
    void OnPresetLoaded(const PresetDataId& id, uint32_t slot, int32_t part) override;
    void PopupSaveOk(const PresetDataId& id) override;

    // The slots' actions.
    void PresetChanged(const std::string& loaderName);
    void PresetModified(int voice);
    void EditNextGroup();
    void EditPreviousGroup();
    void SetSingleName(const std::string& name, int voice);

    void AssignVoiceToGroup(int voice, int group);
    void StoreVoiceIds();
    // Previous or next preset of the voice's loader list; nothing at the list's ends.
    void StepPreset(int voice, bool forward);
    // The Reset question's answer.
    void ResetVoice(int voice);
    void OpenSavePopup(int voice);
    void AskReset(int voice);

    // The group menu of a voice as shown: "Assign To", one item per group, "Create New group".
    PresetMenuItem BuildGroupMenu(int voice) const;
    // A group menu result: r > 0 assigns the voice to group r - 1.
    void ApplyGroupChoice(int voice, int result);

    const std::vector<MultiLoaderVoice>& GetVoices() const { return mVoices; }
    int32_t GetCurrentGroup() const { return mCurrentGroup; }
    int GetSlot() const { return mSlot; }
    const Attributes& GetAttributes() const { return mAttributes; }

private:
    void HandleCurrentPreset();
    PresetDataId ShownId() const;
    std::vector<PresetDataId> ShownParts() const;
    void ComputeGroups();
    std::vector<MultiLoaderVoice> GroupHeads() const;
    static bool IsEnabledHead(const MultiLoaderVoice& head);
    // Head positions; -1 for none.
    int FindEnabledGroup(const std::vector<MultiLoaderVoice>& heads, int group) const;
    int NextEnabledAfter(const std::vector<MultiLoaderVoice>& heads, int head) const;
    void SendVoiceStates();
    void RefreshVoiceMark(int voice);
    void RenameGroup(int voice, const std::string& name);
    int FindVoiceOf(const DeclarativeUI::SmartComponent* component) const;
    WrapperLib::IUndoSystem* Undo() const;

    Preset::IPresetManager* mPresetManager = nullptr;
    Attributes mAttributes;
    int mSlot = 0;
    std::vector<MultiLoaderVoice> mVoices;
    int32_t mCurrentGroup = -1;
    PresetBrowser::ISavePopup* mSavePopup = nullptr;
    IMessagePopup* mMessagePopup = nullptr;
    int32_t mVoiceBeingSaved = -1;

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int_int> mChildrenStateChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mGroupPresetName;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mGroupId;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mSingleWasReset;
};
}
