// Notes from the computer keyboard: held keys, octave shifts and the releases that keep notes
// from hanging.
#include "ControllerTestRig.h"
#include "FakeParamManager.h"

#include "vezivarozedora/src/MessageThread.h"
#include "wrapperlib/src/GUI/ComputerKeyboard.h"
#include "wrapperlib/src/GUI/GlobalMouseHandler.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Velmora;
using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
// The names count from one while the ids follow the note number: note 0 is id 500, KeyboardNote1,
// and note 48 is id 548, KeyboardNote49.
constexpr uint32_t kFirstNote = 500; // "KeyboardNote1"
constexpr float kOn = 100.0f / 127.0f;

// A parameter manager with the 128 keyboard note parameters.
class KeyboardManager : public FakeParamManager
{
public:
    KeyboardManager()
    {
        for (uint32_t note = 0; note < 128; ++note)
            AddFloat(kFirstNote + note, "KeyboardNote" + std::to_string(note + 1));
    }
    // Only the first note's id can be looked up; every other query gets -1. The other notes are
    // that id plus the note number, so the 128 ids must stay consecutive.
    int32_t GetReservedTableId(uint32_t table, uint32_t index, uint32_t slot) const override
    {
        return table == ReservedIdTables::kReserved && index == ReservedIdTables::General::kKeyboardNote1 && slot == 0
                   ? static_cast<int32_t>(kFirstNote)
                   : -1;
    }
};

// The callables passed here capture locals by reference, and the tests read the manager straight
// after the call. Both hold only because the call blocks until the callable has run.
void OnMessageThread(const std::function<void()>& fn)
{
    VeziVarozedOra::MessageThread::GetInstance()->CallAndWait(fn);
}

struct Perform
{
    uint32_t note;
    bool on;
    bool operator==(const Perform&) const = default;
};

// Keeps only the performed values and turns each into a note number and an on flag: id 548 with
// about 0.787 becomes note 48, on. The flag hides the exact value, which the table test therefore
// checks separately.
std::vector<Perform> Notes(const KeyboardManager& manager)
{
    std::vector<Perform> notes;
    for (const auto& call : manager.Performs())
        notes.push_back({call.id - kFirstNote, call.value != 0.0f});
    return notes;
}
}

TEST(ComputerKeyboard, PlaysHoldsAndShiftsOctaves)
{
    VeziVarozedOra::MessageThread::Ref thread;
    // 'p' press, 'r' release (the key goes up, then held keys are checked), 'm' press with Shift held.
    struct Step
    {
        char action;
        char key;
        bool consumed; // of a press
    };
    struct Case
    {
        const char* label;
        bool standalone;
        std::vector<Step> steps;
        std::vector<Perform> notes;
        int32_t shift;
    };
    // Unshifted, a plays 48, k plays 60 and l plays 62. With the shift at -3, l plays 62 - 36 =
    // 26. The octave keys act again on a repeated press without a release, unlike the note keys,
    // and a press that would pass -3 or +2 is not consumed.
    const std::vector<Case> cases = {
        {"A then X: A's note-off first, nothing more on release",
         true,
         {{'p', 'a', true}, {'p', 'x', true}, {'r', 'a', false}, {'p', 'a', true}, {'r', 'a', false}},
         {{48, true}, {48, false}, {60, true}, {60, false}},
         1},
        {"four Z presses stop at -3",
         true,
         {{'p', 'z', true}, {'r', 'z', false}, {'p', 'z', true}, {'p', 'z', true}, {'p', 'z', false}, {'p', 'l', true}},
         {{62 - 36, true}},
         -3},
        {"X stops at +2", true, {{'p', 'X', true}, {'p', 'X', true}, {'p', 'X', false}}, {}, 2},
        {"auto-repeat plays once", true, {{'p', 'a', true}, {'p', 'a', true}, {'p', 'a', true}, {'r', 'a', false}},
         {{48, true}, {48, false}}, 0},
        {"two keys, each released on its own",
         true,
         {{'p', 'a', true}, {'p', 'k', true}, {'r', 'k', false}, {'r', 'a', false}},
         {{48, true}, {60, true}, {60, false}, {48, false}},
         0},
        {"keys outside the table are not taken", true, {{'p', 'q', false}, {'p', '1', false}}, {}, 0},
        {"a modifier leaves the key to the editor", true, {{'m', 'a', false}}, {}, 0},
        {"a plug-in host handles nothing", false, {{'p', 'a', false}, {'p', 'x', false}, {'r', 'a', false}}, {}, 0},
    };

    for (const Case& test : cases)
    {
        KeyboardManager manager;
        std::set<int> down;
        // The keyboard lives only inside this lambda, so it is created and destroyed on the
        // message thread. Destroying it sends no note-off: the second case ends with l held, and
        // its single note-on is all that Notes finds afterwards.
        OnMessageThread([&] {
            ComputerKeyboard keyboard(&manager, test.standalone);
            keyboard.SetKeyDownQuery([&](int keyCode) { return down.count(keyCode) > 0; });
            EXPECT_EQ(keyboard.IsEnabled(), test.standalone) << test.label;
            for (const Step& step : test.steps)
            {
                if (step.action == 'r')
                {
                    // The key has to leave the set first, because ReleaseKeysUp asks the query
                    // which keys are still down.
                    down.erase(step.key);
                    keyboard.ReleaseKeysUp();
                    continue;
                }
                down.insert(step.key);
                // The KeyPress below carries no modifiers of its own, so Shift reaches the
                // keyboard through JUCE's process-wide modifier state. That state is cleared after
                // the press, or it would carry over to the following steps and cases.
                if (step.action == 'm')
                    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
                EXPECT_EQ(keyboard.HandleKeyPress(juce::KeyPress(step.key)), step.consumed)
                    << test.label << ": " << step.key;
                juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
            }
            EXPECT_EQ(keyboard.GetOctaveShift(), test.shift) << test.label;
        });
        EXPECT_EQ(Notes(manager), test.notes) << test.label;
        // Every note is one gesture of the system.
        ASSERT_EQ(manager.mCalls.size(), 3 * test.notes.size()) << test.label;
        for (std::size_t i = 0; i < manager.mCalls.size(); ++i)
        {
            EXPECT_EQ(manager.mCalls[i].kind, static_cast<FakeParamManager::Call::Kind>(i % 3)) << test.label;
            EXPECT_EQ(manager.mCalls[i].source, ChangeSource::kSystem) << test.label;
        }
        for (const auto& call : manager.Performs())
            EXPECT_TRUE(call.value == 0.0f || call.value == kOn) << test.label;
    }
}

TEST(ComputerKeyboard, FocusLossAndPopupMenusReleaseHeldKeys)
{
    VeziVarozedOra::MessageThread::Ref thread;
    KeyboardManager manager;
    OnMessageThread([&] {
        ComputerKeyboard keyboard(&manager, true);
        keyboard.SetKeyDownQuery([](int) { return true; }); // the releases never arrive
        GlobalMouseHandler focus(&keyboard);

        keyboard.HandleKeyPress(juce::KeyPress('a'));
        keyboard.HandleKeyPress(juce::KeyPress('w'));
        juce::Component other("knob");
        // Neither moving the focus to an ordinary component nor losing it releases a note here.
        // ReleaseKeysUp then leaves both notes on because the query says their keys are down.
        focus.globalFocusChanged(&other);
        focus.globalFocusChanged(nullptr);
        keyboard.ReleaseKeysUp();
        EXPECT_EQ(Notes(manager).size(), 2u) << "keys still down stay held";

        juce::Component menu("menu");
        juce::Component item("item");
        menu.addAndMakeVisible(item);
        // Focus goes to the child of the menu, not to the menu itself. The notes are released
        // although the query still reports their keys as down, in the order in which they were
        // pressed.
        focus.globalFocusChanged(&item);
        EXPECT_EQ(Notes(manager), (std::vector<Perform>{{48, true}, {49, true}, {48, false}, {49, false}}));

        keyboard.HandleKeyPress(juce::KeyPress('e'));
        // Four performs exist already; the note-on and one note-off for e make six, so the second
        // call must add none.
        keyboard.ReleaseAllKeys();
        keyboard.ReleaseAllKeys();
        EXPECT_EQ(Notes(manager).size(), 6u) << "a note is released once";
        menu.removeAllChildren();
    });
}

TEST(ComputerKeyboard, ScanCodesOfTheUsLayout)
{
    const std::vector<std::pair<int, int32_t>> keys = {{'a', 30}, {'A', 30}, {'w', 17}, {'l', 38}, {'o', 24},
                                                       {'z', 44}, {'X', 45}, {'1', -1}, {' ', -1}};
    for (const auto& [key, scan] : keys)
        EXPECT_EQ(ComputerKeyboard::ScanCodeFromKeyCode(key), scan) << static_cast<char>(key);
}

TEST(ComputerKeyboard, OffOutsideTheStandaloneApplication)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    ASSERT_FALSE(rig.Controller().IsStandaloneHost());
    rig.OnMessageThread([&] {
        ComputerKeyboard keyboard(&rig.Controller());
        EXPECT_FALSE(keyboard.IsEnabled());
        EXPECT_FALSE(keyboard.HandleKeyPress(juce::KeyPress('a')));
    });
}

TEST(ComputerKeyboard, TheControllerPlaysKeyboardNotes)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const int32_t first = c.GetReservedIds().GetGeneral(ReservedIdTables::General::kKeyboardNote1);
    ASSERT_NE(first, -1);
    // A lookup result of -1 means that there is no such parameter, hence the check above: adding
    // 60 to -1 would give 59, the id of something unrelated.
    const auto note = static_cast<uint32_t>(first + 60);
    rig.OnMessageThread([&] {
        c.PlayKeyboardNote(60, true, false);
        EXPECT_FLOAT_EQ(rig.Value(note), kOn);
        c.PlayKeyboardNote(60, false, false);
        EXPECT_EQ(rig.Value(note), 0.0f);
    });
}
