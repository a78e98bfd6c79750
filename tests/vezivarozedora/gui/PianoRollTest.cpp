// The piano roll: its grid model's edit operations and mouse-mode gestures as a table, note
// names, and the widget over its data parameters (mandatory parameters, block sizes checked at
// construction, blocks that change size at run time, what it writes back).
#include "vezivarozedora/src/DeclarativeUI/BuildParamListDescription.h"
#include "vezivarozedora/src/widgets/PianoRoll.h"
#include "vezivarozedora/src/widgets/PianoRollModel.h"

#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "ParamControllerFakes.h"
#include "vezivarozedora/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::FakeGenerator;
using SolvaneTest::MessageOf;

namespace
{
using Model = PianoRollModel;

// Lengths of the start cells of a row, as "step:length" pairs.
std::string Notes(const Model& m, int row)
{
    // Relies on the grid's encoding: the first cell of a note holds its length and the cells it
    // covers hold 0, so a note over steps 2 to 4 reads "2:3". The cast drops fractions, so a
    // half-step note would print as length 0; the cases that use this keep whole lengths.
    std::string text;
    for (int s = 0; s < m.mSteps; ++s)
        if (m.mNotes.Get(row, s) != 0.0f)
            text += (text.empty() ? "" : " ") + std::to_string(s) + ":" + std::to_string(static_cast<int>(m.mNotes.Get(row, s)));
    return text;
}
}

// Each case gets its own model of 4 rows by 32 steps, runs its edits, then compares the notes of
// the four rows and, where given, the rest of the state. Cases therefore never see each other's
// notes, and a new one can be added anywhere in the table.
TEST(PianoRollModel, EditsAndGesturesTable)
{
    struct Case
    {
        const char* what;
        std::function<void(Model&)> act;
        // All four strings are needed, since the loop below indexes rows 0 to 3; an empty string
        // means that the row must hold no note.
        std::vector<std::string> rows; // Notes() of rows 0..3 afterwards
        std::function<void(const Model&)> check;
    };
    const Case cases[] = {
        {"a third note on a step that holds the most allowed is refused",
         [](Model& m)
         {
             // The limit counts notes sounding on one step across rows, not notes in a row: with 2
             // allowed, row 2 is refused at step 5 but accepted at step 6.
             m.mMaxStepsPerColumn = 2;
             EXPECT_TRUE(m.AddNote(0, 5));
             EXPECT_TRUE(m.AddNote(1, 5));
             EXPECT_FALSE(m.AddNote(2, 5));
             EXPECT_TRUE(m.AddNote(2, 6));
         },
         {"5:1", "5:1", "6:1", ""},
         nullptr},
        {"a cell already covered takes no new note",
         [](Model& m)
         {
             // A fatal assertion inside this lambda leaves only the lambda. The loop still
             // compares the rows afterwards, so a failure here also shows up as a row mismatch.
             ASSERT_TRUE(m.AddNote(0, 2));
             // The last argument is the final step covered, not a length: from step 2 to step 4
             // gives 3. That is why step 4 finds the start at 2 while step 5 finds nothing.
             ASSERT_TRUE(m.SetNoteLength(0, 2, 4));
             EXPECT_FALSE(m.AddNote(0, 4));
             EXPECT_EQ(m.FindNoteStart(0, 4), 2);
             EXPECT_EQ(m.FindNoteStart(0, 5), -1);
         },
         {"2:3", "", "", ""},
         nullptr},
        {"the start edge dragged past the note's length leaves length 1",
         [](Model& m)
         {
             m.AddNote(1, 4);
             // The note covers steps 4 to 6. Moving the start edge keeps its end at 6, so the
             // start can go no further than 6: the delta stops at 2 although the pointer went 8
             // steps, and one step is left.
             m.SetNoteLength(1, 4, 6);
             m.Press(1, 4);
             m.Drag(Model::kStartEdge, 1, 12);
             EXPECT_EQ(m.mOutlineLength, 1.0f);
             EXPECT_EQ(m.mStepDelta, 2);
             EXPECT_TRUE(m.Release(Model::kStartEdge, true, false, false));
         },
         {"", "6:1", "", ""},
         nullptr},
        {"the start edge dragged left lengthens; values follow the start",
         [](Model& m)
         {
             // The value layer has to be on before the gesture, because the check below expects
             // the value to travel with the start.
             m.mHasValue1 = true;
             m.AddNote(0, 4);
             m.mValue1.Set(0, 4, 0.7f);
             m.Press(0, 4);
             // The end stays at step 4 while the start goes from 4 to 1, so the note now covers 1
             // to 4 and its length becomes 4.
             m.Drag(Model::kStartEdge, 0, 1);
             EXPECT_TRUE(m.Release(Model::kStartEdge, true, false, false));
         },
         {"1:4", "", "", ""},
         [](const Model& m)
         {
             EXPECT_FLOAT_EQ(m.mValue1.Get(0, 1), 0.7f);
             EXPECT_FLOAT_EQ(m.mValue1.Get(0, 4), 0.0f) << "the old start takes the default";
         }},
        {"the end edge: length to the dragged step, never below 1",
         [](Model& m)
         {
             m.AddNote(3, 10);
             m.Press(3, 10);
             // Each drag is measured from the note as pressed, not from the previous drag: 13
             // gives 13 - 10 + 1 = 4, step 2 lies before the start and gives the minimum 1, and 14
             // still gives 5.
             m.Drag(Model::kEndEdge, 3, 13);
             EXPECT_EQ(m.mOutlineLength, 4.0f);
             m.Drag(Model::kEndEdge, 3, 2);
             EXPECT_EQ(m.mOutlineLength, 1.0f);
             m.Drag(Model::kEndEdge, 3, 14);
             EXPECT_TRUE(m.Release(Model::kEndEdge, true, false, false));
         },
         {"", "", "", "10:5"},
         nullptr},
        {"a move with Alt copies the note and its values",
         [](Model& m)
         {
             // Both layers are on, so that the copy can be checked for each of them.
             m.mHasValue1 = m.mHasValue2 = true;
             m.AddNote(1, 2);
             m.SetNoteLength(1, 2, 3);
             m.mValue1.Set(1, 2, 0.25f);
             m.mValue2.Set(1, 2, 0.5f);
             // The press is on the note's second cell. The shift is counted from the pressed cell,
             // 7 - 3 = 4, so the start goes from 2 to 6 rather than to 7 and the note keeps its
             // place under the pointer.
             m.Press(1, 3);
             m.Drag(Model::kMove, 2, 7);
             EXPECT_EQ(m.mStepDelta, 4);
             EXPECT_EQ(m.mRowDelta, 1);
             // The arguments after the mode are the left button, Alt and step editing. With Alt
             // set, the source stays in row 1 as "2:2" beside the copy in row 2.
             EXPECT_TRUE(m.Release(Model::kMove, true, true, false));
         },
         {"", "2:2", "6:2", ""},
         [](const Model& m)
         {
             // Only the start cell of the source was given values, yet both cells of the copy are
             // expected to hold them: the start's value is spread over the whole length.
             EXPECT_FLOAT_EQ(m.mValue1.Get(2, 6), 0.25f);
             EXPECT_FLOAT_EQ(m.mValue1.Get(2, 7), 0.25f);
             EXPECT_FLOAT_EQ(m.mValue2.Get(2, 7), 0.5f);
             EXPECT_EQ(m.mHoveredRow, -1) << "the release forgets the hovered cell";
         }},
        {"a move without Alt onto another note replaces that note",
         [](Model& m)
         {
             m.AddNote(0, 0);
             m.SetNoteLength(0, 0, 1);
             m.AddNote(0, 8);
             m.SetNoteLength(0, 8, 10);
             // The moved note would cover 9 and 10 and the other one covers 8 to 10. An overlap
             // removes the other note entirely; it isn't cut down to the free step 8.
             EXPECT_TRUE(m.MoveNote(0, 0, 0, 9, false));
         },
         {"9:2", "", "", ""},
         nullptr},
        {"a move is kept inside the steps and refused past the last",
         [](Model& m)
         {
             // This note covers 28 to 30, length 3, so with 32 steps only 32 - (28 + 3) = 1 step
             // of room is left. The drag asks for 3 and is held at 1.
             m.AddNote(2, 28);
             m.SetNoteLength(2, 28, 30);
             m.Press(2, 28);
             m.Drag(Model::kMove, 2, 31);
             EXPECT_EQ(m.mStepDelta, 1) << "at most steps - (start + length)";
             // The direct call isn't clamped like the drag: a start at 30 would need step 32, so
             // it returns false. The pending gesture must survive the refusal, because the release
             // after it still moves the note to 29.
             EXPECT_FALSE(m.MoveNote(2, 28, 2, 30, false));
             EXPECT_TRUE(m.Release(Model::kMove, true, false, false));
         },
         {"", "", "29:3", ""},
         nullptr},
        {"polyrhythm off: one row's track length moves every row",
         [](Model& m)
         {
             // Row 4 is past the last of rows 0 to 3, and 33 exceeds the 32 steps. Both calls are
             // refused and leave the 12 set first in place for every row.
             EXPECT_TRUE(m.SetTrackLength(1, 12));
             EXPECT_FALSE(m.SetTrackLength(4, 8));
             EXPECT_FALSE(m.SetTrackLength(0, 33));
         },
         {"", "", "", ""},
         [](const Model& m) { EXPECT_EQ(m.mTrackLength, (std::vector<float>{12, 12, 12, 12})); }},
        {"polyrhythm on: only that row; off again: every row takes the longest",
         [](Model& m)
         {
             m.SetPolyrhythm(true);
             m.SetTrackLength(1, 12);
             m.SetTrackLength(2, 20);
             EXPECT_EQ(m.mTrackLength, (std::vector<float>{32, 12, 20, 32}));
             // Just before the mode is switched off the lengths are 16, 12, 20, 16, so the common
             // length becomes 20. The first and last rows are shortened beforehand because their
             // initial 32 would otherwise be the longest.
             m.SetTrackLength(0, 16);
             m.SetTrackLength(3, 16);
             m.SetPolyrhythm(false);
         },
         {"", "", "", ""},
         [](const Model& m) { EXPECT_EQ(m.mTrackLength, (std::vector<float>{20, 20, 20, 20})); }},
        {"a click adds, a right click removes",
         [](Model& m)
         {
             // A click is a press and a release in normal mode with no drag between them. The
             // button is known only at the release, which adds the note for the left one and
             // removes it for the right one, clearing the selection as well.
             m.Press(3, 7);
             EXPECT_TRUE(m.Release(Model::kNormal, true, false, true));
             EXPECT_EQ(m.mSelectedStep, 7) << "edit on: the new note is selected";
             m.Press(3, 7);
             EXPECT_TRUE(m.Release(Model::kNormal, false, false, true));
             EXPECT_EQ(m.mSelectedRow, -1);
         },
         {"", "", "", ""},
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh model per case; its track lengths start at the full 32 steps, which the
        // polyrhythm cases count on.
        Model model(4, 32);
        c.act(model);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(Notes(model, row), c.rows[static_cast<std::size_t>(row)]) << "row " << row;
        // Cases without further checks hold nullptr, which makes an empty std::function; calling
        // it would throw, hence the test.
        if (c.check)
            c.check(model);
    }
}

TEST(PianoRollModel, NoteNames)
{
    // The octave is the note divided by 12, less 2: 60 / 12 - 2 = 3 gives C3, and 127 = 10 * 12 +
    // 7 gives G in octave 8. The pairs 23 and 24 sit on either side of an octave change, and 0 and
    // 127 are the ends of the MIDI range.
    const std::pair<int, const char*> names[] = {{0, "C-2"}, {1, "C#-2"}, {23, "B-1"}, {24, "C0"},
                                                 {60, "C3"}, {61, "C#3"}, {127, "G8"}};
    for (const auto& [note, name] : names)
        EXPECT_EQ(Model::NoteName(note), name) << note;
}

namespace
{
// Roles 0-8 on ids 100-108; the three layers and the track lengths as data blocks.
struct RollFixture
{
    explicit RollFixture(int rows = 4, int steps = 8, bool polyrhythm = false)
    {
        // An id is always 100 plus the role's index in RoleNames(), so the numbers used in the
        // tests depend on the order of that list: 103 is the notes, 104 and 105 the value layers,
        // 106 the track lengths.
        for (int role = 0; role < 9; ++role)
            generator.mParams[100 + role] = SolvaneTest::FakeParam(0.0f, 0, 0.0, PianoRoll::RoleNames()[role]);
        // One float of 4 bytes per cell, so 4 rows by 8 steps take 128 bytes.
        for (int role : {3, 4, 5})
            MakeData(100 + role, rows * steps * 4);
        // In polyrhythm each row has its own playback position and length, so these roles become
        // blocks with one float per row. Otherwise 101 and 102 stay plain parameters.
        if (polyrhythm)
            for (int role : {1, 2, 6})
                MakeData(100 + role, rows * 4);
        roles = {"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep", "SequencerState",
                 "SequencerParam1State", "SequencerParam2State"};
        if (polyrhythm)
        {
            // These two are added together because the widget refuses the polyrhythm role without
            // the track lengths.
            roles.push_back("TrackLength");
            roles.push_back("SequencerPolyrhythm");
        }
    }
    // Sets the announced size and the stored bytes together, zero-filled. Calling it again for an
    // id replaces the block, which is how tests give a role a wrong size.
    void MakeData(int32_t id, int bytes)
    {
        generator.mParams[id].mDataParam = true;
        generator.mParams[id].mDataSize = static_cast<uint32_t>(bytes);
        generator.mParams[id].mData.assign(static_cast<std::size_t>(bytes), 0);
    }
    ParamListDescription Description() const
    {
        ParamListDescription source;
        source.mNodeNames = roles;
        for (const std::string& role : roles)
        {
            // Ids are looked up by name, not by position in the fixture's list, so erasing one
            // role doesn't shift the others. An unknown name finds the end and gets 100 plus the
            // number of names, an id past all the real roles.
            const auto& names = PianoRoll::RoleNames();
            source.mNodeIds.push_back(100 + static_cast<int32_t>(std::find(names.begin(), names.end(), role) - names.begin()));
        }
        return BuildParamListDescription(source, PianoRoll::RoleNames());
    }
    std::vector<float> Floats(int32_t id) const
    {
        const std::vector<uint8_t>& data = generator.mParams.at(id).mData;
        std::vector<float> values(data.size() / 4);
        std::memcpy(values.data(), data.data(), values.size() * 4);
        return values;
    }
    // Resizes the stored bytes but leaves mDataSize alone, so a test can shorten or lengthen a
    // block after the widget has been built. The widget sees the change only when it is told
    // through UpdateViewFromModel.
    void SetFloats(int32_t id, const std::vector<float>& values)
    {
        generator.mParams[id].mData.resize(values.size() * 4);
        std::memcpy(generator.mParams[id].mData.data(), values.data(), values.size() * 4);
    }

    FakeGenerator generator;
    std::vector<std::string> roles;
};
}

TEST(PianoRollWidget, RefusesMissingParametersAndBlocksOfAnotherSize)
{
    {
        RollFixture f;
        // Index 3 is SequencerState in the fixture's list. The message names all four mandatory
        // roles, not just the one that is absent.
        f.roles.erase(f.roles.begin() + 3); // no SequencerState
        EXPECT_EQ(MessageOf([&] { PianoRoll roll("Roll", &f.generator, f.Description(), 4, 8, false); }),
                  "Piano Roll : unable to find mandatory parameter(s) : IsRunning, PositionPointerCurrentStep, "
                  "PositionPointerInStep, SequencerState");
    }
    {
        RollFixture f;
        // One float short: 124 bytes where 4 * 8 * 4 = 128 are expected.
        f.MakeData(104, 4 * 8 * 4 - 4);
        EXPECT_EQ(MessageOf([&] { PianoRoll roll("Roll", &f.generator, f.Description(), 4, 8, false); }),
                  "Piano Roll : Parameter SequencerParam1State expected size is 128");
    }
    {
        RollFixture f;
        // The plain fixture has no TrackLength role, so adding the polyrhythm role alone triggers
        // the dependency between the two.
        f.roles.push_back("SequencerPolyrhythm");
        EXPECT_EQ(MessageOf([&] { PianoRoll roll("Roll", &f.generator, f.Description(), 4, 8, false); }),
                  "Piano Roll Polyrhythm : Parameter TrackLength mandatory");
    }
    {
        RollFixture f(4, 8, true);
        // Three floats for four rows: 12 bytes where 4 * 4 = 16 are expected. The size is checked
        // because the role is a data block in this fixture.
        f.MakeData(101, 12);
        EXPECT_EQ(MessageOf([&] { PianoRoll roll("Roll", &f.generator, f.Description(), 4, 8, false); }),
                  "Piano Roll : Parameter PositionPointerCurrentStep expected size is 16");
    }
    {
        RollFixture f;
        f.roles.push_back("Tempo");
        EXPECT_EQ(MessageOf([&] { PianoRoll roll("Roll", &f.generator, f.Description(), 4, 8, false); }),
                  "Roll : unsupported parameter Tempo");
    }
}

TEST(PianoRollWidget, ReadsWritesAndCopiesResizedBlocksUpToTheSmallerSize)
{
    RollFixture f(4, 8, true);
    // The grid is stored row after row, so cell (row, step) is at row * 8 + step; row 1, step 5 is
    // element 13.
    std::vector<float> grid(32, 0.0f);
    grid[2] = 3.0f;       // row 0, step 2, three steps
    grid[1 * 8 + 5] = 1.0f; // row 1, step 5
    f.SetFloats(103, grid);
    f.SetFloats(106, {8.0f, 8.0f, 8.0f, 8.0f});
    // The blocks are filled first because the widget reads them while it is constructed. The
    // fixture is declared before the roll and so outlives it, which matters because the roll is
    // given the generator's address.
    PianoRoll roll("Roll", &f.generator, f.Description(), 4, 8, false);
    PianoRollModel& model = roll.GetModel();
    EXPECT_EQ(model.FindNoteStart(0, 4), 2);
    EXPECT_EQ(model.FindNoteStart(1, 5), 5);

    // The block shrinks at run time: only its floats are read, the rest stays.
    f.SetFloats(103, {0.0f, 2.0f});
    // Two floats reach cells (0, 0) and (0, 1) only. The old length 3 at step 2 must therefore
    // still be there, as must the note in row 1.
    roll.UpdateViewFromModel(103);
    EXPECT_FLOAT_EQ(model.mNotes.Get(0, 1), 2.0f);
    EXPECT_FLOAT_EQ(model.mNotes.Get(0, 2), 3.0f);
    EXPECT_FLOAT_EQ(model.mNotes.Get(1, 5), 1.0f);
    // ... and grows: the grid's own size is read, no more.
    std::vector<float> longer(64, 1.0f);
    f.SetFloats(103, longer);
    roll.UpdateViewFromModel(103);
    EXPECT_EQ(model.mNotes.mValues, std::vector<float>(32, 1.0f));
    // A short per-row block for the playback steps: the rows it does not reach keep theirs.
    f.SetFloats(101, {1.0f, 2.0f, 5.0f, 6.0f});
    roll.UpdateViewFromModel(101);
    f.SetFloats(101, {3.0f});
    roll.UpdateViewFromModel(101);
    EXPECT_EQ(roll.GetCurrentSteps(), (std::vector<float>{3.0f, 2.0f, 5.0f, 6.0f}));

    // Written back as whole blocks: notes, both value layers and the per-row lengths.
    model.mNotes.mValues.assign(32, 0.0f);
    model.AddNote(2, 6);
    // Polyrhythm has to be on before the length is set; otherwise the 5 would go to every row
    // instead of row 3 alone.
    model.SetPolyrhythm(true);
    model.SetTrackLength(3, 5);
    // Empties the generator's log so that the comparison below sees only what WriteModel records.
    f.generator.Take();
    roll.WriteModel();
    // Each entry shows the id and the byte count: 32 cells * 4 = 128 and 4 rows * 4 = 16. The grid
    // is written at its own size although the block last supplied held 64 floats. The playback
    // positions are read but not written back.
    EXPECT_EQ(f.generator.Take(), (std::vector<std::string>{"record 103 128 1", "record 104 128 1", "record 105 128 1",
                                                            "record 106 16 1"}));
    EXPECT_FLOAT_EQ(f.Floats(103)[2 * 8 + 6], 1.0f);
    EXPECT_EQ(f.Floats(106), (std::vector<float>{8.0f, 8.0f, 8.0f, 5.0f}));
}

TEST(PianoRollWidget, SnapshotOfNotesTrackLengthsAndPlayback)
{
    RollFixture f(4, 16, true);
    f.SetFloats(106, {16.0f, 12.0f, 16.0f, 8.0f});
    f.SetFloats(101, {5.0f, 5.0f, 5.0f, 5.0f});
    // Set before construction, like the blocks above, so that the roll starts out running and in
    // polyrhythm.
    f.generator.mParams[100].mValue = 1.0f; // running
    f.generator.mParams[107].mValue = 1.0f; // polyrhythm
    PianoRoll roll("Roll", &f.generator, f.Description(), 4, 16, false);
    roll.GetLook().mSteps = juce::Colour(0xFF36C2BEu);
    roll.GetLook().mShowParam2AsVelocity = true;
    PianoRollModel& m = roll.GetModel();
    for (const auto& [row, step, length, velocity] :
         std::vector<std::tuple<int, int, int, float>>{{0, 0, 4, 1.0f}, {0, 6, 2, 0.6f}, {1, 2, 1, 0.9f},
                                                        {2, 8, 6, 0.4f}, {3, 1, 3, 1.0f}})
    {
        m.AddNote(row, step);
        // Converts a length to the last step covered: start 6 and length 2 end at step 7.
        m.SetNoteLength(row, step, step + length - 1);
        m.mValue2.Set(row, step, velocity);
    }
    // Step 9 lies inside the note that starts at 8. No release follows, since that would end the
    // gesture and the outline would be gone from the picture.
    m.Press(2, 9); // the outline of the edited note
    // 480 by 120 for 16 steps by 4 rows makes cells of 30 by 30 pixels, which the pixel positions
    // below rely on. It must come before the snapshot, which takes the roll's bounds.
    roll.setSize(480, 120);
    const juce::Image shot = roll.createComponentSnapshot(roll.getLocalBounds(), false, 1.0f);
    SolvaneTest::SaveSnapshot(shot, "piano-roll.png");
    // A full-velocity note, the stripes, the shade after row 3's length, the playback line.
    EXPECT_EQ(shot.getPixelAt(30, 15), juce::Colour(0xFF36C2BEu));
    // Pixel 470 is in step 15 and pixel 40 in row 1, whose track of 12 steps ends at pixel 360.
    EXPECT_EQ(shot.getPixelAt(470, 40), juce::Colour(0xff404040u)) << "row 1 ends at step 12";
    // Pixel 100 is in row 3, where the note covers steps 1 to 3 only, so nothing else is drawn at
    // step 5 and the line's colour is seen unmixed.
    EXPECT_EQ(shot.getPixelAt(5 * 30, 100), juce::Colour(0xffff4040u)) << "playback at step 5";
}

namespace
{
// Steps of 20 pixels, rows of 20: 16 steps by 4 rows, with the first value layer on 104.
struct RollDocument
{
    explicit RollDocument(const std::string& attributes)
    {
        // The blocks must exist with the right size, 4 * 16 * 4 = 256 bytes, before the document
        // is built, because the roll checks them at construction.
        for (int32_t id : {103, 104})
        {
            auto& p = widgets.mGenerator.mParams[id];
            p.mDataParam = true;
            p.mDataSize = 4 * 16 * 4;
            p.mData.assign(4 * 16 * 4, 0);
        }
        std::string text = "<pianoroll title=\"Roll\" x=\"20\" y=\"20\" w=\"320\" h=\"80\" rows-count=\"4\" "
                           "steps-count=\"16\" " + attributes + ">";
        const char* roles[] = {"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep", "SequencerState",
                               "SequencerParam1State"};
        for (int i = 0; i < 5; ++i)
            text += "<multiple_params title=\"" + std::string(roles[i]) + "\" param=\"" + std::to_string(100 + i) + "\"/>";
        built = widgets.Build(text + "</pianoroll>");
        roll = widgets.Get<PianoRoll>("Roll");
    }
    // Takes positions in steps and rows, fractions included, and turns them into pixels relative
    // to the roll, so its offset of 20 in the document isn't added. The last argument marks the
    // event as a drag once the pointer has left the place of the press.
    juce::MouseEvent Event(float step, float row, float downStep, float downRow, bool right = false) const
    {
        const juce::Point<float> at(step * 20.0f, row * 20.0f);
        const juce::Point<float> down(downStep * 20.0f, downRow * 20.0f);
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                juce::MouseInputSource::defaultTiltY, roll, roll, now, down, now, 1, at != down);
    }
    // Hover, press, drag to the step, release, all on one row.
    void Gesture(float from, float to, float row, bool right = false)
    {
        // The four handlers run in the order a real mouse would call them. The drag jumps straight
        // to the target without visiting the steps between.
        roll->mouseMove(Event(from, row, from, row));
        roll->mouseDown(Event(from, row, from, row, right));
        roll->mouseDrag(Event(to, row, from, row, right));
        roll->mouseUp(Event(to, row, from, row, right));
    }
    SolvaneTest::BuiltWidgets widgets;
    bool built = false;
    PianoRoll* roll = nullptr;
};
}

// The end edge of a one-step note at step 3 dragged to a step: the note's new length, and
// whether the note at step 6 survives. In half steps the pointer's position counts by halves and
// a note may be half a step long.
TEST(PianoRollWidget, EndEdgeDragInWholeAndHalfSteps)
{
    const struct
    {
        bool half;
        float to; // steps
        float length;
        bool nextKept;
    } cases[] = {
        {false, 5.7f, 3.0f, true}, {true, 5.7f, 3.5f, false}, {true, 5.2f, 3.0f, true},
        {true, 2.6f, 0.5f, true},  {false, 2.6f, 1.0f, true}, {true, 1.2f, 0.5f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.half ? "half" : "whole") + " steps to " + std::to_string(c.to));
        RollDocument doc(c.half ? "length-in-half-steps=\"1\"" : "");
        ASSERT_TRUE(doc.built) << doc.widgets.mBuilder.GetErrorText();
        ASSERT_NE(doc.roll, nullptr);
        PianoRollModel& m = doc.roll->GetModel();
        ASSERT_TRUE(m.AddNote(1, 3));
        ASSERT_TRUE(m.AddNote(1, 6));
        // 3.9 is pixel 78, close to the right edge of the cell from 60 to 80, so the end edge is
        // grabbed rather than the body. Row 1.5 is the middle of row 1.
        doc.Gesture(3.9f, c.to, 1.5f);
        EXPECT_FLOAT_EQ(m.mNotes.Get(1, 3), c.length);
        EXPECT_FLOAT_EQ(m.mNotes.Get(1, 6), c.nextKept ? 1.0f : 0.0f);
        // Written to the grid parameter.
        float written = 0.0f;
        // Row 1, step 3 is element 16 + 3 = 19 of the block, at byte 76. Reading the parameter
        // itself proves that the gesture wrote the model back.
        std::memcpy(&written, doc.widgets.mGenerator.mParams[103].mData.data() + (16 + 3) * 4, 4);
        EXPECT_FLOAT_EQ(written, c.length);
    }
}

// A right-button drag over a note removes it with step editing; without, the note stays and its
// value goes back to the default, as the release alone never does.
TEST(PianoRollWidget, RightButtonDragRemovesWithOrWithoutStepEditing)
{
    for (const bool stepEdit : {true, false})
    {
        SCOPED_TRACE(stepEdit ? "step editing" : "no step editing");
        RollDocument doc(std::string("param1-default-val=\"0.25\" enable-step-edit=\"") + (stepEdit ? "1" : "0") + "\"");
        ASSERT_TRUE(doc.built) << doc.widgets.mBuilder.GetErrorText();
        PianoRollModel& m = doc.roll->GetModel();
        // A note of length 2 covers steps 3 and 4. The gesture begins on the empty step 0 and ends
        // at 4.5, on the note's second cell, so the note has to be found from a cell that isn't
        // its start.
        m.mNotes.Set(1, 3, 2.0f);
        m.mValue1.Set(1, 3, 0.8f);
        doc.Gesture(0.5f, 4.5f, 1.5f, true);
        EXPECT_FLOAT_EQ(m.mNotes.Get(1, 3), stepEdit ? 0.0f : 2.0f);
        // 0.25 is expected in both modes: the value returns to the configured default whether the
        // note is removed or kept.
        EXPECT_FLOAT_EQ(m.mValue1.Get(1, 3), 0.25f);
    }
}
