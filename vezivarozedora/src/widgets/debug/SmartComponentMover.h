#pragma once

#include "vezivarozedora/src/widgets/debug/DebugComponentEditor.h"

namespace Velmora::VeziVarozedOra::Debug
{
// The debug window's position editor: the target's name and bounds in its parent; Return in a
// field applies the typed bounds, a Shift-drag of the target moves it inside its parent and
// the arrow keys nudge it by a pixel. Message thread only.
class SmartComponentMover : public DebugComponentEditor, private juce::TextEditor::Listener
{
public:
    explicit SmartComponentMover(const std::string& name);

    void Refresh() override;
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    // The typed bounds; a malformed field is logged and the target keeps its bounds.
    void ApplyFields();

private:
    void textEditorReturnKeyPressed(juce::TextEditor&) override { ApplyFields(); }
    void MoveTarget(int x, int y);

    juce::Point<int> mDragStart;
};
}
