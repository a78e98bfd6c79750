#include "vezivarozedora/src/Tutorials/TutoTextDisplay.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

std::unique_ptr<SmartComponent> TutoTextDisplay::Create(const DeclarativeUI::WidgetRequest& request)
{
    auto display = std::make_unique<TutoTextDisplay>(request.mComponentName);
    display->mStyles = TutoTextStyles::Read(request.mElement, request.mContext, false);
    request.mChildren = false;
    return display;
}

void TutoTextDisplay::LayoutParagraphs()
{
    ++mLayouts;
    // Our own height change lays us out again; once is enough.
    if (mParagraphs.empty() || mLayingOut)
        return;
    mLayingOut = true;
    DeleteAllSmartChildren();
    const float r = GetRenderScale();
    const int width = getWidth();
    int y = 0;
    for (std::size_t i = 0; i < mParagraphs.size(); ++i)
    {
        const TutoParagraph& paragraph = mParagraphs[i];
        const auto k = static_cast<std::size_t>(paragraph.mStyle);
        const std::string word = k < kTutoTextStyleWords.size() ? std::string(kTutoTextStyleWords[k]) : "body";
        auto child = std::make_unique<SmartComponent>("TutoTextDisplay_" + word + "_" + std::to_string(i));
        int height = 0;
        if (paragraph.mStyle == static_cast<int32_t>(TutoTextStyle::Image))
        {
            const std::string path = kImageFolder + paragraph.mText;
            child->LoadStateImage("bg-image", path, false);
            const juce::Image image = child->GetStateImage("bg-image");
            if (image.isValid() && image.getWidth() > 0)
                height = static_cast<int>(static_cast<double>(image.getHeight()) *
                                          (static_cast<double>(width) / image.getWidth()));
            else
                CLog::GetInstance()->Log("gui", CLog::kError, "Tutorials - Image not shown: ", path);
        }
        else
        {
            const TutoStyle& style = mStyles[k < mStyles.size() ? k : 2];
            const juce::Font font = style.FontAt(r);
            const float text = TutoTextStyles::MeasureTextHeight(paragraph.mText, font, static_cast<float>(width), true);
            height = static_cast<int>(2.0f * r * style.mSpacing + text);
            child->SetText(paragraph.mText);
            child->SetFont(font);
            child->ApplyFontScale(r * style.mSize);
            child->SetJustification(juce::Justification::horizontallyJustified);
            child->SetMultiline(true);
            child->SetTextColour(style.mColour);
        }
        child->setBounds(0, y, width, height);
        addAndMakeVisible(child.get());
        AddSmartChild(child.release());
        y += height;
    }
    SetHeight(y);
    if (auto* parent = dynamic_cast<SmartComponent*>(getParentComponent()))
        parent->SetChildStoredLength(this, true, y);
    mLayingOut = false;
}
}
