#include "vezivarozedora/src/Midi/MidiMinMaxSlider.h"

#include "basictools/FormatFloat.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"

namespace Velmora::VeziVarozedOra
{
MidiMinMaxSlider::MidiMinMaxSlider(const std::string& name, IMidiAssignmentManager* manager,
                                   const DeclarativeUI::IParameterController* parameter, int32_t controller,
                                   int32_t channel, int32_t which)
    : IUncontrolledSlider(name), mManager(manager), mParameter(parameter), mController(controller),
      mChannel(channel), mWhich(which)
{
    RefreshFromConfig();
}

void MidiMinMaxSlider::RefreshFromConfig()
{
    float value = 0.0f;
    if (mManager != nullptr)
    {
        const MidiAssignment assignment = mManager->LookupAssignment(mController, mChannel, false);
        value = mWhich == kMin ? assignment.min : (mWhich == kMax ? assignment.max : 0.0f);
    }
    mValue = value;
    SetText(GetValueText());
    repaint();
}

void MidiMinMaxSlider::SetValue(float value)
{
    if (mManager != nullptr)
    {
        const MidiAssignment assignment = mManager->LookupAssignment(mController, mChannel, false);
        if (mWhich == kMin)
            mManager->SetAssignmentRange(value, assignment.max, mController, mChannel, false);
        else if (mWhich == kMax)
            mManager->SetAssignmentRange(assignment.min, value, mController, mChannel, false);
    }
    mValue = value;
    SetText(GetValueText());
    repaint();
}

std::string MidiMinMaxSlider::GetValueText() const
{
    if (mParameter == nullptr)
        return {};
    const MappingTools::MappingDescriptor& mapping = mParameter->GetValueMapping();
    return FormatFloat(mapping.ToPlain(mValue), mapping.GetPrecision()) + mParameter->GetUnit();
}
}
