// The dispersion panel built from a document: its children and their look, a slider change
// written as 4 x V bytes to the selected quantity only, the reload after a change of the
// selector, shorter, longer and empty data values, no write while reloading, the parameter
// count and selection errors, and a snapshot of the panel.
#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"

#include "vezivarozedora/src/widgets/DispersionPanel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;

namespace
{
constexpr int32_t kSelection = 1;
constexpr int32_t kData = 10; // 10, 11: the two quantities
// The id ranges leave room for the sums kData + i and kLed + i without meeting. The tests spell
// some of them as literals, such as the table {1, 10, 11, 20, ...} and "record 10 16 1", so a
// change here has to be made there too.
constexpr int32_t kLed = 20;  // 20..23

std::vector<uint8_t> Bytes(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(float));
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

std::vector<float> Floats(const std::vector<uint8_t>& bytes)
{
    // The division drops a trailing partial float, and the copy below is sized from the result, so
    // it never reads past the input: 6 bytes give one float and copy 4 bytes.
    std::vector<float> values(bytes.size() / sizeof(float));
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

// Builds one panel from a generated document against fake parameters. The constructor only stores
// the outcome, so a test has to check built before it uses panel.
struct PanelFixture
{
    // entries: the list's parameter names in order; params by name are set up below.
    explicit PanelFixture(const std::vector<std::string>& entries, int voices = 4, bool discrete = true)
    {
        // Two discrete values, one for each quantity. Passing 0 instead makes the parameter
        // non-discrete, which the last selection error case relies on.
        FakeParam selection(0.0f, discrete ? 2 : 0);
        selection.mValueNames = {"Pitch", "Pan"};
        w.mGenerator.mParams[kSelection] = selection;
        // This assignment replaces the whole name table, so it has to come before the loop that
        // adds the LED names.
        w.mBuilder.mParamNames = {{"Dispersion_ParameterSelection", kSelection}, {"Disp_Pitch", kData},
                                  {"Disp_Pan", kData + 1}};
        for (int i = 0; i < 2; ++i)
        {
            // 16 bytes are four floats, whatever the voices argument says. mData itself stays
            // empty, so the sliders start without stored values.
            w.mGenerator.mParams[kData + i].mDataParam = true;
            w.mGenerator.mParams[kData + i].mDataSize = 16;
        }
        for (int i = 0; i < 4; ++i)
        {
            // All four LED names are registered even if the entries leave them out. A list with
            // one or two LEDs is then refused for its count and not for an unknown name.
            w.mBuilder.mParamNames["Led" + std::to_string(i)] = kLed + i;
            w.mGenerator.mParams[kLed + i] = FakeParam(0.0f);
        }
        std::string xml = "<dispersion_panel title=\"DP\" x=\"0\" y=\"0\" w=\"700\" h=\"200\" bg-color=\"0xFF202020\" "
                          "nb-voices=\"" + std::to_string(voices) + "\">";
        for (const std::string& entry : entries)
            xml += "<multiple_params param=\"" + entry + "\"/>";
        xml += "</dispersion_panel>";
        // The parameters and their names have to be in place by now, because the build checks the
        // list against them.
        built = w.Build(xml);
        panel = w.Get<DispersionPanel>("DP");
    }
    // A change of a parameter as the plug-in reports it to the views bound to it.
    void Report(int32_t id)
    {
        // The selector is a view of its own on the selection parameter. It is refreshed first, so
        // that it already shows the new quantity when the panel reloads.
        if (id == kSelection)
            panel->GetSelector().UpdateViewFromModel(id);
        panel->UpdateViewFromModel(id);
    }
    // Reads the values back from the widgets, not from the parameter data, so a comparison shows
    // what a reload really put on screen.
    std::vector<float> Sliders()
    {
        std::vector<float> values;
        for (std::size_t i = 0; i < panel->GetNbSliders(); ++i)
            values.push_back(panel->GetSlider(i).GetValue());
        return values;
    }
    // Take() empties the call log, so each call returns only the writes since the previous one,
    // and calls of other kinds are discarded with them. The rfind from position 0 is a prefix
    // test.
    std::vector<std::string> Records()
    {
        std::vector<std::string> records;
        for (const std::string& call : w.mGenerator.Take())
            if (call.rfind("record ", 0) == 0)
                records.push_back(call);
        return records;
    }

    BuiltWidgets w;
    bool built = false;
    // A plain pointer to the widget found in w by its title; the fixture does not delete it.
    DispersionPanel* panel = nullptr;
};

// With n = 2 quantities a list needs n + 1 = 3 entries, or n + 1 + V = 7 when each of the 4 voices
// has an LED.
const std::vector<std::string> kTwoQuantities = {"Dispersion_ParameterSelection", "Disp_Pitch", "Disp_Pan"};
const std::vector<std::string> kWithLeds = {"Dispersion_ParameterSelection", "Disp_Pitch", "Disp_Pan", "Led0", "Led1",
                                            "Led2", "Led3"};
}

TEST(DispersionPanel, ChildrenAndTheirLook)
{
    PanelFixture f(kWithLeds);
    ASSERT_TRUE(f.built) << f.w.mBuilder.GetErrorText();
    ASSERT_NE(f.panel, nullptr);
    EXPECT_EQ(f.panel->GetParamTable(), (std::vector<int32_t>{1, 10, 11, 20, 21, 22, 23}));
    ASSERT_EQ(f.panel->GetNbSliders(), 4u);
    ASSERT_EQ(f.panel->GetNbLeds(), 4u);
    EXPECT_EQ(f.panel->GetSelector().GetName(), "DP_ParameterSelection");
    EXPECT_EQ(f.panel->GetSelector().getBounds(), juce::Rectangle<int>(0, 0, 300, 75));
    EXPECT_EQ(f.panel->GetSelector().getParentComponent(), f.panel);
    for (std::size_t i = 0; i < 4; ++i)
    {
        DispersionSlider& slider = f.panel->GetSlider(i);
        EXPECT_EQ(slider.GetName(), "Dispersion_Voice_" + std::to_string(i));
        // Columns are 90 apart, 70 for the slider and 20 for the gap. The last one starts at 320 +
        // 270 = 590 and ends at 660, inside the panel's 700. Each LED shares its slider's column,
        // 20 below it.
        EXPECT_EQ(slider.getBounds(), juce::Rectangle<int>(320 + 90 * static_cast<int>(i), 0, 70, 100));
        EXPECT_TRUE(slider.IsBipolar());
        EXPECT_TRUE(slider.IsVertical());
        EXPECT_EQ(slider.GetBarColour(), juce::Colour(0xFF555555u));
        EXPECT_EQ(slider.getParentComponent(), f.panel);
        Led& led = f.panel->GetLed(i);
        EXPECT_EQ(led.GetName(), "DP_VoiceLed_" + std::to_string(i));
        EXPECT_EQ(led.getBounds(), juce::Rectangle<int>(320 + 90 * static_cast<int>(i), 120, 70, 70));
        EXPECT_EQ(led.getParentComponent(), f.panel);
    }
    f.panel->GetSlider(1).SetValue(-0.25f);
    EXPECT_EQ(f.panel->GetSlider(1).GetText(), "-0.250000");

    // Without LED entries there are none; no voices, no sliders.
    PanelFixture plain(kTwoQuantities);
    ASSERT_TRUE(plain.built) << plain.w.mBuilder.GetErrorText();
    EXPECT_EQ(plain.panel->GetNbLeds(), 0u);
    EXPECT_EQ(plain.panel->GetNbSliders(), 4u);
    // With no voices the lists with and without LEDs both have 3 entries, so this document is
    // valid.
    PanelFixture none(kTwoQuantities, 0);
    ASSERT_TRUE(none.built) << none.w.mBuilder.GetErrorText();
    EXPECT_EQ(none.panel->GetNbSliders(), 0u);
    EXPECT_EQ(none.panel->GetNbLeds(), 0u);
}

TEST(DispersionPanel, ASliderChangeWritesTheSelectedQuantityOnly)
{
    PanelFixture f(kWithLeds);
    ASSERT_TRUE(f.built) << f.w.mBuilder.GetErrorText();
    // Empties the log of whatever the build left there, so the next check sees the slider's write
    // alone.
    f.Records();
    f.panel->GetSlider(2).SetValue(0.5f);
    EXPECT_EQ(f.Records(), (std::vector<std::string>{"record 10 16 1"}));
    // One moved slider writes the values of all four voices: 0.5 lands at index 2 and the
    // untouched sliders contribute their 0.
    EXPECT_EQ(Floats(f.w.mGenerator.mParams[kData].mData), (std::vector<float>{0.0f, 0.0f, 0.5f, 0.0f}));
    EXPECT_TRUE(f.w.mGenerator.mParams[kData + 1].mData.empty());
    EXPECT_TRUE(f.w.mGenerator.mParams[kSelection].mData.empty());

    // The second quantity: the sliders reload from it, and writes go there.
    f.w.mGenerator.mParams[kData + 1].mData = Bytes({0.1f, -0.2f, 0.3f, -0.4f});
    // Setting the fake's fields notifies nobody, so Report has to follow. The value 1 selects the
    // second quantity, id 10 + 1 = 11.
    f.w.mGenerator.mParams[kSelection].mValue = 1.0f;
    f.Report(kSelection);
    EXPECT_EQ(f.Sliders(), (std::vector<float>{0.1f, -0.2f, 0.3f, -0.4f}));
    EXPECT_TRUE(f.Records().empty()) << "a reload writes nothing";
    f.panel->GetSlider(0).SetValue(-1.0f);
    EXPECT_EQ(f.Records(), (std::vector<std::string>{"record 11 16 1"}));
    // The three other values are those the reload brought in. Had the sliders kept the first
    // quantity's state, this write would have overwritten them with 0, 0.5 and 0.
    EXPECT_EQ(Floats(f.w.mGenerator.mParams[kData + 1].mData), (std::vector<float>{-1.0f, -0.2f, 0.3f, -0.4f}));
    EXPECT_EQ(Floats(f.w.mGenerator.mParams[kData].mData), (std::vector<float>{0.0f, 0.0f, 0.5f, 0.0f}));
}

TEST(DispersionPanel, ShorterLongerAndEmptyDataValues)
{
    // One panel serves all the cases, so their order matters. The two floats of the second case
    // replace sliders 0 and 1 and leave -0.5 and 1 from the first; the empty value changes
    // nothing, and the fourth case ignores its last two floats.
    PanelFixture f(kTwoQuantities);
    ASSERT_TRUE(f.built) << f.w.mBuilder.GetErrorText();
    struct Case
    {
        std::vector<float> mData;
        std::vector<float> mExpected;
    };
    // Each case starts from the sliders the previous one left.
    const std::vector<Case> cases = {
        {{0.5f, 0.25f, -0.5f, 1.0f}, {0.5f, 0.25f, -0.5f, 1.0f}},
        {{-0.75f, 0.125f}, {-0.75f, 0.125f, -0.5f, 1.0f}},
        {{}, {-0.75f, 0.125f, -0.5f, 1.0f}},
        {{0.1f, 0.2f, 0.3f, 0.4f, 0.9f, 0.9f}, {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const Case& c : cases)
    {
        f.w.mGenerator.mParams[kData].mData = Bytes(c.mData);
        f.Report(kData);
        EXPECT_EQ(f.Sliders(), c.mExpected) << c.mData.size() << " floats";
    }
    // Six bytes are one whole float.
    std::vector<uint8_t> odd = Bytes({-0.5f, 0.75f});
    // Cuts the second float in half. Slider 0 takes -0.5, while slider 1 keeps the 0.2 of the last
    // case instead of reading a partial value.
    odd.resize(6);
    f.w.mGenerator.mParams[kData].mData = odd;
    f.Report(kData);
    EXPECT_EQ(f.Sliders(), (std::vector<float>{-0.5f, 0.2f, 0.3f, 0.4f}));
    // The log has not been taken earlier in this test, so this covers every reload above.
    EXPECT_TRUE(f.Records().empty());
}

TEST(DispersionPanel, WrongListsAreRefusedWithTheirMessages)
{
    const std::string countError =
        "[DispersionPanel] Dispersion panel must define as many parameter as the number of discrete value of "
        "Dispersion_ParameterSelection + 1. It can also defines nb-voices extra parameters for voice led feedbacks";
    const std::string selectionError =
        "[DispersionPanel] Dispersion panel must define a discrete parameter named Dispersion_ParameterSelection";
    struct Case
    {
        std::vector<std::string> mEntries;
        int mVoices;
        bool mDiscrete;
        std::string mError;
    };
    // With n = 2 and 4 voices only 3 or 7 entries fit, so 2 and 4 fail; with 1 voice only 3 or 4
    // fit, so 5 fails. The last two lists have a fitting length of 3 and fail on the selection
    // parameter instead.
    const std::vector<Case> cases = {
        {{"Dispersion_ParameterSelection", "Disp_Pitch"}, 4, true, countError},
        {{"Dispersion_ParameterSelection", "Disp_Pitch", "Disp_Pan", "Led0"}, 4, true, countError},
        {{"Dispersion_ParameterSelection", "Disp_Pitch", "Disp_Pan", "Led0", "Led1"}, 1, true, countError},
        {{"Disp_Pitch", "Disp_Pan", "Disp_Pitch"}, 4, true, selectionError},
        {kTwoQuantities, 4, false, selectionError},
    };
    for (const Case& c : cases)
    {
        PanelFixture f(c.mEntries, c.mVoices, c.mDiscrete);
        EXPECT_FALSE(f.built);
        EXPECT_NE(f.w.mBuilder.GetErrorText().find(c.mError), std::string::npos) << f.w.mBuilder.GetErrorText();
    }
    // The selection need not come first by name lookup, but n + 1 + V with V = 1 works.
    PanelFixture one({"Dispersion_ParameterSelection", "Disp_Pitch", "Disp_Pan", "Led0"}, 1);
    EXPECT_TRUE(one.built) << one.w.mBuilder.GetErrorText();
    EXPECT_EQ(one.panel->GetNbLeds(), 1u);

    // The fixture always writes nb-voices, so the missing attribute needs a document of its own.
    BuiltWidgets w;
    EXPECT_FALSE(w.Build("<dispersion_panel title=\"DP\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"));
    EXPECT_NE(w.mBuilder.GetErrorText().find("Attribute (nb-voices) required not defined"), std::string::npos)
        << w.mBuilder.GetErrorText();
}

TEST(DispersionPanel, Snapshot)
{
    PanelFixture f(kWithLeds);
    ASSERT_TRUE(f.built) << f.w.mBuilder.GetErrorText();
    f.w.mGenerator.mParams[kData].mData = Bytes({0.5f, -0.25f, 1.0f, -1.0f});
    f.Report(kData);
    f.w.mGenerator.mParams[kLed + 2].mValue = 1.0f;
    // The LED is told directly, as Report only reaches the panel and its selector.
    f.panel->GetLed(2).UpdateViewFromModel(kLed + 2);
    const juce::Image image = f.panel->createComponentSnapshot(f.panel->getLocalBounds(), true, 1.0f);
    // The sliders' black backgrounds and the grey bars are painted.
    EXPECT_EQ(image.getPixelAt(325, 95).getARGB(), 0xFF000000u);
    // On a range of -1 to 1 over 100 pixels, 0.5 fills from the middle at y 50 up to y 25. Row 28
    // is therefore inside the bar and row 95 above is background.
    EXPECT_EQ(image.getPixelAt(325, 28), juce::Colour(0xFF555555u));
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    juce::File file((folder / "DispersionPanel.png").string());
    // FileOutputStream appends to an existing file, so an old picture has to go first or the new
    // one would land behind it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}
