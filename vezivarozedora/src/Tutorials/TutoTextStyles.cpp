#include "vezivarozedora/src/Tutorials/TutoTextStyles.h"

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"

#include <climits>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

juce::Font TutoStyle::FontAt(float scale) const
{
    const float points = mSize * scale;
    return mFont.withHeight(points * mFont.getHeight() / mFont.getHeightInPoints());
}

TutoTextStyles::Table TutoTextStyles::Read(const rapidxml::xml_node<char>* element, XMLReadContext& context,
                                           bool withIndent)
{
    Table styles;
    for (std::size_t i = 0; i < styles.size(); ++i)
    {
        const std::string word(kTutoTextStyleWords[i]);
        const rapidxml::xml_node<char>* node = element != nullptr ? element->first_node(word.c_str()) : nullptr;
        if (node == nullptr)
            continue;
        const auto* base = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                      context.mPredefinedStyles, context.mTextConstants);
        TutoStyle& style = styles[i];
        const auto& numbers = context.mNumericConstants;
        const std::string font = Utils::GetRequiredAttribute("font", node, base, context.mTextConstants, "");
        style.mFont = VFont::GetInstance()->GetFont(font);
        style.mSize = static_cast<float>(Utils::GetRequiredAttribute<int>("fontsize", node, base, numbers, "", INT_MAX));
        style.mColour = VColour::GetColourAttribute("text-color", node, base, context, "");
        style.mSpacing = static_cast<float>(Utils::GetRequiredAttribute<int>("text-y", node, base, numbers, "", INT_MAX));
        if (withIndent)
            style.mIndent =
                static_cast<float>(Utils::GetRequiredAttribute<int>("text-x", node, base, numbers, "", INT_MAX));
    }
    return styles;
}

float TutoTextStyles::MeasureTextHeight(const std::string& text, const juce::Font& font, float width, bool justified)
{
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(font, juce::String::fromUTF8(text.c_str()), 0.0f, 0.0f, width,
                            justified ? juce::Justification::horizontallyJustified : juce::Justification::left);
    return glyphs.getBoundingBox(0, -1, true).getHeight();
}
}
