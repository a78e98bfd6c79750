// The drawn curve editor: each of the seven tools on a block of 48 samples, the preview of the
// shaped range, undo and redo with their refusals and no limit, the factory's attributes, and
// strokes as X events in a window of a private server (CurveDrawWindow).
#include "ButtonWidgetTestSupport.h"
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/widgets/CurveEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;

namespace
{
// Drives the curve editor through a rig that pairs it with a fake generator, so a test can check
// both the drawn curve and the calls the generator logged. A stroke goes through SetTool, Press,
// DragTo and Release; its result is read back from the editor and, as raw bytes, from the fake
// parameter. Reading the log also empties it, so tests call Records beforehand to see the next
// action alone. Undo and redo are checked through the curves they restore and the sizes of the two
// stacks. The window test makes the same kind of strokes with a pointer drag.
constexpr int32_t kQuantization = 9;
// The expected log texts, such as "record 10 192 0", and the factory's markup spell this id out as
// a literal, so all of them have to change together.
constexpr int32_t kCurve = 10;
constexpr int32_t kRemanence = 12;
constexpr int kSamples = 48;

std::vector<float> Flat(float value, int n = kSamples)
{
    return std::vector<float>(static_cast<std::size_t>(n), value);
}

// Dividing by 47 puts the ends exactly on -1 and 1. No two samples are equal, so a restored curve
// with shifted samples would not compare equal.
std::vector<float> Ramp()
{
    std::vector<float> v(kSamples);
    for (int i = 0; i < kSamples; ++i)
        v[static_cast<std::size_t>(i)] = -1.0f + 2.0f * static_cast<float>(i) / (kSamples - 1);
    return v;
}

// Turns the parameter into a data parameter holding the floats as raw bytes: 48 samples become 192
// bytes, the size seen in the log texts. An empty vector still sets the data flag.
void SetData(FakeParam& p, const std::vector<float>& values)
{
    p.mDataParam = true;
    p.mData.resize(values.size() * sizeof(float));
    // An empty vector may return null from data(), which memcpy must not be given even for zero
    // bytes.
    if (!values.empty())
        std::memcpy(p.mData.data(), values.data(), p.mData.size());
    p.mDataSize = static_cast<uint32_t>(p.mData.size());
}

// The byte count decides the number of samples, so a block of 40 floats comes back as 40 values.
// The bytes are copied and not cast, which avoids any alignment demand on the buffer.
std::vector<float> DataOf(const FakeParam& p)
{
    std::vector<float> values(p.mData.size() / sizeof(float));
    std::memcpy(values.data(), p.mData.data(), values.size() * sizeof(float));
    return values;
}

// K is named by the caller and Args are deduced. K must be the signature the slot was stored with,
// because any_cast throws on any other type. An unknown name fails the assertion and returns
// before the cast; ASSERT_TRUE needs the void return type for that.
template <SignalType K, typename... Args>
void CallSlot(SmartComponent& widget, const std::string& name, Args... args)
{
    SignalSlotRecord record;
    ASSERT_TRUE(widget.GetSlot(name, record)) << name;
    boost::any_cast<SlotOf<K>>(record.mHandle)(args...);
}

// An editor 47 pixels wide, so that pixel column c is sample c, and 100 high, so that row r is
// the value 1 - r / 50. The quantization comes first in the list: edits must still go to the
// curve.
struct EditorRig
{
    // The parameters are filled before the editor is built, because it receives the generator in
    // its constructor. Afterwards the undo stack holds one entry, the loaded curve, and the log is
    // empty, so the first thing a test reads there is its own doing.
    explicit EditorRig(const std::vector<float>& curve = Flat(0.25f), int width = 47, int height = 100)
    {
        SetData(generator.mParams[kCurve], curve);
        generator.mParams[kQuantization] = FakeParam(0.0f, 8);
        // Two history levels of 32 unused traces (-1).
        SetData(generator.mParams[kRemanence], {});
        // Filling bytes with 0xFF works here only because -1 has all bits set; another trace value
        // would have to be written as int32_t.
        generator.mParams[kRemanence].mData.assign(64 * sizeof(int32_t), 0xFF);
        editor = std::make_unique<CurveEditor>("E", std::vector<int32_t>{kQuantization, kCurve, kRemanence},
                                               std::vector<std::string>{"Quantization", "Curve", "Remanence"},
                                               juce::Colour(0xFF30C0F0u), 1.0f, 1.0f, &generator);
        editor->setBounds(0, 0, width, height);
        editor->UpdateAfterChildrenLoading();
        editor->UpdateViewFromModel(kCurve);
        generator.Take();
    }
    // Plays one whole gesture. With no moves it is a plain click, which the preview test relies
    // on.
    void Stroke(int tool, juce::Point<float> from, const std::vector<juce::Point<float>>& moves)
    {
        editor->SetTool(tool);
        editor->Press(from);
        for (const juce::Point<float> to : moves)
            editor->DragTo(to);
        editor->Release();
    }
    // Changed from elsewhere (a preset load) and reported.
    void Load(const std::vector<float>& curve)
    {
        // Writing the fake's bytes directly informs nobody; the editor learns of the new curve
        // from the UpdateViewFromModel call that follows.
        SetData(generator.mParams[kCurve], curve);
        editor->UpdateViewFromModel(kCurve);
    }
    std::vector<float> Stored() { return DataOf(generator.mParams[kCurve]); }
    // Keeps the calls that start with record, begin or end and drops the others. The whole log is
    // consumed either way, so a second call in a row returns nothing.
    std::vector<std::string> Records()
    {
        std::vector<std::string> records;
        for (const std::string& call : generator.Take())
            if (call.rfind("record", 0) == 0 || call.rfind("begin", 0) == 0 || call.rfind("end", 0) == 0)
                records.push_back(call);
        return records;
    }

    // Declared before the editor so that it is destroyed after it: the editor was given a plain
    // pointer to this object.
    FakeGenerator generator;
    std::unique_ptr<CurveEditor> editor;
};

// Adds nothing to the base; it gives the window test a suite name of its own, since TEST_F takes
// that name from the fixture class.
class CurveDrawWindow : public SliderWindow
{
};
}

TEST(CurveEditorTools, EachToolOnABlockOf48Samples)
{
    // About 0.632, the value of 1 - exp(-t) at t = 1. Dividing by it makes the exponential reach
    // the full end value at the last sample: at sample 20 of 10 to 30, t is 0.5 and the result is
    // 0.393 / 0.632 * 0.5 = 0.311.
    const double e1 = 1.0 - std::exp(-1.0);
    // Rows turn into values as 1 - r / 50, so a line from row 75 to row 25 climbs from -0.5 to
    // 0.5. Over the 20 samples from 10 to 30 that is 0.05 a sample, hence -0.45 at sample 11.
    // Sample 10 is missing from the line's list because it keeps 0.25, while flatten and pencil do
    // write their first sample. The noise is added to the old value: 0.25 + 0.0908 * 0.5 = 0.2954.
    const struct
    {
        const char* name;
        int tool;
        juce::Point<float> from;
        std::vector<juce::Point<float>> moves;
        // Samples at their new values; those before the first and after the last keep 0.25.
        std::map<int, float> changed;
    } cases[] = {
        {"line", CurveEditor::kLine, {10, 75}, {{20, 40}, {30, 25}}, {{11, -0.45f}, {20, 0.0f}, {29, 0.45f}, {30, 0.5f}}},
        {"line leftwards", CurveEditor::kLine, {30, 25}, {{10, 75}}, {{11, -0.45f}, {20, 0.0f}, {30, 0.5f}}},
        {"exponential",
         CurveEditor::kExponential,
         {10, 50},
         {{30, 25}},
         {{11, static_cast<float>((1.0 - std::exp(-0.05)) / e1 * 0.5)},
          {20, static_cast<float>((1.0 - std::exp(-0.5)) / e1 * 0.5)},
          {30, 0.5f}}},
        {"sine", CurveEditor::kSine, {8, 50}, {{32, 20}}, {{8, 0.25f}, {14, 0.6f}, {20, 0.0f}, {26, -0.6f}, {32, 0.0f}}},
        {"square", CurveEditor::kSquare, {10, 50}, {{20, 30}}, {{11, -0.4f}, {14, -0.4f}, {15, 0.4f}, {20, 0.4f}}},
        {"square, odd count: the middle is up", CurveEditor::kSquare, {10, 50}, {{14, 30}},
         {{11, -0.4f}, {12, 0.4f}, {14, 0.4f}}},
        // Seed 0: the range's first sample would keep its value; then 907633515 and -1653660526.
        {"noise", CurveEditor::kNoise, {10, 50}, {{12, 25}},
         {{11, 0.25f + 0.0907633515f * 0.5f}, {12, 0.25f - 0.1653660526f * 0.5f}}},
        {"flatten", CurveEditor::kFlatten, {10, 0}, {{20, 10}}, {{10, 0.0f}, {15, 0.0f}, {20, 0.0f}}},
        // The second move jumps ten samples: every one between is written.
        {"pencil", CurveEditor::kPencil, {10, 75}, {{20, 25}, {30, 25}},
         {{10, -0.5f}, {15, 0.0f}, {20, 0.5f}, {25, 0.5f}, {30, 0.5f}}},
    };
    for (const auto& c : cases)
    {
        // A fresh rig for each case: the curve starts flat at 0.25 again, and the stacks hold
        // nothing from the case before.
        EditorRig rig;
        rig.Stroke(c.tool, c.from, c.moves);
        const std::vector<float>& curve = rig.editor->GetCurve();
        ASSERT_EQ(curve.size(), static_cast<std::size_t>(kSamples)) << c.name;
        // std::map keeps its keys sorted, so the first and last entries bound the changed range.
        // Samples inside the range without an entry are not checked; those outside must not have
        // moved.
        const int first = c.changed.begin()->first;
        const int last = c.changed.rbegin()->first;
        for (int i = 0; i < kSamples; ++i)
        {
            const auto found = c.changed.find(i);
            if (found != c.changed.end())
            {
                EXPECT_NEAR(curve[static_cast<std::size_t>(i)], found->second, 1e-4f) << c.name << " sample " << i;
            }
            else if (i < first || i > last)
            {
                EXPECT_FLOAT_EQ(curve[static_cast<std::size_t>(i)], 0.25f) << c.name << " sample " << i;
            }
        }
        // An exact comparison: the parameter's bytes must be the very floats the editor shows,
        // without rounding on the way.
        EXPECT_EQ(rig.Stored(), curve) << c.name << ": the parameter holds the drawn curve";
        const std::vector<std::string> records = rig.Records();
        ASSERT_GE(records.size(), 3u) << c.name;
        EXPECT_EQ(records.front(), "begin 10") << c.name;
        EXPECT_EQ(records.back(), "end 10") << c.name;
        EXPECT_EQ(std::count(records.begin(), records.end(), "begin 10"), 1) << c.name;
        // The first and last records are the gesture's begin and end, so the loop covers what lies
        // between. 192 is 48 samples of 4 bytes, and the trailing 0 marks a write that is not
        // final.
        for (std::size_t k = 1; k + 1 < records.size(); ++k)
            EXPECT_EQ(records[k], "record 10 192 0") << c.name << ": only the curve, never final";
        // The stack also counts the curve in force: one entry from loading and one for the stroke,
        // however many moves it had.
        EXPECT_EQ(rig.editor->GetUndoStack().size(), 2u) << c.name << ": one stroke, one step";
    }
}

TEST(CurveEditorTools, PreviewUntilTheReleaseAndToolSequence)
{
    EditorRig rig;
    rig.editor->SetTool(CurveEditor::kLine);
    rig.editor->Press({10, 75});
    rig.editor->DragTo({30, 25});
    EXPECT_TRUE(rig.editor->IsPreviewPending());
    EXPECT_EQ(rig.Stored(), Flat(0.25f)) << "the shaped range is only shown";
    EXPECT_EQ(rig.editor->GetCurve(), Flat(0.25f));
    const juce::Rectangle<float> preview = rig.editor->GetPreviewPath().getBounds();
    // Paths place sample i at i * width / 48, so sample 10 lies at x = 9.79 and sample 30 at
    // 29.375.
    EXPECT_FLOAT_EQ(preview.getX(), 10.0f * 47.0f / 48.0f);
    EXPECT_FLOAT_EQ(preview.getRight(), 30.0f * 47.0f / 48.0f);
    // The line's steps add up to a hair above 0.5: row 24 or 25.
    EXPECT_NEAR(preview.getY(), 25.0f, 1.0f) << "up to the value 0.5";
    // The curve leaves the range out: it goes on from the range's end.
    for (juce::Path::Iterator it(rig.editor->GetCurvePath()); it.next();)
        EXPECT_FALSE(it.x1 > preview.getX() + 0.01f && it.x1 < preview.getRight() - 0.01f) << it.x1;
    // The release is what writes the shaped range into the curve and the parameter, and it empties
    // the preview path.
    rig.editor->Release();
    EXPECT_FALSE(rig.editor->IsPreviewPending());
    EXPECT_TRUE(rig.editor->GetPreviewPath().getBounds().isEmpty());
    EXPECT_NEAR(rig.editor->GetCurvePath().getBounds().getY(), 25.0f, 1.0f) << "the committed line";

    // The fill runs from the middle line along the curve and back to it.
    const juce::Rectangle<float> fill = rig.editor->GetFillPath().getBounds();
    EXPECT_FLOAT_EQ(fill.getX(), 0.0f);
    // The last sample lies at 47 * 47 / 48, about 46.02, so the fill goes on past it to the full
    // width.
    EXPECT_FLOAT_EQ(fill.getRight(), 47.0f);
    // The value -0.45 lies at (1 + 0.45) * 50 = 72.5, which becomes row 72. Had sample 10 taken
    // the stroke's own -0.5, the bottom would be row 75.
    EXPECT_FLOAT_EQ(fill.getBottom(), 72.0f) << "down to -0.45: the range's first sample kept its value";

    // A click without movement copies nothing and adds no step; the block is still handed over.
    rig.Records();
    // A copy, so that it still holds the old samples after the click.
    const std::vector<float> before = rig.editor->GetCurve();
    rig.Stroke(CurveEditor::kSquare, {5, 5}, {});
    EXPECT_EQ(rig.editor->GetCurve(), before);
    EXPECT_EQ(rig.Records(), (std::vector<std::string>{"begin 10", "record 10 192 0", "end 10"}));
    EXPECT_EQ(rig.editor->GetUndoStack().size(), 2u);

    // The exponential stroke turns into 7 at its release and back into 2 at the next press.
    rig.Stroke(CurveEditor::kExponential, {10, 50}, {{20, 25}});
    EXPECT_EQ(rig.editor->GetTool(), CurveEditor::kExponentialDone);
    rig.editor->Press({10, 50});
    EXPECT_EQ(rig.editor->GetTool(), CurveEditor::kExponential);
    rig.editor->Release();

    // The slots choose the tool and step through the history.
    CallSlot<e_void_int>(*rig.editor, "SetActive", CurveEditor::kSine);
    EXPECT_EQ(rig.editor->GetTool(), CurveEditor::kSine);
    // Counted here and not written as a number, because the strokes above have already added
    // steps; the slots must move the count by exactly one each way.
    const std::size_t steps = rig.editor->GetUndoStack().size();
    CallSlot<e_void_void>(*rig.editor, "Undo");
    EXPECT_EQ(rig.editor->GetUndoStack().size(), steps - 1);
    CallSlot<e_void_void>(*rig.editor, "Redo");
    EXPECT_EQ(rig.editor->GetUndoStack().size(), steps);
}

// Follows four curves a, b, c and d through both stacks. The undo stack ends with the curve in
// force, so one entry means there is nothing to go back to. A new step replaces the redo stack
// with a copy of its own curve, and an undo puts the curve it leaves on top.
TEST(CurveEditorHistory, UndoAndRedoRestoreEachCurveExactly)
{
    EditorRig rig(Ramp());
    ASSERT_EQ(rig.editor->GetUndoStack().size(), 1u);
    rig.editor->Undo();
    EXPECT_TRUE(rig.Records().empty()) << "undo right after loading does nothing";
    EXPECT_EQ(rig.editor->GetCurve(), Ramp());

    const std::vector<float> a = Ramp();
    rig.Stroke(CurveEditor::kLine, {5, 90}, {{40, 10}});
    const std::vector<float> b = rig.editor->GetCurve();
    rig.Stroke(CurveEditor::kSine, {0, 50}, {{47, 20}});
    const std::vector<float> c = rig.editor->GetCurve();
    // Changes from elsewhere become undoable too; reporting the same block again adds nothing.
    rig.Load(Flat(-0.75f));
    rig.editor->UpdateViewFromModel(kCurve);
    const std::vector<float> d = Flat(-0.75f);
    // If two neighbouring curves were equal, the checks below could not tell an undo that worked
    // from one that did nothing.
    ASSERT_NE(a, b);
    ASSERT_NE(b, c);
    ASSERT_EQ(rig.editor->GetUndoStack().size(), 4u);
    rig.Records();

    const std::vector<float>* expected[] = {&c, &b, &a};
    for (const std::vector<float>* curve : expected)
    {
        // Each undo writes the whole block once as a final record, without the begin and end that
        // surround a stroke.
        rig.editor->Undo();
        EXPECT_EQ(rig.editor->GetCurve(), *curve);
        EXPECT_EQ(rig.Stored(), *curve);
        EXPECT_EQ(rig.Records(), std::vector<std::string>{"record 10 192 1"}) << "final, and the curve only";
    }
    rig.editor->Undo();
    EXPECT_TRUE(rig.Records().empty()) << "one snapshot left";
    // Each new step put its own curve on the redo stack: d under the three undone ones.
    ASSERT_EQ(rig.editor->GetRedoStack().size(), 4u);
    EXPECT_EQ(rig.editor->GetRedoStack().front(), d);
    for (const std::vector<float>* curve : {&b, &c, &d})
    {
        rig.editor->Redo();
        EXPECT_EQ(rig.editor->GetCurve(), *curve);
        EXPECT_EQ(rig.Stored(), *curve);
    }
    EXPECT_EQ(rig.editor->GetUndoStack().size(), 4u);
    // The last redo gives the newest curve once more: one more step, the same curve.
    rig.Records();
    rig.editor->Redo();
    EXPECT_EQ(rig.Records(), std::vector<std::string>{"record 10 192 1"});
    EXPECT_EQ(rig.editor->GetCurve(), d);
    EXPECT_EQ(rig.editor->GetUndoStack().size(), 5u);
    rig.Records();
    rig.editor->Redo();
    EXPECT_TRUE(rig.Records().empty()) << "nothing left to redo";
    // The undo stack is a, b, c, d, d at this point. The first undo therefore lands on the same
    // curve, and only the second one changes what is shown.
    rig.editor->Undo();
    EXPECT_EQ(rig.editor->GetCurve(), d);
    rig.editor->Undo();
    EXPECT_EQ(rig.editor->GetCurve(), c);

    // A new stroke after an undo ends what could be redone, and is the one curve to redo.
    ASSERT_EQ(rig.editor->GetRedoStack().size(), 2u);
    rig.Stroke(CurveEditor::kFlatten, {0, 0}, {{47, 0}});
    EXPECT_EQ(rig.editor->GetCurve(), Flat(0.0f));
    EXPECT_EQ(rig.editor->GetRedoStack(), (std::deque<std::vector<float>>{Flat(0.0f)}));
    rig.editor->Undo();
    EXPECT_EQ(rig.editor->GetCurve(), c);
}

// Snapshots may only be written back to a block of their own size. The test tries a shorter and a
// longer block, then checks that the history still works once the size fits again.
TEST(CurveEditorHistory, WrongSizedBlockAndNoLimitOnTheSteps)
{
    EditorRig rig(Ramp());
    rig.Stroke(CurveEditor::kSquare, {0, 50}, {{47, 20}});
    const std::vector<float> drawn = rig.editor->GetCurve();
    rig.Records();
    // The parameter now holds 40 samples: the editor's snapshots of 48 do not fit it.
    SetData(rig.generator.mParams[kCurve], Flat(0.5f, 40));
    rig.editor->UpdateViewFromModel(kCurve);
    EXPECT_EQ(rig.editor->GetUndoStack().size(), 2u) << "a block of the wrong size is no step";
    // A refused undo must leave everything alone: no record, no change to the parameter's 40
    // samples, and both stacks as they were.
    rig.editor->Undo();
    EXPECT_TRUE(rig.Records().empty()) << "refused";
    EXPECT_EQ(rig.Stored(), Flat(0.5f, 40)) << "the block is not overwritten";
    EXPECT_EQ(rig.editor->GetUndoStack().size(), 2u);
    EXPECT_EQ(rig.editor->GetRedoStack().size(), 1u) << "only the drawn curve's own copy";
    rig.Stroke(CurveEditor::kPencil, {0, 0}, {{47, 0}});
    EXPECT_TRUE(rig.Records().empty()) << "no gesture on a block of the wrong size";
    // A block of the right size again: undo works.
    rig.Load(drawn);
    // A single undo reaches the ramp, which shows that loading the drawn curve again added no
    // step: it equals the newest snapshot.
    rig.editor->Undo();
    EXPECT_EQ(rig.editor->GetCurve(), Ramp());
    rig.editor->Redo();
    EXPECT_EQ(rig.editor->GetCurve(), drawn);
    // Redo is refused the same way.
    rig.editor->Undo();
    const std::size_t redoable = rig.editor->GetRedoStack().size();
    // The editor is not told of this change, so the redo has to look at the parameter's present
    // size itself in order to refuse.
    SetData(rig.generator.mParams[kCurve], Flat(0.5f, 50));
    rig.Records();
    rig.editor->Redo();
    EXPECT_TRUE(rig.Records().empty());
    EXPECT_EQ(rig.editor->GetRedoStack().size(), redoable);

    // 201 curves: every one is kept, both ways.
    EditorRig many(Ramp());
    // Each load has a value of its own, from 0.001 to 0.2, because a repeat of the newest curve
    // would add no step. With the ramp that makes 201 entries.
    for (int k = 1; k <= 200; ++k)
        many.Load(Flat(static_cast<float>(k) / 1000.0f));
    EXPECT_EQ(many.editor->GetUndoStack().size(), 201u);
    for (int k = 0; k < 200; ++k)
        many.editor->Undo();
    EXPECT_EQ(many.editor->GetCurve(), Ramp()) << "back to the first curve";
    EXPECT_EQ(many.editor->GetRedoStack().size(), 201u) << "the newest curve's own copy and the 200 undone";
    for (int k = 0; k < 200; ++k)
        many.editor->Redo();
    // The comparison is exact and holds because 200 / 1000.0f rounds to the same float as 0.2f.
    // The newest curve's own copy is still left on the redo stack here.
    EXPECT_EQ(many.editor->GetCurve(), Flat(0.2f));
}

// Builds the editor from markup. The curve is put in place before Build, so the editor finds its
// block; the 48 samples are independent of the 96 pixels of width.
TEST(CurveEditorFactory, AttributesAndRefusals)
{
    BuiltWidgets w;
    SetData(w.mGenerator.mParams[kCurve], Ramp());
    ASSERT_TRUE(w.Build("<curve-editor title=\"E\" x=\"0\" y=\"0\" w=\"96\" h=\"100\" color=\"FF30C0F0\" "
                        "glow-size=\"0.5\" alpha-value=\"abc\"><multiple_params title=\"Curve\" param=\"10\"/>"
                        "</curve-editor>"))
        << w.mBuilder.GetErrorText();
    CurveEditor* editor = w.Get<CurveEditor>("E");
    ASSERT_NE(editor, nullptr);
    EXPECT_FLOAT_EQ(editor->GetGlowSize(), 0.5f);
    // Text that is not a number does not fail the build; the attribute falls back to 1.
    EXPECT_FLOAT_EQ(editor->GetAlphaValue(), 1.0f) << "no number: the default";
    EXPECT_EQ(editor->GetNbSamples(), kSamples);

    BuiltWidgets none;
    // Only a parameter titled Curve can supply the curve. With none bound, Build returns false and
    // the error text names the element by its title, E.
    EXPECT_FALSE(none.Build("<curve-editor title=\"E\" x=\"0\" y=\"0\" w=\"96\" h=\"100\">"
                            "<multiple_params title=\"Tracking\" param=\"11\"/></curve-editor>"));
    EXPECT_NE(none.mBuilder.GetErrorText().find("Not curve param id for curve-small-view E"), std::string::npos)
        << none.mBuilder.GetErrorText();
}

TEST(CurveEditorPainting, EnabledGlowsAndDisabledIsFaint)
{
    EditorRig rig(Ramp(), 240, 120);
    rig.Stroke(CurveEditor::kSine, {0, 60}, {{120, 12}});
    // Captures by reference, so the second call paints the editor in its disabled state. The image
    // starts fully transparent, which means that any alpha found comes from PaintBackground.
    const auto maxAlpha = [&] {
        juce::Image image(juce::Image::ARGB, 240, 120, true);
        juce::Graphics g(image);
        rig.editor->PaintBackground(g);
        int alpha = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 240; ++x)
                alpha = std::max(alpha, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
        return alpha;
    };
    EXPECT_EQ(maxAlpha(), 255);
    rig.editor->setEnabled(false);
    const int faint = maxAlpha();
    EXPECT_GT(faint, 0);
    // Where stroke and fill overlap, two layers of alpha 13 give 13 + 13 - 13 * 13 / 255, about
    // 25.3, so 26 leaves room for rounding.
    EXPECT_LE(faint, 26) << "stroke and fill at alpha 13 each";
}

TEST_F(CurveDrawWindow, StrokesWriteTheCurveInOneGesture)
{
    // 235 pixels for 48 samples: every 5 pixels a sample; 200 high: row r is 1 - r / 100.
    EditorRig rig(Flat(0.25f), 235, 200);
    // The window does not take ownership; the rig's unique_ptr keeps it, and the editor is taken
    // out of the window again at the end of the test.
    mWindow.addAndMakeVisible(*rig.editor);
    rig.editor->setTopLeftPosition(20, 20);
    Pump(50);
    rig.Records();

    // Each stroke from (50, 150) to (150, 50): samples 10 .. 30, from -0.5 up to 0.5.
    const double e1 = 1.0 - std::exp(-1.0);
    // The start height matters to the line and the pencil only. The exponential has 0.311 at
    // sample 20, as if it rose from 0 and not from -0.5, and the sine swings about 0 with the end
    // value as its height. The square covers 21 samples: 10 to 19 are down, 20 to 30 are up.
    const struct
    {
        int tool;
        std::map<int, float> changed;
    } strokes[] = {
        {CurveEditor::kLine, {{10, 0.25f}, {11, -0.45f}, {20, 0.0f}, {30, 0.5f}}},
        {CurveEditor::kExponential, {{10, 0.25f}, {20, static_cast<float>((1.0 - std::exp(-0.5)) / e1 * 0.5)}, {30, 0.5f}}},
        {CurveEditor::kSine, {{10, 0.25f}, {15, 0.5f}, {20, 0.0f}, {25, -0.5f}, {30, 0.0f}}},
        {CurveEditor::kSquare, {{10, 0.25f}, {11, -0.5f}, {19, -0.5f}, {20, 0.5f}, {30, 0.5f}}},
        {CurveEditor::kFlatten, {{10, 0.0f}, {20, 0.0f}, {30, 0.0f}}},
        {CurveEditor::kPencil, {{10, -0.5f}, {11, -0.45f}, {20, 0.0f}, {30, 0.5f}}},
    };
    for (const auto& s : strokes)
    {
        rig.Load(Flat(0.25f));
        rig.Records();
        // Read after the load, since loading the flat curve is a step of its own whenever the
        // previous tool left another curve.
        const std::size_t steps = rig.editor->GetUndoStack().size();
        rig.editor->SetTool(s.tool);
        // The pointer works in screen coordinates, hence the conversion. The offset of 100 and
        // -100 ends the drag at (150, 50), which is sample 30 and value 0.5.
        mPointer.Drag(rig.editor->localPointToGlobal(juce::Point<int>(50, 150)), 100, -100);
        const std::vector<float>& curve = rig.editor->GetCurve();
        for (int i = 0; i < kSamples; ++i)
        {
            const auto found = s.changed.find(i);
            if (found != s.changed.end())
            {
                EXPECT_NEAR(curve[static_cast<std::size_t>(i)], found->second, 1e-4f) << "tool " << s.tool << " sample " << i;
            }
            else if (i < 10 || i > 30)
            {
                EXPECT_FLOAT_EQ(curve[static_cast<std::size_t>(i)], 0.25f) << "tool " << s.tool << " sample " << i;
            }
        }
        EXPECT_EQ(rig.Stored(), curve);
        const std::vector<std::string> records = rig.Records();
        ASSERT_FALSE(records.empty()) << s.tool;
        EXPECT_EQ(std::count(records.begin(), records.end(), "begin 10"), 1) << s.tool;
        EXPECT_EQ(std::count(records.begin(), records.end(), "end 10"), 1) << s.tool;
        EXPECT_EQ(records.front(), "begin 10");
        EXPECT_EQ(records.back(), "end 10");
        for (std::size_t k = 1; k + 1 < records.size(); ++k)
            EXPECT_EQ(records[k], "record 10 192 0") << s.tool;
        EXPECT_EQ(rig.editor->GetUndoStack().size(), steps + 1) << s.tool << ": ten moves, one step";
    }
    // The flat curve loaded before the pencil stroke is the entry below it, so one undo must land
    // exactly there.
    rig.editor->Undo();
    EXPECT_EQ(rig.editor->GetCurve(), Flat(0.25f)) << "the pencil stroke is one step";

    // A picture to look at: a sine drawn over the ramp, the remanence of two voices.
    rig.Load(Ramp());
    std::vector<int32_t> traces(64, -1);
    // A trace owns two neighbouring entries, so trace 3 uses entries 6 and 7: position 30 first,
    // then 12. The entries left at -1 are unused.
    traces[2 * 3] = 30;
    traces[2 * 3 + 1] = 12;
    rig.generator.mParams[kRemanence].mData.assign(reinterpret_cast<const uint8_t*>(traces.data()),
                                                   reinterpret_cast<const uint8_t*>(traces.data() + traces.size()));
    rig.editor->SetTool(CurveEditor::kSine);
    // Column 100 is sample 20 and row 100 is the value 0; the move goes to sample 40 and 0.7. The
    // release has to wait until the picture is taken, because it ends the preview.
    rig.editor->Press({100, 100});
    rig.editor->DragTo({200, 30});
    // Under a sanitizer the repaint can take longer than one short pump: grab until the preview shows.
    juce::Image image;
    // Stops as soon as the expected pixel is red enough. If that never happens, the last picture
    // is still saved, and the colour checks below fail on it.
    for (int tries = 0; tries < 40; ++tries)
    {
        Pump(50);
        image = XTestPointer::Grab(mDisplay, rig.editor->getScreenBounds());
        if (image.getPixelAt(122, 30).getRed() > 200)
            break;
    }
    rig.editor->Release();
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const juce::File file((folder / "CurveEditor.png").string());
    // A JUCE FileOutputStream on an existing file writes after the old content, so an earlier
    // picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    // Samples 20 .. 40 at 0.7: the peak is sample 25, x = 25 * 235 / 48, row 30.
    const juce::Colour previewPixel = image.getPixelAt(122, 30);
    // The editor's own colour has red 0x30 and green 0xC0, so high red together with low green
    // cannot come from the ordinary curve.
    EXPECT_GT(previewPixel.getRed(), 200) << "the magenta preview at the sine's peak";
    EXPECT_GT(previewPixel.getBlue(), 200);
    EXPECT_LT(previewPixel.getGreen(), 120);
    mWindow.removeChildComponent(rig.editor.get());
}
