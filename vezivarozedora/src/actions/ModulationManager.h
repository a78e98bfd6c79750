#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "vezivarozedora/src/DeclarativeUI/ParamListDescription.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/actions/ModulationManagerAttributes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <rapidxml.hpp>

struct XMLReadContext;

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
struct ActionRequest;
}

namespace Velmora::VeziVarozedOra
{
class SignalDispatcher;

// The editor's modulation matrix ("modulationmanager"). The matrix lives in parameters, one
// block per kind of cell (amount, activated, sidechain, sidechain amount), destination-major:
// the cell of source s and destination d is base + d x S + s. The manager keeps no value: it
// points the destination sliders at the cells of the current source and the per-source
// controls at the cells of the current destination, keeps source and destination mutually
// exclusive, previews on hover (50 ms one-shot timers), colours the source buttons by whether
// they modulate the destination on display, removes modulations from a right-click menu, and
// fans group slots and signals out to numbered groups of its widgets. Message thread only.
class ModulationManager : public ModulationManagerAttributes,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::IViewControlledWithParamList,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public juce::MultiTimer
{
public:
    // Role positions of the parameter list.
    enum Role : std::size_t
    {
        kAmountRole = 0,
        kCurrentSrcRole,
        kCurrentDestRole,
        kActivatedRole,
        kDestAssignedRole,
        kSidechainRole,
        kSidechainAmountRole,
        kRoleCount
    };
    enum TimerId
    {
        kSrcHoverTimer = 0,
        kDestHoverTimer = 1,
        kAmountHoverTimer = 2
    };
    static constexpr int kHoverDelayMs = 50;

    // Shows the menu at the target and later calls done with the chosen id (0: dismissed). The
    // default opens it without a modal loop of its own; tests answer in its place.
    using MenuShower = std::function<void(const juce::PopupMenu& menu, juce::Component* target,
                                          std::function<void(int)> done)>;

    static const std::vector<std::string>& RoleNames();

    // Errors are CExceptions with the document's messages.
    ModulationManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      DeclarativeUI::ParamListDescription description, const ModulationManagerAttributes& attributes);
    ~ModulationManager() override;

    // The element "modulationmanager". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // The "slot" and "signal" children (after construction). Errors are CExceptions.
    void AddGroupSlot(rapidxml::xml_node<char>* child, XMLReadContext& context);
    void AddGroupSignal(rapidxml::xml_node<char>* child, XMLReadContext& context);
    // The group ids of a "transfer-to-group" or "from-group" text.
    static std::vector<int> ReadGroupList(const std::string& text, const XMLReadContext& context);
    // The members of the groups, in membership order (sources, destinations, misc).
    std::vector<DeclarativeUI::SmartComponent*> GroupMembers(const std::vector<int>& groups) const;

    // The cell of source s and destination d in the block that starts at base; -1 (logged) out
    // of the matrix or for an unset base.
    int32_t GetMatrixParamId(int32_t base, std::size_t s, std::size_t d) const;

    void ShowSourceOnDests(int s, int only);
    void ShowDest(int d);
    void UpdateAssignedSignals(std::size_t d, float neutral);
    void OpenRemovePopup(const ModulationDest& record);
    // The remove menu of destination d as it is shown, with the sources its items remove.
    juce::PopupMenu BuildRemoveMenu(std::size_t d, float neutral, std::vector<std::size_t>& assigned);
    // The remove menu's answer: the chosen source, or every assigned one, leaves destination d.
    void RemoveChosenSources(std::size_t d, float neutral, const std::vector<std::size_t>& assigned, int result);

    void SetMenuShower(MenuShower shower) { mShowMenu = std::move(shower); }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void timerCallback(int timerId) override;

    int GetCurrentSrc() const { return mCurrentSrc; }
    int GetCurrentDest() const { return mCurrentDest; }
    int GetHoveredSrc() const { return mHoveredSrc; }
    int GetHoveredDest() const { return mHoveredDest; }
    const std::vector<ModulationDest>& GetDests() const { return mDests; }
    const std::vector<ModulationSrc>& GetSrcs() const { return mSrcs; }
    std::size_t GetInternalDispatcherCount() const { return mDispatchers.size(); }

private:
    void Construct();
    void Watch(DeclarativeUI::SmartComponent* widget, bool reacts);
    void Unwatch(DeclarativeUI::SmartComponent* widget);
    bool Reacts(DeclarativeUI::SmartComponent* widget) const { return mReacting.count(widget) != 0; }
    void ConnectCellSignal(DeclarativeUI::SmartComponent* widget, const std::string& slot, const std::string& error);

    // Own binding of the role pointed at the cell; null for no cell.
    DeclarativeUI::IParameterController* OwnCell(std::size_t role, int32_t cellId);
    float ReadCell(std::size_t role, int32_t base, std::size_t s, std::size_t d);
    void WriteCell(std::size_t role, int32_t base, std::size_t s, std::size_t d, float value);
    // A gesture on the current-source or current-destination parameter.
    void WriteRole(std::size_t role, float value);
    // index - 1 of a discrete parameter, -1 for none.
    int CurrentIndex(int32_t paramId);
    float NeutralOf(std::size_t d, float none) const;
    const ModulationDest* FirstDest(std::size_t d) const;
    void Repoint(DeclarativeUI::IViewControlled* view, int position, int32_t paramId);
    void PaintSrcButton(ButtonControlled* button, bool assigned);
    void CellChanged(int32_t base, int32_t paramId, float value, bool amount);
    bool HasRole(std::size_t role) const { return mRoleIds[role] != -1; }

    int32_t mBaseAmount = -1;
    int32_t mBaseActivated = -1;
    int32_t mBaseSidechain = -1;
    int32_t mBaseSidechainAmount = -1;
    int32_t mSrcParam = -1;
    int32_t mDestParam = -1;
    int mCurrentSrc = -1;
    int mCurrentDest = -1;
    int mHoveredSrc = -1;
    int mHoveredDest = -1;

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mFocusedSrc;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mHoveredDestSignal;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int_int> mSrcAssignedToCurrentDst;
    std::map<std::string, std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>>> mGroupSignals;
    // Kept at stable addresses: group slots call into them for the manager's lifetime.
    std::deque<std::unique_ptr<SignalDispatcher>> mDispatchers;

    // Every widget the manager keeps is watched, so that a deleted one is forgotten; only these
    // ones get hover and click behaviour.
    std::unordered_set<DeclarativeUI::SmartComponent*> mReacting;
    MenuShower mShowMenu;
    // A menu still showing when the editor closes must not reach a deleted manager.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
}
