#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
class Button;
class Highlightable;
class HighlightOverlay;

// "highlightcontainer": the tips look of one control (its "comp") and its label. The tip is an
// 8-byte data parameter, two little-endian floats, (-1, -1) for none, so it is saved with the
// preset. While the tips show, a control with a tip is lit (its border, its label, or the
// knob's own region drawing) and the tips overlay leaves it uncovered; in edit mode a small
// Edit toggle appears under the pointer and sets or clears the tip. The overlay is found by
// name while the container is built; the container leaves it when destroyed. Message thread
// only.
class HighlightContainer : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlledWithParamList,
                           public DeclarativeUI::ISmartComponentListener
{
public:
    enum Role : std::size_t
    {
        kOn = 0,
        kEdit = 1,
        kHover = 2,
        kRegion = 3,
    };
    enum Method : int
    {
        kKnob = 0,
        kBorder = 1,
        kNoMethod = 2,
    };
    enum LabelMethod : int
    {
        kTextColour = 0,
        kToggle = 1,
        kOpenClose = 2,
    };
    static constexpr std::array<const char*, 4> kRoleNames{"highlight-on", "highlight-edit", "highlight-hover",
                                                           "highlighted-region"};
    // The pencil glyph of the icon font (U+E97D).
    static constexpr const char* kEditGlyph = "\xEE\xA5\xBD";
    static constexpr std::size_t kRegionSize = 8;
    static constexpr juce::uint32 kUnsetColour = 0x00FFFFFFu;

    HighlightContainer(const std::string& name, const std::string& compName, const std::string& labelName,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       DeclarativeUI::ParamListDescription description);
    ~HighlightContainer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The element's own attributes and the overlay registration. Errors are CExceptions.
    void ReadAttributes(const rapidxml::xml_node<char>* element, const rapidxml::xml_node<char>* style,
                        const std::string& name, DeclarativeUI::UIBuilder& builder, XMLReadContext& context);

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;

    virtual void UpdateHighlightBackground();
    virtual void SetMouseInside(bool inside);
    virtual void UpdateEditButton();

    using DeclarativeUI::IViewControlled::RegisterSignals;
    using DeclarativeUI::IViewControlled::RegisterSlots;
    bool RegisterSlots(const std::string& name) override;
    bool RegisterSignals(const std::string& name) override;
    void UpdateViewFromModel(int32_t paramId) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent*, bool) override { return true; }

    bool IsHighlightShown() const;
    // Either end of the region is not -1; a block of another size or a non-finite end is none.
    bool IsRegionSet() const;
    std::array<float, 2> GetRegion() const;
    // Written with notification, then shown.
    void SetRegion(float lower, float upper);
    void RemoveHighlight();
    // The edit button's area in pixels (-1: the default 6, 6, 24, 34), applied once the
    // container has a size.
    void SetEditButtonArea(int x, int y, int w, int h);

    // The overlay going first: nothing is left to leave.
    void ForgetOverlay(HighlightOverlay* overlay);

    Button* GetEditButton() const { return mEditButton; }
    DeclarativeUI::SmartComponent* GetComp() const { return mComp; }
    DeclarativeUI::SmartComponent* GetLabel() const { return mLabel; }
    const std::string& GetCompName() const { return mCompName; }
    const std::string& GetLabelName() const { return mLabelName; }
    juce::Colour GetHighlightColour() const { return mHighlightColour; }
    juce::Colour GetSavedCompBorderColour() const { return mSavedCompBorderColour; }
    int GetMethod() const { return mMethod; }
    int GetLabelMethod() const { return mLabelMethod; }
    bool IsHoverOnly() const { return mHoverOnly; }
    bool IsMouseInside() const { return mMouseInside; }
    bool HasHighlight() const { return mHasHighlight; }
    HighlightOverlay* GetOverlay() const { return mOverlay; }

private:
    float RoleValue(Role role) const;
    void UpdateHighlightLook();
    // The pointer counts as outside again, without showing it yet.
    void ForgetMouseInside();
    void UpdateHasHighlight();
    void ApplyEditButtonArea();
    void SetEditButtonLook();
    void ListenRecursively(DeclarativeUI::SmartComponent* widget);
    void ForgetRecursively(DeclarativeUI::SmartComponent* widget);
    static juce::Colour HalfAlpha(juce::Colour colour);

    juce::Colour mHighlightColour{0xFFFFFF00u};
    std::string mCompName;
    std::string mLabelName;
    std::array<int, 4> mEditArea{0, 0, 0, 0};
    // The component tree deletes them when they go, and these forget them.
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComp;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mLabel;
    Highlightable* mHighlightable = nullptr;
    juce::Colour mSavedCompBorderColour{kUnsetColour};
    juce::Colour mSavedLabelColour{kUnsetColour};
    bool mMouseInside = false;
    bool mHasHighlight = false;
    bool mGlobalListener = false;
    int mMethod = kKnob;
    int mLabelMethod = kTextColour;
    bool mHoverOnly = false;
    // Owned here until it becomes a smart child.
    std::unique_ptr<Button> mOwnedEditButton;
    Button* mEditButton = nullptr;
    HighlightOverlay* mOverlay = nullptr;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mHasHighlightSignal;
};
}
