#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/widgets/IMultiPointEnvelopeEditor.h"
#include "vezivarozedora/src/widgets/NoteCurveRecord.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
struct WidgetRequest;
}

namespace Velmora::VeziVarozedOra
{
// A curve over the 128 MIDI notes ("notecurveeditor"). The whole curve lives in one data
// parameter as a 384-byte record; after each edit the curve evaluated at every note goes to a
// second data parameter for the engine. Behind the curve: one dashed line per octave and a
// fading glow for every note whose activity parameter fires.
class NoteCurveEditor : public IMultiPointEnvelopeEditor, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kNotes = 128;
    static constexpr int kMaxRecordPoints = NoteCurveRecord::kMaxPoints;
    static constexpr std::size_t kRecordSize = NoteCurveRecord::kSize;
    static constexpr std::size_t kTableSize = 4 * kNotes;
    static constexpr int kGlowTicks = 20;
    static constexpr int kGlowMs = 60;

    using CurveRecord = NoteCurveRecord;

    // What drives the glow fade: JUCE's timer of the editor unless one is given (tests step
    // it by hand).
    class Clock
    {
    public:
        virtual ~Clock() = default;
        virtual void Start(NoteCurveEditor& editor, int intervalMs) = 0;
        virtual void Stop(NoteCurveEditor& editor) = 0;
        virtual bool IsRunning(const NoteCurveEditor& editor) const = 0;
    };

    NoteCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& paramIds);
    ~NoteCurveEditor() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    using IMultiPointEnvelopeEditor::GetEnvelopeAttributes;
    // The base attributes, "send-to-processor", the parameter roles and the curve record.
    // Fewer than 129 (130 when sending) bound parameters: CException.
    void GetEnvelopeAttributes(const DeclarativeUI::ParametersAttributes& attributes,
                               rapidxml::xml_node<char>* element, XMLReadContext& context);

    int GetNbPoints() override;
    float GetPointXValue(int i) override;
    float GetPointYValue(int i) override;
    float GetSegmentCurveValue(int i) override;
    float PixelToX(int px, int precedingPoint) override;
    float PixelToY(int py) override;
    int XToPixel(int i) override;
    int YToPixel(int i) override;
    void WritePointToModel(int i) override;
    void WriteNbPointsToModel() override {}
    void WriteCurveToModel(int i) override;
    void PointValueChanged(int i) override;
    // Sends the whole curve (the index is not used) and the note table.
    void WriteAllFrom(int i) override;
    // The points from the record, then a glow for every note already playing.
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void PointDragged(DraggablePoint& point, int i, juce::Point<int> pos, const juce::MouseEvent& e) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void timerCallback() override;

    // A record pushed from the model: a block of the wrong size is refused, a point count
    // outside [2, max points] repaired; false in both cases.
    bool ConsumeGuiData(const DeclarativeUI::IParameterController::DataBlock& block);
    // The curve at every note, 0..1 with 1 at the top edge.
    std::array<float, kNotes> ComputeNoteTable() const;
    const CurveRecord& GetCurveRecord() const { return mCurveRecord; }
    void SetClock(Clock* clock) { mClock = clock; }
    bool IsGlowRunning() const;
    int GetPointCountLimit() const { return std::min(kMaxRecordPoints, mMaxPoints); }

    std::array<int32_t, kNotes> mNoteParamIds{};
    int32_t mCurveParamId = -1;
    int32_t mProcessorParamId = -1;
    bool mSendToProcessor = true;
    std::array<int, kNotes> mNoteLifetimes{};
    std::array<int, kNotes> mNoteBarHeights{};

private:
    void StartGlow();
    void StopGlow();

    CurveRecord mCurveRecord;
    Clock* mClock = nullptr;
};
}
