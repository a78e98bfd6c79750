#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Velmora::VeziVarozedOra::Debug
{
// One labelled field of the debug window: the attribute's name at the left, its value in a
// text editor. Message thread only.
class ComponentAttributeEditor : public DeclarativeUI::SmartComponent
{
public:
    explicit ComponentAttributeEditor(const std::string& attribute);

    juce::TextEditor& GetEditor() { return mEditor; }
    DeclarativeUI::SmartComponent& GetLabel() { return mLabel; }
    std::string GetValueText() const { return mEditor.getText().toStdString(); }
    void SetValueText(const std::string& text);

private:
    DeclarativeUI::SmartComponent mLabel;
    juce::TextEditor mEditor;
};
}
