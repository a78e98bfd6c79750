#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Velmora::VeziVarozedOra
{
// One preset entry of the local preset combo box's menu. A user preset (deletable) draws a
// delete glyph at its right; a press in its right 15 % raises the menu's delete request, and
// the click still chooses the entry. Message thread only.
class LocalPresetPopupItem : public DeclarativeUI::SmartComponent
{
public:
    // The delete sign of the icon font.
    static constexpr juce::juce_wchar kDeleteGlyph = 0xE905;
    static constexpr float kDeleteZone = 0.85f;

    struct Look
    {
        juce::Colour mTextColour;
        juce::Colour mHighlightTextColour;
        juce::Colour mHoverColour;
        juce::Font mFont;
        juce::Font mGlyphFont;
        int mHeight = 0;
        float mScale = 1.0f;
    };

    // deleteRequest is the menu's flag; it outlives the item.
    LocalPresetPopupItem(const std::string& name, bool deletable, bool current, const Look& look,
                         bool* deleteRequest);
    ~LocalPresetPopupItem() override;

    int GetIdealWidth() const;
    int GetIdealHeight() const { return mLook.mHeight; }
    // The fill of the current entry: the hover colour lightened by a sixth.
    static juce::Colour CurrentFill(juce::Colour hover);
    // Name box and glyph box of an entry of that size.
    static juce::Rectangle<int> NameArea(int width, int height, bool deletable);
    static juce::Rectangle<int> GlyphArea(int width, int height, bool deletable);

    bool IsDeletable() const { return mDeletable; }
    bool IsCurrent() const { return mCurrent; }
    const std::string& GetPresetName() const { return mPresetName; }

    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

private:
    // Highlighted by the menu (the pointer is over it, or the keys moved there).
    bool IsHighlightedInMenu() const;

    std::string mPresetName;
    bool mDeletable;
    bool mCurrent;
    Look mLook;
    bool* mDeleteRequest; // not owned
};
}
