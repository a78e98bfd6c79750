#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/MouseEnterGroup.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
class Button;

// One row of a sample browser list: a bank name or a sample's name, with a remove button
// shown while the mouse is over the row (unprotected rows, or every row in sound-design mode)
// and a logo on factory banks. Its component name identifies it: the bank name, the file's
// full path, or the default sample's name. The row paints its own text, hover fill and
// border from its list's style. Message thread only.
class SampleBrowserItem : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public MouseEnterGroup
{
public:
    // The rows' look, given by their list.
    struct Style
    {
        juce::Font mFont;
        juce::Colour mTextColour{0xFFFFFFFFu};
        juce::Colour mSelectedTextColour{0xFFFFFFFFu};
        int mJustification = juce::Justification::centredLeft;
        float mTextOffset = 0.0f;
        juce::Colour mHoverColour{0x00000000u};
        float mBorderThickness = 0.0f;
        juce::Colour mBorderColour{0x00FFFFFFu};
        juce::Colour mSelectedBorderColour{0x00FFFFFFu};
        float mCornerRadius = 0.0f;
        bool mShowFileName = true;
    };

    // Where a row's remove button sends its request.
    class Container
    {
    public:
        virtual ~Container() = default;
        virtual void RequestRemove(SampleBrowserItem& row) = 0;
    };

    // The icon font's remove and logo glyphs (UTF-8 of U+EA0A and U+E900).
    static constexpr const char* kRemoveGlyph = "\xEE\xA8\x8A";
    static constexpr const char* kLogoGlyph = "\xEE\xA4\x80";

    SampleBrowserItem(const std::string& name, bool protect, bool withLogo, const Style& style, bool isDefault,
                      bool soundDesignMode);
    ~SampleBrowserItem() override;

    void ApplyStyle(const Style& style);
    void SetColours(juce::Colour text, juce::Colour border);
    void SetContainer(Container* container) { mContainer = container; }

    bool IsProtected() const { return mProtected; }
    bool IsDefault() const { return mDefault; }
    Button* GetRemoveButton() const { return mRemoveButton.get(); }
    DeclarativeUI::SmartComponent* GetLogo() const { return mLogo.get(); }
    Container* GetContainer() const { return mContainer; }
    // The text the row shows.
    const std::string& GetShownText() const { return mShown; }

    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

private:
    void OnMouseEnterGroup() override;
    void OnMouseExitGroup() override;
    void ColourRemoveButton(juce::Colour text, float offAlpha);
    int LogoWidth() const;

    bool mProtected;
    bool mDefault;
    std::unique_ptr<Button> mRemoveButton;
    std::unique_ptr<DeclarativeUI::SmartComponent> mLogo;
    Container* mContainer = nullptr;
    std::string mShown;
    Style mStyle;
    juce::Colour mBorder;
    bool mHovered = false;
};
}
