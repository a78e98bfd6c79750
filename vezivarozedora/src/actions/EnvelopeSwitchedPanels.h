#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
class IParameterController;
}

// What the envelope and MSEG panel managers share: a selector parameter P[0] picks the
// envelope on display, that envelope's own parameter P[k] decides which panel shows. The
// managers say how a parameter names a panel and how their panels open. It never writes a
// parameter. Message thread only.
class EnvelopeSwitchedPanels : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    // paramIds: P[0 .. envelopeCount]; throws CException for a list of another length.
    EnvelopeSwitchedPanels(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, int envelopeCount, const char* logName);

    void UpdateViewFromModel(int32_t paramId) final;
    void onAllGUILoaded() final;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    int GetCurrentEnvelope() const { return mCurrentEnvelope; }
    int GetCurrentPanel() const { return mCurrentPanel; }

    // The element's parameter list ("params", or a lone "param").
    static std::vector<int32_t> ReadIds(const DeclarativeUI::ActionRequest& request);
    // A decimal count; out of the int range it saturates, so the id check refuses it.
    static int ReadCount(const std::string& text);
    // The built component of that name; throws CException ("<who> Component <name> does not
    // exist.") when there is none.
    static DeclarativeUI::SmartComponent* NamedComponent(const DeclarativeUI::ActionRequest& request,
                                                         const std::string& name, const char* who);

protected:
    // The panel the deciding envelope's parameter names.
    virtual int PanelOf(DeclarativeUI::IParameterController* controller) const = 0;
    // Opens that panel and closes the others; a manager without its full set leaves them.
    virtual bool OpenPanel(int panel) = 0;

private:
    int mEnvelopeCount;
    const char* mLogName;
    int mCurrentEnvelope = 0;
    int mCurrentPanel = 0;
};
}
