// The eight-position keyboard: the key picture folder (generated here), the
// count checks, refused names, the picture position of a key, velocities from the press height
// with the black keys' playable length found in their picture, glissandi, and the widget built
// from its element: its key parts, their stacking and pictures, played by the real pointer.
#include "vezivarozedora/src/widgets/EightPositionsKeyboard.h"

#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "ParamControllerFakes.h"
#include "ResourceTree.h"
#include "SliderWindowFixture.h"
#include "common/LogCapture.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/EightPositionsKeyboardKey.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::MessageOf;

namespace
{
// key_<note> folders under images/100%/kbd with an upper picture at positions 1 and 2 and, for
// white keys, a lower one.
std::string WriteKeys(SolvaneTest::ResourceTree& tree, int first, int last)
{
    // Both bounds are inclusive, so 48 to 59 writes twelve folders. The x in each name is derived
    // from the note, ten times it for position 1 and one more for position 2, so an offset read
    // back tells which file it came from: 480 and 481 for note 48.
    for (int note = first; note <= last; ++note)
    {
        const std::string key = "images/100%/kbd/key_" + std::to_string(note) + "/";
        tree.WriteImage(key + "upper_pos_1_x_" + std::to_string(note * 10) + ".png", 16, 84, juce::Colours::black);
        // This name has no upper_ prefix and carries a tail after the x. It must still be read as
        // position 2, with x 481 for note 48, and must not land among the lower pictures, whose
        // path for that position is expected to stay empty.
        tree.WriteImage(key + "pos_2_x_" + std::to_string(note * 10 + 1) + "_end.png", 16, 84, juce::Colours::grey);
        if (EightPositionsKeyboard::IsWhiteNote(note))
            tree.WriteImage(key + "lower_pos_1_x_" + std::to_string(note * 10) + ".png", 26, 132, juce::Colours::white);
    }
    // A plain file beside the key folders. The reader has to pass over it, since the full twelve
    // keys are expected from the folder that holds it.
    tree.Write("images/100%/kbd/info.txt", "keys");
    return (tree / "images/100%/kbd").string();
}
}

TEST(EightPositionsKeyboard, ReadsTheKeyFolderAndChecksItsCounts)
{
    SolvaneTest::ResourceTree tree;
    const std::string folder = WriteKeys(tree, 48, 59);

    // The key count and the first note give the range that is read: 12 keys from 48 ask for notes
    // 48 to 59.
    const EightPositionsKeyboard::KeyTable keys = EightPositionsKeyboard::FillMapKeysInfos(folder, 12, 48, "100%");
    ASSERT_EQ(keys.size(), 12u);
    EXPECT_NO_THROW(EightPositionsKeyboard::CheckKeyTable(keys, 12, 48));
    const auto& c = keys.at(48);
    // Position n of the file names is stored at index n - 1, so offset 0 comes from the pos_1
    // picture and offset 1 from the pos_2 one.
    EXPECT_EQ(c.mXOffset[0], 480);
    EXPECT_EQ(c.mXOffset[1], 481);
    // The stored path has a size placeholder where the folder on disk has 100%, the size name
    // handed to the reader, so it is no path that can be opened as it stands.
    EXPECT_NE(c.mUpperPaths[0].find("/images/__SIZE__/kbd/key_48/upper_pos_1_x_480.png"), std::string::npos)
        << c.mUpperPaths[0];
    EXPECT_FALSE(c.mLowerPaths[0].empty());
    EXPECT_TRUE(c.mLowerPaths[1].empty());
    EXPECT_TRUE(keys.at(49).mLowerPaths[0].empty()) << "a black key has no lower part";

    // From 49 only eleven folders fall in the range.
    const auto fromSharp = EightPositionsKeyboard::FillMapKeysInfos(folder, 12, 49, "100%");
    // The range 49 to 60 has no folder for 60. The reading itself accepts the gap, and it is the
    // separate check of the table that turns it into an error.
    EXPECT_EQ(fromSharp.size(), 11u);
    EXPECT_EQ(MessageOf([&] { EightPositionsKeyboard::CheckKeyTable(fromSharp, 12, 49); }),
              "Nb keys in xml (12) is different of nb resources files (11)");
    // Here the count agrees, 12 against 12, so the check gets as far as comparing the first note.
    EXPECT_EQ(MessageOf([&] { EightPositionsKeyboard::CheckKeyTable(keys, 12, 47); }),
              "Midi Note found in xml (47) is not in the file (48)");

    // A folder that is no key, listed first, ends the reading.
    tree.WriteImage("images/100%/kbd/extras/glow.png", 4, 4, juce::Colours::white);
    // The name extras sorts before key_48. The empty table shows that the reader stops at such a
    // folder and does not skip it, because the twelve good folders after it are lost too.
    const auto stopped = EightPositionsKeyboard::FillMapKeysInfos(folder, 12, 48, "100%");
    EXPECT_TRUE(stopped.empty());
    EXPECT_EQ(MessageOf([&] { EightPositionsKeyboard::CheckKeyTable(stopped, 12, 48); }),
              "Nb keys in xml (12) is different of nb resources files (0)");
}

TEST(EightPositionsKeyboard, RefusesNamesOfNeitherFormAndPositionsOutsideOneToEight)
{
    // Each name fails in its own way: a digit above 8, a digit below 1, two digits, a letter for
    // the position, y where x belongs, and no position at all.
    for (const char* name : {"pos_9_x_0.png", "pos_0_x_0.png", "upper_pos_12_x_3.png", "pos_a_x_0.png",
                             "upper_pos_1_y_0.png", "key.png"})
    {
        // A fresh tree for each name keeps a single bad file on disk, so the message can be tied
        // to that name.
        SolvaneTest::ResourceTree tree;
        const std::string folder = WriteKeys(tree, 48, 49);
        const std::string path = (tree / ("images/100%/kbd/key_49/" + std::string(name))).string();
        tree.WriteImage("images/100%/kbd/key_49/" + std::string(name), 4, 4, juce::Colours::white);
        EXPECT_EQ(MessageOf([&] { EightPositionsKeyboard::FillMapKeysInfos(folder, 2, 48, "100%"); }),
                  "EightPositionsKeyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND " + path)
            << name;
    }
}

TEST(EightPositionsKeyboard, PositionFromTheKeyAndItsLowerNeighbours)
{
    // The three flags are the bits 1, 2 and 4: the key itself down, a black key below it down, a
    // white key below it down. All three give 1 + 2 + 4 = 7, so the index stays within the eight
    // positions.
    EXPECT_EQ(EightPositionsKeyboard::PositionIndex(false, false, false), 0);
    EXPECT_EQ(EightPositionsKeyboard::PositionIndex(true, false, false), 1);
    EXPECT_EQ(EightPositionsKeyboard::PositionIndex(false, true, false), 2);
    EXPECT_EQ(EightPositionsKeyboard::PositionIndex(true, true, true), 7);
    EXPECT_EQ(EightPositionsKeyboard::PositionIndex(false, false, true), 4);
}

TEST(EightPositionsKeyboard, VelocityFromThePressHeightAndTheBlackKeysPlayableLength)
{
    SolvaneTest::ResourceTree tree;
    WriteKeys(tree, 48, 59);
    std::vector<std::pair<int, int>> played;
    EightPositionsKeyboard keyboard(48, 12,
                                    EightPositionsKeyboard::FillMapKeysInfos((tree / "images/100%/kbd").string(), 12, 48, ""),
                                    [&](int note, int velocity) { played.emplace_back(note, velocity); });
    // A black key whose picture is opaque down to row 60 of 84: that is its playable length.
    juce::Image black(juce::Image::ARGB, 16, 84, true);
    black.clear({0, 0, 16, 60}, juce::Colours::black);
    EXPECT_FLOAT_EQ(EightPositionsKeyboard::DetectBlackKeyRatio(black), 60.0f / 84.0f);
    EXPECT_FLOAT_EQ(EightPositionsKeyboard::DetectBlackKeyRatio(juce::Image(juce::Image::ARGB, 16, 84, true)), 1.0f);

    // The picture makes 60 of the 84 rows playable. Row 60 therefore already gives 127, and row
    // 83, past the playable length, is held at 127 instead of going beyond it.
    keyboard.Press(49, 5, 60, 84, &black);
    EXPECT_TRUE(keyboard.IsBlackKeyRatioKnown());
    keyboard.Release(49);
    keyboard.Press(49, 5, 83, 84, &black);
    keyboard.Release(49);
    // The top row gives velocity 1 and not 0, because 0 is what a release sends and a press with
    // it would be silent.
    keyboard.Press(49, 5, 0, 84, &black);
    keyboard.Release(49);
    // A white key counts over its whole height and needs no picture: 66 / 132 * 127 = 63.5, cut
    // down to 63.
    keyboard.Press(48, 5, 66, 132, nullptr);
    keyboard.Release(48);
    EXPECT_EQ(played, (std::vector<std::pair<int, int>>{{49, 127}, {49, 0}, {49, 127}, {49, 0}, {49, 1}, {49, 0},
                                                        {48, 63}, {48, 0}}));
    // 42 / 84 * 127 = 63.5 gives 63. Measured against the 60 playable rows found above, the same
    // row would give 88.
    EXPECT_EQ(keyboard.ComputeVelocity(true, true, 42, 84), 63) << "plain: the black key's own height";
}

TEST(EightPositionsKeyboard, GlissandoSwitchesByDirectionAndReleasesThePlayingNote)
{
    SolvaneTest::ResourceTree tree;
    WriteKeys(tree, 48, 59);
    std::vector<std::pair<int, int>> played;
    EightPositionsKeyboard keyboard(48, 12,
                                    EightPositionsKeyboard::FillMapKeysInfos((tree / "images/100%/kbd").string(), 12, 48, ""),
                                    [&](int note, int velocity) { played.emplace_back(note, velocity); });
    // With the ratio set to 1 the black key counts over all its 84 rows, so the drags below need
    // no picture and their velocities follow from the height alone.
    keyboard.SetBlackKeyRatio(1.0f);
    keyboard.Press(48, 10, 100, 132, nullptr);
    // Right onto the next black key: at once.
    keyboard.Drag(48, 49, 20, 40, 40, 84);
    // Down onto the white key below the black one: only when moving down.
    keyboard.Drag(48, 50, 20, 30, 30, 132);
    // The entry is still found under 48, the key the press began on, while the note that sounds is
    // kept inside it. Row 30 lies above the earlier row 40, so this move goes up.
    EXPECT_EQ(keyboard.GetPressed().at(48).mCurrentNote, 49) << "up onto a white key does not switch";
    // Row 60 lies below the rows before it, so the switch happens, with the velocity of the new
    // key: 60 / 132 * 127 = 57.7, cut down to 57.
    keyboard.Drag(48, 50, 20, 60, 60, 132);
    EXPECT_EQ(keyboard.GetPressed().at(48).mCurrentNote, 50);
    // Back left: at once.
    keyboard.Drag(48, 48, 5, 60, 60, 132);
    // The release names the key where the press began. It must end the note sounding now, which
    // after the drag back is 48 again.
    keyboard.Release(48);
    // Each switch sends the old note's 0 before the new note's velocity, so two notes of one
    // pointer never overlap. The first three velocities are 100 / 132, 40 / 84 and 60 / 132 of
    // 127, cut down to 96, 60 and 57.
    EXPECT_EQ(played, (std::vector<std::pair<int, int>>{{48, 96}, {48, 0}, {49, 60}, {49, 0}, {50, 57},
                                                        {50, 0}, {48, 57}, {48, 0}}));
    EXPECT_TRUE(keyboard.GetPressed().empty());
    // A key outside the table is never played, and says which it was.
    {
        SolvaneTest::LogCapture log;
        keyboard.NoteOnMouse(70, 100, 71);
        // Note 70 lies outside 48 to 59. The count of 8 is that of the glissando above, so an
        // unchanged size means the callback was not called.
        EXPECT_EQ(played.size(), 8u);
        EXPECT_EQ(log.Count("midi", CLog::kError, "Midi Note sent not enabled on EightPositionsKeyboard"), 1);
        EXPECT_EQ(log.Count("midi", CLog::kError, "\n[LOG] ## inKeyNum = 70\n[LOG] ## inParentKey = 71"), 1);
        // A release without a press has no note.
        keyboard.NoteOffMouse(72);
        // With no press stored for 72 the note is reported as -1, and nothing is sent for it.
        EXPECT_EQ(log.Count("midi", CLog::kError, "\n[LOG] ## inKeyNum = -1\n[LOG] ## inParentKey = 72"), 1);
        EXPECT_EQ(played.size(), 8u);
    }

    // The arguments are the key under the pointer, the note playing, then the new and old x and
    // the new and old y. A higher key is taken when x grows, here 10 to 11, and refused when x
    // shrinks, 10 to 9.
    EXPECT_TRUE(EightPositionsKeyboard::ShouldSwitch(61, 60, 11, 10, 0, 0));
    EXPECT_FALSE(EightPositionsKeyboard::ShouldSwitch(61, 60, 9, 10, 0, 0));
    EXPECT_TRUE(EightPositionsKeyboard::ShouldSwitch(61, 62, 5, 10, 0, 50)) << "up onto a black key";
    EXPECT_FALSE(EightPositionsKeyboard::ShouldSwitch(62, 64, 10, 10, 0, 50)) << "two white keys, same x";
}

namespace
{
// The parameter of note 60. The other keys follow without a gap, so note n has id 100 + n - 60 and
// the five keys use 100 to 104.
constexpr int32_t kFirstKeyParam = 100;

// A picture of w x h, transparent but for one opaque rectangle.
void WritePart(const SolvaneTest::ResourceTree& tree, const std::string& relative, int w, int h,
               juce::Rectangle<int> opaque, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(opaque, colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    // The length is passed explicitly because PNG data holds zero bytes, at which a string built
    // from the pointer alone would end.
    tree.Write(relative, std::string(static_cast<const char*>(out.getData()), out.getDataSize()));
}

// Notes 60-64 drawn as a real keyboard is: white keys on a 20 x 100 canvas, their upper part
// the narrow top 60 rows between the black keys, their lower part the bottom 40 rows; black keys
// 12 x 60 between them. Position 1 (at rest) is light, position 2 (pressed) blue.
std::string WriteKeyboard(const SolvaneTest::ResourceTree& tree)
{
    const std::string root = "eight/";
    tree.Write(root + "info.txt", "keys");
    const std::map<int, int> whiteX = {{60, 0}, {62, 20}, {64, 40}};
    // The rectangles are relative to each key's own canvas. D starts at x 20, so its opaque 6 to
    // 14 is 26 to 34 on the keyboard, which leaves the gaps 14 to 26 and 34 to 46 for the two
    // black keys.
    const std::map<int, juce::Rectangle<int>> upperPart = {{60, {0, 0, 14, 60}}, {62, {6, 0, 8, 60}}, {64, {6, 0, 14, 60}}};
    for (int note = 60; note <= 64; ++note)
    {
        const std::string key = root + "key_" + std::to_string(note) + "/";
        for (int position = 1; position <= 2; ++position)
        {
            const juce::Colour colour = position == 1 ? juce::Colour(0xFFF0F0F0u) : juce::Colour(0xFF3080F0u);
            const std::string pos = "_pos_" + std::to_string(position) + "_x_";
            if (IKeyboard::IsBlackNote(note))
            {
                // A black key is centred on the left edge of the white key above it: C# gets 20 -
                // 6 = 14 and D# gets 40 - 6 = 34.
                const int x = whiteX.at(note + 1) - 6;
                WritePart(tree, key + "upper" + pos + std::to_string(x) + ".png", 12, 60, {0, 0, 12, 60},
                          position == 1 ? juce::Colour(0xFF101010u) : colour);
            }
            else
            {
                const int x = whiteX.at(note);
                WritePart(tree, key + "upper" + pos + std::to_string(x) + ".png", 20, 100, upperPart.at(note), colour);
                WritePart(tree, key + "lower" + pos + std::to_string(x) + ".png", 20, 100, {0, 60, 20, 40}, colour);
            }
        }
    }
    return root;
}

std::vector<std::string> KeySets(SolvaneTest::FakeGenerator& generator)
{
    std::vector<std::string> sets;
    // Taking the calls also empties the record, so a later look sees just what came after it.
    for (const std::string& call : generator.Take())
        if (call.rfind("set ", 0) == 0)
            sets.push_back(call);
    return sets;
}
}

TEST(EightPositionsKeyboardWidget, BuiltFromItsElementWithBoundKeysAndNeighbourPositions)
{
    SolvaneTest::BuiltWidgets w;
    WriteKeyboard(w.mTree);
    // One name is enough: the keys above the first take the ids that follow it.
    w.mBuilder.mParamNames = {{"Note60", kFirstKeyParam}};
    for (int i = 0; i < 5; ++i)
        w.mGenerator.mParams[kFirstKeyParam + i] = SolvaneTest::FakeParam(0.0f);
    w.mGenerator.mEchoEveryChange = true;
    ASSERT_TRUE(w.Build("<eight-positions-keyboard title=\"E\" x=\"0\" y=\"0\" w=\"120\" h=\"200\" param=\"Note60\" "
                        "img-path=\"eight\" midi-first=\"60\" nb-keys=\"5\"/>"))
        << w.mBuilder.GetErrorText();
    auto* keyboard = w.Get<EightPositionsKeyboard>("E");
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(keyboard->GetUpperKey(60), nullptr) << "the deferred initialisation built the keys";
    // Three white keys of 20 make 60. The element is 120 wide, hence the scale of 2.
    EXPECT_EQ(keyboard->GetTotalWidth(), 60);
    EXPECT_FLOAT_EQ(keyboard->GetScale(), 2.0f);
    ASSERT_NE(keyboard->GetTransformed(), nullptr);
    EXPECT_EQ(keyboard->GetTransformed()->getName().toStdString(), "E_Transformed");
    for (int note = 60; note <= 64; ++note)
    {
        EightPositionsKeyboardKey* upper = keyboard->GetUpperKey(note);
        ASSERT_NE(upper, nullptr) << note;
        EXPECT_EQ(upper->getName().toStdString(), "E_" + std::to_string(note) + "_Upper");
        EXPECT_EQ(upper->getParentComponent(), keyboard->GetTransformed());
        EXPECT_EQ(upper->GetParamIdFromIdx(0), kFirstKeyParam + note - 60);
        EXPECT_EQ(keyboard->GetLowerKey(note) != nullptr, EightPositionsKeyboard::IsWhiteNote(note)) << note;
    }
    // Key bounds are in picture pixels. The scale is applied by the component that holds the keys,
    // so it does not show here.
    EXPECT_EQ(keyboard->GetUpperKey(61)->getBounds(), juce::Rectangle<int>(14, 0, 12, 60));
    EXPECT_EQ(keyboard->GetLowerKey(62)->getBounds(), juce::Rectangle<int>(20, 0, 20, 100));
    // The black key lies over its white neighbours where they overlap.
    EXPECT_EQ(keyboard->getComponentAt(2 * 20, 2 * 30), keyboard->GetUpperKey(61));
    // getComponentAt takes points of the scaled keyboard, so picture point (5, 30) is asked for as
    // (10, 60). At row 30 the lower part is transparent, so the upper key answers.
    EXPECT_EQ(keyboard->getComponentAt(2 * 5, 2 * 30), keyboard->GetUpperKey(60));
    EXPECT_EQ(keyboard->getComponentAt(2 * 24, 2 * 80), keyboard->GetLowerKey(62));

    // C down: its picture is the pressed one, and D above it sees a white key below down.
    w.mGenerator.mParams[kFirstKeyParam].mValue = 0.5f;
    // The value was set directly in the fake, so both parts of C are told by hand. Each is a
    // component of its own with its own picture.
    keyboard->GetUpperKey(60)->UpdateViewFromModel(kFirstKeyParam);
    keyboard->GetLowerKey(60)->UpdateViewFromModel(kFirstKeyParam);
    EXPECT_EQ(keyboard->GetUpperKey(60)->GetPosition(), 1);
    EXPECT_EQ(keyboard->GetUpperKey(60)->GetImage().getPixelAt(2, 2), juce::Colour(0xFF3080F0u));
    EXPECT_TRUE(keyboard->GetUpperKey(62)->IsWhiteKeyBelowDown());
    EXPECT_TRUE(keyboard->GetLowerKey(62)->IsWhiteKeyBelowDown());
    // D is not down itself and no black key below it is, so the white bit, 4, stands alone.
    EXPECT_EQ(keyboard->GetUpperKey(62)->GetPosition(), 4);
    EXPECT_FALSE(keyboard->GetUpperKey(61)->IsWhiteKeyBelowDown()) << "a black key is no white key's upper neighbour";
    // D# down: E sees a black key below down.
    w.mGenerator.mParams[kFirstKeyParam + 3].mValue = 1.0f;
    keyboard->GetUpperKey(63)->UpdateViewFromModel(kFirstKeyParam + 3);
    EXPECT_TRUE(keyboard->GetUpperKey(64)->IsBlackKeyBelowDown());
    EXPECT_EQ(keyboard->GetUpperKey(64)->GetPosition(), 2);
    // Positions without a picture of their own keep the resting picture and place.
    EXPECT_EQ(keyboard->GetUpperKey(64)->getBounds(), juce::Rectangle<int>(40, 0, 20, 100));
    // Index 2 would be position 3 of the file names, and the folder holds positions 1 and 2.
    EXPECT_TRUE(keyboard->GetUpperKey(64)->GetImage().isValid());
    SolvaneTest::SaveSnapshot(keyboard->createComponentSnapshot(keyboard->getLocalBounds()),
                              "EightPositionsKeyboardCAndDSharpDown.png");

    // The hit test follows the picture's opaque pixels.
    EightPositionsKeyboardKey* upperC = keyboard->GetUpperKey(60);
    // C's upper part is opaque for x below 14 and rows above 60, on a canvas of 20 x 100. The two
    // misses lie inside the component's bounds, so the bounds alone would have accepted them.
    EXPECT_TRUE(upperC->hitTest(5, 30));
    EXPECT_FALSE(upperC->hitTest(17, 30)) << "right of the narrow upper part";
    EXPECT_FALSE(upperC->hitTest(5, 80)) << "the lower part's rows";
    EXPECT_EQ(upperC->GetKeyPositionImagePath(7), "") << "past the stored paths";
}

TEST(EightPositionsKeyboardWidget, ElementErrors)
{
    const struct
    {
        const char* attributes;
        bool discrete;
        const char* error;
    } cases[] = {
        {"img-path=\"eight\" midi-first=\"60\"", false, "Attribute (nb-keys) required not defined"},
        {"midi-first=\"60\" nb-keys=\"5\"", false, "Attribute (img-path) required not defined"},
        {"img-path=\"eight\" midi-first=\"60\" nb-keys=\"6\"", false,
         "Nb keys in xml (6) is different of nb resources files (5)"},
        {"img-path=\"nowhere\" midi-first=\"60\" nb-keys=\"5\"", false,
         "Nb keys in xml (5) is different of nb resources files (0)"},
        {"img-path=\"eight\" midi-first=\"60\" nb-keys=\"5\"", true,
         "Do not use a discrete parameter for EightPositionsKeyboard keys - it makes the top part of the keys "
         "inactive due to a velocity < 0.5"},
    };
    // The folder holds five good keys in every case. A folder that does not exist is reported as a
    // count of 0 and has no message of its own.
    for (const auto& c : cases)
    {
        SolvaneTest::BuiltWidgets w;
        WriteKeyboard(w.mTree);
        w.mBuilder.mParamNames = {{"Note60", kFirstKeyParam}};
        for (int i = 0; i < 5; ++i)
            w.mGenerator.mParams[kFirstKeyParam + i] = SolvaneTest::FakeParam(0.0f, c.discrete ? 2 : 0);
        EXPECT_FALSE(w.Build(std::string("<eight-positions-keyboard title=\"E\" x=\"0\" y=\"0\" w=\"120\" h=\"200\" "
                                         "param=\"Note60\" ") +
                             c.attributes + "/>"))
            << c.attributes;
        EXPECT_NE(w.mBuilder.GetErrorText().find(c.error), std::string::npos) << c.attributes << ": " << w.mBuilder.GetErrorText();
    }
}

class SliderWindowEightPositions : public SolvaneTest::SliderWindow
{
protected:
    // The image manager is one shared instance. Dropping it here and again in the destructor keeps
    // each test from using one left by another.
    void SetUp() override
    {
        SliderWindow::SetUp();
        VelmoraImageManager::DestroyInstance();
    }
    // The destructor body runs before the members are destroyed, so the manager goes while the
    // picture tree still exists.
    ~SliderWindowEightPositions() override { VelmoraImageManager::DestroyInstance(); }

    // The conversion includes the keyboard's scaling, so the points given below are picture pixels
    // of the key.
    juce::Point<int> OnScreen(juce::Component& key, juce::Point<int> local) { return key.localPointToGlobal(local); }

    SolvaneTest::ResourceTree mTree;
};

TEST_F(SliderWindowEightPositions, PressesPlayByTheirHeightAndAGlissandoReleasesThePlayingNote)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    const std::string folder = WriteKeyboard(mTree);
    SolvaneTest::FakeGenerator generator;
    generator.mEchoEveryChange = true;
    for (int i = 0; i < 5; ++i)
        generator.mParams[kFirstKeyParam + i] = SolvaneTest::FakeParam(0.0f);
    EightPositionsKeyboard::Settings settings;
    settings.mImagePath = mTree.Root() + "eight";
    settings.mMidiFirst = 60;
    settings.mNbKeys = 5;
    // The keyboard keeps working with the generator's address. It is declared after the generator
    // and so destroyed before it.
    EightPositionsKeyboard keyboard("E", settings, &generator, kFirstKeyParam);
    // Scaled by two both ways: 120 x 200.
    keyboard.setBounds(20, 20, 120, 200);
    mWindow.addAndMakeVisible(keyboard);
    keyboard.InitAsynchronouslyAtTheEnd();
    ASSERT_FLOAT_EQ(keyboard.GetScale(), 2.0f);
    generator.Take();
    Pump(50);

    // The black key's bottom and top, then the white key's lower part, by the real pointer.
    EightPositionsKeyboardKey& sharp = *keyboard.GetUpperKey(61);
    // Row 59 of 60 gives 59 / 60 * 127 = 124.9, cut down to 124, just above the bound of 123. The
    // parameter holds the velocity divided by 127.
    MoveTo(OnScreen(sharp, {6, 59}));
    Button(true);
    EXPECT_GE(generator.mParams[kFirstKeyParam + 1].mValue, 123.0f / 127.0f);
    EXPECT_TRUE(sharp.GetToggleState());
    EXPECT_EQ(sharp.GetImage().getPixelAt(2, 2), juce::Colour(0xFF3080F0u)) << "the pressed picture";
    Button(false);
    Pump(30);
    EXPECT_FLOAT_EQ(generator.mParams[kFirstKeyParam + 1].mValue, 0.0f);
    MoveTo(OnScreen(sharp, {6, 0}));
    Button(true);
    EXPECT_LE(generator.mParams[kFirstKeyParam + 1].mValue, 3.0f / 127.0f);
    // The top row has to stay above 0, or the press would look like a release to the parameter.
    EXPECT_GT(generator.mParams[kFirstKeyParam + 1].mValue, 0.0f);
    Button(false);
    Pump(30);
    generator.Take();

    // From C's lower part right onto D's: at once; the release ends D, the note playing.
    EightPositionsKeyboardKey& lowerC = *keyboard.GetLowerKey(60);
    EightPositionsKeyboardKey& lowerD = *keyboard.GetLowerKey(62);
    MoveTo(OnScreen(lowerC, {10, 80}));
    Button(true);
    // JUCE keeps sending drags to the component that was pressed, C's lower part, even once x
    // reaches 20 and the pointer is over D. The keyboard has to find the key under the pointer
    // itself.
    for (int x = 12; x <= 20; x += 2)
        MoveTo(OnScreen(lowerC, {x, 80}));
    MoveTo(OnScreen(lowerD, {5, 80}));
    Pump(50);
    EXPECT_GT(generator.mParams[kFirstKeyParam + 2].mValue, 0.0f) << "D plays";
    EXPECT_FLOAT_EQ(generator.mParams[kFirstKeyParam].mValue, 0.0f) << "C was released";
    Button(false);
    Pump(30);
    EXPECT_FLOAT_EQ(generator.mParams[kFirstKeyParam + 2].mValue, 0.0f);
    const std::vector<std::string> sets = KeySets(generator);
    // Exactly four writes: C on, C off, D on, D off. The moves within one key add none.
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_EQ(sets[0].rfind("set 100 ", 0), 0u) << sets[0];
    EXPECT_EQ(sets[1], "set 100 0 1");
    EXPECT_EQ(sets[2].rfind("set 102 ", 0), 0u) << sets[2];
    EXPECT_EQ(sets[3], "set 102 0 1");
    EXPECT_TRUE(keyboard.GetPressed().empty());
    // The window outlives the keyboard, a local of this test, so it is taken out first.
    mWindow.removeChildComponent(&keyboard);
}
