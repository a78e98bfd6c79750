#include "vezivarozedora/src/Midi/MidiAssignmentResultListHeader.h"

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/ResultList.h"

namespace Velmora::VeziVarozedOra
{
namespace
{
ResultListAttributes WithoutTitleBand(ResultListAttributes attributes)
{
    attributes.mDisplayTitle = false;
    return attributes;
}
}

MidiAssignmentResultListHeader::MidiAssignmentResultListHeader(const std::string& name,
                                                               const ResultListAttributes& attributes)
    : ResultListHeader(name, WithoutTitleBand(attributes))
{
    const auto column = [](const char* title, float width)
    {
        ChoiceSelector c;
        c.mTitle = title;
        c.mRelativeWidth = width;
        c.mJustification = juce::Justification::centred;
        return c;
    };
    GetColumns() = {column("Ch", 0.1f), column("CC", 0.1f), column("Control", 0.4f), column("Min", 0.2f),
                    column("Max", 0.2f)};
}

void MidiAssignmentResultListHeader::UpdateAfterChildrenLoading()
{
    ResultListHeader::UpdateAfterChildrenLoading();
    mSortColumn = mColumns.size();
}

std::unique_ptr<DeclarativeUI::SmartComponent> MidiAssignmentResultListHeader::Create(
    const DeclarativeUI::WidgetRequest& request)
{
    return std::make_unique<MidiAssignmentResultListHeader>(
        request.mComponentName,
        ResultList::GetResultListAttributes(request.mElement, request.mComponentName, request.mContext));
}
}
