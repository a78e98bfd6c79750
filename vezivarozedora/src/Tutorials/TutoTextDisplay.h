#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Tutorials/Tutorial.h"

#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The body of the tutorial's text box: the paragraphs of the current step, replaced by the
// tutorial engine at each step. It keeps them for LayoutParagraphs; the paragraph widgets and
// text styles are the display's own widget work, not here yet. Message thread only.
class TutoTextDisplay : public DeclarativeUI::SmartComponent
{
public:
    explicit TutoTextDisplay(const std::string& name) : SmartComponent(name) {}

    void SetParagraphs(std::vector<TutoParagraph> paragraphs) { mParagraphs = std::move(paragraphs); }
    const std::vector<TutoParagraph>& GetParagraphs() const { return mParagraphs; }
    // Counts the layouts asked for, so that callers can tell a new step was laid out.
    void LayoutParagraphs() { ++mLayouts; }
    int GetLayoutCount() const { return mLayouts; }

private:
    std::vector<TutoParagraph> mParagraphs;
    int mLayouts = 0;
};
}
