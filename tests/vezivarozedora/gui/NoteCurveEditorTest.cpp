// The note curve editor: its 384-byte curve record in one data parameter, the 128-note table
// it sends after each edit, damaged records refused or repaired, and the note glows on a
// clock the test steps.
#include "BuilderErrorText.h"
#include "ParamControllerFakes.h"
#include "basictools/CException.h"
#include "basictools/XMLDocument.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/widgets/NoteCurveEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest;

namespace
{
// Note n has parameter 1000 + n. The curve record and the note table are the two data parameters
// after the 128 notes.
constexpr int32_t kFirstNote = 1000, kCurve = 2000, kTable = 2001;

// A missing file gives an empty vector and no error here; the round trip test checks the size of
// 384 first.
std::vector<uint8_t> Golden()
{
    std::ifstream in(std::filesystem::path(SOLVANE_FIXTURES_DIR) / "notecurve" / "three-points.ncurve",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the editor's element with the first `params` parameters in the order notes, curve, table.
// 130 is the full set, 129 leaves out the table and 128 the curve as well.
std::string Document(const std::string& attributes, int params)
{
    // An attribute given twice is not well-formed XML, so the default of 32 points is dropped when
    // the caller brings its own.
    const bool ownMax = attributes.find("max-points") != std::string::npos;
    std::string xml = "<notecurveeditor segment-color=\"0xFF40C0FF\" " +
                      std::string(ownMax ? "" : "max-points=\"32\" ") + attributes + ">";
    for (int i = 0; i < params; ++i)
    {
        // Entries 0 to 127 become ids 1000 to 1127, entry 128 becomes 2000 and entry 129 becomes
        // 2001.
        const int32_t id = i < 128 ? kFirstNote + i : kCurve + (i - 128);
        xml += "<multiple_params param=\"" + std::to_string(id) + "\" title=\"P" + std::to_string(i) + "\"/>";
    }
    return xml + "</notecurveeditor>";
}

// Nothing is checked here: ys must be at least as long as xs, and the longest lists used have 32
// points. Tensions left out keep the record's initial values.
NoteCurveEditor::CurveRecord Record(std::vector<float> xs, std::vector<float> ys, std::vector<float> tensions = {})
{
    NoteCurveEditor::CurveRecord r;
    r.mCount = static_cast<int32_t>(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
    {
        r.mX[i] = xs[i];
        r.mY[i] = ys[i];
    }
    for (std::size_t i = 0; i < tensions.size(); ++i)
        r.mTension[i] = tensions[i];
    return r;
}

std::vector<uint8_t> Bytes(const NoteCurveEditor::CurveRecord& r)
{
    const auto b = r.Encode();
    return {b.begin(), b.end()};
}

// A clock that never fires by itself: it notes starts and stops, and the test calls timerCallback
// for each tick. It has one running flag whatever editor is passed, so each editor needs its own
// clock.
class StepClock : public NoteCurveEditor::Clock
{
public:
    void Start(NoteCurveEditor&, int ms) override
    {
        mRunning = true;
        mStarts.push_back(ms);
    }
    void Stop(NoteCurveEditor&) override { mRunning = false; }
    bool IsRunning(const NoteCurveEditor&) const override { return mRunning; }
    bool mRunning = false;
    std::vector<int> mStarts;
};

// A 508 x 164 editor (note n at x = 4n), points of 64 pixels: levels 0..1 span y 32..132.
struct NoteFixture
{
    explicit NoteFixture(const std::vector<uint8_t>& record, const std::string& attributes = "", int params = 130)
        : document(Document(attributes, params))
    {
        // The data sizes are set before the editor exists: 384 bytes for the record and 512 for
        // the table, which is 128 floats of 4 bytes.
        for (int32_t id : {kCurve, kTable})
        {
            generator.mParams[id].mDataParam = true;
            generator.mParams[id].mDataSize = id == kCurve ? 384 : 512;
        }
        // The record has to be in the model before the editor is built, since the tests expect the
        // curve to be there without a further update.
        generator.mParams[kCurve].mData = record;
        const auto read = DUI::ParametersAttributes::ReadParameterAttributes(document.GetRootNode(), "notes", context);
        editor = std::make_unique<NoteCurveEditor>("notes", &generator, read.mIds);
        // Set before any note is hit, so that glows start the stepped clock.
        editor->SetClock(&clock);
        editor->GetEnvelopeAttributes(read, document.GetRootNode(), context);
        editor->setBounds(0, 0, 508, 164);
        editor->UpdateAfterChildrenLoading();
        // Throws away the calls made while building, so a test sees those of its own actions.
        generator.Take();
    }
    std::vector<float> Table()
    {
        const std::vector<uint8_t>& data = generator.mParams[kTable].mData;
        // The block is copied as floats in the machine's own byte order. It is empty until a table
        // has been sent, hence the size checks in the tests.
        std::vector<float> table(data.size() / 4);
        std::memcpy(table.data(), data.data(), table.size() * 4);
        return table;
    }
    // The value goes into the model first, because UpdateViewFromModel is told the id and not the
    // value.
    void Hit(int note, float value)
    {
        generator.mParams[kFirstNote + note].mValue = value;
        editor->UpdateViewFromModel(kFirstNote + note);
    }

    XMLDocument document;
    XMLReadContext context;
    FakeGenerator generator;
    StepClock clock;
    std::unique_ptr<NoteCurveEditor> editor;
};
}

TEST(NoteCurveEditor, GoldenRecordRoundTripsByteForByte)
{
    const std::vector<uint8_t> golden = Golden();
    ASSERT_EQ(golden.size(), 384u);
    NoteCurveEditor::CurveRecord decoded;
    ASSERT_TRUE(NoteCurveEditor::CurveRecord::Decode(golden.data(), golden.size(), decoded));
    EXPECT_EQ(decoded.mCount, 3);
    EXPECT_FLOAT_EQ(decoded.mY[1], 0.8f);
    EXPECT_FLOAT_EQ(decoded.mTension[1], -2.5f);
    EXPECT_EQ(Bytes(decoded), golden);

    NoteFixture f(golden);
    ASSERT_EQ(f.editor->mNbPoints, 3);
    EXPECT_FLOAT_EQ(f.editor->GetSegmentTension(0), 5.0f);
    // Y 0 is the top edge: point 1 at level 0.8 sits low.
    EXPECT_EQ(f.editor->GetPointCentre(1), juce::Point<int>(254, 112));
    // An unedited curve must write back the same 384 bytes, with the record sent before its table.
    f.editor->WriteAllFrom(0);
    EXPECT_EQ(f.generator.Take(), (std::vector<std::string>{"record 2000 384 0", "record 2001 512 0"}));
    EXPECT_EQ(f.generator.mParams[kCurve].mData, golden);
}

// Entry n is the curve at x = 4n: exponential on the bent segment, straight on the other,
// and the last point's level from the last point on.
TEST(NoteCurveEditor, ThreePointsGiveTheNoteTable)
{
    // Computes the table again from point centres in pixels, independently of the editor, so a
    // mistake in the editor's curve is not repeated here.
    const auto expected = [](const std::vector<std::pair<float, float>>& centres, const std::vector<float>& tensions) {
        std::vector<float> table;
        for (int n = 0; n < 128; ++n)
        {
            const float d = static_cast<float>(4 * n);
            std::size_t r = 0;
            // Finds the last point at or left of the note. With the middle point at x = 254, note
            // 63 at 252 is still on segment 0 and note 64 at 256 is on segment 1. At the last
            // point no segment follows and its y is used as it is.
            while (r + 1 < centres.size() && centres[r + 1].first <= d)
                ++r;
            float e = centres[r].second;
            if (r + 1 < centres.size())
            {
                const float u = (d - centres[r].first) / (centres[r + 1].first - centres[r].first);
                const float h = centres[r + 1].second - centres[r].second;
                const float t = tensions[r];
                // A tension of 0 would make the exponential form 0 / 0, so a straight line stands
                // in for it.
                e += t != 0.0f ? h * (std::exp(t * u) - 1.0f) / (std::exp(t) - 1.0f) : h * u;
            }
            // The table measures y over the whole height of 164, not over the span 32 to 132 used
            // by the record. The middle point has record level 0.8 but table level 1 - 112 / 164,
            // about 0.317.
            table.push_back(1.0f - e / 164.0f);
        }
        return table;
    };
    NoteFixture f(Golden());
    f.editor->WriteAllFrom(0);
    const std::vector<float> table = f.Table();
    ASSERT_EQ(table.size(), 128u);
    // Levels 0.2, 0.8 and 0.5 sit at y = 32 + 100 * level, giving 52, 112 and 82; x is the point's
    // position times 508.
    const std::vector<float> want = expected({{0.0f, 52.0f}, {254.0f, 112.0f}, {508.0f, 82.0f}}, {5.0f, -2.5f});
    for (int n = 0; n < 128; ++n)
        EXPECT_NEAR(table[static_cast<std::size_t>(n)], want[static_cast<std::size_t>(n)], 1e-5f) << n;
    EXPECT_FLOAT_EQ(table[0], 1.0f - 52.0f / 164.0f);
    EXPECT_FLOAT_EQ(table[127], 0.5f);

    // A last point short of the right edge: every note from it on holds its level.
    NoteFixture g(Bytes(Record({0.0f, 0.5f, 0.75f}, {0.2f, 0.8f, 0.5f})), "constrained-last-point=\"0\"");
    g.editor->WriteAllFrom(0);
    const std::vector<float> held = g.Table();
    ASSERT_EQ(held.size(), 128u);
    // The last point is at 0.75 * 508 = 381. Note 96 at x = 384 is the first one past it, while
    // note 95 at 380 is still on the segment rising to 0.5.
    for (int n = 96; n < 128; ++n)
        EXPECT_FLOAT_EQ(held[static_cast<std::size_t>(n)], 0.5f) << n;
    EXPECT_LT(held[95], 0.5f);
}

TEST(NoteCurveEditor, DamagedRecordsAreRefusedOrRepairedWithALogLine)
{
    // `accepted` is false for repaired records as well as refused ones, and `count` tells them
    // apart. A wrong size keeps the 3 golden points; with the right size the count is brought into
    // range, 1000 to 32 and 0 or 1 to 2.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
        int count;
        const char* log;
    };
    std::vector<uint8_t> nan = Bytes(Record({0.0f, 0.5f, 1.0f}, {0.2f, 0.8f, 0.5f}));
    const float notANumber = std::nanf("");
    // The block keeps its 384 bytes, so it passes the size check and the damage is found in the X
    // values.
    std::memcpy(nan.data() + 8, &notANumber, 4);
    const std::vector<uint8_t> golden = Golden();
    std::vector<uint8_t> longer = golden;
    longer.push_back(0);
    // 1000 little-endian in the count field.
    std::vector<uint8_t> thousand = Bytes(Record(std::vector<float>(32, 0.5f), std::vector<float>(32, 0.5f)));
    // 0xE8 is 232 and 0x03 in the next byte adds 768, making 1000.
    thousand[0] = 0xE8;
    thousand[1] = 0x03;
    const Case cases[] = {
        {"empty", {}, false, 3, "record of 0 bytes refused, 384 expected"},
        {"short", std::vector<uint8_t>(golden.begin(), golden.begin() + 383), false, 3, "record of 383 bytes"},
        {"long", longer, false, 3, "record of 385 bytes"},
        {"count 1000", thousand, false, 32, "corrupted preset data"},
        {"count 1", Bytes(Record({0.0f}, {0.5f})), false, 2, "corrupted preset data"},
        {"count 0", Bytes(Record({}, {})), false, 2, "corrupted preset data"},
        {"non-finite X", nan, false, 3, "corrupted preset data"},
        {"intact", Bytes(Record({0.0f, 0.3f, 0.6f, 1.0f}, {0.1f, 0.2f, 0.3f, 0.4f})), true, 4, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an editor holding the 3 golden points, which is what a refused
        // record must leave in place.
        NoteFixture f(golden);
        const std::vector<uint8_t>& bytes = c.bytes;
        // Capturing starts after the editor is built, so the lines counted come from
        // ConsumeGuiData.
        LogCapture log("LogInRelease 1\npreset error\n");
        EXPECT_EQ(f.editor->ConsumeGuiData({bytes.data(), bytes.size()}), c.accepted);
        EXPECT_EQ(f.editor->mNbPoints, c.count);
        EXPECT_EQ(f.editor->GetCurveRecord().mCount, c.count);
        if (c.log != nullptr)
            EXPECT_EQ(log.Count("preset", CLog::kError, c.log), 1);
        else
            EXPECT_TRUE(log.Lines().empty());
        for (int i = 0; i < f.editor->mNbPoints; ++i)
            EXPECT_TRUE(std::isfinite(f.editor->mXValues[static_cast<std::size_t>(i)]));
    }
    // The same through the parameter, and with fewer points allowed by the element.
    NoteFixture small(Golden(), "max-points=\"8\"");
    // 20 points are valid for the record format but more than the 8 this element allows, so the
    // curve is cut to 8.
    std::vector<uint8_t> many = Bytes(Record(std::vector<float>(20, 0.5f), std::vector<float>(20, 0.5f)));
    small.generator.mParams[kCurve].mData = many;
    small.editor->UpdateViewFromModel(kCurve);
    EXPECT_EQ(small.editor->mNbPoints, 8);
    // A short block in the model when the editor is built keeps the flat default line.
    NoteFixture built(std::vector<uint8_t>(10, 0xFF));
    // Ten bytes are not a record, so the editor stays with two points at level 0.5.
    EXPECT_EQ(built.editor->mNbPoints, 2);
    EXPECT_FLOAT_EQ(built.editor->mYValues[0], 0.5f);
}

TEST(NoteCurveEditor, NeedsItsNoteCurveAndTableParameters)
{
    struct Case
    {
        const char* attributes;
        int params;
        bool built;
    };
    // The notes and the curve are needed in both modes, which makes 129. Sending to the processor
    // needs the table too, which makes 130.
    const Case cases[] = {
        {"", 129, false}, {"", 130, true}, {"send-to-processor=\"0\"", 129, true}, {"send-to-processor=\"0\"", 128, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " " + std::to_string(c.params));
        std::string message;
        try
        {
            // The refusal is an exception thrown while the fixture is built. The message stays
            // empty when building succeeds, and the checks below depend on that.
            NoteFixture f(Golden(), c.attributes, c.params);
            f.editor->WriteAllFrom(0);
            // Without sending only the record goes out.
            EXPECT_EQ(f.generator.Take().size(), std::string(c.attributes).empty() ? 2u : 1u);
        }
        catch (const Velmora::CException& e)
        {
            message = e.what();
        }
        if (c.built)
            EXPECT_EQ(message, "");
        else
            EXPECT_NE(message.find("Note curve editor - Wrong number of parameters"), std::string::npos) << message;
    }
}

TEST(NoteCurveEditor, AGlowLastsTwentyTicksThenTheClockStops)
{
    NoteFixture f(Golden());
    f.Hit(60, 0.0f);
    EXPECT_FALSE(f.clock.mRunning) << "a note going to 0 starts nothing";
    f.Hit(60, 1.0f);
    // The 60 here is the timer interval in milliseconds, not the note number.
    EXPECT_EQ(f.clock.mStarts, std::vector<int>{60});
    EXPECT_EQ(f.editor->mNoteLifetimes[60], 20);
    EXPECT_EQ(f.editor->mNoteBarHeights[60], 164);
    f.Hit(64, 0.5f);
    // Only the full value gives a column of the editor's height; at 0.5 the bar height is 0 and
    // the note is drawn as the fading glow sampled below.
    EXPECT_EQ(f.editor->mNoteBarHeights[64], 0);
    EXPECT_EQ(f.clock.mStarts.size(), 1u) << "a running clock is not started again";

    // A full-height column and a glow fading upwards from the bottom for a partial value.
    juce::Image image(juce::Image::ARGB, 508, 164, true);
    {
        juce::Graphics g(image);
        f.editor->PaintBackground(g);
    }
    // Note 60 is at x = 240 and note 64 at x = 256. Each is sampled near the top and towards the
    // bottom: the column is dense at both ends, the glow clearly stronger low down.
    EXPECT_GT(image.getPixelAt(240, 8).getAlpha(), 200);
    EXPECT_GT(image.getPixelAt(240, 150).getAlpha(), 200);
    EXPECT_GT(image.getPixelAt(256, 130).getAlpha(), image.getPixelAt(256, 8).getAlpha() + 100);

    // 19 ticks take note 60 from 20 down to 1, one tick before it ends.
    for (int tick = 1; tick < 20; ++tick)
        f.editor->timerCallback();
    EXPECT_EQ(f.editor->mNoteLifetimes[60], 1);
    EXPECT_TRUE(f.clock.mRunning);
    // A new hit of note 64 keeps it alive after note 60 is gone.
    f.Hit(64, 1.0f);
    // The twentieth tick ends note 60, while note 64, set back to 20 by the new hit, drops to 19
    // and keeps the clock running.
    f.editor->timerCallback();
    EXPECT_EQ(f.editor->mNoteLifetimes[60], 0);
    EXPECT_TRUE(f.clock.mRunning);
    // 18 more ticks bring note 64 from 19 to 1; the one after ends the last glow, and the clock
    // stops with it.
    for (int tick = 1; tick < 19; ++tick)
        f.editor->timerCallback();
    EXPECT_EQ(f.editor->mNoteLifetimes[64], 1);
    f.editor->timerCallback();
    EXPECT_EQ(f.editor->mNoteLifetimes[64], 0);
    EXPECT_FALSE(f.clock.mRunning);
}

// Under the X server's pointer (ctest gives each test process one): each step of a point drag sends
// the whole record twice, once by the move and once by the drag hook, each with its table.
#include "SliderWindowFixture.h"

namespace
{
// A suite of its own, because GoogleTest does not allow TEST and TEST_F under one suite name.
class NoteCurveWindow : public SolvaneTest::SliderWindow
{
};
}

TEST_F(NoteCurveWindow, EachDragStepWritesTheWholeRecordTwice)
{
    NoteFixture f(Golden());
    mWindow.setSize(528, 184);
    mWindow.addAndMakeVisible(*f.editor);
    f.editor->setTopLeftPosition(10, 10);
    Pump(50);
    // Showing and moving the editor may have made calls; they are dropped before the drag is
    // counted.
    f.generator.Take();
    // Point 1 at (254, 112): three steps of 10 pixels up.
    mPointer.Drag(f.editor->localPointToGlobal(juce::Point<int>(254, 112)), 0, -30);
    int records = 0;
    int tables = 0;
    for (const std::string& call : f.generator.Take())
    {
        records += call == "record 2000 384 0" ? 1 : 0;
        tables += call == "record 2001 512 0" ? 1 : 0;
    }
    // Three steps with two writes each make 6 records and 6 tables.
    EXPECT_EQ(records, 6);
    EXPECT_EQ(tables, 6);
    EXPECT_EQ(f.editor->GetPointCentre(1), juce::Point<int>(254, 82));
    // The record holds the moved level: y 82 is level 0.5.
    NoteCurveEditor::CurveRecord written;
    ASSERT_TRUE(NoteCurveEditor::CurveRecord::Decode(f.generator.mParams[kCurve].mData.data(),
                                                     f.generator.mParams[kCurve].mData.size(), written));
    // The point went from y 112 to 82, and (82 - 32) / 100 is 0.5.
    EXPECT_NEAR(written.mY[1], 0.5f, 1e-6f);
    // The editor belongs to f and goes with it at the end of this body, before the window does, so
    // it is taken out of the window first.
    mWindow.removeChildComponent(f.editor.get());
}
