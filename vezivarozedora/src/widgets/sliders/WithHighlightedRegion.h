#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/widgets/sliders/Highlightable.h"
#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A region [lower, upper] of the slider's travel kept in an 8-byte data parameter (two
// little-endian floats, -1 and -1 for none), the "multi-param" titled "highlighted-region".
// It is drawn while "highlight-on" (or, as a preview, "highlight-hover") is above one half, or
// always without "highlight-on". While "highlight-edit" is above one half, drags move an end (the
// lower one with Shift or the right button), keeping 0.05 between the ends, and a double click
// puts a quarter-long region at the value. "HasHighlight" tells whether an editable or hovered
// region exists.
class WithHighlightedRegion : public SliderFeature, public Highlightable
{
public:
    static constexpr const char* kRegionTitle = "highlighted-region";
    static constexpr const char* kOnTitle = "highlight-on";
    static constexpr const char* kEditTitle = "highlight-edit";
    static constexpr const char* kHoverTitle = "highlight-hover";
    // Normalized movement of a dragged end per pixel.
    static constexpr float kEdgeSensitivity = 0.004f;
    static constexpr float kMinimumWidth = 0.05f;
    // Where the lower end goes when the upper one reaches the top.
    static constexpr float kTopLower = 0.95f;
    static constexpr float kDefaultWidth = 0.25f;
    static constexpr std::size_t kRegionSize = 8;

    struct Region
    {
        float mLower = -1.0f;
        float mUpper = -1.0f;
        bool IsNone() const { return mLower == -1.0f && mUpper == -1.0f; }
        bool operator==(const Region&) const = default;
    };

    WithHighlightedRegion();
    ~WithHighlightedRegion() override;

    static void RegisterAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    void PaintBackground(juce::Graphics& g);
    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId);
    void UpdateViewFromModel(int32_t paramId);

    // ---- Highlightable ----
    int32_t GetHighlightParamIndex() override;
    void AddDefaultHighlight() override;
    void RemoveHighlight() override;

    // Caches, writes (with notification) and repaints; nothing when the region is the cached one.
    void SetRegion(float lower, float upper);
    // The region the parameter holds now; a block of another size, or an end that is not a
    // number, is no region.
    Region ReadRegion();
    bool IsHighlightShown();
    bool IsHighlightEditable();
    bool IsHighlightHovered();

    Region GetCachedRegion() const { return mRegion; }
    bool HasHighlight() const { return mHasHighlight; }
    bool IsEditingLowerEnd() const { return mEditingLowerEnd; }
    juce::Colour GetHighlightColour() const { return mHighlightColour; }
    bool IsEditRange() const { return mEditRange; }

private:
    int32_t ParamAt(int32_t position);
    // The parameter at the position as the slider shows it; 0 without one.
    float ControlValue(int32_t position);
    void UpdateHasHighlight();

    juce::Colour mHighlightColour{0xFFFFFF00u};
    bool mEditRange = true;
    int32_t mRegionParamPos = -1;
    int32_t mOnParamPos = -1;
    int32_t mEditParamPos = -1;
    int32_t mHoverParamPos = -1;
    Region mRegion;
    bool mEditingLowerEnd = false;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mHasHighlightSignal;
    bool mHasHighlight = false;
};
}
