// The slider views on arbitrary slider elements: the factory picks a view and a type, the view
// reads its attributes, is laid out, painted with the features' drawing calls and asked for hit
// tests and hover zones. The first byte shapes the bound parameter (continuous, named steps,
// numeric steps) and a region record, the rest is the element. A refused element is expected (CException, or
// the standard invalid-argument or out-of-range errors of the table and number readers); a
// crash, a hang or any other exception is not.
#include "vezivarozedora/gui/ParamControllerFakes.h"

#include "basictools/CException.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/widgets/sliders/Highlightable.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Velmora::VeziVarozedOra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Never shut down: at exit JUCE's shutdown list may already be gone.
    static const auto* gui = new juce::ScopedJuceInitialiser_GUI;
    (void)gui;
    if (size < 2)
        return 0;
    SolvaneTest::FakeGenerator generator;
    SolvaneTest::FakeBuilder builder(generator);
    SolvaneTest::FakeParam& param = generator.mParams[7];
    param.mValue = static_cast<float>(data[0] & 0x0F) / 15.0f;
    switch (data[0] >> 6)
    {
    case 1:
        param.mItems = 3;
        param.mValueNames = {"Saw", "Square", "Triangle"};
        break;
    case 2:
        param.mItems = 4;
        param.mValueNames = {"0", "-7", "12", "18"};
        break;
    default:
        break;
    }
    generator.mParams[9].mValue = 0.25f;
    // A region parameter of 8 bytes whose stored block is the first input byte's reading, or
    // (bit 5) a block too short for a region.
    SolvaneTest::FakeParam& region = generator.mParams[11];
    region.mDataParam = true;
    region.mDataSize = 8;
    {
        const float lower = static_cast<float>(data[0] & 0x0F) / 16.0f - 0.25f;
        const float upper = static_cast<float>(data[0] >> 4) / 8.0f - 0.25f;
        region.mData.resize((data[0] & 0x20) != 0 ? 4 : 8);
        std::memcpy(region.mData.data(), &lower, 4);
        if (region.mData.size() == 8)
            std::memcpy(region.mData.data() + 4, &upper, 4);
    }
    const std::string xml(reinterpret_cast<const char*>(data + 1), size - 1);
    std::unique_ptr<ISlider> slider;
    std::unique_ptr<XMLDocument> document;
    try
    {
        document = std::make_unique<XMLDocument>(xml);
        if (document->GetRootNode() == nullptr)
            return 0;
        slider = MakeSlider(document->GetRootNode(), "Fuzz", nullptr, builder.mContext);
    }
    catch (const Velmora::CException&)
    {
        return 0;
    }
    catch (const std::invalid_argument&)
    {
        // The mapping table's refusal, and the colour and number readers' of a text that is
        // no colour or number.
        return 0;
    }
    catch (const std::out_of_range&)
    {
        return 0;
    }
    slider->setBounds(0, 0, 64, 48);
    slider->SetParentSize(64, 48);
    slider->SetBackgroundColour(juce::Colours::darkgrey);
    slider->SetForegroundColour(juce::Colours::orange);
    try
    {
        slider->UpdateAfterChildrenLoading();
        slider->UpdateViewFromModel(11);
        slider->SetSecondaryViewValue(7, static_cast<float>(data[0]) / 200.0f - 0.1f);
        if (Highlightable* highlightable = Highlightable::Find(slider.get()))
            highlightable->AddDefaultHighlight();
    }
    catch (const Velmora::CException&)
    {
        return 0;
    }
    juce::Image image(juce::Image::ARGB, 64, 48, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        slider->PaintBackground(g);
        const float a = static_cast<float>(data[0]) / 255.0f;
        slider->DrawSpan(g, a, 0.5f - a, juce::Colours::white, juce::Colour(0x00FFFFFFu), (data[0] & 1) != 0);
        slider->DrawRange(g, a / 2.0f, a, juce::Colours::white, juce::Colour(0x00FFFFFFu), data[0] & 3);
        slider->DrawValueMarker(g, a, juce::Colours::white, juce::Colour(0x00FFFFFFu));
        slider->DrawParamMarker(g, {a / 3.0f, a, a / 2.0f, a, 1.0f - a}, juce::Colours::white,
                                juce::Colour(0x00FFFFFFu));
    }
    for (int y = 0; y < 48; y += 12)
        for (int x = 0; x < 64; x += 16)
        {
            (void)slider->hitTest(x, y);
            const juce::Point<float> at(static_cast<float>(x), static_cast<float>(y));
            slider->mouseMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f,
                                               0.0f, 0.0f, 0.0f, slider.get(), slider.get(), juce::Time(), at,
                                               juce::Time(), 1, false));
        }
    slider->RepaintValues();
    (void)slider->GetValueBounds(0.5f, 8);
    return 0;
}
