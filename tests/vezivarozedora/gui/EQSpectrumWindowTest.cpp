// The EQ spectrum editor's handles under the X server's pointer: forced-EQ band handles dragged
// to the bottom and top edges (gain 0 and 1, frequency from the column, one gesture per
// parameter), a forced-filter handle's resonance, and double clicks that reset, or do not when
// the parameters have no default. XTest events on a private server.
#include "GestureCalls.h"
#include "SliderWindowFixture.h"
#include "StreamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "basictools/math/mapping/MappingDescriptor.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"
#include "vezivarozedora/src/widgets/EQSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;
using Velmora::MappingTools::MappingDescriptor;

namespace
{
// These tests drive the EQ spectrum widget with real pointer events and judge it by the parameter
// calls and values the fake generator records. A test first fills the generator's parameters, then
// calls Make, which builds the widget from XML and binds it to them. HandleAt tells where a handle
// is shown, DragTo or a click acts on it, and Take returns the calls recorded since it was last
// asked. The parameters therefore have to be in place before Make, and Take has to be called
// between gestures that are judged separately.
class EQSpectrumWindow : public SliderWindow
{
protected:
    void SetUp() override
    {
        SliderWindow::SetUp();
        // A skip in the base SetUp only leaves that function, so it is asked for again here before
        // the rest is set up.
        if (IsSkipped())
            return;
        mStream.SetSampleRate(48000.0f);
        FakeParam stream;
        stream.mDataParam = true;
        stream.mData.resize(16);
        stream.mDataSize = 16;
        // Id 20 is kept for the sample stream. Make numbers the other parameters from 1, so a test
        // can pass at most 19 names before they collide with it; the longest list here has nine.
        mGenerator.mParams[20] = stream;
        mGenerator.mStreamOf[20] = &mStream;
    }
    // The argument is in hertz, but value and default are stored normalized through the
    // parameter's own mapping. The default is 500 Hz whatever the start value, which lets the
    // reset test tell the two apart.
    FakeParam Frequency(float hz)
    {
        FakeParam p;
        p.mMapping = MappingDescriptor(20.0f, 20000.0f, 1, 0.0f);
        p.mValue = p.mMapping.ToNormalized(hz);
        p.mDefault = p.mMapping.ToNormalized(500.0f);
        return p;
    }
    // An eq_spectrum of the given mode over parameters 1 .. names, shown 280 x 200 at (10, 10).
    EQSpectrum& Make(const std::string& type, const std::vector<std::string>& names)
    {
        std::string xml = "<eq_spectrum nb-spectrum-streams=\"1\" filter-curve-type=\"" + type +
                          "\"><multiple_params title=\"Spectrum Stream 1\" param=\"20\"/>";
        // The position in the list decides the id: names[0] is bound to parameter 1, names[4] to
        // parameter 5.
        for (std::size_t i = 0; i < names.size(); ++i)
            xml += "<multiple_params title=\"" + names[i] + "\" param=\"" + std::to_string(i + 1) + "\"/>";
        mDocument = std::make_unique<XMLDocument>(xml + "</eq_spectrum>");
        const std::string element(mDocument->GetRootNode()->name(), mDocument->GetRootNode()->name_size());
        bool children = false;
        const WidgetRequest request{mDocument->GetRootNode(), element, "E", mBuilder.mContext, mBuilder, children};
        mWidget = WidgetFactory::Get().Find(WidgetFactory::HashName(element))(request);
        auto& eq = *dynamic_cast<EQSpectrum*>(mWidget.get());
        mWindow.addAndMakeVisible(eq);
        eq.setBounds(10, 10, 280, 200);
        eq.UpdateAfterChildrenLoading();
        eq.LayoutChildren();
        Pump(50);
        // Calls recorded while the widget was built and first shown are dropped, so the first Take
        // of a test holds its own gesture only.
        mGenerator.Take();
        return eq;
    }
    // The handle's centre in component coordinates.
    static juce::Point<int> HandleAt(const EQSpectrum& eq, int h)
    {
        const juce::Point<float> p = eq.GetHandlePosition(h);
        // Handle positions count y from the bottom and components count it from the top, hence the
        // flip. In the 200 pixel high widget a handle at height 50 is shown at y 150.
        return {juce::roundToInt(p.x), eq.getHeight() - juce::roundToInt(p.y)};
    }
    void DragTo(juce::Component& c, juce::Point<int> from, juce::Point<int> to)
    {
        mPointer.Drag(c.localPointToGlobal(from), to.x - from.x, to.y - from.y);
    }

    SampleHistoryBuffer mStream;
    StreamGenerator mGenerator;
    FakeBuilder mBuilder{mGenerator};
    // Members are destroyed in reverse order, so the widget goes before the document, builder and
    // generator it was made from.
    std::unique_ptr<XMLDocument> mDocument;
    std::unique_ptr<SmartComponent> mWidget;
};

// The order fixes the ids: band b has its frequency at 3b + 1, its gain at 3b + 2 and its curve or
// Q at 3b + 3. The bell, band 1, thus owns 4, 5 and 6.
const std::vector<std::string> kEqNames = {"Low Shelf Frequency",  "Low Shelf Gain",  "Low Shelf Curve",
                                           "Bell Frequency",       "Bell Gain",       "Bell Q",
                                           "High Shelf Frequency", "High Shelf Gain", "High Shelf Curve"};
}

TEST_F(EQSpectrumWindow, BandHandlesDragFrequencyAndGainAsOneGestureEach)
{
    mGenerator.mEchoEveryChange = true;
    const float hz[3] = {100.0f, 1000.0f, 8000.0f};
    for (int b = 0; b < 3; ++b)
    {
        mGenerator.mParams[3 * b + 1] = Frequency(hz[b]);
        mGenerator.mParams[3 * b + 2] = FakeParam(0.5f);
        mGenerator.mParams[3 * b + 3] = FakeParam(0.0f);
    }
    EQSpectrum& eq = Make("force-eq", kEqNames);
    // The bell's handle: at its frequency, half way up.
    const juce::Point<int> bell = HandleAt(eq, 1);
    // Gain 0.5 of a height of 200 is 100 pixels from either edge.
    ASSERT_EQ(bell.y, 100);
    ASSERT_NEAR(bell.x, eq.FrequencyToX(1000.0f), 1.0f);
    EXPECT_EQ(eq.FindHandle(bell.x, bell.y), 1);
    // A point 25 pixels below the handle's centre is already outside its grab area.
    EXPECT_EQ(eq.FindHandle(bell.x, bell.y + 25), -1);

    // To the bottom edge: gain 0; the frequency follows the column's lower edge.
    DragTo(eq, bell, {bell.x + 20, 200});
    std::vector<std::string> calls = mGenerator.Take();
    ExpectOneGesture(calls, 4);
    ExpectOneGesture(calls, 5);
    EXPECT_EQ(SetsOf(calls, 6), 0) << "the Q stays";
    // Counts cannot be negative, so a sum of 0 means that none of these parameters was set.
    EXPECT_EQ(SetsOf(calls, 1) + SetsOf(calls, 2) + SetsOf(calls, 7) + SetsOf(calls, 8), 0) << "other bands stay";
    EXPECT_FLOAT_EQ(mGenerator.mParams[5].mValue, 0.0f);
    const float edge = eq.GetColumnEdges()[static_cast<std::size_t>(bell.x + 20)];
    EXPECT_NEAR(mGenerator.mParams[4].mValue, mGenerator.mParams[4].mMapping.ToNormalized(edge), 1e-6f);
    // The release has to let go of the handle; -1 stands for none, as in FindHandle.
    EXPECT_EQ(eq.GetDraggedHandle(), -1);

    // From there to the top edge: gain 1.
    const juce::Point<int> low = HandleAt(eq, 1);
    ASSERT_EQ(low.y, 200);
    // With gain 0 the centre lies at y 200, one row below the widget's last row, 199. The press is
    // made 5 pixels higher, inside the widget and still within reach of the handle.
    DragTo(eq, {low.x, 195}, {low.x, 0});
    calls = mGenerator.Take();
    ExpectOneGesture(calls, 5);
    EXPECT_FLOAT_EQ(mGenerator.mParams[5].mValue, 1.0f);
}

TEST_F(EQSpectrumWindow, FilterHandleSetsResonanceFromTheUpperHalf)
{
    mGenerator.mEchoEveryChange = true;
    mGenerator.mParams[1] = Frequency(2000.0f);
    mGenerator.mParams[2] = FakeParam(0.0f);
    mGenerator.mParams[3] = Frequency(100.0f);
    mGenerator.mParams[4] = FakeParam(0.0f);
    EQSpectrum& eq = Make("force-filter", {"Low Pass Frequency", "Low Pass Resonance", "High Pass Frequency",
                                           "High Pass Resonance"});
    const juce::Point<int> lowPass = HandleAt(eq, 0);
    ASSERT_EQ(lowPass.y, 100) << "resonance 0: mid-height";
    // Resonance uses the upper half only: y 100 is 0 and y 0 would be 1, so y 50 gives (100 - 50)
    // / 100 = 0.5.
    DragTo(eq, lowPass, {lowPass.x, 50});
    std::vector<std::string> calls = mGenerator.Take();
    // The drag is purely vertical, yet the frequency is expected to get a gesture too, since a
    // handle edits both of its parameters together.
    ExpectOneGesture(calls, 1);
    ExpectOneGesture(calls, 2);
    EXPECT_FLOAT_EQ(mGenerator.mParams[2].mValue, 0.5f);
    EXPECT_EQ(SetsOf(calls, 3) + SetsOf(calls, 4), 0);
    // Back to mid-height: resonance 0.
    const juce::Point<int> raised = HandleAt(eq, 0);
    ASSERT_EQ(raised.y, 50);
    DragTo(eq, raised, {raised.x, 100});
    EXPECT_FLOAT_EQ(mGenerator.mParams[2].mValue, 0.0f);
}

TEST_F(EQSpectrumWindow, DoubleClickResetsOnlyParametersWithADefault)
{
    mGenerator.mEchoEveryChange = true;
    for (int b = 0; b < 3; ++b)
    {
        mGenerator.mParams[3 * b + 1] = Frequency(b == 1 ? 1000.0f : b == 0 ? 60.0f : 15000.0f);
        // Value 0.75 differs from the default 0.5, and none of the frequencies is 500 Hz, so a
        // reset is visible in each value.
        mGenerator.mParams[3 * b + 2] = FakeParam(0.75f, 0, 0.5);
        mGenerator.mParams[3 * b + 3] = FakeParam(0.0f);
    }
    // The bell's parameters cannot be reset.
    mGenerator.mParams[4].mCanReset = false;
    mGenerator.mParams[5].mCanReset = false;
    EQSpectrum& eq = Make("force-eq", kEqNames);
    // The point is worked out once by the caller, so both clicks land on the same spot even if the
    // first one were to move the handle.
    const auto doubleClick = [&](juce::Point<int> at) {
        mPointer.Click(eq.localPointToGlobal(at));
        Pump(20);
        mPointer.Click(eq.localPointToGlobal(at));
        Pump(100);
    };
    doubleClick(HandleAt(eq, 1));
    std::vector<std::string> calls = mGenerator.Take();
    // No set at all is expected, so the single presses within the double click must not write a
    // value either.
    EXPECT_EQ(SetsOf(calls, 4) + SetsOf(calls, 5), 0);
    EXPECT_FLOAT_EQ(mGenerator.mParams[5].mValue, 0.75f);
    // The low shelf's can: frequency and gain go to their defaults, its curve stays.
    doubleClick(HandleAt(eq, 0));
    calls = mGenerator.Take();
    EXPECT_GE(SetsOf(calls, 1), 1);
    EXPECT_FLOAT_EQ(mGenerator.mParams[1].mValue, mGenerator.mParams[1].mMapping.ToNormalized(500.0f));
    EXPECT_FLOAT_EQ(mGenerator.mParams[2].mValue, 0.5f);
    EXPECT_EQ(SetsOf(calls, 3), 0);
}
