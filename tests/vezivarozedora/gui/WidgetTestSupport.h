#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <string>
#include <utility>
#include <vector>

namespace SolvaneTest
{
// What widgets' signals carry, connected by name, as "<label>[(<value>)]" (in a group: GCC 12
// takes the empty group key of an ungrouped connect for uninitialised).
struct SignalLog
{
    std::vector<std::string> lines;
    std::vector<boost::signals2::scoped_connection> connections;

    // The label defaults to the signal's name.
    void Watch(Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent& widget, const std::string& name,
               std::string label = {})
    {
        using namespace Velmora::VeziVarozedOra::DeclarativeUI;
        if (label.empty())
            label = name;
        SignalSlotRecord record;
        ASSERT_TRUE(widget.GetSignal(name, record)) << name;
        switch (record.mType)
        {
        case e_void_void:
            connections.emplace_back(boost::any_cast<SignalOf<e_void_void>*>(record.mHandle)->connect(0, [this, label] {
                lines.push_back(label);
            }));
            break;
        case e_void_int:
            connections.emplace_back(boost::any_cast<SignalOf<e_void_int>*>(record.mHandle)->connect(
                0, [this, label](int v) { lines.push_back(label + "(" + std::to_string(v) + ")"); }));
            break;
        default:
            connections.emplace_back(boost::any_cast<SignalOf<e_void_string>*>(record.mHandle)->connect(
                0, [this, label](const std::string& s) { lines.push_back(label + "(" + s + ")"); }));
            break;
        }
    }

    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// A visible smart child of one fill colour, owned by its parent.
inline Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent* AddFilledChild(
    Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent& parent, const std::string& name,
    juce::Rectangle<int> bounds, juce::uint32 fill)
{
    auto* child = new Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent(name);
    child->setBounds(bounds);
    child->SetParentSize(bounds.getWidth(), bounds.getHeight());
    child->SetBackgroundColour(juce::Colour(fill));
    parent.addAndMakeVisible(child);
    parent.AddSmartChild(child);
    return child;
}
}
