#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/ButtonIconAttribute.h"
#include "vezivarozedora/src/widgets/ButtonToggleAttribute.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// The clickable widget of the GUI documents ("button", "icon-button"): a toggle or a
// monostable button whose pictures, colours, texts and icon follow its state, its hover and
// its enablement. Every change of state goes through SetToggleState, which emits the toggle
// signals and tells the listeners. Message thread only.
class Button : public DeclarativeUI::SmartComponent
{
public:
    using Node = rapidxml::xml_node<char>;

    // The state names of the picture store.
    static constexpr const char* kImageOn = "img-on";
    static constexpr const char* kImageOff = "img-off";
    static constexpr const char* kImageHoverOn = "img-hover-on";
    static constexpr const char* kImageHoverOff = "img-hover-off";
    static constexpr const char* kImageDisabled = "img-disable";
    // The single character of the icon font that closes a window.
    static constexpr juce::juce_wchar kCloseGlyph = 0xE905;

    Button(const std::string& name, bool toggle);
    ~Button() override;

    // The factory of "button" and "icon-button". Errors are CExceptions.
    static std::unique_ptr<Button> Create(const Node* node, const std::string& name, XMLReadContext& context);
    static ButtonToggleAttribute GetToggleAttribute(const Node* node, XMLReadContext& context);
    static void SetToggleAttributes(Button& button, const ButtonToggleAttribute& record);
    static ButtonIconAttribute GetIconAttribute(const Node* node, XMLReadContext& context);
    static void SetIconAttributes(Button& button, const ButtonIconAttribute& record);

    virtual void SetToggleState(bool on);
    bool GetToggleState() const { return mState; }
    bool IsToggle() const { return mToggle; }
    bool IsTriggerOnMouseDown() const { return GetClickOnPress(); }

    // The look's text colour for a state (and the hover text colour while hovered).
    juce::Colour GetStateDrawable(bool on) const;
    void UpdateTextColour(bool on);
    // The icon layout, after every change of icon, width or margins.
    void UpdateTextFont();
    // The picture of the current state, enablement and hover; null without one.
    juce::Image GetStateImage() const;
    std::string GetStateImageKey() const;

    const ButtonIconAttribute& GetIcon() const { return mIcon; }
    void SetIconText(const std::string& text);
    void SetIconFontName(const std::string& name);
    float GetIconPixels(float fraction) const;
    juce::Colour GetTextColourOn() const { return mTextColourOn; }
    juce::Colour GetTextColourOff() const { return mTextColourOff; }
    juce::Colour GetBackgroundColourOn() const { return mBackgroundColourOn; }
    juce::Colour GetBackgroundColourOff() const { return mBackgroundColourOff; }
    const std::string& GetTextOn() const { return mTextOn; }
    const std::string& GetTextOff() const { return mTextOff; }
    void SetTextOn(const std::string& text);
    void SetTextColourOn(juce::Colour colour);
    void SetTextColourOff(juce::Colour colour);
    void SetTextColourHover(juce::Colour colour) { mTextColourHover = colour; }
    void SetBorderColourOn(juce::Colour colour);
    void SetBorderColourOff(juce::Colour colour);
    void SetBackgroundColourOn(juce::Colour colour);
    void SetBackgroundColourOff(juce::Colour colour);
    void SetCustomTextColours(bool on) { mCustomTextColours = on; }

    // Widget base.
    const AttributeTable& RegisterAttributes() const override;
    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintDisabledOverlay(juce::Graphics& g) override;
    void LayoutChildren() override;

    // JUCE.
    bool hitTest(int x, int y) override;
    void enablementChanged() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

protected:
    // Whether the mouse buttons of the event may act on this button.
    bool PassesClickFilter(const juce::MouseEvent& e) const;
    // Hovered, no mouse button down on it.
    bool ShowsHover() const;
    void DrawIcon(juce::Graphics& g);
    // Applies a colour at once when the state it belongs to is the current one.
    void ApplyBackgroundColour();
    void ApplyBorderColour();

private:
    bool HasDistinctHoverOffImage() const;
    bool ShowsInnerShadowStates() const;

    bool mToggle;
    bool mState = false;
    bool mRightClickOnly = false;
    bool mLeftClickOnly = false;
    bool mCustomTextColours = false;
    juce::Colour mTextColourOff{kNoColour};
    juce::Colour mTextColourOn{kNoColour};
    juce::Colour mTextColourHover{kNoColour};
    bool mCustomBackgroundColours = false;
    bool mCustomBorderColours = false;
    juce::Colour mBackgroundColourOn{kNoColour};
    juce::Colour mBackgroundColourOff{0u};
    juce::Colour mSavedForegroundColour{0u};
    juce::Colour mBorderColourOn{kNoColour};
    juce::Colour mBorderColourOff{0u};
    juce::Colour mBorderColourHover{kNoColour};
    juce::Colour mSavedHoverColour{kNoColour};
    bool mHoverColourSaved = false;
    juce::Colour mHoverColourOn{kNoColour};
    std::string mTextOn;
    std::string mTextOff;
    std::string mIconTextOn;
    std::string mIconTextOff;
    bool mTextGlowFollowsState = false;
    int32_t mInnerShadowOff = 1;
    int32_t mInnerShadowOn = 0;
    ButtonIconAttribute mIcon;
    bool mIconFontFollowsWidth = true;

    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mToggleStateChanged;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mToggleStateChangedInverted;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mToggleOn;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mToggleOff;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mToggleStatus;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mToggleStatusInverted;
};
}
