/*
 * Builds a two-state or momentary button from an XML element and runs its state, icon layout,
 * painting and mouse input. Create reads the element into plain records, copies them into the
 * button and leaves the off-state colours and the conversion of pixel sizes to
 * UpdateAfterChildrenLoading. From then on state changes go through SetToggleState, which swaps
 * texts and colours and then fires the signals; mouse handlers, slots and enablementChanged all
 * call it. Icon geometry is kept as fractions of the button's size, which UpdateTextFont
 * recomputes after each layout and DrawIcon turns back into pixels.
 */
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
// Compares the whole ARGB value with the marker for "not given". A fully transparent colour with
// other RGB values, such as transparent black, therefore counts as set.
bool IsSet(juce::Colour colour)
{
    return colour.getARGB() != VDrawable::kNoColour;
}

// The comparison is case sensitive, so "icon.SVG" is not matched. The length test comes first
// because size() - 4 would wrap around for a path shorter than four characters.
bool EndsWithSvg(const std::string& path)
{
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
}

// A name that matches neither backlight kind falls through to kDownPos without an error, so a
// misspelt value shows up only as a different shadow.
int InnerShadowFromName(const std::string& text)
{
    if (text == "backlight")
        return VDrawable::kBacklight;
    if (text == "linear-backlight")
        return VDrawable::kLinearBacklight;
    return VDrawable::kDownPos;
}

// What the readers of one element share: its tag, its predefined style and the context.
struct ElementReader
{
    // The style is looked up on the node alone, with nullptr as the style argument, because there
    // is no style yet to search. The members are initialised in declaration order, so mStyle is
    // ready for every later Find.
    ElementReader(const Button::Node* node, XMLReadContext& context)
        : mNode(node), mContext(context), mTag(xml_tools::NameOf(node)),
          mStyle(Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                            context.mPredefinedStyles, context.mTextConstants))
    {
    }

    const Attribute* Find(const char* name) const { return Utils::FindAttribute(name, mNode, mStyle); }
    std::string Raw(const Attribute* a) const { return xml_tools::AttributeValue(a); }
    std::string Substituted(const Attribute* a) const
    {
        return Utils::SubstituteConstants(Raw(a), mContext.mTextConstants);
    }
    bool Bool(const Attribute* a) const
    {
        return xml_tools::GetAttributeOrDefault(a, mTag, mContext.mNumericConstants);
    }
    bool Bool(const char* name, bool fallback) const
    {
        const Attribute* a = Find(name);
        return a != nullptr ? Bool(a) : fallback;
    }
    float Number(const char* name, float fallback) const
    {
        return Utils::GetAttribute<float>(name, mNode, mStyle, fallback, mContext.mNumericConstants, FLT_MAX);
    }
    // A colour that, when given, must not be transparent white: that value means "not set".
    juce::Colour OptionalColour(const char* name) const
    {
        const Attribute* a = Find(name);
        // An absent attribute yields the marker instead of an error. UpdateAfterChildrenLoading
        // later replaces it for the active text, background and border colours, while an unset
        // hover colour stays unset and turns its hover effect off.
        if (a == nullptr)
            return juce::Colour(VDrawable::kNoColour);
        const juce::Colour colour = VColour::GetColourFromAttribute(a, mContext);
        // A given colour equal to the marker could not be told apart from an absent one further
        // on, so it is rejected here, where the attribute's name is still known.
        if (!IsSet(colour))
            VELMORA_THROW(std::string("Cannot use transparentwhite colour for attribute ") + name + " on component " +
                          mTag + "as it is the default value");
        return colour;
    }

    const Button::Node* mNode;
    XMLReadContext& mContext;
    std::string mTag;
    const Button::Node* mStyle;
};
}

Button::Button(const std::string& name, bool toggle) : SmartComponent(name), mToggle(toggle)
{
}

Button::~Button() = default;

// ---------------------------------------------------------------------------------------------
// Factory and readers

std::unique_ptr<Button> Button::Create(const Node* node, const std::string& name, XMLReadContext& context)
{
    // The toggle record is read before the button exists because the constructor needs its
    // mToggle. If a later step throws, the unique_ptr destroys the half-built button.
    const ButtonToggleAttribute record = GetToggleAttribute(node, context);
    auto button = std::make_unique<Button>(name, record.mToggle);
    SetToggleAttributes(*button, record);
    const ElementReader reader(node, context);
    // The icon part is applied after the toggle part, so the colours set by SetIconAttributes
    // replace what the toggle part put on the component.
    if (reader.mTag == "icon-button" || reader.Bool("is-icon", false))
        SetIconAttributes(*button, GetIconAttribute(node, context));
    return button;
}

// Reads the two-state attributes into a record without touching a button. The order of the picture
// attributes is their precedence: the general ones come first and the specific ones overwrite
// them.
ButtonToggleAttribute Button::GetToggleAttribute(const Node* node, XMLReadContext& context)
{
    const ElementReader reader(node, context);
    ButtonToggleAttribute record;
    if (const Attribute* a = reader.Find("img-path"))
    {
        // With img-path "power" the pictures become powerOn.png, powerOff.png, powerHoverOn.png
        // and powerHoverOff.png. With no-hover-img the hover paths equal the normal ones, so
        // HasDistinctHoverOffImage returns false.
        const std::string path = reader.Substituted(a);
        const std::string hover = reader.Bool("no-hover-img", false) ? "" : "Hover";
        record.mImageOn = path + "On.png";
        record.mImageOff = path + "Off.png";
        record.mImageHoverOn = path + hover + "On.png";
        record.mImageHoverOff = path + hover + "Off.png";
    }
    // A single on or off picture also replaces its hover variant, so a hover picture derived from
    // img-path does not linger beside it. The img-hover attributes must be read after these to
    // win.
    if (const Attribute* a = reader.Find("img-on"))
        record.mImageOn = record.mImageHoverOn = reader.Substituted(a);
    if (const Attribute* a = reader.Find("img-off"))
        record.mImageOff = record.mImageHoverOff = reader.Substituted(a);
    if (const Attribute* a = reader.Find("img-disable"))
        record.mImageDisabled = reader.Substituted(a);
    if (const Attribute* a = reader.Find("img-hover-off"))
        record.mImageHoverOff = reader.Substituted(a);
    if (const Attribute* a = reader.Find("img-hover-on"))
        record.mImageHoverOn = reader.Substituted(a);
    // Monostable makes the button momentary: pressing switches it on and mouseUp switches it off.
    // That needs the trigger on mouse down, because the click on release toggles only buttons that
    // have mToggle.
    if (const Attribute* a = reader.Find("monostable");
        a != nullptr && xml_tools::ReadAttributeValue(a, reader.mTag, context, context.mTextConstants))
    {
        record.mToggle = false;
        record.mTriggerOnMouseDown = true;
    }
    record.mRightClickOnly = reader.Bool("right-click-only", false);
    record.mLeftClickOnly = reader.Bool("left-click-only", false);
    // With both flags set, PassesClickFilter would demand that the right button be down and not
    // down at once, and no click could ever toggle the button.
    if (record.mRightClickOnly && record.mLeftClickOnly)
        VELMORA_THROW("Does not support both left-click-only and right-click-only used together.");
    // The fallback is the value already in the record, so monostable decides unless the attribute
    // is given, and an explicit istrigonmousedown overrides it.
    record.mTriggerOnMouseDown = reader.Bool("istrigonmousedown", record.mTriggerOnMouseDown);
    if (const Attribute* a = reader.Find("text-active"))
        record.mTextOn = reader.Raw(a);
    if (const Attribute* a = reader.Find("icon-text-active"))
        record.mIconTextOn = reader.Raw(a);
    record.mTextGlowFollowsState = reader.Bool("text-glow-active", false);
    if (const Attribute* a = reader.Find("inner-shadow-active"))
        record.mInnerShadowOn = InnerShadowFromName(reader.Raw(a));
    record.mTextColourOn = reader.OptionalColour("text-color-active");
    record.mTextColourHover = reader.OptionalColour("text-color-hover");
    record.mBackgroundColourOn = reader.OptionalColour("bg-active-color");
    record.mBorderColourOn = reader.OptionalColour("border-active-color");
    record.mBorderColourHover = reader.OptionalColour("border-hover-color");
    record.mHoverColourOn = reader.OptionalColour("hover-active-color");
    return record;
}

// Copies the record into the button and, where the button is already on, shows the active look at
// once. The custom flags set here are what make SetToggleState swap text, background and border
// colours later.
void Button::SetToggleAttributes(Button& button, const ButtonToggleAttribute& record)
{
    // The pairs hold pointers into the record, which must stay alive for the loop below. An empty
    // path means the state has no picture and is skipped, while a path that cannot be loaded stops
    // the build.
    const std::pair<const char*, const std::string*> images[] = {
        {kImageOn, &record.mImageOn},           {kImageOff, &record.mImageOff},
        {kImageHoverOn, &record.mImageHoverOn}, {kImageHoverOff, &record.mImageHoverOff},
        {kImageDisabled, &record.mImageDisabled},
    };
    for (const auto& [state, path] : images)
        if (!path->empty() && !button.LoadStateImage(state, *path, true))
            VELMORA_THROW("Can't find image for button " + button.GetName());
    // One missing dimension is enough to take the size from the on picture. This must follow the
    // loop above, which loads that picture.
    if (button.getWidth() <= 0 || button.getHeight() <= 0)
        button.SetSizeFromStateImage(kImageOn);

    button.SetClickOnPress(record.mTriggerOnMouseDown);
    button.mCustomTextColours = true;
    button.mTextColourOn = record.mTextColourOn;
    button.UpdateTextColour(button.mState);
    button.mTextColourHover = record.mTextColourHover;
    button.mCustomBackgroundColours = true;
    button.mBackgroundColourOn = record.mBackgroundColourOn;
    if (button.mState)
        button.ApplyBackgroundColour();
    button.mCustomBorderColours = true;
    button.mBorderColourOn = record.mBorderColourOn;
    if (button.mState)
        button.ApplyBorderColour();
    button.mBorderColourHover = record.mBorderColourHover;
    button.mTextOn = record.mTextOn;
    if (button.mState && !button.mTextOn.empty())
        button.SetText(button.mTextOn);
    button.mIconTextOn = record.mIconTextOn;
    button.mRightClickOnly = record.mRightClickOnly;
    button.mLeftClickOnly = record.mLeftClickOnly;
    button.mHoverColourOn = record.mHoverColourOn;
    button.mTextGlowFollowsState = record.mTextGlowFollowsState;
    button.mTextGlow = button.mState;
    button.mInnerShadowOn = record.mInnerShadowOn;
}

// Reads the icon attributes in pixels as written. Sizes and positions become fractions in
// UpdateAfterChildrenLoading and margins in UpdateTextFont, since both need the button's width.
ButtonIconAttribute Button::GetIconAttribute(const Node* node, XMLReadContext& context)
{
    const ElementReader reader(node, context);
    ButtonIconAttribute record;
    record.mHasIcon = true;
    record.mIconFontName = "fontawesome-webfont.ttf";
    if (const Attribute* a = reader.Find("icon-font"))
        record.mIconFontName = reader.Substituted(a);
    record.mIconSize = reader.Number("icon-fontsize", 0.0f);
    if (const Attribute* a = reader.Find("icon-text"))
        record.mIconText = reader.Raw(a);

    // Any one of the four box attributes switches to manual placement, which UpdateTextFont leaves
    // alone. The automatic attributes would then have no effect, so finding one of them beside a
    // manual box is an error.
    const bool manual = reader.Find("icon-x") != nullptr || reader.Find("icon-y") != nullptr ||
                        reader.Find("icon-w") != nullptr || reader.Find("icon-h") != nullptr;
    if (manual)
    {
        for (const char* name : {"icon-margin", "icon-margin-before", "icon-margin-after", "vertical-icon", "text-before-icon"})
            if (reader.Find(name) != nullptr)
                VELMORA_THROW(reader.mTag +
                              ": icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and text-before-icon.");
        record.mAutomaticLayout = false;
        record.mIconX = reader.Number("icon-x", 0.0f);
        record.mIconY = reader.Number("icon-y", 0.0f);
        // A width or height of 0 stands for "the rest of the button" and is resolved in
        // UpdateAfterChildrenLoading.
        record.mIconW = reader.Number("icon-w", 0.0f);
        record.mIconH = reader.Number("icon-h", 0.0f);
    }
    else
    {
        if (reader.Find("icon-margin") != nullptr)
        {
            if (reader.Find("icon-margin-before") != nullptr || reader.Find("icon-margin-after") != nullptr)
                VELMORA_THROW(reader.mTag +
                              ": Can't set icon-margin if icon-margin-before or icon-margin-after is set.");
            // A value of -1 keeps the automatic margin. Clearing mMarginsAreFractions tells
            // UpdateTextFont that these are pixels which it still has to divide by the width.
            record.mMarginBefore = record.mMarginAfter = reader.Number("icon-margin", -1.0f);
            record.mMarginsAreFractions = false;
        }
        else
        {
            if (reader.Find("icon-margin-before") != nullptr)
            {
                record.mMarginBefore = reader.Number("icon-margin-before", -1.0f);
                record.mMarginsAreFractions = false;
            }
            if (reader.Find("icon-margin-after") != nullptr)
            {
                record.mMarginAfter = reader.Number("icon-margin-after", -1.0f);
                record.mMarginsAreFractions = false;
            }
        }
        record.mVertical = reader.Bool("vertical-icon", false);
        record.mTextBeforeIcon = reader.Bool("text-before-icon", false);
    }
    const float degrees = Utils::GetAttribute<float>("icon-rotation", node, reader.mStyle, 0.0f,
                                                     context.mNumericConstants, 360.0f);
    // JUCE rotations are in radians: 90 degrees becomes about 1.571.
    record.mRotation = degrees * juce::MathConstants<float>::pi / 180.0f;
    return record;
}

// Stores the record and gives the button the look an icon button starts from: a faint white hover
// tint, an opaque black background and a half-transparent white overlay when disabled.
void Button::SetIconAttributes(Button& button, const ButtonIconAttribute& record)
{
    button.mIcon = record;
    // Without an icon size the icon takes the height of the button's text font.
    // UpdateAfterChildrenLoading applies the same rule when it computes the fraction.
    const float height = record.mIconSize > 0.0f ? record.mIconSize : button.GetCurrentFont().getHeight();
    button.mIcon.mIconFont = VFont::GetInstance()->GetFont(record.mIconFontName).withHeight(height);
    button.UpdateTextFont();
    button.mCornerFlags = kAllSides;
    button.GetHoverColour() = juce::Colour(0x44FFFFFFu);
    // JUCE repaints a component on mouse enter and exit only when asked to, and the hover tint
    // needs both.
    button.setRepaintsOnMouseActivity(true);
    button.SetBackgroundColour(juce::Colour(0xFF000000u));
    button.SetDisabledOverlayColour(juce::Colour(0x80FFFFFFu));
}

// ---------------------------------------------------------------------------------------------
// Build hooks

void Button::UpdateAfterChildrenLoading()
{
    // The colours the component has at this moment become the off colours. An active colour that
    // was not given falls back to the off colour, so SetToggleState does not apply the "not set"
    // marker as a real colour.
    mTextColourOff = GetTextColour();
    if (!IsSet(mTextColourOn))
        mTextColourOn = mTextColourOff;
    mBackgroundColourOff = GetBackgroundColour();
    if (!IsSet(mBackgroundColourOn))
        mBackgroundColourOn = mBackgroundColourOff;
    mBorderColourOff = GetBorderColour();
    if (!IsSet(mBorderColourOn))
        mBorderColourOn = mBorderColourOff;
    // enablementChanged puts this colour back when a button without a picture is enabled again.
    mSavedForegroundColour = GetForegroundColour();
    // Turns the icon's pixel values into fractions, so that they scale with the button. This must
    // happen once: a second run would divide the fractions again. With no width yet the values are
    // left as they are.
    if (mIcon.mHasIcon && getWidth() > 0)
    {
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(std::max(1, getHeight()));
        mIcon.mIconSize = (mIcon.mIconSize > 0.0f ? mIcon.mIconSize : GetCurrentFont().getHeight()) / w;
        if (!mIcon.mAutomaticLayout)
        {
            const float x = mIcon.mIconX / w;
            const float y = mIcon.mIconY / h;
            // On a button 200 wide, icon-x 50 gives x = 0.25. Without icon-w the box gets the
            // remaining 0.75, and with icon-w 40 it gets 0.2.
            mIcon.mIconW = mIcon.mIconW != 0.0f ? mIcon.mIconW / w : 1.0f - x;
            mIcon.mIconH = mIcon.mIconH != 0.0f ? mIcon.mIconH / h : 1.0f - y;
            mIcon.mIconX = x;
            mIcon.mIconY = y;
        }
    }
    if (ShowsInnerShadowStates())
    {
        // The shadow from the attributes is the off shadow and must be saved before the active one
        // replaces it, or SetToggleState could not return to it.
        mInnerShadowOff = mInnerShadowType;
        if (mState)
            mInnerShadowType = mInnerShadowOn;
    }
    UpdateTextFont();
}

void Button::InitAfterAllGUILoaded()
{
    // Tells listeners the starting state once the interface is loaded. Only the two status signals
    // fire, because no change has taken place.
    if (mToggleStatus)
        (*mToggleStatus)(mState ? 1 : 0);
    if (mToggleStatusInverted)
        (*mToggleStatusInverted)(mState ? 0 : 1);
}

void Button::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The icon font, the default margins and the measured text are all relative to the width,
    // which the layout may have changed, so they are recomputed after the base class has finished.
    UpdateTextFont();
}

bool Button::ShowsInnerShadowStates() const
{
    // An inner shadow takes part in state changes only if there is a border and both its thickness
    // and the shadow radius are non-zero.
    return HasBorder() && GetBorderThicknessPixels() * mInnerShadowRadius > 0.0f;
}

// ---------------------------------------------------------------------------------------------
// State

void Button::SetToggleState(bool on)
{
    // Texts are swapped only on a real change. Switching on saves the shown text as the off text,
    // so a second "on" would save the active text in its place and lose the original.
    const bool changed = on != mState;
    if (changed)
    {
        // With an active icon text, label and icon swap independently, each with its own saved off
        // text.
        if (!mIconTextOn.empty())
        {
            if (!mTextOn.empty())
            {
                if (on)
                {
                    mTextOff = GetText();
                    SetText(mTextOn);
                }
                else
                    SetText(mTextOff);
            }
            // The saved off text counts too: if the icon text was cleared while the button was on,
            // the icon would otherwise not come back on switching off.
            if (mIcon.mHasIcon || !mIcon.mIconText.empty() || !mIconTextOff.empty())
            {
                if (on)
                {
                    mIconTextOff = mIcon.mIconText;
                    SetIconText(mIconTextOn);
                }
                else
                    SetIconText(mIconTextOff);
            }
        }
        else if (!mTextOn.empty())
        {
            // With only text-active given, the text goes to the icon if there is one and to the
            // label otherwise. In the icon case mTextOff holds the icon's old text, not the
            // label's.
            if (mIcon.mHasIcon || !mIcon.mIconText.empty())
            {
                if (on)
                {
                    mTextOff = mIcon.mIconText;
                    SetIconText(mTextOn);
                }
                else
                    SetIconText(mTextOff);
            }
            else if (on)
            {
                mTextOff = GetText();
                SetText(mTextOn);
            }
            else
                SetText(mTextOff);
        }
    }
    // From here to the shadow the look is applied even when the state stays the same, which
    // refreshes colours set in the meantime. The new state is passed as an argument because mState
    // still holds the old one.
    if (mCustomTextColours)
        UpdateTextColour(on);
    if (mCustomBackgroundColours)
    {
        SetBackgroundColour(on ? mBackgroundColourOn : mBackgroundColourOff);
        // The normal hover colour is saved once, on the first call. Later calls may find the
        // active hover colour in place and would save that instead.
        if (!mHoverColourSaved)
        {
            mSavedHoverColour = GetHoverColour();
            mHoverColourSaved = true;
        }
        // When on, the hover colour is the active one if given, otherwise the active background.
        // When off, the saved colour returns. Repainting on mouse movement stays enabled only
        // while that colour is visible at all.
        const juce::Colour hover = on ? (IsSet(mHoverColourOn) ? mHoverColourOn : mBackgroundColourOn) : mSavedHoverColour;
        GetHoverColour() = hover;
        setRepaintsOnMouseActivity(hover.getAlpha() > 0);
    }
    if (mCustomBorderColours)
        mBorderColour = on ? mBorderColourOn : mBorderColourOff;
    if (mTextGlowFollowsState)
        mTextGlow = on;
    if (ShowsInnerShadowStates())
        mInnerShadowType = on ? mInnerShadowOn : mInnerShadowOff;
    if (changed)
    {
        // The state is stored before any signal fires, so a listener that asks for it sees the new
        // value. The general change signals come first, then ToggleOn or ToggleOff, then the
        // listeners of the component.
        mState = on;
        if (mToggleStateChanged)
            (*mToggleStateChanged)(on ? 1 : 0);
        if (mToggleStateChangedInverted)
            (*mToggleStateChangedInverted)(on ? 0 : 1);
        if (on && mToggleOn)
            (*mToggleOn)();
        if (!on && mToggleOff)
            (*mToggleOff)();
        NotifyStateChanged();
        repaint();
    }
    // The status signals fire on every call, changed or not. They read mState instead of the
    // argument, so if a listener above toggled the button again, they report the state it ended
    // in.
    if (mToggleStatus)
        (*mToggleStatus)(mState ? 1 : 0);
    if (mToggleStatusInverted)
        (*mToggleStatusInverted)(mState ? 0 : 1);
}

bool Button::ShowsHover() const
{
    // Hover effects are suppressed while a mouse button is held, so a pressed button shows its
    // plain state colours.
    return IsHovered() && !isMouseButtonDown();
}

// Picks the text colour for a given state without changing anything. The hover colour wins over
// the off colour, but over the on colour only if the button has no custom text colours.
juce::Colour Button::GetStateDrawable(bool on) const
{
    juce::Colour colour = on ? mTextColourOn : mTextColourOff;
    if (IsSet(mTextColourHover) && ShowsHover() && (!mCustomTextColours || !on))
        colour = mTextColourHover;
    return colour;
}

void Button::UpdateTextColour(bool on)
{
    SetTextColour(GetStateDrawable(on));
}

void Button::ApplyBackgroundColour()
{
    SetBackgroundColour(mState ? mBackgroundColourOn : mBackgroundColourOff);
}

void Button::ApplyBorderColour()
{
    mBorderColour = mState ? mBorderColourOn : mBorderColourOff;
}

// When the button is off, the text is just stored and SetToggleState shows it on the next switch
// to on.
void Button::SetTextOn(const std::string& text)
{
    mTextOn = text;
    if (mState)
        SetText(text);
}

void Button::SetTextColourOn(juce::Colour colour)
{
    mTextColourOn = colour;
    mCustomTextColours = true;
    UpdateTextColour(mState);
}

void Button::SetTextColourOff(juce::Colour colour)
{
    mTextColourOff = colour;
    mCustomTextColours = true;
    UpdateTextColour(mState);
}

// Setting a colour for one state also raises the custom flag, so SetToggleState swaps the border
// from now on. The colour is applied at once only if it belongs to the current state; the three
// setters below follow the same pattern.
void Button::SetBorderColourOn(juce::Colour colour)
{
    mBorderColourOn = colour;
    mCustomBorderColours = true;
    if (mState)
        ApplyBorderColour();
}

void Button::SetBorderColourOff(juce::Colour colour)
{
    mBorderColourOff = colour;
    mCustomBorderColours = true;
    if (!mState)
        ApplyBorderColour();
}

void Button::SetBackgroundColourOn(juce::Colour colour)
{
    mBackgroundColourOn = colour;
    mCustomBackgroundColours = true;
    if (mState)
        ApplyBackgroundColour();
}

void Button::SetBackgroundColourOff(juce::Colour colour)
{
    mBackgroundColourOff = colour;
    mCustomBackgroundColours = true;
    if (!mState)
        ApplyBackgroundColour();
}

// ---------------------------------------------------------------------------------------------
// Icon

void Button::SetIconText(const std::string& text)
{
    mIcon.mIconText = text;
    // The text decides whether there is an icon: a non-empty one gives even a plain button an
    // icon, and an empty one removes it.
    mIcon.mHasIcon = !text.empty();
    UpdateTextFont();
}

void Button::SetIconFontName(const std::string& name)
{
    mIcon.mIconFontName = name;
    // A font fetched by name comes without the icon's size, so the old height is carried over to
    // the new font.
    const float height = mIcon.mIconFont.getHeight();
    mIcon.mIconFont = VFont::GetInstance()->GetFont(name).withHeight(height);
    UpdateTextFont();
}

// Converts a stored fraction back to pixels, for example 0.07 at width 200 gives 14. The automatic
// margin -1 is returned unchanged, as is any value while the button has no width.
float Button::GetIconPixels(float fraction) const
{
    return getWidth() > 0 && fraction != -1.0f ? fraction * static_cast<float>(getWidth()) : fraction;
}

// Recomputes the icon font and the boxes of icon and label, all as fractions of the button.
// Without an icon or a width it does nothing, so margins given in pixels wait for the first call
// with a real width.
void Button::UpdateTextFont()
{
    const int width = getWidth();
    if (!mIcon.mHasIcon || width == 0)
        return;
    const float w = static_cast<float>(width);
    if (mIconFontFollowsWidth)
    {
        // The font height scales with the button's width: a fraction of 0.07 at width 200 gives
        // 14. The clamp keeps the height positive and bounded.
        const float target = w * mIcon.mIconSize;
        if (target != mIcon.mIconFont.getHeight())
            mIcon.mIconFont.setHeight(std::clamp(target, 0.1f, 10000.0f));
    }
    // Margins given in pixels are divided once, 20 at width 200 becoming 0.1, and the flag stops
    // the next layout from dividing them again. The automatic value -1 is kept as it is.
    if (!mIcon.mMarginsAreFractions)
    {
        if (mIcon.mMarginBefore != -1.0f)
            mIcon.mMarginBefore /= w;
        if (mIcon.mMarginAfter != -1.0f)
            mIcon.mMarginAfter /= w;
        mIcon.mMarginsAreFractions = true;
    }
    // A manual icon box was fixed by UpdateAfterChildrenLoading and must not be overwritten by the
    // automatic placement below.
    if (!mIcon.mAutomaticLayout)
        return;
    mIcon.mIconX = 0.0f;
    mIcon.mIconY = 0.0f;
    mIcon.mIconH = 1.0f;
    mTextH = 1.0f;
    // With nothing to draw the icon takes no width, and the label gets everything from its left
    // edge to the right side of the button.
    if (mIcon.mIconText.empty())
    {
        mIcon.mIconW = 0.0f;
        mTextW = 1.0f - mTextX;
        return;
    }
    // The width is rounded up so that the box is not narrower than the measured text.
    const float textWidth =
        std::ceil(mIcon.mIconFont.getStringWidthFloat(Utf8ToJuce(mIcon.mIconText)));
    const float t = textWidth / w;
    // An icon without a label is centred unless a margin before it is given. With t = 0.2 it
    // starts at 0.4.
    if (GetText().empty())
    {
        mIcon.mIconW = t;
        mIcon.mIconX = mIcon.mMarginBefore != -1.0f ? mIcon.mMarginBefore : (1.0f - t) / 2.0f;
        return;
    }
    // Icon and label each get a box half as high as the button, starting at 0.1 and 0.45. The
    // boxes overlap a little, which draws the two lines closer together; mTextBeforeIcon decides
    // which one is on top.
    if (mIcon.mVertical)
    {
        mIcon.mIconW = t;
        mIcon.mIconX = (1.0f - t) / 2.0f;
        mIcon.mIconH = 0.5f;
        mTextX = 0.0f;
        mTextW = 1.0f;
        mTextH = 0.5f;
        mTextY = mIcon.mTextBeforeIcon ? 0.1f : 0.45f;
        mIcon.mIconY = mIcon.mTextBeforeIcon ? 0.45f : 0.1f;
        return;
    }
    // An automatic margin is 8 pixels, whatever the width of the button.
    const float after = mIcon.mMarginAfter != -1.0f ? mIcon.mMarginAfter : 8.0f / w;
    const float before = mIcon.mMarginBefore != -1.0f ? mIcon.mMarginBefore : 8.0f / w;
    if (mIcon.mTextBeforeIcon)
    {
        // At width 200 with an icon 20 wide and automatic margins, t is 0.1 and each margin 0.04.
        // The icon starts at 0.86 and the label keeps 0.82.
        mTextX = 0.0f;
        mIcon.mIconX = 1.0f - t - after;
        mIcon.mIconW = t;
        mTextW = 1.0f - t - after - before;
    }
    else
    {
        // The margin before the icon is part of its box, and DrawIcon aligns the text to the right
        // edge of it. With the same numbers the box is 0.14 wide and the label starts at 0.18. The
        // minimum stops a large margin from pushing the icon beyond the centre.
        mIcon.mIconW = std::min((1.0f - t) / 2.0f, before) + t;
        mTextX = mIcon.mIconW + after;
        mTextW = 1.0f - mTextX;
    }
}

// ---------------------------------------------------------------------------------------------
// Painting

std::string Button::GetStateImageKey() const
{
    // Disabled without its own picture: the state's picture, tinted when painted.
    if (!isEnabled() && !GetStateImagePath(kImageDisabled).empty())
        return kImageDisabled;
    // Unlike ShowsHover, this ignores the mouse button, so the hover picture stays while the
    // button is pressed.
    const bool hovered = IsHovered();
    if (mState)
        return hovered ? kImageHoverOn : kImageOn;
    return hovered ? kImageHoverOff : kImageOff;
}

juce::Image Button::GetStateImage() const
{
    const std::string key = GetStateImageKey();
    const std::string path = GetStateImagePath(key);
    // Vector files give an empty image here; PaintBackground takes that as the sign to look for a
    // drawable instead.
    if (path.empty() || EndsWithSvg(path))
        return {};
    return SmartComponent::GetStateImage(key);
}

// Paints from back to front: the state's picture with its tints, then the base class background,
// and the icon last so that nothing painted here covers it.
void Button::PaintBackground(juce::Graphics& g)
{
    const juce::Image image = GetStateImage();
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    const bool enabled = isEnabled();
    if (image.isValid())
    {
        g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
        // With the last argument true, JUCE uses the picture's alpha as a mask for the current
        // colour, so the tint follows the picture's shape. An opaque picture has no shape to
        // follow and a plain rectangle does.
        if (ShowsHover() && enabled && GetHoverColour().getAlpha() > 0)
        {
            g.setColour(GetHoverColour());
            if (image.isARGB() || image.hasAlphaChannel())
                g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
            else
                g.fillRect(area);
        }
        if (!enabled)
        {
            // The second draw lays the overlay colour over the picture through the picture's
            // alpha, so transparent parts stay free of the tint.
            g.setColour(GetDisabledOverlayColour());
            g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
            g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
        }
    }
    else
    {
        const std::string path = GetStateImagePath(GetStateImageKey());
        if (EndsWithSvg(path))
            if (juce::Drawable* drawable = VelmoraImageManager::GetInstance()->GetDrawable(path))
            {
                // Black parts of the drawing take the text colour, so one file suits any colour
                // scheme. The drawable belongs to the image manager, not to this button, so black
                // is put back after drawing.
                const juce::Colour text = GetTextColour();
                drawable->replaceColour(juce::Colours::black, text);
                drawable->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
                drawable->replaceColour(text, juce::Colours::black);
            }
    }
    SmartComponent::PaintBackground(g);
    DrawIcon(g);
}

void Button::PaintDisabledOverlay(juce::Graphics& g)
{
    // A raster picture already got its disabled tint in PaintBackground, in its own shape; the
    // base overlay would tint the button a second time.
    if (isEnabled() || !GetStateImagePath(GetStateImageKey()).empty())
        return;
    SmartComponent::PaintDisabledOverlay(g);
}

void Button::DrawIcon(juce::Graphics& g)
{
    if (!mIcon.mHasIcon || mIcon.mIconText.empty())
        return;
    juce::Colour colour;
    if (isEnabled())
        colour = GetTextColour();
    else
    {
        // A disabled icon has the overlay colour blended into its own colour, starting from the
        // disabled text colour if one is set.
        const juce::Colour base = IsSet(GetDisabledTextColour()) ? GetDisabledTextColour() : GetTextColour();
        colour = base.overlaidWith(GetDisabledOverlayColour());
    }
    // In the automatic horizontal layout the left part of the box can hold the margin, so the text
    // sits at the right edge. Manual and vertical boxes carry no margin and are centred.
    const juce::Justification justification = !mIcon.mAutomaticLayout || mIcon.mVertical
                                                  ? juce::Justification::centred
                                                  : juce::Justification(juce::Justification::centredRight);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Rectangle<float> box(w * mIcon.mIconX, h * mIcon.mIconY, w * mIcon.mIconW, h * mIcon.mIconH);
    const juce::String text = Utf8ToJuce(mIcon.mIconText);
    juce::Graphics::ScopedSaveState save(g);
    // The icon turns about the centre of its own box. The saved graphics state above undoes the
    // transform when the method returns.
    if (mIcon.mRotation > 0.0f)
        g.addTransform(juce::AffineTransform::rotation(mIcon.mRotation, box.getCentreX(), box.getCentreY()));
    g.setFont(mIcon.mIconFont);
    if (!mTextGlow)
    {
        g.setColour(colour);
        g.drawText(text, box.toType<int>(), justification, false);
        return;
    }
    // The glow needs the glyphs as a path, because it is made of strokes of many widths around
    // their outline.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(mIcon.mIconFont, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(), justification,
                         GetFittedMaxLines());
    juce::Path outline;
    glyphs.createPath(outline);
    const int n = static_cast<int>(h / 2.0f);
    const float v = 4.0f / h;
    float sum = 0.0f;
    // Strokes go from the widest to the narrowest, so the glow builds up towards the letters. The
    // wanted strength at step k is exp(-(4k/h)^2), and sum holds what the wider strokes have
    // already reached.
    for (int k = n; k >= 0; --k)
    {
        const float vk = v * static_cast<float>(k);
        // d is the share of the remaining strength this stroke must add to reach its target. For h
        // = 40 and k = 10 the target is 0.368 after 0.298, so d is about 0.1. At k = 0 the target
        // is 1 and d is 1.
        const float d = (std::exp(-(vk * vk)) - sum) / (1.0f - sum);
        juce::Path stroke;
        juce::PathStrokeType(static_cast<float>(k + 1), juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath(stroke, outline);
        // The strength is scaled to a peak alpha of 18 out of 255, so even the last stroke is
        // faint. The cast selects the overload of withAlpha that takes 0 to 255 instead of a float
        // from 0 to 1.
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(std::min(static_cast<int>(std::lround(18.0f * d)), 255))));
        g.fillPath(stroke);
        sum += (1.0f - sum) * d;
    }
    g.setColour(colour);
    g.fillPath(outline);
}

// ---------------------------------------------------------------------------------------------
// Hit test and enablement

bool Button::hitTest(int x, int y)
{
    const bool base = SmartComponent::hitTest(x, y);
    if (IsAlphaHitTestOff())
        return base;
    // The test uses the normal picture of the current state, not the hover or disabled one, so the
    // clickable shape does not change as the mouse moves over it.
    const juce::Image image = SmartComponent::GetStateImage(mState ? kImageOn : kImageOff);
    if (image.isValid() && getWidth() > 0 && getHeight() > 0)
    {
        // The picture is stretched over the button, so the point is scaled to picture pixels: x =
        // 30 on a button 100 wide hits column 60 of a picture 200 wide. A point outside the
        // picture counts as fully transparent.
        const int px = static_cast<int>(static_cast<float>(image.getWidth()) / static_cast<float>(getWidth()) *
                                        static_cast<float>(x));
        const int py = static_cast<int>(static_cast<float>(image.getHeight()) / static_cast<float>(getHeight()) *
                                        static_cast<float>(y));
        const bool inside = px >= 0 && py >= 0 && px < image.getWidth() && py < image.getHeight();
        const float alpha = inside ? static_cast<float>(image.getPixelAt(px, py).getAlpha()) / 255.0f : 0.0f;
        if (alpha < GetAlphaHitTestThreshold())
            return false;
    }
    else if (!image.isValid() && GetBackgroundColour().getAlpha() == 0)
        return false;
    return base;
}

void Button::enablementChanged()
{
    SmartComponent::enablementChanged();
    // A disabled button hears no release: one disabled while held would stay pressed for good.
    if (!isEnabled() && !mToggle && mState)
        SetToggleState(false);
    // A button without a picture shows its enablement through the foreground colour; one with a
    // picture shows it through the picture.
    if (GetStateImagePath(GetStateImageKey()).empty())
        SetForegroundColour(isEnabled() ? mSavedForegroundColour : GetDisabledOverlayColour());
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool Button::PassesClickFilter(const juce::MouseEvent& e) const
{
    // In JUCE the modifiers of a mouse-up event still name the button being released, so the same
    // filter works for press and release. With neither flag set every mouse button passes.
    bool pass = !mRightClickOnly || e.mods.isRightButtonDown();
    if (mLeftClickOnly)
        pass = pass && !e.mods.isRightButtonDown();
    return pass;
}

bool Button::HasDistinctHoverOffImage() const
{
    const std::string hover = GetStateImagePath(kImageHoverOff);
    // Equal paths mean that hovering changes nothing in the off picture, and the mouse handlers
    // need not repaint for it.
    return !hover.empty() && hover != GetStateImagePath(kImageOff);
}

void Button::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // Toggling on press comes before the base class handles the event. A momentary button switches
    // on here and is switched off by mouseUp.
    if (GetClickOnPress() && PassesClickFilter(e))
        SetToggleState(!mState);
    SmartComponent::mouseDown(e);
}

void Button::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // A momentary button is released before the hover test below; otherwise dragging the mouse off
    // it and letting go would leave it on.
    if (!mToggle)
        SetToggleState(false);
    // Letting go outside the button cancels the click. Touch input is exempt because a finger that
    // has been lifted no longer hovers.
    if (!IsHovered() && !e.source.isTouch())
        return;
    // While the matching debug flag is set, Alt or Shift clicks serve selection and must not
    // change the state. The base class still receives the event.
    const uint32_t debug = GetDebugFlags();
    const bool altSkipped = e.mods.isAltDown() && (debug & kAltClickSelection) != 0;
    const bool shiftSkipped = e.mods.isShiftDown() && (debug & kShiftClickSelection) != 0;
    // Only a toggle button that did not already switch on press changes here; without the first
    // test one click would toggle it twice.
    if (!GetClickOnPress() && mToggle && !altSkipped && !shiftSkipped && PassesClickFilter(e))
        SetToggleState(!mState);
    SmartComponent::mouseUp(e);
}

void Button::mouseEnter(const juce::MouseEvent& e)
{
    // Follows the rule of GetStateDrawable: a button that is on and has custom colours keeps its
    // on colour. A disabled button does not take the hover colour.
    if (IsSet(mTextColourHover))
    {
        if (mCustomTextColours && mState)
            SetTextColour(mTextColourOn);
        else if (isEnabled())
            SetTextColour(mTextColourHover);
        repaint();
    }
    if (IsSet(mBorderColourHover))
    {
        if (mCustomBorderColours && mState)
            mBorderColour = mBorderColourOn;
        else if (isEnabled())
            mBorderColour = mBorderColourHover;
        repaint();
    }
    if (HasDistinctHoverOffImage())
        repaint();
    SmartComponent::mouseEnter(e);
}

void Button::mouseExit(const juce::MouseEvent& e)
{
    // Undoes mouseEnter by choosing the colours from the current state instead of a saved copy,
    // since the state may have changed while the mouse was over the button.
    if (IsSet(mTextColourHover))
    {
        SetTextColour(mCustomTextColours && mState ? mTextColourOn : mTextColourOff);
        if (IsSet(mBorderColourHover))
            mBorderColour = mCustomBorderColours && mState ? mBorderColourOn : mBorderColourOff;
    }
    else if (IsSet(mBorderColourHover))
        mBorderColour = mCustomBorderColours && mState ? mBorderColourOn : mBorderColourOff;
    else if (!IsSet(GetHoverColour()) && !HasDistinctHoverOffImage())
    {
        // With no hover colour for text, border or fill and no separate off-state hover picture,
        // only the base class handles the exit and no repaint is requested here.
        SmartComponent::mouseExit(e);
        return;
    }
    repaint();
    SmartComponent::mouseExit(e);
}

// ---------------------------------------------------------------------------------------------
// Signals and slots

bool Button::RegisterSignals(const std::string& name)
{
    // Connects a requested signal name to the member that SetToggleState calls. That method tests
    // each pointer first, so a signal that was not requested is simply skipped. Names not listed
    // go to the base class.
    if (name == "ToggleStateChanged")
        ProvideSignal(name, mToggleStateChanged);
    else if (name == "ToggleStateChangedInverted")
        ProvideSignal(name, mToggleStateChangedInverted);
    else if (name == "ToggleOn")
        ProvideSignal(name, mToggleOn);
    else if (name == "ToggleOff")
        ProvideSignal(name, mToggleOff);
    else if (name == "ToggleStatus")
        ProvideSignal(name, mToggleStatus);
    else if (name == "ToggleStatusInverted")
        ProvideSignal(name, mToggleStatusInverted);
    else
        return SmartComponent::RegisterSignals(name);
    return true;
}

bool Button::RegisterSlots(const std::string& name)
{
    const auto colour = [](const std::string& text) { return ColourFromHexString(text); };
    // The slots repaint themselves because SetToggleState does so only on a real change, although
    // it reapplies colours on every call. The numeric slots differ in their threshold: any
    // non-zero int means on, the reversed one takes 0 as on, and for the double 0.5 is still off.
    if (name == "SwitchOn")
        RegisterSlot<e_void_void>(name, [this] { SetToggleState(true); repaint(); });
    else if (name == "SwitchOff")
        RegisterSlot<e_void_void>(name, [this] { SetToggleState(false); repaint(); });
    else if (name == "InverseToggleState")
        RegisterSlot<e_void_void>(name, [this] { SetToggleState(!mState); repaint(); });
    else if (name == "ChangeToggleState")
        RegisterSlot<e_void_int>(name, [this](int v) { SetToggleState(v != 0); repaint(); });
    else if (name == "ChangeToggleStateReversed")
        RegisterSlot<e_void_int>(name, [this](int v) { SetToggleState(v == 0); repaint(); });
    else if (name == "ChangeToggleStateBasedOnMiddle")
        RegisterSlot<e_void_double>(name, [this](double v) { SetToggleState(v > 0.5); repaint(); });
    else if (name == "SetTextActive")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { SetTextOn(s); repaint(); });
    else if (name == "SetTextInactive")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) {
            // While the button is on, the text is only stored; SetToggleState uses it on switching
            // off if an active text is set.
            mTextOff = s;
            if (!mState)
                SetText(s);
            repaint();
        });
    else if (name == "SetTextColorActive")
        RegisterSlot<e_void_string>(name, [this, colour](const std::string& s) { SetTextColourOn(colour(s)); repaint(); });
    else if (name == "SetTextColorInactive")
        RegisterSlot<e_void_string>(name, [this, colour](const std::string& s) { SetTextColourOff(colour(s)); repaint(); });
    else if (name == "SetBackgroundColorActive")
        RegisterSlot<e_void_string>(name, [this, colour](const std::string& s) { SetBackgroundColourOn(colour(s)); repaint(); });
    else if (name == "SetBackgroundColorInactive")
        RegisterSlot<e_void_string>(name, [this, colour](const std::string& s) {
            mBackgroundColourOff = colour(s);
            mCustomBackgroundColours = true;
            if (!mState)
                ApplyBackgroundColour();
            repaint();
        });
    else if (name == "SetBorderColorActive")
        RegisterSlot<e_void_string>(name, [this, colour](const std::string& s) { SetBorderColourOn(colour(s)); repaint(); });
    else if (name == "SetBorderColorInactive")
        RegisterSlot<e_void_string>(name, [this, colour](const std::string& s) {
            SetBorderColourOff(colour(s));
            repaint();
        });
    else if (name == "SetIconText")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { SetIconText(s); repaint(); });
    else if (name == "DisplayHoverImage")
        RegisterSlot<e_void_int>(name, [this](int v) { SetForcedHover(v > 0); repaint(); });
    else
        return SmartComponent::RegisterSlots(name);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Attributes

const AttributeTable& Button::RegisterAttributes() const
{
    // The table is built on the first call and shared by all buttons. The captured this serves
    // only that one build, so each entry must work on the button it receives as an argument.
    static const AttributeTable table = [this] {
        AttributeTable t(SmartComponent::RegisterAttributes(), "button");
        const auto of = [](const AttributesHolder& h) -> const Button& { return static_cast<const Button&>(h); };
        const auto ofMutable = [](AttributesHolder& h) -> Button& { return static_cast<Button&>(h); };
        for (const char* state : {kImageOn, kImageOff, kImageHoverOn, kImageHoverOff, kImageDisabled})
            t.AddStateImage(state);
        // Builds one entry from a getter and a setter. The inner lambdas capture by value because
        // they outlive this function, and nothing local may be referenced from them.
        const auto boolEntry = [&](const std::string& name, bool defaultValue, std::function<bool(const Button&)> get,
                                   std::function<void(Button&, bool)> set) {
            t.Add(name, {name, AttributeKind::Bool, defaultValue,
                         [get, of](const AttributesHolder& h) { return AttributeValue(get(of(h))); },
                         [set, ofMutable](AttributesHolder& h, const AttributeValue& v) { set(ofMutable(h), v.AsBool()); },
                         {}, 0});
        };
        // This entry changes just the toggle behaviour. Unlike the reader in GetToggleAttribute,
        // it leaves the trigger on mouse down as it is.
        boolEntry("monostable", false, [](const Button& b) { return !b.mToggle; }, [](Button& b, bool v) { b.mToggle = !v; });
        boolEntry("istrigonmousedown", false, [](const Button& b) { return b.GetClickOnPress(); },
                  [](Button& b, bool v) { b.SetClickOnPress(v); });
        t.AddBoolMember("right-click-only", &Button::mRightClickOnly, false);
        t.AddBoolMember("left-click-only", &Button::mLeftClickOnly, false);
        // The entries that affect the icon's placement call UpdateTextFont themselves, since their
        // flags are read only there or while painting.
        boolEntry("is-icon", false, [](const Button& b) { return b.mIcon.mHasIcon; },
                  [](Button& b, bool v) { b.mIcon.mHasIcon = v; b.UpdateTextFont(); });
        boolEntry("vertical-icon", false, [](const Button& b) { return b.mIcon.mVertical; },
                  [](Button& b, bool v) { b.mIcon.mVertical = v; b.UpdateTextFont(); });
        boolEntry("text-before-icon", false, [](const Button& b) { return b.mIcon.mTextBeforeIcon; },
                  [](Button& b, bool v) { b.mIcon.mTextBeforeIcon = v; b.UpdateTextFont(); });
        // Reading goes straight to the member, while writing goes through a function, because some
        // colours must be applied at once. Text and active border use the setters; the others are
        // stored and picked up by a later state change or mouse event.
        const auto colourEntry = [&](const std::string& name, juce::Colour Button::*member,
                                     std::function<void(Button&, juce::Colour)> set) {
            t.Add(name, {name, AttributeKind::Colour, juce::Colour(kNoColour),
                         [member, of](const AttributesHolder& h) { return AttributeValue(of(h).*member); },
                         [set, ofMutable](AttributesHolder& h, const AttributeValue& v) { set(ofMutable(h), v.AsColour()); },
                         {}, 0});
        };
        colourEntry("text-color-active", &Button::mTextColourOn, [](Button& b, juce::Colour c) { b.SetTextColourOn(c); });
        colourEntry("text-color-hover", &Button::mTextColourHover, [](Button& b, juce::Colour c) { b.mTextColourHover = c; });
        colourEntry("bg-active-color", &Button::mBackgroundColourOn, [](Button& b, juce::Colour c) { b.mBackgroundColourOn = c; });
        colourEntry("border-hover-color", &Button::mBorderColourHover,
                    [](Button& b, juce::Colour c) { b.mBorderColourHover = c; });
        colourEntry("border-active-color", &Button::mBorderColourOn,
                    [](Button& b, juce::Colour c) { b.SetBorderColourOn(c); });
        colourEntry("hover-active-color", &Button::mHoverColourOn, [](Button& b, juce::Colour c) { b.mHoverColourOn = c; });
        const auto stringEntry = [&](const std::string& name, std::function<std::string(const Button&)> get,
                                     std::function<void(Button&, const std::string&)> set) {
            t.Add(name, {name, AttributeKind::String, std::string(),
                         [get, of](const AttributesHolder& h) { return AttributeValue(get(of(h))); },
                         [set, ofMutable](AttributesHolder& h, const AttributeValue& v) { set(ofMutable(h), v.AsString()); },
                         {}, 0});
        };
        stringEntry("text-active", [](const Button& b) { return b.mTextOn; },
                    [](Button& b, const std::string& s) { b.SetTextOn(s); });
        stringEntry("icon-text", [](const Button& b) { return b.mIcon.mIconText; },
                    [](Button& b, const std::string& s) { b.SetIconText(s); });
        stringEntry("icon-text-active", [](const Button& b) { return b.mIconTextOn; },
                    [](Button& b, const std::string& s) { b.mIconTextOn = s; });
        stringEntry("icon-font", [](const Button& b) { return b.mIcon.mIconFontName; },
                    [](Button& b, const std::string& s) { b.SetIconFontName(s); });
        // Read and written in pixels; stored as fractions of the width.
        const auto pixelEntry = [&](const std::string& name, double defaultValue, float ButtonIconAttribute::*member) {
            t.Add(name, {name, AttributeKind::Float, defaultValue,
                         [member, of](const AttributesHolder& h) {
                             const Button& b = of(h);
                             return AttributeValue(static_cast<double>(b.GetIconPixels(b.mIcon.*member)));
                         },
                         [member, ofMutable](AttributesHolder& h, const AttributeValue& v) {
                             Button& b = ofMutable(h);
                             const float pixels = v.AsFloat();
                             // -1 stays the automatic margin.
                             b.mIcon.*member = b.getWidth() > 0 && pixels != -1.0f
                                                   ? pixels / static_cast<float>(b.getWidth())
                                                   : pixels;
                             b.UpdateTextFont();
                         },
                         {}, 0});
        };
        pixelEntry("icon-fontsize", 14.0, &ButtonIconAttribute::mIconSize);
        pixelEntry("icon-margin-before", -1.0, &ButtonIconAttribute::mMarginBefore);
        pixelEntry("icon-margin-after", -1.0, &ButtonIconAttribute::mMarginAfter);
        return t;
    }();
    return table;
}
}
