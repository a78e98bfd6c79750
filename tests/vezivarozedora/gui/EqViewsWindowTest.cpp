// The equalizer views under the X server's pointer: band points dragged with the left button
// (frequency and gain, one gesture each) and the right one (Q only), as XTest events on a
// private server.
#include "GestureCalls.h"
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/MultiBandEQ.h"
#include "vezivarozedora/src/widgets/ParamEQ.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;

namespace
{
class EqViewsWindow : public SliderWindow
{
protected:
    std::unique_ptr<SmartComponent> Make(const std::string& xml, const std::string& name)
    {
        mDocument = std::make_unique<XMLDocument>(xml);
        const std::string element(mDocument->GetRootNode()->name(), mDocument->GetRootNode()->name_size());
        bool children = false;
        const WidgetRequest request{mDocument->GetRootNode(), element, name, mBuilder.mContext, mBuilder, children};
        return WidgetFactory::Get().Find(WidgetFactory::HashName(element))(request);
    }
    void Show(SmartComponent& widget, juce::Rectangle<int> bounds)
    {
        mWindow.setSize(440, 320);
        mWindow.addAndMakeVisible(widget);
        widget.setBounds(bounds);
        widget.UpdateAfterChildrenLoading();
        widget.LayoutChildren();
        Pump(50);
        mGenerator.Take();
    }
    // Press at a point of the component with a button, move by (dx, dy) in steps, release.
    void DragWith(juce::Component& component, juce::Point<int> at, int dx, int dy, unsigned int button)
    {
        XTestPointer::DragOptions options;
        options.button = button;
        mPointer.DragInSteps(component.localPointToGlobal(at), dx, dy, options);
    }
    static void ExpectNoSet(const std::vector<std::string>& calls, int id) { EXPECT_EQ(SetsOf(calls, id), 0) << id; }

    FakeGenerator mGenerator;
    FakeBuilder mBuilder{mGenerator};
    std::unique_ptr<XMLDocument> mDocument;
};
}

TEST_F(EqViewsWindow, ParamEqPointDragsFrequencyAndGainAndTheRightButtonOnlyQ)
{
    mGenerator.mEchoEveryChange = true;
    std::string xml = "<param-eq color=\"FF40C0FF\">";
    for (int id = 1; id <= 18; ++id)
    {
        mGenerator.mParams[id] = FakeParam(0.5f);
        xml += "<multiple_params param=\"" + std::to_string(id) + "\"/>";
    }
    for (const int32_t on : {3, 7, 11, 15, 18})
        mGenerator.mParams[on].mValue = 1.0f;
    // The bands apart: low, peak 1, peak 3 and high away from peak 2 at 0.5.
    mGenerator.mParams[1].mValue = 0.1f;
    mGenerator.mParams[4].mValue = 0.3f;
    mGenerator.mParams[12].mValue = 0.7f;
    mGenerator.mParams[16].mValue = 0.9f;
    const auto made = Make(xml + "</param-eq>", "EQ");
    auto& eq = *dynamic_cast<ParamEQ*>(made.get());
    Show(eq, {10, 10, 400, 201});

    // Peak 2 (parameters 8 frequency, 9 gain, 10 Q): 2018 Hz at 0 dB, half way down.
    const juce::Point<int> centre = eq.GetPoint(2)->getBounds().getCentre();
    ASSERT_EQ(centre.y, 101);
    ASSERT_EQ(centre.x, eq.FrequencyToPixel(2018.0));
    DragWith(eq, centre, 40, -30, 1);
    std::vector<std::string> calls = mGenerator.Take();
    ExpectOneGesture(calls, 8);
    ExpectOneGesture(calls, 9);
    ExpectNoSet(calls, 10);
    EXPECT_NEAR(mGenerator.mParams[9].mValue, 1.0f - 70.0f / 200.0f, 0.006f);
    EXPECT_NEAR(mGenerator.mParams[8].mValue, eq.PixelToNormalizedFrequency(centre.x + 40, 2), 0.003);
    EXPECT_GT(mGenerator.mParams[8].mValue, 0.5f);
    // The point and the curve follow: the band's centre shows its new gain.
    const juce::Point<int> moved = eq.GetPoint(2)->getBounds().getCentre();
    EXPECT_NEAR(moved.x, centre.x + 40, 1);
    EXPECT_NEAR(moved.y, centre.y - 30, 1);
    EXPECT_NEAR(eq.LevelAt(eq.BandFrequencyHz(2)), ParamEQ::GainToDb(mGenerator.mParams[9].mValue), 0.05);
    EXPECT_GT(eq.LevelAt(eq.BandFrequencyHz(2)), 5.0);

    // The right button: 50 pixels down lowers Q by 50 / 200; frequency and gain stay.
    const float frequency = mGenerator.mParams[8].mValue;
    const float gain = mGenerator.mParams[9].mValue;
    DragWith(eq, moved, 0, 50, 3);
    calls = mGenerator.Take();
    ExpectOneGesture(calls, 10);
    ExpectNoSet(calls, 8);
    ExpectNoSet(calls, 9);
    EXPECT_NEAR(mGenerator.mParams[10].mValue, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(mGenerator.mParams[8].mValue, frequency);
    EXPECT_FLOAT_EQ(mGenerator.mParams[9].mValue, gain);
    EXPECT_EQ(eq.GetPoint(2)->getBounds().getCentre(), moved);

    // A change from the host moves the curve: the band off, the curve is flat again.
    mGenerator.mParams[11].mValue = 0.0f;
    eq.UpdateViewFromModel(11);
    EXPECT_NEAR(eq.LevelAt(eq.BandFrequencyHz(2)), 0.0, 0.01);
    EXPECT_FALSE(eq.GetPoint(2)->isVisible());
    mWindow.removeChildComponent(&eq);
}

TEST_F(EqViewsWindow, MultiBandPointDragsFrequencyAndGainAndTheRightButtonOnlyQ)
{
    mGenerator.mEchoEveryChange = true;
    mGenerator.mParams[1] = FakeParam((1000.0f - 10.0f) / 29990.0f);
    mGenerator.mParams[1].mMapping = Velmora::MappingTools::MappingDescriptor(10.0f, 30000.0f, 1, 0.0f);
    mGenerator.mParams[2] = FakeParam(0.5f);
    mGenerator.mParams[2].mMapping = Velmora::MappingTools::MappingDescriptor(-15.0f, 15.0f, 1, 0.0f);
    mGenerator.mParams[3] = FakeParam(0.5f);
    mGenerator.mParams[3].mMapping = Velmora::MappingTools::MappingDescriptor(0.1f, 10.0f, 1, 0.0f);
    const auto made = Make("<multibandeq><band type=\"Peak\"><multiple_params title=\"Freq\" param=\"1\"/>"
                           "<multiple_params title=\"Gain\" param=\"2\"/><multiple_params title=\"Q\" param=\"3\"/>"
                           "</band></multibandeq>",
                           "MB");
    auto& eq = *dynamic_cast<MultiBandEQ*>(made.get());
    eq.SetForegroundColour(juce::Colour(0xFFE0E0E0u));
    Show(eq, {10, 10, 300, 121});

    const juce::Point<int> centre = eq.GetPoint(0)->getBounds().getCentre();
    ASSERT_EQ(centre.y, 60);
    DragWith(eq, centre, 30, -20, 1);
    std::vector<std::string> calls = mGenerator.Take();
    ExpectOneGesture(calls, 1);
    ExpectOneGesture(calls, 2);
    ExpectNoSet(calls, 3);
    const Band& band = *eq.GetBand(0);
    EXPECT_NEAR(band.GetGain(), -15.0f + 30.0f * (1.0f - 40.0f / 120.0f), 0.01f);
    EXPECT_NEAR(band.GetFreq(), eq.GetColumnFrequencies()[static_cast<std::size_t>(centre.x + 30)], 0.5f);
    EXPECT_NEAR(mGenerator.mParams[2].mValue, (band.GetGain() + 15.0f) / 30.0f, 1e-5f);
    // The curve follows: its top is the band's new gain.
    float top = -100.0f;
    for (std::size_t c = 0; c < eq.GetColumnFrequencies().size(); ++c)
        top = std::max(top, eq.GetColumnDb(c));
    EXPECT_NEAR(top, band.GetGain(), 0.1f);
    const juce::Point<int> moved = eq.GetPoint(0)->getBounds().getCentre();
    EXPECT_NEAR(moved.x, centre.x + 30, 1);
    EXPECT_NEAR(moved.y, centre.y - 20, 1);

    // Right button, positive gain: 60 pixels down raise the normalized Q by 60 / 600.
    const float q = mGenerator.mParams[3].mValue;
    DragWith(eq, moved, 0, 60, 3);
    calls = mGenerator.Take();
    ExpectOneGesture(calls, 3);
    ExpectNoSet(calls, 1);
    ExpectNoSet(calls, 2);
    EXPECT_NEAR(mGenerator.mParams[3].mValue, q + 0.1f, 0.002f);
    EXPECT_EQ(eq.GetPoint(0)->getBounds().getCentre(), moved);
    mWindow.removeChildComponent(&eq);
}
