#include "vezivarozedora/src/widgets/debug/ComponentAttributeEditor.h"

#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

namespace Velmora::VeziVarozedOra::Debug
{
ComponentAttributeEditor::ComponentAttributeEditor(const std::string& attribute)
    : SmartComponent(attribute), mLabel(attribute + "_label")
{
    mLabel.SetText(attribute);
    mLabel.SetTextColour(VColour::GetInstance()->GetColour("popupmenu-text"));
    mLabel.setBounds(0, 0, 100, 40);
    mLabel.SetParentSize(100, 40);
    mLabel.setInterceptsMouseClicks(false, false);
    mEditor.setBounds(100, 10, 250, 20);
    addAndMakeVisible(mLabel);
    addAndMakeVisible(mEditor);
}

void ComponentAttributeEditor::SetValueText(const std::string& text)
{
    mEditor.setText(Utf8ToJuce(text), false);
}
}
