#include "vezivarozedora/src/SampleBrowser/SampleBrowserItem.h"

#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>
#include <filesystem>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

namespace
{
juce::Font RowIconFont(float height)
{
    return VFont::GetInstance()->GetFontOrDefault("Velmora.ttf").withHeight(std::clamp(height, 0.1f, 10000.0f));
}
}

SampleBrowserItem::SampleBrowserItem(const std::string& name, bool protect, bool withLogo, const Style& style,
                                     bool isDefault, bool soundDesignMode)
    : SmartComponent(name), ISmartComponentListener(name), MouseEnterGroup(static_cast<juce::Component&>(*this)),
      mProtected(protect), mDefault(isDefault), mStyle(style)
{
    const std::filesystem::path path(name);
    mShown = style.mShowFileName ? path.filename().string() : path.stem().string();
    SetEllipsize(true);
    if (!protect || soundDesignMode)
    {
        mRemoveButton = std::make_unique<Button>(name + "_Remove", false);
        mRemoveButton->SetFont(RowIconFont(10.0f));
        mRemoveButton->SetText(kRemoveGlyph);
        mRemoveButton->SetBackgroundColour(juce::Colour(0u));
        // Its fill is transparent: the glyph's whole square takes the click, not only its ink.
        mRemoveButton->SetAlphaHitTest(false);
        SmartComponent::AddListener(mRemoveButton.get(), this);
        addChildComponent(mRemoveButton.get());
    }
    if (protect && withLogo)
    {
        mLogo = std::make_unique<SmartComponent>(name + "_Logo");
        mLogo->SetFont(RowIconFont(10.0f));
        mLogo->SetText(kLogoGlyph);
        mLogo->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(mLogo.get());
    }
    ApplyStyle(style);
}

SampleBrowserItem::~SampleBrowserItem()
{
    if (mRemoveButton)
    {
        SmartComponent::RemoveListener(mRemoveButton.get(), this);
        removeChildComponent(mRemoveButton.get());
    }
    if (mLogo)
        removeChildComponent(mLogo.get());
}

int SampleBrowserItem::LogoWidth() const
{
    return mLogo ? static_cast<int>(0.9 * getHeight()) : 0;
}

void SampleBrowserItem::ApplyStyle(const Style& style)
{
    mStyle = style;
    SetFont(style.mFont);
    mBorder = style.mBorderColour;
    SmartComponent::SetTextColour(style.mTextColour);
    // Dimmer than the row's text, yet legible while the row is hovered.
    ColourRemoveButton(style.mTextColour, 0.7f);
    if (mLogo)
        mLogo->SetTextColour(style.mTextColour);
    repaint();
}

void SampleBrowserItem::SetColours(juce::Colour text, juce::Colour border)
{
    SmartComponent::SetTextColour(text);
    mStyle.mTextColour = text;
    mBorder = border;
    if (mLogo)
        mLogo->SetTextColour(text);
    ColourRemoveButton(text, 0.7f);
    repaint();
}

void SampleBrowserItem::ColourRemoveButton(juce::Colour text, float offAlpha)
{
    if (!mRemoveButton)
        return;
    mRemoveButton->SetTextColourOff(text.withAlpha(offAlpha));
    mRemoveButton->SetTextColour(text.withAlpha(offAlpha));
    mRemoveButton->SetTextColourOn(text);
    mRemoveButton->SetTextColourHover(text);
    mRemoveButton->repaint();
}

void SampleBrowserItem::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int w = getWidth();
    const int h = getHeight();
    const float glyph = std::clamp(0.6f * static_cast<float>(h), 0.1f, 10000.0f);
    for (SmartComponent* part : {static_cast<SmartComponent*>(mRemoveButton.get()), mLogo.get()})
    {
        if (part == nullptr)
            continue;
        part->setBounds(part == mLogo.get() ? juce::Rectangle<int>(0, 0, h, h) : juce::Rectangle<int>(w - h, 0, h, h));
        part->SetParentSize(h, h);
        if (part->GetCurrentFont().getHeight() != glyph)
            part->SetFont(RowIconFont(glyph));
    }
}

void SampleBrowserItem::PaintBackground(juce::Graphics& g)
{
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    if (mHovered && !mStyle.mHoverColour.isTransparent())
    {
        g.setColour(mStyle.mHoverColour);
        g.fillRoundedRectangle(area, mStyle.mCornerRadius);
    }
    if (mStyle.mBorderThickness > 0.0f && !mBorder.isTransparent())
    {
        const float t = mStyle.mBorderThickness;
        g.setColour(mBorder);
        g.drawRoundedRectangle(area.reduced(t / 2.0f), mStyle.mCornerRadius, t);
    }
    const int left = LogoWidth() + static_cast<int>(mStyle.mTextOffset);
    const int removeWidth = mRemoveButton ? getHeight() : 0;
    const int width = getWidth() - static_cast<int>(mStyle.mTextOffset) - LogoWidth() - removeWidth;
    if (width <= 0)
        return;
    g.setColour(mStyle.mTextColour);
    g.setFont(mStyle.mFont);
    g.drawText(juce::String::fromUTF8(mShown.c_str()), juce::Rectangle<int>(left, 0, width, getHeight()),
               juce::Justification(mStyle.mJustification), true);
}

void SampleBrowserItem::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget != nullptr && widget == mRemoveButton.get() && mContainer != nullptr)
        mContainer->RequestRemove(*this);
}

void SampleBrowserItem::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == nullptr || widget != mRemoveButton.get())
        return;
    SmartComponent::RemoveListener(mRemoveButton.get(), this);
    removeChildComponent(mRemoveButton.get());
    mRemoveButton.release();
}

void SampleBrowserItem::OnMouseEnterGroup()
{
    if (mRemoveButton)
        mRemoveButton->setVisible(true);
    mHovered = true;
    repaint();
}

void SampleBrowserItem::OnMouseExitGroup()
{
    if (mRemoveButton)
        mRemoveButton->setVisible(false);
    mHovered = false;
    repaint();
}
}
