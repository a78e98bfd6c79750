#pragma once

#include "basictools/math/mapping/TablePotardMapping.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"

#include <array>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The view drawn from pictures ("imageslider"): the value picks one frame of an image strip,
// a second strip may show while the pointer is over the slider, a marker strip is drawn in a
// sub-rectangle, and a mapping table can bend the value onto the frames. Frames are numbered
// from 1; a strip's frame n is its file with n before the extension. Message thread only.
class ImageSlider : public ISlider
{
public:
    static constexpr const char* kViewName = "imageslider";
    // Pixels whose alpha is below this are not part of the slider.
    static constexpr int kHitAlpha = 64;

    ImageSlider(const std::string& name, const ISliderAttribute& settings,
                DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~ImageSlider() override;

    // The number after the last "_" of the file's stem ("knob_128.png": 128); throws the
    // required-attribute message of that attribute, with "title: " first when there is one.
    static int FrameCountFromName(const std::string& file, const std::string& attribute, const std::string& title);

    const AttributeTable& RegisterAttributes() const override;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;
    void SetSizeFromStateImage(const std::string& state) override;
    void SetParamIdxToPaint(int position) override;
    void DrawValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlay) override;
    void RepaintValues() override;
    void InitFromAttributes(const Node* element, XMLReadContext& context) override;
    void UpdateViewFromModel(int32_t paramId) override;

    // The frame (from 1) for the normalized value of the drawn parameter.
    int ComputeFrameIndex() const;
    int ComputeFrameIndex(float normalized) const;
    int GetFrameCount() const { return mFrameCount; }
    int GetCurrentFrame() const { return mCurrentFrame; }
    int GetMarkerFrameCount() const { return mMarkerFrameCount; }
    const std::array<int, 4>& GetMarkerRect() const { return mMarkerRect; }
    bool HasHoverStrip() const { return mHasHoverStrip; }
    bool HasMappingTable() const { return mMappingTable != nullptr; }
    // The scaled marker rectangle.
    juce::Rectangle<int> GetMarkerBounds() const;
    // A frame of a state's strip; the null image when the state or the frame is missing.
    juce::Image GetFrame(const std::string& state, int frame) const;

protected:
    // The picture scaled into the area, then tinted, hover-, foreground- and disable-filled
    // through its alpha as the component's colours say.
    void DrawFrame(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Colour tint);
    bool IsEnabledWithParent() const;
    void UpdateFrame();

    int mFrameCount = 1;
    int mCurrentFrame = 0;
    bool mHasHoverStrip = false;
    bool mHovered = false;
    int mMarkerFrameCount = 0;
    std::array<int, 4> mMarkerRect{};
    std::unique_ptr<MappingTools::TablePotardMapping> mMappingTable;
};
}
