#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
}

// Links parameters by group number ("view_linked_group"): a change of a member moves every
// member of its group (0: none), to the same value in copy mode or by the same step in offset
// mode, where each member keeps a remembered position that may leave 0..1 so that offsets
// survive the clamp. "SuspendLinks" or a held modifier key ("suspend-link") stops the link;
// while the key is held, a moved member changes its offset to the group. Message thread only.
class ViewLinkedGroup : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::Slots
{
public:
    enum SuspendKey : int
    {
        kNoKey = 0,
        kAlt = 1,
        kCtrlCmd = 2,
        kShift = 3,
    };

    ViewLinkedGroup(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& paramIds);

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // 1: offset mode, the current values become the remembered positions (appended).
    void SetMode(int mode);
    // Positions outside the member list are ignored.
    void ChangeGroupValue(int position, int group);
    void SuspendLinks(int on) { mSuspended = on > 0; }
    void SetSuspendKey(int key) { mSuspendKey = key; }

    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    int GetMode() const { return mMode; }
    int GetSuspendKey() const { return mSuspendKey; }
    const std::vector<std::pair<unsigned, int>>& GetMembers() const { return mMembers; }
    // The remembered position of a member; false when it has none.
    bool GetRememberedPosition(int32_t paramId, float& position) const;

private:
    float ValueOf(int32_t paramId);
    bool SuspendKeyHeld() const;
    std::pair<unsigned, float>* FindRemembered(unsigned paramId);

    int mMode = 0;
    std::vector<std::pair<unsigned, int>> mMembers;
    std::vector<std::pair<unsigned, float>> mRemembered;
    bool mBusy = false;
    int mSuspendKey = kNoKey;
    bool mSuspended = false;
};
}
