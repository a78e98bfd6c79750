#pragma once

#include "basictools/CSingleton.h"
#include "basictools/XMLReadContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// The JUCE look-and-feel of the editor: every JUCE component the GUI library does not draw
// itself (menus, combo boxes, scroll bars, text editors, tick boxes, title bars, bubbles) takes
// its colours, fonts and geometry from it. The GUI document's "lookandfeel" section overrides
// named colours, defines skins, tunes six geometry constants and selects our own toggle
// drawing. One shared instance per process; tools derive their own. Message thread only.
class VLookAndFeel : public juce::LookAndFeel_V3, public CSingleton<VLookAndFeel>
{
public:
    using Node = rapidxml::xml_node<char>;

    VLookAndFeel();
    ~VLookAndFeel() override;

    // Reads the section's children in order ("user_togglebutton", "colour", "constants",
    // "skin"), then applies the colours; a null section only applies them. The first bad
    // element throws CException; what was read before it stays.
    virtual bool InitFromXML(const Node* section, XMLReadContext& context);
    virtual juce::Font GetIconFont();
    virtual juce::Font GetPopupMenuItemFont();
    virtual juce::Font GetSymbolFont();
    virtual void SetPopupMenuFont(const juce::Font& font);
    // The text font at the largest editor size, and the one the current size uses (the builder
    // scales the base font when the editor's size changes).
    static constexpr float kBaseFontHeight = 14.0f;
    juce::Font GetBaseFont() const { return juce::Font(kBaseFontHeight); }
    const juce::Font& GetCurrentFont() const { return mCurrentFont; }
    void SetCurrentFont(const juce::Font& font) { mCurrentFont = font; }
    // A glow, then the path stroked (mitred, flat ends) or filled in the colour.
    virtual void StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, float strokeThickness, float glowWidth,
                                    juce::Colour colour);
    virtual void FillPathWithGlow(juce::Graphics& g, const juce::Path& path, float glowWidth, juce::Colour colour);
    // Four soft strokes of the path, widest and faintest first.
    virtual void DrawGlow(juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour);
    // The named colours and fixed values into JUCE's colour ids.
    virtual void ApplyColourScheme();

    // A geometry constant; 0 for a name that is not one.
    float GetConstant(const std::string& name) const;
    bool IsUsingJuceToggle() const { return mUseJuceToggle; }
    // The section's "juce-components" attribute: the document asks that the JUCE components the
    // GUI does not draw itself (menus, scroll bars, text fields, alert windows) keep JUCE's own
    // look instead of this one. False for a document without the section or the attribute.
    bool KeepsJuceComponentsLook() const { return mKeepJuceComponentsLook; }
    const juce::DrawableText& GetCloseButtonImage(int state) const { return mCloseImages[state]; }

    // JUCE.
    void drawScrollbarButton(juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                             bool isScrollbarVertical, bool highlighted, bool down) override;
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                       int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getMinimumScrollbarThumbSize(juce::ScrollBar&) override;
    int getDefaultScrollbarWidth() override { return 5; }
    int getScrollbarButtonSize(juce::ScrollBar&) override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                              bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                     bool highlighted, bool down) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTreeviewPlusMinusBox(juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                  bool isOpen, bool isMouseOver) override;
    int getTreeViewIndentSize(juce::TreeView&) override { return 20; }
    void drawBubble(juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override { return 20; }
    juce::Font getAlertWindowFont() override { return juce::Font(12.0f); }
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override { return mPopupMenuFont; }
    void drawMenuBarBackground(juce::Graphics&, int width, int height, bool, juce::MenuBarComponent&) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    void drawCornerResizer(juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;
    int getCallOutBoxBorderSize(const juce::CallOutBox&) override { return 20; }

private:
    bool mUseJuceToggle = true;
    bool mKeepJuceComponentsLook = false;
    std::map<std::string, float> mConstants;
    juce::Font mPopupMenuFont;
    juce::Font mCurrentFont{kBaseFontHeight};
    juce::DrawableText mCloseImages[3];
};
}
