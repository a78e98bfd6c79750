#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class Button;
class TextBox;
namespace Preset
{
class IPresetManager;
}
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetBrowserController;

enum class BrowserComboboxItemKind : int
{
    Types = 0,
    Packs = 1,
    Unset = 2, // neither list (Xlib takes the plain word for a macro)
};

// A text box with a button beside it ("browsercombobox"): the button opens a menu of banks, or
// of preset types with their sub-types and a " + New" entry per type under which the user types
// a new sub-type. The children are a TextBox (name holding "text") and a Button (name holding
// "button"). Message thread only; the menus run JUCE's modal loop.
class BrowserCombobox : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kNewEntry = " + New";

    // Throws std::runtime_error when the manager has no browser controller.
    BrowserCombobox(const std::string& name, Preset::IPresetManager* presetManager, bool fixedButtonWidth);
    ~BrowserCombobox() override;

    // The factory of "browsercombobox". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void SetText(const std::string& text) override;
    void SetTextEditable(bool editable);
    void EndTextEditing() { SetTextEditable(false); }
    // Commits what is typed when the text box is being edited; nothing otherwise.
    void CommitPendingText();

    // The menu the button opens, rebuilt from the browser: ids from 1 (banks: position + 1;
    // types: sub-types counted across the types, then " + New" per type).
    juce::PopupMenu BuildMenu();
    // What a result of the menu BuildMenu made does; 0 (dismissed) changes nothing.
    void ApplyMenuResult(int result);
    // Builds, shows and applies the menu.
    virtual void OpenMenu();

    BrowserComboboxItemKind GetItemKind() const { return mItemKind; }
    void SetItemKind(BrowserComboboxItemKind kind) { mItemKind = kind; }
    int GetSelectedIndex() const { return mSelectedIndex; }
    void SetSelectedIndex(int index) { mSelectedIndex = index; }
    const std::vector<std::string>& GetItemList() const { return mItemList; }
    void SetItemList(std::vector<std::string> items) { mItemList = std::move(items); }
    const std::vector<std::string>& GetSubtypeList() const { return mSubtypeList; }
    const std::vector<std::string>& GetAllSubtypes() const { return mAllSubtypes; }
    const std::string& GetCurrentType() const { return mCurrentType; }
    void SetCurrentType(const std::string& type) { mCurrentType = type; }
    const std::string& GetPreviousType() const { return mPreviousType; }
    void SetPreviousType(const std::string& type) { mPreviousType = type; }
    bool IsNewEntry() const { return mNewEntry; }
    void ClearNewEntry() { mNewEntry = false; }
    bool IsNarrowed() const { return mNarrowed; }
    bool HasFixedButtonWidth() const { return mFixedButtonWidth; }
    // Null until the children are bound.
    TextBox* GetTextBox() const { return mTextBox; }
    Button* GetButton() const { return mButton; }
    // The typed or chosen text; empty without a text box.
    std::string GetTextBoxText() const;

    // Widget base.
    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void enablementChanged() override;

    // Listener of the text box and the button.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentTextCommitted(DeclarativeUI::SmartComponent* widget, bool committed) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

private:
    void ReloadItemList();
    void StartNewEntry();
    void SetEllipsis();
    void SetNoEllipsis();
    void FitButtonWidth();
    void ResizeTextBox(bool narrow);

    TextBox* mTextBox = nullptr; // child, not owned
    Button* mButton = nullptr;   // child, not owned
    bool mNarrowed = false;
    int mSelectedIndex = -1;
    bool mNewEntry = false;
    PresetBrowserController* mController = nullptr;
    Preset::IPresetManager* mPresetManager = nullptr;
    std::vector<std::string> mItemList;
    std::vector<std::string> mSubtypeList;
    std::vector<std::string> mAllSubtypes;
    // Running totals of sub-types per type of the last type menu.
    std::vector<int> mSubtypeTotals;
    BrowserComboboxItemKind mItemKind = BrowserComboboxItemKind::Unset;
    std::string mCurrentType;
    std::string mPreviousType;
    bool mFixedButtonWidth = false;
    bool mTextBoxShortened = false;
    // 1 editable, 0 not.
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mTextIsEditable;
};
}
