#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
struct ActionRequest;
}

namespace Velmora::VeziVarozedOra
{
// Passes the presses, drags and releases of one component (the mask, laid over others) on to
// a list of targets, chosen by mouse button ("mouse_dispatcher"). Targets get the mask's
// event unchanged; a target deleted meanwhile (a dynamic list's copy) is skipped. After the mask
// is deleted the dispatcher does nothing. Message thread only.
class MouseDispatcher : public DeclarativeUI::ISmartComponentListener
{
public:
    enum ButtonKind
    {
        kRightButton = 0,
        kLeftButton = 1,
    };
    struct Target
    {
        // Not owned; none once the target is deleted.
        juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComponent;
        ButtonKind mKind = kLeftButton;
    };

    MouseDispatcher(const std::string& name, DeclarativeUI::SmartComponent* mask);
    ~MouseDispatcher() override;

    // Errors are CExceptions; nothing is built then.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    void AddTarget(DeclarativeUI::SmartComponent* component, ButtonKind kind);
    const std::vector<Target>& GetTargets() const { return mTargets; }
    DeclarativeUI::SmartComponent* GetMask() const { return mMask; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    // Calls visit for every target the event's buttons select: right-button targets first.
    template <typename Visit>
    void ForSelected(const juce::MouseEvent& event, Visit&& visit);

    DeclarativeUI::SmartComponent* mMask; // not owned; none once it is deleted
    std::vector<Target> mTargets;
};
}
