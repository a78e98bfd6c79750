#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// What the waveform views share: the visible part of the sample (start and end, 0 .. 1) that
// "NewZoom" sets and "ZoomChanged" announces, and the signals a zoom ruler and the sample
// markers follow ("LengthChanged", "SampleLength", "SampleLengthAndSR", "ClickOnEmptyWaveform").
// Message thread, apart from the overlay paint that announces a new sample's zoom.
class WaveformZoomView : public DeclarativeUI::SmartComponent
{
public:
    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;

    // Followed without an answer, so that two widgets may follow each other.
    void NewZoom(double length, double start);

    double GetZoomStart() const { return mZoomStart; }
    double GetZoomEnd() const { return mZoomEnd; }

protected:
    explicit WaveformZoomView(const std::string& name);

    // The drawing no longer matches the visible part.
    virtual void ZoomMoved() = 0;
    // A new sample shows whole: announced now, and once more after the next drawing.
    void ShowWholeSample();
    void SetZoomPending() { mZoomPending = true; }
    // The announcement after a new sample's drawing; nothing for an empty visible part.
    void AnnouncePendingZoom();
    void EmitZoomChanged(double length, double start);
    void EmitClickOnEmptyWaveform();

    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double>> mLengthChanged;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mSampleLength;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double_double>> mSampleLengthAndSR;

private:
    bool mZoomPending = true;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double_double>> mZoomChanged;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mClickOnEmptyWaveform;
};
}
