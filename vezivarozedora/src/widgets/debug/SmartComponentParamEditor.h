#pragma once

#include "vezivarozedora/src/widgets/debug/DebugComponentEditor.h"

#include <map>
#include <string>

namespace Velmora::VeziVarozedOra::Debug
{
// The debug window's parameter view: the first bound parameter of the target, its normalized
// value, and a display-name note the developer may write down per parameter (the first note
// of a name stays). Message thread only.
class SmartComponentParamEditor : public DebugComponentEditor, private juce::TextEditor::Listener
{
public:
    explicit SmartComponentParamEditor(const std::string& name);

    void Refresh() override;
    void LayoutChildren() override;
    void StoreDisplayName();
    const std::map<std::string, std::string>& GetNotes() const { return mNotes; }

private:
    void textEditorReturnKeyPressed(juce::TextEditor&) override { StoreDisplayName(); }
    void textEditorFocusLost(juce::TextEditor&) override { StoreDisplayName(); }

    std::string mParamName;
    std::map<std::string, std::string> mNotes;
};
}
