#pragma once

#include "vezivarozedora/src/widgets/ResultListHeader.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

// The column titles over the MIDI assignment list ("midiassignmentresultlistheader"): "Ch",
// "CC", "Control", "Min", "Max", centred, in the list's column widths; no title band, and
// clicks sort nothing. Message thread only.
class MidiAssignmentResultListHeader : public ResultListHeader
{
public:
    MidiAssignmentResultListHeader(const std::string& name, const ResultListAttributes& attributes);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // No column is the sort column: every title in the header colour.
    void UpdateAfterChildrenLoading() override;
};
}
