#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
struct ActionRequest;
}

namespace Velmora::VeziVarozedOra
{
// Sorts items (a discrete parameter and the widgets that show it) into groups 1..4 by clicks
// ("group_dispatcher"): a click puts an item into the current group, or takes it out when it is
// already there. Item widgets get the colour of their group; emptiness is signalled per group.
// Group numbers outside 0..4 are logged and never counted or coloured. Message thread only.
class GroupDispatcher : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::Signals,
                        public DeclarativeUI::Slots
{
public:
    static constexpr int kNbGroups = 5;
    static constexpr std::array<juce::uint32, kNbGroups> kPalette = {0xFF5E5E62u, 0xFF28C897u, 0xFFEC9CF9u,
                                                                     0xFF46C6F5u, 0xFFFF9187u};
    static constexpr juce::uint32 kEditModeColour = 0xFFFFFFFFu;

    struct Item
    {
        int32_t mParameter = -1;
        std::string mName;
        std::vector<DeclarativeUI::SmartComponent*> mWidgets; // not owned
    };

    GroupDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    std::vector<Item> items);
    ~GroupDispatcher() override;

    // The element "group_dispatcher". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    void RefreshEmptiness();
    void RefreshItemWidgets();
    void ClearGroup(int group);
    void SetCurrentGroup(int group);
    void SetEditMode(bool on);
    void RefreshGroup(int item);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;
    void UpdateViewFromModel(int32_t paramId) override;

    int GetCurrentGroup() const { return mCurrentGroup; }
    bool GetEditMode() const { return mEditMode; }
    int GetGroupCount(int group) const;
    int GetGroupOfItem(std::size_t item);
    const std::vector<Item>& GetItems() const { return mItems; }
    juce::Colour GetUngroupedColour() const;

private:
    static bool IsGroup(int group) { return group >= 0 && group < kNbGroups; }
    void WriteGroup(const Item& item, int group);
    // Thickness < 0 keeps the widget's own one from the document.
    void ApplyBorder(DeclarativeUI::SmartComponent* widget, juce::Colour colour, float thickness, bool setColour);
    bool CheckGroup(int group, const std::string& what) const;

    std::vector<Item> mItems;
    std::vector<std::pair<DeclarativeUI::SmartComponent*, float>> mDeclaredThickness;
    std::array<int, kNbGroups> mGroupCounts{};
    int mCurrentGroup = 0;
    bool mEditMode = false;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int_int> mGroupChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mSelectGroup;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mGroupIsEmpty;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mGroupIsNonEmpty;
    float mGroupedThickness = -1.0f;
    float mUngroupedThickness = 2.0f;
};
}
