#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/graphics/AttributesHolder.h"
#include "vezivarozedora/src/graphics/DrawableGradient.h"
#include "vezivarozedora/src/graphics/IDrawable.h"

#include <rapidxml.hpp>

#include <array>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The painted face of a widget: a rectangle placed relative to its parent with a fill (colour
// or gradient, rounded corners, bevel), a border (sides, dashes, gradient, inner shadow) and
// one text. Sizes are kept relative to the parent so the face follows the window's scale;
// values set before the parent has a size are kept in pixels and converted once it has one.
// Message thread only.
class VDrawable : public IDrawable, public AttributesHolder
{
public:
    using Node = rapidxml::xml_node<char>;

    // Masks of the sides and corners of "border-style" and "rounded-corners".
    enum Side : int
    {
        kTop = 1,
        kBottom = 2,
        kLeft = 4,
        kRight = 8,
        kAllSides = 15,
    };
    enum InnerShadow : int
    {
        kDownPos = 0,
        kBacklight = 1,
        kLinearBacklight = 2,
    };
    // What "no colour" is: a colour equal to it is not painted.
    static constexpr juce::uint32 kNoColour = 0x00FFFFFFu;

    explicit VDrawable(std::string name);
    ~VDrawable() override;

    void SetParentSize(int width, int height) override;
    void Draw(juce::Graphics& g) override;
    void SetSkin(const std::string& skin) override;
    virtual void SetText(const std::string& text);
    virtual void SetTextColour(juce::Colour colour);
    virtual const std::string& GetText() const;
    virtual void SetFont(const juce::Font& font);
    virtual void DrawBevelOutline(juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                                  juce::Colour light, juce::Colour dark, bool pressed);

    const AttributeTable& RegisterAttributes() const override;

    // Places the drawable at (x, y, w, h) pixels of its parent; throws CException while the
    // parent has no size.
    void SetRelBounds(int x, int y, int w, int h);
    // The font text is drawn with: scaled with the drawable's height while resize font is on.
    juce::Font GetCurrentFont() const;
    // The name the current font was asked for (a file of fonts/ or a typeface name).
    std::string GetFontName() const;
    // The font of that name at the current point size.
    void SetFontByName(const std::string& name);
    // Text drawn at this point size whatever the drawable's height (font resizing off).
    void ApplyFontScale(float points);
    void SetJustification(int justification) { mJustification = justification; }
    void SetMultiline(bool on) { mMultiline = on; }

    // Reads the drawable's XML attributes (see the GUI document's "drawable" attributes).
    // skipBounds places it over the whole parent. Errors are CExceptions; the fields read
    // before the error keep their new values.
    static void GetDrawableAttribute(const Node* node, VDrawable& drawable, XMLReadContext& context, bool skipBounds);
    static int GetJustificationFromAttribute(const std::string& text, const std::string& name);
    static int GetSidesFromAttribute(const std::string& text, const std::string& name);

    // Painting: the fill (colour transparent white stands for the background colour), the
    // border, an outline of the border's sides (an empty rectangle: the drawable's own).
    void DrawFill(juce::Graphics& g, bool pressed, bool hover, juce::Colour colour, bool useGradient);
    void DrawBorder(juce::Graphics& g);
    void StrokeOutline(juce::Graphics& g, juce::Colour colour, float thickness, juce::Rectangle<float> area);
    juce::ColourGradient MakeGradient(juce::Colour colour, const DrawableGradient& gradient, bool hover) const;

    // Text: drawn last by Draw; ellipsis cuts multi-line and plain text with "...".
    void DrawTextContent(juce::Graphics& g, bool ellipsis);
    juce::Rectangle<float> GetTextBounds(const std::string& text, bool ellipsis) const;
    float LayoutMultilineText(juce::GlyphArrangement& glyphs, const juce::String& text, int x, int y, int width,
                              int height, bool ellipsis) const;
    // The text area in parent pixels.
    juce::Rectangle<int> GetTextArea() const;

    // Geometry in parent pixels.
    float GetOwnWidth() const { return static_cast<float>(mParentBounds.getWidth()) * mRelW; }
    float GetOwnHeight() const { return static_cast<float>(mParentBounds.getHeight()) * mRelH; }
    juce::Rectangle<float> GetOwnBounds() const;
    float GetBorderThicknessPixels() const;
    float GetCornerSizePixels() const;

    // Field access for the widgets that paint or configure a drawable themselves.
    juce::Colour GetBackgroundColour() const { return mBackgroundColour; }
    void SetBackgroundColour(juce::Colour colour) { mBackgroundColour = colour; }
    juce::Colour GetTextColour() const { return mTextColour; }
    juce::Colour GetBorderColour() const { return mBorderColour; }
    void SetBorderColour(juce::Colour colour) { mBorderColour = colour; }
    bool HasBorder() const { return mBorder; }
    int GetJustification() const { return mJustification; }
    int GetCornerFlags() const { return mCornerFlags; }
    int GetBorderSides() const { return mBorderSides; }
    bool GetBorderResize() const { return mBorderResize; }
    bool IsMultiline() const { return mMultiline; }
    bool IsFitted() const { return mFitted; }
    int GetFittedMaxLines() const { return mFittedMaxLines; }
    float GetTextRotation() const { return mTextRotation; }
    int GetRotateStyle() const { return mRotateStyle; }
    float GetFontRatio() const { return mFontRatio; }
    int GetInnerShadowType() const { return mInnerShadowType; }
    const DrawableGradient& GetFillGradient() const { return mFillGradient; }
    const DrawableGradient& GetBorderGradient() const { return mBorderGradient; }
    bool UsesBorderGradient() const { return mBorderUsesGradient; }
    // How fast a bar's value gradient fades ("gradient-exponent", 1 for a linear fade).
    float GetGradientExponent() const { return mGradientExponent; }
    void SetGradientExponent(float exponent) { mGradientExponent = exponent; }
    const juce::Font& GetFont() const { return mFont; }
    std::array<float, 4> GetRelBounds() const { return {mRelX, mRelY, mRelW, mRelH}; }
    // Takes over how another drawable lays out its text (justification, text area, lines,
    // rotation, case), for a widget that shows texts on another's behalf.
    void CopyTextLayout(const VDrawable& from);

protected:
    juce::Font mFont;
    float mBorderThickness = 0.0f;
    float mInnerShadowRadius = 0.0f;
    int mInnerShadowType = kDownPos;
    float mCornerSize = 0.0f;
    bool mBorderResize = true;
    bool mBorderBottom = true;
    float mBorderOffset = 0.0f;
    float mRelX = 0.0f;
    float mRelY = 0.0f;
    float mRelW = 1.0f;
    float mRelH = 1.0f;
    int mCornerFlags = 0;
    juce::Colour mBackgroundColour{kNoColour};
    DrawableGradient mFillGradient;
    DrawableGradient mBorderGradient;
    bool mGradDown = false;
    juce::Colour mBevelColour{kNoColour};
    bool mVerticalBevel = false;
    juce::Colour mBorderColour{kNoColour};
    bool mBorder = false;
    bool mBorderUsesGradient = false;
    float mGradientExponent = 1.0f;
    float mDashLength = -1.0f;
    int mBorderSides = kAllSides;
    bool mTextDisplay = true;
    float mFontRatio = -1.0f;
    bool mResizeFont = true;
    int mJustification = juce::Justification::centred;
    std::string mText;
    float mTextRotation = 0.0f;
    int mRotateStyle = 0;
    float mTextX = 0.0f;
    float mTextY = 0.0f;
    float mTextW = 0.0f;
    float mTextH = 0.0f;
    bool mMultiline = false;
    bool mFitted = false;
    int mFittedMaxLines = 1000;
    float mFittedSqueeze = 0.0f;
    juce::Colour mTextColour;
    std::string mTextColourStyle;
    int mUppercase = 0;
    bool mTextGlow = false;
    bool mNormalised = false;

private:
    void DrawFittedText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area) const;
    void DrawGlowingText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area) const;
    juce::Path MakeOutlinePath(float left, float top, float width, float height) const;

    // Relative to the parent: the table's pixel views of the stored values.
    float GetDashLengthPixels() const;
    void SetDashLengthPixels(float pixels);
    void SetCornerSizePixels(float pixels);
    void SetBorderThicknessPixels(float pixels);
    int GetTextCoordinate(float stored, int parentSize) const;
    static float SetTextCoordinate(int pixels, int parentSize);
};

// "up", "down", "left", "right" or "x0, y0, x1, y1" (expressions) as direction points.
std::array<float, 4> ParseGradientDirection(const std::string& text, const std::string& name);
// Reads a gradient's attributes, each name behind prefix; every field is assigned.
void ReadGradient(DrawableGradient& gradient, const VDrawable::Node* node, const VDrawable::Node* style,
                  const XMLReadContext& context, const std::string& name, const std::string& prefix);
// An unsigned hexadecimal text (leading blanks, optional "0x") as ARGB; text without digits
// or beyond 32 bits gives transparent white.
juce::Colour ColourFromHexString(const std::string& text);
}
