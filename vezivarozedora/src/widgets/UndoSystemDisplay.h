#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class Button;

// The undo and redo buttons of the editor ("undosystemdisplay"): its child buttons "Undo",
// "Redo" and "ShowHistory" (declared in the document) step the plug-in's undo history, are
// enabled only when a step is possible, and name the step they would undo or redo in their
// tooltips. Without an undo system or without its buttons it stays inert. Message thread only.
class UndoSystemDisplay : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public WrapperLib::IUndoSystem::Listener
{
public:
    // Tooltips of 150 characters or more are cut to 147 and "...".
    static constexpr std::size_t kMaxTooltipLength = 150;

    UndoSystemDisplay(const std::string& name, WrapperLib::IUndoSystem* undoSystem);
    ~UndoSystemDisplay() override;

    // The factory of "undosystemdisplay": the undo system of the builder's preset manager.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The text cut as the tooltips are (by characters, not bytes).
    static std::string CutText(const std::string& text);

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;
    void OnUndoHistoryChanged() override;

    Button* GetUndoButton() const { return mUndo; }
    Button* GetRedoButton() const { return mRedo; }

private:
    WrapperLib::IUndoSystem* mUndoSystem; // not owned
    Button* mUndo = nullptr;
    Button* mRedo = nullptr;
    Button* mShowHistory = nullptr;
    bool mListening = false;
};
}
