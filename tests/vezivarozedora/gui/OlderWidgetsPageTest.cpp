// A page with every older slider style, both music keyboards, a ribbon, LEDs and a wave drawer,
// built by the builder from a GUI document whose images are drawn here, then painted into
// OlderWidgetsPage.png; plus the slider element's attribute errors.
#include "ButtonWidgetTestSupport.h"
#include "DrawableTestSupport.h"

#include "vezivarozedora/src/widgets/DoubleSlider.h"
#include "vezivarozedora/src/widgets/Keyboard.h"
#include "vezivarozedora/src/widgets/KeyboardKey.h"
#include "vezivarozedora/src/widgets/Led.h"
#include "vezivarozedora/src/widgets/Ribbon.h"
#include "vezivarozedora/src/widgets/Slider.h"
#include "vezivarozedora/src/widgets/SoftKeyboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeParam;

namespace
{
// Encodes the image as PNG in memory and hands the bytes to the tree, so every picture the page
// loads is drawn by the test and no binary file has to be kept beside it.
void WritePng(const SolvaneTest::ResourceTree& tree, const std::string& relative, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    // The length is passed explicitly because PNG data holds zero bytes; building the string from
    // the pointer alone would cut the file at the first of them.
    tree.Write(relative, std::string(static_cast<const char*>(out.getData()), out.getDataSize()));
}

// A knob strip: a disc with a pointer and a value arc turning over 270 degrees.
void WriteKnobStrip(const SolvaneTest::ResourceTree& tree, int frames, int size)
{
    // Frames count from 1, and the first shows 0 while the last shows exactly 1. That is why the
    // divisor below is frames - 1, so a strip needs at least two frames; with one, the value would
    // be 0 / 0.
    for (int k = 1; k <= frames; ++k)
    {
        juce::Image image(juce::Image::ARGB, size, size, true);
        juce::Graphics g(image);
        const float s = static_cast<float>(size);
        const float value = static_cast<float>(k - 1) / static_cast<float>(frames - 1);
        // JUCE measures arc angles clockwise from twelve o'clock, so 1.25 pi is the lower left.
        // Adding the full 1.5 pi of travel ends at 2.75 pi, the lower right, and value 0.5 lands
        // on 2 pi, straight up.
        const float start = juce::MathConstants<float>::pi * 1.25f;
        const float angle = start + value * juce::MathConstants<float>::pi * 1.5f;
        g.setColour(juce::Colour(0xFF2C323Cu));
        g.fillEllipse(4.0f, 4.0f, s - 8.0f, s - 8.0f);
        juce::Path arc;
        arc.addCentredArc(s / 2, s / 2, s / 2 - 3, s / 2 - 3, 0.0f, start, angle, true);
        g.setColour(juce::Colour(0xFFF0A23Cu));
        g.strokePath(arc, juce::PathStrokeType(3.0f));
        g.setColour(juce::Colour(0xFFDCE2ECu));
        // With the angle taken clockwise from the top and y growing downwards, the tip is at (sin,
        // -cos) from the centre rather than the usual (cos, sin). Swapping them would turn the
        // pointer away from the end of its arc.
        g.drawLine(s / 2, s / 2, s / 2 + std::sin(angle) * (s / 2 - 8), s / 2 - std::cos(angle) * (s / 2 - 8), 2.5f);
        // The frame number follows the frame count with no separator: for 32 frames the files run
        // from knob_321.png to knob_3232.png. The document names the strip as knob_32.png, which
        // is the common stem and not a file written here.
        WritePng(tree, "img/knob_" + std::to_string(frames) + std::to_string(k) + ".png", image);
    }
}

// Draws one octave, notes 48 to 59, with two pictures per key. The file name carries all the
// layout there is: the state, the note number and the left and right edges of the key.
void WriteKeyFolder(const SolvaneTest::ResourceTree& tree)
{
    tree.Write("img/keys/info.txt", "keys\n");
    int x = 0;
    for (int note = 48; note < 60; ++note)
    {
        const bool black = IKeyboard::IsBlackNote(note);
        const int w = black ? 10 : 16;
        // The edges are running x positions, so neighbours share one: note 48 is white and spans 0
        // to 16, note 49 is black and spans 16 to 26, note 50 spans 26 to 42. Seven white and five
        // black keys add up to 162, which fits the 164 wide keyboard in the document.
        const std::string bounds = "_bounds_" + std::to_string(x) + "_" + std::to_string(x + w) + ".png";
        for (const bool down : {false, true})
        {
            juce::Image image(juce::Image::ARGB, w, 80, true);
            juce::Graphics g(image);
            g.setColour(juce::Colour(black ? (down ? 0xFF2050A0u : 0xFF3A404Cu) : (down ? 0xFF9CC4F8u : 0xFFF0F0F0u)));
            // The fill stops one pixel short of the width, and the transparent column left over
            // shows as a gap between neighbouring keys.
            g.fillRect(0, 0, w - 1, black ? 80 : 80);
            WritePng(tree, "img/keys/key_" + std::string(down ? "down_" : "up_") + std::to_string(note) + bounds, image);
        }
        // Advances only after both states are written, so the up and down pictures of a note carry
        // the same bounds.
        x += w;
    }
}
}

// Works in four stages: write the images, register fake parameters under fixed ids, build the
// document, then check the widgets and the painted pixels. The images and parameters come first
// because the build looks both up.
TEST(OlderWidgetsPage, EveryStyleBothKeyboardsRibbonAndLeds)
{
    SolvaneTest::BuiltWidgets w;
    w.mRoot.setBounds(0, 0, 720, 440);
    w.mRoot.SetParentSize(720, 440);
    WriteKnobStrip(w.mTree, 32, 64);
    w.mTree.WriteImage("img/thumb.png", 40, 16, juce::Colour(0xFFDCE2ECu));
    w.mTree.WriteImage("img/hthumb.png", 14, 30, juce::Colour(0xFFDCE2ECu));
    w.mTree.WriteImage("img/dot.png", 12, 40, juce::Colour(0xFFF0A23Cu));
    w.mTree.WriteImage("img/soft/white_off.png", 20, 100, juce::Colour(0xFFF0F0F0u));
    w.mTree.WriteImage("img/soft/white_on.png", 20, 100, juce::Colour(0xFF9CC4F8u));
    w.mTree.WriteImage("img/soft/black_off.png", 12, 60, juce::Colour(0xFF181A20u));
    w.mTree.WriteImage("img/soft/black_on.png", 12, 60, juce::Colour(0xFF2050A0u));
    // One picture per slider of the wave drawer, numbered from 1. The drawer's image attribute
    // says img/wave/slider.png, and the files put into that folder are the numbered ones, so this
    // count has to go along with nb-sliders.
    for (int k = 1; k <= 12; ++k)
        w.mTree.WriteImage("img/wave/" + std::to_string(k) + ".png", 12, 30, juce::Colour(0xFF36C2BEu));
    WriteKeyFolder(w.mTree);

    // Ids for the singly named parameters are handed out from 1 and reach 17. The runs starting at
    // 100, 200 and 300 below are fixed, so this counter must stay under 100 or it would overwrite
    // the keyboard's notes.
    int32_t id = 1;
    // Registers a parameter on both sides under one id: the builder learns the name used in the
    // document, the generator gets the fake that holds the value. With only one half done, the
    // name would have no value behind it, or the value no name.
    const auto param = [&](const std::string& name, float value, int items = 0) {
        w.mBuilder.mParamNames[name] = id;
        w.mGenerator.mParams[id] = FakeParam(value, items, 0.0, name);
        // All parameters get the three names, but only Wave is created with three items, so it is
        // the one whose text is checked against them.
        w.mGenerator.mParams[id].mValueNames = {"Saw", "Square", "Triangle"};
        return id++;
    };
    for (const auto& [name, value] : {std::pair{"Knob", 0.3f}, std::pair{"VFader", 0.7f}, std::pair{"VBar", 0.45f},
                                      std::pair{"VFaderBar", 0.6f}, std::pair{"HFader", 0.25f}, std::pair{"HBar", 0.8f},
                                      std::pair{"HFaderBar", 0.5f}, std::pair{"Text", 0.42f}, std::pair{"Icon", 0.65f},
                                      std::pair{"Bipolar", 0.3f}, std::pair{"Double1", 0.2f}, std::pair{"Double2", 0.7f},
                                      std::pair{"Ribbon", 0.5f}, std::pair{"Led0", 0.0f}, std::pair{"Led5", 0.5f},
                                      std::pair{"Led1", 1.0f}})
        param(name, value);
    // The value 0.4 lies in the middle third of the range, so with three items it stands for the
    // second name, Square, which the discrete text is expected to show.
    param("Wave", 0.4f, 3);
    // Only the first id of the run gets a name. The document gives the keyboard Note48 and twelve
    // keys, and the remaining notes are reached by counting up: note n has id 100 + n - 48. The
    // ids must therefore stay consecutive.
    const int32_t keys = 100;
    // Key 4 is the one sounding, that is note 48 + 4 = 52, the E3 checked further down.
    for (int k = 0; k < 12; ++k)
        w.mGenerator.mParams[keys + k] = FakeParam(k == 4 ? 0.8f : 0.0f);
    w.mBuilder.mParamNames["Note48"] = keys;
    // The soft keyboard uses the same scheme over two octaves, ids 200 to 223.
    const int32_t soft = 200;
    // Keys 7 and 10 are notes 55 and 58, one white and one black, so both pressed pictures are
    // used. Both lie above note 52, the first active one.
    for (int k = 0; k < 24; ++k)
        w.mGenerator.mParams[soft + k] = FakeParam(k == 7 || k == 10 ? 0.6f : 0.0f);
    w.mBuilder.mParamNames["Soft48"] = soft;
    // Unlike the keyboards, the wave drawer gets a name for each parameter, W0 to W11, because the
    // document lists them one by one as child elements.
    const int32_t wave = 300;
    for (int k = 0; k < 12; ++k)
    {
        // The sine is scaled by 0.45 around 0.5, so the values stay between 0.05 and 0.95 and
        // within the normalised range.
        w.mGenerator.mParams[wave + k] = FakeParam(0.5f + 0.45f * std::sin(static_cast<float>(k) * 0.6f));
        w.mBuilder.mParamNames["W" + std::to_string(k)] = wave + k;
    }
    std::string waveParams;
    for (int k = 0; k < 12; ++k)
        waveParams += "<multiple_params param=\"W" + std::to_string(k) + "\"/>";

    // The root is joined directly to names such as img/thumb.png, so it has to end in a separator.
    const std::string root = w.mTree.Root();
    // Common tail of the label elements. It starts with a space because it follows straight after
    // the closing quote of the text attribute.
    const std::string label = " h=\"16\" text-color=\"0xFF8C95A8\" font-size=\"12\"";
    // Neighbouring literals are joined before any + is applied, so each + needs a std::string such
    // as root or label on one side; two literals with a + between them would not compile. The
    // first knob and the double knob give no w or h and leave their size to the strip.
    const std::string components =
        "<components x=\"0\" y=\"0\" w=\"720\" h=\"440\" bg-color=\"0xFF15171C\">"
        // Row 1: the knob, the faders and bars.
        "<label title=\"l1\" x=\"10\" y=\"8\" w=\"64\" text=\"knob\"" + label + "/>"
        "<knob title=\"knob\" x=\"10\" y=\"26\" param=\"Knob\" image=\"" + root + "img/knob_32.png\" alpha-hit-test=\"0\"/>"
        "<label title=\"l2\" x=\"84\" y=\"8\" w=\"50\" text=\"fader\"" + label + "/>"
        "<fader title=\"vfader\" x=\"90\" y=\"26\" w=\"40\" h=\"150\" param=\"VFader\" style=\"kVerticalFader\" "
        "image=\"" + root + "img/thumb.png\" bg-color=\"0xFF1E2229\"/>"
        "<label title=\"l3\" x=\"140\" y=\"8\" w=\"50\" text=\"bar\"" + label + "/>"
        "<fader title=\"vbar\" x=\"146\" y=\"26\" w=\"30\" h=\"150\" param=\"VBar\" style=\"kVerticalBar\" "
        "inner-width=\"0.5\" bg-color=\"0xFF2C323C\" fg-color=\"0xFF36C2BE\"/>"
        "<label title=\"l4\" x=\"190\" y=\"8\" w=\"70\" text=\"fader+bar\"" + label + "/>"
        "<fader title=\"vfaderbar\" x=\"200\" y=\"26\" w=\"40\" h=\"150\" param=\"VFaderBar\" style=\"kVerticalFaderAndBar\" "
        "image=\"" + root + "img/thumb.png\" bg-color=\"0xFF2C323C\" fg-color=\"0xFFB07BE0\" inner-width=\"0.25\"/>"
        "<label title=\"l5\" x=\"260\" y=\"8\" w=\"60\" text=\"icon\"" + label + "/>"
        "<fader title=\"icon\" x=\"266\" y=\"26\" w=\"30\" h=\"150\" param=\"Icon\" style=\"kDraggableIcon\" "
        "bg-color=\"0xFF1E2229\" fg-color=\"0xFF7CC46A\" text=\"&#x25B6;\" text-color=\"0xFFDCE2EC\" font-size=\"16\"/>"
        "<label title=\"l6\" x=\"320\" y=\"8\" w=\"80\" text=\"double knob\"" + label + "/>"
        "<double_knob title=\"double\" x=\"326\" y=\"26\" image=\"" + root + "img/knob_32.png\" alpha-hit-test=\"0\">"
        "<multiple_params param=\"Double1\"/><multiple_params param=\"Double2\"/></double_knob>"
        "<label title=\"l7\" x=\"410\" y=\"8\" w=\"90\" text=\"value text\"" + label + "/>"
        "<knob title=\"text\" x=\"410\" y=\"26\" w=\"90\" h=\"28\" param=\"Text\" style=\"kDraggableText\" "
        "mapping-min=\"20\" mapping-max=\"20000\" mapping-precision=\"0\" bg-color=\"0xFF1E2229\" "
        "text-color=\"0xFFDCE2EC\" font-size=\"14\" border=\"1\" border-color=\"0xFF2C323C\"/>"
        "<label title=\"l8\" x=\"410\" y=\"62\" w=\"90\" text=\"discrete text\"" + label + "/>"
        "<knob title=\"wavetext\" x=\"410\" y=\"80\" w=\"90\" h=\"28\" param=\"Wave\" style=\"kDraggableText\" "
        "bg-color=\"0xFF1E2229\" text-color=\"0xFFF0A23C\" font-size=\"14\"/>"
        // Row 1, right: horizontal faders and bars.
        "<label title=\"l9\" x=\"520\" y=\"8\" w=\"190\" text=\"horizontal styles, bipolar bar\"" + label + "/>"
        "<fader title=\"hfader\" x=\"520\" y=\"28\" w=\"190\" h=\"30\" param=\"HFader\" style=\"kHorizontalFader\" "
        "image=\"" + root + "img/hthumb.png\" bg-color=\"0xFF1E2229\"/>"
        "<fader title=\"hbar\" x=\"520\" y=\"66\" w=\"190\" h=\"24\" param=\"HBar\" style=\"kHorizontalBar\" "
        "bg-color=\"0xFF2C323C\" fg-color=\"0xFFF0A23C\"/>"
        "<fader title=\"hfaderbar\" x=\"520\" y=\"98\" w=\"190\" h=\"30\" param=\"HFaderBar\" style=\"kHorizontalFaderAndBar\" "
        "image=\"" + root + "img/hthumb.png\" bg-color=\"0xFF2C323C\" fg-color=\"0xFF36C2BE\" inner-width=\"0.3\"/>"
        "<fader title=\"bipolar\" x=\"520\" y=\"136\" w=\"190\" h=\"24\" param=\"Bipolar\" style=\"kHorizontalBar\" "
        "origin=\"0.5\" bg-color=\"0xFF2C323C\" fg-color=\"0xFFE0564C\"/>"
        // Row 2: ribbon, LEDs, wave drawer.
        "<label title=\"l10\" x=\"10\" y=\"190\" w=\"200\" text=\"ribbon\"" + label + "/>"
        "<ribbon title=\"ribbon\" x=\"10\" y=\"208\" w=\"200\" h=\"40\" param=\"Ribbon\" image=\"" + root + "img/dot.png\" "
        "bg-color=\"0xFF1E2229\"/>"
        "<label title=\"l11\" x=\"230\" y=\"190\" w=\"120\" text=\"LED 0, 0.5, 1\"" + label + "/>"
        "<led title=\"led0\" x=\"230\" y=\"212\" w=\"28\" h=\"28\" param=\"Led0\" bg-color=\"0xFF2C323C\" fg-color=\"0xFF7CC46A\"/>"
        "<led title=\"led5\" x=\"270\" y=\"212\" w=\"28\" h=\"28\" param=\"Led5\" bg-color=\"0xFF2C323C\" fg-color=\"0xFF7CC46A\"/>"
        "<led title=\"led1\" x=\"310\" y=\"212\" w=\"28\" h=\"28\" param=\"Led1\" bg-color=\"0xFF2C323C\" fg-color=\"0xFF7CC46A\"/>"
        "<label title=\"l12\" x=\"370\" y=\"190\" w=\"200\" text=\"wave drawer\"" + label + "/>"
        "<dravella-wavedrawer title=\"wave\" x=\"370\" y=\"208\" w=\"340\" h=\"90\" image=\"" + root +
        "img/wave/slider.png\" nb-sliders=\"12\" bg-color=\"0xFF1E2229\">" + waveParams + "</dravella-wavedrawer>"
        // Row 3: the keyboards.
        "<label title=\"l13\" x=\"10\" y=\"306\" w=\"200\" text=\"bitmap keyboard\"" + label + "/>"
        "<keyboard title=\"bitmap\" x=\"10\" y=\"324\" w=\"164\" h=\"80\" param=\"Note48\" img-path=\"" + root +
        "img/keys\" midi-first=\"48\" nb-keys=\"12\"/>"
        "<label title=\"l14\" x=\"200\" y=\"306\" w=\"300\" text=\"soft keyboard (dimmed below E3)\"" + label + "/>"
        "<soft-keyboard title=\"soft\" x=\"200\" y=\"324\" w=\"510\" h=\"100\" param=\"Soft48\" nb-keys=\"24\" "
        "first-midi-note=\"48\" first-active-midi-note=\"52\" white-margin=\"1\" bg-color=\"0xFF101216\" "
        "white-pressed=\"" + root + "img/soft/white_on.png\" white-released=\"" + root + "img/soft/white_off.png\" "
        "black-pressed=\"" + root + "img/soft/black_on.png\" black-released=\"" + root + "img/soft/black_off.png\"/>"
        "</components>";
    w.mTree.Write("Page_gui.xml", "<rootnode>" + components + "</rootnode>");
    // Stops the test on failure, since nothing below has a meaning without the widgets, and prints
    // the builder's own error text.
    ASSERT_TRUE(w.mBuilder.BuildUI(root + "Page_gui.xml", "", false)) << w.mBuilder.GetErrorText();

    // The parameters report once, as the plug-in's do when the editor opens.
    for (const char* name : {"led0", "led5", "led1", "ribbon"})
        if (auto* view = dynamic_cast<Velmora::VeziVarozedOra::DeclarativeUI::IViewControlled*>(w.mBuilder.GetComponent(name)))
            view->UpdateViewFromModel(-1);
    // This keyboard is told about its parameters id by id, 200 to 223, rather than with the single
    // -1 used above. A missing keyboard is passed over here and reported by the assertion further
    // down.
    if (auto* keyboard = w.Get<SoftKeyboard>("soft"))
        for (int k = 0; k < 24; ++k)
            keyboard->UpdateViewFromModel(soft + k);

    // What was built, as the document says.
    const struct
    {
        // The title from the document, which is the key the widget is looked up by.
        const char* name;
        int32_t style;
    } styles[] = {{"knob", Slider::kRotaryKnob},           {"vfader", Slider::kVerticalFader},
                  {"vbar", Slider::kVerticalBar},          {"vfaderbar", Slider::kVerticalFaderAndBar},
                  {"hfader", Slider::kHorizontalFader},    {"hbar", Slider::kHorizontalBar},
                  {"hfaderbar", Slider::kHorizontalFaderAndBar}, {"text", Slider::kDraggableText},
                  {"icon", Slider::kDraggableIcon}};
    for (const auto& s : styles)
    {
        auto* slider = w.Get<Slider>(s.name);
        // An assertion rather than an expectation, because the next line dereferences the pointer.
        ASSERT_NE(slider, nullptr) << s.name;
        EXPECT_EQ(slider->GetStyle(), s.style) << s.name;
    }
    // The knob took its size and frame count from its strip.
    EXPECT_EQ(w.Get<Slider>("knob")->getBounds(), juce::Rectangle<int>(10, 26, 64, 64));
    // The document sets no image-nb for this knob, so 32 can only have come from the strip.
    EXPECT_EQ(w.Get<Slider>("knob")->GetSettings().mImageNb, 32);
    // Of the frames drawn above, number 10 shows 9 / 31 = 0.290 and number 11 shows 10 / 31 =
    // 0.323, so number 10 is the closest to the knob's value of 0.3.
    EXPECT_EQ(w.Get<Slider>("knob")->GetCurrentFrame(), 10);
    // The mapping runs from 20 to 20000, so 0.42 gives 20 + 0.42 * 19980 = 8411.6, which precision
    // 0 rounds to 8412.
    EXPECT_EQ(w.Get<Slider>("text")->GetParamValueText(-1), "8412");
    EXPECT_EQ(w.Get<Slider>("wavetext")->GetText(), "Square");
    ASSERT_NE(w.Get<DoubleSlider>("double"), nullptr);
    EXPECT_EQ(w.Get<DoubleSlider>("double")->GetNbParams(), 2u);
    ASSERT_NE(w.Get<Keyboard>("bitmap"), nullptr);
    EXPECT_EQ(w.Get<Keyboard>("bitmap")->GetKeys().size(), 12u);
    // GetKey takes the MIDI note, not the position: note 52 is the fifth key, whose parameter was
    // set to 0.8.
    EXPECT_TRUE(w.Get<Keyboard>("bitmap")->GetKey(52)->GetToggleState()) << "E3 sounds";
    ASSERT_NE(w.Get<SoftKeyboard>("soft"), nullptr);
    // IsPressed, in contrast, takes the position from 0, so 7 means note 55. Passing a note number
    // here would ask about a different key.
    EXPECT_TRUE(w.Get<SoftKeyboard>("soft")->IsPressed(7));
    EXPECT_NE(w.Get<Ribbon>("ribbon"), nullptr);
    EXPECT_NE(w.Get<Led>("led5"), nullptr);

    // Paints the whole tree into an image without a window on screen. At scale 1 the pixels of the
    // picture are the coordinates of the document, which the sampling below relies on.
    const juce::Image page = w.mRoot.createComponentSnapshot(w.mRoot.getLocalBounds(), true, 1.0f);
    SolvaneTest::SaveScreenshot(page, "OlderWidgetsPage.png");
    // The LEDs: dark, half and fully lit centres.
    const juce::Colour dark = page.getPixelAt(244, 226);
    // The LED stands at (270, 212) and is 28 wide and high, so its centre is (270 + 14, 212 + 14)
    // = (284, 226). The other two samples are 40 pixels to either side; moving an LED in the
    // document means moving its sample too.
    const juce::Colour half = page.getPixelAt(284, 226);
    const juce::Colour lit = page.getPixelAt(324, 226);
    // At 0 and at 1 the centre must be exactly the bg-color and the fg-color, with no trace of the
    // other.
    EXPECT_EQ(dark.getARGB(), 0xFF2C323Cu);
    EXPECT_EQ(lit.getARGB(), 0xFF7CC46Au);
    // The half-lit LED is only required to lie strictly between the two in green, 0x32 and 0xC4,
    // so the exact blending curve is left open.
    EXPECT_GT(half.getGreen(), dark.getGreen());
    EXPECT_LT(half.getGreen(), lit.getGreen());
}

// Each case is an element that must make the build fail, paired with words its error has to
// contain. Attributes left out, images that are not there and numbers that are malformed or out of
// range are all covered.
TEST(OlderWidgetsPage, SliderElementErrors)
{
    const struct
    {
        const char* element;
        // Matched as a part of the error text, so the builder may put other words around it.
        const char* error;
    } cases[] = {
        {"<knob title=\"k\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"P\"/>", "k: Attribute (image-nb) required not defined"},
        {"<knob title=\"k\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"P\" image=\"nowhere_8.png\"/>",
         "Can't find image strip nowhere_8.png for slider knob"},
        {"<fader title=\"f\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"P\" style=\"kVerticalFader\" image=\"none.png\"/>",
         "Can't find image none.png for slider fader"},
        {"<fader title=\"f\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"P\" style=\"kVerticalBar\" mapping-min=\"0\"/>",
         "Attribute (mapping-max) required not defined"},
        {"<double_fader title=\"d\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"P\" style=\"kVerticalFader\" image=\"none.png\"/>",
         "Can't find image none.png for double slider double_fader"},
        {"<knob title=\"k\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"P\" image-nb=\"many\" image=\"a_2.png\"/>", "stoi"},
        {"<ribbon title=\"r\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"P\"/>", "r: Attribute (image) required not defined"},
        {"<soft-keyboard title=\"s\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"P\" nb-keys=\"100000\" first-midi-note=\"0\" "
         "white-margin=\"0\"/>",
         "s: nb-keys and nb-keys-handled must lie between 1 and 128"},
        {"<dravella-wavedrawer title=\"w\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"P\" image=\"x/y.png\"/>",
         "Attribute (nb-sliders) required not defined"},
    };
    for (const auto& c : cases)
    {
        // A fresh set for each case, so an error left by one element can't satisfy the check of
        // the next.
        SolvaneTest::BuiltWidgets w;
        w.mBuilder.mParamNames = {{"P", 3}};
        EXPECT_FALSE(w.Build(c.element)) << c.element;
        // The case with image-nb="many" expects just "stoi": the text of the exception std::stoi
        // throws for a non-number reaches the error. That wording belongs to the standard library
        // and may differ with another one.
        EXPECT_NE(w.mBuilder.GetErrorText().find(c.error), std::string::npos) << c.element << "\n" << w.mBuilder.GetErrorText();
    }

    // An unknown style name logs and falls back to the rotary knob.
    const std::string unknown = "kSpiral";
    EXPECT_EQ(Slider::ParseStyle(&unknown), Slider::kRotaryKnob);
    const std::string named = "kHorizontalBar";
    EXPECT_EQ(Slider::ParseStyle(&named), Slider::kHorizontalBar);
    // A null pointer stands for no style given and yields the rotary knob as well, in line with
    // the page's first knob, which has no style attribute.
    EXPECT_EQ(Slider::ParseStyle(nullptr), Slider::kRotaryKnob);
}
