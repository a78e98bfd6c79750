/*
 * Keeps the visible part of a sample and passes its changes between named signals and the derived
 * view. Each change of the range ends in ZoomMoved, the hook for redrawing; a whole new sample is
 * also announced, and stays pending until AnnouncePendingZoom.
 */
#include "vezivarozedora/src/widgets/WaveformZoomView.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

WaveformZoomView::WaveformZoomView(const std::string& name) : SmartComponent(name) {}

bool WaveformZoomView::RegisterSignals(const std::string& name)
{
    if (name == "ZoomChanged")
        ProvideSignal(name, mZoomChanged);
    else if (name == "LengthChanged")
        ProvideSignal(name, mLengthChanged);
    else if (name == "SampleLength")
        ProvideSignal(name, mSampleLength);
    else if (name == "SampleLengthAndSR")
        ProvideSignal(name, mSampleLengthAndSR);
    else if (name == "ClickOnEmptyWaveform")
        ProvideSignal(name, mClickOnEmptyWaveform);
    else
        return SmartComponent::RegisterSignals(name);
    return true;
}

bool WaveformZoomView::RegisterSlots(const std::string& name)
{
    if (name != "NewZoom")
        return SmartComponent::RegisterSlots(name);
    RegisterSlot<e_void_double_double>(name, [this](double length, double start) { NewZoom(length, start); });
    return true;
}

// The length comes first: 0.25 and 0.5 show the part from 0.5 to 0.75.
void WaveformZoomView::NewZoom(double length, double start)
{
    mZoomStart = start;
    mZoomEnd = start + length;
    ZoomMoved();
}

void WaveformZoomView::ShowWholeSample()
{
    mZoomPending = true;
    mZoomStart = 0.0;
    mZoomEnd = 1.0;
    ZoomMoved();
    EmitZoomChanged(1.0, 0.0);
}

void WaveformZoomView::AnnouncePendingZoom()
{
    if (!mZoomPending)
        return;
    // Cleared before the signal goes out, and for an empty range too, whose announcement is
    // dropped and not postponed.
    mZoomPending = false;
    if (mZoomEnd != mZoomStart)
        EmitZoomChanged(mZoomEnd - mZoomStart, mZoomStart);
}

void WaveformZoomView::EmitZoomChanged(double length, double start)
{
    // The signal is null as long as nobody has asked for it by name.
    if (mZoomChanged)
        (*mZoomChanged)(length, start);
}

void WaveformZoomView::EmitClickOnEmptyWaveform()
{
    if (mClickOnEmptyWaveform)
        (*mClickOnEmptyWaveform)();
}
}
