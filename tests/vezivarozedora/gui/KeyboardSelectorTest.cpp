// The keyboard selector built from its element: what the element may not say, the note values
// in parameters, the zone rules, the zone drag, constant spacing, the hidden full-range form and
// the real keyboard's one parameter per key.
#include "vezivarozedora/src/widgets/KeyboardSelector.h"

#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;

namespace
{
// The pixel checks below compare against these colours, so changing one here means changing them
// there. The trailing space separates the last one from the attributes appended after it.
constexpr const char* kColours = "white-inactive=\"FF8C95A8\" white-active=\"FFF0F0F0\" black-inactive=\"FF202020\" "
                                 "black-active=\"FF36C2BE\" bg-color=\"FF15171C\" ";

// Children are written in the order of the list, and that order matters: the selector refuses a
// NotePressed that is not last. The first of each pair is the role, the second the parameter id.
std::string Selector(const std::string& attributes, const std::vector<std::pair<const char*, int>>& params)
{
    std::string text = "<keyboardselector title=\"K\" x=\"0\" y=\"0\" w=\"360\" h=\"100\" " + std::string(kColours) +
                       attributes + ">";
    for (const auto& [role, id] : params)
        text += "<multiple_params title=\"" + std::string(role) + "\" param=\"" + std::to_string(id) + "\"/>";
    return text + "</keyboardselector>";
}

// Cuts a closing parenthesised part off the message, from its last opening bracket. Text that does
// not end in a bracket is kept whole, so a name in brackets in the middle, such as "(nb-keys)",
// survives.
std::string BuildError(BuiltWidgets& w)
{
    std::string text = w.mBuilder.GetErrorText();
    const std::size_t open = text.rfind('(');
    if (!text.empty() && text.back() == ')' && open != std::string::npos)
        text.erase(open);
    return text;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The length is checked first, because the unsigned subtraction would wrap round for a text
    // shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}

TEST(KeyboardSelector, RefusesWhatItCannotShow)
{
    // The first three ranges fail on their notes: 72 + 61 - 1 = 132 is above 127, 37 is a C#, and
    // 36 + 11 - 1 = 46 is an A#. The 13 keys from 36 end on the C at 48, so those cases get past
    // the key checks and fail on their parameters alone.
    const struct
    {
        std::string document;
        const char* error;
    } cases[] = {
        {Selector("nb-keys=\"61\" first-key=\"72\"", {}), "K: keys must be in [0,127]"},
        {Selector("nb-keys=\"12\" first-key=\"37\"", {}), "K: first key must be white"},
        {Selector("nb-keys=\"11\" first-key=\"36\"", {}), "K: last key must be white"},
        {Selector("nb-keys=\"13\" first-key=\"36\" is-real-kbd=\"1\"", {}), "K: Can't be real kbd if no note linked"},
        {Selector("nb-keys=\"13\" first-key=\"36\"", {{"FirstNote", 20}, {"LastNote", 21}, {"LowFading", 22}}),
         "K: You need to provide both 2 fading parameters or none"},
        {Selector("nb-keys=\"13\" first-key=\"36\"", {{"NotePressed", 30}, {"FirstNote", 20}, {"LastNote", 21}}),
         "K: NotePressed must be the last parameter."},
        {Selector("nb-keys=\"13\" first-key=\"36\"", {{"FirstNote", 20}}),
         "K: KeyboardSelector require both FirstNote and LastNote parameters, or none of them."},
        {Selector("first-key=\"36\"", {}), "K: Attribute (nb-keys) required not defined"},
    };
    for (const auto& c : cases)
    {
        BuiltWidgets w;
        EXPECT_FALSE(w.Build(c.document)) << c.error;
        EXPECT_TRUE(EndsWith(BuildError(w), c.error)) << BuildError(w);
    }
}

TEST(KeyboardSelector, NotesAreWrittenOver127AndReadTimes128)
{
    // The different factors still give each note back: n / 127 * 128 is n + n / 127, whose
    // fraction is cut off for notes below 127. Note 126 gives 126.99 and so 126, while 127 gives
    // 128 and needs the upper limit.
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ(KeyboardSelector::ValueToNote(KeyboardSelector::NoteToValue(note)), note) << note;
    EXPECT_EQ(KeyboardSelector::ValueToNote(1.0f), 127) << "int(128) is limited";
    EXPECT_EQ(KeyboardSelector::ValueToNote(-0.5f), 0);

    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Selector("nb-keys=\"61\" first-key=\"36\"", {{"FirstNote", 20}, {"LastNote", 21}, {"RootNote", 22}})))
        << w.mBuilder.GetErrorText();
    auto* k = w.Get<KeyboardSelector>("K");
    ASSERT_NE(k, nullptr);
    auto trigger = BuiltWidgets::Slot<DeclarativeUI::e_void_int_int>(*k, "SetActiveZone");
    trigger(40, 80);
    EXPECT_FLOAT_EQ(w.mGenerator.mParams[20].mValue, 40.0f / 127.0f);
    EXPECT_FLOAT_EQ(w.mGenerator.mParams[21].mValue, 80.0f / 127.0f);
    // A value with bit 7 set: 127 for the first, 0 for the last.
    trigger(200, 200);
    // The slot does not apply the rule that one end drags the other along, so here the zone stays
    // with its first note above its last.
    EXPECT_EQ(k->GetZoneFirst(), 127);
    EXPECT_EQ(k->GetZoneLast(), 0);
    // Setting the fake value alone changes nothing in the widget; the selector reads it when told
    // through UpdateViewFromModel. 60 / 127 * 128 is 60.47, cut to 60.
    w.mGenerator.mParams[22].mValue = 60.0f / 127.0f;
    k->UpdateViewFromModel(22);
    EXPECT_EQ(k->GetRootNote(), 60);
}

TEST(KeyboardSelector, LastNoteBelowFirstNoteDragsItAlong)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Selector("nb-keys=\"61\" first-key=\"36\"", {{"FirstNote", 20}, {"LastNote", 21}})))
        << w.mBuilder.GetErrorText();
    auto* k = w.Get<KeyboardSelector>("K");
    BuiltWidgets::Slot<DeclarativeUI::e_void_int_int>(*k, "SetActiveZone")(60, 72);
    // The zone is 60 to 72, and the last note moves from outside to 50, below the first. The note
    // that moved wins and the other one follows.
    w.mGenerator.mParams[21].mValue = 50.0f / 127.0f;
    k->UpdateViewFromModel(21);
    EXPECT_EQ(k->GetZoneLast(), 50);
    EXPECT_EQ(k->GetZoneFirst(), 50);
    // The dragged note must also reach its own parameter, not only the display, or the two would
    // disagree.
    EXPECT_EQ(KeyboardSelector::ValueToNote(w.mGenerator.mParams[20].mValue), 50);
    // And the other way round.
    w.mGenerator.mParams[20].mValue = 70.0f / 127.0f;
    k->UpdateViewFromModel(20);
    EXPECT_EQ(k->GetZoneFirst(), 70);
    EXPECT_EQ(KeyboardSelector::ValueToNote(w.mGenerator.mParams[21].mValue), 70);
}

TEST(KeyboardSelector, ZoneDragStopsAtZeroKeepingItsWidth)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Selector("nb-keys=\"61\" first-key=\"0\"", {{"FirstNote", 20}, {"LastNote", 21}})))
        << w.mBuilder.GetErrorText();
    auto* k = w.Get<KeyboardSelector>("K");
    BuiltWidgets::Slot<DeclarativeUI::e_void_int_int>(*k, "SetActiveZone")(5, 40);
    // The middle of the zone moves it.
    const juce::Point<float> middle = k->GetKeyBounds(24).getCentre().toFloat() + juce::Point<float>(0.0f, 30.0f);
    ASSERT_EQ(k->ChooseMode(middle.toInt()), 7);
    w.ShowWindow();
    // The first call only moves the pointer there; the second, with the button, is the press that
    // starts the drag.
    w.Mouse(middle);
    w.Mouse(middle, juce::ModifierKeys::leftButtonModifier);
    // The grab is at key 24, so key 20 shifts the zone by -4 to 1..36. Key 12 would take it below
    // 0, so it stops at 0..35, and keys 4 and 0 leave it there.
    for (int key : {20, 12, 4, 0})
        w.Mouse({static_cast<float>(k->GetKeyBounds(key).getCentreX()), middle.y}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(k->GetZoneFirst(), 0);
    EXPECT_EQ(k->GetZoneLast(), 35) << "the width is kept";
    EXPECT_EQ(KeyboardSelector::ValueToNote(w.mGenerator.mParams[20].mValue), 0);
    EXPECT_EQ(KeyboardSelector::ValueToNote(w.mGenerator.mParams[21].mValue), 35);
    // Right again from where the pointer is.
    w.Mouse({static_cast<float>(k->GetKeyBounds(7).getCentreX()), middle.y}, juce::ModifierKeys::leftButtonModifier);
    w.Mouse({static_cast<float>(k->GetKeyBounds(7).getCentreX()), middle.y});
    EXPECT_EQ(k->GetZoneFirst(), 7);
    EXPECT_EQ(k->GetZoneLast(), 42);
    // Left of the zone the first note follows the pointer, right of it the last one.
    EXPECT_EQ(k->ChooseMode({k->GetKeyBounds(2).getCentreX(), 90}), 0);
    EXPECT_EQ(k->ChooseMode({k->GetKeyBounds(50).getCentreX(), 90}), 1);
}

TEST(KeyboardSelector, ConstantSpacingAndKeyLayout)
{
    {
        // Twelve notes share 360 pixels, 30 each, and black keys get the same full-height cell as
        // white ones, so position and note convert without overlaps.
        BuiltWidgets w;
        ASSERT_TRUE(w.Build(Selector("nb-keys=\"12\" first-key=\"48\" constant-spaced-notes=\"1\"",
                                     {{"FirstNote", 20}, {"LastNote", 21}})))
            << w.mBuilder.GetErrorText();
        auto* k = w.Get<KeyboardSelector>("K");
        for (int note = 48; note < 60; ++note)
        {
            SCOPED_TRACE(note);
            EXPECT_EQ(k->GetKeyBounds(note), juce::Rectangle<int>((note - 48) * 30, 0, 30, 100));
            EXPECT_EQ(k->KeyAtX((note - 48) * 30 + 15), note);
        }
    }
    {
        // 15 white keys over 360 pixels: 24 each; C# 0.95 widths from C, 0.7 of a white key wide.
        BuiltWidgets w;
        ASSERT_TRUE(w.Build(Selector("nb-keys=\"25\" first-key=\"48\"", {{"FirstNote", 20}, {"LastNote", 21}})))
            << w.mBuilder.GetErrorText();
        auto* k = w.Get<KeyboardSelector>("K");
        EXPECT_EQ(k->GetWhiteKeyCount(), 15);
        EXPECT_EQ(k->GetKeyBounds(48), juce::Rectangle<int>(0, 0, 23, 100));
        EXPECT_EQ(k->GetKeyBounds(50), juce::Rectangle<int>(24, 0, 23, 100));
        // C# is centred at 0.95 * 24 = 22.8, rounded to 23, and is 0.7 * 24 = 16.8 wide, cut to
        // 16, hence the left edge at 23 - 8 = 15. Its height is half of the 100 pixels.
        EXPECT_EQ(k->GetKeyBounds(49), juce::Rectangle<int>(23 - 8, 0, 16, 50));
        EXPECT_EQ(k->KeyAtX(k->GetKeyBounds(49).getCentreX()), 49) << "the black key over the white ones";
        EXPECT_EQ(k->KeyAtX(5), 48);
        EXPECT_EQ(k->KeyAtX(36), 50);
        // White keys are drawn one pixel narrower than their 24-pixel step, so the last pixel lies
        // in the gap after key 72 and must still find that key.
        EXPECT_EQ(k->KeyAtX(359), 72);
    }
}

TEST(KeyboardSelector, FullRangeIsNotDrawnWhenAsked)
{
    // Counts the sampled pixels that differ from the background, taking every third in both
    // directions, about 4,000 in all. Zero therefore means that no key shows at the sampled
    // points.
    const auto render = [](const std::string& attributes, int first, int last)
    {
        BuiltWidgets w;
        // EXPECT rather than ASSERT, because the fatal form can only be used in functions
        // returning void and this lambda returns a count.
        EXPECT_TRUE(w.Build(Selector("nb-keys=\"61\" first-key=\"36\" " + attributes, {{"FirstNote", 20}, {"LastNote", 21}})));
        auto* k = w.Get<KeyboardSelector>("K");
        BuiltWidgets::Slot<DeclarativeUI::e_void_int_int>(*k, "SetActiveZone")(first, last);
        const juce::Image image = k->createComponentSnapshot(k->getLocalBounds(), false, 1.0f);
        int differing = 0;
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                differing += image.getPixelAt(x, y) != juce::Colour(0xFF15171Cu) ? 1 : 0;
        return differing;
    };
    // The 61 keys from 36 end at 96, yet the full range is only recognised with 97 as the last
    // note, one past the final key. A zone ending at 96 is still drawn.
    EXPECT_EQ(render("dontDisplayIfAllRangeAvailable=\"1\"", 36, 97), 0);
    EXPECT_GT(render("dontDisplayIfAllRangeAvailable=\"1\"", 36, 96), 1000) << "a zone short of the end is drawn";
    EXPECT_GT(render("", 36, 97), 1000);
}

TEST(KeyboardSelector, RealKeyboardSetsOneParameterPerKey)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Selector("nb-keys=\"61\" first-key=\"36\" is-real-kbd=\"1\"", {{"NotePressed", 1000}})))
        << w.mBuilder.GetErrorText();
    auto* k = w.Get<KeyboardSelector>("K");
    // One id in the document stands for a run of them: note n uses parameter 1000 + n - 36, so 60
    // maps to 1024, 62 to 1026 and the last key, 96, to 1060.
    EXPECT_EQ(k->GetBindings().size(), 61u) << "NotePressed and the 60 parameters after it";
    // A keyboard listener hears after each event whether a button is down.
    struct ButtonState : KeyboardSelector::KeyboardListener
    {
        void KeyboardButtonState(bool down) override { mStates.push_back(down); }
        std::vector<bool> mStates;
    } listener;
    k->AddKeyboardListener(&listener);
    w.ShowWindow();
    // 40 pixels below the centre is y = 90, under the black keys, so the point hits the white key
    // asked for.
    const auto at = [&](int note) { return k->GetKeyBounds(note).getCentre().toFloat() + juce::Point<float>(0.0f, 40.0f); };
    w.Mouse(at(60));
    w.Mouse(at(60), juce::ModifierKeys::leftButtonModifier);
    EXPECT_FLOAT_EQ(w.mGenerator.mParams[1000 + 24].mValue, 1.0f);
    EXPECT_EQ(k->GetHeldKey(), 60);
    ASSERT_FALSE(listener.mStates.empty());
    EXPECT_TRUE(listener.mStates.back()) << "pressed";
    // The button is still held, so this is a glide: the old key's parameter must fall to 0 as the
    // new one rises, or the note would hang.
    w.Mouse(at(62), juce::ModifierKeys::leftButtonModifier);
    EXPECT_FLOAT_EQ(w.mGenerator.mParams[1000 + 24].mValue, 0.0f) << "a glide releases the key left";
    EXPECT_FLOAT_EQ(w.mGenerator.mParams[1000 + 26].mValue, 1.0f);
    EXPECT_TRUE(listener.mStates.back()) << "dragged";
    w.Mouse(at(62));
    EXPECT_FLOAT_EQ(w.mGenerator.mParams[1000 + 26].mValue, 0.0f);
    EXPECT_EQ(k->GetHeldKey(), KeyboardSelector::kNone);
    EXPECT_FALSE(listener.mStates.back()) << "released";
    // The count is kept to show that the parameter change below adds exactly one call, and that
    // none comes after the listener is removed.
    const std::size_t told = listener.mStates.size();
    // The held notes follow their parameters.
    w.mGenerator.mParams[1000 + 5].mValue = 0.8f;
    k->UpdateViewFromModel(1005);
    EXPECT_TRUE(k->IsPressed(41));
    EXPECT_FALSE(k->IsPressed(42));
    // A parameter change tells them too.
    EXPECT_EQ(listener.mStates.size(), told + 1);
    // The listener is told the state of the mouse button, not of the keys: note 41 is held through
    // its parameter, yet the answer is false.
    EXPECT_FALSE(listener.mStates.back());
    // The listener is declared after the widgets and so is destroyed before them; it must be
    // removed while it still exists.
    k->RemoveKeyboardListener(&listener);
    k->UpdateViewFromModel(1005);
    EXPECT_EQ(listener.mStates.size(), told + 1);
}

TEST(KeyboardSelector, SnapshotOfZoneRootFadesAndHeldKeys)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Selector("nb-keys=\"37\" first-key=\"36\" black-height=\"0.6\" root-active=\"FFF0A23C\" "
                                 "fading-color=\"8036C2BE\" fading-bar-color=\"FF36C2BE\" c-border-color=\"FF6A7384\"",
                                 {{"FirstNote", 20}, {"LastNote", 21}, {"RootNote", 22}, {"LowFading", 23},
                                  {"HighFading", 24}})))
        << w.mBuilder.GetErrorText();
    auto* k = w.Get<KeyboardSelector>("K");
    BuiltWidgets::Slot<DeclarativeUI::e_void_int_int>(*k, "SetActiveZone")(43, 64);
    // The fading parameters hold distances in notes, not positions. With the zone at 43 to 64, a
    // low fade of 4 ends at 43 + 4 = 47 and a high fade of 6 starts at 64 - 6 = 58.
    for (const auto& [id, note] : std::vector<std::pair<int, int>>{{22, 48}, {23, 4}, {24, 6}})
    {
        w.mGenerator.mParams[id].mValue = KeyboardSelector::NoteToValue(note);
        k->UpdateViewFromModel(id);
    }
    EXPECT_EQ(k->GetLowFadeNote(), 47);
    EXPECT_EQ(k->GetHighFadeNote(), 58);
    EXPECT_FALSE(k->GetRootMarker().isEmpty());
    const juce::Image shot = k->createComponentSnapshot(k->getLocalBounds(), false, 1.0f);
    SolvaneTest::SaveSnapshot(shot, "keyboard-selector.png");
    // A white key inside the zone and one outside, below the fade band.
    EXPECT_EQ(shot.getPixelAt(k->GetKeyBounds(52).getCentreX(), 95), juce::Colour(0xFFF0F0F0u));
    EXPECT_EQ(shot.getPixelAt(k->GetKeyBounds(38).getCentreX(), 95), juce::Colour(0xFF8C95A8u));
}

// The root marker takes, part by part, the colour of the key it lies over: the root outside the
// zone and its black neighbour inside it.
TEST(KeyboardSelector, RootMarkerPartsFollowTheKeysUnderThem)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Selector("nb-keys=\"13\" first-key=\"36\" black-height=\"0.6\" black-width=\"0.9\" "
                                 "root-active=\"FFF0A23C\" root-inactive=\"FF102030\"",
                                 {{"FirstNote", 20}, {"LastNote", 21}, {"RootNote", 22}})))
        << w.mBuilder.GetErrorText();
    auto* k = w.Get<KeyboardSelector>("K");
    // The zone starts one note above the root at 36, so the marker lies partly on a key outside
    // the zone and partly on C# inside it. The wide black keys make C# reach far enough over C for
    // this overlap.
    BuiltWidgets::Slot<DeclarativeUI::e_void_int_int>(*k, "SetActiveZone")(37, 48);
    w.mGenerator.mParams[22].mValue = KeyboardSelector::NoteToValue(36);
    k->UpdateViewFromModel(22);
    const juce::Rectangle<int> marker = k->GetRootMarker();
    const juce::Rectangle<int> sharp = k->GetKeyBounds(37);
    ASSERT_FALSE(marker.isEmpty());
    // Without a real overlap both points probed below could fall on the same key and the
    // comparison would prove nothing.
    ASSERT_LT(sharp.getX() + 1, marker.getRight() - 1) << "the marker reaches over C#";
    const juce::Image shot = k->createComponentSnapshot(k->getLocalBounds(), false, 1.0f);
    const int y = marker.getCentreY();
    // Halfway between the marker's left edge and the start of C#, at the marker's middle height.
    // The edge is limited to 0 because the marker may begin left of the image.
    EXPECT_EQ(shot.getPixelAt((std::max(marker.getX(), 0) + sharp.getX()) / 2, y), juce::Colour(0xFF102030u))
        << "over C, outside the zone";
    // Halfway between the start of C# and the marker's right edge, which keeps the probe clear of
    // both borders.
    EXPECT_EQ(shot.getPixelAt((sharp.getX() + marker.getRight()) / 2, y), juce::Colour(0xFFF0A23Cu))
        << "over C#, inside the zone";
}
