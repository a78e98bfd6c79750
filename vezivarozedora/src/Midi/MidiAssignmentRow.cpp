#include "vezivarozedora/src/Midi/MidiAssignmentRow.h"

#include "basictools/CException.h"

namespace Velmora::VeziVarozedOra
{
// The widgets point at the parameter controller: they go first.
MidiAssignmentRow::~MidiAssignmentRow()
{
    mMinSlider.reset();
    mMaxSlider.reset();
    mChannelCell.reset();
    mControllerCell.reset();
}

std::string MidiAssignmentRow::GetCellText(int column) const
{
    switch (column)
    {
        case 0:
            return mChannel < 0 ? "-" : std::to_string(mChannel + 1);
        case 1:
            return mController < 0 ? "-" : std::string();
        case 2:
        {
            if (mParameter == nullptr)
                return {};
            std::string prefix = mParameter->GetMidiPrefixName();
            if (!prefix.empty() && prefix.back() != ' ')
                prefix += ' ';
            return prefix + mParameter->GetDisplayName();
        }
        case 3:
        case 4:
            return {};
        default:
            VELMORA_THROW("Out of bound column index in MidiAssignmentResultList");
    }
}
}
