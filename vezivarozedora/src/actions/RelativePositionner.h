#pragma once

#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

struct XMLReadContext;

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class SmartComponent;
}

// The "relative-positionner" action: keeps one component against a side of a reference
// component (above, below, left or right), at an offset that is a fraction of its own size,
// optionally taking the reference's width (or height) and visibility. The first rule whose
// condition component is wanted visible wins. Rules are applied again whenever a reference or
// condition component moves, is resized or changes visibility, once the GUI is loaded, and on
// "reposition". At the first deletion of a listened component it goes inert for good.
// Message thread only.
class RelativePositionner : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    enum Direction : int32_t
    {
        kTop = 0,
        kBottom = 1,
        kLeft = 2,
        kRight = 3,
    };

    struct Rule
    {
        DeclarativeUI::SmartComponent* mReference = nullptr; // not owned
        int32_t mDirection = kTop;
        float mOffset = 0.0f;
        bool mAdaptSize = false;
        bool mAdaptVisibility = true;
        DeclarativeUI::SmartComponent* mCondition = nullptr; // not owned, may be none
    };

    RelativePositionner(const std::string& title, DeclarativeUI::SmartComponent* positioned, std::vector<Rule> rules);
    ~RelativePositionner() override;

    // The factory's row. Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);
    // One rule from an element; a rule without "reference_comp" is refused.
    static Rule GetInfo(const rapidxml::xml_node<char>* node, const std::string& title, const XMLReadContext& context);

    void Reposition();
    // False when the rule does not apply (inert, or its condition component is not wanted).
    bool ApplyRule(const Rule& rule);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(DeclarativeUI::SmartComponent*) override { Reposition(); }
    void onSmartComponentMoved(DeclarativeUI::SmartComponent*) override { Reposition(); }
    void onSmartComponentVisibilityChanged(DeclarativeUI::SmartComponent*, bool) override { Reposition(); }
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override { Reposition(); }

    const std::vector<Rule>& GetRules() const { return mRules; }
    bool IsInert() const { return mInert; }

private:
    void StopListening();

    // Not listened to: held weakly so that its deletion before the action is harmless.
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPositioned;
    std::vector<Rule> mRules;
    bool mInert = false;
};
}
