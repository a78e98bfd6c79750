#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class VelocityCurvePopupItem;

// The menu of velocity profiles: a header, one row per profile (ids from 1), a separator and
// "Save As". The rows are its own; a press on a user row's delete glyph sets mDeleteRequested
// and closes the menu with that row's id. It lives while it is shown.
class VelocityCurvePopupMenu : public juce::PopupMenu
{
public:
    static constexpr const char* kHeader = "Velocity Curve Presets";
    static constexpr const char* kSaveAs = "Save As";

    VelocityCurvePopupMenu();
    ~VelocityCurvePopupMenu();

    // A row named name with this id; it replaces what mItems held at id - 1.
    void AddProfileItem(int id, const std::string& name, bool isUser, bool isSelected);
    // The separator and "Save As", after the rows.
    void AddSaveAs();
    // The header, every row again with ids 1, 2, ... and "Save As" after them.
    void Rebuild();
    // Erases the row of that id (ids of the later rows move down by one).
    void EraseItem(int id);
    // The row of that id, none outside the list.
    VelocityCurvePopupItem* GetItem(int id) const;
    int GetNbItems() const { return static_cast<int>(mItems.size()); }
    int GetSaveAsId() const { return static_cast<int>(mItems.size()) + 1; }

    std::string mFolder;
    std::vector<std::unique_ptr<VelocityCurvePopupItem>> mItems;
    bool mDeleteRequested = false;
    juce::Font mFont;
    juce::Colour mHoverColour;
    juce::Colour mTextColour;
    juce::Colour mHighlightTextColour;
    int mItemHeight = 0;

private:
    void AddRow(int id, VelocityCurvePopupItem& item);
};
}
