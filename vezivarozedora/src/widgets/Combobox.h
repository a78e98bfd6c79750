#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class IMidiAssignmentManager;

// One entry of a combo box's popup list drawn as a widget ("uses-icon"); the combo box gives
// it its text, font and colours each time the menu is built.
class ComboboxIconItem : public DeclarativeUI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;
};

// The value of one discrete parameter as text, with a drop-down list of the values
// ("combobox"). The list may show the values in another order, leave some out, grey some out
// and put some into sub-menus: value index v (the parameter's own order) and display position
// (the list's order) are tied by two tables. The parameter stays the plain list of names.
// Message thread only; the menu runs JUCE's modal loop.
class Combobox : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    using Node = rapidxml::xml_node<char>;

    struct SubMenu
    {
        std::string mTitle;
        std::vector<int> mPositions;
        bool mEnabled = true;
    };

    // The drop-down glyph of the symbol font.
    static constexpr const char* kDropDownGlyph = "\xEE\xA4\x88";
    static constexpr unsigned kNone = static_cast<unsigned>(-1);

    // Throws the discreteness error for a parameter without value names.
    Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~Combobox() override;

    // The factory of "combobox". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // Binds the parameters and reads the element's attributes and "submenu" children (with
    // its predefined style as fallback). Errors are CExceptions.
    void SetComboboxAttributes(Node* node, DeclarativeUI::UIBuilder& builder, XMLReadContext& context,
                               const DeclarativeUI::ParametersAttributes& parameters,
                               IMidiAssignmentManager* midiManager);

    // The display mapping. Errors are CExceptions.
    void SetDisplayOrder(const std::string& text);
    void SetDisplayOrder(const std::vector<int>& list);
    void SetExcludedElements(const std::vector<std::string>& names);
    void SetDisabledElements(const std::vector<std::string>& names);
    void SetRenamedElements(const std::string& text);
    void AddSubMenu(const std::string& title, const std::string& text);

    // The value index at the current display position; kNone without one.
    unsigned GetParamIdxDisplayed();
    // The shown text from the parameter.
    virtual void UpdateTextValue();
    // Writes the value at the current display position into the parameter.
    virtual void SelectDisplayedItem();
    // Writes value index i (limited to the values; a negative one is ignored).
    void SelectValueIndex(int index);

    // The slots' operations.
    void SetNextItem();
    void SetPreviousItem();
    void SetItemDisabled(int index, int flag);
    void SetAllItemDisabled(int flag);
    void SetItemText(const std::string& text, int index);
    // Builds the menu and shows it modally; the choice is applied after it returns.
    virtual void OpenDropDown();
    // The menu as OpenDropDown shows it; custom item widgets are kept in items while shown.
    juce::PopupMenu BuildPopupMenu(std::vector<std::unique_ptr<ComboboxIconItem>>& items);
    // What a menu result does: r > 0 chooses display position r - 1, 0 changes nothing.
    void ApplyMenuResult(int result);

    unsigned GetDisplayValue() const { return mDisplayValue; }
    void SetDisplayValue(unsigned position) { mDisplayValue = position; }
    const std::vector<int>& GetParamToDisplay() const { return mParamToDisplay; }
    const std::vector<int>& GetDisplayToParam() const { return mDisplayToParam; }
    unsigned GetNbTotalElements() const { return mNbTotal; }
    unsigned GetNbMainElements() const { return mNbMain; }
    const std::vector<bool>& GetDisabledFlags() const { return mDisabled; }
    const std::vector<SubMenu>& GetSubMenus() const { return mSubMenus; }
    bool IsItemDisabled(int index) const;
    bool DisplaysDropDown() const { return mDisplayDropDown; }
    const std::string& GetDropDownText() const { return mDropDownText; }
    float GetItemHeightRatio() const { return mItemHeightRatio; }
    // The glyph size in pixels at the current scale.
    float GetDropDownPixels() const;

    // Widget base.
    const AttributeTable& RegisterAttributes() const override;
    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;
    // The parameter side's hooks, which the widget's own registries call.
    using IViewControlled::RegisterSignals;
    using IViewControlled::RegisterSlots;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void mouseDown(const juce::MouseEvent& e) override;

protected:
    // The text of value v in the menu: its item text, else its name.
    std::string GetMenuText(int value);
    std::string WithUnit(const DeclarativeUI::IParameterController& controller, const std::string& item) const;
    int GetValueCount() const { return static_cast<int>(mParamToDisplay.size()); }
    void ResetDisplayMapping(int count);
    // The text width that ends half a glyph before the right edge.
    void AdjustTextWidthToDropDown();
    void EmitClickOnItem(int value);
    [[noreturn]] void Fail(const std::string& message) const;

private:
    unsigned mDisplayValue = 0;
    int mNbCharMax = -1;
    bool mHeader = true;
    bool mTextDisplayed = true;
    bool mUsesIcon = false;
    juce::Colour mActiveBackgroundColour{kNoColour};
    int mItemHeight = -1;
    std::string mDefaultText;
    bool mUpdateSelectedText = true;
    bool mForceNotify = false;
    bool mDisplayUnit = false;
    std::string mDropDownText = kDropDownGlyph;
    std::vector<int> mParamToDisplay;
    std::vector<int> mDisplayToParam;
    unsigned mNbTotal = 0;
    unsigned mNbMain = 0;
    bool mDisplayDropDown = false;
    juce::Colour mDropDownColour{kNoColour};
    std::string mDropDownFontName = "Velmora.ttf";
    juce::Font mDropDownFont;
    float mDropDownSize = -1.0f;
    bool mResponsiveDropDown = false;
    std::vector<bool> mDisabled;
    std::unordered_map<int, std::string> mItemTexts;
    std::unordered_map<std::string, std::string> mRenamed;
    std::string mHeaderName;
    bool mShowPopup = true;
    float mItemHeightRatio = 1.0f;
    std::vector<SubMenu> mSubMenus;

    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mSwitchIdx;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mClickOnItem;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>> mClickOnItemString;
};
}
