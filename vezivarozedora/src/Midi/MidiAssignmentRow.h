#pragma once

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/Midi/MidiAssignementCC.h"
#include "vezivarozedora/src/Midi/MidiAssignementChannel.h"
#include "vezivarozedora/src/Midi/MidiMinMaxSlider.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// One row of the MIDI assignment list. Assigned: channel and controller set, the four widgets
// present. Learn placeholder: the learn target without an assignment yet (everything -1, no
// widgets). Lost: its assignment went while the row stays on show (channel and controller -1,
// no sliders; the cells stay only when one was busy moving the assignment). The row owns its
// parameter controller and widgets; it moves, never copies.
struct MidiAssignmentRow
{
    static constexpr int kColumnCount = 5;

    std::unique_ptr<DeclarativeUI::IParameterController> mParameter;
    int32_t mParamId = -1;
    int32_t mChannel = -1;
    int32_t mController = -1;
    float mMin = -1.0f;
    float mMax = -1.0f;
    bool mLost = false;
    std::unique_ptr<MidiMinMaxSlider> mMinSlider;
    std::unique_ptr<MidiMinMaxSlider> mMaxSlider;
    std::unique_ptr<MidiAssignementChannel> mChannelCell;
    std::unique_ptr<MidiAssignementCC> mControllerCell;

    MidiAssignmentRow() = default;
    MidiAssignmentRow(MidiAssignmentRow&&) noexcept = default;
    MidiAssignmentRow& operator=(MidiAssignmentRow&&) noexcept = default;
    MidiAssignmentRow(const MidiAssignmentRow&) = delete;
    MidiAssignmentRow& operator=(const MidiAssignmentRow&) = delete;
    ~MidiAssignmentRow();

    bool IsPlaceholder() const { return mController == -1 && !mLost; }
    // "Ch": channel + 1, "-" without one; "CC": "-" without a controller, else empty (the cell
    // shows it); "Control": prefix and display name; "Min", "Max": empty (the sliders show
    // them). Any other column throws CException.
    std::string GetCellText(int column) const;
};
}
