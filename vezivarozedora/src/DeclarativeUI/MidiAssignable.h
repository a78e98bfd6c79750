#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
class MidiConfigManager;

namespace DeclarativeUI
{
class IParameterController;
class IViewControlled;
}

// The MIDI-learn state of one parameter binding: whether its control may be assigned, the
// controller it is assigned to, and the display modes and selection flags that the MIDI-learn
// machinery sets. Widgets ask it from their paint routines for the translucent tint of the
// control and the outline of the one being assigned. Message thread only.
class MidiAssignable
{
public:
    static constexpr uint32_t kNoTint = 0x00FFFFFFu;
    static constexpr uint32_t kAssignedTint = 0x80FF0000u;
    static constexpr uint32_t kUnassignedTint = 0x808A2BE2u;
    static constexpr uint32_t kOutlineColour = 0xFF000000u;

    // Gives every binding of the view the manager and the parent widget, and attaches each
    // binding's controller. A null parent throws.
    static void Init(DeclarativeUI::IViewControlled& view, MidiConfigManager* manager, juce::Component* parent);

    void SetContext(MidiConfigManager* manager, juce::Component* parent);
    // Attaches a controller (or none): reads its flags and its current MIDI assignment.
    void SetMidiLearnState(DeclarativeUI::IParameterController* controller);

    juce::Colour GetOverlayColour() const;
    // Draws the outline when asked for and leaves the tint as the graphics colour; false when
    // nothing is to be drawn. The caller fills its own shape.
    bool PaintMidiLearnOverlay(juce::Graphics& g) const;
    // Whether PaintMidiLearnOverlay would draw now: widgets then leave the value alone.
    bool IsOverlayShown() const { return mManager != nullptr && !OverlayHidden(); }

    // Set by the MIDI-learn machinery; all modes off means no overlay.
    void SetDisplayModes(bool mode1, bool mode2, bool mode3);
    void SetSelectionFlags(bool first, bool second, bool outline);

    bool IsAssignable() const { return mAssignable; }
    int32_t GetAssignedController() const { return mAssignedController; }
    int32_t GetAssignedChannel() const { return mAssignedChannel; }
    bool GetSecondQuery() const { return mSecondQuery; }
    bool GetThirdQuery() const { return mThirdQuery; }
    bool GetFirstSelection() const { return mFirstSelection; }
    bool GetOutline() const { return mOutline; }

private:
    // Disabled, hidden inside a parent that is not showing, or no mode set.
    bool OverlayHidden() const;

    bool mAssignable = false;
    bool mSecondQuery = false;
    bool mThirdQuery = false;
    bool mFirstSelection = false;
    bool mSecondSelection = false;
    bool mOutline = false;
    MidiConfigManager* mManager = nullptr; // not owned
    juce::Component* mParent = nullptr;    // not owned
    bool mMode1 = false;
    bool mMode2 = false;
    bool mMode3 = false;
    int32_t mAssignedController = -1;
    int32_t mAssignedChannel = -1;
};
}
