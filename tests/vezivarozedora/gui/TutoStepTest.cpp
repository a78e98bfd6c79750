#include "vezivarozedora/src/Tutorials/tutoeditor/TutoStep.h"

#include "basictools/XMLDocument.h"
#include "basictools/xml_printer.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::TutoEditor;

namespace
{
// The zone overlay of an editor shown at 150 %.
class ScaledOverlay : public DeclarativeUI::SmartComponent
{
public:
    explicit ScaledOverlay(float scale) : SmartComponent("Zones"), mScale(scale) {}
    float GetRenderScale() const override { return mScale; }

private:
    float mScale;
};

// The element as one line: the printer's tabs and line feeds dropped.
std::string Print(const rapidxml::xml_node<char>* node)
{
    std::ostringstream out;
    xml_tools::PrintNode(std::ostream_iterator<char>(out), node, 0);
    std::string text;
    for (const char c : out.str())
        if (c != '\t' && c != '\n')
            text += c;
    return text;
}

std::string ErrorOf(const char* screen)
{
    XMLDocument document(std::string("<rootnode>") + screen + "</rootnode>");
    try
    {
        TutoStep::FromElement(0, document.GetDocument().first_node()->first_node(), nullptr);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "<no error>";
}

TEST(TutoStep, RoundTripAtOneAndAHalfKeepsWhatTheEditorDoesNotKnow)
{
    ScaledOverlay overlay(1.5f);
    XMLDocument document(
        "<rootnode><category title=\"C\"/><set><multiple_params param=\"1\" title=\"x:1\"/></set>"
        "<screen cond=\"next\" title=\"T\" preset=\"P.vstpreset\" text=\"Legacy\" focus=\"F1;;F2\" components=\"A;;B\" "
        "extra=\"keep\"><body style=\"header\" text=\"H\" hide=\"1\"/><custom a=\"b\"/>"
        "<signal dest=\"Btn\" slot=\"SwitchOn\" value=\"7\"/><signal dest=\"Btn\" slot=\"SwitchOff\"/>"
        "<signal dest=\"Alpha\" slot=\"SwitchOn\"/><zone x=\"10\" y=\"11\" w=\"20\" h=\"21\" hide=\"-1\"/>"
        "<zone x=\"1\" y=\"2\" w=\"3\"/><body style=\"image\" path=\"i.png\"/><body style=\"body\"/></screen></rootnode>");
    auto& doc = document.GetDocument();
    auto* root = doc.first_node();
    auto* screen = root->first_node("screen");

    TutoStep step = TutoStep::FromElement(3, screen, &overlay);
    EXPECT_EQ(step.mId, 3);
    EXPECT_EQ(step.mComponents, (std::vector<std::string>{"A", "B"}));
    // A legacy focus list with a condition names listeners.
    EXPECT_EQ(step.mListeners, (std::vector<std::string>{"F1", "F2"}));
    ASSERT_EQ(step.mTexts.size(), 3u);
    EXPECT_EQ(step.mTexts[0].mText, "Legacy");
    EXPECT_EQ(step.mTexts[0].mStyle, 2);
    EXPECT_EQ(step.mTexts[1].mText, "H");
    EXPECT_EQ(step.mTexts[1].mStyle, 1);
    EXPECT_EQ(step.mTexts[2].mText, "i.png");
    EXPECT_EQ(step.mTexts[2].mStyle, 8);
    EXPECT_EQ(step.mTitle, "T");
    EXPECT_EQ(step.mPreset, "P.vstpreset");
    // 10,11 20x21 at 1.5 is 15,16.5 to 45,48: the enclosing integer rectangle.
    ASSERT_EQ(step.mZones.size(), 1u);
    EXPECT_EQ(step.mZones[0].mX, 15);
    EXPECT_EQ(step.mZones[0].mY, 16);
    EXPECT_EQ(step.mZones[0].mW, 30);
    EXPECT_EQ(step.mZones[0].mH, 32);
    EXPECT_EQ(step.mSignals, (std::map<std::string, SignalSlotKind>{{"Alpha", SignalSlotKind::SwitchOn},
                                                                     {"Btn", SignalSlotKind::SwitchOff}}));
    // The legacy text left the element when it was read.
    EXPECT_EQ(screen->first_attribute("text"), nullptr);

    step.WriteToElement(doc);
    EXPECT_EQ(Print(screen),
              "<screen cond=\"next\" title=\"T\" preset=\"P.vstpreset\" components=\"A;B\" extra=\"keep\" "
              "listeners=\"F1;F2\"><custom a=\"b\"/><signal dest=\"Alpha\" slot=\"SwitchOn\" value=\"1\"/>"
              "<signal dest=\"Btn\" slot=\"SwitchOff\" value=\"1\"/><body text=\"Legacy\" style=\"body\"/>"
              "<body text=\"H\" style=\"header\"/><body path=\"i.png\" style=\"image\"/>"
              "<zone x=\"10\" y=\"10\" w=\"20\" h=\"21\"/></screen>");
    EXPECT_EQ(Print(root->first_node("category")), "<category title=\"C\"/>");
    EXPECT_EQ(Print(root->first_node("set")), "<set><multiple_params param=\"1\" title=\"x:1\"/></set>");

    // Read again, the written step is the same step.
    const TutoStep again = TutoStep::FromElement(3, screen, &overlay);
    EXPECT_EQ(again.mComponents, step.mComponents);
    EXPECT_EQ(again.mListeners, step.mListeners);
    EXPECT_EQ(again.mSignals, step.mSignals);
    ASSERT_EQ(again.mTexts.size(), 3u);
    EXPECT_EQ(again.mTexts[0].mText, "Legacy");
}

TEST(TutoStep, LegacyFocusFollowsTheCondition)
{
    struct Case
    {
        const char* mScreen;
        std::vector<std::string> mComponents;
        std::vector<std::string> mListeners;
    };
    const Case cases[] = {
        {"<screen focus=\"X;Y\" components=\"A\"/>", {"A", "X", "Y"}, {}},
        {"<screen cond=\"next\" focus=\"X;Y\" listeners=\"L\"/>", {}, {"L", "X", "Y"}},
        {"<screen cond=\"\" focus=\"X;Y\" components=\"A\"/>", {"A"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mScreen);
        XMLDocument document(std::string("<rootnode>") + c.mScreen + "</rootnode>");
        auto* screen = document.GetDocument().first_node()->first_node();
        TutoStep step = TutoStep::FromElement(0, screen, nullptr);
        EXPECT_EQ(step.mComponents, c.mComponents);
        EXPECT_EQ(step.mListeners, c.mListeners);
        step.WriteToElement(document.GetDocument());
        EXPECT_EQ(screen->first_attribute("focus"), nullptr);
    }
}

TEST(TutoStep, UnknownWordsAndBadZoneNumbersThrow)
{
    EXPECT_EQ(ErrorOf("<screen><body style=\"bold\" text=\"x\"/></screen>"), "invalid unordered_map<K, T> key");
    EXPECT_EQ(ErrorOf("<screen><signal dest=\"B\" slot=\"Toggle\"/></screen>"), "invalid unordered_map<K, T> key");
    EXPECT_EQ(ErrorOf("<screen><zone x=\"word\" y=\"1\" w=\"1\" h=\"1\"/></screen>"), "invalid stoi argument");
    EXPECT_EQ(ErrorOf("<screen><zone x=\"1\" y=\"99999999999\" w=\"1\" h=\"1\"/></screen>"), "stoi argument out of range");
    // Without the attribute a body or zone needs, it is only skipped.
    EXPECT_EQ(ErrorOf("<screen><body style=\"image\" text=\"no path\"/><zone x=\"word\"/></screen>"), "<no error>");
}

TEST(TutoStep, NewStepAndPreset)
{
    XMLDocument document("<rootnode/>");
    auto& doc = document.GetDocument();
    TutoStep step = TutoStep::NewStep(4, doc, nullptr);
    EXPECT_EQ(step.mTitle, "No Title");
    EXPECT_EQ(Print(step.mElement), "<screen cond=\"next\" components=\"\" title=\"No Title\"/>");
    step.SetPreset("", doc);
    EXPECT_EQ(step.mElement->first_attribute("preset"), nullptr);
    step.SetPreset("Pads/Warm.vstpreset", doc);
    step.SetPreset("", doc);
    EXPECT_EQ(Print(step.mElement), "<screen cond=\"next\" components=\"\" title=\"No Title\" preset=\"\"/>");
    // An empty components attribute that is there stays; a missing listeners stays missing.
    step.WriteToElement(doc);
    EXPECT_EQ(Print(step.mElement), "<screen cond=\"next\" components=\"\" title=\"No Title\" preset=\"\"/>");
}
}
