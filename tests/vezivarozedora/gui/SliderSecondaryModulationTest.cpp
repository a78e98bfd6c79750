// The secondary parameter, the feedback marker, the modulation display, the magnetic zones and
// the mapped sensitivity, as the factory makes them from their elements: creation and its
// messages, the hooks' answers (sensitivities, dragged values, redirected parameters, wheel
// jumps), tooltip entries, feedback histories and what is painted.
#include "DrawableTestSupport.h"
#include "ParamControllerFakes.h"
#include "SliderFactoryRig.h"
#include "basictools/XMLDocument.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "common/LogCapture.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/ModulationManagerDest.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/WithFeedback.h"
#include "vezivarozedora/src/widgets/sliders/WithMagnetism.h"
#include "vezivarozedora/src/widgets/sliders/WithMappedSensitivity.h"
#include "vezivarozedora/src/widgets/sliders/WithModulationDisplay.h"
#include "vezivarozedora/src/widgets/sliders/WithSecondaryParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;
using SolvaneTest::MessageOf;

namespace
{
// These ids appear again as literals in the child elements, and the rig builds the parameter names
// from them (P9 for 9). Which role an id plays is decided by the title of the child element in
// each test; 15, for example, serves as mod-activated in one and as assigned in another.
constexpr int32_t kMain = 7;
constexpr int32_t kSecondary = 9;
constexpr int32_t kAmount = 11;
constexpr int32_t kFeedback = 13;
constexpr int32_t kActivated = 15;

const std::string kSecondaryChild = "<multiple_params param='9' title='secondary'/>";
const std::string kAmountChild = "<multiple_params param='11' title='mod-amount'/>";

// Sliders of 40 x 200 made by the factory on parameters 7 (main), 9, 11, 13 and 15.
struct Rig : SolvaneTest::FactorySliderRig
{
    Rig()
    {
        // Each parameter starts at 0.5 and has 0.5 as its default, so a test sets only the values
        // that matter to it. The names turn up again in the tooltip test, where parameter 9 is
        // shown as "Display P9".
        for (const int32_t id : {kMain, kSecondary, kAmount, kFeedback, kActivated})
            generator.mParams[id] = FakeParam(0.5f, 0, 0.5, "P" + std::to_string(id));
    }
    // The description depends on the slider's state at the moment of the call, such as a running
    // edit or the assign mode. Tests call this again after each change and do not keep an older
    // list.
    std::vector<DeclarativeUI::MidiLearnDescription> Describe()
    {
        std::vector<DeclarativeUI::MidiLearnDescription> list;
        slider->DescribeForMidiLearn(list);
        return list;
    }
    // A mouse event with these keys and buttons (the hooks' argument; nothing is sent to the
    // component).
    juce::MouseEvent Event(int mods)
    {
        // The position is the middle of the 40 x 200 slider, for the event and for its mouse-down
        // alike, with one click and no drag. Events therefore differ only in their keys and
        // buttons.
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {20.0f, 100.0f},
                                juce::ModifierKeys(mods), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, slider.get(), slider.get(),
                                juce::Time(), {20.0f, 100.0f}, juce::Time(), 1, false);
    }
    int32_t Redirect(int kind, int mods, int32_t id = kMain)
    {
        // The hook receives the id by reference and may replace it; the copy returned here is what
        // the gesture would act on. The call is not a pure query: a mouse-down can start an edit
        // that lasts until a mouse-up is sent, so tests pair the two.
        slider->InterceptMouseEvent(kind, Event(mods), id);
        return id;
    }
};

// Pixels that show the colour, also where a one-pixel line falls between two rows and is
// blended with what lies below: the colour's strong channels stand well above its empty ones.
int Count(SolvaneTest::Canvas canvas, uint32_t argb)
{
    // A channel of the target from 0x80 up is strong, a lower one empty. A pixel counts when its
    // weakest strong channel exceeds its highest empty one by more than 60. For 0xFF0000FF a pixel
    // of (20, 20, 120) gives 120 - 20 = 100 and counts; a grey gives 0. For pure green a cyan
    // pixel does not count, as its blue is as high as its green. The target needs at least one
    // empty channel, or brightness alone would decide.
    const juce::Colour target(argb);
    const int wanted[3] = {target.getRed(), target.getGreen(), target.getBlue()};
    int n = 0;
    for (int y = 0; y < canvas.Image().getHeight(); ++y)
        for (int x = 0; x < canvas.Image().getWidth(); ++x)
        {
            const juce::Colour c = canvas.At(x, y);
            const int seen[3] = {c.getRed(), c.getGreen(), c.getBlue()};
            int strong = 255;
            int empty = 0;
            for (int i = 0; i < 3; ++i)
                if (wanted[i] >= 0x80)
                    strong = std::min(strong, seen[i]);
                else
                    empty = std::max(empty, seen[i]);
            n += strong - empty > 60 ? 1 : 0;
        }
    return n;
}

// The any_cast has to name the slot's exact signature; another one throws. A failed ASSERT leaves
// only this helper, not the calling test, so the test goes on with its next line after a missing
// slot.
void CallStringSlot(ISlider& slider, const std::string& name, const std::string& text)
{
    DeclarativeUI::SignalSlotRecord record;
    ASSERT_TRUE(slider.GetSlot(name, record)) << name;
    boost::any_cast<DeclarativeUI::SlotOf<DeclarativeUI::e_void_string>>(record.mHandle)(text);
}

void CallIntSlot(ISlider& slider, const std::string& name, int value)
{
    DeclarativeUI::SignalSlotRecord record;
    ASSERT_TRUE(slider.GetSlot(name, record)) << name;
    boost::any_cast<DeclarativeUI::SlotOf<DeclarativeUI::e_void_int>>(record.mHandle)(value);
}

// Copies the values in the machine's own float layout, four bytes each, so {0.9f, 0.1f} becomes a
// block of eight bytes.
std::vector<uint8_t> Floats(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// JUCE keeps keys and mouse buttons as separate bits of one mask. They can be joined with |, and a
// right-button press is tested just like a held key.
constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;
constexpr int kLeft = juce::ModifierKeys::leftButtonModifier;
constexpr int kRight = juce::ModifierKeys::rightButtonModifier;
}

// Runs each row on each of the five views. The failing rows also fix which complaint comes first:
// doubleandmod with no children reports the missing amount, and only once that is there the
// missing secondary parameter; doublemagnetic asks for the secondary parameter before its zones.
// The row with the title 'Secondary' shows that titles are compared with their case.
TEST(SliderSecondary, EveryViewMakesTheSixTypesOrFailsInTheOrderOfItsFeatures)
{
    Rig rig;
    const std::string zone = "<zone from='0' to='1' val-from='0' val-to='1'/>";
    // The whole message is compared, so the colon after "(S)" in one text, its absence in the
    // other and the space at the end of both belong to the expectation.
    const std::string amountMissing = "(S) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" ";
    const std::string secondaryMissing = "(S) WithSecondaryParam requires a multiple-param with title \"secondary\" ";
    const struct
    {
        const char* type;
        std::string attributes;
        std::string children;
        std::string message; // empty: made
    } cases[] = {
        {"double", "", kSecondaryChild, ""},
        {"double", "", "<multiple_params param='9' title='Secondary'/>", secondaryMissing},
        {"doublemagnetic", "", kSecondaryChild + zone, ""},
        {"doublemagnetic", "", "", secondaryMissing},
        {"doublemagnetic", "", kSecondaryChild, "(S) WithMagnetism: need at least one <zone>."},
        {"doubleandmod", "", kSecondaryChild + kAmountChild, ""},
        {"doubleandmod", "", "", amountMissing},
        {"doubleandmod", "", kAmountChild, secondaryMissing},
        {"doublemodfader", "fader-size='8'", kSecondaryChild + kAmountChild, ""},
        {"doublemodfader", "", kSecondaryChild + kAmountChild, "Fader S needs a fader-image or a fader-size"},
        {"doublemodfader", "fader-size='8'", kAmountChild, secondaryMissing},
        {"modfader", "fader-size='8'", kAmountChild, ""},
        {"modfader", "fader-size='8'", "", amountMissing},
        {"modfader", "fader-size='8' mod-amount-click='ctrl+pinky'", kAmountChild, "unknown mouse modifier 'pinky'"},
        {"modfader", "fader-size='8' feedback-data-type='double'", kAmountChild, "S: feedback-data-type unknown: double"},
        {"mapped_sensitivity", "", "", ""},
        {"mapped_sensitivity", "min-sensitivity='0'", "", "(S) WithMappedSensitivity: Invalid min sensitivity"},
        {"mapped_sensitivity", "max-sensitivity='-0.5'", "", "(S) WithMappedSensitivity: Invalid max sensitivity"},
        {"feedback", "feedback-data-size='6'", "", "S: feedback-data-size must be a multiple of 4 for float data-type. Got 6 bytes."},
    };
    for (const std::string view : {"slider", "softbar", "softknob", "slidingknob", "textslider"})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(view + " " + c.type + " " + c.attributes + c.children);
            const std::string xml = "<" + view + " param='7' type='" + c.type + "' " + c.attributes + ">" +
                                    c.children + "</" + view + ">";
            if (!c.message.empty())
            {
                // The count is taken before the attempt and compared after it: a slider that fails
                // halfway must not leave an entry behind in the builder's list.
                const std::size_t entries = rig.builder.GetMidiAssignables().Size();
                EXPECT_EQ(rig.Fails(xml), c.message);
                EXPECT_EQ(rig.builder.GetMidiAssignables().Size(), entries);
                continue;
            }
            // Reading the type back through the table shows that the element's attribute arrived
            // in the finished slider.
            ISlider& made = rig.Make(xml);
            EXPECT_EQ(made.RegisterAttributes().GetAttribute("type").getter(made).AsString(), c.type);
        }
}

// The attribute table is looked at from both ends: that the entries of each feature can be found
// by name, and that their getters, setters and parsers work on the member they belong to.
TEST(SliderSecondary, TablesListTheFeaturesEntriesAndOnlyModulationSlidersAreDestinations)
{
    Rig rig;
    ISlider& made = rig.Make("<softbar param='7' type='doublemodfader' fader-size='8' show-both-params='1' "
                             "mod-base-click='alt' mod-dead-zone='0.1'>" +
                             kSecondaryChild + kAmountChild + "</softbar>");
    const AttributeTable& table = made.RegisterAttributes();
    for (const char* name : {"show-both-params", "secondary-color", "hide-secondary-tooltip", "feedback-color",
                             "feedback-data-type", "feedback-history-size", "mod-color", "mod-hover-color",
                             "mod-amount-click", "mod-base-click", "mod-dead-zone", "mod-assign-always-on",
                             "fader-size", "jump-to-mouse"})
        EXPECT_EQ(table.GetEntries().count(name), 1u) << name;
    EXPECT_TRUE(table.GetAttribute("show-both-params").getter(made).AsBool());
    EXPECT_EQ(table.GetAttribute("mod-base-click").getter(made).AsInt(), juce::ModifierKeys::altModifier);
    // A parser turns text into a value without touching the slider; a list joined with + becomes
    // the combined bit mask.
    EXPECT_EQ(table.GetAttribute("mod-base-click").parser("shift+ctrl", "S").AsInt(), kShift | kCtrl);
    EXPECT_EQ(table.GetAttribute("feedback-data-type").parser("byte", "S").AsInt(), 1);
    EXPECT_FLOAT_EQ(table.GetAttribute("mod-dead-zone").getter(made).AsFloat(), 0.1f);
    // Written through the table and read through the feature's own getter, so both are shown to
    // use the same member.
    table.GetAttribute("secondary-color").setter(made, AttributeValue(juce::Colour(0xFF0000FFu)));
    EXPECT_EQ(rig.Part<WithSecondaryParam>().GetSecondaryColour().getARGB(), 0xFF0000FFu);

    // The modulation manager's look-up: modulation classes pass, a feedback slider does not.
    EXPECT_EQ(&ModulationManagerDest::Accept(&made, "Mod", "S"),
              static_cast<ModulationManagerDest*>(&rig.Part<WithModulationDisplay>()));
    // The parameters stand in the order main, secondary, amount, which puts the amount at position
    // 2 counted from 0. The element has no mod-activated child, and -1 answers for the absent one.
    EXPECT_FLOAT_EQ(ModulationManagerDest::Accept(&made, "Mod", "S").GetNeutralAmount(), 0.5f);
    EXPECT_EQ(ModulationManagerDest::Accept(&made, "Mod", "S").GetAmountParamPosition(), 2);
    EXPECT_EQ(ModulationManagerDest::Accept(&made, "Mod", "S").GetActivatedParamPosition(), -1);
    ISlider& feedback = rig.Make("<softbar param='7' type='feedback'/>");
    // The component's name in the message is the third argument, not something asked of the
    // component: this slider is reported as Cutoff, and a null pointer can still be reported as
    // Gone. The three cases are a parameter slider without an amount, a component without a
    // parameter, and no component.
    EXPECT_EQ(MessageOf([&] { ModulationManagerDest::Accept(&feedback, "Mod", "Cutoff"); }),
              "Mod: Component Cutoff doesn't have a parameter for modulation amount.");
    DeclarativeUI::SmartComponent plain("Plain");
    EXPECT_EQ(MessageOf([&] { ModulationManagerDest::Accept(&plain, "Mod", "Plain"); }),
              "Mod: Component Plain doesn't control a parameter.");
    EXPECT_EQ(MessageOf([&] { ModulationManagerDest::Accept(nullptr, "Mod", "Gone"); }), "Mod: Component Gone not found.");
}

// The fader, feedback and modulation parts' entries: a value of the member's kind is written and
// read back; one outside the member's range is refused and the member keeps its value.
TEST(SliderSecondary, FeatureEntriesWriteTheirKindAndRefuseValuesOutsideIt)
{
    Rig rig;
    ISlider& made = rig.Make("<softbar param='7' type='doublemodfader' fader-size='8'>" + kSecondaryChild +
                             kAmountChild + "</softbar>");
    const AttributeTable& table = made.RegisterAttributes();
    // Both helpers go through the attribute table by name, the same route a value from outside
    // takes, and not through the feature classes.
    const auto get = [&](const char* name) { return table.GetAttribute(name).getter(made); };
    const auto set = [&](const char* name, const AttributeValue& v) { table.GetAttribute(name).setter(made, v); };
    // The kind of each value matters here: 64u is stored as unsigned, 1 as int and 0.25f as float,
    // and what the getter returns must compare equal to it.
    const struct
    {
        const char* name;
        AttributeValue value;
    } written[] = {
        {"feedback-history-size", AttributeValue(64u)},
        {"feedback-smooth-window", AttributeValue(3u)},
        {"feedback-data-type", AttributeValue(1)},
        {"feedback-reverse", AttributeValue(true)},
        {"mod-amount-click", AttributeValue(static_cast<int>(juce::ModifierKeys::ctrlModifier))},
        {"mod-dead-zone", AttributeValue(0.25f)},
        {"mod-color", AttributeValue(juce::Colour(0xFF102030u))},
        {"fader-shape", AttributeValue(2)},
        {"fader-glow-size", AttributeValue(3.5f)},
    };
    for (const auto& w : written)
    {
        set(w.name, w.value);
        EXPECT_TRUE(get(w.name) == w.value) << w.name << ": " << get(w.name).ToString();
    }
    // Each value misses the range of its member. -1 has no place in an unsigned size, 2 to the
    // power of 33 is larger than 32 bits can hold, and plus or minus 2 to the power of 40 lies
    // outside an int. Cut down silently, several of them would turn into a plausible 0.
    const struct
    {
        const char* name;
        AttributeValue value;
    } refused[] = {
        {"feedback-history-size", AttributeValue(-1)},
        {"feedback-data-size", AttributeValue(uint64_t{1} << 33)},
        {"feedback-data-type", AttributeValue(int64_t{1} << 40)},
        {"mod-base-click", AttributeValue(int64_t{-1} << 40)},
        {"fader-shape", AttributeValue(int64_t{1} << 40)},
    };
    for (const auto& r : refused)
    {
        // Kept as text just before the attempt, since the loop above has already changed some of
        // these members from their defaults.
        const std::string before = get(r.name).ToString();
        EXPECT_THROW(set(r.name, r.value), std::out_of_range) << r.name;
        EXPECT_EQ(get(r.name).ToString(), before) << r.name;
    }
}

TEST(SliderSecondary, ShiftOrTheRightButtonSendTheGestureToTheSecondaryParameter)
{
    Rig rig;
    for (const bool both : {false, true})
    {
        SCOPED_TRACE(both);
        // The flag changes only what is drawn: with both parameters shown the slider keeps drawing
        // the main one during a secondary edit, otherwise it switches to the secondary one. Where
        // the gesture goes is the same in both rounds.
        rig.Make("<softbar param='7' type='double' show-both-params='" + std::string(both ? "1" : "0") + "'>" +
                 kSecondaryChild + "</softbar>");
        const WithSecondaryParam& part = rig.Part<WithSecondaryParam>();
        // Plain gestures stay on the main parameter; double clicks follow the keys.
        EXPECT_EQ(rig.Redirect(ISlider::kMouseDown, kLeft), kMain);
        EXPECT_EQ(rig.Redirect(ISlider::kMouseDrag, kLeft), kMain);
        EXPECT_EQ(rig.Redirect(ISlider::kMouseUp, 0), kMain);
        EXPECT_EQ(rig.Redirect(ISlider::kMouseDoubleClick, kLeft), kMain);
        EXPECT_EQ(rig.Redirect(ISlider::kMouseDoubleClick, kLeft | kShift), kSecondary);
        // An index already pointed elsewhere is left alone.
        EXPECT_EQ(rig.Redirect(ISlider::kMouseDown, kShift | kLeft, kAmount), kAmount);
        // Nothing so far has opened an edit: the double click with shift is sent to the secondary
        // parameter but starts no drag, and the press that came with another id was left alone.
        EXPECT_FALSE(part.IsEditing());

        // Shift with the left button and the right button alone are two ways into the same edit,
        // so both go through the whole sequence of press, drag and release.
        for (const int press : {kShift | kLeft, kRight})
        {
            EXPECT_EQ(rig.Redirect(ISlider::kMouseDown, press), kSecondary);
            EXPECT_TRUE(part.IsEditing());
            // Checked between the press and the release, the only time at which the drawn
            // parameter can differ from the main one.
            EXPECT_EQ(rig.slider->GetDrawnParamId(), both ? kMain : kSecondary);
            // The keys let go mid-drag: the drag stays on the secondary parameter; the release
            // ends the edit and goes on as the main parameter's (the slider still closes the
            // secondary one's gesture, the one it opened).
            EXPECT_EQ(rig.Redirect(ISlider::kMouseDrag, kLeft), kSecondary);
            EXPECT_EQ(rig.Redirect(ISlider::kMouseUp, 0), kMain);
            EXPECT_FALSE(part.IsEditing());
            EXPECT_EQ(rig.slider->GetDrawnParamId(), kMain);
            // Released with the keys still held, it is the secondary parameter's.
            EXPECT_EQ(rig.Redirect(ISlider::kMouseDown, press), kSecondary);
            EXPECT_EQ(rig.Redirect(ISlider::kMouseUp, press), kSecondary);
            EXPECT_FALSE(part.IsEditing());
        }
    }
}

TEST(SliderSecondary, TheSecondaryDragIsCoarseUnlessCtrlAndTheTooltipLineFollowsTheFlag)
{
    Rig rig;
    ISlider& made = rig.Make("<softbar param='7' type='double' sensitivity='0.01'>" + kSecondaryChild + "</softbar>");
    EXPECT_FLOAT_EQ(made.GetMouseSensitivity(rig.Event(kShift | kLeft), kSecondary), 0.01f);
    EXPECT_FLOAT_EQ(made.GetMouseSensitivity(rig.Event(kRight), kSecondary), 0.01f);
    // 1000 comes back where the feature leaves the choice to the slider. It is not a speed to drag
    // with: for the same event GetEffectiveSensitivity below answers 0.01 * 0.0625 = 0.000625, the
    // slider's own fine drag.
    EXPECT_FLOAT_EQ(made.GetMouseSensitivity(rig.Event(kShift | kCtrl | kLeft), kSecondary), 1000.0f);
    EXPECT_FLOAT_EQ(made.GetMouseSensitivity(rig.Event(kLeft), kMain), 1000.0f);
    // What the slider drags with: coarse, fine with ctrl, fine for a right-button drag of the main one.
    EXPECT_FLOAT_EQ(made.GetEffectiveSensitivity(rig.Event(kRight), kSecondary), 0.01f);
    // The right button means two things: on the secondary parameter it is what selected it, so the
    // drag stays coarse; on the main one it asks for the fine drag, as ctrl does.
    EXPECT_FLOAT_EQ(made.GetEffectiveSensitivity(rig.Event(kShift | kCtrl | kLeft), kSecondary), 0.000625f);
    EXPECT_FLOAT_EQ(made.GetEffectiveSensitivity(rig.Event(kRight), kMain), 0.000625f);

    rig.generator.mParams[kSecondary].mValue = 0.25f;
    auto list = rig.Describe();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].mParamId, kMain);
    EXPECT_EQ(list[1].mParamId, kSecondary);
    EXPECT_EQ(list[1].mDisplayName, "Display P9");
    EXPECT_EQ(list[1].mSecond, 0);
    // Starts a secondary edit through the hook, so that the next description is made in the middle
    // of it. mSecond then goes from 0 to 1, while the order and number of the entries stay the
    // same.
    rig.Redirect(ISlider::kMouseDown, kShift | kLeft);
    list = rig.Describe();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].mSecond, 1);
    // Ends the edit opened above, so the sequence is complete before the slider is replaced.
    rig.Redirect(ISlider::kMouseUp, 0);

    rig.Make("<softbar param='7' type='double' hide-secondary-tooltip='1'>" + kSecondaryChild + "</softbar>");
    list = rig.Describe();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mParamId, kMain);
}

TEST(SliderSecondary, ShowBothDrawsTheSecondaryMarkerAndRepaintsOnlyWhenItMoves)
{
    Rig rig;
    rig.generator.mParams[kSecondary].mValue = 0.25f;
    // The foreground and background are greys, whose equal channels give Count a difference of 0.
    // Blue pixels can therefore come only from the secondary marker.
    const std::string colours = "fg-color='0xFF404040' bg-color='0xFF101010' secondary-color='0xFF0000FF'";
    rig.Make("<softbar param='7' type='double' " + colours + ">" + kSecondaryChild + "</softbar>");
    EXPECT_EQ(Count(rig.Paint(), 0xFF0000FFu), 0);
    rig.Make("<softbar param='7' type='double' show-both-params='1' " + colours + ">" + kSecondaryChild + "</softbar>");
    const SolvaneTest::Canvas low = rig.Paint();
    EXPECT_GT(Count(low, 0xFF0000FFu), 0);
    // Moves the parameter and tells the slider. The second picture is compared with the one taken
    // before, which is why that one was kept.
    rig.Report(kSecondary, 0.75f);
    const SolvaneTest::Canvas high = rig.Paint();
    EXPECT_GT(Count(high, 0xFF0000FFu), 0);
    // The marker moved up the bar.
    int lowRow = -1, highRow = -1;
    for (int y = 0; y < 200; ++y)
    {
        // Uses the same margin of 60 as Count, but keeps the row: scanning column 20 from the top,
        // the first blue pixel is the marker's upper edge. Rows count downwards, so a marker that
        // has moved up has the smaller number.
        const auto blue = [](juce::Colour c) { return c.getBlue() - std::max(c.getRed(), c.getGreen()) > 60; };
        if (lowRow == -1 && blue(low.At(20, y)))
            lowRow = y;
        if (highRow == -1 && blue(high.At(20, y)))
            highRow = y;
    }
    EXPECT_LT(highRow, lowRow);
}

TEST(SliderModulation, AssignModeDragsTheAmountWithItsClickMasks)
{
    Rig rig;
    // A gesture goes to the amount when the keys of mod-amount-click are held, and to the
    // parameter when those of mod-base-click are. With both sets held the larger one wins:
    // ctrl+alt beats shift, while ctrl against shift is a tie and goes to the parameter. An empty
    // amount set counts as held, so by default a plain drag already moves the amount.
    const struct
    {
        const char* masks;
        int mods;
        int32_t expected;
    } cases[] = {
        // Defaults: no amount keys, shift keeps the gesture on the parameter.
        {"", kLeft, kAmount},
        {"", kLeft | kShift, kMain},
        {"mod-amount-click='ctrl' mod-base-click='shift'", kLeft, kMain},
        {"mod-amount-click='ctrl' mod-base-click='shift'", kLeft | kCtrl, kAmount},
        // Both sets held and the base set as large: the parameter itself.
        {"mod-amount-click='ctrl' mod-base-click='shift'", kLeft | kCtrl | kShift, kMain},
        {"mod-amount-click='ctrl+alt' mod-base-click='shift'", kLeft | kCtrl | kShift | juce::ModifierKeys::altModifier,
         kAmount},
        {"mod-amount-click='right' mod-base-click='shift'", kRight, kAmount},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.masks) + " " + std::to_string(c.mods));
        // With mod-assign-always-on the slider is in assign mode from the start, so no call to
        // SetAssignMode is needed before the press.
        rig.Make("<softbar param='7' type='modfader' fader-size='8' mod-assign-always-on='1' " + std::string(c.masks) +
                 ">" + kAmountChild + "</softbar>");
        EXPECT_EQ(rig.Redirect(ISlider::kMouseDown, c.mods), c.expected);
        // The release ends the press's gesture whatever keys are held by then.
        EXPECT_EQ(rig.Redirect(ISlider::kMouseUp, c.mods ^ kCtrl), c.expected);
    }
    // Outside assign mode nothing is redirected.
    rig.Make("<softbar param='7' type='modfader' fader-size='8'>" + kAmountChild + "</softbar>");
    EXPECT_EQ(rig.Redirect(ISlider::kMouseDown, kLeft), kMain);
    // The mode is switched on the existing slider: the same press that went to the parameter a
    // moment ago now goes to the amount, without the slider being made again.
    rig.Part<WithModulationDisplay>().SetAssignMode(true);
    EXPECT_EQ(rig.Redirect(ISlider::kMouseDown, kLeft), kAmount);
    rig.Redirect(ISlider::kMouseUp, 0);
}

TEST(SliderModulation, TheAmountDragsAt1Over375PerPixelWithDeadZones)
{
    Rig rig;
    ISlider& made =
        rig.Make("<softbar param='7' type='modfader' fader-size='8' mod-assign-always-on='1'>" + kAmountChild + "</softbar>");
    // 1 / 375 is 0.0026667, so 375 px run through the whole amount. With ctrl the feature answers
    // 1000 and leaves the speed to the slider, and it does the same for the main parameter.
    EXPECT_FLOAT_EQ(made.GetMouseSensitivity(rig.Event(kLeft), kAmount), 0.0026666666f);
    EXPECT_FLOAT_EQ(made.GetMouseSensitivity(rig.Event(kLeft | kCtrl), kAmount), 1000.0f);
    EXPECT_FLOAT_EQ(made.GetMouseSensitivity(rig.Event(kLeft), kMain), 1000.0f);
    // The reversed amount keeps its speed and changes its sign. The reference made belongs to the
    // slider before this one, so the checks from here on go through rig.slider.
    rig.Make("<softbar param='7' type='modfader' fader-size='8' mod-assign-always-on='1' mod-reverse='1'>" + kAmountChild +
             "</softbar>");
    EXPECT_FLOAT_EQ(rig.slider->GetMouseSensitivity(rig.Event(kLeft), kAmount), -0.0026666666f);
    // Reversed with ctrl: the slider's own fine drag, turned round; the fader is not asked.
    EXPECT_FLOAT_EQ(rig.slider->GetMouseSensitivity(rig.Event(kRight), kAmount), -1000.0f);

    rig.Make("<softbar param='7' type='modfader' fader-size='8' mod-assign-always-on='1'>" + kAmountChild + "</softbar>");
    // The hold is 0.075 wide, and past it the value trails the target by that much. From 0.6 down
    // to a target of 0.45 the amount stays at 0.5; at 0.42 it is 0.42 + 0.075 = 0.495, at 0.40 it
    // is 0.475. Upwards, 0.6 gives 0.525. The other bases put a second hold where the modulated
    // range meets an end: with a base of 0.8 an amount of 0.6 adds 2 * 0.1 and just reaches 1,
    // with 0.2 an amount of 0.4 just reaches 0.
    const struct
    {
        float base, start, target, value;
        bool reanchor;
    } cases[] = {
        // From 0.6 downwards: held at no modulation until the target passes 0.425.
        {0.5f, 0.6f, 0.55f, 0.55f, false},
        {0.5f, 0.6f, 0.45f, 0.5f, false},
        {0.5f, 0.6f, 0.43f, 0.5f, false},
        {0.5f, 0.6f, 0.42f, 0.495f, false},
        {0.5f, 0.6f, 0.40f, 0.475f, true},
        {0.5f, 0.4f, 0.6f, 0.525f, true},
        {0.5f, 0.5f, 0.505f, 0.505f, false},
        {0.5f, 0.5f, 0.52f, 0.52f, true},
        // A base of 0.99: a centre crossing answers at once, without the edge hold.
        {0.99f, 0.6f, 0.45f, 0.5f, false},
        // A base of 0.8: the range leaves the top at an amount of 0.6 and is held there.
        {0.8f, 0.65f, 0.58f, 0.6f, false},
        {0.8f, 0.65f, 0.5f, 0.575f, true},
        // A base of 0.2: the range reaches below 0 at an amount of 0.4.
        {0.2f, 0.45f, 0.38f, 0.4f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.base) + " " + std::to_string(c.start) + " -> " + std::to_string(c.target));
        // The base is read from the main parameter at the time of the call, so it can change from
        // row to row without a new slider.
        rig.generator.mParams[kMain].mValue = c.base;
        // The hook takes the start and the distance from it; the table lists the target because
        // the holds are easier to follow that way. mReanchor tells the caller that the drag should
        // go on from the returned value.
        const ISlider::DraggedValue dragged = rig.slider->ComputeDraggedValue(c.start, c.target - c.start, kAmount);
        EXPECT_NEAR(dragged.mValue, c.value, 1e-5);
        EXPECT_EQ(dragged.mReanchor, c.reanchor);
    }
    // The main parameter drags freely; a dead zone of 0 leaves the amount free too.
    EXPECT_FLOAT_EQ(rig.slider->ComputeDraggedValue(0.6f, -0.2f, kMain).mValue, 0.4f);
    rig.Make("<softbar param='7' type='modfader' fader-size='8' mod-dead-zone='0'>" + kAmountChild + "</softbar>");
    EXPECT_FLOAT_EQ(rig.slider->ComputeDraggedValue(0.6f, -0.2f, kAmount).mValue, 0.4f);
}

TEST(SliderModulation, AssignModeDrawsTheSpanTellsTheManagerAndShowsTheAmountLine)
{
    Rig rig;
    // Each colour is told apart by its strong channels: green for the span, cyan for a missing
    // amount, red and green at 0x80 for the inactive span. The feedback marker is left at its own
    // colour and counted as pure red, so none of the four is mistaken for another.
    const std::string look = "fg-color='0xFF404040' bg-color='0xFF101010' mod-color='0xFF00FF00' "
                             "mod-no-amount-color='0xFF00FFFF' mod-inactive-color='0xFF808000' ";
    const std::string children = kAmountChild + "<multiple_params param='13' title='feedback'/>" +
                                 "<multiple_params param='15' title='mod-activated'/>";
    // The four int fields act as flags: each is compared with whether any pixel of its colour was
    // found, so the exact size of what is drawn is not fixed here.
    const struct
    {
        std::string attributes;
        float amount, activated;
        bool assign;
        int span, noAmount, inactive, feedback; // pixels: more than 0 when set
    } cases[] = {
        {"", 0.75f, 1.0f, false, 0, 0, 0, 1},
        {"", 0.75f, 1.0f, true, 1, 0, 0, 1},
        {"", 0.75f, 0.0f, true, 0, 0, 1, 1},
        // No amount: nothing more, and with the feedback drawn after the span not even that.
        {"", 0.5f, 1.0f, true, 0, 0, 0, 1},
        {"feedback-over-modulation='1'", 0.5f, 1.0f, true, 0, 0, 0, 0},
        {"show-empty-amount='1'", 0.5f, 1.0f, true, 0, 1, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes + " " + std::to_string(c.amount) + " " + std::to_string(c.assign));
        rig.generator.mParams[kMain].mValue = 0.3f;
        rig.generator.mParams[kFeedback].mValue = 0.9f;
        rig.generator.mParams[kAmount].mValue = c.amount;
        rig.generator.mParams[kActivated].mValue = c.activated;
        ISlider& made = rig.Make("<softbar param='7' type='modfader' fader-size='8' " + look + c.attributes + ">" +
                                 children + "</softbar>");
        std::vector<int> told;
        DeclarativeUI::SignalSlotRecord record;
        // The listener has to be connected before SetAssignMode, because that call sends the
        // signal; connected later, it would miss the report that is checked first.
        ASSERT_TRUE(made.GetSignal("HasModulation", record));
        boost::any_cast<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>*>(record.mHandle)
            ->connect(0, [&told](int on) { told.push_back(on); });
        rig.Part<WithModulationDisplay>().SetAssignMode(c.assign);
        EXPECT_EQ(made.GetFeatureDisplayMode(), c.assign ? 2 : 0);
        if (c.assign)
        {
            // This first report looks at the amount alone: the row with the activation switch at 0
            // and an amount of 0.75 still expects a 1. The comparison with 0.5 is exact, which is
            // fine as 0.5 has an exact float.
            EXPECT_EQ(told, std::vector<int>({c.amount != 0.5f ? 1 : 0}));
        }
        const SolvaneTest::Canvas canvas = rig.Paint();
        EXPECT_EQ(Count(canvas, 0xFF00FF00u) > 0, c.span > 0);
        EXPECT_EQ(Count(canvas, 0xFF00FFFFu) > 0, c.noAmount > 0);
        EXPECT_EQ(Count(canvas, 0xFF808000u) > 0, c.inactive > 0);
        EXPECT_EQ(Count(canvas, 0xFFFF0000u) > 0, c.feedback > 0);
        // The amount and its switch report back while assigned; the other parameters do not.
        told.clear();
        // The amount goes to 0.25, which is no longer neutral in any row, so the answer now
        // depends on the switch: 1 where it is on, 0 in the row where it is off. The parameter
        // reported after it does not belong to this slider and must add nothing to the list, hence
        // exactly one entry.
        rig.Report(kAmount, 0.25f);
        rig.Report(kSecondary, 0.25f);
        if (c.assign)
        {
            EXPECT_EQ(told, std::vector<int>({c.activated > 0.5f ? 1 : 0}));
        }
        else
        {
            EXPECT_TRUE(told.empty());
        }
    }
}

TEST(SliderModulation, ReversedAmountTextsTurnTheirSignAndColourSlotsKeepUnreadableTexts)
{
    // Only a text that starts with a number other than zero changes. What follows the number
    // stays, so "12 %" becomes "-12 %"; both spellings of zero keep their form and do not become
    // "-0".
    const struct
    {
        const char* text;
        const char* flipped;
    } cases[] = {{"0.25", "-0.25"}, {"-0.25", "0.25"}, {"0", "0"}, {"", ""}, {"abc", "abc"}, {"12 %", "-12 %"},
                 {"0.00", "0.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(WithModulationDisplay::FlipSignText(c.text), c.flipped) << c.text;

    // Created before the rig so that it is already listening when the slider is made and its slots
    // are called; the counts at the end of the test come from it.
    SolvaneTest::LogCapture log("LogInRelease 1\ngui debug\n");
    Rig rig;
    rig.generator.mParams[kAmount].mValue = 0.25f;
    rig.Make("<softbar param='7' type='doubleandmod' mod-reverse='1' mod-color='0xFF00FF00'>" + kSecondaryChild +
             kAmountChild + "</softbar>");
    EXPECT_EQ(rig.Describe().size(), 2u);
    // The amount line exists only in assign mode. It is put between the main and the secondary
    // one, so the secondary entry moves from position 1 to 2.
    rig.Part<WithModulationDisplay>().SetAssignMode(true);
    auto list = rig.Describe();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].mParamId, kAmount);
    // The reversed slider shows the plain text with its sign turned. The amount of 0.25 has no
    // sign of its own, so a minus in front is the whole difference.
    EXPECT_EQ(list[1].mValueText, "-" + rig.slider->GetParamValueText(kAmount));
    EXPECT_EQ(list[1].mColour, 0xFF00FF00u);
    EXPECT_EQ(list[2].mParamId, kSecondary);

    WithModulationDisplay& part = rig.Part<WithModulationDisplay>();
    // The text is hexadecimal with the alpha first, and it is accepted with the 0x prefix, as
    // here, or without it, as in the next slot call.
    CallStringSlot(*rig.slider, "SetModColor", "0x80112233");
    EXPECT_EQ(part.GetAmountColour().getARGB(), 0x80112233u);
    CallStringSlot(*rig.slider, "SetModHoverColor", "FF445566");
    EXPECT_EQ(part.GetHoverColour().getARGB(), 0xFF445566u);
    // One text with no hexadecimal digits, one with no digits at all and one that needs 33 bits.
    // Each must be refused without an exception, since a slot has no caller that could deal with
    // one, and must leave the last good colour in place.
    for (const char* bad : {"zz", "", "0x1FFFFFFFF"})
    {
        EXPECT_NO_THROW(CallStringSlot(*rig.slider, "SetModColor", bad));
        EXPECT_NO_THROW(CallStringSlot(*rig.slider, "SetModHoverColor", bad));
    }
    EXPECT_EQ(part.GetAmountColour().getARGB(), 0x80112233u);
    EXPECT_EQ(part.GetHoverColour().getARGB(), 0xFF445566u);
    // Three unreadable texts went to each slot, so each slot logs three errors.
    EXPECT_EQ(log.Count("gui", CLog::kError, "SetModColor: colour"), 3);
    EXPECT_EQ(log.Count("gui", CLog::kError, "SetModHoverColor: colour"), 3);
}

// The history is a window over the values from all blocks received so far. The test fills it past
// its end, then gives it an empty block and an incomplete one, and last tries a history smaller
// than a block and a window of bytes.
TEST(SliderFeedback, HistoriesOfDataBlocksKeepTheNewestValues)
{
    Rig rig;
    FakeParam& data = rig.generator.mParams[kFeedback];
    data.mDataParam = true;
    // 64 bytes hold the 16 floats of the block filled in below; the size and the block have to
    // agree.
    data.mDataSize = 64;
    std::vector<float> block(16);
    for (int i = 0; i < 16; ++i)
        block[static_cast<std::size_t>(i)] = 0.5f;
    data.mData = Floats(block);
    const std::string child = "<multiple_params param='13' title='feedback'/>";
    rig.Make("<softbar param='7' type='feedback' feedback-smooth-window='4'>" + child + "</softbar>");
    WithFeedback& part = rig.Part<WithFeedback>();
    // 64 bytes of floats: a window of the whole block and a history of 64 values.
    EXPECT_EQ(part.GetDataSize(), 64u);
    EXPECT_EQ(part.GetHistorySize(), 64u);
    // No block has been read yet, and -1 marks that there is no value.
    EXPECT_FLOAT_EQ(part.GetStatistics().mValue, -1.0f);

    // Update n brings the values n * 16 to n * 16 + 15, divided by 100, so each value tells its
    // place in the sequence. The fourth update fills the 64 places, and the fifth pushes out the
    // oldest 16, which leaves 0.16 at the front.
    for (int update = 0; update < 5; ++update)
    {
        for (int i = 0; i < 16; ++i)
            block[static_cast<std::size_t>(i)] = static_cast<float>(update * 16 + i) / 100.0f;
        data.mData = Floats(block);
        rig.slider->UpdateViewFromModel(kFeedback);
        EXPECT_EQ(part.GetHistory().size(), std::min<std::size_t>(64u, 16u * static_cast<std::size_t>(update + 1)));
    }
    // The newest 64 of 80 values: 0.16 .. 0.79; the average of the newest four.
    EXPECT_FLOAT_EQ(part.GetHistory().front(), 0.16f);
    EXPECT_FLOAT_EQ(part.GetHistory().back(), 0.79f);
    const WithFeedback::Statistics& s = part.GetStatistics();
    EXPECT_NEAR(s.mValue, (0.76f + 0.77f + 0.78f + 0.79f) / 4.0f, 1e-6);
    // The oldest value is left out of the extremes: the minimum is the second oldest.
    EXPECT_FLOAT_EQ(s.mMinimum, 0.17f);
    EXPECT_FLOAT_EQ(s.mMaximum, 0.79f);
    // Positions count from 1 and are divided by the history's size: the newest value is number 64
    // of 64 and gives 1, the second oldest is number 2 and gives 2 / 64.
    EXPECT_FLOAT_EQ(s.mMaximumPosition, 1.0f);
    EXPECT_FLOAT_EQ(s.mMinimumPosition, 2.0f / 64.0f);

    // An empty block changes nothing; a short one is read whole, never beyond its end.
    const std::vector<float> before = part.GetHistory();
    data.mData.clear();
    rig.slider->UpdateViewFromModel(kFeedback);
    EXPECT_EQ(part.GetHistory(), before);
    data.mData = Floats({0.9f, 0.1f});
    data.mData.push_back(7); // a stray byte after the last whole float
    rig.slider->UpdateViewFromModel(kFeedback);
    // An ASSERT, because the next two lines read the places 62 and 63 directly. The two new floats
    // pushed out two old ones, so the length stays at 64.
    ASSERT_EQ(part.GetHistory().size(), 64u);
    EXPECT_FLOAT_EQ(part.GetHistory()[62], 0.9f);
    EXPECT_FLOAT_EQ(part.GetHistory()[63], 0.1f);

    // A history shorter than a block keeps the block's newest values.
    data.mData = Floats(block);
    // Making a new slider replaces the one part refers to, so from here on the feature is fetched
    // again for each check.
    rig.Make("<softbar param='7' type='feedback' feedback-history-size='6'>" + child + "</softbar>");
    rig.slider->UpdateViewFromModel(kFeedback);
    // The block still holds the last update, 0.64 to 0.79, so six places keep 0.74 to 0.79.
    const std::vector<float> expected(block.end() - 6, block.end());
    EXPECT_EQ(rig.Part<WithFeedback>().GetHistory(), expected);

    // Bytes scaled by 1/255, a window inside the data.
    data.mData = {0, 51, 102, 255, 0, 0};
    // With an offset of 1 and a size of 3 only 51, 102 and 255 are read, which gives 0.2, 0.4 and
    // 1. The zeros around them would show in the history if the window were off by one. The second
    // slider asks for bytes 4 to 6 of a block of six, and 4 + 3 = 7 is refused when it is made.
    data.mDataSize = 6;
    rig.Make("<softbar param='7' type='feedback' feedback-data-type='byte' feedback-data-offset='1' "
             "feedback-data-size='3' feedback-history-size='10'>" + child + "</softbar>");
    rig.slider->UpdateViewFromModel(kFeedback);
    EXPECT_EQ(rig.Part<WithFeedback>().GetHistory(), std::vector<float>({0.2f, 0.4f, 1.0f}));
    EXPECT_EQ(rig.Fails("<softbar param='7' type='feedback' feedback-data-type='byte' feedback-data-offset='4' "
                        "feedback-data-size='3'>" + child + "</softbar>"),
              "S: bad data size. Param has size 6, feedback-data-offset is 4, feedback-data-size is 3(total: 7).");
}

TEST(SliderFeedback, PlainValuesRepaintOnChangeAndTheAssignedParameterHidesTheMarker)
{
    Rig rig;
    // Parameter 15 has the title assigned here and decides whether the marker is shown at all.
    const std::string children = "<multiple_params param='13' title='feedback'/>"
                                 "<multiple_params param='15' title='assigned'/>";
    rig.generator.mParams[kFeedback].mValue = 0.8f;
    rig.generator.mParams[kActivated].mValue = 1.0f;
    ISlider& made = rig.Make("<softbar param='7' type='feedback' feedback-hide-main-param='1' "
                             "fg-color='0xFF404040' bg-color='0xFF101010'>" + children + "</softbar>");
    WithFeedback& part = rig.Part<WithFeedback>();
    EXPECT_GT(Count(rig.Paint(), 0xFFFF0000u), 0);
    // Changing the assigned parameter to 0 takes effect on the existing slider: the marker is gone
    // from the next picture and the display mode falls from 2 to 0. With 1 both come back.
    rig.Report(kActivated, 0.0f);
    EXPECT_FALSE(part.IsFeedbackShown());
    EXPECT_EQ(made.GetFeatureDisplayMode(), 0);
    EXPECT_EQ(Count(rig.Paint(), 0xFFFF0000u), 0);
    rig.Report(kActivated, 1.0f);
    EXPECT_TRUE(part.IsFeedbackShown());
    EXPECT_EQ(made.GetFeatureDisplayMode(), 2);
    // The slot hides the marker although the assigned parameter is at 1, so the two switches work
    // separately. The next call turns it on again for the last check.
    CallIntSlot(made, "ShowHideFeedback", 0);
    EXPECT_FALSE(part.IsFeedbackShown());
    CallIntSlot(made, "ShowHideFeedback", 1);
    rig.Report(kFeedback, 0.2f);
    // For a parameter that is a plain number the value shown is the number itself; no window or
    // history comes into it.
    EXPECT_FLOAT_EQ(part.GetStatistics().mValue, 0.2f);
}

TEST(SliderMagnetism, ZonesBendTheDragAndAMagnetHoldsATenthOfTheTravel)
{
    Rig rig;
    // The magnet is written last although it lies in the middle, so the check on sorted[1] shows
    // that the zones are put in order by where they start. Together they cover 0 to 1 without a
    // gap.
    const std::string zones = "<zone from='0' to='0.45' val-from='0' val-to='0.5'/>"
                              "<zone from='0.55' to='1' val-from='0.5' val-to='1'/>"
                              "<zone from='0.45' to='0.55' val='0.5'/>";
    rig.generator.mParams[kMain].mValue = 0.0f;
    rig.Make("<softbar param='7' type='doublemagnetic'>" + kSecondaryChild + zones + "</softbar>");
    const auto& sorted = rig.Part<WithMagnetism>().GetZones();
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_FLOAT_EQ(sorted[1].mFrom, 0.45f);
    // Travel positions from 0 to 1 in hundredths: the value stays 0.5 for ten of them.
    int held = 0;
    for (int i = 0; i <= 100; ++i)
    {
        // Starts from 0 on each pass, so the distance is also the travel position. Within a zone
        // the value runs evenly from val-from to val-to: position 0.2 gives 0.2 / 0.45 * 0.5 =
        // 0.222.
        const float value = rig.slider->ComputeDraggedValue(0.0f, static_cast<float>(i) / 100.0f, kMain).mValue;
        held += std::fabs(value - 0.5f) < 1e-6f ? 1 : 0;
        if (i == 20)
        {
            EXPECT_NEAR(value, 20.0f / 100.0f / 0.45f * 0.5f, 1e-6);
        }
    }
    EXPECT_EQ(held, 11); // 0.45 .. 0.55 inclusive of the next zone's start value
    // From the magnet, half its width lies on either side.
    EXPECT_NEAR(rig.slider->ComputeDraggedValue(0.5f, 0.04f, kMain).mValue, 0.5f, 1e-6);
    // The value 0.5 stands for the middle of the magnet, position 0.5. 0.1 further is 0.6, which
    // lies 0.05 inside the last zone, and 0.05 / 0.45 * 0.5 adds 0.056 to 0.5.
    EXPECT_NEAR(rig.slider->ComputeDraggedValue(0.5f, 0.1f, kMain).mValue, 0.5f + 0.05f / 0.45f * 0.5f, 1e-5);
    // The end of the last zone lies in none; with wrapping 1.2 becomes 0.2.
    EXPECT_FLOAT_EQ(rig.slider->ComputeDraggedValue(1.0f, 0.0f, kMain).mValue, 1.0f);
    rig.Make("<softbar param='7' type='doublemagnetic' value-wrap='1'>" + kSecondaryChild + zones + "</softbar>");
    // 1.2 wraps to the position 0.2 in the first zone, which gives 0.222; without wrapping the
    // value would stay at the top.
    EXPECT_NEAR(rig.slider->ComputeDraggedValue(1.0f, 0.2f, kMain).mValue, 0.2f / 0.45f * 0.5f, 1e-5);
    // The secondary parameter is not the drawn one: no opinion.
    EXPECT_FLOAT_EQ(rig.slider->ComputeDraggedValue(0.1f, 0.2f, kSecondary).mValue, 0.3f);
}

// The hooks are called in the order a real drag uses: press, compute, write the value, drag. The
// state moves on with each drag call, so the checks depend on this order.
TEST(SliderMagnetism, ASkippedMagnetIsLeftAtOnceAndTheDragReanchors)
{
    Rig rig;
    rig.generator.mParams[kMain].mValue = 0.5f;
    rig.Make("<softbar param='7' type='doublemagnetic'>" + kSecondaryChild +
             "<zone from='0' to='0.45' val-from='0' val-to='0.5'/>"
             "<zone from='0.45' to='0.55' val='0.5' skip-at-drag-start='1'/>"
             "<zone from='0.55' to='1' val-from='0.5' val-to='1'/></softbar>");
    const WithMagnetism& part = rig.Part<WithMagnetism>();
    // The value lies in the zone with skip-at-drag-start, and that is what makes the press mark
    // the start of a drag.
    rig.Redirect(ISlider::kMouseDown, kLeft);
    EXPECT_TRUE(part.IsAtDragStart());
    // The first step starts at the magnet's edge in the drag's direction.
    const ISlider::DraggedValue first = rig.slider->ComputeDraggedValue(0.5f, 0.01f, kMain);
    // Counted from 0.55, the upper edge of the magnet, 0.01 is already inside the next zone. From
    // the middle of the magnet the same step would still have been held at 0.5.
    EXPECT_NEAR(first.mValue, 0.5f + 0.01f / 0.45f * 0.5f, 1e-5);
    EXPECT_FALSE(first.mReanchor);
    // ComputeDraggedValue only returns the value; the test writes it to the parameter, as the
    // slider would, so the next drag call finds it outside the magnet.
    rig.generator.mParams[kMain].mValue = first.mValue;
    rig.Redirect(ISlider::kMouseDrag, kLeft);
    EXPECT_TRUE(part.IsFirstMove());
    // The second step asks for a new anchor, since the first one was measured from the edge and
    // not from where the drag began.
    EXPECT_TRUE(rig.slider->ComputeDraggedValue(0.5f, 0.02f, kMain).mReanchor);
    rig.Redirect(ISlider::kMouseDrag, kLeft);
    EXPECT_FALSE(part.IsFirstMove());
    // With both states over, zones work as usual again: 0.02 down from the middle is 0.48, still
    // inside the magnet, and the value stays at 0.5.
    EXPECT_FALSE(part.IsAtDragStart());
    // Downwards from the magnet, without the skip, the centre stays the reference.
    EXPECT_NEAR(rig.slider->ComputeDraggedValue(0.5f, -0.02f, kMain).mValue, 0.5f, 1e-6);
}

TEST(SliderMagnetism, WheelStepsJumpToTheNextZone)
{
    Rig rig;
    // Most rows use two zones with a gap between 0.4 and 0.6, values a drag cannot reach. At the
    // edge of the gap one wheel step crosses it; inside a zone the hook declines and the slider's
    // own wheel handling is left to act. A step of 0 is declined as well, even at the edge.
    const struct
    {
        std::string zones;
        float value;
        float deltaY;
        bool taken;
        float after;
    } cases[] = {
        {"<zone from='0' to='0.4' val-from='0' val-to='0.4'/><zone from='0.6' to='1' val-from='0.6' val-to='1'/>", 0.4f,
         1.0f, true, 0.6f},
        {"<zone from='0' to='0.4' val-from='0' val-to='0.4'/><zone from='0.6' to='1' val-from='0.6' val-to='1'/>", 0.6f,
         -1.0f, true, 0.4f},
        // Inside a linear zone the ordinary wheel moves the value.
        {"<zone from='0' to='0.4' val-from='0' val-to='0.4'/><zone from='0.6' to='1' val-from='0.6' val-to='1'/>", 0.2f,
         1.0f, false, 0.2f},
        // At the top zone's top: nowhere to go, the step is swallowed.
        {"<zone from='0' to='0.4' val-from='0' val-to='0.4'/><zone from='0.6' to='1' val-from='0.6' val-to='1'/>", 1.0f,
         1.0f, true, 1.0f},
        // The magnet's upper neighbour starts at its own value: left to the slider.
        {"<zone from='0' to='0.45' val-from='0' val-to='0.5'/><zone from='0.45' to='0.55' val='0.5'/>"
         "<zone from='0.55' to='1' val-from='0.5' val-to='1'/>",
         0.5f, 1.0f, false, 0.5f},
        {"<zone from='0' to='0.4' val-from='0' val-to='0.4'/><zone from='0.6' to='1' val-from='0.6' val-to='1'/>", 0.4f,
         0.0f, false, 0.4f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.deltaY));
        rig.generator.mParams[kMain].mValue = c.value;
        rig.Make("<softbar param='7' type='doublemagnetic' use-wheel='1'>" + kSecondaryChild + c.zones + "</softbar>");
        // The braces set all fields to zero; the struct has no defaults of its own, and the hook
        // is meant to see only the vertical step.
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = c.deltaY;
        int32_t id = kMain;
        // The answer tells whether the step is used up, not whether the value moved: at the top it
        // is taken and the value stays. Where it is declined nothing else runs in this test, so
        // the value must be unchanged.
        EXPECT_EQ(rig.slider->InterceptMouseWheel(rig.Event(0), wheel, id), c.taken);
        EXPECT_NEAR(rig.generator.mParams[kMain].mValue, c.after, 1e-6);
    }
}

TEST(SliderMagnetism, ZoneTooltipsWorkOutTheirExpressionsAndBadOnesAreLogged)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ngui debug\n");
    Rig rig;
    rig.generator.mParams[kMain].mValue = 0.25f;
    // The range from -100 to 100 keeps the plain value apart from the mapped one: 0.25 gives -100
    // + 0.25 * 200 = -50.
    rig.generator.mParams[kMain].mMapping =
        Velmora::MappingTools::MappingDescriptor(Velmora::MappingTools::CreatePotardMappingByName("linear"), -100.0f,
                                                 100.0f, -1, -1, false);
    // nval is the value from 0 to 1, mval the mapped one, and zval the place inside the zone: 0.25
    // lies halfway between 0 and 0.5, so zval * 100 is 50. The number after the colon sets the
    // decimals. A brace that is not closed stays as text, while an unknown name makes the whole
    // entry disappear.
    const struct
    {
        std::string tooltip;
        std::string text; // empty: no entry
    } cases[] = {
        {"At {nval:2}", "At 0.25"},
        {"{zval*100:0}% of the zone, {mval:1} plain", "50% of the zone, -50.0 plain"},
        {"no braces", "no braces"},
        {"open {nval", "open {nval"},
        {"{speed:2}", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tooltip);
        // The slider's own tooltip is turned on and the secondary one off, so the list can hold
        // only what the zone supplies.
        rig.Make("<softbar param='7' type='doublemagnetic' slider-tooltip='1' hide-secondary-tooltip='1'>" +
                 kSecondaryChild + "<zone from='0' to='0.5' val-from='0' val-to='0.5' tooltip='" + c.tooltip + "'/>" +
                 "<zone from='0.5' to='1' val-from='0.5' val-to='1'/></softbar>");
        // A zone with a tooltip turns the slider's own description off.
        EXPECT_FALSE(rig.slider->mSliderTooltip);
        const auto list = rig.Describe();
        if (c.text.empty())
        {
            EXPECT_TRUE(list.empty());
            // The expression is worked out when the description is asked for, and one call leaves
            // one error in the log.
            EXPECT_EQ(log.Count("gui", CLog::kError, "SFailed to evaluate expression {speed:2}"), 1);
            continue;
        }
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].mParamId, kMain);
        EXPECT_EQ(list[0].mValueText, c.text);
    }
    // A zone without a tooltip gives the slider's own line back; the secondary line stays.
    rig.generator.mParams[kMain].mValue = 0.75f;
    rig.Make("<softbar param='7' type='doublemagnetic'>" + kSecondaryChild +
             "<zone from='0' to='0.5' val-from='0' val-to='0.5' tooltip='low'/>"
             "<zone from='0.5' to='1' val-from='0.5' val-to='1'/></softbar>");
    const auto list = rig.Describe();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mParamId, kSecondary);
    // No zone has a tooltip here, so the ordinary pair of main and secondary line appears.
    rig.Make("<softbar param='7' type='doublemagnetic'>" + kSecondaryChild +
             "<zone from='0' to='1' val-from='0' val-to='1'/></softbar>");
    const auto both = rig.Describe();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].mParamId, kMain);
    EXPECT_EQ(both[1].mParamId, kSecondary);

    // A zone takes either one val or both val-from and val-to, and the limits have to fit the
    // choice: a zone from 0.5 to 0.5 has no length over which a value could run. Giving only
    // val-from makes val-to required.
    const struct
    {
        std::string zone;
        std::string message;
    } bad[] = {
        {"<zone from='0.5' to='0.5' val-from='0' val-to='1'/>",
         "(S) WithMagnetism: punctual zone can't have a val-from and a val-to"},
        {"<zone from='0.6' to='0.5' val='0.5'/>",
         "(S) WithMagnetism: zone attribute 'to' must be greater than attribute 'from'."},
        {"<zone from='0' to='0.5' val-from='0' val-to='1' skip-at-drag-start='1'/>",
         "(S) WithMagnetism: skip-at-drag-start is only for zones with a single 'val'."},
        {"<zone to='0.5' val='0.5'/>", "zone (S): Attribute (from) required not defined"},
        {"<zone from='0' to='0.5' val-from='0'/>", "zone (S): Attribute (val-to) required not defined"},
    };
    // The secondary child is included so that its own check passes and the complaint can come only
    // from the zone.
    for (const auto& c : bad)
        EXPECT_EQ(rig.Fails("<softbar param='7' type='doublemagnetic'>" + kSecondaryChild + c.zone + "</softbar>"),
                  c.message);
}

TEST(SliderMappedSensitivity, TheCurveGivesTheSensitivityOfTheValue)
{
    Rig rig;
    // The sensitivity runs from the minimum at 0 to the maximum at 1: for 0.001 and 0.01 a value
    // of 0.5 gives 0.001 + 0.5 * 0.009 = 0.0055. The bipolar form uses twice the distance from
    // 0.5, so 0.25 and 0.75 give 0.0055 and both ends give 0.01. Without limits it is 0.004
    // throughout. Ctrl or the right button multiply the result by 0.0625, which turns 0.004 into
    // 0.00025.
    const struct
    {
        std::string attributes;
        float value;
        bool canReset;
        int mods;
        float sensitivity;
    } cases[] = {
        {"", 0.3f, true, kLeft, 0.004f},
        {"", 0.3f, true, kLeft | kCtrl, 0.00025f},
        {"", 0.3f, true, kRight, 0.00025f},
        {"min-sensitivity='0.001' max-sensitivity='0.01'", 0.5f, true, kLeft, 0.0055f},
        {"min-sensitivity='0.001' max-sensitivity='0.01'", 0.5f, true, kLeft | kCtrl, 0.0055f * 0.0625f},
        {"min-sensitivity='0.001' max-sensitivity='0.01'", 0.0f, true, kLeft, 0.001f},
        {"min-sensitivity='0.001' max-sensitivity='0.01' reverse='1'", 0.0f, true, kLeft, 0.01f},
        {"min-sensitivity='0.001' max-sensitivity='0.01' bipolar-sensitivity='1'", 0.5f, true, kLeft, 0.001f},
        {"min-sensitivity='0.001' max-sensitivity='0.01' bipolar-sensitivity='1'", 0.75f, true, kLeft, 0.0055f},
        {"min-sensitivity='0.001' max-sensitivity='0.01' bipolar-sensitivity='1'", 0.25f, true, kLeft, 0.0055f},
        {"min-sensitivity='0.001' max-sensitivity='0.01' bipolar-sensitivity='1'", 1.0f, true, kLeft, 0.01f},
        {"min-sensitivity='0.001' max-sensitivity='0.01' bipolar-sensitivity='1'", 0.0f, true, kLeft, 0.01f},
        // Without a default to reset to, the plain value.
        {"min-sensitivity='0.001' max-sensitivity='0.01' bipolar-sensitivity='1'", 0.0f, false, kLeft, 0.001f},
        // A larger minimum makes the curve fall.
        {"min-sensitivity='0.01' max-sensitivity='0.001'", 1.0f, true, kLeft, 0.001f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes + " " + std::to_string(c.value));
        rig.generator.mParams[kMain].mValue = c.value;
        // Set for each row, as the rows share the parameter and one of them needs it off.
        rig.generator.mParams[kMain].mCanReset = c.canReset;
        ISlider& made = rig.Make("<textslider param='7' type='mapped_sensitivity' " + c.attributes + "/>");
        // The tolerance is far below the smallest result, 0.00025; a usual one such as 1e-4 would
        // hardly tell the rows apart.
        EXPECT_NEAR(made.GetMouseSensitivity(rig.Event(c.mods), kMain), c.sensitivity, 1e-7);
    }
    // An unknown curve name has to stop the slider from being made. Only the failure is checked,
    // not the wording of its message.
    EXPECT_NE(rig.Fails("<softknob param='7' type='mapped_sensitivity' sensitivity-mapping='Wobbly'/>"), "<no error>");
}
