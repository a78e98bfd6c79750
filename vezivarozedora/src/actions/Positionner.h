#pragma once

#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class SmartComponent;
}

// The "positionner" action: named arrangements of components inside a parent, each giving
// every component's position as fractions of its parent's size and whether it is shown. The
// "layouts" list numbers the arrangements; "UseLayout"(i) applies number i. Fractions follow
// the editor's size. Components are held weakly: one deleted before the action is skipped.
// Message thread only.
class Positionner : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    struct Item
    {
        std::string mComponentName;
        juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComponent;
        // None when the parent had no width (or height) when read: that coordinate is kept.
        std::optional<float> mXRatio;
        std::optional<float> mYRatio;
        bool mVisible = true;
    };
    struct Layout
    {
        std::string mName;
        std::vector<Item> mItems;
    };

    // Throws when a used layout names no layout.
    Positionner(const std::string& title, std::vector<Layout> layouts, std::vector<std::string> usedLayouts,
                DeclarativeUI::SmartComponent* parent);
    ~Positionner() override;

    // The factory's row: a PositionnerControlled when the element has "param". Errors are
    // CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // Applies used layout i; an index outside the list does nothing.
    void UseLayout(int i);

    // "UseLayout" is made when first asked for.
    bool RegisterSlots(const std::string& name) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    const std::vector<Layout>& GetLayouts() const { return mLayouts; }
    const std::vector<std::string>& GetUsedLayouts() const { return mUsedLayouts; }
    DeclarativeUI::SmartComponent* GetParent() const { return mParent; }

protected:
    std::vector<Layout> mLayouts;
    std::vector<std::string> mUsedLayouts;
    DeclarativeUI::SmartComponent* mParent; // not owned, none after its deletion
};
}
