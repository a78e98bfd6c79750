#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Velmora::VeziVarozedOra
{
class VelocityCurvePopupMenu;

// One profile row of the velocity profile menu: the name, and on user rows the delete glyph
// in the right tenth; a press in the right 7 % asks the menu to delete the row.
class VelocityCurvePopupItem : public DeclarativeUI::SmartComponent
{
public:
    static constexpr juce::juce_wchar kDeleteGlyph = 0xE905;
    static constexpr float kDeleteZone = 0.93f;

    VelocityCurvePopupItem(const std::string& name, bool isUser, bool isSelected, VelocityCurvePopupMenu* menu);
    ~VelocityCurvePopupItem() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;

    // The fill of the current profile's row: the hover colour lightened by a sixth.
    static juce::Colour SelectedFill(juce::Colour hover);
    // Whether a press at x (row pixels) is on the delete glyph.
    bool IsDeletePress(float x) const;
    const std::string& GetProfileName() const { return mProfileName; }

    juce::Font mIconFont;
    bool mIsUser;
    bool mIsSelected;
    juce::Colour mHighlightTextColour;
    VelocityCurvePopupMenu* mMenu; // not owned

private:
    bool IsHighlightedInMenu() const;

    std::string mProfileName;
};
}
