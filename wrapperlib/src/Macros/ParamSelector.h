#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "wrapperlib/src/Macros/IMappingSelectorView.h"
#include "wrapperlib/src/Macros/ParamMappingRecords.h"

#include <rapidxml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class UIBuilder;
}

namespace Velmora::WrapperLib
{
class ParamMappingMgr;

// "param-selector": the small text widget that shows what a mapping selector parameter points
// at and changes it from a popup menu of the selectable destinations, grouped by part, plus "-"
// (none) and "Assign" (the next touched parameter). A selector of a macro itself (mapping index
// -1) opens the macro's page instead. It keeps no mapping state: choices go to the manager by
// names, and the manager refreshes its label and signals. Message thread only.
class ParamSelector : public VeziVarozedOra::DeclarativeUI::SmartComponent, public IMappingSelectorView
{
public:
    // Menu item ids beside the entries (numbered from 1).
    static constexpr int kNoneItem = -1;
    static constexpr int kAssignItem = -2;
    // "show-prefix" when the element has none.
    static constexpr bool kDefaultShowPrefix = false;

    ParamSelector(const std::string& name, ParamMappingMgr& manager, const std::string& paramName);
    ~ParamSelector() override;

    // Throws CException when the builder's root is not the editor's root view, and the
    // attribute readers' errors.
    static std::unique_ptr<VeziVarozedOra::DeclarativeUI::SmartComponent>
    Create(rapidxml::xml_node<char>* element, const std::string& componentName, ParamMappingMgr& manager,
           VeziVarozedOra::DeclarativeUI::UIBuilder& builder);

    // IMappingSelectorView.
    int32_t GetMappingIndex() const override { return mMappingIndex; }
    bool ShowsPrefix() const override { return mShowPrefix; }
    bool AcceptsClicks() const override { return mAcceptsClicks; }
    bool IsParamDefined() const override { return mParamDefined; }
    void SetLabel(const std::string& text) override;
    void SetParamDefined(bool defined) override;
    void EmitSignal(const std::string& signal, int32_t value) override;
    void TakeClicks() override;

    // "Reset" and the "-" item: "-" shown and stored.
    void Reset();

    // The popup as a click builds it: the menu and the entries its item ids number.
    struct Menu
    {
        juce::PopupMenu menu;
        std::vector<MappableDestinationEntry> entries;
    };
    Menu BuildMenu() const;
    // What a chosen item does (0: dismissed).
    void HandleMenuResult(int result, const std::vector<MappableDestinationEntry>& entries);

    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    // The label of what the selector stands for now: the manager relabels only on changes.
    void InitAfterAllGUILoaded() override;
    void PaintBorder(juce::Graphics& g) override;
    void LayoutChildren() override;

    const std::string& GetParamName() const { return mParamName; }
    bool GetShowPopup() const { return mShowPopup; }
    // "hide-empty-parts": the menu leaves out a part's submenu that would hold nothing.
    bool GetHideEmptyParts() const { return mHideEmptyParts; }
    void SetHideEmptyParts(bool hide) { mHideEmptyParts = hide; }
    int32_t GetIndirection() const { return mIndirection; }
    juce::Colour GetArrowColour() const { return mArrowColour; }
    const juce::Path& GetArrow() const { return mArrow; }
    // The arrow's three corners for a selector of w x h pixels (any alpha but zero).
    static std::array<juce::Point<int>, 3> ArrowCorners(int width, int height);

private:
    // The parameter's global id in slot 0, or -1.
    int32_t FindParam() const;

    ParamMappingMgr& mManager;
    std::string mParamName;
    bool mShowPopup = true;
    int32_t mMappingIndex = -1;
    int32_t mIndirection = 0;
    bool mShowPrefix = kDefaultShowPrefix;
    bool mHideEmptyParts = false;
    juce::Colour mArrowColour{0x00FFFFFFu};
    bool mParamDefined = true;
    bool mAcceptsClicks = false;
    juce::Path mArrow;
    using IntSignal = VeziVarozedOra::DeclarativeUI::SignalOf<VeziVarozedOra::DeclarativeUI::e_void_int>;
    std::array<std::unique_ptr<IntSignal>, 5> mSignals;
};
}
