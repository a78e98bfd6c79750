// The three status bars, free and bound: percent texts, filled spans, the unknown-progress
// sweep, the ring, and the bound bar's show-then-hide on a clock the test steps by hand.
#include "BuilderErrorText.h"
#include "ParamControllerFakes.h"
#include "SliderTestSupport.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/widgets/CircularStatusBar.h"
#include "vezivarozedora/src/widgets/ProgressBar.h"
#include "vezivarozedora/src/widgets/StatusBar.h"
#include "vezivarozedora/src/widgets/StatusBarControlled.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using namespace Velmora::VeziVarozedOra;
using DeclarativeUI::SmartComponent;

struct Doc
{
    explicit Doc(const std::string& components) : builder(generator)
    {
        builder.SetRootComponent(&root);
        generator.mParams[3] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Progress");
        builder.mParamNames["Progress"] = 3;
        generator.mParams[4] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Status");
        generator.mParams[4].mDataParam = true;
        builder.mParamNames["Status"] = 4;
        generator.mParams[5] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Other");
        builder.mParamNames["Other"] = 5;
        const std::string path = (temp.Path() / "Bars_gui.xml").string();
        SolvaneTest::WriteBytes(path, "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"100\">" + components +
                                          "</components></rootnode>");
        built = builder.BuildUI(path, "", false);
    }
    template <typename T>
    T* Get(const std::string& name)
    {
        return dynamic_cast<T*>(builder.GetComponent(name));
    }
    void SetStatus(const std::string& text)
    {
        generator.mParams[4].mData.assign(text.begin(), text.end());
        generator.mParams[4].mData.push_back(0);
    }

    SolvaneTest::TempDir temp;
    SolvaneTest::FakeGenerator generator;
    SmartComponent root{"View Component"};
    SolvaneTest::FakeBuilder builder;
    bool built = false;
};
}

// Percentages are rounded; the concatenate flag puts the status text before them; an unknown
// value leaves the prefix alone; ShowValue shows no text.
TEST(StatusBars, PercentTextsAndFilledSpans)
{
    ProgressBar bar("bar");
    bar.setBounds(0, 0, 200, 20);
    double value = 0.336;
    bar.ShowStatus(&value, true, "Loading");
    EXPECT_EQ(bar.GetText(), "34%");
    bar.SetConcatenate(true);
    bar.ShowStatus(&value, true, "Loading");
    EXPECT_EQ(bar.GetText(), "Loading: 34%");
    value = -1.0;
    bar.ShowStatus(&value, true, "Loading");
    EXPECT_EQ(bar.GetText(), "Loading: ");
    value = 0.336;
    bar.ShowStatus(&value, false, "Loading");
    EXPECT_EQ(bar.GetText(), "Loading");

    bar.ShowValue(0.5);
    EXPECT_EQ(bar.GetText(), "");
    EXPECT_TRUE(bar.IsStatusShown());
    EXPECT_EQ(bar.GetFilledSpan(), juce::Range<float>(0.0f, 100.0f));
    bar.ShowValue(1.5);
    EXPECT_TRUE(bar.GetFilledSpan().isEmpty() || bar.GetFilledSpan().getEnd() <= 200.0f);

    // Unknown progress: a segment of up to 40 % sweeping over 2 s.
    uint32_t now = 0;
    bar.SetMilliseconds([&now] { return now; });
    bar.ShowValue(std::numeric_limits<double>::quiet_NaN());
    struct Sweep
    {
        uint32_t ms;
        float start;
        float end;
    };
    for (const Sweep& s : {Sweep{0, 0.0f, 0.0f}, Sweep{1000, 60.0f, 140.0f}, Sweep{1900, 186.0f, 200.0f},
                           Sweep{3000, 60.0f, 140.0f}})
    {
        now = s.ms;
        const juce::Range<float> span = bar.GetFilledSpan();
        EXPECT_NEAR(span.getStart(), s.start, 0.01f) << s.ms;
        EXPECT_NEAR(span.getEnd(), s.end, 0.01f) << s.ms;
    }
    bar.HideStatus();
    EXPECT_FALSE(bar.IsStatusShown());
    EXPECT_TRUE(bar.GetFilledSpan().isEmpty());
}

// The picture of each kind: the flat bar's left half, a hidden full-hide bar painting nothing,
// the ring's quarter arc, and the ring's text for an unknown value.
TEST(StatusBars, PaintedShapes)
{
    const juce::Colour red(0xFFE0564Cu);
    const juce::Colour ground(0xFF1E2229u);
    const auto paint = [](SmartComponent& widget) {
        juce::Image image(juce::Image::ARGB, widget.getWidth(), widget.getHeight(), true);
        juce::Graphics g(image);
        widget.PaintBackground(g);
        return image;
    };
    ProgressBar bar("bar");
    bar.setBounds(0, 0, 200, 20);
    bar.SetForegroundColour(red);
    bar.SetBackgroundColour(ground);
    bar.ShowValue(0.5);
    juce::Image image = paint(bar);
    EXPECT_EQ(image.getPixelAt(50, 10), red);
    EXPECT_EQ(image.getPixelAt(150, 10), ground);

    bar.SetFullHide(true);
    bar.HideStatus();
    image = paint(bar);
    EXPECT_EQ(image.getPixelAt(150, 10).getAlpha(), 0);

    CircularStatusBar ring("ring");
    ring.setBounds(0, 0, 100, 100);
    ring.SetRing(40.0f, 6.0f);
    ring.SetForegroundColour(red);
    ring.ShowValue(0.25);
    image = paint(ring);
    // Clockwise from 12 o'clock: the upper right quarter only.
    EXPECT_EQ(image.getPixelAt(50 + 28, 50 - 28), red);
    EXPECT_EQ(image.getPixelAt(50 - 28, 50 + 28).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50 - 28, 50 - 28).getAlpha(), 0);
}

// The bound bar with a status text: 0.2 and 0.7 show percent, 1.0 the text, and the bar hides
// "time-to-hide" ms later; another 1.0 meanwhile does not restart the timer. With one parameter
// (or three) no text is ever used. Refused bindings and a missing ring attribute are errors.
TEST(StatusBars, BoundBarShowsPercentThenTextThenHides)
{
    Doc doc("<progressbar title=\"bar\" x=\"0\" y=\"0\" w=\"200\" h=\"20\" time-to-hide=\"300\">"
            "<multiple_params param=\"Progress\"/><multiple_params param=\"Status\"/></progressbar>"
            "<statusbar title=\"text bar\" x=\"0\" y=\"30\" w=\"200\" h=\"20\" param=\"Progress\"/>"
            "<circularstatusbar title=\"ring\" x=\"0\" y=\"50\" w=\"40\" h=\"40\" radius=\"15\" thickness=\"3\"/>");
    ASSERT_TRUE(doc.built) << doc.builder.GetErrorText();
    auto* bar = doc.Get<StatusBarControlled<ProgressBar>>("bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetTextIndex(), 1);
    EXPECT_EQ(bar->GetHideDelay(), 300);
    SolvaneTest::ManualClock clock;
    bar->SetTimerClock(&clock);
    doc.SetStatus("Installed");

    doc.generator.mParams[3].mValue = 0.2f;
    bar->UpdateViewFromModel(3);
    EXPECT_EQ(bar->GetText(), "20%");
    doc.generator.mParams[3].mValue = 0.7f;
    bar->UpdateViewFromModel(3);
    EXPECT_EQ(bar->GetText(), "70%");
    bar->UpdateViewFromModel(4);
    EXPECT_EQ(bar->GetText(), "70%");
    doc.generator.mParams[3].mValue = 1.0f;
    bar->UpdateViewFromModel(3);
    EXPECT_EQ(bar->GetText(), "Installed");
    EXPECT_TRUE(bar->IsStatusShown());
    EXPECT_TRUE(bar->isTimerRunning(IStatusBar::kHideTimer));
    clock.Advance(200);
    bar->UpdateViewFromModel(3);
    clock.Advance(99);
    EXPECT_TRUE(bar->IsStatusShown());
    clock.Advance(1);
    EXPECT_FALSE(bar->IsStatusShown());
    bar->SetTimerClock(nullptr);

    // A bound text bar with one parameter: its JUCE bar shows the percentage, never a text.
    auto* textBar = doc.Get<StatusBarControlled<StatusBar>>("text bar");
    ASSERT_NE(textBar, nullptr);
    EXPECT_EQ(textBar->GetTextIndex(), -1);
    doc.generator.mParams[3].mValue = 0.5f;
    textBar->UpdateViewFromModel(3);
    ASSERT_NE(textBar->GetJuceBar(), nullptr);
    EXPECT_EQ(textBar->GetJuceBar()->getBounds(), juce::Rectangle<int>(0, 1, 199, 18));
    EXPECT_NE(dynamic_cast<CircularStatusBar*>(doc.builder.GetComponent("ring")), nullptr);
    EXPECT_FLOAT_EQ(doc.Get<CircularStatusBar>("ring")->GetRadius(), 15.0f);

    struct Refusal
    {
        const char* element;
        const char* error;
    };
    for (const Refusal& r :
         {Refusal{"<progressbar title=\"b\" param=\"Status\"/>", "b: StatusBar first param should be a float (Progress)"},
          Refusal{"<progressbar title=\"b\"><multiple_params param=\"Progress\"/><multiple_params param=\"Other\"/>"
                  "</progressbar>",
                  "b: StatusBar second param should be a data parameter (Status text)"},
          Refusal{"<circularstatusbar title=\"r\" radius=\"4\"/>", "Attribute (thickness) required not defined"}})
    {
        Doc bad(r.element);
        EXPECT_FALSE(bad.built) << r.element;
        EXPECT_NE(bad.builder.GetErrorText().find(r.error), std::string::npos) << bad.builder.GetErrorText();
    }
}
