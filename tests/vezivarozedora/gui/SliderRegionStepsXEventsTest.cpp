// The highlighted region, the stepped drag and the cover at the default in a real window,
// driven by pointer and key events the X server generates (XTest).
#include "DrawableTestSupport.h"
#include "SliderXEventsWindow.h"

#include "basictools/XMLDocument.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/WithHideOnDefaultValue.h"
#include "vezivarozedora/src/widgets/sliders/WithHighlightedRegion.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
// The ids are repeated as literals in the XML elements below and in the expected generator calls
// such as "begin 9", so a changed id has to be changed there as well.
constexpr int32_t kMain = 7;
constexpr int32_t kRegion = 9;
constexpr int32_t kOn = 11;
constexpr int32_t kEdit = 13;
constexpr int32_t kAmount = 17;

// Builds the eight-byte record of the region parameter: the lower end in bytes 0 to 3, the upper
// end in bytes 4 to 7, each float with its lowest byte first. 0.5f has the bits 0x3F000000 and
// becomes 00 00 00 3F. Stored() reads the same layout back.
std::vector<uint8_t> Bytes(float lower, float upper)
{
    std::vector<uint8_t> bytes(8);
    for (int i = 0; i < 4; ++i)
    {
        // Shifting by 8 * i and narrowing keeps one byte of the bit pattern, so the order does not
        // depend on the machine's own byte order.
        bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(std::bit_cast<uint32_t>(lower) >> (8 * i));
        bytes[static_cast<std::size_t>(4 + i)] = static_cast<uint8_t>(std::bit_cast<uint32_t>(upper) >> (8 * i));
    }
    return bytes;
}

const std::string kRegionChildren = "<multiple_params param='9' title='highlighted-region'/>"
                                    "<multiple_params param='11' title='highlight-on'/>"
                                    "<multiple_params param='13' title='highlight-edit'/>";

// Seeds the generator once per test. Tests then overwrite single parameters and call Make
// themselves, so a slider sees the values that were set before it was made.
class SliderWindowRegionSteps : public SolvaneTest::SliderXEventsWindow
{
protected:
    SliderWindowRegionSteps() : SliderXEventsWindow("Region") {}
    void SetUp() override
    {
        SolvaneTest::SliderXEventsWindow::SetUp();
        for (const int32_t id : {kMain, kOn, kEdit, kAmount})
            mGenerator.mParams[id] = FakeParam(0.5f);
        // Replaces the 0.5 the loop has just written, so it has to stay after the loop.
        mGenerator.mParams[kOn] = FakeParam(1.0f);
        // The region is a data parameter, not a number: two floats in eight bytes. Both ends at -1
        // mean that no region is set, the state the last row of the drag table relies on.
        FakeParam region;
        region.mDataParam = true;
        region.mDataSize = 8;
        region.mData = Bytes(-1.0f, -1.0f);
        mGenerator.mParams[kRegion] = region;
    }
    // Makes the new slider read the region record from the generator. A test therefore writes the
    // record first and calls Make afterwards.
    void AfterMake() override { mSlider->UpdateViewFromModel(kRegion); }
    // Press at the centre, move by dy in steps of at most 10 pixels, release.
    void Drag(int dy)
    {
        SolvaneTest::XTestPointer::DragOptions options;
        options.target = mSlider.get();
        mPointer.DragInSteps(Centre(), 0, dy, options);
    }
    // Decodes what the generator holds, not what the slider believes, so the checks cover the
    // write to the model. It needs a record of at least eight bytes.
    WithHighlightedRegion::Region Stored()
    {
        const std::vector<uint8_t>& d = mGenerator.mParams[kRegion].mData;
        // Each byte is widened to unsigned before its shift, so that a top byte such as the 0xBF
        // of -1.0f is not shifted into the sign of an int.
        const auto word = [&d](std::size_t at) {
            return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
                   (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
        };
        return {std::bit_cast<float>(word(0)), std::bit_cast<float>(word(4))};
    }
};
}

TEST_F(SliderWindowRegionSteps, DragsMoveAnEndAndKeepTheGap)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    // The expected ends follow from 0.004 per pixel and a gap of at least 0.05. 25 px up take the
    // upper end from 0.5 to 0.6. 195 px take the lower end from 0.2 to 0.98, which leaves no room
    // for the gap, so the pair stops at 0.95 and 1. 75 px down take the upper end from 0.5 to 0.2
    // and push the lower one to 0.15. The stepped end reaches 0.72 and goes to the nearest
    // quarter, 0.75.
    const struct
    {
        const char* name;
        const char* xml; // the element up to its children
        float lower, upper;
        bool shift;
        int dy; // pixels; up is negative
        float edit;
        float expectedLower, expectedUpper;
        bool regionEdited;
    } cases[] = {
        {"upper end up by 25 px", "<softbar param='7' type='highlight'>", 0.2f, 0.5f, false, -25, 1.0f, 0.2f, 0.6f, true},
        {"lower end with Shift up to 0.98", "<softbar param='7' type='highlight'>", 0.2f, 0.6f, true, -195, 1.0f, 0.95f,
         1.0f, true},
        {"upper end down to 0.02", "<softknob param='7' type='highlight'>", 0.3f, 0.6f, false, 145, 1.0f, 0.0f, 0.05f,
         true},
        {"upper end below the lower pushes it", "<textslider param='7' type='highlight'>", 0.2f, 0.5f, false, 75, 1.0f,
         0.15f, 0.2f, true},
        // Written the wrong way round by another component: the first drag restores the gap.
        {"inverted region", "<softbar param='7' type='highlight'>", 0.6f, 0.2f, false, -10, 1.0f, 0.19f, 0.24f, true},
        // Rounded to the five positions of the main parameter's range.
        {"stepped end", "<softbar param='7' type='modulationhighlightdiscretized' steps='5'>", 0.2f, 0.6f, false, -30,
         1.0f, 0.2f, 0.75f, true},
        {"not editable: the value moves", "<softbar param='7' type='highlight'>", 0.2f, 0.6f, false, -25, 0.0f, 0.2f,
         0.6f, false},
        {"edit range off: the value moves", "<softbar param='7' type='highlight' highlight-edit-range='0'>", 0.2f, 0.6f,
         false, -25, 1.0f, 0.2f, 0.6f, false},
        {"no region: the value moves", "<softbar param='7' type='highlight'>", -1.0f, -1.0f, false, -25, 1.0f, -1.0f,
         -1.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rows share one generator, so each one sets the value, the edit switch and the region
        // again before its slider is made.
        mGenerator.mParams[kMain].mValue = 0.5f;
        mGenerator.mParams[kEdit].mValue = c.edit;
        mGenerator.mParams[kRegion].mData = Bytes(c.lower, c.upper);
        // The modulation types also need a mod-amount child; the flag is taken from the type's
        // name in the element text.
        const bool modulation = std::string(c.xml).find("modulation") != std::string::npos;
        // Cuts the element's name out for the closing tag: in "<softbar param=..." the first space
        // is at 8, so seven characters from position 1 give "softbar".
        const std::string tag = std::string(c.xml).substr(1, std::string(c.xml).find(' ') - 1);
        Make(std::string(c.xml) + kRegionChildren +
             (modulation ? "<multiple_params param='17' title='mod-amount'/>" : "") + "</" + tag + ">");
        {
            // The key is held for the lifetime of this object. The block keeps it down through the
            // drag's release and lets it go before the results are read and the next row starts.
            std::unique_ptr<SolvaneTest::HeldKey> shift;
            if (c.shift)
                shift = std::make_unique<SolvaneTest::HeldKey>(mDisplay, XK_Shift_L);
            Drag(c.dy);
        }
        // Taken once per row. The counts of exactly one below hold only because nothing of an
        // earlier row is left in the list.
        const std::vector<std::string> calls = mGenerator.Take();
        EXPECT_NEAR(Stored().mLower, c.expectedLower, 1e-4f);
        EXPECT_NEAR(Stored().mUpper, c.expectedUpper, 1e-4f);
        if (c.regionEdited)
        {
            EXPECT_FLOAT_EQ(Value(kMain), 0.5f);
            // One gesture on the region parameter, its record written with notification.
            EXPECT_EQ(Count(calls, "begin 9"), 1);
            EXPECT_EQ(Count(calls, "end 9"), 1);
            EXPECT_GE(Count(calls, "record 9 8 1"), 1);
            EXPECT_EQ(Count(calls, "begin 7"), 0);
        }
        else
        {
            // The rows that leave the region alone all drag 25 px up, so the main value goes from
            // 0.5 to 0.6.
            EXPECT_NEAR(Value(kMain), 0.6f, 1e-4f);
            EXPECT_EQ(Count(calls, "record 9 8 1"), 0);
        }
    }
}

TEST_F(SliderWindowRegionSteps, StepsLandOnPositionsAndTheEndsLandOnThem)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    mGenerator.mParams[kMain] = FakeParam(0.0f);
    mGenerator.mParams[kMain].mMapping =
        Velmora::MappingTools::MappingDescriptor(Velmora::MappingTools::CreatePotardMappingByName("linear"), 0, 100, -1,
                                                 -1, false);
    mGenerator.mEchoEveryChange = true;
    Make("<softbar param='7' type='discretized' steps='11'/>");
    std::set<float> seen;
    MoveTo(Centre());
    Button(true);
    for (int dy = -4; dy >= -200; dy -= 4)
    {
        DragTo(Centre().translated(0, dy));
        // Rounded to thousandths because the set compares floats exactly: two readings of the same
        // position that differ in the last bit would otherwise count as two.
        seen.insert(std::round(Value(kMain) * 1000.0f) / 1000.0f);
    }
    Button(false);
    Pump(50);
    // 200 px of 0.004 cover the range: every tenth, nothing between.
    std::set<float> tenths;
    // Goes through the same division by 1000 as the readings, 300 / 1000 for the third tenth, so
    // that equal positions are equal floats and the sets can be compared directly.
    for (int i = 0; i <= 10; ++i)
        tenths.insert(std::round(static_cast<float>(i) * 100.0f) / 1000.0f);
    EXPECT_EQ(seen, tenths);
}

TEST_F(SliderWindowRegionSteps, DoubleClickPutsARegionAtTheValue)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    // The value 0.8 is kept well apart from the default 0.1, so a double click that reset the
    // parameter would show in the last check.
    mGenerator.mParams[kMain] = FakeParam(0.8f, 0, 0.1);
    mGenerator.mParams[kEdit].mValue = 1.0f;
    mGenerator.mParams[kRegion].mData = Bytes(0.1f, 0.2f);
    Make("<softknob param='7' type='modulationhighlight'>" + kRegionChildren +
         "<multiple_params param='17' title='mod-amount'/></softknob>");
    MoveTo(Centre());
    // Two complete clicks with no move and no wait between them; a pause or a shift of the pointer
    // could turn them into two single clicks.
    Button(true);
    Button(false);
    Button(true);
    Button(false);
    Pump(50);
    // The upper end reaches the top, so the lower one goes to 0.95; the value is not reset.
    EXPECT_FLOAT_EQ(Stored().mLower, 0.95f);
    EXPECT_FLOAT_EQ(Stored().mUpper, 1.0f);
    EXPECT_FLOAT_EQ(Value(kMain), 0.8f);
}

TEST_F(SliderWindowRegionSteps, CoverLiftsWhilePressed)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    mGenerator.mParams[kMain] = FakeParam(0.5f, 0, 0.5);
    Make("<softbar param='7' type='hiddenandvarying'/>");
    // The factory hands out an ISlider; the cast reaches the feature's own state and fails the
    // test if the type was made without it.
    auto* cover = dynamic_cast<WithHideOnDefaultValue*>(mSlider.get());
    ASSERT_NE(cover, nullptr);
    // Draws the background into an image of its own and samples the middle pixel, so the result
    // does not depend on what the window has painted.
    const auto paint = [this] {
        SolvaneTest::Canvas canvas(40, 200);
        juce::Graphics g(canvas.Image());
        mSlider->PaintBackground(g);
        return canvas.At(20, 100);
    };
    EXPECT_TRUE(cover->IsCovering());
    EXPECT_EQ(paint(), juce::Colour(0xFF555555u));
    // Counts the slider's repaints from here on (and paints nothing on screen).
    struct RepaintSpy : juce::CachedComponentImage
    {
        void paint(juce::Graphics&) override {}
        // The count is at least 1 after the increment, so this answers true and the repaint goes
        // on to the parent as usual; false would stop it here.
        bool invalidateAll() override { return ++mCount > 0; }
        bool invalidate(const juce::Rectangle<int>&) override { return ++mCount > 0; }
        void releaseResources() override {}
        int mCount = 0;
    };
    // The component takes ownership of the image it is given, so the test does not delete the spy
    // and may read it only while the slider lives.
    auto* spy = new RepaintSpy;
    mSlider->setCachedComponentImage(spy);
    // Hovering alone keeps it covered.
    MoveTo(Centre());
    Pump(300);
    EXPECT_TRUE(cover->IsCovering());
    // Repaints are compared with a count taken just before each action, since the hovering above
    // may already have caused some.
    const int beforePress = spy->mCount;
    Button(true);
    EXPECT_FALSE(cover->IsCovering());
    EXPECT_NE(paint(), juce::Colour(0xFF555555u));
    EXPECT_GT(spy->mCount, beforePress);
    const int beforeRelease = spy->mCount;
    Button(false);
    Pump(50);
    EXPECT_TRUE(cover->IsCovering());
    EXPECT_GT(spy->mCount, beforeRelease);
    // The press did not move the value off its default, so the cover comes back because of the
    // release alone.
    EXPECT_FLOAT_EQ(Value(kMain), 0.5f);
}
