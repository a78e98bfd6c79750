#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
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

// Shows one of three components from a tab parameter P[0] ("env_tabbed_group"); with
// "synced-param" a sync parameter P[1] replaces the third with a fourth (its synced variant).
// Components are opened and closed through the widgets' own Open and Close. A group with
// fewer components than it switches logs and changes nothing. Message thread only.
class EnvelopeTabbedGroup : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr std::size_t kMaxComponents = 4;

    // Throws CException for a list of other than 2 (synced) or 1 parameters.
    EnvelopeTabbedGroup(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& paramIds, bool syncedFlag);

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // Beyond four, components are ignored.
    void AddComponent(DeclarativeUI::SmartComponent* component);

    void UpdateViewFromModel(int32_t paramId) override;
    void onAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    int GetCurrentTab() const { return mCurrentTab; }
    bool IsSynced() const { return mSynced; }
    std::size_t GetComponentCount() const { return mComponents.size(); }

private:
    // False (logged) when the group lacks components it would switch.
    bool HasAllComponents() const;
    void OpenIfPositive(std::size_t index, bool open);

    bool mSyncedFlag;
    WatchedWidgets mComponents;
    bool mSynced = false;
    int mCurrentTab = 0;
};
}
