#include "vezivarozedora/src/graphics/VDrawable.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/graphics/DrawableKeywords.h"
#include "vezivarozedora/src/graphics/GlowStroke.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;
using namespace DrawableKeywords;

namespace
{
using Attribute = rapidxml::xml_attribute<char>;

bool SameColour(juce::Colour a, juce::uint32 argb)
{
    return a.getARGB() == argb;
}

// The typeface's ratio of point size to height (JUCE keeps heights in units of the typeface's
// ascent plus descent).
float HeightToPoints(const juce::Font& font)
{
    return font.getHeightInPoints() / font.getHeight();
}

float PointSize(const juce::Font& font)
{
    return font.getHeightInPoints();
}

// Whether the style names the word (as a whole word, any letter case).
bool StyleHasWord(const juce::String& style, const char* word)
{
    juce::StringArray words;
    words.addTokens(style, " -_", "");
    for (const juce::String& w : words)
        if (w.equalsIgnoreCase(word))
            return true;
    return false;
}

bool IsBold(const juce::Font& font)
{
    return StyleHasWord(font.getTypefaceStyle(), "Bold");
}

bool IsItalic(const juce::Font& font)
{
    return StyleHasWord(font.getTypefaceStyle(), "Italic") || StyleHasWord(font.getTypefaceStyle(), "Oblique");
}

// The typeface family a font stands for: a placeholder name ("<Sans-Serif>") is the family
// the system chose for it.
juce::String FamilyOf(const juce::Font& font)
{
    const juce::String name = font.getTypefaceName();
    if (!name.startsWith("<"))
        return name;
    const juce::Typeface::Ptr typeface = font.getTypefacePtr();
    return typeface != nullptr && typeface->getName().isNotEmpty() ? typeface->getName() : name;
}

// Bold only where the family has a bold style; clearing bold always works.
void SetBold(juce::Font& font, bool bold, const std::string& componentName)
{
    if (bold)
    {
        const juce::StringArray styles = juce::Font::findAllTypefaceStyles(FamilyOf(font));
        bool available = false;
        for (const juce::String& s : styles)
            available = available || s.containsIgnoreCase("bold");
        if (!available)
            VELMORA_THROW("Component: " + componentName + ", bold type not available for the following font : " +
                          font.getTypefaceName().toStdString() + juce::Font::getDefaultStyle().toStdString() +
                          " Available: [" + styles.joinIntoString(", ").toStdString() + "]");
    }
    else if (!IsBold(font))
        return;
    font.setBold(bold);
}

std::string Quoted(const std::string& name, const std::string& text)
{
    return name + ": \"" + text + "\".";
}

// strtol in base 0; false when the text does not start with a number.
bool ReadLeadingNumber(const std::string& text, long& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtol(begin, &end, 0);
    return end != begin;
}

std::string Text(const Attribute* attribute)
{
    return xml_tools::AttributeValue(attribute);
}

// Truncated toward zero, but a value a float rounding short of a whole pixel counts as that
// pixel: relative sizes times the parent size land a hair below whole numbers.
int TruncateToInt(float value)
{
    if (!std::isfinite(value))
        return 0;
    return Utils::TruncateToCoordinate(value + (value >= 0.0f ? 1e-3f : -1e-3f));
}

AttributeInfo IntEntry(const std::string& name, int defaultValue, AttributeInfo::Getter get, AttributeInfo::Setter set,
                       AttributeInfo::Parser parser = {})
{
    return {name, AttributeKind::Int, defaultValue, std::move(get), std::move(set), std::move(parser), 0};
}

AttributeInfo BoolEntry(const std::string& name, bool defaultValue, AttributeInfo::Getter get, AttributeInfo::Setter set)
{
    return {name, AttributeKind::Bool, defaultValue, std::move(get), std::move(set), {}, 0};
}

AttributeInfo FloatEntry(const std::string& name, float defaultValue, AttributeInfo::Getter get, AttributeInfo::Setter set)
{
    return {name, AttributeKind::Float, defaultValue, std::move(get), std::move(set), {}, 0};
}

const VDrawable& Of(const AttributesHolder& holder)
{
    return static_cast<const VDrawable&>(holder);
}
VDrawable& Of(AttributesHolder& holder)
{
    return static_cast<VDrawable&>(holder);
}
}

VDrawable::VDrawable(std::string name)
    : IDrawable(std::move(name)), mFont(15.0f), mTextColour(VColour::GetInstance()->GetColour("sc-default-text"))
{
}

VDrawable::~VDrawable() = default;

// ---------------------------------------------------------------------------------------------
// Geometry

void VDrawable::SetParentSize(int width, int height)
{
    mParentBounds = {0, 0, width, height};
    if (width < 1 || height < 1)
        return;
    if (mFontRatio < 0.0f)
        mFontRatio = PointSize(mFont) / (static_cast<float>(height) * mRelH);
    if (mNormalised)
        return;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (mCornerSize > 0.0f && mRelW > 0.0f)
        mCornerSize /= w * mRelW;
    if (mDashLength > 0.0f && mRelW > 0.0f)
        mDashLength /= w * mRelW;
    if (mBorderThickness > 0.0f && mBorderResize)
        mBorderThickness /= w * mRelW;
    if (mTextX > 0.0f)
        mTextX = std::trunc(mTextX) / w;
    if (mTextW > 0.0f)
        mTextW = std::trunc(mTextW) / w;
    if (mTextY > 0.0f)
        mTextY = std::trunc(mTextY) / h;
    if (mTextH > 0.0f)
        mTextH = std::trunc(mTextH) / h;
    mNormalised = true;
}

void VDrawable::SetRelBounds(int x, int y, int w, int h)
{
    const int pw = mParentBounds.getWidth();
    const int ph = mParentBounds.getHeight();
    if (pw == 0 || ph == 0)
        VELMORA_THROW("Parent Bounds should be defined before parsing the line");
    const float oldRelW = mRelW;
    // Divided, not multiplied by the reciprocal: 10 of 100 must come back as 10 pixels, not 9.
    mRelX = static_cast<float>(x) / static_cast<float>(pw);
    mRelY = static_cast<float>(y) / static_cast<float>(ph);
    mRelW = w == pw ? 1.0f : static_cast<float>(w) / static_cast<float>(pw);
    mRelH = h == ph ? 1.0f : static_cast<float>(h) / static_cast<float>(ph);
    // A drawable of no height or width keeps its font and sizes as they were: nothing to scale.
    if (h != 0)
        mFontRatio = PointSize(mFont) / static_cast<float>(h);
    if (w == 0)
        return;
    // Corner and dash keep their pixel size.
    if (oldRelW > 0.0f)
    {
        mCornerSize *= oldRelW / mRelW;
        mDashLength *= oldRelW / mRelW;
    }
    else
    {
        mCornerSize /= static_cast<float>(w);
        mDashLength /= static_cast<float>(w);
    }
}

juce::Rectangle<float> VDrawable::GetOwnBounds() const
{
    return {static_cast<float>(mParentBounds.getWidth()) * mRelX, static_cast<float>(mParentBounds.getHeight()) * mRelY,
            GetOwnWidth(), GetOwnHeight()};
}

float VDrawable::GetBorderThicknessPixels() const
{
    if (mBorderResize && mBorderThickness != 0.0f)
        return std::max(0.1f, GetOwnWidth() * mBorderThickness);
    return mBorderThickness;
}

void VDrawable::SetBorderThicknessPixels(float pixels)
{
    mBorderThickness = mBorderResize && mParentBounds.getWidth() != 0 ? pixels / GetOwnWidth() : pixels;
}

float VDrawable::GetCornerSizePixels() const
{
    if (mParentBounds.getWidth() > 0 && mRelW > 0.0f)
        return GetOwnWidth() * mCornerSize;
    return mCornerSize;
}

void VDrawable::SetCornerSizePixels(float pixels)
{
    mCornerSize = mParentBounds.getWidth() > 0 && mRelW > 0.0f ? pixels / GetOwnWidth() : pixels;
}

float VDrawable::GetDashLengthPixels() const
{
    if (mDashLength < 0.0f)
        return -1.0f;
    if (mParentBounds.getWidth() > 0 && mRelW > 0.0f)
        return GetOwnWidth() * mDashLength;
    return mDashLength;
}

void VDrawable::SetDashLengthPixels(float pixels)
{
    if (pixels < 0.0f)
        mDashLength = -1.0f;
    else
        mDashLength = mParentBounds.getWidth() > 0 && mRelW > 0.0f ? pixels / GetOwnWidth() : pixels;
}

int VDrawable::GetTextCoordinate(float stored, int parentSize) const
{
    return TruncateToInt(static_cast<float>(parentSize) * stored);
}

float VDrawable::SetTextCoordinate(int pixels, int parentSize)
{
    return parentSize <= 0 ? static_cast<float>(pixels) : static_cast<float>(pixels) / static_cast<float>(parentSize);
}

// ---------------------------------------------------------------------------------------------
// Text, font, skin

void VDrawable::SetText(const std::string& text)
{
    mText = text;
}

void VDrawable::SetTextColour(juce::Colour colour)
{
    mTextColour = colour;
}

const std::string& VDrawable::GetText() const
{
    return mText;
}

void VDrawable::SetFont(const juce::Font& font)
{
    mFont = font;
    if (mParentBounds.getHeight() >= 1)
        mFontRatio = PointSize(mFont) / (static_cast<float>(mParentBounds.getHeight()) * mRelH);
}

void VDrawable::ApplyFontScale(float points)
{
    mFont = mFont.withHeight(points / HeightToPoints(mFont));
    mResizeFont = false;
}

juce::Font VDrawable::GetCurrentFont() const
{
    if (!mResizeFont || mFontRatio < 0.0f)
        return mFont;
    const float points = GetOwnHeight() * mFontRatio;
    return mFont.withHeight(points / HeightToPoints(mFont));
}

std::string VDrawable::GetFontName() const
{
    const std::string typeface = GetCurrentFont().getTypefaceName().toStdString();
    const auto& requested = VFont::GetInstance()->GetRequestedNames();
    const auto found = requested.find(typeface);
    return found != requested.end() ? found->second : typeface;
}

void VDrawable::SetFontByName(const std::string& name)
{
    const juce::Font current = GetCurrentFont();
    juce::Font font = VFont::GetInstance()->GetFont(name);
    font.setHeight(PointSize(current) / HeightToPoints(font));
    // The style flags stay, so a name and a style given in any order give the same font.
    if (IsBold(current) && !IsBold(font))
        font.setBold(true);
    if (IsItalic(current) && !IsItalic(font))
        font.setItalic(true);
    font.setUnderline(current.isUnderlined());
    SetFont(font);
}

void VDrawable::SetSkin(const std::string& skin)
{
    if (mTextColourStyle.empty())
        return;
    SetTextColour(VColour::GetInstance()->GetStyleColour(skin, mTextColourStyle));
}

// ---------------------------------------------------------------------------------------------
// Parsers

int VDrawable::GetJustificationFromAttribute(const std::string& text, const std::string& name)
{
    long number = 0;
    if (ReadLeadingNumber(text, number))
        return static_cast<int>(number);
    if (text.empty() || text.size() > 2)
        VELMORA_THROW("Bad justification type for drawable " + Quoted(name, text));
    int flags = 0;
    int horizontal = 0;
    int vertical = 0;
    for (const char c : text)
    {
        switch (std::tolower(static_cast<unsigned char>(c)))
        {
        case 'l': flags |= juce::Justification::left; ++horizontal; break;
        case 'r': flags |= juce::Justification::right; ++horizontal; break;
        case 'j': flags |= juce::Justification::horizontallyJustified; ++horizontal; break;
        case 't': flags |= juce::Justification::top; ++vertical; break;
        case 'b': flags |= juce::Justification::bottom; ++vertical; break;
        case 'c': break;
        default:
            VELMORA_THROW("Unknown justification flag '" + std::string(1, c) + "' for drawable " + Quoted(name, text));
        }
    }
    if (horizontal > 1)
        VELMORA_THROW("2 horizontal flags in justification type for drawable " + Quoted(name, text));
    if (vertical > 1)
        VELMORA_THROW("2 vertical flags in justification type for drawable " + Quoted(name, text));
    if (horizontal == 0)
        flags |= juce::Justification::horizontallyCentred;
    if (vertical == 0)
        flags |= juce::Justification::verticallyCentred;
    return flags;
}

int VDrawable::GetSidesFromAttribute(const std::string& text, const std::string& name)
{
    long number = 0;
    if (ReadLeadingNumber(text, number))
        return number == 1 ? kAllSides : 0;
    if (text.empty() || text.size() > 2)
        VELMORA_THROW("Bad corner flag for drawable " + Quoted(name, text));
    int sides = 0;
    for (const char c : text)
    {
        switch (std::tolower(static_cast<unsigned char>(c)))
        {
        case 't': sides |= kTop; break;
        case 'b': sides |= kBottom; break;
        case 'l': sides |= kLeft; break;
        case 'r': sides |= kRight; break;
        case 'a': sides |= kAllSides; break;
        default: VELMORA_THROW("Unknown Corner flag '" + std::string(1, c) + "' for drawable " + Quoted(name, text));
        }
    }
    return sides;
}

std::array<float, 4> ParseGradientDirection(const std::string& text, const std::string& name)
{
    if (text == "up")
        return {0.0f, 1.0f, 0.0f, 0.0f};
    if (text == "down")
        return {0.0f, 0.0f, 0.0f, 1.0f};
    if (text == "left")
        return {1.0f, 0.0f, 0.0f, 0.0f};
    if (text == "right")
        return {0.0f, 0.0f, 1.0f, 0.0f};
    juce::StringArray parts;
    parts.addTokens(Utf8ToJuce(text), ",", "");
    if (parts.size() != 4)
        VELMORA_THROW("[VDrawable] GradientDirection must explicit x0, y0, x1 & y1 coordinates for component " + name);
    std::array<float, 4> points{};
    for (int i = 0; i < 4; ++i)
        points[static_cast<size_t>(i)] =
            static_cast<float>(ArithmeticExpression::evaluate(parts[i].trim().toStdString(), {}));
    return points;
}

void ReadGradient(DrawableGradient& gradient, const VDrawable::Node* node, const VDrawable::Node* style,
                  const XMLReadContext& context, const std::string& name, const std::string& prefix)
{
    const std::string nodeName = xml_tools::NameOf(node);
    const auto flag = [&](const std::string& attribute) {
        const Attribute* found = Utils::FindAttribute(prefix + attribute, node, style);
        return found != nullptr && xml_tools::ReadAttributeValue(found, nodeName, context, context.mTextConstants);
    };
    const Attribute* colour = Utils::FindAttribute(prefix + "gradient-color", node, style);
    gradient.colour = colour != nullptr ? VColour::GetColourFromAttribute(colour, context)
                                        : juce::Colour(VDrawable::kNoColour);
    gradient.size = Utils::GetAttributeFloat(prefix + "gradient-size", node, style, 1.0f, context,
                                             std::numeric_limits<float>::max());
    gradient.invertOnHover = flag("grad-invert-hover");
    gradient.radial = flag("radial-gradient");
    gradient.mirror = flag("mirror-gradient");
    const Attribute* direction = Utils::FindAttribute(prefix + "gradient-direction", node, style);
    const std::string directionText =
        direction != nullptr ? Utils::SubstituteConstants(Text(direction), context.mTextConstants) : "down";
    const auto points = ParseGradientDirection(directionText, name);
    gradient.x0 = points[0];
    gradient.y0 = points[1];
    gradient.x1 = points[2];
    gradient.y1 = points[3];
}

juce::Colour ColourFromHexString(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0)
        i += 2;
    uint64_t value = 0;
    size_t digits = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
    {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        if (value > 0xFFFFFFFFull)
            return juce::Colour(VDrawable::kNoColour);
    }
    if (digits == 0)
        return juce::Colour(VDrawable::kNoColour);
    return juce::Colour(static_cast<juce::uint32>(value));
}

// ---------------------------------------------------------------------------------------------
// XML

void VDrawable::GetDrawableAttribute(const Node* node, VDrawable& d, XMLReadContext& context, bool skipBounds)
{
    d.CheckParentBounds();
    const std::string nodeName = xml_tools::NameOf(node);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto find = [&](const std::string& name) { return Utils::FindAttribute(name, node, style); };
    const auto substituted = [&](const Attribute* a) { return Utils::SubstituteConstants(Text(a), context.mTextConstants); };
    const auto number = [&](const std::string& name) {
        return static_cast<float>(Utils::GetAttribute<double>(name, node, style, 0.0, context.mNumericConstants,
                                                              std::numeric_limits<double>::max()));
    };
    const auto integer = [&](const std::string& name, int defaultValue) {
        return Utils::GetAttribute<int>(name, node, style, defaultValue, context.mNumericConstants, INT_MAX);
    };
    const auto strict = [&](const Attribute* a) { return xml_tools::GetAttribute(a, nodeName); };
    const auto withConstants = [&](const Attribute* a) {
        return xml_tools::ReadAttributeValue(a, nodeName, context, context.mTextConstants);
    };
    const int pw = d.mParentBounds.getWidth();
    const int ph = d.mParentBounds.getHeight();

    if (skipBounds)
        d.SetRelBounds(0, 0, pw, ph);
    else
        d.SetRelBounds(integer("x", 0), integer("y", 0), integer("w", pw), integer("h", ph));
    const float ownW = d.GetOwnWidth();
    const bool relativeToWidth = pw > 0 && d.mRelW > 0.0f;

    if (const Attribute* a = find("bg-color"))
        d.mBackgroundColour = VColour::GetColourFromAttribute(a, context);

    d.mFillGradient = {};
    ReadGradient(d.mFillGradient, node, style, context, d.mName, "");
    d.mBorderGradient = {};
    ReadGradient(d.mBorderGradient, node, style, context, d.mName, "border-");
    if (find("gradient-exponent") != nullptr)
        d.mGradientExponent = number("gradient-exponent");

    const Attribute* gradDown = find("grad-down");
    d.mGradDown = gradDown != nullptr && strict(gradDown);
    const Attribute* bevel = find("grad-outline-color");
    d.mBevelColour = bevel != nullptr ? VColour::GetColourFromAttribute(bevel, context) : juce::Colour(kNoColour);
    if (bevel != nullptr && context.mCollectUsedAttributes)
        context.mUsedAttributes.insert("grad-outline-color");
    const Attribute* verticalBevel = find("grad-vertical-outline");
    d.mVerticalBevel = verticalBevel != nullptr && strict(verticalBevel);

    if (const Attribute* a = find("text"))
    {
        d.SetText(substituted(a));
        d.mJustification = juce::Justification::centred;
    }
    if (find("uppercase") != nullptr)
        d.mUppercase = 1;
    const Attribute* justify = find("text-justify");
    d.mJustification = justify != nullptr ? GetJustificationFromAttribute(substituted(justify), d.mName)
                                          : static_cast<int>(juce::Justification::centred);

    if (find("text-x") != nullptr)
        d.mTextX = SetTextCoordinate(integer("text-x", 0), pw);
    if (find("text-y") != nullptr)
        d.mTextY = SetTextCoordinate(integer("text-y", 0), ph);
    if (find("text-w") != nullptr)
        d.mTextW = SetTextCoordinate(integer("text-w", 0), pw);
    if (find("text-h") != nullptr)
        d.mTextH = SetTextCoordinate(integer("text-h", 0), ph);

    const Attribute* fontName = find("font");
    const Attribute* fontSize = find("fontsize");
    const Attribute* bold = find("bold");
    const Attribute* italic = find("italic");
    const Attribute* underline = find("underline");
    if (fontName != nullptr || fontSize != nullptr || bold != nullptr || italic != nullptr || underline != nullptr)
    {
        juce::Font font = fontName != nullptr ? VFont::GetInstance()->GetFont(substituted(fontName)) : juce::Font();
        if (fontSize != nullptr)
            font.setHeight(number("fontsize") / HeightToPoints(font));
        if (bold != nullptr)
            SetBold(font, strict(bold), d.mName);
        if (italic != nullptr)
            font.setItalic(strict(italic));
        if (underline != nullptr)
            font.setUnderline(strict(underline));
        if (const Attribute* resize = find("resize-font"))
            d.mResizeFont = strict(resize);
        d.SetFont(font);
    }

    if (const Attribute* a = find("text-color"))
        d.SetTextColour(VColour::GetColourFromAttribute(a, context));
    if (const Attribute* a = find("text-color-style"))
    {
        d.mTextColourStyle = substituted(a);
        // The drawable's own skin step: a widget's SetSkin also switches the picture skin.
        d.VDrawable::SetSkin(context.mSkinName);
    }
    if (const Attribute* a = find("text-display"))
        d.mTextDisplay = strict(a);

    if (const Attribute* a = find("text-rotate"))
    {
        const Attribute* rotateStyle = find("text-rotate-style");
        if (rotateStyle != nullptr && Text(rotateStyle) != "left")
            VELMORA_THROW("Component: " + d.mName + ", text-rotate-style expected string value left.");
        d.mTextRotation = static_cast<float>(std::atof(Text(a).c_str()) * 0.017453294);
        d.mRotateStyle = rotateStyle != nullptr ? 1 : 0;
    }

    const Attribute* fitted = find(kTextFitted);
    const Attribute* multiline = find(kTextMultiline);
    if (fitted != nullptr && multiline == nullptr)
    {
        if (find(kFittedMaxLines) != nullptr)
        {
            const int lines = integer(kFittedMaxLines, 0);
            if (lines >= 0)
                d.mFittedMaxLines = lines;
        }
        d.mFitted = strict(fitted);
        if (d.mFitted)
            d.mMultiline = false;
        if (find(kFittedHorizontalSqueeze) != nullptr)
            d.mFittedSqueeze = number(kFittedHorizontalSqueeze);
    }
    else if (multiline != nullptr)
    {
        const bool isMultiline = strict(multiline);
        if (fitted != nullptr && isMultiline && strict(fitted))
            VELMORA_THROW("Component: " + d.mName + ", " + kTextMultiline + " and " + kTextFitted + " are exclusive.");
        d.mMultiline = isMultiline;
        if (isMultiline)
            d.mFitted = false;
    }

    if (const Attribute* a = find(kTextGlow))
        d.mTextGlow = strict(a);

    if (const Attribute* a = find("border"))
        d.mBorder = strict(a);
    if (const Attribute* a = find("border-color"))
    {
        d.mBorder = true;
        d.mBorderColour = VColour::GetColourFromAttribute(a, context);
    }
    if (const Attribute* a = find("border-style"))
        d.mBorderSides = GetSidesFromAttribute(substituted(a), d.mName);

    const Attribute* resizeAttribute = find("border-resize");
    const bool resize = resizeAttribute == nullptr || withConstants(resizeAttribute);
    if (resize != d.mBorderResize)
    {
        float pixels = d.GetBorderThicknessPixels();
        if (d.mBorderResize)
            pixels = std::max(0.1f, ownW * d.mBorderThickness);
        d.mBorderResize = resize;
        d.mBorderThickness = resize && pw != 0 ? pixels / ownW : pixels;
    }
    if (find("border-thickness") != nullptr)
    {
        d.mBorder = true;
        d.SetBorderThicknessPixels(number("border-thickness"));
    }
    else if (d.mBorder)
    {
        d.SetBorderThicknessPixels(1.0f);
    }

    if (find("border-dash-length") != nullptr)
    {
        const float dash = number("border-dash-length");
        d.mDashLength = dash < 0.0f ? -1.0f : (relativeToWidth ? dash / ownW : dash);
    }
    if (find("border-offset") != nullptr)
        d.mBorderOffset = number("border-offset");
    const Attribute* borderGradient = find("border-gradient");
    d.mBorderUsesGradient = borderGradient != nullptr && withConstants(borderGradient);

    if (find("inner-shadow-radius") != nullptr)
        d.mInnerShadowRadius = number("inner-shadow-radius");
    if (const Attribute* a = find("inner-shadow"))
    {
        const std::string type = Text(a);
        d.mInnerShadowType = type == "backlight" ? kBacklight : type == "linear-backlight" ? kLinearBacklight : kDownPos;
    }

    const Attribute* corners = find("rounded-corners");
    if (corners != nullptr)
        d.mCornerFlags = GetSidesFromAttribute(substituted(corners), d.mName);
    if (find("rounded-corners-size") != nullptr)
    {
        if (corners == nullptr)
            d.mCornerFlags = kAllSides;
        const float size = number("rounded-corners-size");
        d.mCornerSize = relativeToWidth ? size / ownW : size;
    }

    const Attribute* borderBottom = find("border-bottom");
    d.mBorderBottom = borderBottom == nullptr || strict(borderBottom);
}

// ---------------------------------------------------------------------------------------------
// The "drawable" attribute table

const AttributeTable& VDrawable::RegisterAttributes() const
{
    static const AttributeTable table = [] {
        AttributeTable t("drawable");
        t.Add("title", {"title", AttributeKind::String, std::string(),
                        [](const AttributesHolder& h) { return AttributeValue(&Of(h).GetName()); },
                        [](AttributesHolder& h, const AttributeValue& v) {
                            if (v.GetBorrowedString() != &Of(h).GetName())
                                Of(h).SetName(v.AsString());
                        },
                        {}, NotCopied});
        t.AddColourMember("bg-color", &VDrawable::mBackgroundColour, juce::Colour(kNoColour));
        t.AddBoolMember("grad-down", &VDrawable::mGradDown, false);
        t.AddColourMember("grad-outline-color", &VDrawable::mBevelColour, juce::Colour(kNoColour));
        t.AddBoolMember("grad-vertical-outline", &VDrawable::mVerticalBevel, false);
        t.AddBoolMember("border", &VDrawable::mBorder, false);
        t.AddColourMember("border-color", &VDrawable::mBorderColour, juce::Colour(kNoColour));
        t.AddFloatAccessors("border-thickness", &VDrawable::GetBorderThicknessPixels,
                            &VDrawable::SetBorderThicknessPixels, 0.0f);
        t.AddFloatAccessors("border-dash-length", &VDrawable::GetDashLengthPixels, &VDrawable::SetDashLengthPixels,
                            -1.0f);
        t.Add("rounded-corners",
              IntEntry("rounded-corners", 0, [](const AttributesHolder& h) { return AttributeValue(Of(h).mCornerFlags); },
                       [](AttributesHolder& h, const AttributeValue& v) { Of(h).mCornerFlags = v.AsInt(); },
                       [](const std::string& text, const std::string& owner) {
                           return AttributeValue(GetSidesFromAttribute(text, owner));
                       }));
        t.AddFloatAccessors("rounded-corners-size", &VDrawable::GetCornerSizePixels, &VDrawable::SetCornerSizePixels,
                            0.0f);
        t.AddBoolMember("border-bottom", &VDrawable::mBorderBottom, false);
        t.AddFloatMember("border-offset", &VDrawable::mBorderOffset, 0.0f);
        t.AddFloatMember("inner-shadow-radius", &VDrawable::mInnerShadowRadius, 0.0f);
        t.Add("inner-shadow",
              IntEntry("inner-shadow", 0, [](const AttributesHolder& h) { return AttributeValue(Of(h).mInnerShadowType); },
                       [](AttributesHolder& h, const AttributeValue& v) { Of(h).mInnerShadowType = v.AsInt(); }));
        t.AddStringAccessors("text", &VDrawable::GetText, &VDrawable::SetText, "");

        const auto textCoordinate = [&t](const std::string& name, float VDrawable::*member, bool horizontal) {
            t.Add(name, IntEntry(
                            name, 0,
                            [member, horizontal](const AttributesHolder& h) {
                                const VDrawable& d = Of(h);
                                const int size = horizontal ? d.mParentBounds.getWidth() : d.mParentBounds.getHeight();
                                return AttributeValue(d.GetTextCoordinate(d.*member, size));
                            },
                            [member, horizontal](AttributesHolder& h, const AttributeValue& v) {
                                VDrawable& d = Of(h);
                                const int size = horizontal ? d.mParentBounds.getWidth() : d.mParentBounds.getHeight();
                                d.*member = SetTextCoordinate(v.AsInt(), size);
                            }));
        };
        textCoordinate("text-x", &VDrawable::mTextX, true);
        textCoordinate("text-y", &VDrawable::mTextY, false);
        textCoordinate("text-w", &VDrawable::mTextW, true);
        textCoordinate("text-h", &VDrawable::mTextH, false);

        t.AddColourMember("text-color", &VDrawable::mTextColour, juce::Colours::black);
        t.AddStringMember("text-color-style", &VDrawable::mTextColourStyle);
        t.Add("text-justify",
              IntEntry("text-justify", juce::Justification::centred,
                       [](const AttributesHolder& h) { return AttributeValue(Of(h).mJustification); },
                       [](AttributesHolder& h, const AttributeValue& v) { Of(h).mJustification = v.AsInt(); },
                       [](const std::string& text, const std::string& owner) {
                           return AttributeValue(GetJustificationFromAttribute(text, owner));
                       }));
        t.AddBoolMember("text-display", &VDrawable::mTextDisplay, true);
        t.AddFloatMember("text-rotate", &VDrawable::mTextRotation, 0.0f);
        t.Add("text-rotate-style",
              IntEntry("text-rotate-style", 0, [](const AttributesHolder& h) { return AttributeValue(Of(h).mRotateStyle); },
                       [](AttributesHolder& h, const AttributeValue& v) { Of(h).mRotateStyle = v.AsInt(); }));
        t.Add(kTextMultiline, BoolEntry(
                                  kTextMultiline, false,
                                  [](const AttributesHolder& h) { return AttributeValue(Of(h).mMultiline); },
                                  [](AttributesHolder& h, const AttributeValue& v) {
                                      VDrawable& d = Of(h);
                                      d.mMultiline = v.AsBool();
                                      if (d.mMultiline)
                                          d.mFitted = false;
                                  }));
        t.Add(kTextFitted, BoolEntry(
                               kTextFitted, false, [](const AttributesHolder& h) { return AttributeValue(Of(h).mFitted); },
                               [](AttributesHolder& h, const AttributeValue& v) {
                                   VDrawable& d = Of(h);
                                   d.mFitted = v.AsBool();
                                   if (d.mFitted)
                                       d.mMultiline = false;
                               }));
        t.Add(kFittedMaxLines,
              IntEntry(kFittedMaxLines, 1000, [](const AttributesHolder& h) { return AttributeValue(Of(h).mFittedMaxLines); },
                       [](AttributesHolder& h, const AttributeValue& v) { Of(h).mFittedMaxLines = v.AsInt(); }));
        t.AddFloatMember(kFittedHorizontalSqueeze, &VDrawable::mFittedSqueeze, 0.0f);
        t.AddBoolMember(kTextGlow, &VDrawable::mTextGlow, false);
        t.Add("fontsize", FloatEntry(
                              "fontsize", 14.0f,
                              [](const AttributesHolder& h) { return AttributeValue(PointSize(Of(h).GetCurrentFont())); },
                              [](AttributesHolder& h, const AttributeValue& v) {
                                  VDrawable& d = Of(h);
                                  juce::Font font = d.GetCurrentFont();
                                  font.setHeight(v.AsFloat() / HeightToPoints(font));
                                  d.SetFont(font);
                              }));
        t.AddStringAccessors("font", &VDrawable::GetFontName, &VDrawable::SetFontByName, "<Sans-Serif>");
        t.Add("bold", BoolEntry(
                          "bold", false, [](const AttributesHolder& h) { return AttributeValue(IsBold(Of(h).GetCurrentFont())); },
                          [](AttributesHolder& h, const AttributeValue& v) {
                              VDrawable& d = Of(h);
                              juce::Font font = d.GetCurrentFont();
                              SetBold(font, v.AsBool(), d.GetName());
                              d.SetFont(font);
                          }));
        t.Add("italic", BoolEntry(
                            "italic", false,
                            [](const AttributesHolder& h) { return AttributeValue(IsItalic(Of(h).GetCurrentFont())); },
                            [](AttributesHolder& h, const AttributeValue& v) {
                                VDrawable& d = Of(h);
                                juce::Font font = d.GetCurrentFont();
                                font.setItalic(v.AsBool());
                                d.SetFont(font);
                            }));
        t.Add("underline", BoolEntry(
                               "underline", false,
                               [](const AttributesHolder& h) { return AttributeValue(Of(h).GetCurrentFont().isUnderlined()); },
                               [](AttributesHolder& h, const AttributeValue& v) {
                                   VDrawable& d = Of(h);
                                   juce::Font font = d.GetCurrentFont();
                                   font.setUnderline(v.AsBool());
                                   d.SetFont(font);
                               }));
        t.AddBoolMember("resize-font", &VDrawable::mResizeFont, true);
        t.Add("uppercase", BoolEntry(
                               "uppercase", false, [](const AttributesHolder& h) { return AttributeValue(Of(h).mUppercase == 1); },
                               [](AttributesHolder& h, const AttributeValue& v) { Of(h).mUppercase = v.AsBool() ? 1 : 0; }));
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------------------------------------
// Painting

namespace
{
// Corner masks of "rounded-corners": a corner is rounded when the flags share a bit with it.
constexpr int kTopLeft = 5;
constexpr int kTopRight = 9;
constexpr int kBottomLeft = 6;
constexpr int kBottomRight = 10;

// The dashes a border may have: shorter ones would never end (or end in millions of pieces).
constexpr float kShortestDash = 0.1f;

void FillIfVisible(juce::Graphics& g, const juce::Path& path)
{
    if (!g.isClipEmpty() && !path.isEmpty())
        g.fillPath(path);
}

// The stroke of path filled: mitred joints, butt ends, at the context's physical scale.
void StrokeFilled(juce::Graphics& g, const juce::Path& path, float thickness, float scale)
{
    juce::Path stroke;
    juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath(stroke, path, {}, scale);
    FillIfVisible(g, stroke);
}

float PhysicalScale(juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}

juce::Colour Scaled(juce::Colour c, float factor, juce::uint8 alpha)
{
    const auto channel = [factor](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<float>(v) * factor); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), alpha);
}
}

void VDrawable::Draw(juce::Graphics& g)
{
    DrawFill(g, false, false, juce::Colour(kNoColour), false);
    DrawBorder(g);
    DrawTextContent(g, false);
}

void VDrawable::DrawFill(juce::Graphics& g, bool pressed, bool hover, juce::Colour colour, bool useGradient)
{
    const juce::Colour c = SameColour(colour, kNoColour) ? mBackgroundColour : colour;
    if (c.getAlpha() == 0)
        return;
    juce::Graphics::ScopedSaveState save(g);
    if (useGradient)
        g.setGradientFill(MakeGradient(c, mFillGradient, hover));
    else
        g.setColour(c);

    // Snapped outwards to whole physical pixels, so neighbours meet without seams at any scale.
    const float scale = PhysicalScale(g);
    const float offset = mBorderOffset;
    const float xp = static_cast<float>(mParentBounds.getWidth()) * mRelX * scale;
    const float yp = static_cast<float>(mParentBounds.getHeight()) * mRelY * scale;
    const float x = (offset + std::trunc(xp)) / scale;
    const float y = (offset + std::trunc(yp)) / scale;
    const float w = std::ceil(GetOwnWidth() * scale + (xp - std::trunc(xp)) - 2.0f * offset) / scale;
    const float h = std::ceil(GetOwnHeight() * scale + (yp - std::trunc(yp)) - 2.0f * offset) / scale;

    if (mCornerFlags == 0)
    {
        g.fillRect(juce::Rectangle<float>(x, y, w, h));
        return;
    }
    const float corner = GetCornerSizePixels();
    juce::Path path;
    if (mBorderBottom)
    {
        float radius = corner;
        if (mBorder && mBorderColour.getAlpha() != 0)
            radius += GetBorderThicknessPixels();
        path.addRoundedRectangle(x, y, w, h, radius, radius, (mCornerFlags & kTopLeft) != 0,
                                 (mCornerFlags & kTopRight) != 0, (mCornerFlags & kBottomLeft) != 0,
                                 (mCornerFlags & kBottomRight) != 0);
    }
    else
    {
        // The tab: rounded top corners, open straight bottom.
        const float cw = std::min(corner, w / 2.0f);
        const float ch = std::min(corner, h / 2.0f);
        path.startNewSubPath(x, y + h);
        path.lineTo(x, y + ch);
        path.cubicTo(x, y + 0.45f * ch, x + 0.45f * cw, y, x + cw, y);
        path.lineTo(x + w - cw, y);
        path.cubicTo(x + w - 0.45f * cw, y, x + w, y + 0.45f * ch, x + w, y + ch);
        path.lineTo(x + w, y + h);
    }
    FillIfVisible(g, path);

    if (!SameColour(mBevelColour, kNoColour) || mVerticalBevel)
    {
        const juce::Colour light = mVerticalBevel ? mBackgroundColour.withMultipliedBrightness(1.3f) : mBevelColour;
        const juce::Colour dark = light.withMultipliedBrightness(0.4f);
        // On the face itself, wherever it sits in its parent.
        DrawBevelOutline(g, x, y, w, h, corner, light, dark, mGradDown || pressed);
    }
}

juce::ColourGradient VDrawable::MakeGradient(juce::Colour colour, const DrawableGradient& gradient, bool hover) const
{
    juce::Colour end = gradient.colour;
    juce::Colour start = colour;
    if (SameColour(gradient.colour, kNoColour))
    {
        end = colour.withMultipliedBrightness(1.1f);
        start = colour.withMultipliedBrightness(0.9f);
    }
    const float ownW = GetOwnWidth();
    const float ownH = GetOwnHeight();
    juce::Point<float> p0(ownW * gradient.x0, ownH * gradient.y0);
    juce::Point<float> p1(ownW * gradient.x1, ownH * gradient.y1);
    if (gradient.invertOnHover && hover)
        std::swap(p0, p1);
    if (gradient.mirror)
    {
        juce::ColourGradient result(end, p1, end, p0 - (p1 - p0), gradient.radial);
        result.addColour(gradient.size * 0.5, start);
        result.addColour(1.0 - gradient.size * 0.5, start);
        return result;
    }
    return juce::ColourGradient(end, p1, start, p1 - (p1 - p0) * gradient.size, gradient.radial);
}

void VDrawable::DrawBorder(juce::Graphics& g)
{
    if (mBorder)
        StrokeOutline(g, mBorderColour, GetBorderThicknessPixels(), {});
}

juce::Path VDrawable::MakeOutlinePath(float left, float top, float width, float height) const
{
    const float corner = GetCornerSizePixels();
    juce::Path path;
    if (mBorderSides == kAllSides)
    {
        if (mCornerFlags != 0)
            path.addRoundedRectangle(left, top, width, height, corner, corner, (mCornerFlags & kTopLeft) != 0,
                                     (mCornerFlags & kTopRight) != 0, (mCornerFlags & kBottomLeft) != 0,
                                     (mCornerFlags & kBottomRight) != 0);
        else
            path.addRectangle(left, top, width, height);
        return path;
    }
    const float cw = std::min(corner, width / 2.0f);
    const float ch = std::min(corner, height / 2.0f);
    const float right = left + width;
    const float bottom = top + height;
    const bool topSide = (mBorderSides & kTop) != 0;
    const bool rightSide = (mBorderSides & kRight) != 0;
    const bool bottomSide = (mBorderSides & kBottom) != 0;
    const bool leftSide = (mBorderSides & kLeft) != 0;
    // A corner is rounded only where both its sides are drawn.
    const bool roundTL = topSide && leftSide && (mCornerFlags & kTopLeft) != 0;
    const bool roundTR = topSide && rightSide && (mCornerFlags & kTopRight) != 0;
    const bool roundBR = bottomSide && rightSide && (mCornerFlags & kBottomRight) != 0;
    const bool roundBL = bottomSide && leftSide && (mCornerFlags & kBottomLeft) != 0;
    const float k = 0.45f;
    // Clockwise; each side draws the rounded corner it arrives at.
    if (topSide)
    {
        path.startNewSubPath(left + (roundTL ? cw : 0.0f), top);
        path.lineTo(right - (roundTR ? cw : 0.0f), top);
        if (roundTR)
            path.cubicTo(right - k * cw, top, right, top + k * ch, right, top + ch);
    }
    if (rightSide)
    {
        if (!topSide)
            path.startNewSubPath(right, top);
        path.lineTo(right, bottom - (roundBR ? ch : 0.0f));
        if (roundBR)
            path.cubicTo(right, bottom - k * ch, right - k * cw, bottom, right - cw, bottom);
    }
    if (bottomSide)
    {
        if (!rightSide)
            path.startNewSubPath(right, bottom);
        path.lineTo(left + (roundBL ? cw : 0.0f), bottom);
        if (roundBL)
            path.cubicTo(left + k * cw, bottom, left, bottom - k * ch, left, bottom - ch);
    }
    if (leftSide)
    {
        if (!bottomSide)
            path.startNewSubPath(left, bottom);
        path.lineTo(left, top + (roundTL ? ch : 0.0f));
        if (roundTL)
            path.cubicTo(left, top + k * ch, left + k * cw, top, left + cw, top);
    }
    return path;
}

void VDrawable::StrokeOutline(juce::Graphics& g, juce::Colour colour, float thickness, juce::Rectangle<float> area)
{
    if (mBorderSides == 0)
        return;
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        area = GetOwnBounds();
    juce::Graphics::ScopedSaveState save(g);
    const float left = area.getX() + thickness / 2.0f;
    const float top = area.getY() + thickness / 2.0f;
    const float width = std::max(0.0f, area.getWidth() - thickness);
    const float height = std::max(0.0f, area.getHeight() - thickness);
    juce::Path path = MakeOutlinePath(left, top, width, height);

    const float shadow = GetBorderThicknessPixels() * mInnerShadowRadius;
    if (mBorder && shadow > 0.0f)
    {
        if (mInnerShadowType == kLinearBacklight)
        {
            const juce::Colour m = Scaled(mBackgroundColour, 0.6666667f, 102);
            const juce::Colour m0 = m.withAlpha(static_cast<juce::uint8>(0));
            const float rx = area.getX();
            const float ry = area.getY();
            const float rw = area.getWidth();
            const float rh = area.getHeight();
            const auto trapezoid = [](juce::Point<float> a, juce::Point<float> b, juce::Point<float> c,
                                      juce::Point<float> d) {
                juce::Path p;
                p.startNewSubPath(a);
                p.lineTo(b);
                p.lineTo(c);
                p.lineTo(d);
                p.closeSubPath();
                return p;
            };
            juce::ColourGradient vertical(m, rx, ry, m, rx, ry + rh, false);
            const double pv = std::min(static_cast<double>(shadow / rh), 1.0);
            vertical.addColour(pv, m0);
            vertical.addColour(1.0 - pv, m0);
            g.setGradientFill(vertical);
            FillIfVisible(g, trapezoid({rx, ry}, {rx + rw, ry}, {rx + rw - shadow, ry + shadow}, {rx + shadow, ry + shadow}));
            FillIfVisible(g, trapezoid({rx, ry + rh}, {rx + rw, ry + rh}, {rx + rw - shadow, ry + rh - shadow},
                                       {rx + shadow, ry + rh - shadow}));
            juce::ColourGradient horizontal(m, rx, ry, m, rx + rw, ry, false);
            const double ph = std::clamp(static_cast<double>(shadow / rw), 0.0, 1.0);
            horizontal.addColour(ph, m0);
            horizontal.addColour(1.0 - ph, m0);
            g.setGradientFill(horizontal);
            FillIfVisible(g, trapezoid({rx, ry}, {rx + shadow, ry + shadow}, {rx + shadow, ry + rh - shadow}, {rx, ry + rh}));
            FillIfVisible(g, trapezoid({rx + rw, ry}, {rx + rw - shadow, ry + shadow}, {rx + rw - shadow, ry + rh - shadow},
                                       {rx + rw, ry + rh}));
        }
        else
        {
            const juce::Colour tone = mInnerShadowType == kBacklight ? Scaled(mBackgroundColour, 0.8f, 76)
                                                                     : juce::Colours::black.withAlpha(static_cast<juce::uint8>(76));
            GlowStroke::Draw(g, path, tone, shadow, thickness);
        }
    }

    if (mBorderUsesGradient)
        g.setGradientFill(MakeGradient(colour, mBorderGradient, false));
    else
        g.setColour(colour);

    const float scale = PhysicalScale(g);
    if (mDashLength >= 0.0f)
    {
        const float dash = mParentBounds.getWidth() >= 1 && mRelW > 0.0f ? GetOwnWidth() * mDashLength : mDashLength;
        if (dash >= kShortestDash)
        {
            const float pattern[] = {dash, dash};
            juce::Path dashed;
            juce::PathStrokeType(thickness).createDashedStroke(dashed, path, pattern, 2);
            path = dashed;
        }
    }
    StrokeFilled(g, path, thickness, scale);
}

void VDrawable::DrawBevelOutline(juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                                 juce::Colour light, juce::Colour dark, bool pressed)
{
    const juce::Colour upper = pressed ? dark : light;
    const juce::Colour lower = pressed ? light : dark;
    const float line = mVerticalBevel ? 1.0f : (mBorder ? GetBorderThicknessPixels() : 0.0f);
    const float half = line / 2.0f;
    const float r = std::max(0.0f, std::min({(height - line) / 2.0f, (width - line) / 2.0f, cornerSize - half}));
    const float k = 0.45f * r;
    const float left = x + half;
    const float top = y + half;
    const float right = x + width - line + half;
    const float bottom = y + height - line + half;
    const float scale = PhysicalScale(g);

    juce::Graphics::ScopedSaveState save(g);
    const auto stroke = [&](const juce::Path& p, juce::Colour c) {
        if (line <= 0.0f)
            return;
        g.setColour(c);
        StrokeFilled(g, p, line, scale);
    };
    const auto strokeGradient = [&](const juce::Path& p, juce::Colour from, juce::Point<float> a, juce::Colour to,
                                    juce::Point<float> b) {
        if (line <= 0.0f)
            return;
        g.setGradientFill(juce::ColourGradient(from, a, to, b, false));
        StrokeFilled(g, p, line, scale);
    };
    const auto segment = [](juce::Point<float> a, juce::Point<float> b) {
        juce::Path p;
        p.startNewSubPath(a);
        p.lineTo(b);
        return p;
    };
    // A corner from a to b whose control points lie k from the corner point along both edges.
    const auto curve = [k](juce::Point<float> a, juce::Point<float> corner, juce::Point<float> b) {
        juce::Path p;
        p.startNewSubPath(a);
        const juce::Point<float> c1 = a + (corner - a) * ((a.getDistanceFrom(corner) - k) / std::max(1e-6f, a.getDistanceFrom(corner)));
        const juce::Point<float> c2 = b + (corner - b) * ((b.getDistanceFrom(corner) - k) / std::max(1e-6f, b.getDistanceFrom(corner)));
        p.cubicTo(c1, c2, b);
        return p;
    };
    const juce::Point<float> tl(left, top), tr(right, top), br(right, bottom), bl(left, bottom);

    if (mVerticalBevel)
    {
        const juce::Colour n = dark.withAlpha(static_cast<juce::uint8>(204));
        stroke(segment({left + r, top}, {right - r, top}), upper);
        stroke(segment({left + r, bottom}, {right - r, bottom}), lower);
        strokeGradient(curve({right - r, top}, tr, {right, top + r}), upper, {right - r, top}, n, {right, top + r});
        strokeGradient(curve({left + r, top}, tl, {left, top + r}), upper, {left + r, top}, n, {left, top + r});
        stroke(segment({right, top + r}, {right, bottom - r}), n);
        stroke(segment({left, top + r}, {left, bottom - r}), n);
        strokeGradient(curve({right, bottom - r}, br, {right - r, bottom}), n, {right, bottom - r}, lower,
                       {right - r, bottom});
        strokeGradient(curve({left, bottom - r}, bl, {left + r, bottom}), n, {left, bottom - r}, lower, {left + r, bottom});
        return;
    }

    if (pressed)
    {
        juce::Path shadow;
        shadow.startNewSubPath(left + r + 1.0f, top);
        shadow.lineTo(right - r, top);
        shadow.cubicTo(right - k, top, right, top + k, right, top + r);
        shadow.lineTo(right, bottom - r - 1.0f);
        shadow.lineTo(right - 1.0f, bottom - r + 2.0f);
        shadow.lineTo(right - 1.0f, top + r + 1.0f);
        shadow.cubicTo(right - k - 1.0f, top + 1.0f, right - 1.0f, top + k + 1.0f, right - r - 1.0f, top + 1.0f);
        shadow.lineTo(left + r - 2.0f, top + 1.0f);
        shadow.closeSubPath();
        juce::DropShadow(juce::Colours::black.withAlpha(static_cast<juce::uint8>(128)), 2, {-1, 1}).drawForPath(g, shadow);
    }
    juce::Path upperPart;
    upperPart.startNewSubPath(left + r, top);
    upperPart.lineTo(right - r, top);
    upperPart.cubicTo(right - k, top, right, top + k, right, top + r);
    upperPart.lineTo(right, bottom - r);
    stroke(upperPart, upper);
    strokeGradient(curve({right, bottom - r}, br, {right - r, bottom}), upper, {right, bottom - r}, lower,
                   {right - r, bottom});
    juce::Path lowerPart;
    lowerPart.startNewSubPath(right - r, bottom);
    lowerPart.lineTo(left + r, bottom);
    lowerPart.cubicTo(left + k, bottom, left, bottom - k, left, bottom - r);
    lowerPart.lineTo(left, top + r);
    stroke(lowerPart, lower);
    strokeGradient(curve({left, top + r}, tl, {left + r, top}), lower, {left, top + r}, upper, {left + r, top});
}

// ---------------------------------------------------------------------------------------------
// Text

namespace
{
juce::String ToJuce(const std::string& text, bool uppercase)
{
    std::string copy = text;
    if (uppercase)
        for (char& c : copy)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Utf8ToJuce(copy);
}

// The number of distinct line tops of a layout.
int CountLines(juce::GlyphArrangement& glyphs)
{
    std::set<int> tops;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const juce::PositionedGlyph& glyph = glyphs.getGlyph(i);
        tops.insert(static_cast<int>(glyph.getTop()));
    }
    return static_cast<int>(tops.size());
}
}

juce::Rectangle<int> VDrawable::GetTextArea() const
{
    const float pw = static_cast<float>(mParentBounds.getWidth());
    const float ph = static_cast<float>(mParentBounds.getHeight());
    const int x = TruncateToInt((mRelX + mTextX) * pw);
    const int y = TruncateToInt((mTextY + mRelY) * ph);
    const int w = mTextW > 0.0f ? TruncateToInt(pw * mRelW * mTextW) : TruncateToInt(pw * mRelW - pw * mTextX);
    const int h = mTextH > 0.0f ? TruncateToInt(ph * mRelH * mTextH) : TruncateToInt(ph * mRelH - mTextY * ph);
    return {x, y, w, h};
}

void VDrawable::DrawTextContent(juce::Graphics& g, bool ellipsis)
{
    if (mText.empty() || !mTextDisplay)
        return;
    juce::Graphics::ScopedSaveState save(g);
    g.setColour(mTextColour);
    g.setFont(GetCurrentFont());
    const juce::String text = ToJuce(mText, mUppercase == 1);
    const juce::Rectangle<int> area = GetTextArea();
    if (mTextRotation != 0.0f)
    {
        const juce::Point<int> pivot = mRotateStyle == 1 ? area.getPosition()
                                                         : juce::Point<int>(area.getX() + area.getWidth() / 2,
                                                                            area.getY() + area.getHeight() / 2);
        g.addTransform(juce::AffineTransform::rotation(mTextRotation, static_cast<float>(pivot.x),
                                                       static_cast<float>(pivot.y)));
    }
    if (mMultiline)
    {
        juce::GlyphArrangement glyphs;
        const float offset = LayoutMultilineText(glyphs, text, area.getX(), area.getY(), area.getWidth(),
                                                 area.getHeight(), ellipsis);
        glyphs.draw(g, juce::AffineTransform::translation(0.0f, offset));
    }
    else if (mFitted)
    {
        DrawFittedText(g, text, area);
    }
    else if (mTextGlow && mTextColour.getAlpha() != 0)
    {
        DrawGlowingText(g, text, area);
    }
    else
    {
        g.drawText(text, area.toFloat(), juce::Justification(mJustification), ellipsis);
    }
}

void VDrawable::DrawFittedText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area) const
{
    juce::Font font = GetCurrentFont();
    const auto layout = [&](juce::GlyphArrangement& glyphs) {
        glyphs.clear();
        glyphs.addFittedText(font, text, static_cast<float>(area.getX()), static_cast<float>(area.getY()),
                             static_cast<float>(area.getWidth()), static_cast<float>(area.getHeight()),
                             juce::Justification(mJustification), mFittedMaxLines, mFittedSqueeze);
    };
    juce::GlyphArrangement glyphs;
    layout(glyphs);
    while (CountLines(glyphs) > mFittedMaxLines && font.getHeight() > 8.0f)
    {
        font.setHeight(font.getHeight() - 0.1f);
        layout(glyphs);
    }
    glyphs.draw(g);
}

void VDrawable::DrawGlowingText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area) const
{
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(GetCurrentFont(), text, static_cast<float>(area.getX()), static_cast<float>(area.getY()),
                         static_cast<float>(area.getWidth()), static_cast<float>(area.getHeight()),
                         juce::Justification(mJustification), mFittedMaxLines, mFittedSqueeze);
    juce::Path outlines;
    glyphs.createPath(outlines);
    // 0.07 of full opacity at the glyph edge, fading as a Gaussian over half the area's height.
    const float radius = static_cast<float>(area.getHeight()) * 0.5f;
    float previous = 0.0f;
    for (int n = static_cast<int>(radius); n >= 0; --n)
    {
        g.setColour(mTextColour.withAlpha(GlowStroke::RingAlpha(n, radius, 18.0f, previous)));
        g.strokePath(outlines, juce::PathStrokeType(static_cast<float>(n) + 1.0f, juce::PathStrokeType::curved,
                                                    juce::PathStrokeType::rounded));
    }
    g.setColour(mTextColour);
    g.fillPath(outlines);
}

float VDrawable::LayoutMultilineText(juce::GlyphArrangement& glyphs, const juce::String& text, int x, int y, int width,
                                     int height, bool ellipsis) const
{
    const juce::Font font = GetCurrentFont();
    glyphs.addJustifiedText(font, text, static_cast<float>(x), 0.0f, static_cast<float>(width),
                            juce::Justification(mJustification));

    if (ellipsis && glyphs.getNumGlyphs() > 0)
    {
        const juce::PositionedGlyph& first = glyphs.getGlyph(0);
        const float limit = first.getTop() + static_cast<float>(height);
        int overflow = -1;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            const juce::PositionedGlyph& glyph = glyphs.getGlyph(i);
            if (glyph.getBottom() > limit)
            {
                overflow = i;
                break;
            }
        }
        if (overflow > 0)
        {
            const float dots = std::ceil(font.getStringWidthFloat("..."));
            const float maxRight = static_cast<float>(x + width) - dots;
            int keep = overflow - 1;
            bool cut = true;
            if (glyphs.getGlyph(keep).getRight() >= maxRight)
            {
                cut = false;
                for (int j = keep; j >= 0; --j)
                {
                    const juce::PositionedGlyph& glyph = glyphs.getGlyph(j);
                    if (glyph.isWhitespace() && glyph.getRight() < maxRight)
                    {
                        keep = j - 1;
                        cut = true;
                        break;
                    }
                }
            }
            if (cut && keep > 0)
            {
                const juce::PositionedGlyph last = glyphs.getGlyph(keep);
                glyphs.removeRangeOfGlyphs(keep + 1, -1);
                glyphs.addLineOfText(font, "...", last.getRight(), last.getBaselineY());
            }
        }
    }

    juce::Rectangle<float> box;
    bool any = false;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const juce::PositionedGlyph& glyph = glyphs.getGlyph(i);
        // Top is the baseline less the ascent, bottom the baseline plus the descent.
        const float glyphHeight = glyph.getBottom() - glyph.getTop();
        if (glyph.getBounds().getWidth() <= 0.0f || glyphHeight <= 0.0f)
            continue;
        const juce::Rectangle<float> r(glyph.getLeft(), glyph.getTop(), glyph.getBounds().getWidth(), glyphHeight);
        box = any ? box.getUnion(r) : r;
        any = true;
    }
    float offset = static_cast<float>(y) - box.getY();
    const int boxHeight = static_cast<int>(box.getHeight());
    if ((mJustification & juce::Justification::bottom) != 0)
        offset += static_cast<float>(height - boxHeight);
    else if ((mJustification & juce::Justification::verticallyCentred) != 0)
        offset += static_cast<float>((height - boxHeight) / 2);
    return offset;
}

juce::Rectangle<float> VDrawable::GetTextBounds(const std::string& text, bool ellipsis) const
{
    const juce::String shown = ToJuce(text, mUppercase == 1);
    const juce::Rectangle<int> area = GetTextArea();
    juce::GlyphArrangement glyphs;
    const float offset =
        LayoutMultilineText(glyphs, shown, area.getX(), area.getY(), area.getWidth(), area.getHeight(), ellipsis);
    return glyphs.getBoundingBox(0, -1, true).translated(0.0f, offset);
}

void VDrawable::CopyTextLayout(const VDrawable& from)
{
    mJustification = from.mJustification;
    mTextX = from.mTextX;
    mTextY = from.mTextY;
    mTextW = from.mTextW;
    mTextH = from.mTextH;
    mMultiline = from.mMultiline;
    mFitted = from.mFitted;
    mFittedMaxLines = from.mFittedMaxLines;
    mFittedSqueeze = from.mFittedSqueeze;
    mTextRotation = from.mTextRotation;
    mRotateStyle = from.mRotateStyle;
    mUppercase = from.mUppercase;
}
}
