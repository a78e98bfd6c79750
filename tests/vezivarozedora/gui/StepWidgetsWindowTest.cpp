// The piano roll and the keyboard selector built from the document in a real window, driven by
// the X server's pointer (XTest): notes added, stretched, moved and removed by the mouse and
// written to the data parameter; the selector's zone dragged against note 0; the real keyboard
// playing one parameter per key.
#include "vezivarozedora/src/widgets/KeyboardSelector.h"
#include "vezivarozedora/src/widgets/PianoRoll.h"

#include "ButtonWidgetTestSupport.h"
#include "XTestPointer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::XTestPointer;

namespace
{
class StepWidgetsWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
        mWidgets = std::make_unique<BuiltWidgets>();
    }
    bool Show(const std::string& document)
    {
        if (!mWidgets->Build(document) || !mPointer.ShowWindow(mWidgets->mRoot))
            return false;
        // A first click on the bare root: until then the new window sees no plain moves.
        mPointer.Click(mWidgets->mRoot.localPointToGlobal(juce::Point<int>(395, 295)));
        return true;
    }
    // Plain moves straight through XTest: XTestPointer::MoveTo's wait asks JUCE's own
    // connection where the pointer is, which can leave the motion event unseen in Xlib's queue.
    void RawMove(juce::Point<int> at)
    {
        XTestFakeMotionEvent(mPointer.GetDisplay(), -1, at.x, at.y, CurrentTime);
        XSync(mPointer.GetDisplay(), False);
        mPointer.Pump(60);
    }
    void Hover(juce::Point<int> at)
    {
        RawMove(at.translated(-1, 0));
        RawMove(at);
    }
    void DragRaw(juce::Point<int> from, juce::Point<int> to, unsigned int button = 1)
    {
        Hover(from);
        mPointer.Button(true, button);
        for (int i = 1; i <= 4; ++i)
            RawMove(from + (to - from) * i / 4);
        mPointer.Button(false, button);
        mPointer.Pump(60);
    }
    std::vector<float> Floats(int32_t id) const
    {
        const std::vector<uint8_t>& data = mWidgets->mGenerator.mParams.at(id).mData;
        std::vector<float> values(data.size() / 4);
        std::memcpy(values.data(), data.data(), values.size() * 4);
        return values;
    }

    XTestPointer mPointer;
    std::unique_ptr<BuiltWidgets> mWidgets;
};

// Steps of 20 pixels, rows of 20: 16 steps by 4 rows at (20, 20).
std::string RollDocument()
{
    std::string text = "<pianoroll title=\"Roll\" x=\"20\" y=\"20\" w=\"320\" h=\"80\" rows-count=\"4\" steps-count=\"16\">";
    const char* roles[] = {"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep", "SequencerState"};
    for (int i = 0; i < 4; ++i)
        text += "<multiple_params title=\"" + std::string(roles[i]) + "\" param=\"" + std::to_string(100 + i) + "\"/>";
    return text + "</pianoroll>";
}
}

TEST_F(StepWidgetsWindow, PianoRollNotesByTheMouse)
{
    auto& params = mWidgets->mGenerator.mParams;
    params[103].mDataParam = true;
    params[103].mDataSize = 4 * 16 * 4;
    params[103].mData.assign(4 * 16 * 4, 0);
    ASSERT_TRUE(Show(RollDocument())) << mWidgets->mBuilder.GetErrorText();
    auto* roll = mWidgets->Get<PianoRoll>("Roll");
    ASSERT_NE(roll, nullptr);
    const auto at = [&](float step, float row) {
        return roll->localPointToGlobal(juce::Point<int>(static_cast<int>(step * 20.0f), static_cast<int>(row * 20.0f)));
    };

    // A click on an empty cell adds a note of one step, written to the grid parameter.
    Hover(at(3.5f, 1.6f));
    mPointer.Button(true);
    mPointer.Button(false);
    EXPECT_FLOAT_EQ(Floats(103)[1 * 16 + 3], 1.0f);

    // Its right edge dragged two steps on: three steps long.
    mPointer.Pump(450);
    DragRaw(at(3.9f, 1.6f), at(5.9f, 1.6f));
    EXPECT_FLOAT_EQ(Floats(103)[1 * 16 + 3], 3.0f);
    EXPECT_FLOAT_EQ(roll->GetModel().mNotes.Get(1, 4), 0.0f);

    // Its middle dragged one row down and four steps right: moved.
    mPointer.Pump(450);
    DragRaw(at(4.5f, 1.6f), at(8.5f, 2.6f));
    std::vector<float> grid = Floats(103);
    EXPECT_FLOAT_EQ(grid[1 * 16 + 3], 0.0f);
    EXPECT_FLOAT_EQ(grid[2 * 16 + 7], 3.0f);

    // A right click on it removes it.
    mPointer.Pump(450);
    Hover(at(8.5f, 2.6f));
    mPointer.Button(true, 3);
    mPointer.Button(false, 3);
    EXPECT_FLOAT_EQ(Floats(103)[2 * 16 + 7], 0.0f);
}

TEST_F(StepWidgetsWindow, SelectorZoneDragStopsAtZeroAndTheRealKeyboardPlays)
{
    const std::string colours = "white-inactive=\"FF8C95A8\" white-active=\"FFF0F0F0\" black-inactive=\"FF202020\" "
                                "black-active=\"FF36C2BE\" bg-color=\"FF15171C\"";
    ASSERT_TRUE(Show("<keyboardselector title=\"Zone\" x=\"20\" y=\"20\" w=\"360\" h=\"80\" nb-keys=\"61\" first-key=\"0\" " +
                     colours + "><multiple_params title=\"FirstNote\" param=\"20\"/><multiple_params title=\"LastNote\" "
                     "param=\"21\"/></keyboardselector>"
                     "<keyboardselector title=\"Play\" x=\"20\" y=\"150\" w=\"360\" h=\"80\" nb-keys=\"61\" first-key=\"36\" "
                     "is-real-kbd=\"1\" " + colours + "><multiple_params title=\"NotePressed\" param=\"1000\"/></keyboardselector>"))
        << mWidgets->mBuilder.GetErrorText();
    auto* zone = mWidgets->Get<KeyboardSelector>("Zone");
    auto* play = mWidgets->Get<KeyboardSelector>("Play");
    ASSERT_TRUE(zone != nullptr && play != nullptr);
    BuiltWidgets::Slot<DeclarativeUI::e_void_int_int>(*zone, "SetActiveZone")(5, 40);
    const auto key = [](KeyboardSelector& k, int note, int y)
    { return k.localPointToGlobal(juce::Point<int>(k.GetKeyBounds(note).getCentreX(), y)); };

    // Dragged from its middle far to the left: it stops at note 0, 35 notes wide.
    DragRaw(key(*zone, 24, 70), key(*zone, 0, 70));
    EXPECT_EQ(zone->GetZoneFirst(), 0);
    EXPECT_EQ(zone->GetZoneLast(), 35);
    EXPECT_EQ(KeyboardSelector::ValueToNote(mWidgets->mGenerator.mParams[20].mValue), 0);
    EXPECT_EQ(KeyboardSelector::ValueToNote(mWidgets->mGenerator.mParams[21].mValue), 35);

    // The real keyboard: key 60 held sets its parameter, releasing clears it.
    Hover(key(*play, 60, 70));
    mPointer.Button(true);
    EXPECT_FLOAT_EQ(mWidgets->mGenerator.mParams[1024].mValue, 1.0f);
    EXPECT_EQ(play->GetHeldKey(), 60);
    mPointer.Button(false);
    EXPECT_FLOAT_EQ(mWidgets->mGenerator.mParams[1024].mValue, 0.0f);
    EXPECT_EQ(play->GetHeldKey(), KeyboardSelector::kNone);
}
