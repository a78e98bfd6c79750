#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Services/ILocalPresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class LocalPresetPopupItem;
class IMessagePopup;
class MessagePopup;
class TextBox;

// The label through which the user works with a local preset manager
// ("localpresetcombobrowser"): it shows the name loaded into its target block and, on a press,
// a menu of the factory then the user presets, with "Save", "Save As" and a custom entry when
// asked. A press in the right part of a user entry asks to delete it; "Save As" opens the
// document's save popup for a name. The manager attaches itself through its "handler"
// attribute and tells the label of every name change. Message thread only.
class LocalPresetComboboxBrowser : public DeclarativeUI::SmartComponent,
                                   public DeclarativeUI::ISmartComponentListener,
                                   public ILocalPresetManager::GuiHandler
{
public:
    using Node = rapidxml::xml_node<char>;
    // Shows the menu for the target and answers the chosen id (0: dismissed) at once; tests
    // answer in its place. Without one the menu shows asynchronously.
    using MenuShower = std::function<int(const juce::PopupMenu& menu, juce::Component* target)>;

    // The drop-down arrow of the icon font.
    static constexpr const char* kDropDownGlyph = "\xEE\xA4\x88";
    static constexpr const char* kSavePopupName = "LocalPresetSavePopup";
    static constexpr const char* kNameEditorName = "Save LocalPreset Name Editor";
    static constexpr const char* kOkButtonName = "LocalPreset Save Buttons Ok";
    static constexpr const char* kCancelButtonName = "LocalPreset Save Buttons Cancel";
    static constexpr const char* kMessagePopupName = "MessagePopup";
    static constexpr const char* kDeleteQuestion = "Are you sure you want to remove this preset ?";
    // The label's width share a name may take before it is cut.
    static constexpr float kNameWidthShare = 0.9f;

    explicit LocalPresetComboboxBrowser(const std::string& name);
    ~LocalPresetComboboxBrowser() override;

    // The factory of "localpresetcombobrowser". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The element's attributes (shared with the controlled form). Errors are CExceptions.
    void ReadAttributes(const Node* node, XMLReadContext& context);

    // The menu as a press shows it; the preset entries' widgets are kept in items while shown.
    juce::PopupMenu BuildMenu(std::vector<std::unique_ptr<LocalPresetPopupItem>>& items);
    // The label's text for a name: cut with "..." to 90 % of the width, or the none text.
    std::string FitName(const std::string& name) const;
    // The current name again, from the target's name parameter (or the current index).
    void RefreshDisplayedName(bool fromParamChange);
    // Saves the target block under the name; false (with the error popup) when the manager fails.
    bool Save(const std::string& name, bool refuseOverwrite);
    void OpenSavePopup();
    void CloseSavePopup();

    void SetMenuShower(MenuShower shower) { mShowMenu = std::move(shower); }
    // What the chosen entry does: load, ask to delete, save, open the save popup, signal.
    void HandleMenuResult(int result);

    // Widget base.
    bool RegisterSignals(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

    // Listener of the save popup's buttons.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    // ILocalPresetManager::GuiHandler.
    void OnPresetChanged(unsigned int target, const std::string& presetName) override;

    const std::string& GetDisplayedName() const { return mDisplayedName; }
    int GetCurrentIndex() const { return mCurrentIndex; }
    int GetTargetId() const { return mTargetId; }
    void SetTargetId(int target) { mTargetId = target; }
    int GetPendingDeleteIndex() const { return mPendingDelete; }
    bool IsSavePopupOpen() const { return mSavePopupOpen; }
    bool ShowsSave() const { return mShowSave; }
    bool DisplaysDropDown() const { return mDisplayDropDown; }
    const std::string& GetDropDownText() const { return mDropDownText; }
    float GetDropDownPixels() const;
    // Menu ids of the last menu built: 0 for an entry it does not have.
    int GetSaveId() const { return mSaveId; }
    int GetSaveAsId() const { return mSaveAsId; }
    int GetCustomId() const { return mCustomId; }
    TextBox* GetNameEditor() const { return mNameEditor; }
    DeclarativeUI::SmartComponent* GetSavePopup() const { return mSavePopup; }
    // The popup as the dialog class behind it, for callers that know that class; none before
    // the lookup.
    template <typename Popup = MessagePopup>
    Popup* GetMessagePopup() const
    {
        return dynamic_cast<Popup*>(mMessagePopup);
    }

protected:
    void ShowName(const std::string& name);

private:
    void ShowError();
    void AskDelete(int index);
    void AdjustTextWidthToDropDown();
    juce::Colour LookColour(int colourId) const;

    std::string mDisplayedName;
    int mCurrentIndex = -1;
    std::optional<juce::Colour> mBrowserTextColour;
    std::optional<juce::Colour> mBrowserHoverColour;
    std::string mHeader;
    bool mShowPresetName = false;
    bool mShowSave = false;
    std::string mNoneText = "None";
    std::string mCustomItemText;
    int mTargetId = 0;

    bool mDisplayDropDown = false;
    std::string mDropDownText = kDropDownGlyph;
    std::optional<juce::Colour> mDropDownColour;
    std::string mDropDownFontName = "Velmora.ttf";
    juce::Font mDropDownFont;
    float mDropDownSize = -1.0f;

    DeclarativeUI::SmartComponent* mSavePopup = nullptr;          // not owned
    TextBox* mNameEditor = nullptr;                               // not owned
    DeclarativeUI::SmartComponent* mOkButton = nullptr;           // not owned
    DeclarativeUI::SmartComponent* mCancelButton = nullptr;       // not owned
    IMessagePopup* mMessagePopup = nullptr;                       // not owned
    int mPendingDelete = -1;
    bool mSavePopupOpen = false;
    bool mDeleteRequested = false;
    int mSaveId = 0;
    int mSaveAsId = 0;
    int mCustomId = 0;

    std::vector<std::unique_ptr<LocalPresetPopupItem>> mMenuItems;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mCustomItemClicked;
    MenuShower mShowMenu;
    // The message popup's callbacks must not reach a deleted widget.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
}
