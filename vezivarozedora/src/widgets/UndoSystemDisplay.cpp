/*
 * Connects up to three child buttons to an undo history owned elsewhere. Once the children exist,
 * the widget registers with the history and with each button it found. A click then steps the
 * history, and each history notification refreshes the enabled states and tooltips. Any button may
 * be missing, so its pointer is tested before use.
 */
#include "vezivarozedora/src/widgets/UndoSystemDisplay.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/Button.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

UndoSystemDisplay::UndoSystemDisplay(const std::string& name, WrapperLib::IUndoSystem* undoSystem)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mUndoSystem(undoSystem)
{
}

UndoSystemDisplay::~UndoSystemDisplay()
{
    // Set only after AddListener was called on a non-null undo system, so this flag also stands in
    // for the null check.
    if (mListening)
        mUndoSystem->RemoveListener(this);
}

std::unique_ptr<SmartComponent> UndoSystemDisplay::Create(const WidgetRequest& request)
{
    Preset::IPresetManager* presets = request.mBuilder.GetPresetManager();
    return std::make_unique<UndoSystemDisplay>(request.mComponentName,
                                               presets != nullptr ? presets->GetUndoSystem() : nullptr);
}

std::string UndoSystemDisplay::CutText(const std::string& text)
{
    // The length is taken from the juce::String because std::string counts bytes: 100 two-byte
    // letters are 200 bytes but 100 characters, and come back uncut.
    const juce::String shown = Utf8ToJuce(text);
    if (static_cast<std::size_t>(shown.length()) < kMaxTooltipLength)
        return text;
    return (shown.substring(0, static_cast<int>(kMaxTooltipLength) - 3) + "...").toStdString();
}

void UndoSystemDisplay::UpdateAfterChildrenLoading()
{
    if (mUndoSystem == nullptr)
        return;
    mUndoSystem->AddListener(this);
    mListening = true;
    // A child that is missing or is not a Button gives null here and is skipped from then on.
    mUndo = dynamic_cast<Button*>(FindChild("Undo", false));
    mRedo = dynamic_cast<Button*>(FindChild("Redo", false));
    mShowHistory = dynamic_cast<Button*>(FindChild("ShowHistory", false));
    for (Button* button : {mUndo, mRedo, mShowHistory})
        if (button != nullptr)
            SmartComponent::AddListener(button, this);
    // Brings the buttons in line with the history as it stands now, without waiting for its first
    // change.
    OnUndoHistoryChanged();
}

void UndoSystemDisplay::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (mUndoSystem == nullptr || widget == nullptr)
        return;
    if (widget == mUndo)
    {
        mUndoSystem->Undo();
        mUndo->SetToggleState(false);
    }
    else if (widget == mRedo)
    {
        mUndoSystem->Redo();
        mRedo->SetToggleState(false);
    }
}

void UndoSystemDisplay::onSmartComponentDeleted(SmartComponent* widget)
{
    // Clears the pointer to the dying button, so that a later history change does not write to it.
    for (Button** button : {&mUndo, &mRedo, &mShowHistory})
        if (*button == widget)
            *button = nullptr;
}

void UndoSystemDisplay::OnUndoHistoryChanged()
{
    if (mUndoSystem == nullptr)
        return;
    const int position = mUndoSystem->GetCurrentIndex();
    const bool canUndo = mUndoSystem->CanUndo();
    const bool canRedo = mUndoSystem->CanRedo();
    // The transaction at the current index is the one undo takes back, the next one is what redo
    // applies: at position 3 the tooltips name transactions 3 and 4.
    const std::string undoText =
        canUndo ? "Undo \"" + mUndoSystem->GetTransactionName(position) + "\"" : std::string("Undo");
    const std::string redoText =
        canRedo ? "Redo \"" + mUndoSystem->GetTransactionName(position + 1) + "\"" : std::string("Redo");
    if (mUndo != nullptr)
    {
        mUndo->setEnabled(canUndo);
        // The cut counts the word and quotes too: Undo and its quotes take 7 characters, so a name
        // of up to 142 stays whole.
        mUndo->SetTooltip(CutText(undoText));
    }
    if (mRedo != nullptr)
    {
        mRedo->setEnabled(canRedo);
        mRedo->SetTooltip(CutText(redoText));
    }
}
}
