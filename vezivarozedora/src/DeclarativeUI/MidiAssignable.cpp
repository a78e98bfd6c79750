/*
 * Keeps the MIDI-learn state of one binding and derives from it the tint and outline drawn over
 * its component. Init gives each binding its manager and parent, then attaches its controller.
 * SetMidiLearnState caches what the controller and manager report, and painting reads only those
 * cached values, the display modes and the selection flags. A changed assignment therefore shows
 * only after the state is set again.
 */
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"

namespace Velmora::VeziVarozedOra
{
void MidiAssignable::Init(DeclarativeUI::IViewControlled& view, MidiConfigManager* manager, juce::Component* parent)
{
    for (DeclarativeUI::ParamBinding& binding : view.GetBindings())
    {
        // Tested inside the loop, so a view without bindings accepts a null parent.
        if (parent == nullptr)
            throw CException("Cannot have a parent null", "Velmora::VeziVarozedOra::MidiAssignable::Init", __LINE__);
        // The context has to come first, because SetMidiLearnState reads both the manager and the
        // parent.
        binding.mMidiLearn.SetContext(manager, parent);
        if (binding.mController != nullptr)
            binding.mMidiLearn.SetMidiLearnState(binding.mController.get());
    }
}

void MidiAssignable::SetContext(MidiConfigManager* manager, juce::Component* parent)
{
    mManager = manager;
    mParent = parent;
}

void MidiAssignable::SetMidiLearnState(DeclarativeUI::IParameterController* controller)
{
    // True only with a parent, which is why the repaint below needs no null test of its own.
    mAssignable = mParent != nullptr && controller != nullptr && controller->IsMidiAssignable();
    if (controller != nullptr)
        controller->SetMidiAssignable(this);
    if (mManager != nullptr)
    {
        // Reset before the lookup so that values of the previous parameter do not linger; -1 is
        // what the tint treats as unassigned.
        mAssignedController = -1;
        mAssignedChannel = -1;
        if (controller != nullptr)
            mManager->FindControllerForParam(controller->GetParamId(), false, mAssignedController, mAssignedChannel);
    }
    if (mAssignable)
        mParent->repaint();
    mSecondQuery = controller != nullptr && controller->IsMidiLearnSecondary();
    mThirdQuery = controller != nullptr && controller->UsesAssignmentSelection();
    mFirstSelection = false;
    mOutline = false;
}

void MidiAssignable::SetDisplayModes(bool mode1, bool mode2, bool mode3)
{
    mMode1 = mode1;
    mMode2 = mode2;
    mMode3 = mode3;
}

void MidiAssignable::SetSelectionFlags(bool first, bool second, bool outline)
{
    mFirstSelection = first;
    mSecondSelection = second;
    mOutline = outline;
}

bool MidiAssignable::OverlayHidden() const
{
    if (mParent == nullptr || !mParent->isEnabled())
        return true;
    if (const juce::Component* grandParent = mParent->getParentComponent(); grandParent && !grandParent->isShowing())
        return true;
    // With all three modes off there is nothing to show.
    return !(mMode1 || mMode2 || mMode3);
}

juce::Colour MidiAssignable::GetOverlayColour() const
{
    juce::Colour colour(kNoTint);
    if (OverlayHidden())
        return colour;
    if (mThirdQuery && (mMode2 || mMode3))
        colour = juce::Colour(mFirstSelection || mSecondSelection ? kAssignedTint : kUnassignedTint);
    // Placed last so that mode 1 wins: with modes 1 and 2 on, a selected but unassigned parameter
    // ends with the unassigned tint.
    if (mAssignable && mMode1)
        colour = juce::Colour(mAssignedController == -1 ? kUnassignedTint : kAssignedTint);
    return colour;
}

bool MidiAssignable::PaintMidiLearnOverlay(juce::Graphics& g) const
{
    if (mManager == nullptr || OverlayHidden())
        return false;
    if (mOutline || mSecondSelection)
    {
        g.setColour(juce::Colour(kOutlineColour));
        // Inset by one pixel per side: a 100 by 40 parent gets a 98 by 38 rectangle at 1, 1.
        g.drawRoundedRectangle(1.0f, 1.0f, static_cast<float>(mParent->getWidth() - 2),
                               static_cast<float>(mParent->getHeight() - 2), 1.0f, 2.0f);
    }
    // Set after the outline, so the tint is the current colour on return. Nothing is filled here;
    // true tells the caller that the colour was set.
    g.setColour(GetOverlayColour());
    return true;
}
}
