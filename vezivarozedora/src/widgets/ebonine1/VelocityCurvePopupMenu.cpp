/*
 * Builds a popup menu from row components owned in mItems, where a row's id is its index plus one.
 * The JUCE menu refers to the rows without owning them, so the destructor and EraseItem clear the
 * menu before rows go.
 */
#include "vezivarozedora/src/widgets/ebonine1/VelocityCurvePopupMenu.h"

#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/ebonine1/VelocityCurvePopupItem.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
VelocityCurvePopupMenu::VelocityCurvePopupMenu()
{
    addSectionHeader(kHeader);
}

// The menu's wrappers go before the rows they hold.
VelocityCurvePopupMenu::~VelocityCurvePopupMenu()
{
    clear();
}

void VelocityCurvePopupMenu::AddProfileItem(int id, const std::string& name, bool isUser, bool isSelected)
{
    if (id < 1)
        return;
    // This also cuts the list when id is below its size, so rows have to be added in ascending id
    // order.
    mItems.resize(static_cast<std::size_t>(id));
    auto item = std::make_unique<VelocityCurvePopupItem>(name, isUser, isSelected, this);
    item->SetFont(mFont);
    item->SetTextColour(mTextColour);
    item->GetHoverColour() = mHoverColour;
    item->mHighlightTextColour = mHighlightTextColour;
    if (isSelected)
        item->SetBackgroundColour(VelocityCurvePopupItem::SelectedFill(mHoverColour));
    // Wide enough for the name at its row height, and the glyph.
    juce::Font font = mFont;
    font.setHeight(0.55f * static_cast<float>(mItemHeight));
    const float text = font.getStringWidthFloat(Utf8ToJuce(name));
    // The 0.55 above matches the font height the row paints with. A name 81 pixels wide in a row
    // 20 high gives 100 + 20 = 120.
    item->setSize(static_cast<int>(std::ceil(text / 0.81f)) + mItemHeight, mItemHeight);
    VelocityCurvePopupItem& row = *item;
    mItems[static_cast<std::size_t>(id - 1)] = std::move(item);
    AddRow(id, row);
}

void VelocityCurvePopupMenu::AddRow(int id, VelocityCurvePopupItem& item)
{
    addCustomItem(id, item, item.getWidth(), item.getHeight(), true, nullptr, Utf8ToJuce(item.GetProfileName()));
}

void VelocityCurvePopupMenu::AddSaveAs()
{
    addSeparator();
    // The id is one past the last row at this moment, so a row added afterwards would take the
    // same id.
    addItem(GetSaveAsId(), kSaveAs, true, false);
}

void VelocityCurvePopupMenu::Rebuild()
{
    clear();
    addSectionHeader(kHeader);
    int id = 1;
    for (const auto& item : mItems)
        if (item != nullptr)
            AddRow(id++, *item);
    AddSaveAs();
}

void VelocityCurvePopupMenu::EraseItem(int id)
{
    if (id < 1 || id > GetNbItems())
        return;
    // The menu's wrappers still point at the row until the menu is rebuilt.
    clear();
    // The menu itself stays empty after this until Rebuild lists the remaining rows.
    mItems.erase(mItems.begin() + (id - 1));
}

VelocityCurvePopupItem* VelocityCurvePopupMenu::GetItem(int id) const
{
    if (id < 1 || id > GetNbItems())
        return nullptr;
    return mItems[static_cast<std::size_t>(id - 1)].get();
}
}
