#include "vezivarozedora/src/VColour.h"

#include "basictools/CException.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <rapidxml.hpp>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::LogCapture;

namespace
{
// A fresh register for each test: the instance is process-wide.
class VColourTest : public testing::Test
{
protected:
    VColourTest() { CSingleton<VColour>::DestroyInstance(); }
    ~VColourTest() override { CSingleton<VColour>::DestroyInstance(); }

    // Parses xml (kept alive by the test) and returns its first element.
    rapidxml::xml_node<char>* Parse(const std::string& xml)
    {
        mText.assign(xml.begin(), xml.end());
        mText.push_back('\0');
        mDocument.parse<0>(mText.data());
        return mDocument.first_node();
    }

    std::string ErrorOf(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const std::exception& e)
        {
            return e.what();
        }
        return "no exception";
    }

    XMLReadContext mContext;
    std::vector<char> mText;
    rapidxml::xml_document<char> mDocument;
};

bool StartsWith(const std::string& text, const std::string& head)
{
    return text.rfind(head, 0) == 0;
}
}

TEST_F(VColourTest, LiteralsParse)
{
    struct Case
    {
        const char* text;
        uint32_t argb;
    };
    const Case cases[] = {
        {"FF0000", 0xFFFF0000},   {"80FF0000", 0x80FF0000}, {"0x00ff00", 0xFF00FF00}, {"0X00FF00", 0xFF00FF00},
        {"0x80112233", 0x80112233}, {"12345G", 0xFF012345}, {"red", 0xFFFF0000},      {"Red", 0xFFFF0000},
        {"white", 0xFFFFFFFF},    {" Orange ", 0xFFFFA500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VColour::ParseColourValue(c.text).getARGB(), c.argb) << c.text;
}

TEST_F(VColourTest, MalformedLiteralsAreRefused)
{
    for (const char* text : {"White", "FFF", "", "0x", "FF00000", "FF0000000", "0xFF00"})
    {
        try
        {
            (void)VColour::ParseColourValue(text);
            ADD_FAILURE() << text;
        }
        catch (const Velmora::CException& e)
        {
            EXPECT_TRUE(StartsWith(e.what(), std::string("Attribute color malformed ") + text + "(")) << e.what();
        }
    }
    // Six characters without a leading hexadecimal digit.
    EXPECT_THROW((void)VColour::ParseColourValue("GGGGGG"), std::invalid_argument);
}

TEST_F(VColourTest, RegisteredColoursAreReadAndOverwrittenNeverAdded)
{
    LogCapture log;
    VColour* colours = VColour::GetInstance();
    EXPECT_EQ(colours->GetColour("window-bg").getARGB(), 0xFF27272Du);
    EXPECT_EQ(colours->GetColour("sc-hover").getARGB(), 0x00FFFFFFu);
    EXPECT_EQ(colours->GetColour("glint-blue").getARGB(), 0xFF008FF7u);

    EXPECT_EQ(colours->GetColour("no-such-colour").getARGB(), 0xFFFF0000u);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Colour no-such-colour not found."), 1);

    colours->SetColour("window-bg", juce::Colour(0xFF101010u));
    EXPECT_EQ(colours->GetColour("window-bg").getARGB(), 0xFF101010u);
    EXPECT_TRUE(StartsWith(ErrorOf([&] { colours->SetColour("accent", juce::Colours::blue); }),
                           "Colour accent not defined.(Velmora::VeziVarozedOra::VColour::SetColour:"));
    EXPECT_EQ(colours->GetColour("accent").getARGB(), 0xFFFF0000u);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Colour accent not found."), 1);
}

TEST_F(VColourTest, AttributeValuesResolveConstantsBeforeLiterals)
{
    mContext.mColourConstants = {{"red", 0xFF0000FFu}, {"ACCENT_A", 0xFFF0A23Cu}};
    mContext.mTextConstants = {{"[AREA]", "A"}, {"[WARN]", "E0564C"}};
    // A colour constant wins over the JUCE name written the same way.
    EXPECT_EQ(VColour::FindColour(mContext, "red").getARGB(), 0xFF0000FFu);
    // A text that becomes a constant's name after substitution.
    EXPECT_EQ(VColour::FindColour(mContext, "ACCENT_[AREA]").getARGB(), 0xFFF0A23Cu);
    // A text constant that stands for a literal.
    EXPECT_EQ(VColour::FindColour(mContext, "[WARN]").getARGB(), 0xFFE0564Cu);
    EXPECT_EQ(VColour::FindColour(mContext, "blue").getARGB(), juce::Colours::blue.getARGB());
    EXPECT_THROW((void)VColour::FindColour(mContext, "ACCENT_[B]"), Velmora::CException);

    auto* root = Parse(R"(<root><label color="ACCENT_[AREA]"/><bare/></root>)");
    auto* element = root->first_node("label");
    auto* bare = root->first_node("bare");
    EXPECT_EQ(VColour::GetColourAttribute("color", element, nullptr, mContext, "").getARGB(), 0xFFF0A23Cu);
    EXPECT_EQ(VColour::GetColourAttributeOr("bg-color", element, nullptr, juce::Colours::green, mContext),
              juce::Colours::green);
    // An element without the attribute takes it from its predefined style.
    EXPECT_EQ(VColour::GetColourAttribute("color", bare, element, mContext, "").getARGB(), 0xFFF0A23Cu);
    EXPECT_TRUE(StartsWith(ErrorOf([&] { VColour::GetColourAttribute("bg-color", element, nullptr, mContext, "knob"); }),
                           "knob: Attribute (bg-color) required not defined("));
    EXPECT_TRUE(StartsWith(ErrorOf([&] { VColour::GetColourAttribute("bg-color", element, nullptr, mContext, ""); }),
                           "Attribute (bg-color) required not defined("));
    EXPECT_TRUE(StartsWith(ErrorOf([&] { VColour::GetColourFromAttribute(nullptr, mContext); }),
                           "Attribute color empty - should be tested before calling function("));
}

TEST_F(VColourTest, SkinsHoldTheirStyleColours)
{
    VColour* colours = VColour::GetInstance();
    mContext.mColourConstants = {{"TEXT", 0xFFDCE2ECu}};
    // The first child is not a style: reading starts at the first "style", and every sibling
    // after it counts, whatever its element name.
    colours->ReadSkinStyles(Parse(R"(<skin name="graphite"><note/><style name="title" color="TEXT"/>)"
                                  R"(<other name="dim" color="8C95A8"/><style name="title" color="FFFFFF"/></skin>)"),
                            mContext);
    EXPECT_EQ(colours->GetStyleColour("graphite", "title").getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(colours->GetStyleColour("graphite", "dim").getARGB(), 0xFF8C95A8u);

    // A skin element without styles declares no skin: it is as unknown as a name never read.
    colours->ReadSkinStyles(Parse(R"(<skin name="empty"><note/></skin>)"), mContext);
    EXPECT_THROW((void)colours->GetStyleColour("empty", "title"), std::out_of_range);
    EXPECT_THROW((void)colours->GetStyleColour("unknown", "title"), std::out_of_range);
    EXPECT_TRUE(StartsWith(ErrorOf([&] { (void)colours->GetStyleColour("graphite", "body"); }),
                           "This font style doesn't exist("));

    // A style without colour fails; what the element set before stays.
    EXPECT_TRUE(StartsWith(ErrorOf([&] {
                               colours->ReadSkinStyles(Parse(R"(<skin name="light"><style name="a" color="000000"/>)"
                                                             R"(<style name="b"/></skin>)"),
                                                       mContext);
                           }),
                           "Attribute color empty - should be tested before calling function("));
    EXPECT_EQ(colours->GetStyleColour("light", "a").getARGB(), 0xFF000000u);
    EXPECT_THROW(colours->ReadSkinStyles(Parse(R"(<skin name="light"><style color="000000"/></skin>)"), mContext),
                 Velmora::CException);
}
