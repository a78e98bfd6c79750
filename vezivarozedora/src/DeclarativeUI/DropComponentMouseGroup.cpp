/*
 * Turns JUCE's drag callbacks into signals for one drop zone: entering and leaving fire a plain
 * signal, then a state of 1 or 0. The mDragInside flag pairs them, so a repeated enter stays
 * silent. A signal is provided only when RegisterSignals is asked for its name, hence the null
 * checks before firing.
 */
#include "vezivarozedora/src/DeclarativeUI/DropComponentMouseGroup.h"

#include "vezivarozedora/src/DeclarativeUI/MouseGroupKeywords.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
DropComponentMouseGroup::DropComponentMouseGroup(const std::string& name) : SmartComponent(name) {}

DropComponentMouseGroup::~DropComponentMouseGroup() = default;

bool DropComponentMouseGroup::RegisterSignals(const std::string& name)
{
    using namespace MouseGroupKeywords;
    if (name == kItemDragEnterVoid)
    {
        ProvideSignal(name, mItemDragEnterVoid);
        return true;
    }
    if (name == kItemDragExitVoid)
    {
        ProvideSignal(name, mItemDragExitVoid);
        return true;
    }
    if (name == kItemDragIsOverGroup)
    {
        ProvideSignal(name, mItemDragIsOverGroup);
        return true;
    }
    return SmartComponent::RegisterSignals(name);
}

void DropComponentMouseGroup::InitAfterAllGUILoaded()
{
    // Publishes "not over" once loading is done, so connected slots start from a defined state
    // before the first drag.
    if (mItemDragIsOverGroup != nullptr)
        (*mItemDragIsOverGroup)(0);
}

bool DropComponentMouseGroup::isInterestedInDragSource(const SourceDetails&)
{
    // Every drag source is accepted, whatever it carries.
    return true;
}

void DropComponentMouseGroup::itemDragEnter(const SourceDetails&)
{
    if (mDragInside)
        return;
    // Set before the signals fire, so a slot that leads back here finds the zone already entered.
    mDragInside = true;
    if (mItemDragEnterVoid != nullptr)
        (*mItemDragEnterVoid)();
    if (mItemDragIsOverGroup != nullptr)
        (*mItemDragIsOverGroup)(1);
}

void DropComponentMouseGroup::itemDragMove(const SourceDetails&) {}

// Only an exit at the origin counts as leaving; any other keeps the zone inside, so a later
// enter stays silent.
void DropComponentMouseGroup::itemDragExit(const SourceDetails& details)
{
    if (!mDragInside || details.localPosition != juce::Point<int>())
        return;
    mDragInside = false;
    if (mItemDragExitVoid != nullptr)
        (*mItemDragExitVoid)();
    if (mItemDragIsOverGroup != nullptr)
        (*mItemDragIsOverGroup)(0);
}

void DropComponentMouseGroup::itemDropped(const SourceDetails&) {}

bool DropComponentMouseGroup::shouldDrawDragImageWhenOver()
{
    return true;
}
}
