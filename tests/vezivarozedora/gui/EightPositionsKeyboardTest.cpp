// The eight-position keyboard's playing core: the key picture folder (generated here), the
// count checks, refused names, the picture position of a key, velocities from the press height
// with the black keys' playable length found in their picture, and glissandi.
#include "vezivarozedora/src/widgets/EightPositionsKeyboard.h"

#include "ResourceTree.h"
#include "vezivarozedora/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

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
    for (int note = first; note <= last; ++note)
    {
        const std::string key = "images/100%/kbd/key_" + std::to_string(note) + "/";
        tree.WriteImage(key + "upper_pos_1_x_" + std::to_string(note * 10) + ".png", 16, 84, juce::Colours::black);
        tree.WriteImage(key + "pos_2_x_" + std::to_string(note * 10 + 1) + "_end.png", 16, 84, juce::Colours::grey);
        if (EightPositionsKeyboard::IsWhiteNote(note))
            tree.WriteImage(key + "lower_pos_1_x_" + std::to_string(note * 10) + ".png", 26, 132, juce::Colours::white);
    }
    tree.Write("images/100%/kbd/info.txt", "keys");
    return (tree / "images/100%/kbd").string();
}
}

TEST(EightPositionsKeyboard, ReadsTheKeyFolderAndChecksItsCounts)
{
    SolvaneTest::ResourceTree tree;
    const std::string folder = WriteKeys(tree, 48, 59);

    const EightPositionsKeyboard::KeyTable keys = EightPositionsKeyboard::FillMapKeysInfos(folder, 12, 48, "100%");
    ASSERT_EQ(keys.size(), 12u);
    EXPECT_NO_THROW(EightPositionsKeyboard::CheckKeyTable(keys, 12, 48));
    const auto& c = keys.at(48);
    EXPECT_EQ(c.mXOffset[0], 480);
    EXPECT_EQ(c.mXOffset[1], 481);
    EXPECT_NE(c.mUpperPaths[0].find("/images/__SIZE__/kbd/key_48/upper_pos_1_x_480.png"), std::string::npos)
        << c.mUpperPaths[0];
    EXPECT_FALSE(c.mLowerPaths[0].empty());
    EXPECT_TRUE(c.mLowerPaths[1].empty());
    EXPECT_TRUE(keys.at(49).mLowerPaths[0].empty()) << "a black key has no lower part";

    // From 49 only eleven folders fall in the range.
    const auto fromSharp = EightPositionsKeyboard::FillMapKeysInfos(folder, 12, 49, "100%");
    EXPECT_EQ(fromSharp.size(), 11u);
    EXPECT_EQ(MessageOf([&] { EightPositionsKeyboard::CheckKeyTable(fromSharp, 12, 49); }),
              "Nb keys in xml (12) is different of nb resources files (11)");
    EXPECT_EQ(MessageOf([&] { EightPositionsKeyboard::CheckKeyTable(keys, 12, 47); }),
              "Midi Note found in xml (47) is not in the file (48)");

    // A folder that is no key, listed first, ends the reading.
    tree.WriteImage("images/100%/kbd/extras/glow.png", 4, 4, juce::Colours::white);
    const auto stopped = EightPositionsKeyboard::FillMapKeysInfos(folder, 12, 48, "100%");
    EXPECT_TRUE(stopped.empty());
    EXPECT_EQ(MessageOf([&] { EightPositionsKeyboard::CheckKeyTable(stopped, 12, 48); }),
              "Nb keys in xml (12) is different of nb resources files (0)");
}

TEST(EightPositionsKeyboard, RefusesNamesOfNeitherFormAndPositionsOutsideOneToEight)
{
    for (const char* name : {"pos_9_x_0.png", "pos_0_x_0.png", "upper_pos_12_x_3.png", "pos_a_x_0.png",
                             "upper_pos_1_y_0.png", "key.png"})
    {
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

    keyboard.Press(49, 5, 60, 84, &black);
    EXPECT_TRUE(keyboard.IsBlackKeyRatioKnown());
    keyboard.Release(49);
    keyboard.Press(49, 5, 83, 84, &black);
    keyboard.Release(49);
    keyboard.Press(49, 5, 0, 84, &black);
    keyboard.Release(49);
    keyboard.Press(48, 5, 66, 132, nullptr);
    keyboard.Release(48);
    EXPECT_EQ(played, (std::vector<std::pair<int, int>>{{49, 127}, {49, 0}, {49, 127}, {49, 0}, {49, 1}, {49, 0},
                                                        {48, 63}, {48, 0}}));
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
    keyboard.SetBlackKeyRatio(1.0f);
    keyboard.Press(48, 10, 100, 132, nullptr);
    // Right onto the next black key: at once.
    keyboard.Drag(48, 49, 20, 40, 40, 84);
    // Down onto the white key below the black one: only when moving down.
    keyboard.Drag(48, 50, 20, 30, 30, 132);
    EXPECT_EQ(keyboard.GetPressed().at(48).mCurrentNote, 49) << "up onto a white key does not switch";
    keyboard.Drag(48, 50, 20, 60, 60, 132);
    EXPECT_EQ(keyboard.GetPressed().at(48).mCurrentNote, 50);
    // Back left: at once.
    keyboard.Drag(48, 48, 5, 60, 60, 132);
    keyboard.Release(48);
    EXPECT_EQ(played, (std::vector<std::pair<int, int>>{{48, 96}, {48, 0}, {49, 60}, {49, 0}, {50, 57},
                                                        {50, 0}, {48, 57}, {48, 0}}));
    EXPECT_TRUE(keyboard.GetPressed().empty());
    // A key outside the table is never played.
    keyboard.NoteOnMouse(70, 100, 70);
    EXPECT_EQ(played.size(), 8u);

    EXPECT_TRUE(EightPositionsKeyboard::ShouldSwitch(61, 60, 11, 10, 0, 0));
    EXPECT_FALSE(EightPositionsKeyboard::ShouldSwitch(61, 60, 9, 10, 0, 0));
    EXPECT_TRUE(EightPositionsKeyboard::ShouldSwitch(61, 62, 5, 10, 0, 50)) << "up onto a black key";
    EXPECT_FALSE(EightPositionsKeyboard::ShouldSwitch(62, 64, 10, 10, 0, 50)) << "two white keys, same x";
}
