// Every widget that opens host gestures, under the X server's pointer: two drags, a press with
// the widget destroyed before the release, and a right click each leave the host with as many
// ends as begins, never a second begin inside an open gesture and never an end without one
// (on a private server, as the envelope views' windows).
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/ADSREnvelope.h"
#include "vezivarozedora/src/widgets/CurveEditor.h"
#include "vezivarozedora/src/widgets/EnvelopeEditor.h"
#include "vezivarozedora/src/widgets/EnvelopeMixer.h"
#include "vezivarozedora/src/widgets/ModulationCurve.h"
#include "vezivarozedora/src/widgets/VelocityCurveEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;

namespace
{
class EnvelopeViewsWindowGestureBalance : public SliderWindow
{
public:
    std::unique_ptr<SmartComponent> Make(const std::string& xml)
    {
        mDocuments.push_back(std::make_unique<XMLDocument>(xml));
        const XMLDocument& document = *mDocuments.back();
        const std::string element(document.GetRootNode()->name(), document.GetRootNode()->name_size());
        bool children = false;
        const WidgetRequest request{document.GetRootNode(), element, "W", mBuilder.mContext, mBuilder, children};
        return WidgetFactory::Get().Find(WidgetFactory::HashName(element))(request);
    }

protected:
    FakeGenerator mGenerator;
    FakeBuilder mBuilder{mGenerator};
    std::vector<std::unique_ptr<XMLDocument>> mDocuments;
};

std::string List(const std::string& element, int first, int count, const std::string& attributes = "")
{
    std::string xml = "<" + element + " " + attributes + ">";
    for (int i = 0; i < count; ++i)
        xml += "<multiple_params param=\"" + std::to_string(first + i) + "\"/>";
    return xml + "</" + element + ">";
}

std::string Role(const std::string& title, int id)
{
    return "<multiple_params title=\"" + title + "\" param=\"" + std::to_string(id) + "\"/>";
}

// For each parameter: the begin/end depth never leaves 0..1 and ends at 0. Returns the number
// of gestures opened; the first fault found goes to the failure text.
int CheckBalanced(const std::vector<std::string>& calls, std::string& fault)
{
    std::map<int, int> depth;
    int opened = 0;
    for (const std::string& call : calls)
    {
        std::istringstream words(call);
        std::string kind;
        int id = -1;
        words >> kind >> id;
        if (kind == "begin")
        {
            if (++depth[id] > 1 && fault.empty())
                fault = "second begin " + std::to_string(id);
            ++opened;
        }
        else if (kind == "end" && --depth[id] < 0 && fault.empty())
            fault = "end without begin " + std::to_string(id);
    }
    for (const auto& [id, d] : depth)
        if (d != 0 && fault.empty())
            fault = "left open " + std::to_string(id);
    return opened;
}

void SetCurveData(FakeParam& p, float value, int samples)
{
    const std::vector<float> values(static_cast<std::size_t>(samples), value);
    p.mDataParam = true;
    p.mData.resize(values.size() * sizeof(float));
    if (!values.empty())
        std::memcpy(p.mData.data(), values.data(), p.mData.size());
    p.mDataSize = static_cast<uint32_t>(p.mData.size());
}

struct Subject
{
    const char* name;
    // Builds the widget (sized, loaded) and gives the local point to press.
    std::function<std::unique_ptr<SmartComponent>(EnvelopeViewsWindowGestureBalance&, FakeGenerator&, juce::Point<int>&)>
        make;
};
}

TEST_F(EnvelopeViewsWindowGestureBalance, DragsDestroysAndRightClicksEndEveryGesture)
{
    using Self = EnvelopeViewsWindowGestureBalance;
    const juce::Rectangle<int> bounds(10, 10, 260, 200);
    const std::vector<Subject> subjects = {
        {"adsrenvelope",
         [&](Self& self, FakeGenerator& g, juce::Point<int>& at) {
             g.mParams[1].mValue = 0.3f;
             g.mParams[2].mValue = 0.5f;
             g.mParams[3].mValue = 0.5f;
             g.mParams[4].mValue = 0.3f;
             auto w = self.Make("<adsrenvelope index=\"1\" linear-time=\"0\">" + Role("attack", 1) + Role("decay", 2) +
                                Role("sustain", 3) + Role("release", 4) + "</adsrenvelope>");
             w->setBounds(bounds);
             w->UpdateAfterChildrenLoading();
             at = dynamic_cast<ADSREnvelope&>(*w).PointCentre(2);
             return w;
         }},
        {"envelopeeditor",
         [&](Self& self, FakeGenerator& g, juce::Point<int>& at) {
             for (int i = 0; i < 11; ++i)
                 g.mParams[20 + i].mValue = 0.0f;
             g.mParams[21].mValue = 0.2f;
             g.mParams[22].mValue = 0.5f;
             auto w = self.Make(List("envelopeeditor", 20, 11));
             w->setBounds(bounds);
             w->UpdateAfterChildrenLoading();
             auto& editor = dynamic_cast<EnvelopeEditor&>(*w);
             at = {editor.Px(0.2f), editor.Py(0.5f)};
             return w;
         }},
        {"envelopemixer",
         [&](Self& self, FakeGenerator& g, juce::Point<int>& at) {
             const float xy[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 1.0f};
             for (int i = 0; i < 10; ++i)
                 g.mParams[40 + i].mValue = xy[i];
             auto w = self.Make(List("envelopemixer", 40, 10));
             w->setBounds(bounds.withSize(200, 200));
             w->UpdateAfterChildrenLoading();
             at = dynamic_cast<EnvelopeMixer&>(*w).ValueToPixel(0.5f, 0.5f);
             return w;
         }},
        {"curve-editor",
         [&](Self&, FakeGenerator& g, juce::Point<int>& at) {
             SetCurveData(g.mParams[60], 0.25f, 48);
             g.mParams[61] = FakeParam(0.0f, 8);
             SetCurveData(g.mParams[62], 0.0f, 0);
             g.mParams[62].mData.assign(64 * sizeof(int32_t), 0xFF);
             auto w = std::make_unique<CurveEditor>("E", std::vector<int32_t>{61, 60, 62},
                                                    std::vector<std::string>{"Quantization", "Curve", "Remanence"},
                                                    juce::Colour(0xFF30C0F0u), 1.0f, 1.0f, &g);
             w->setBounds(bounds);
             w->UpdateAfterChildrenLoading();
             w->UpdateViewFromModel(60);
             at = {100, 100};
             return std::unique_ptr<SmartComponent>(std::move(w));
         }},
        {"modulation-curve",
         [&](Self&, FakeGenerator& g, juce::Point<int>& at) {
             g.mParams[70].mValue = 0.2f;
             g.mParams[71].mValue = 0.5f;
             g.mParams[72].mValue = 0.8f;
             g.mParams[73].mValue = 0.6f;
             ModulationCurve::Colours colours;
             colours.mLine = juce::Colour(0xFFFFC040u);
             auto w = std::make_unique<ModulationCurve>("M", colours, &g, std::vector<int32_t>{70, 71, 72, 73});
             w->setBounds(bounds);
             at = w->ValueToPixel(0.5f, 0.8f);
             return std::unique_ptr<SmartComponent>(std::move(w));
         }},
        {"velocitycurveeditor",
         [&](Self&, FakeGenerator& g, juce::Point<int>& at) {
             std::vector<int32_t> ids;
             for (int k = 0; k < 128; ++k)
                 ids.push_back(1000 + k);
             ids.push_back(2000);
             for (int i = 0; i < 16; ++i)
                 ids.push_back(3000 + i);
             // Three points: the middle one can be dragged and removed.
             g.mParams[2000] = FakeParam(3.0f / 8.0f, 9, 0.0, "count");
             const float xy[] = {0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f};
             for (int i = 0; i < 6; ++i)
                 g.mParams[3000 + i].mValue = xy[i];
             auto w = std::make_unique<VelocityCurveEditor>("V", &g, ids, true, true, 0);
             w->setBounds(bounds.withSize(254, 254));
             w->UpdateAfterChildrenLoading();
             at = w->GetPointCentre(1);
             return std::unique_ptr<SmartComponent>(std::move(w));
         }},
    };

    enum Scenario
    {
        kTwoDrags,
        kPressThenDestroy,
        kRightClick,
    };
    for (const Subject& subject : subjects)
        for (const Scenario scenario : {kTwoDrags, kPressThenDestroy, kRightClick})
        {
            const std::string label = std::string(subject.name) + " scenario " + std::to_string(scenario);
            juce::Point<int> at;
            std::unique_ptr<SmartComponent> widget = subject.make(*this, mGenerator, at);
            mWindow.addAndMakeVisible(*widget);
            Pump(50);
            mGenerator.Take();
            const juce::Point<int> screen = widget->localPointToGlobal(at);
            switch (scenario)
            {
            case kTwoDrags:
                mPointer.Drag(screen, 20, -20);
                // The second drag starts where the first point now is, or near it.
                mPointer.Drag(mPointer.Pointer(), -10, 10);
                break;
            case kPressThenDestroy:
                mPointer.MoveTo(screen);
                mPointer.Button(true);
                mPointer.MoveTo(screen.translated(5, -5));
                mPointer.MoveTo(screen.translated(10, -10));
                mWindow.removeChildComponent(widget.get());
                widget.reset();
                mPointer.Button(false);
                Pump(50);
                break;
            case kRightClick:
                mPointer.MoveTo(screen);
                mPointer.Button(true, 3);
                mPointer.Button(false, 3);
                Pump(50);
                break;
            }
            std::string fault;
            const std::vector<std::string> calls = mGenerator.Take();
            const int opened = CheckBalanced(calls, fault);
            EXPECT_TRUE(fault.empty()) << label << ": " << fault;
            if (scenario == kTwoDrags)
            {
                EXPECT_GE(opened, 2) << label << ": each drag is a gesture";
            }
            else
            {
                EXPECT_GE(opened, 1) << label << ": the press opened a gesture";
            }
            if (widget != nullptr)
                mWindow.removeChildComponent(widget.get());
            widget.reset();
            Pump(20);
            mGenerator.Take();
        }
}
