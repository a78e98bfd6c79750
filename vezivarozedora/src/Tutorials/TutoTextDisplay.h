#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Tutorials/TutoTextStyles.h"
#include "vezivarozedora/src/Tutorials/Tutorial.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

// "tuto_text_display": the body of the tutorial's text box. It stacks the current step's
// paragraphs across its width (texts in their style, justified; images scaled to the width)
// and takes their total height, so the scrolling box around it can scroll them. The tutorial
// engine replaces the paragraphs at each step. Message thread only.
class TutoTextDisplay : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kImageFolder = "bitmap/tutorials/";

    explicit TutoTextDisplay(const std::string& name) : SmartComponent(name) {}

    // The styles from the element's children. Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void SetParagraphs(std::vector<TutoParagraph> paragraphs) { mParagraphs = std::move(paragraphs); }
    const std::vector<TutoParagraph>& GetParagraphs() const { return mParagraphs; }
    const TutoTextStyles::Table& GetStyles() const { return mStyles; }
    void SetStyles(const TutoTextStyles::Table& styles) { mStyles = styles; }

    // One widget per paragraph, "TutoTextDisplay_<style>_<i>", top to bottom; the display's
    // height becomes their sum. An image that cannot be shown takes no height (logged). No
    // paragraphs: the children stay.
    void LayoutParagraphs();
    void LayoutChildren() override { LayoutParagraphs(); }
    int GetLayoutCount() const { return mLayouts; }

private:
    std::vector<TutoParagraph> mParagraphs;
    TutoTextStyles::Table mStyles;
    int mLayouts = 0;
    bool mLayingOut = false;
};
}
