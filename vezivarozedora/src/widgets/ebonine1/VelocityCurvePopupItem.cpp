/*
 * Paints one row of a popup menu and tells the menu it was given about delete presses. The row
 * neither closes the menu nor removes itself: mouseDown just raises mDeleteRequested. Its look
 * follows the highlight state of the wrapper that JUCE puts around custom menu components.
 */
#include "vezivarozedora/src/widgets/ebonine1/VelocityCurvePopupItem.h"

#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/ebonine1/VelocityCurvePopupMenu.h"

namespace Velmora::VeziVarozedOra
{
VelocityCurvePopupItem::VelocityCurvePopupItem(const std::string& name, bool isUser, bool isSelected,
                                               VelocityCurvePopupMenu* menu)
    : SmartComponent(name), mIconFont(VFont::GetInstance()->GetFontOrDefault("Velmora.ttf")), mIsUser(isUser),
      mIsSelected(isSelected), mMenu(menu), mProfileName(name)
{
}

VelocityCurvePopupItem::~VelocityCurvePopupItem() = default;

juce::Colour VelocityCurvePopupItem::SelectedFill(juce::Colour hover)
{
    const auto lighten = [](juce::uint8 c) {
        // Shrinks the distance to white to five sixths, so a channel of 195 becomes 255 - 50 =
        // 205. The alpha is kept.
        return static_cast<juce::uint8>(255.0 - (255.0 - static_cast<double>(c)) * 0.8333333);
    };
    return juce::Colour(lighten(hover.getRed()), lighten(hover.getGreen()), lighten(hover.getBlue()),
                        hover.getAlpha());
}

bool VelocityCurvePopupItem::IsDeletePress(float x) const
{
    // The press is rounded to a whole pixel first. In a user row 200 wide the limit is 186, so 187
    // is the first pixel that counts.
    return mIsUser && static_cast<float>(juce::roundToInt(x)) > static_cast<float>(getWidth()) * kDeleteZone;
}

void VelocityCurvePopupItem::mouseDown(const juce::MouseEvent& e)
{
    if (mMenu != nullptr && IsDeletePress(e.position.x))
        mMenu->mDeleteRequested = true;
}

bool VelocityCurvePopupItem::IsHighlightedInMenu() const
{
    // Without a parent, or with one of another type, the cast gives null and the row counts as not
    // highlighted.
    const auto* holder = dynamic_cast<const juce::PopupMenu::CustomComponent*>(getParentComponent());
    return holder != nullptr && holder->isItemHighlighted();
}

void VelocityCurvePopupItem::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const bool highlighted = IsHighlightedInMenu();
    // Comes after the base class has painted, so that the hover colour lies on top.
    if (highlighted)
        g.fillAll(GetHoverColour());
    const juce::Colour text = highlighted || mIsSelected ? mHighlightTextColour : GetTextColour();
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(text);
    juce::Font font = GetFont();
    font.setHeight(0.55f * static_cast<float>(h));
    g.setFont(font);
    g.drawText(Utf8ToJuce(mProfileName), static_cast<int>(0.09 * w), 0, static_cast<int>(0.9 * w), h,
               juce::Justification::centredLeft, true);
    if (!mIsUser)
        return;
    juce::Font glyph = mIconFont;
    glyph.setHeight(0.7f * static_cast<float>(h));
    g.setFont(glyph);
    g.drawText(juce::String::charToString(kDeleteGlyph), static_cast<int>(0.9 * w), 0, static_cast<int>(0.1 * w), h,
               juce::Justification::centred, false);
}
}
