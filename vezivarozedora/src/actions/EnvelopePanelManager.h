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

// Shows one of three overlapping panels of the envelope area ("envelopepanelmanager"): a
// selector parameter P[0] picks the envelope on display, and that envelope's mode parameter
// P[k] (discrete index 0, 1 or 2) the panel. Panels are opened and closed through the
// widgets' own Open and Close, so their visibility listeners may still refuse. It never
// writes a parameter. Message thread only.
class EnvelopePanelManager : public EnvelopeSwitchedPanels
{
public:
    static constexpr std::size_t kPanelCount = 3;

    // paramIds: P[0 .. envelopeCount]; throws CException for a list of another length.
    EnvelopePanelManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds, int envelopeCount);

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // Throws CException for a fourth panel.
    void AddPanel(DeclarativeUI::SmartComponent* panel);

    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

private:
    int PanelOf(DeclarativeUI::IParameterController* controller) const override;
    bool OpenPanel(int panel) override;

    WatchedWidgets mPanels;
};
}
