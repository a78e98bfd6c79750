#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/widgets/SyncedTimeRuler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A ruler bound to a list of parameters whose first switches it between plain time (painted as
// a time ruler) and musical time.
class SyncableTimeRuler : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncableTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution, int length,
                      DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~SyncableTimeRuler() override;

    bool IsSynced() const { return mSynced; }

    void UpdateViewFromModel(int32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    std::vector<int32_t> mParamIds;
    bool mSynced = false;
};
}
