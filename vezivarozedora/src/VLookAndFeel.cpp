/*
 * Draws the GUI's widgets, handing some cases on to JUCE's own look-and-feel classes. Many colours
 * arrive in two steps: VColour holds them by name, and ApplyColourScheme copies them to JUCE
 * colour ids, which the drawing methods read with findColour. A change in VColour therefore
 * reaches those ids only when the scheme is applied again, as InitFromXML does after reading its
 * section. Several sizes come from the mConstants table, which the constructor fills and the
 * section may overwrite. Fonts come from VFont, with a JUCE default font when a file is missing.
 */
#include "vezivarozedora/src/VLookAndFeel.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace Velmora::VeziVarozedOra
{
namespace
{
// Ties a JUCE colour id to its source. When named is set, the colour is looked up in VColour and
// argb is ignored.
struct SchemeEntry
{
    int id;
    const char* named; // null: the fixed value
    uint32_t argb;
};

// Ids that share a name change together: one new value for "combobox-text" recolours the combo
// box's text, button and arrow. Rows with a null name cannot be changed through VColour.
constexpr SchemeEntry kColourScheme[] = {
    {juce::PopupMenu::backgroundColourId, "popupmenu-bg", 0},
    {juce::PopupMenu::headerTextColourId, "popupmenu-text", 0},
    {juce::PopupMenu::textColourId, "popupmenu-text", 0},
    {juce::PopupMenu::highlightedBackgroundColourId, "popupmenu-active-bg", 0},
    {juce::PopupMenu::highlightedTextColourId, "popupmenu-active-text", 0},
    {juce::ScrollBar::backgroundColourId, "scrollbar-bg", 0},
    {juce::ScrollBar::thumbColourId, "scrollbar-thumb", 0},
    {juce::TextButton::buttonColourId, nullptr, 0xFF111111},
    {juce::TextButton::textColourOffId, nullptr, 0xFFFFFFFF},
    {juce::TextButton::textColourOnId, nullptr, 0xFF99B9E7},
    {juce::ComboBox::outlineColourId, nullptr, 0x00000000},
    {juce::ComboBox::backgroundColourId, "combobox-bg", 0},
    {juce::ComboBox::textColourId, "combobox-text", 0},
    {juce::ComboBox::buttonColourId, "combobox-text", 0},
    {juce::ComboBox::arrowColourId, "combobox-text", 0},
    {juce::Label::textColourId, nullptr, 0xFFD3D3D3},
    {juce::TextEditor::backgroundColourId, nullptr, 0xFF000000},
    {juce::TextEditor::outlineColourId, nullptr, 0xFF808080},
    {juce::TextEditor::focusedOutlineColourId, nullptr, 0xFFD3D3D3},
    {juce::TextEditor::shadowColourId, nullptr, 0xFF555555},
    {juce::TextEditor::highlightColourId, nullptr, 0xFFFFFFFF},
    {juce::TextEditor::highlightedTextColourId, nullptr, 0xFF000000},
    {juce::TextEditor::textColourId, nullptr, 0xFFFFFFFF},
    {juce::CaretComponent::caretColourId, nullptr, 0xFFFFFFFF},
    {juce::TooltipWindow::backgroundColourId, nullptr, 0xFF103D6A},
    {juce::TooltipWindow::textColourId, nullptr, 0xFFD3D3D3},
    {juce::TooltipWindow::outlineColourId, nullptr, 0xFF9AE6FF},
    {juce::Slider::textBoxOutlineColourId, nullptr, 0x00000000},
};

// Keys of mConstants. Each needs a default in the constructor: InitFromXML refuses a name that is
// not in the table, and GetConstant gives 0 for it.
constexpr const char* kComboRoundedCorner = "combo-roundedcorner";
constexpr const char* kComboTwoTriangles = "combo-two-triangles";
constexpr const char* kComboTextPadding = "combo-txt-padding";
constexpr const char* kScrollbarRoundedCorner = "scrollbar-roundedcorner";
constexpr const char* kScrollbarThumbIndent = "scrollbar-thumbindent";
constexpr const char* kPopupMenuItemHeight = "popupmenu-item-height";

// A code point of the Unicode private use area, so it has a shape only in a font that defines one;
// the close images therefore use the symbol font.
constexpr juce::juce_wchar kCloseGlyph = 0xE905;

// A component without a parent gives false, which leaves the decision to its own enabled state.
bool ParentDisabled(const juce::Component& c)
{
    const juce::Component* parent = c.getParentComponent();
    return parent != nullptr && !parent->isEnabled();
}

juce::Path Triangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
    juce::Path p;
    p.addTriangle(x1, y1, x2, y2, x3, y3);
    return p;
}

juce::Font LoggedFallback(const CException& error, juce::Font fallback)
{
    CLog::GetInstance()->Log("description", CLog::kError, error.what());
    return fallback;
}
}

// Sets a complete default look, so the object can be used without InitFromXML. The close images
// are built here once, with the symbol font available at this moment.
VLookAndFeel::VLookAndFeel()
{
    setUsingNativeAlertWindows(true);
    mUseJuceToggle = true;
    mPopupMenuFont = juce::Font();
    ApplyColourScheme();
    mConstants = {
        {kComboRoundedCorner, 5.0f},  {kComboTwoTriangles, 0.0f},     {kComboTextPadding, 2.0f},
        {kScrollbarRoundedCorner, 0.0f}, {kScrollbarThumbIndent, 2.0f}, {kPopupMenuItemHeight, 32.0f},
    };
    const juce::Font symbols = GetSymbolFont();
    for (juce::DrawableText& image : mCloseImages)
    {
        // The true also takes over the font's own height, so setFontHeight has to follow to get a
        // glyph of 60 units that fills the 60 by 60 box.
        image.setFont(symbols, true);
        image.setBoundingBox(juce::Parallelogram<float>({0.0f, 0.0f}, {60.0f, 0.0f}, {0.0f, 60.0f}));
        image.setFontHeight(60.0f);
        image.setText(juce::String::charToString(kCloseGlyph));
        image.setColour(juce::Colours::white);
    }
    // The index is the button state that createDocumentWindowButton passes on: 0 normal, 1 mouse
    // over, 2 pressed. The images differ in colour alone, from white to darker greys.
    mCloseImages[1].setColour(juce::Colour(0xFFC4C4C4u));
    mCloseImages[2].setColour(juce::Colour(0xFF9F9F9Fu));
}

// The shared colour and font registries outlive any one look-and-feel: the GUI layer frees
// them when it shuts down, so a tool's own look-and-feel can go without pulling them from
// under the editors still open.
VLookAndFeel::~VLookAndFeel() = default;

// A null section is accepted and just applies the colour scheme again. Errors are thrown, so the
// result is true whenever the method returns. Colours and constants set before a throw stay set,
// but the scheme is then not applied. A second call resets only mKeepJuceComponentsLook; the
// toggle switch, the constants and VColour's entries keep what earlier calls gave them.
bool VLookAndFeel::InitFromXML(const Node* section, XMLReadContext& context)
{
    // A required attribute of an element, its text constants applied.
    const auto required = [&context](const Node* element, std::string_view name) {
        return xml_tools::SubstituteConstants(xml_tools::RequiredAttributeValue(element, name), context.mTextConstants);
    };
    mKeepJuceComponentsLook = false;
    if (section != nullptr)
    {
        if (const auto keep = xml_tools::OptionalAttribute(section, "juce-components"))
            mKeepJuceComponentsLook = xml_tools::GetBoolAttribute(*keep, "lookandfeel", "juce-components");
        for (const Node* child = section->first_node(); child != nullptr; child = child->next_sibling())
        {
            // Comments and text between the elements are nodes too; without this test they would
            // end in the "Invalid Node" error.
            if (child->type() != rapidxml::node_element)
                continue;
            // rapidxml names are not zero-terminated under every parse flag, hence the explicit
            // length.
            const std::string element(child->name(), child->name_size());
            if (element == "user_togglebutton")
            {
                // The element's presence is enough; nothing in it is read. From here on, toggle
                // buttons and tick boxes are drawn by this class.
                mUseJuceToggle = false;
            }
            else if (element == "colour")
            {
                const std::string name = required(child, "name");
                (void)required(child, "value");
                // The attribute itself is handed over, not its substituted text, because
                // FindColour tries the text as written first and does the substitution itself.
                const juce::Colour colour = VColour::GetColourFromAttribute(child->first_attribute("value"), context);
                // The name must already be registered, since SetColour throws for an unknown one:
                // a section can recolour the GUI but not add names. VColour is shared, so other
                // look-and-feels see the new value when they next read it.
                VColour::GetInstance()->SetColour(name, colour);
            }
            else if (element == "constants")
            {
                const std::string name = required(child, "name");
                const std::string value = required(child, "value");
                const auto found = mConstants.find(name);
                if (found == mConstants.end())
                    throw CException("Attribute " + name + " not initialized on lookandfeel CTOR",
                                     "Velmora::VeziVarozedOra::VLookAndFeel::InitFromXML", __LINE__);
                // strtod stops at the first character that does not fit and gives 0 when there is
                // no number: "12px" sets 12 and "abc" sets 0, without an error.
                found->second = static_cast<float>(std::strtod(value.c_str(), nullptr));
            }
            else if (element == "skin")
            {
                (void)required(child, "name");
                VColour::GetInstance()->ReadSkinStyles(child, context);
            }
            else
            {
                throw CException("[XML] Invalid Node in LookAndFeel: " + element,
                                 "Velmora::VeziVarozedOra::VLookAndFeel::InitFromXML", __LINE__);
            }
        }
    }
    // Must come after the loop: SetColour changed only VColour's table, and the JUCE ids would
    // otherwise keep the earlier colours.
    ApplyColourScheme();
    return true;
}

// Overwrites every id listed in kColourScheme, including a value that was set on this
// look-and-feel by hand.
void VLookAndFeel::ApplyColourScheme()
{
    VColour* colours = VColour::GetInstance();
    for (const SchemeEntry& entry : kColourScheme)
        setColour(entry.id, entry.named != nullptr ? colours->GetColour(entry.named) : juce::Colour(entry.argb));
}

// An unknown name gives 0 without a log entry, so a mistyped key shows up only as a missing
// margin, corner or height.
float VLookAndFeel::GetConstant(const std::string& name) const
{
    const auto found = mConstants.find(name);
    return found != mConstants.end() ? found->second : 0.0f;
}

juce::Font VLookAndFeel::GetIconFont()
{
    try
    {
        return VFont::GetInstance()->GetFont("fontawesome-webfont.ttf");
    }
    catch (const CException& error)
    {
        // Reached when the file is missing or cannot be opened. Data that is no font does not
        // throw: GetFont then returns the default font itself.
        return LoggedFallback(error, juce::Font(15.0f));
    }
}

juce::Font VLookAndFeel::GetPopupMenuItemFont()
{
    const float height = GetConstant(kPopupMenuItemHeight);
    try
    {
        // withPointHeight returns a changed copy, so the font cached in VFont keeps its own
        // height. The size is read on each call and follows a constant changed by InitFromXML.
        return VFont::GetInstance()->GetFont("Inter-Regular.ttf").withPointHeight(height);
    }
    catch (const CException& error)
    {
        return LoggedFallback(error, juce::Font().withPointHeight(height));
    }
}

juce::Font VLookAndFeel::GetSymbolFont()
{
    try
    {
        return VFont::GetInstance()->GetFont("Velmora.ttf");
    }
    catch (const CException& error)
    {
        return LoggedFallback(error, juce::Font(15.0f));
    }
}

void VLookAndFeel::SetPopupMenuFont(const juce::Font& font)
{
    mPopupMenuFont = font;
}

// Lays four strokes over each other, from wide and faint to narrow and stronger, so the glow
// builds up towards the path. For width 10 and an opaque colour the strokes are 10, 8, 6.5 and 4
// wide with alphas 5, 10, 15 and 26 of 255. A translucent colour scales the alphas down.
void VLookAndFeel::DrawGlow(juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour)
{
    static constexpr float kThickness[] = {1.0f, 0.8f, 0.65f, 0.4f};
    static constexpr float kAlpha[] = {0.02f, 0.04f, 0.06f, 0.1f};
    for (int i = 0; i < 4; ++i)
    {
        const int alpha = std::min(255, static_cast<int>(std::lround(colour.getAlpha() * kAlpha[i])));
        // The cast selects the withAlpha overload that counts from 0 to 255; the float overload
        // expects 0 to 1.
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(alpha)));
        g.strokePath(path, juce::PathStrokeType(width * kThickness[i], juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

void VLookAndFeel::StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, float strokeThickness,
                                      float glowWidth, juce::Colour colour)
{
    // The glow goes first, as its strokes also cover the path itself and would tint the sharp line
    // if drawn after it.
    DrawGlow(g, path, glowWidth, colour);
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void VLookAndFeel::FillPathWithGlow(juce::Graphics& g, const juce::Path& path, float glowWidth, juce::Colour colour)
{
    DrawGlow(g, path, glowWidth, colour);
    g.setColour(colour);
    g.fillPath(path);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

void VLookAndFeel::drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& bar, int width, int height,
                                       int buttonDirection, bool, bool, bool down)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    juce::Path p;
    // JUCE counts directions clockwise: 0 up, 1 right, 2 down and, as the default, 3 left. Corners
    // are fractions of the button's size: in a 20 by 20 button the up arrow has its tip at (10, 4)
    // and its base from (2, 14) to (18, 14).
    switch (buttonDirection)
    {
    case 0: p = Triangle(0.5f * w, 0.2f * h, 0.1f * w, 0.7f * h, 0.9f * w, 0.7f * h); break;
    case 1: p = Triangle(0.8f * w, 0.5f * h, 0.3f * w, 0.1f * h, 0.3f * w, 0.9f * h); break;
    case 2: p = Triangle(0.5f * w, 0.8f * h, 0.1f * w, 0.3f * h, 0.9f * w, 0.3f * h); break;
    default: p = Triangle(0.2f * w, 0.5f * h, 0.7f * w, 0.1f * h, 0.7f * w, 0.9f * h); break;
    }
    // Asking the bar rather than the look-and-feel lets a colour set on that one bar win over the
    // scheme.
    juce::Colour colour = bar.findColour(juce::ScrollBar::thumbColourId);
    if (down)
        colour = colour.contrasting(0.2f);
    g.setColour(colour);
    g.fillPath(p);
    g.setColour(juce::Colour(0x80000000u));
    g.strokePath(p, juce::PathStrokeType(0.5f));
}

void VLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                 bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    // Without a thumb nothing is painted at all, not even the track.
    if (thumbSize <= 0)
        return;
    const float t = static_cast<float>(vertical ? width : height);
    // Both constants are tenths of the bar's thickness. With the default indent of 2, a vertical
    // bar 10 wide gets a margin of 2 on each side and a thumb 6 wide. A corner constant of 5
    // rounds the ends to half circles.
    const float indent = t * GetConstant(kScrollbarThumbIndent) * 0.1f;
    const float corner = GetConstant(kScrollbarRoundedCorner) * 0.1f;
    juce::Path track;
    track.addRoundedRectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                              static_cast<float>(height), t * corner);
    juce::Rectangle<float> thumb =
        vertical ? juce::Rectangle<float>(x + indent, thumbStart + indent, width - 2.0f * indent, thumbSize - 2.0f * indent)
                 : juce::Rectangle<float>(thumbStart + indent, y + indent, thumbSize - 2.0f * indent, height - 2.0f * indent);
    const float thumbThickness = vertical ? thumb.getWidth() : thumb.getHeight();
    juce::Path thumbPath;
    // The radius is taken from the thumb's own thickness, not the track's, so both keep the same
    // proportions when the thumb is indented.
    thumbPath.addRoundedRectangle(thumb, thumbThickness * corner);

    const juce::Colour background = bar.findColour(juce::ScrollBar::backgroundColourId);
    // The built-in "scrollbar-bg" has alpha 0, so by default only the thumb is visible.
    if (!background.isTransparent())
    {
        g.setColour(background);
        g.fillPath(track);
    }
    g.setColour(bar.findColour(juce::ScrollBar::thumbColourId));
    g.fillPath(thumbPath);
}

int VLookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar& bar)
{
    // A vertical bar 10 wide and 200 high gives 20. A horizontal one 200 wide and 10 high gives
    // 10, its height being the smaller value.
    return std::min(bar.getHeight(), 2 * bar.getWidth());
}

int VLookAndFeel::getScrollbarButtonSize(juce::ScrollBar& bar)
{
    return 2 + (bar.isVertical() ? bar.getWidth() : bar.getHeight());
}

// ---------------------------------------------------------------------------------------------
// Buttons

void VLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                        bool)
{
    const float w = static_cast<float>(button.getWidth());
    const float h = static_cast<float>(button.getHeight());
    g.setColour(juce::Colour(highlighted ? 0xFF111116u : 0xFF1B1B20u));
    // The fill stays 1 pixel inside the bounds, which leaves the edge free for the outline of the
    // highlighted state.
    g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 2.0f);
    if (highlighted)
    {
        g.setColour(juce::Colour(0xFF00BCFAu));
        g.drawRoundedRectangle(0.0f, 0.0f, w, h, 1.0f, 1.0f);
    }
}

void VLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    juce::Colour colour;
    if (!button.isEnabled() || ParentDisabled(button))
        colour = juce::Colour(0xFF808080u);
    else
        colour = button.findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                           : juce::TextButton::textColourOffId);
    g.setColour(colour);
    g.setFont(getTextButtonFont(button, button.getHeight()));
    // A margin of 4 on each side leaves 92 by 16 for the text in a button of 100 by 24. The text
    // stays on one line and is squeezed or shortened when it is too long.
    g.drawFittedText(button.getButtonText(), 4, 4, button.getWidth() - 8, button.getHeight() - 8,
                     juce::Justification::centred, 1);
}

void VLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    if (mUseJuceToggle)
    {
        LookAndFeel_V2::drawToggleButton(g, button, highlighted, down);
        return;
    }
    // The box is a square as high as the button, but at most 20. In a button 100 wide and 30 high
    // it is 20, the text starts at 28 and is 70 wide, so it ends 2 before the right edge.
    const float s = std::min(static_cast<float>(button.getHeight()), 20.0f);
    const bool enabled = button.isEnabled() && !ParentDisabled(button);
    drawTickBox(g, button, 0.0f, 0.0f, s, s, button.getToggleState(), enabled, highlighted, down);
    g.setColour(juce::Colours::white.withAlpha(enabled ? 1.0f : 0.5f));
    const int textX = static_cast<int>(s) + 8;
    g.drawFittedText(button.getButtonText(), textX, 0, button.getWidth() - static_cast<int>(s) - 10,
                     button.getHeight(), juce::Justification::centredLeft, 1);
}

void VLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                               bool ticked, bool isEnabled, bool highlighted, bool down)
{
    // The switch is tested here as well because JUCE's own drawToggleButton calls back into this
    // method for its box, and the two must agree on the style.
    if (mUseJuceToggle)
    {
        LookAndFeel_V2::drawTickBox(g, component, x, y, w, h, ticked, isEnabled, highlighted, down);
        return;
    }
    g.setColour(juce::Colour(0xFF2A2A2Au));
    g.fillRoundedRectangle(x, y, w, h, 5.0f);
    if (!ticked)
        return;
    const juce::Path tick = getTickShape(1.0f);
    // The tick has a fixed area of 13 by 11 whatever the box size; in a 20 by 20 box at the origin
    // it spans (3, 5) to (16, 16).
    const juce::Rectangle<float> area(x + w / 2.0f - 7.0f, y + h / 2.0f - 5.0f, 13.0f, 11.0f);
    // Read straight from VColour at each paint, so a new "glint-blue" shows at the next repaint
    // without ApplyColourScheme.
    g.setColour(VColour::GetInstance()->GetColour("glint-blue"));
    g.fillPath(tick, tick.getTransformToScaleToFit(area, true, juce::Justification::centred));
}

// ---------------------------------------------------------------------------------------------
// Text editors, trees, bubbles, alerts

void VLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (!editor.isEnabled())
        return;
    const juce::Colour shadow = editor.findColour(juce::TextEditor::shadowColourId);
    // The true also counts focus held by a child component. A read-only editor keeps the plain
    // outline even when focused, as typing has no effect there.
    if (editor.hasKeyboardFocus(true) && !editor.isReadOnly())
    {
        g.setColour(editor.findColour(juce::TextEditor::focusedOutlineColourId));
        g.drawRect(0, 0, width, height);
        const juce::Colour faded = shadow.withMultipliedAlpha(0.75f);
        // The bevel is 2 taller than the editor, which pushes its lower edge partly out of view
        // and leaves the shadow mainly at the top and sides.
        drawBevel(g, 0, 0, width, height + 2, 3, faded, faded);
    }
    else
    {
        g.setColour(editor.findColour(juce::TextEditor::outlineColourId));
        g.drawRect(0, 0, width, height);
        drawBevel(g, 0, 0, width, height + 2, 3, shadow, shadow);
    }
}

void VLookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area,
                                            juce::Colour backgroundColour, bool isOpen, bool)
{
    const int x = static_cast<int>(area.getX());
    const int y = static_cast<int>(area.getY());
    const int w = static_cast<int>(area.getWidth());
    const int h = static_cast<int>(area.getHeight());
    g.setColour(backgroundColour);
    g.drawRoundedRectangle(static_cast<float>(x), static_cast<float>(y + (h - w) / 2), static_cast<float>(w),
                           static_cast<float>(h), 5.0f, 1.0f);
    // The horizontal bar alone reads as minus, for an open item; a closed one gets the vertical
    // bar too, which makes a plus.
    g.fillRect(x + w / 2 - 4, y + h / 2 - 1, 8, 2);
    if (!isOpen)
        g.fillRect(x + w / 2 - 1, y + h / 2 - 4, 2, 8);
}

void VLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                              const juce::Rectangle<float>& body)
{
    juce::Path p;
    // The arrow's base is at most 15 wide and at most 30% of either side, so it fits small
    // bubbles: a body of 40 by 20 gives the smallest of 15, 12 and 6, which is 6.
    p.addBubble(body.reduced(2.0f), body, tip, 5.0f,
                std::min({15.0f, body.getWidth() * 0.3f, body.getHeight() * 0.3f}));
    g.setColour(juce::Colours::white);
    g.fillPath(p);
    g.setColour(juce::Colour(0xFF969696u));
    g.strokePath(p, juce::PathStrokeType(1.33f));
}

int VLookAndFeel::getAlertBoxWindowFlags()
{
    return juce::ComponentPeer::windowIsSemiTransparent;
}

// ---------------------------------------------------------------------------------------------
// Menus

void VLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    // This is the look-and-feel's own findColour; no component is asked, so menus take the
    // scheme's colours.
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

void VLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        g.setColour(findColour(juce::PopupMenu::headerTextColourId));
        g.fillRect(area.getX() + 5, area.getY() + area.getHeight() / 2 - 1, area.getWidth() - 10, 1);
        return;
    }
    juce::Rectangle<int> r = area.reduced(1);
    juce::Colour textColour = textColourToUse != nullptr ? *textColourToUse : findColour(juce::PopupMenu::textColourId);
    // An inactive item gets no highlight bar under the mouse. For an active one the highlight
    // colour also replaces a text colour given by the caller.
    if (isHighlighted && isActive)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        textColour = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    g.setColour(textColour.withMultipliedAlpha(isActive ? 1.0f : 0.3f));

    juce::Font font = getPopupMenuFont();
    // Caps the font so that a line fits its row: a row 28 high allows a font height of 20. Smaller
    // fonts stay as they are.
    const float maxHeight = static_cast<float>(area.getHeight()) / 1.4f;
    if (font.getHeight() > maxHeight)
        font.setHeight(maxHeight);
    g.setFont(font);

    // The column is cut off even when there is neither icon nor tick, so the texts of all items
    // start at the same x. With r 32 high it is 40 wide, and the margin of 8 leaves 24 by 16 for
    // the picture. The cut does not change r's height, so the order in which the two uses of r are
    // evaluated does not matter.
    juce::Rectangle<float> iconArea =
        r.removeFromLeft(std::min(r.getWidth(), r.getHeight() * 5 / 4)).toFloat().reduced(r.getHeight() / 4.0f);
    if (icon != nullptr)
    {
        // Recolouring works on a copy because the icon belongs to the caller and is const. A text
        // icon takes the text colour whatever its own was; in other drawables only black is
        // replaced.
        auto copy = icon->createCopy();
        if (auto* textIcon = dynamic_cast<juce::DrawableText*>(copy.get()))
            textIcon->setColour(textColour);
        else
            copy->replaceColour(juce::Colours::black, textColour);
        copy->drawWithin(g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                         isActive ? 1.0f : 0.3f);
    }
    else if (isTicked)
    {
        const juce::Path tick = getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(iconArea, true));
    }

    if (hasSubMenu)
    {
        // With an ascent of 15, a is 9: the arrow is 9 high and 5.4 wide. Its strip is cut from r
        // before the text is drawn, so text and shortcut stay clear of it.
        const float a = 0.6f * font.getAscent();
        const auto arrow = r.removeFromRight(std::min(r.getWidth(), static_cast<int>(a)));
        const float left = static_cast<float>(arrow.getX());
        const float centre = static_cast<float>(area.reduced(1).getCentreY());
        g.fillPath(Triangle(left, centre - a / 2.0f, left, centre + a / 2.0f, left + 0.6f * a, centre));
    }

    r.removeFromRight(3);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);
    if (shortcutKeyText.isNotEmpty())
    {
        // A copy, as only the shortcut gets the smaller size: an item font of 20 gives 15.
        juce::Font small = font;
        small.setHeight(font.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void VLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.fillAll(juce::Colour(0xFF1C1C1Cu));
}

// ---------------------------------------------------------------------------------------------
// Combo boxes and sliders

void VLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int buttonY, int, int buttonH,
                                juce::ComboBox& box)
{
    const float p = GetConstant(kComboTextPadding);
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(p, p, width - 2.0f * p, height - 2.0f * p, GetConstant(kComboRoundedCorner));
    // A disabled box keeps its background but loses its arrows, which tells the user that it will
    // not open.
    if (!box.isEnabled() || ParentDisabled(box))
        return;
    // The arrows sit at the left, before the label.
    const float s = static_cast<float>(buttonH);
    const float y0 = static_cast<float>(buttonY);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    // The constant works as a switch: any value but 0 adds the upward triangle above the downward
    // one.
    if (GetConstant(kComboTwoTriangles) != 0.0f)
        g.fillPath(Triangle(0.5f * s, y0 + 0.25f * s, 0.7f * s, y0 + 0.45f * s, 0.3f * s, y0 + 0.45f * s));
    // For buttonH 20 and buttonY 0, this tip is at (10, 15) and its base runs from 6 to 14 at y
    // 11. The upper triangle mirrors it with its tip at y 5 and its base at y 9.
    g.fillPath(Triangle(0.5f * s, y0 + 0.75f * s, 0.7f * s, y0 + 0.55f * s, 0.3f * s, y0 + 0.55f * s));
}

juce::Font VLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    // The height grows with the box up to 17, a limit reached at a box height of 20; a box 16 high
    // gets 13.6.
    return juce::Font(std::min(0.85f * static_cast<float>(box.getHeight()), 17.0f));
}

void VLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The first 15 pixels are left to the arrows that drawComboBox paints there; the label then
    // runs to the right edge.
    label.setBounds(15, 1, box.getWidth() - 15, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

void VLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                                    juce::Slider& slider)
{
    // Only the plain bar style is drawn here, as a fill from the left edge to the value's
    // position; all other styles go to JUCE's version.
    if (style != juce::Slider::LinearBar)
    {
        LookAndFeel_V2::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }
    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    g.fillRect(static_cast<float>(x), static_cast<float>(y), sliderPos - static_cast<float>(x), static_cast<float>(height));
}

// ---------------------------------------------------------------------------------------------
// Windows

void VLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool, bool)
{
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    for (int k = 0; k < 3; ++k)
    {
        const float step = 4.0f * static_cast<float>(k);
        g.setColour(juce::Colour(0xFF555555u));
        g.drawLine(fw - 4.0f - step, fh - 2.0f, fw - 2.0f, fh - 4.0f - step, 1.0f);
        g.setColour(juce::Colour(0xFFD3D3D3u));
        g.drawLine(fw - 5.0f - step, fh - 2.0f, fw - 2.0f, fh - 5.0f - step, 1.0f);
    }
}

void VLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                              int titleSpaceX, int titleSpaceW, const juce::Image* icon, bool)
{
    g.setColour(juce::Colour(0xFF111015u));
    g.fillRect(0, 0, w, h);
    // The height test protects the division below, which scales the icon to a height of 20.
    if (icon != nullptr && icon->isValid() && icon->getHeight() > 0)
    {
        const int iconHeight = 20;
        // An icon of 64 by 32 becomes 40 wide plus 4 of spacing, and the title starts 44 further
        // right with 44 less room.
        const int iconWidth = iconHeight * icon->getWidth() / icon->getHeight() + 4;
        g.setOpacity(window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin(*icon, titleSpaceX, (h - iconHeight) / 2, iconWidth, iconHeight,
                          juce::RectanglePlacement::centred, false);
        titleSpaceX += iconWidth;
        titleSpaceW -= iconWidth;
    }
    g.setOpacity(1.0f);
    g.setColour(juce::Colours::white);
    // withHeight replaces the menu item height that GetPopupMenuItemFont applied, so the title
    // stays at 15 whatever that constant says.
    g.setFont(GetPopupMenuItemFont().boldened().withHeight(15.0f));
    g.drawText(window.getName(), titleSpaceX, (h - 20) / 2, titleSpaceW, 20, juce::Justification::centredLeft, true);
}

juce::Button* VLookAndFeel::createDocumentWindowButton(int buttonType)
{
    if (buttonType != juce::DocumentWindow::closeButton)
        return LookAndFeel_V3::createDocumentWindowButton(buttonType);
    auto* button = new juce::DrawableButton("Close", juce::DrawableButton::ImageOnButtonBackground);
    // The button makes its own copies of the images, so mCloseImages can serve any number of
    // windows. The button itself is returned as a raw pointer, and JUCE's document window takes
    // ownership of it.
    button->setImages(&mCloseImages[0], &mCloseImages[1], &mCloseImages[2]);
    return button;
}

void VLookAndFeel::drawTooltip(juce::Graphics&, const juce::String&, int, int)
{
    CLog::GetInstance()->Log("gui", CLog::kError, "A reactiver si c'est necessaire");
}
}
