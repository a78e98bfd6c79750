#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// Zones of the drag travel, the element's <zone> children: each maps a stretch of travel
// linearly onto a stretch of values, or onto one value (a magnet the value sticks to while the
// pointer crosses it). A wheel step jumps to the next zone, and a zone may give the tooltip
// its own text with {expression:decimals} over nval, zval and mval.
class WithMagnetism : public SliderFeature
{
public:
    struct Zone
    {
        float mFrom = 0.0f;
        float mTo = 0.0f;
        float mValueFrom = 0.0f;
        float mValueTo = 0.0f;
        bool mSkipAtDragStart = false;
        std::string mTooltip;

        bool IsPunctual() const { return mFrom == mTo; }
        bool IsMagnet() const { return mValueFrom == mValueTo; }
    };

    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId);
    bool InterceptMouseWheel(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, int32_t& paramId);
    ISlider::DraggedValue ComputeDraggedValue(float start, float delta, int32_t paramId);
    void DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list);

    // The zone of a value: the one holding it, else the nearest (the lower on a tie); null
    // without zones.
    const Zone* FindZoneForValue(float value) const;
    // The zone of a travel position; null outside every zone.
    const Zone* FindZoneForPosition(float position) const;
    const std::vector<Zone>& GetZones() const { return mZones; }
    bool IsAtDragStart() const { return mAtDragStart; }
    bool IsFirstMove() const { return mFirstMove; }

private:
    Zone ReadZone(const Node* node, const std::string& title, XMLReadContext& context);
    // The zone's tooltip with its expressions worked out; throws what the evaluator throws.
    std::string BuildTooltip(const Zone& zone, float value);

    std::vector<Zone> mZones;
    bool mAtDragStart = false;
    bool mFirstMove = false;
    float mRecordedValue = -1.0f;
};
}
