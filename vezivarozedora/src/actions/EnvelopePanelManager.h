#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"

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
class EnvelopePanelManager : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr std::size_t kPanelCount = 3;

    // paramIds: P[0 .. envelopeCount]; throws CException for a list of another length.
    EnvelopePanelManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds, int envelopeCount);
    ~EnvelopePanelManager() override;

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // Throws CException for a fourth panel.
    void AddPanel(DeclarativeUI::SmartComponent* panel);

    void UpdateViewFromModel(int32_t paramId) override;
    void onAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    int GetCurrentEnvelope() const { return mCurrentEnvelope; }
    int GetCurrentPanel() const { return mCurrentPanel; }

private:
    void ShowPanel(int panel);

    int mEnvelopeCount;
    std::vector<DeclarativeUI::SmartComponent*> mPanels; // not owned; null once deleted
    int mCurrentEnvelope = 0;
    int mCurrentPanel = 0;
};
}
