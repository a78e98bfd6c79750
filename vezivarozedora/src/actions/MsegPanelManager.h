#pragma once

#include "vezivarozedora/src/actions/EnvelopeSwitchedPanels.h"
#include "vezivarozedora/src/actions/WatchedWidgets.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
}

// The MSEG counterpart of EnvelopePanelManager ("msegpanelmanager"): the selector P[0] picks
// the envelope, that envelope's on/off parameter P[k] one of two panels (off: 0, any positive
// value: 1), each with an optional companion (its preset chooser) shown and hidden with it.
// Message thread only.
class MsegPanelManager : public EnvelopeSwitchedPanels
{
public:
    static constexpr std::size_t kPanelCount = 2;

    // paramIds: P[0 .. envelopeCount]; throws CException for a list of another length.
    MsegPanelManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& paramIds, int envelopeCount);

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // Each throws CException beyond two.
    void AddPanel(DeclarativeUI::SmartComponent* panel);
    void AddCompanion(DeclarativeUI::SmartComponent* companion);

    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

private:
    int PanelOf(DeclarativeUI::IParameterController* controller) const override;
    bool OpenPanel(int panel) override;

    // Declared in this order so that the panels are let go first.
    WatchedWidgets mCompanions;
    WatchedWidgets mPanels;
};
}
