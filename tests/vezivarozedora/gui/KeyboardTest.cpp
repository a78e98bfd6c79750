// The music keyboards: velocity from the press height, the bitmap keyboard's key folder read
// through the builder, and both keyboards played in a real window by XTest pointer events;
// the wave drawer set from the pointer's height the same way.
#include "ButtonWidgetTestSupport.h"
#include "DrawableTestSupport.h"
#include "ParamControllerFakes.h"
#include "ResourceTree.h"
#include "SliderWindowFixture.h"
#include "vezivarozedora/UIBuilderTestSupport.h"

#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/DravellaWaveDrawer.h"
#include "vezivarozedora/src/widgets/Keyboard.h"
#include "vezivarozedora/src/widgets/KeyboardKey.h"
#include "vezivarozedora/src/widgets/SoftKeyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
constexpr int32_t kFirstParam = 100;

// Tells the view of every change, as the plug-in's parameters do.
struct NotifyingGenerator : FakeGenerator
{
    NotifyingGenerator() { mEchoEveryChange = true; }
};

// Five keys from note 60 side by side without overlap: white ones 20 px, black ones 12 px,
// all 100 px high.
void WriteKeyFolder(const SolvaneTest::ResourceTree& tree, const std::string& folder)
{
    tree.Write(folder + "/info.txt", "keys\n");
    int x = 0;
    for (int note = 60; note < 65; ++note)
    {
        const bool black = IKeyboard::IsBlackNote(note);
        const int w = black ? 12 : 20;
        const std::string bounds = "_bounds_" + std::to_string(x) + "_" + std::to_string(x + w) + ".png";
        tree.WriteImage(folder + "/key_up_" + std::to_string(note) + bounds, w, 100,
                        juce::Colour(black ? 0xFF101010u : 0xFFF0F0F0u));
        tree.WriteImage(folder + "/key_down_" + std::to_string(note) + bounds, w, 100, juce::Colour(0xFF3080F0u));
        x += w;
    }
}

std::vector<std::string> Sets(FakeGenerator& generator)
{
    std::vector<std::string> sets;
    for (const std::string& call : generator.Take())
        if (call.rfind("set ", 0) == 0)
            sets.push_back(call);
    return sets;
}

class SliderWindowKeyboard : public SolvaneTest::SliderWindow
{
protected:
    void SetUp() override
    {
        SliderWindow::SetUp();
        VelmoraImageManager::DestroyInstance();
    }
    ~SliderWindowKeyboard() override { VelmoraImageManager::DestroyInstance(); }

    // Moves with the button held to a point of the component and waits for its drag event or a
    // child's (asking where the pointer is would hide the motion event from JUCE's message loop).
    void DragTo(juce::Component& component, juce::Point<int> local)
    {
        mPointer.DragTo(component, component.localPointToGlobal(local), true);
    }
    void PressAt(juce::Component& component, juce::Point<int> local)
    {
        MoveTo(component.localPointToGlobal(local));
        Button(true);
    }

    SolvaneTest::ResourceTree mTree;
};
}

TEST(KeyboardVelocity, FromTheTopToTheBottomOfTheKey)
{
    struct Plain : IKeyboard
    {
    } plain;
    const struct
    {
        int y;
        int height;
        int velocity;
    } cases[] = {{0, 100, 1}, {-20, 100, 1}, {1, 127, 1}, {50, 100, 63}, {99, 100, 125}, {100, 100, 127}, {300, 100, 127},
                 {0, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(plain.ComputeVelocity(false, false, c.y, c.height), c.velocity) << c.y << "/" << c.height;

    Keyboard keyboard("K", {}, nullptr, kFirstParam);
    // A bitmap keyboard's black key reaches 127 halfway down; the same rule for all keys does not.
    EXPECT_EQ(keyboard.ComputeVelocity(true, false, 50, 100), 127);
    EXPECT_EQ(keyboard.ComputeVelocity(true, true, 50, 100), 63);
    EXPECT_EQ(keyboard.ComputeVelocity(true, false, 0, 100), 1);

    for (const auto& [note, black] :
         {std::pair{60, false}, std::pair{61, true}, std::pair{63, true}, std::pair{64, false}, std::pair{66, true},
          std::pair{70, true}, std::pair{71, false}, std::pair{-1, false}, std::pair{-11, false}})
        EXPECT_EQ(IKeyboard::IsBlackNote(note), black) << note;
}

TEST(KeyboardFolder, KeysFromTheFolderAndItsErrors)
{
    const struct
    {
        const char* extraFile;
        int nbKeys;
        const char* error; // null: builds
    } cases[] = {
        {nullptr, 5, nullptr},
        {"readme.txt", 5, nullptr},
        {"key_up_61.png", 5, nullptr},
        // Notes outside the range are ignored.
        {"key_up_70_bounds_0_10.png", 5, nullptr},
        {"key_mid_61_bounds_0_10.png", 5, "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND "},
        {"note_up_61_bounds_0_10.png", 5, "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND "},
        {nullptr, 6, "Nb keys in xml (6) is different of nb resources files (5)"},
    };
    for (const auto& c : cases)
    {
        SolvaneTest::BuiltWidgets w;
        WriteKeyFolder(w.mTree, "keys");
        if (c.extraFile != nullptr)
            w.mTree.WriteImage(std::string("keys/") + c.extraFile, 4, 4, juce::Colours::red);
        w.mBuilder.mParamNames = {{"Note60", kFirstParam}};
        const bool built = w.Build("<keyboard title=\"K\" x=\"10\" y=\"10\" w=\"84\" h=\"100\" param=\"Note60\" "
                                   "img-path=\"keys\" midi-first=\"60\" nb-keys=\"" +
                                   std::to_string(c.nbKeys) + "\"/>");
        const std::string label = std::string(c.extraFile != nullptr ? c.extraFile : "-") + " " + std::to_string(c.nbKeys);
        if (c.error == nullptr)
        {
            ASSERT_TRUE(built) << label << ": " << w.mBuilder.GetErrorText();
            auto* keyboard = w.Get<Keyboard>("K");
            ASSERT_NE(keyboard, nullptr);
            ASSERT_EQ(keyboard->GetKeys().size(), 5u) << label;
            // The keys are children, bound to consecutive parameters in note order.
            KeyboardKey* d = keyboard->GetKey(62);
            ASSERT_NE(d, nullptr) << label;
            EXPECT_EQ(d->GetParamIdFromIdx(0), kFirstParam + 2);
            EXPECT_EQ(d->getBounds(), juce::Rectangle<int>(32, 0, 20, 100)) << label;
            EXPECT_EQ(d->getParentComponent(), keyboard);
        }
        else
        {
            EXPECT_FALSE(built) << label;
            EXPECT_NE(w.mBuilder.GetErrorText().find(c.error), std::string::npos) << label << ": " << w.mBuilder.GetErrorText();
        }
    }
}

TEST_F(SliderWindowKeyboard, BitmapKeyboardPlaysAndGlides)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    WriteKeyFolder(mTree, "keys");
    NotifyingGenerator generator;
    Keyboard::Settings settings;
    settings.mImagePath = "keys";
    settings.mMidiFirst = 60;
    settings.mNbKeys = 5;
    Keyboard keyboard("K", settings, &generator, kFirstParam);
    keyboard.LoadKeyImages();
    keyboard.setBounds(20, 20, 84, 100);
    mWindow.addAndMakeVisible(keyboard);
    keyboard.InitAsynchronouslyAtTheEnd();
    generator.Take();
    Pump(50);

    const struct
    {
        juce::Point<int> at;
        int32_t param;
        int velocity;
    } presses[] = {
        {{10, 0}, kFirstParam, 1},      // top of white C
        {{10, 99}, kFirstParam, 125},   // its bottom row
        {{26, 50}, kFirstParam + 1, 127}, // halfway down black C#
        {{26, 0}, kFirstParam + 1, 1},
    };
    for (const auto& p : presses)
    {
        PressAt(keyboard, p.at);
        EXPECT_NEAR(generator.mParams[p.param].mValue, static_cast<float>(p.velocity) / 127.0f, 1e-6f) << p.at.toString();
        EXPECT_TRUE(keyboard.GetKey(60 + p.param - kFirstParam)->GetToggleState()) << "shown pressed";
        Button(false);
        Pump(30);
        EXPECT_FLOAT_EQ(generator.mParams[p.param].mValue, 0.0f);
        EXPECT_TRUE(keyboard.GetSoundingNotes().empty());
    }
    generator.Take();

    // A glissando C -> D -> E releases each note it leaves; back onto the sounding key sends nothing.
    PressAt(keyboard, {10, 50});
    DragTo(keyboard, {40, 50});
    DragTo(keyboard, {45, 50});
    DragTo(keyboard, {70, 50});
    Button(false);
    Pump(30);
    const std::vector<std::string> sets = Sets(generator);
    // Half-way down a white key: velocity 63.
    EXPECT_EQ(sets, (std::vector<std::string>{"set 100 0.496063 1", "set 100 0 1", "set 102 0.496063 1", "set 102 0 1",
                                              "set 104 0.496063 1", "set 104 0 1"}));
    mWindow.removeChildComponent(&keyboard);
}

TEST_F(SliderWindowKeyboard, SoftKeyboardPlaysShowsAndDims)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    mTree.WriteImage("soft/white_off.png", 20, 100, juce::Colour(0xFFF0F0F0u));
    mTree.WriteImage("soft/white_on.png", 20, 100, juce::Colour(0xFF3080F0u));
    mTree.WriteImage("soft/black_off.png", 12, 60, juce::Colour(0xFF101010u));
    mTree.WriteImage("soft/black_on.png", 12, 60, juce::Colour(0xFF2050A0u));
    NotifyingGenerator generator;
    SoftKeyboard::Settings settings;
    settings.mNbKeys = 12;
    settings.mNbKeysHandled = 12;
    settings.mFirstMidiNote = 60;
    settings.mFirstActiveMidiNote = 60;
    SoftKeyboard keyboard("Soft", settings, &generator, kFirstParam);
    const char* states[][2] = {{"WhiteReleased", "soft/white_off.png"}, {"WhitePressed", "soft/white_on.png"},
                               {"BlackReleased", "soft/black_off.png"}, {"BlackPressed", "soft/black_on.png"}};
    for (const auto& [state, path] : states)
        ASSERT_TRUE(keyboard.LoadStateImage(state, mTree.Root() + path, true));
    keyboard.setBounds(20, 20, 140, 100);
    mWindow.addAndMakeVisible(keyboard);
    keyboard.UpdateAfterChildrenLoading();
    generator.Take();
    Pump(50);
    // Seven white keys of 20 px; C# from 20 - 7 over 12 px, 60 px high.
    EXPECT_EQ(keyboard.GetBlackKeyHeight(), 60);
    EXPECT_EQ(keyboard.GetExtents()[1].mStart, 13);
    EXPECT_EQ(keyboard.GetExtents()[1].mEnd, 25);
    EXPECT_EQ(keyboard.KeyAt(19, 30), 1);
    EXPECT_EQ(keyboard.KeyAt(19, 80), 0);

    const struct
    {
        juce::Point<int> at;
        int position;
        int velocity;
    } presses[] = {{{5, 0}, 0, 1}, {{5, 99}, 0, 125}, {{19, 60}, 1, 127}, {{19, 0}, 1, 1}, {{130, 99}, 11, 125}};
    for (const auto& p : presses)
    {
        PressAt(keyboard, p.at);
        EXPECT_NEAR(generator.mParams[kFirstParam + p.position].mValue, static_cast<float>(p.velocity) / 127.0f, 1e-6f)
            << p.at.toString();
        EXPECT_TRUE(keyboard.IsPressed(p.position));
        Pump(30);
        const juce::Image shown = keyboard.createComponentSnapshot(keyboard.getLocalBounds(), true, 1.0f);
        const juce::Colour expected(IKeyboard::IsBlackNote(60 + p.position) ? 0xFF2050A0u : 0xFF3080F0u);
        EXPECT_EQ(shown.getPixelAt(p.at.x, std::min(p.at.y, 50)), expected) << "drawn pressed " << p.at.toString();
        Button(false);
        Pump(30);
        EXPECT_FLOAT_EQ(generator.mParams[kFirstParam + p.position].mValue, 0.0f);
        EXPECT_FALSE(keyboard.IsPressed(p.position));
    }
    generator.Take();

    PressAt(keyboard, {5, 80});
    DragTo(keyboard, {30, 80});
    DragTo(keyboard, {50, 80});
    Button(false);
    Pump(30);
    // 80 % down: velocity 101.
    EXPECT_EQ(Sets(generator), (std::vector<std::string>{"set 100 0.795276 1", "set 100 0 1", "set 102 0.795276 1",
                                                          "set 102 0 1", "set 104 0.795276 1", "set 104 0 1"}));

    // A note from outside lights its key.
    keyboard.GetController(kFirstParam + 4)->SetNormalizedValue(0.5f, true);
    EXPECT_TRUE(keyboard.IsPressed(4));
    keyboard.GetController(kFirstParam + 4)->SetNormalizedValue(0.0f, true);

    // Keys below the first active note neither play nor stay bright.
    SoftKeyboard::Settings dimmed = settings;
    dimmed.mFirstActiveMidiNote = 64;
    SoftKeyboard low("Low", dimmed, &generator, kFirstParam);
    for (const auto& [state, path] : states)
        ASSERT_TRUE(low.LoadStateImage(state, mTree.Root() + path, true));
    low.setBounds(20, 150, 140, 100);
    mWindow.addAndMakeVisible(low);
    low.UpdateAfterChildrenLoading();
    generator.Take();
    Pump(50);
    PressAt(low, {5, 80});
    Button(false);
    PressAt(low, {50, 80});
    Button(false);
    Pump(30);
    EXPECT_EQ(Sets(generator), (std::vector<std::string>{"set 104 0.795276 1", "set 104 0 1"}));
    const juce::Image image = low.createComponentSnapshot(low.getLocalBounds(), true, 1.0f);
    SolvaneTest::SaveScreenshot(image, "SoftKeyboardDimmed.png");
    // D (below E) is dimmed by half; E is not.
    EXPECT_NEAR(image.getPixelAt(30, 80).getRed(), 0xF0 * 127 / 255, 2);
    EXPECT_EQ(image.getPixelAt(50, 80), juce::Colour(0xFFF0F0F0u));
    mWindow.removeChildComponent(&low);
    mWindow.removeChildComponent(&keyboard);
}

namespace
{
// A mouse event on the component as JUCE delivers it: positions relative to the component, the
// press position as it was taken.
juce::MouseEvent Mouse(juce::Component& c, juce::Point<int> at, juce::Point<int> down, juce::ModifierKeys mods = {})
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(),
                            mods.withFlags(juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now,
                            down.toFloat(), now, 1, at != down);
}

// The four key images of an octave keyboard in the tree.
void WriteOctaveImages(SolvaneTest::ResourceTree& tree)
{
    tree.WriteImage("soft/white_off.png", 20, 100, juce::Colour(0xFFF0F0F0u));
    tree.WriteImage("soft/white_on.png", 20, 100, juce::Colour(0xFF3080F0u));
    tree.WriteImage("soft/black_off.png", 12, 60, juce::Colour(0xFF101010u));
    tree.WriteImage("soft/black_on.png", 12, 60, juce::Colour(0xFF2050A0u));
}

// An octave from middle C on those images, laid out at 140 x 100, its set-up edits taken; null
// when an image does not load.
std::unique_ptr<SoftKeyboard> MakeOctave(NotifyingGenerator& generator, SolvaneTest::ResourceTree& tree)
{
    SoftKeyboard::Settings settings;
    settings.mNbKeys = 12;
    settings.mNbKeysHandled = 12;
    settings.mFirstMidiNote = 60;
    settings.mFirstActiveMidiNote = 60;
    auto keyboard = std::make_unique<SoftKeyboard>("Soft", settings, &generator, kFirstParam);
    const char* states[][2] = {{"WhiteReleased", "soft/white_off.png"}, {"WhitePressed", "soft/white_on.png"},
                               {"BlackReleased", "soft/black_off.png"}, {"BlackPressed", "soft/black_on.png"}};
    for (const auto& [state, path] : states)
        if (!keyboard->LoadStateImage(state, tree.Root() + path, true))
            return nullptr;
    keyboard->setBounds(0, 0, 140, 100);
    keyboard->UpdateAfterChildrenLoading();
    generator.Take();
    return keyboard;
}
}

// The editor may be laid out again while a key is held (the GUI size changes): the release and
// the drags go to the key that was pressed, not to whatever lies under the press position now.
TEST(SoftKeyboardRelayout, TheHeldKeyIsReleasedAfterTheSizeChanges)
{
    VelmoraImageManager::DestroyInstance();
    SolvaneTest::ResourceTree tree;
    WriteOctaveImages(tree);
    const struct
    {
        const char* what;
        juce::Point<int> press;
        juce::Point<int> size; // after the press
        std::vector<juce::Point<int>> drags; // after the resize
        std::vector<std::string> sets;
    } cases[] = {
        // E is 40..60 at 140 px; at 70 x 50 the press point lies below the keyboard.
        {"smaller, released", {50, 80}, {70, 50}, {}, {"set 104 0.795276 1", "set 104 0 1"}},
        // At 280 x 200 the press point lies on C#.
        {"larger, released", {50, 80}, {280, 200}, {}, {"set 104 0.795276 1", "set 104 0 1"}},
        {"unchanged, released", {50, 80}, {140, 100}, {}, {"set 104 0.795276 1", "set 104 0 1"}},
        // Glissando after the resize: E gives way to G (160..200 at 280 px), which the release ends.
        {"larger, dragged", {50, 80}, {280, 200}, {{180, 180}},
         {"set 104 0.795276 1", "set 104 0 1", "set 107 0.897638 1", "set 107 0 1"}},
        {"smaller, dragged", {50, 80}, {70, 50}, {{45, 40}},
         {"set 104 0.795276 1", "set 104 0 1", "set 107 0.795276 1", "set 107 0 1"}},
        // A press that plays nothing is not taken for one that does after the resize.
        {"off the keys, then on them", {150, 80}, {280, 200}, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NotifyingGenerator generator;
        const std::unique_ptr<SoftKeyboard> octave = MakeOctave(generator, tree);
        ASSERT_NE(octave, nullptr);
        SoftKeyboard& keyboard = *octave;

        keyboard.mouseDown(Mouse(keyboard, c.press, c.press));
        keyboard.setSize(c.size.x, c.size.y);
        for (const juce::Point<int> at : c.drags)
            keyboard.mouseDrag(Mouse(keyboard, at, c.press));
        const juce::Point<int> last = c.drags.empty() ? c.press : c.drags.back();
        keyboard.mouseUp(Mouse(keyboard, last, c.press));
        EXPECT_EQ(Sets(generator), c.sets);
        for (int j = 0; j < 12; ++j)
            EXPECT_FLOAT_EQ(generator.mParams[kFirstParam + j].mValue, 0.0f) << "note " << 60 + j << " still sounds";
    }
    VelmoraImageManager::DestroyInstance();
}

// An editor closed with a key held takes the keyboard with it before any release, or hides it
// first: the held note, where a glissando took it, ends all the same, and only once.
TEST(SoftKeyboardRelayout, AKeyHeldWhenTheEditorClosesIsReleased)
{
    VelmoraImageManager::DestroyInstance();
    SolvaneTest::ResourceTree tree;
    WriteOctaveImages(tree);
    const struct
    {
        const char* what;
        std::vector<juce::Point<int>> drags;
        bool hidden; // the editor is hidden first, then goes
        std::vector<std::string> sets;
    } cases[] = {
        {"held", {}, false, {"set 104 0.795276 1", "set 104 0 1"}},
        {"dragged on", {{75, 80}}, false,
         {"set 104 0.795276 1", "set 104 0 1", "set 105 0.795276 1", "set 105 0 1"}},
        {"hidden, then gone", {}, true, {"set 104 0.795276 1", "set 104 0 1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NotifyingGenerator generator;
        {
            const std::unique_ptr<SoftKeyboard> keyboard = MakeOctave(generator, tree);
            ASSERT_NE(keyboard, nullptr);
            keyboard->mouseDown(Mouse(*keyboard, {50, 80}, {50, 80}));
            for (const juce::Point<int> at : c.drags)
                keyboard->mouseDrag(Mouse(*keyboard, at, {50, 80}));
            if (c.hidden)
            {
                keyboard->NotifyVisibilityChanged(false);
                EXPECT_EQ(Sets(generator), c.sets) << "released as the editor hides";
            }
        }
        EXPECT_EQ(Sets(generator), c.hidden ? std::vector<std::string>{} : c.sets) << "released once";
        for (int j = 0; j < 12; ++j)
            EXPECT_FLOAT_EQ(generator.mParams[kFirstParam + j].mValue, 0.0f) << "note " << 60 + j << " still sounds";
    }
    VelmoraImageManager::DestroyInstance();
}

// A drag that leaves the keys, the button still held, ends the note there; back on a key it plays
// that key, and the release ends it.
TEST(SoftKeyboardDrags, LeavingTheKeysEndsTheNoteAndComingBackPlaysAKey)
{
    VelmoraImageManager::DestroyInstance();
    SolvaneTest::ResourceTree tree;
    WriteOctaveImages(tree);
    const struct
    {
        const char* what;
        juce::Point<int> off;
    } cases[] = {{"below", {50, 130}}, {"above", {50, -5}}, {"right", {150, 80}}, {"left", {-3, 80}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NotifyingGenerator generator;
        const std::unique_ptr<SoftKeyboard> octave = MakeOctave(generator, tree);
        ASSERT_NE(octave, nullptr);
        SoftKeyboard& keyboard = *octave;
        const juce::Point<int> press(50, 80); // E, 80 % down: velocity 101
        keyboard.mouseDown(Mouse(keyboard, press, press));
        keyboard.mouseDrag(Mouse(keyboard, c.off, press));
        EXPECT_EQ(Sets(generator), (std::vector<std::string>{"set 104 0.795276 1", "set 104 0 1"}));
        EXPECT_FALSE(keyboard.IsPressed(4));
        // G is 80..100.
        keyboard.mouseDrag(Mouse(keyboard, {90, 80}, press));
        EXPECT_TRUE(keyboard.IsPressed(7));
        keyboard.mouseUp(Mouse(keyboard, {90, 80}, press));
        EXPECT_EQ(Sets(generator), (std::vector<std::string>{"set 107 0.795276 1", "set 107 0 1"}));
    }
    VelmoraImageManager::DestroyInstance();
}

// With adjust-spacing the gaps between white keys become the smallest one, or minimal-spacing
// when that is larger: the lower key of each pair widens or narrows by the difference. A key held
// down while the keyboard is laid out again takes its released bounds like every other key.
TEST(KeyboardFolder, AdjustedSpacingWidensTheLowerKeyOfEachPair)
{
    const struct
    {
        int minimalSpacing;
        int cWidth; // released, then pressed
        int cPressedWidth;
        int dWidth;
    } cases[] = {
        // Gaps C-D 2 (C's pressed image is 22 wide), D-E 6: D widens by 4.
        {0, 20, 22, 24},
        // Target 5: C narrows by 3, D widens by 1.
        {5, 17, 19, 21},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.minimalSpacing);
        SolvaneTest::BuiltWidgets w;
        w.mTree.Write("keys/info.txt", "keys\n");
        const struct
        {
            int note;
            int x;
            int up;
            int down;
            int height;
        } keys[] = {{60, 0, 20, 22, 100}, {61, 14, 12, 12, 60}, {62, 24, 20, 20, 100}, {63, 38, 12, 12, 60},
                    {64, 50, 20, 20, 100}};
        for (const auto& k : keys)
        {
            const std::string bounds = "_" + std::to_string(k.note) + "_bounds_" + std::to_string(k.x) + "_0.png";
            w.mTree.WriteImage("keys/key_up" + bounds, k.up, k.height, juce::Colour(0xFFF0F0F0u));
            w.mTree.WriteImage("keys/key_down" + bounds, k.down, k.height, juce::Colour(0xFF3080F0u));
        }
        w.mBuilder.mParamNames = {{"Note60", kFirstParam}};
        ASSERT_TRUE(w.Build("<keyboard title=\"K\" x=\"0\" y=\"0\" w=\"70\" h=\"100\" param=\"Note60\" img-path=\"keys\" "
                            "midi-first=\"60\" nb-keys=\"5\" adjust-spacing=\"1\" minimal-spacing=\"" +
                            std::to_string(c.minimalSpacing) + "\"/>"))
            << w.mBuilder.GetErrorText();
        auto* keyboard = w.Get<Keyboard>("K");
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->GetKey(60)->getBounds(), juce::Rectangle<int>(0, 0, c.cWidth, 100));
        EXPECT_EQ(keyboard->GetKey(62)->getBounds(), juce::Rectangle<int>(24, 0, c.dWidth, 100));
        EXPECT_EQ(keyboard->GetKey(64)->getBounds(), juce::Rectangle<int>(50, 0, 20, 100));

        // C held: its pressed bounds; laid out again: released ones.
        w.mGenerator.mParams[kFirstParam].mValue = 0.5f;
        keyboard->GetKey(60)->UpdateViewFromModel(kFirstParam);
        ASSERT_TRUE(keyboard->GetKey(60)->GetToggleState());
        EXPECT_EQ(keyboard->GetKey(60)->getBounds(), juce::Rectangle<int>(0, 0, c.cPressedWidth, 100));
        keyboard->ComputeKeyGeometry();
        EXPECT_EQ(keyboard->GetKey(60)->getBounds(), juce::Rectangle<int>(0, 0, c.cWidth, 100));
    }
}

// A discrete parameter on a key refuses the keyboard; the keys made before it go with it, and so
// do keys made but never placed.
TEST(KeyboardKeys, KeysMadeBeforeARefusalOrNeverPlacedAreFreed)
{
    VelmoraImageManager::DestroyInstance();
    const struct
    {
        const char* what;
        int discreteKey; // -1: none
        bool place;
    } cases[] = {
        {"the third key discrete", 2, true},
        {"the last key discrete", 4, true},
        {"the first key discrete", 0, true},
        {"made, never placed", -1, false},
        {"made and placed", -1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SolvaneTest::ResourceTree tree;
        WriteKeyFolder(tree, "keys");
        FakeGenerator generator;
        if (c.discreteKey >= 0)
            generator.mParams[kFirstParam + c.discreteKey] = FakeParam(0.0f, 3, 0.0, "Stepped");
        Keyboard::Settings settings;
        settings.mImagePath = "keys";
        settings.mMidiFirst = 60;
        settings.mNbKeys = 5;
        {
            Keyboard keyboard("K", settings, &generator, kFirstParam);
            keyboard.LoadKeyImages();
            keyboard.setBounds(0, 0, 84, 100);
            if (c.discreteKey >= 0)
            {
                EXPECT_NE(SolvaneTest::MessageOf([&] { keyboard.InitAsynchronouslyAtTheEnd(); })
                              .find("Do not use a discrete parameter for Keyboard keys"),
                          std::string::npos);
            }
            else
            {
                keyboard.CreateKeys();
                if (c.place)
                {
                    keyboard.PlaceKeys();
                    EXPECT_EQ(keyboard.GetNumSmartChildren(), 5);
                    EXPECT_EQ(keyboard.GetKey(62)->getParentComponent(), &keyboard);
                }
                EXPECT_EQ(generator.mLive, 5);
            }
        }
        // Each key owns its parameter's controller: none left means no key left.
        EXPECT_EQ(generator.mLive, 0);
    }
    VelmoraImageManager::DestroyInstance();
}

TEST_F(SliderWindowKeyboard, WaveDrawerSetsTheNearestSliderFromTheHeight)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    for (int k = 1; k <= 8; ++k)
        mTree.WriteImage("wave/" + std::to_string(k) + ".png", 10, 20, juce::Colour(0xFF40C0A0u));
    NotifyingGenerator generator;
    std::vector<int32_t> ids;
    for (int k = 0; k < 8; ++k)
    {
        ids.push_back(kFirstParam + k);
        generator.mParams[kFirstParam + k] = FakeParam(0.5f, 0, 0.25);
    }
    DravellaWaveDrawer drawer("Wave", &generator, ids, 8, mTree.Root() + "wave/slider.png");
    drawer.setBounds(0, 10, 400, 200);
    mWindow.addAndMakeVisible(drawer);
    drawer.UpdateAfterChildrenLoading();
    // 400 x 0.98 x 7 / 8 = 343; at value 0 the slider leans right to 1.015 x 343.
    EXPECT_EQ(drawer.GetBaseX(kFirstParam + 7), 343);
    generator.mParams[kFirstParam + 7].mValue = 0.0f;
    drawer.UpdateViewFromModel(kFirstParam + 7);
    EXPECT_EQ(drawer.GetSlider(kFirstParam + 7)->getPosition(), juce::Point<int>(348, 180));
    generator.mParams[kFirstParam + 7].mValue = 1.0f;
    drawer.UpdateViewFromModel(kFirstParam + 7);
    EXPECT_EQ(drawer.GetSlider(kFirstParam + 7)->getPosition(), juce::Point<int>(343, 0));
    generator.Take();
    Pump(50);

    // Slider 4 (base x 147) at a quarter of the height: value 0.75; dragged over slider 5 (196) lower down.
    PressAt(drawer, {150, 50});
    EXPECT_NEAR(generator.mParams[kFirstParam + 3].mValue, 0.75f, 1e-6f);
    DragTo(drawer, {198, 150});
    EXPECT_NEAR(generator.mParams[kFirstParam + 4].mValue, 0.25f, 1e-6f);
    Button(false);
    Pump(30);
    const std::vector<std::string> calls = generator.Take();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("begin", 0) == 0; }), 8);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("end", 0) == 0; }), 8);
    EXPECT_NEAR(generator.mParams[kFirstParam + 3].mValue, 0.75f, 1e-6f) << "the first slider keeps its value";

    // Ctrl at the press holds the slider while the drag crosses others.
    {
        SolvaneTest::HeldKey ctrl(mDisplay, XK_Control_L);
        PressAt(drawer, {150, 100});
        DragTo(drawer, {250, 20});
        Button(false);
    }
    Pump(30);
    EXPECT_NEAR(generator.mParams[kFirstParam + 3].mValue, 0.9f, 1e-6f);
    EXPECT_NEAR(generator.mParams[kFirstParam + 5].mValue, 0.5f, 1e-6f);

    // Counts that differ: every slider at half height, and the mouse does nothing.
    DravellaWaveDrawer fixed("Fixed", &generator, {kFirstParam}, 8, mTree.Root() + "wave/slider.png");
    fixed.setBounds(0, 10, 400, 200);
    mWindow.addAndMakeVisible(fixed);
    fixed.UpdateAfterChildrenLoading();
    EXPECT_TRUE(fixed.IsFixed());
    EXPECT_EQ(fixed.GetSlider(7)->getY(), 90);
    generator.Take();
    PressAt(fixed, {150, 50});
    Button(false);
    EXPECT_TRUE(Sets(generator).empty());
    mWindow.removeChildComponent(&fixed);
    mWindow.removeChildComponent(&drawer);
}

// The keys are drawn once into a kept picture: a frame shows the same keys as the first one
// drawn, and a key pressed or released, a new size or another pixel scale draws them anew.
TEST(SoftKeyboardPicture, TheKeptPictureFollowsKeysSizeAndScale)
{
    VelmoraImageManager::DestroyInstance();
    SolvaneTest::ResourceTree tree;
    WriteOctaveImages(tree);
    NotifyingGenerator generator;
    const std::unique_ptr<SoftKeyboard> keyboard = MakeOctave(generator, tree);
    ASSERT_NE(keyboard, nullptr);
    // The colour at a point of the keyboard painted at a pixel scale, in the keyboard's units.
    const auto paint = [&](float scale) {
        const int w = juce::roundToInt(static_cast<float>(keyboard->getWidth()) * scale);
        const int h = juce::roundToInt(static_cast<float>(keyboard->getHeight()) * scale);
        juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        keyboard->PaintBackground(g);
        return image;
    };
    const auto at = [](const juce::Image& image, float scale, int x, int y) {
        return image.getPixelAt(juce::roundToInt(static_cast<float>(x) * scale),
                                juce::roundToInt(static_cast<float>(y) * scale));
    };
    const juce::Colour whiteUp(0xFFF0F0F0u), whiteDown(0xFF3080F0u), blackUp(0xFF101010u), blackDown(0xFF2050A0u);
    const auto press = [&](int note, float value) {
        generator.mParams[kFirstParam + note - 60].mValue = value;
        keyboard->UpdateViewFromModel(kFirstParam + note - 60);
    };
    // E (64) spans 40 .. 60 at 140 px, C# (61) lies over C and D near the top.
    juce::Image image = paint(1.0f);
    EXPECT_EQ(at(image, 1.0f, 50, 80), whiteUp);
    press(64, 0.8f);
    press(61, 0.8f);
    image = paint(1.0f);
    EXPECT_EQ(at(image, 1.0f, 50, 80), whiteDown);
    const juce::Colour sharp = at(image, 1.0f, 20, 20);
    EXPECT_EQ(sharp, blackDown) << sharp.toDisplayString(true);
    // The same frame again, from the kept picture.
    const juce::Image again = paint(1.0f);
    for (const juce::Point<int> p : {juce::Point<int>(50, 80), {20, 20}, {5, 90}, {130, 50}})
        EXPECT_EQ(again.getPixelAt(p.x, p.y), image.getPixelAt(p.x, p.y)) << p.toString();
    press(61, 0.0f);
    EXPECT_EQ(at(paint(1.0f), 1.0f, 20, 20), blackUp);
    // At 80 % the picture is drawn at that scale: the keys keep their places and colours.
    image = paint(0.8f);
    EXPECT_EQ(image.getWidth(), 112);
    EXPECT_EQ(at(image, 0.8f, 50, 80), whiteDown);
    EXPECT_EQ(at(image, 0.8f, 20, 20), blackUp);
    EXPECT_EQ(at(image, 0.8f, 70, 80), whiteUp);
    // Twice the size: E now spans 80 .. 120.
    keyboard->setSize(280, 200);
    image = paint(1.0f);
    EXPECT_EQ(at(image, 1.0f, 100, 160), whiteDown);
    EXPECT_EQ(at(image, 1.0f, 50, 160), whiteUp);
    VelmoraImageManager::DestroyInstance();
}

// Ctrl taken in the middle of a drag holds the slider the drag is on from there; once it is let
// go the drag takes the nearest slider again.
TEST(WaveDrawer, CtrlDuringADragHoldsTheSliderItIsOn)
{
    VelmoraImageManager::DestroyInstance();
    SolvaneTest::ResourceTree tree;
    for (int k = 1; k <= 8; ++k)
        tree.WriteImage("wave/" + std::to_string(k) + ".png", 10, 20, juce::Colour(0xFF40C0A0u));
    FakeGenerator generator;
    std::vector<int32_t> ids;
    for (int k = 0; k < 8; ++k)
    {
        ids.push_back(kFirstParam + k);
        generator.mParams[kFirstParam + k] = FakeParam(0.5f, 0, 0.25);
    }
    DravellaWaveDrawer drawer("Wave", &generator, ids, 8, tree.Root() + "wave/slider.png");
    drawer.setBounds(0, 0, 400, 200);
    drawer.UpdateAfterChildrenLoading();
    const juce::Point<int> down(150, 100);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    // Base x of the sliders: 49 i. Slider 4 at the press, slider 5 when Ctrl comes.
    drawer.mouseDown(Mouse(drawer, down, down));
    drawer.mouseDrag(Mouse(drawer, {198, 100}, down, ctrl));
    // Over slider 7, high up: slider 5 takes it.
    drawer.mouseDrag(Mouse(drawer, {300, 20}, down, ctrl));
    EXPECT_NEAR(generator.mParams[kFirstParam + 4].mValue, 0.9f, 1e-6f);
    EXPECT_NEAR(generator.mParams[kFirstParam + 6].mValue, 0.5f, 1e-6f);
    // Ctrl let go: slider 8 under the pointer.
    drawer.mouseDrag(Mouse(drawer, {340, 150}, down));
    drawer.mouseUp(Mouse(drawer, {340, 150}, down));
    EXPECT_NEAR(generator.mParams[kFirstParam + 7].mValue, 0.25f, 1e-6f);
    EXPECT_NEAR(generator.mParams[kFirstParam + 4].mValue, 0.9f, 1e-6f);
    VelmoraImageManager::DestroyInstance();
}
