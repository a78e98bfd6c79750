#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/MouseEnterGroup.h"

#include <memory>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// A widget that tells the document when the mouse comes over it or any of its children and
// when it leaves them: "MouseEnterVoid", "MouseExitVoid" and "MouseIsOverGroup" (1 / 0). The
// slot "DisableMouseEvents" silences those three (its own widget signals go on).
class SmartComponentMouseGroup : public SmartComponent, public MouseEnterGroup
{
public:
    explicit SmartComponentMouseGroup(const std::string& name);
    ~SmartComponentMouseGroup() override;

    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;
    // The connected widgets start in the "not over" state.
    void InitAfterAllGUILoaded() override;

    bool AreEventsEnabled() const { return mEventsEnabled; }

protected:
    void OnMouseEnterGroup() override;
    void OnMouseExitGroup() override;

private:
    bool mEventsEnabled = true;
    std::unique_ptr<SignalOf<e_void_void>> mMouseEnterVoid;
    std::unique_ptr<SignalOf<e_void_void>> mMouseExitVoid;
    std::unique_ptr<SignalOf<e_void_int>> mMouseIsOverGroup;
};
}
