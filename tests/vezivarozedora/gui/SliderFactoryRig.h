#pragma once

// Sliders made by the factory from an XML description over fake parameters, for the slider
// features' tests: made, replaced, refused, painted, and told of parameter changes.
#include "DrawableTestSupport.h"
#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SolvaneTest
{
struct FactorySliderRig
{
    using ISlider = Velmora::VeziVarozedOra::ISlider;

    FactorySliderRig() = default;
    FactorySliderRig(const FactorySliderRig&) = delete;
    FactorySliderRig& operator=(const FactorySliderRig&) = delete;
    ~FactorySliderRig() { Drop(); }

    XMLDocument* Keep(const std::string& xml)
    {
        documents.push_back(std::make_unique<XMLDocument>(xml));
        return documents.back().get();
    }
    ISlider& Make(const std::string& xml, int w = 40, int h = 200)
    {
        Drop();
        slider = Velmora::VeziVarozedOra::MakeSlider(Keep(xml)->GetRootNode(), "S", nullptr, builder.mContext);
        slider->setBounds(0, 0, w, h);
        slider->UpdateAfterChildrenLoading();
        return *slider;
    }
    // The builder's MIDI-learn table does not own its widgets: a slider the rig destroys leaves
    // it first, or a later one made at the same address would count as already there.
    void Drop()
    {
        if (slider != nullptr)
            builder.GetMidiAssignables().Remove(slider.get());
        slider.reset();
    }
    std::string Fails(const std::string& xml)
    {
        return MessageOf(
            [&] { Velmora::VeziVarozedOra::MakeSlider(Keep(xml)->GetRootNode(), "S", nullptr, builder.mContext); });
    }
    template <typename Feature>
    Feature& Part()
    {
        auto* feature = dynamic_cast<Feature*>(slider.get());
        EXPECT_NE(feature, nullptr);
        return *feature;
    }
    // A parameter changed from outside, as its controller reports it.
    void Report(int32_t id, float value)
    {
        generator.mParams[id].mValue = value;
        slider->UpdateViewFromModel(id);
    }
    Canvas Paint()
    {
        Canvas canvas(slider->getWidth(), slider->getHeight());
        juce::Graphics g(canvas.Image());
        slider->PaintBackground(g);
        return canvas;
    }

    FakeGenerator generator;
    FakeBuilder builder{generator};
    std::vector<std::unique_ptr<XMLDocument>> documents;
    std::unique_ptr<ISlider> slider;
};
}
