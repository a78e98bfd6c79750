/*
 * Sends characters as key presses to a text editor that sits on the desktop and compares the text
 * that remains. Each string gets a fresh field, because Type returns everything the editor holds
 * and not just the latest keys. The first test checks that the editor has a native window, so the
 * tests need a display.
 */
#include "vezivarozedora/src/DeclarativeUI/GuiKeywords.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

using namespace Velmora::VeziVarozedOra;

namespace
{
// A name field as the preset and project dialogs make it: a text editor on screen that accepts
// only the allowed name characters.
class NameField
{
public:
    NameField()
    {
        // The 0 sets no length limit, so a missing character is due to the character filter.
        mEditor.setInputRestrictions(0, juce::String(GuiKeywords::kAllowedNameCharacters));
        mEditor.setBounds(0, 0, 300, 24);
        mEditor.addToDesktop(0);
        mEditor.setVisible(true);
    }

    juce::String Type(const std::string& keys)
    {
        // Keys go straight to the editor, so it does not need keyboard focus.
        for (const char key : keys)
            mEditor.keyPressed(juce::KeyPress(key, juce::ModifierKeys(), static_cast<juce::juce_wchar>(key)));
        return mEditor.getText();
    }

    juce::TextEditor& Editor() { return mEditor; }

private:
    juce::TextEditor mEditor;
};
}

TEST(NameField, OpensAWindowOnTheDisplay)
{
    NameField field;
    ASSERT_NE(field.Editor().getPeer(), nullptr);
    EXPECT_TRUE(field.Editor().isOnDesktop());
    EXPECT_GT(juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea.getWidth(), 0);
}

TEST(NameField, TypedForbiddenCharactersAreDropped)
{
    NameField field;
    EXPECT_EQ(field.Type("a,b:c/d"), "abcd");
    NameField forbidden;
    EXPECT_EQ(forbidden.Type(GuiKeywords::kForbiddenNameCharacters), "");
}

TEST(NameField, LettersDigitsBlanksAndPunctuationOfNamesAreKept)
{
    const std::string accepted = "Pad 2.0_x-(a){b}[c]&'";
    NameField field;
    EXPECT_EQ(field.Type(accepted), juce::String(accepted));
}
