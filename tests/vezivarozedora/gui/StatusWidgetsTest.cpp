// Small widgets that show what the instrument reports: the load meter, the about box's texts,
// the integer parameter label, and the construction of the curve, reverb and level widgets.
#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"
#include "vezivarozedora/src/widgets/AboutPanel.h"
#include "vezivarozedora/src/widgets/CpuMeter.h"
#include "vezivarozedora/src/widgets/ModulationCurve.h"
#include "vezivarozedora/src/widgets/ParamLabel.h"
#include "vezivarozedora/src/widgets/ReverbScreen.h"
#include "vezivarozedora/src/widgets/SoftVuMeter.h"
#include "vezivarozedora/src/widgets/VuMeterPeakDisplay.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;

namespace
{
const char* const kBox = " x=\"0\" y=\"0\" w=\"80\" h=\"20\"";

// 'A' an upper-case letter, 'a' a lower-case one, '9' a digit, 'd' a digit or a blank; any
// other character stands for itself.
bool MatchesPattern(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        const char p = pattern[i];
        const bool ok = p == 'A'   ? std::isupper(c) != 0
                        : p == 'a' ? std::islower(c) != 0
                        : p == '9' ? std::isdigit(c) != 0
                        : p == 'd' ? (std::isdigit(c) != 0 || c == ' ')
                                   : text[i] == p;
        if (!ok)
            return false;
    }
    return true;
}

std::string Label(const std::string& name, const std::string& text = {})
{
    return "<label title=\"" + name + "\"" + kBox + (text.empty() ? "" : " text=\"" + text + "\"") + "/>";
}
}

// The percentage is truncated; an unchanged percentage neither sets the text nor repaints.
TEST(CpuMeter, ShowsWholePercentAndRepaintsOnlyOnChange)
{
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"CPU", 7}};
    w.mGenerator.mParams[7] = FakeParam(0.0f, 0, 0.0, "CPU");
    ASSERT_TRUE(w.Build(std::string("<cpumeter title=\"Load\"") + kBox + " param=\"CPU\"/>")) << w.mBuilder.GetErrorText();
    auto* meter = w.Get<CpuMeter>("Load");
    ASSERT_NE(meter, nullptr);

    struct Step
    {
        float value;
        const char* text;
        int repaints;
    };
    const Step steps[] = {
        {0.004f, "", 0},     // 0 % is what it starts from
        {0.257f, "25%", 1},  {0.2549f, "25%", 1}, {0.2599f, "25%", 1},
        {0.26f, "26%", 2},   {1.0f, "100%", 3},   {0.0f, "0%", 4},
    };
    for (const Step& s : steps)
    {
        w.mGenerator.mParams[7].mValue = s.value;
        meter->UpdateViewFromModel(7);
        EXPECT_EQ(meter->GetText(), s.text) << s.value;
        EXPECT_EQ(meter->GetRepaintCount(), s.repaints) << s.value;
    }
}

// The background is the widget's fill, then its text.
TEST(CpuMeter, PaintsFillThenText)
{
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"CPU", 7}};
    w.mGenerator.mParams[7] = FakeParam(0.5f, 0, 0.0, "CPU");
    ASSERT_TRUE(w.Build(std::string("<cpumeter title=\"Load\"") + kBox +
                        " param=\"CPU\" bg-color=\"0xFF203040\" text-color=\"0xFFFFFFFF\"/>"))
        << w.mBuilder.GetErrorText();
    auto* meter = w.Get<CpuMeter>("Load");
    ASSERT_NE(meter, nullptr);
    meter->UpdateViewFromModel(7);
    ASSERT_EQ(meter->GetText(), "50%");
    const juce::Image image = meter->createComponentSnapshot(meter->getLocalBounds());
    EXPECT_EQ(image.getPixelAt(1, 1).getARGB(), 0xFF203040u);
    int light = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            light += image.getPixelAt(x, y).getBrightness() > 0.7f ? 1 : 0;
    EXPECT_GT(light, 10);
}

TEST(AboutPanel, FillsEmptyLabelsAndKeepsTheDocumentsOwn)
{
    EXPECT_STREQ(AboutPanel::kProductVersion, Preset::IPresetParamWrapper::kOwnVersionText);
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<aboutpanel title=\"AboutPanel\" x=\"0\" y=\"0\" w=\"200\" h=\"150\">" +
                        Label("AboutPanel_Content") + "<smartcomponent title=\"Inner\"" + kBox + ">" +
                        Label("AboutPanel_Version") + Label("AboutPanel_Name") + Label("AboutPanel_BuildArch") +
                        Label("AboutPanel_BuildTime") + "</smartcomponent></aboutpanel>"))
        << w.mBuilder.GetErrorText();
    const auto text = [&](const std::string& name) { return w.mBuilder.GetComponent(name)->GetText(); };
    EXPECT_EQ(text("AboutPanel_Version"), "3.9.1.1843");
    EXPECT_EQ(text("AboutPanel_Name"), "Solvane V3");
    EXPECT_EQ(text("AboutPanel_BuildArch"), "(x64)");
    // "Mmm dd yyyy-hh:mm:ss_1843", as the compiler writes its date (a day below 10 has a blank).
    EXPECT_TRUE(MatchesPattern(text("AboutPanel_BuildTime"), "Aaa d9 9999-99:99:99_1843")) << text("AboutPanel_BuildTime");
    EXPECT_EQ(text("AboutPanel_Content"), "");

    BuiltWidgets own;
    ASSERT_TRUE(own.Build("<aboutpanel title=\"About\" x=\"0\" y=\"0\" w=\"200\" h=\"150\">" +
                          Label("About_Version", "Preview") + Label("AboutPanel_Name") + "</aboutpanel>"))
        << own.mBuilder.GetErrorText();
    EXPECT_EQ(own.mBuilder.GetComponent("About_Version")->GetText(), "Preview");
    // The suffixes follow the panel's own name.
    EXPECT_EQ(own.mBuilder.GetComponent("AboutPanel_Name")->GetText(), "");
    auto* panel = own.Get<AboutPanel>("About");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetContent(), nullptr);
    EXPECT_EQ(panel->GetScrollableContent(), nullptr);
}

// A click on either content child closes the open panel; without them it stays open.
TEST(AboutPanel, ClicksOnItsContentClose)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    struct Case
    {
        std::string children;
        bool closes;
    };
    const std::string scroll = "<smartcomponent title=\"Frame\"" + std::string(kBox) + ">" +
                               Label("AboutPanel_ScrollableContent") + "</smartcomponent>";
    const Case cases[] = {{Label("AboutPanel_Content"), true}, {scroll, true}, {Label("Other"), false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.children);
        BuiltWidgets w;
        ASSERT_TRUE(w.Build("<aboutpanel title=\"AboutPanel\" x=\"100\" y=\"100\" w=\"200\" h=\"100\">" + c.children +
                            "</aboutpanel>"))
            << w.mBuilder.GetErrorText();
        auto* panel = w.Get<AboutPanel>("AboutPanel");
        ASSERT_NE(panel, nullptr);
        w.ShowWindow();
        w.mBuilder.OpenAboutBox();
        ASSERT_TRUE(panel->isVisible());
        SolvaneTest::XTestPointer::Pump(50);
        // Inside the panel, on its first child (10, 10 of the panel).
        w.Click(panel->getBounds().getTopLeft().toFloat() + juce::Point<float>(10.0f, 10.0f));
        SolvaneTest::XTestPointer::Pump(50);
        EXPECT_EQ(panel->isVisible(), !c.closes);
    }
}

TEST(ParamLabel, IntegerOfTheRangeThenBlankAndUnit)
{
    struct Case
    {
        const char* attributes;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {"min-val=\"-24\" max-val=\"24\" unit=\"st\"", 0.75f, "12 st"},
        {"min-val=\"-24\" max-val=\"24\"", 0.75f, "12 "},
        {"min-val=\"0\" max-val=\"10\" unit=\"st\"", 0.26f, "2 st"},
        // Towards zero, not downwards.
        {"min-val=\"-24\" max-val=\"24\" unit=\"st\"", 0.26f, "-11 st"},
        // A range given downwards runs downwards.
        {"min-val=\"10\" max-val=\"0\" unit=\"dB\"", 0.25f, "7 dB"},
        {"min-val=\"10\" max-val=\"0\" unit=\"dB\"", 1.0f, "0 dB"},
        {"min-val=\"-2147483648\" max-val=\"2147483647\"", 1.0f, "2147483647 "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BuiltWidgets w;
        w.mBuilder.mParamNames = {{"Semi", 4}};
        w.mGenerator.mParams[4] = FakeParam(c.value, 0, 0.0, "Semi");
        ASSERT_TRUE(w.Build(std::string("<param-label title=\"L\"") + kBox + " param=\"Semi\" " + c.attributes + "/>"))
            << w.mBuilder.GetErrorText();
        auto* label = w.Get<ParamLabel>("L");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), c.text);
    }
    // A later change reaches the text.
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"Semi", 4}};
    w.mGenerator.mParams[4] = FakeParam(0.5f, 0, 0.0, "Semi");
    ASSERT_TRUE(w.Build(std::string("<param-label title=\"L\"") + kBox +
                        " param=\"Semi\" min-val=\"0\" max-val=\"48\" unit=\"st\"/>"));
    auto* label = w.Get<ParamLabel>("L");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "24 st");
    w.mGenerator.mParams[4].mValue = 1.0f;
    label->UpdateViewFromModel(4);
    EXPECT_EQ(label->GetText(), "48 st");
}

TEST(ParamLabel, MissingBoundsAreRefused)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    const Case cases[] = {{"max-val=\"24\"", "Attribute (min-val) required not defined"},
                          {"min-val=\"0\"", "Attribute (max-val) required not defined"},
                          {"", "Attribute (min-val) required not defined"}};
    for (const Case& c : cases)
    {
        BuiltWidgets w;
        w.mBuilder.mParamNames = {{"Semi", 4}};
        w.mGenerator.mParams[4] = FakeParam(0.5f, 0, 0.0, "Semi");
        EXPECT_FALSE(w.Build(std::string("<param-label title=\"L\"") + kBox + " param=\"Semi\" " + c.attributes + "/>"));
        EXPECT_EQ(SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText()), c.error) << w.mBuilder.GetErrorText();
        EXPECT_EQ(w.mBuilder.GetComponent("L"), nullptr);
    }
}

// What the factory gives the curve, reverb and level widgets before any change arrives.
TEST(DisplayConstruction, DefaultsOfFreshWidgets)
{
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"Level", 5}};
    for (int id = 1; id <= 5; ++id)
        w.mGenerator.mParams[id] = FakeParam(0.1f * static_cast<float>(id), 0, 0.0, "P");
    const std::string four = "<multiple_params param=\"A\"/><multiple_params param=\"B\"/>"
                             "<multiple_params param=\"C\"/><multiple_params param=\"D\"/>";
    ASSERT_TRUE(w.Build(std::string("<modulation-curve title=\"Curve\"") + kBox + ">" + four + "</modulation-curve>" +
                        "<reverb-screen title=\"Room\"" + kBox +
                        "><multiple_params param=\"A\"/><multiple_params param=\"B\"/></reverb-screen>" +
                        "<vumeterpeak title=\"Peak\"" + kBox + " param=\"Level\"/>" + "<vumeterpeak title=\"Plain\"" +
                        kBox + " param=\"Level\" display-dB=\"0\" reset-time=\"250ms\"/>" + "<softvumeter title=\"Vu\"" +
                        kBox + " param=\"Level\"/>"))
        << w.mBuilder.GetErrorText();

    auto* curve = w.Get<ModulationCurve>("Curve");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->mLineColour.getARGB(), 0u);
    EXPECT_EQ(curve->mArrowColour.getARGB(), 0u);
    EXPECT_EQ(curve->mBackgroundColour.getARGB(), 0u);
    EXPECT_EQ(curve->GetActiveHandle(), -1);
    EXPECT_TRUE(curve->GetClickOnPress());
    EXPECT_FLOAT_EQ(curve->mViewMinX, -0.055f);
    EXPECT_EQ(curve->mViewRangeX, 1.0999999f);
    EXPECT_FLOAT_EQ(curve->mViewMinY, -0.1f);
    EXPECT_FLOAT_EQ(curve->mViewRangeY, 1.2f);
    EXPECT_FLOAT_EQ(curve->mStartY, 0.1f);
    EXPECT_FLOAT_EQ(curve->mMiddleX, 0.2f);
    EXPECT_FLOAT_EQ(curve->mMiddleY, 0.3f);
    EXPECT_FLOAT_EQ(curve->mEndY, 0.4f);
    EXPECT_TRUE(w.mBuilder.GetMidiAssignables().Contains(curve));

    auto* room = w.Get<ReverbScreen>("Room");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->mColour.getARGB(), 0xFF808080u);
    EXPECT_FLOAT_EQ(room->mSize, 0.1f);
    EXPECT_FLOAT_EQ(room->mFill, 0.2f);
    EXPECT_TRUE(room->GetClickOnPress());
    EXPECT_TRUE(w.mBuilder.GetMidiAssignables().Contains(room));

    auto* peak = w.Get<VuMeterPeakDisplay>("Peak");
    ASSERT_NE(peak, nullptr);
    EXPECT_EQ(peak->GetText(), "-inf");
    EXPECT_EQ(peak->GetHoldTime(), 1500);
    EXPECT_TRUE(peak->GetDisplayDb());
    EXPECT_EQ(peak->GetHoldModeParam(), -1);
    auto* plain = w.Get<VuMeterPeakDisplay>("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetHoldTime(), 250);
    EXPECT_EQ(VuMeterPeakDisplay::FormatPeak(0.5f, plain->GetDisplayDb()), "-6.0\n");
    EXPECT_EQ(VuMeterPeakDisplay::FormatPeak(0.5f, peak->GetDisplayDb()), "-6.0 dB\n");

    auto* vu = w.Get<SoftVuMeter>("Vu");
    ASSERT_NE(vu, nullptr);
    const SoftVuMeter fresh("fresh", &w.mGenerator, 5);
    EXPECT_TRUE(fresh.IsVertical());
    EXPECT_FALSE(fresh.IsInverted());
    EXPECT_EQ(fresh.GetMapping(), IVuMeter::kPpm);
    EXPECT_FALSE(fresh.ShowsPeak());
    EXPECT_EQ(fresh.GetLevel(), 0.0f);
    EXPECT_EQ(fresh.GetTargetLevel(), 0.0f);
    EXPECT_EQ(fresh.GetPeakLevel(), 0.0f);
    EXPECT_FLOAT_EQ(fresh.GetPeakCursorRatio(), 0.1f);
    EXPECT_FALSE(fresh.IsTicking());
}
