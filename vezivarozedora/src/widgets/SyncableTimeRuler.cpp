/*
 * Paints either plain time ticks or musical ticks, depending on a flag that parameter updates
 * refresh. The tick levels and the layout come from the base class, so a switch only needs a
 * repaint.
 */
#include "vezivarozedora/src/widgets/SyncableTimeRuler.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

SyncableTimeRuler::SyncableTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution,
                                     int length, IParameterControllerGenerator* generator,
                                     const std::vector<int32_t>& paramIds)
    : SyncedTimeRuler(name, rulerHeight, defaultZoom, resolution, length), IViewControlled(generator, paramIds, this),
      mParamIds(paramIds)
{
}

SyncableTimeRuler::~SyncableTimeRuler() = default;

void SyncableTimeRuler::UpdateViewFromModel(int32_t paramId)
{
    // Updates for the other bound parameters are ignored. With a missing controller the ruler
    // falls back to plain time.
    if (mParamIds.empty() || paramId != mParamIds.front())
        return;
    const IParameterController* controller = GetController(paramId);
    mSynced = controller != nullptr && controller->GetDiscreteIndex() != 0;
    repaint();
}

void SyncableTimeRuler::PaintBackground(juce::Graphics& g)
{
    if (mSynced)
        PaintSyncedTicks(g);
    else
        PaintTimeTicks(g);
}
}
