#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/widgets/DraggablePoint.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
}

// "multienvautozoom": asked through "LastPtPositionAsked", it sends the largest relative
// position of the last point of its envelope editors as "SendLastPtPosition"(double), 0 without
// editors, so a time ruler can zoom to show every envelope whole. Message thread only.
class MultiEnvAutoZoom : public DeclarativeUI::Signals,
                         public DeclarativeUI::Slots,
                         public DeclarativeUI::ISmartComponentListener
{
public:
    explicit MultiEnvAutoZoom(const std::string& title);
    ~MultiEnvAutoZoom() override;

    // One "comp" child with a "name" per editor. Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    void AddEditor(DraggablePoint::Owner* editor) { mEditors.push_back(editor); }
    std::size_t GetEditorCount() const { return mEditors.size(); }
    // The slot "LastPtPositionAsked".
    void LastPtPositionAsked();

private:
    std::vector<DraggablePoint::Owner*> mEditors; // not owned
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_double> mSendLastPtPosition;
};
}
