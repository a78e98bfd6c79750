/*
 * Draws one menu entry with its name and, for a deletable preset, a delete glyph, and turns a
 * press near the right edge into a delete request. Measure is the single source of the layout:
 * NameArea and GlyphArea both derive from it, so the two boxes meet without overlapping. The
 * highlight state is not stored but asked from the parent menu component at each paint.
 */
#include "vezivarozedora/src/widgets/LocalPresetPopupItem.h"

#include "vezivarozedora/src/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
LocalPresetPopupItem::LocalPresetPopupItem(const std::string& name, bool deletable, bool current, const Look& look,
                                           bool* deleteRequest)
    : SmartComponent(name), mPresetName(name), mDeletable(deletable), mCurrent(current), mLook(look),
      mDeleteRequest(deleteRequest)
{
    // The getter returns a reference, so this assignment sets the base component's hover colour.
    GetHoverColour() = look.mHoverColour;
    if (current)
        SetBackgroundColour(CurrentFill(look.mHoverColour));
}

LocalPresetPopupItem::~LocalPresetPopupItem() = default;

int LocalPresetPopupItem::GetIdealWidth() const
{
    const float text = mLook.mFont.getStringWidthFloat(Utf8ToJuce(mPresetName));
    // The margin is cut to whole pixels and the text rounded up, so the name is not short of a
    // pixel: scale 1.5 and a text of 80.2 give 75 + 81 = 156.
    return static_cast<int>(50.0f * mLook.mScale) + static_cast<int>(std::ceil(text));
}

juce::Colour LocalPresetPopupItem::CurrentFill(juce::Colour hover)
{
    // Shrinks the distance to white: 0 becomes 42 and 255 stays 255. The alpha is passed on
    // unchanged.
    const auto lighten = [](juce::uint8 c) {
        return static_cast<juce::uint8>(255.0 - (255.0 - static_cast<double>(c)) * 0.8333333);
    };
    return juce::Colour(lighten(hover.getRed()), lighten(hover.getGreen()), lighten(hover.getBlue()),
                        hover.getAlpha());
}

namespace
{
struct Inner
{
    int w;
    int h;
    int indent;
    int zone;
};

// Splits the entry inside a one-pixel border. A deletable entry of 210 x 22 has w 208, h 20,
// indent 25 and zone 28, so the name box starts at x 26 with width 155 and the glyph box follows
// at 181. Below 3 pixels either way everything is 0.
Inner Measure(int width, int height, bool deletable)
{
    Inner inner{};
    inner.w = width < 3 || height < 3 ? 0 : width - 2;
    inner.h = width < 3 || height < 3 ? 0 : height - 2;
    inner.indent = std::min(inner.w, inner.h * 5 / 4);
    const int zone = deletable ? static_cast<int>(0.12 * width) + 3 : 3;
    // The indent takes its room first and the zone gets what is left, so a narrow entry never
    // yields a negative width.
    inner.zone = std::max(0, std::min(zone, inner.w - inner.indent));
    return inner;
}
}

juce::Rectangle<int> LocalPresetPopupItem::NameArea(int width, int height, bool deletable)
{
    const Inner m = Measure(width, height, deletable);
    return {m.indent + 1, 1, std::max(0, m.w - m.indent - m.zone), m.h};
}

juce::Rectangle<int> LocalPresetPopupItem::GlyphArea(int width, int height, bool deletable)
{
    const Inner m = Measure(width, height, deletable);
    return {m.w - m.zone + 1, 1, m.zone, m.h};
}

bool LocalPresetPopupItem::IsHighlightedInMenu() const
{
    // Only the direct parent is looked at; outside a menu the cast gives null and the entry counts
    // as not highlighted.
    const auto* holder = dynamic_cast<const juce::PopupMenu::CustomComponent*>(getParentComponent());
    return holder != nullptr && holder->isItemHighlighted();
}

void LocalPresetPopupItem::PaintBackground(juce::Graphics& g)
{
    const bool highlighted = IsHighlightedInMenu();
    if (highlighted)
        g.fillAll(mLook.mHoverColour);
    else
        SmartComponent::PaintBackground(g);
    g.setColour(highlighted || mCurrent ? mLook.mHighlightTextColour : mLook.mTextColour);
    g.setFont(mLook.mFont);
    g.drawFittedText(Utf8ToJuce(mPresetName), NameArea(getWidth(), getHeight(), mDeletable),
                     juce::Justification::centredLeft, 1);
    if (!mDeletable)
        return;
    // A copy, so that the height fitted to this entry does not change the stored look.
    juce::Font glyph = mLook.mGlyphFont;
    glyph.setHeight(0.75f * static_cast<float>(getHeight()));
    g.setFont(glyph);
    g.drawText(juce::String::charToString(kDeleteGlyph), GlyphArea(getWidth(), getHeight(), mDeletable),
               juce::Justification::centred, false);
}

void LocalPresetPopupItem::mouseDown(const juce::MouseEvent& e)
{
    // The press zone comes from the full width, not from GlyphArea: at width 210 it begins at x
    // 179, just left of the glyph box at 181. The flag is only ever raised here, so whoever owns
    // it has to clear it.
    if (mDeletable && mDeleteRequest != nullptr &&
        static_cast<float>(e.x) > kDeleteZone * static_cast<float>(getWidth()))
        *mDeleteRequest = true;
    SmartComponent::mouseDown(e);
}
}
