#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// An action ("multicomponentlistener") that watches an ordered list of widgets and, whenever
// one of them is shown or hidden, emits "sendfirstvisible" with the position of the first one
// whose own visible flag is set (nothing when none is). Once any watched widget is deleted it
// forgets them all and stays silent. Message thread only.
class MultiComponentListener : public DeclarativeUI::ISmartComponentListener,
                               public DeclarativeUI::Signals,
                               public DeclarativeUI::Slots
{
public:
    explicit MultiComponentListener(const std::string& name);
    ~MultiComponentListener() override;

    // Reads the "smartcomponent" children (after macro expansion); errors are CExceptions.
    static std::unique_ptr<MultiComponentListener> Create(rapidxml::xml_node<char>* element, const std::string& name,
                                                          XMLReadContext& context);

    // Appends a widget to the list and listens to it.
    void AddComponent(DeclarativeUI::SmartComponent* component);
    const std::vector<DeclarativeUI::SmartComponent*>& GetComponents() const { return mComponents; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentVisibilityChanged(DeclarativeUI::SmartComponent* component, bool showing) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    std::vector<DeclarativeUI::SmartComponent*> mComponents; // not owned
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mSendFirstVisible;
};
}
