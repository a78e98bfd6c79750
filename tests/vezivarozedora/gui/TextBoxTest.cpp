// Text boxes built from GUI documents: what each data type keeps of a committed text, the
// refusals of the factory, the bound forms (a discrete parameter with an offset, a data
// parameter), shortening with "...", and editing in a window: click, typing, Return, Escape,
// a click elsewhere.
#include "vezivarozedora/src/widgets/TextBox.h"
#include "vezivarozedora/src/widgets/TextBoxControlled.h"

#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "DrawableTestSupport.h"
#include "common/LogCapture.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;

namespace
{
constexpr int kParam = 9;

std::string BuildError(BuiltWidgets& w)
{
    return SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText());
}

std::string Box(const std::string& attributes, const char* element = "textbox")
{
    return std::string("<") + element + " title=\"T\" x=\"10\" y=\"10\" w=\"200\" h=\"24\" editable=\"1\" " +
           attributes + "/>";
}

void Pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

// The editor posts Return and Escape to its listeners: the loop delivers them.
void Key(juce::TextEditor& editor, const juce::KeyPress& key)
{
    editor.keyPressed(key);
    Pump(30);
}

void Type(juce::TextEditor& editor, const std::string& text)
{
    for (char c : text)
        editor.keyPressed(juce::KeyPress(c, 0, static_cast<juce::juce_wchar>(c)));
}
}

// A committed text as each data type keeps it, with what is logged.
TEST(TextBox, CommitNormalisesForTheDataType)
{
    struct Case
    {
        const char* attributes;
        const char* committed;
        const char* value;
        const char* logged; // a "gui" line, or null for none
    };
    const Case cases[] = {
        {"", "any text: *?", "any text: *?", nullptr},
        {"data-type=\"dec\"", "007", "7", nullptr},
        {"data-type=\"dec\"", "12ab", "12", nullptr},
        {"data-type=\"dec\"", "", "", nullptr},
        {"data-type=\"dec\"", "abc", "", "the text entered in textbox is non decimal : abc"},
        {"data-type=\"dec\"", "4294967295", "4294967295", nullptr},
        {"data-type=\"dec\"", "4294967296", "4294967295", "the integer entered in textbox is too big : 4294967296."},
        {"data-type=\"dec\"", "99999999999999999999999", "4294967295", "the integer entered in textbox is too big"},
        {"data-type=\"hex\"", "1F", "0x1f", nullptr},
        {"data-type=\"hex\"", "0x00ff", "0xff", nullptr},
        {"data-type=\"hex\"", "0", "0x0", nullptr},
        {"data-type=\"hex\"", "zz", "", "the text entered in textbox is non hexadecimal : zz"},
        {"data-type=\"filename\"", "a:b*c.txt", "abc.txt", nullptr},
        {"data-type=\"filename\"", "d\\i/r<>|\"?.x", "dir.x", nullptr},
        {"data-type=\"limited-string\" max-length=\"2+2\"", "a!b%cdef", "abcd", nullptr},
        {"data-type=\"limited-string\"", "Pad (soft) #2", "Pad (soft) 2", nullptr},
        {"max-length=\"3\"", "abcdef", "abc", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " <- " + c.committed);
        SolvaneTest::LogCapture log("LogInRelease 1\ngui debug\n");
        BuiltWidgets w;
        ASSERT_TRUE(w.Build(Box(c.attributes))) << w.mBuilder.GetErrorText();
        auto* box = w.Get<TextBox>("T");
        ASSERT_NE(box, nullptr);
        SolvaneTest::SignalLog signals;
        signals.Watch(*box, "TextChanged");
        box->SetText(c.committed);
        EXPECT_EQ(box->GetText(), c.value);
        EXPECT_EQ(box->GetEditor().getText().toStdString(), c.value);
        EXPECT_EQ(box->GetTooltip(), c.value);
        EXPECT_EQ(signals.Take(), std::string(c.value).empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{"TextChanged(" +
                                                                                           std::string(c.value) + ")"});
        if (c.logged == nullptr)
            EXPECT_EQ(log.Count("gui", CLog::kError, "textbox") + log.Count("gui", CLog::kWarning, "textbox"), 0);
        else
            EXPECT_EQ(log.Count("gui", CLog::kError, c.logged) + log.Count("gui", CLog::kWarning, c.logged), 1);
    }
}

// Creation refusals, for plain and bound boxes.
TEST(TextBox, FactoryRefusals)
{
    struct Case
    {
        const char* attributes;
        int items; // of the parameter, -1: a data parameter
        const char* error;
    };
    const Case cases[] = {
        {"data-type=\"float\"", 0, "T: unknown data type 'float'"},
        {"password-char=\"ab\"", 0, "T: password-char: must be only one unicode character."},
        {"password-char=\"\xF0\x9F\x98\x80\"", 0, "T: password-char: must be only one unicode character."},
        {"password-char=\"\xC3\xA9\"", 0, nullptr},
        {"highlight-color=\"00FFFFFF\"", 0,
         "Cannot use transparentwhite colour for attribute highlight-color on component T as it is the default value"},
        {"focused-border-color=\"00FFFFFF\"", 0,
         "Cannot use transparentwhite colour for attribute focused-border-color on component T as it is the default "
         "value"},
        {"discrete-offset=\"3000000000\"", 0, "attribute discrete-offset too big"},
        {"param=\"P\" data-type=\"dec\"", 0, "T: TextBox parameter must be data or discrete."},
        {"param=\"P\"", 8, "T: TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\"."},
        {"param=\"P\" data-type=\"hex\"", 8, nullptr},
        {"param=\"P\"", -1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BuiltWidgets w;
        w.mBuilder.mParamNames = {{"P", kParam}};
        FakeParam param(0.0f, std::max(c.items, 0), 0.0, "P");
        param.mDataParam = c.items < 0;
        w.mGenerator.mParams[kParam] = param;
        const bool built = w.Build(Box(c.attributes));
        if (c.error == nullptr)
        {
            EXPECT_TRUE(built) << w.mBuilder.GetErrorText();
            continue;
        }
        EXPECT_FALSE(built);
        const std::string error = BuildError(w);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// A discrete parameter of 8 values shown from 1: a commit stores index = number - 1, limited
// to the values, and the box shows what was stored once the parameter reports back.
TEST(TextBox, BoundToADiscreteParameter)
{
    struct Case
    {
        const char* committed;
        std::vector<std::string> calls;
        const char* shown;
    };
    const Case cases[] = {
        {"3", {"begin 9", "set 9 0.285714 0"}, "3"},
        {"9", {"begin 9", "set 9 1 1"}, "8"},
        {"0", {"begin 9", "set 9 0 1"}, "1"},
        {"8", {"begin 9", "set 9 1 0"}, "8"},
        // Ten characters cannot be an index: refused, the view shows the parameter again.
        {"1234567890", {"begin 9"}, "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.committed);
        BuiltWidgets w;
        w.mBuilder.mParamNames = {{"Voices", kParam}};
        w.mGenerator.mParams[kParam] = FakeParam(0.0f, 8, 0.0, "Voices");
        ASSERT_TRUE(w.Build(Box("param=\"Voices\" data-type=\"dec\" discrete-offset=\"1\"", "data_message_textbox")))
            << w.mBuilder.GetErrorText();
        auto* box = w.Get<TextBoxControlled>("T");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetText(), "1");
        w.mGenerator.Take();
        box->SetText(c.committed);
        EXPECT_EQ(w.mGenerator.Take(), c.calls);
        // The controller tells its view about the stored value.
        box->UpdateViewFromModel(kParam);
        EXPECT_EQ(box->GetText(), c.shown);
        // The gesture lasts until editing ends.
        EXPECT_TRUE(box->IsGestureOpen());
        box->EditingFinished(true);
        EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"end 9"}));
        EXPECT_FALSE(box->IsGestureOpen());
    }
}

// A data parameter: text as its bytes, padded or cut to the parameter's size; numbers as four
// little-endian bytes; the view reads the same forms back.
TEST(TextBox, BoundToADataParameter)
{
    struct Case
    {
        const char* type;
        const char* committed;
        std::vector<uint8_t> stored;
        const char* shown;
    };
    const Case cases[] = {
        {"string", "hello", {'h', 'e', 'l', 'l', 'o', 0}, "hello"},
        {"string", "much too long", {'m', 'u', 'c', 'h', ' ', 't'}, "much t"},
        {"hex", "1f", {0x1f, 0, 0, 0, 0, 0}, "0x1f"},
        {"dec", "4294967295", {0xff, 0xff, 0xff, 0xff, 0, 0}, "4294967295"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.committed);
        BuiltWidgets w;
        w.mBuilder.mParamNames = {{"Name", kParam}};
        FakeParam param(0.0f, 0, 0.0, "Name");
        param.mDataParam = true;
        param.mDataSize = 6;
        w.mGenerator.mParams[kParam] = param;
        ASSERT_TRUE(w.Build(Box("param=\"Name\" data-type=\"" + std::string(c.type) + "\"")))
            << w.mBuilder.GetErrorText();
        auto* box = w.Get<TextBoxControlled>("T");
        w.mGenerator.Take();
        box->SetText(c.committed);
        EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"begin 9", "record 9 6 1"}));
        EXPECT_EQ(w.mGenerator.mParams[kParam].mData, c.stored);
        box->UpdateViewFromModel(kParam);
        EXPECT_EQ(box->GetText(), c.shown);
    }
}

// A text too wide for the editor is shown cut with "..." while the value keeps it whole.
TEST(TextBox, EllipsizeToTheEditorWidth)
{
    Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Box("ellipsize=\"1\" font=\"Inter-Regular.ttf\" fontsize=\"12\"")))
        << w.mBuilder.GetErrorText();
    auto* box = w.Get<TextBox>("T");
    const juce::Font font = box->GetEditor().getFont();
    // Wide enough for "abcdef" and not for "abcdefg".
    const int width = static_cast<int>(std::ceil(font.getStringWidthFloat("abcdef"))) + 1;
    ASSERT_LT(width, static_cast<int>(std::ceil(font.getStringWidthFloat("abcdefg"))));
    box->setSize(width, 24);
    ASSERT_EQ(box->GetEditor().getWidth(), width);
    box->SetText("abcdefghij");
    EXPECT_EQ(box->GetText(), "abcdefghij");
    EXPECT_EQ(box->GetEditor().getText(), "abc...");
    EXPECT_TRUE(box->IsEllipsizedNow());
    box->SetText("abc");
    EXPECT_EQ(box->GetEditor().getText(), "abc");
    EXPECT_FALSE(box->IsEllipsizedNow());
}

// Editing in a window: a click starts it, typing goes through the filter, Return commits and
// validates, Escape restores, a click elsewhere commits and validates; a box that is not
// editable ignores clicks.
TEST(TextBox, EditingInAWindow)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Box("data-type=\"dec\" immediate-text-update=\"0\" focused-border-color=\"FFF0A23C\"") +
                        "<textbox title=\"RO\" x=\"10\" y=\"50\" w=\"200\" h=\"24\" text=\"fixed\"/>" +
                        "<smartcomponent title=\"Other\" x=\"10\" y=\"100\" w=\"100\" h=\"40\"/>"))
        << w.mBuilder.GetErrorText();
    auto* box = w.Get<TextBox>("T");
    auto* readOnly = w.Get<TextBox>("RO");
    // The editor's root view takes the keys: a press elsewhere moves the focus to it.
    w.mRoot.setWantsKeyboardFocus(true);
    w.ShowWindow();
    Pump(100);
    SolvaneTest::SignalLog log;
    log.Watch(*box, "ReturnKeyPressed");
    log.Watch(*box, "EscapeKeyPressed");
    log.Watch(*box, "TextValidatedSuccessfully");

    box->SetText("5");
    w.Click({50.0f, 22.0f});
    ASSERT_TRUE(box->IsEditing());
    EXPECT_TRUE(box->GetEditor().hasKeyboardFocus(false));
    EXPECT_EQ(box->GetBorderColour(), juce::Colour(0xFFF0A23Cu));
    box->GetEditor().selectAll();
    Type(box->GetEditor(), "4x2");
    EXPECT_EQ(box->GetEditor().getText(), "42");
    EXPECT_EQ(box->GetText(), "5");
    Key(box->GetEditor(), juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(box->GetText(), "42");
    EXPECT_FALSE(box->IsEditing());
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"ReturnKeyPressed", "TextValidatedSuccessfully(42)"}));

    w.Click({50.0f, 22.0f});
    box->GetEditor().selectAll();
    Type(box->GetEditor(), "7");
    Key(box->GetEditor(), juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(box->GetText(), "42");
    EXPECT_EQ(box->GetEditor().getText(), "42");
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"EscapeKeyPressed"}));

    w.Click({50.0f, 22.0f});
    box->GetEditor().selectAll();
    Type(box->GetEditor(), "19");
    w.Click({40.0f, 120.0f});
    Pump(50);
    EXPECT_FALSE(box->IsEditing());
    EXPECT_EQ(box->GetText(), "19");
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"TextValidatedSuccessfully(19)"}));

    w.Click({50.0f, 62.0f});
    EXPECT_FALSE(readOnly->IsEditing());
    EXPECT_FALSE(readOnly->GetEditor().hasKeyboardFocus(false));
    EXPECT_EQ(readOnly->GetText(), "fixed");
    SolvaneTest::SaveScreenshot(w.mRoot.createComponentSnapshot(w.mRoot.getLocalBounds()), "textbox-window.png");
}

// Malformed UTF-8 in names and texts (a document the fuzzer found made JUCE write past its
// buffer while naming a label): replaced, never copied as it is.
TEST(TextBox, MalformedUtf8InNamesAndTexts)
{
    BuiltWidgets w;
    const std::string bad = "a\xC3\x28z\xE2\x82";
    ASSERT_TRUE(w.Build("<label title=\"L" + bad + "\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" text=\"" + bad + "\"/>" +
                        Box("")))
        << w.mBuilder.GetErrorText();
    auto* box = w.Get<TextBox>("T");
    box->SetText(bad);
    EXPECT_EQ(box->GetEditor().getText(), juce::String(juce::CharPointer_UTF8("a\xEF\xBF\xBD(z\xEF\xBF\xBD")));
    SmartComponent* label = w.mRoot.GetChild(0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getName(), juce::String(juce::CharPointer_UTF8("La\xEF\xBF\xBD(z\xEF\xBF\xBD")));
    (void)label->createComponentSnapshot(label->getLocalBounds());

    // The fuzzer's document itself.
    const juce::File fixture(juce::String(SOLVANE_FIXTURES_DIR) + "/gui/InvalidUtf8Name_gui.xml");
    ASSERT_TRUE(fixture.existsAsFile());
    BuiltWidgets again;
    again.mTree.Write("Fuzz_gui.xml", fixture.loadFileAsString().toStdString());
    (void)again.mBuilder.BuildUI(again.mTree.Root() + "Fuzz_gui.xml", "", false);
}
