#pragma once

// One slider made by the factory from its element, in the pointer window (SliderWindow), for the
// tests that drive it with pointer and key events the X server generates.
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"

#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SolvaneTest
{
class SliderXEventsWindow : public SliderWindow
{
protected:
    explicit SliderXEventsWindow(std::string title) : mTitle(std::move(title)) {}

    // A slider at (50, 50) of the window, 40 x 200 unless asked otherwise, made from the element.
    Velmora::VeziVarozedOra::ISlider& Make(const std::string& xml, int w = 40, int h = 200)
    {
        mDocument = std::make_unique<XMLDocument>(xml);
        if (mSlider != nullptr)
            mWindow.removeChildComponent(mSlider.get());
        mSlider = Velmora::VeziVarozedOra::MakeSlider(mDocument->GetRootNode(), mTitle, nullptr, mBuilder.mContext);
        mSlider->setBounds(50, 50, w, h);
        mWindow.addAndMakeVisible(*mSlider);
        mSlider->UpdateAfterChildrenLoading();
        AfterMake();
        // A press soon after the last one at the same place would count as its second click.
        Pump(juce::MouseEvent::getDoubleClickTimeout() + 100);
        mGenerator.Take();
        return *mSlider;
    }
    // What a test's slider needs once its children are loaded.
    virtual void AfterMake() {}
    void TearDown() override
    {
        if (mSlider != nullptr)
        {
            mBuilder.GetMidiAssignables().Remove(mSlider.get());
            mWindow.removeChildComponent(mSlider.get());
        }
        mSlider.reset();
    }

    juce::Point<int> At(int x, int y) { return mSlider->localPointToGlobal(juce::Point<int>(x, y)); }
    juce::Point<int> Centre() { return At(20, 100); }
    // Moves with the button held and waits for the slider's own drag event there.
    void DragTo(juce::Point<int> screen) { mPointer.DragTo(*mSlider, screen); }
    float Value(int32_t id) { return mGenerator.mParams[id].mValue; }
    static long Count(const std::vector<std::string>& calls, const std::string& call)
    {
        return std::count(calls.begin(), calls.end(), call);
    }

    FakeGenerator mGenerator;
    FakeBuilder mBuilder{mGenerator};
    std::unique_ptr<XMLDocument> mDocument;
    std::unique_ptr<Velmora::VeziVarozedOra::ISlider> mSlider;

private:
    std::string mTitle;
};
}
