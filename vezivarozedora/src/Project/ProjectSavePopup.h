#pragma once

#include "vezivarozedora/src/widgets/VTopLevelComponent.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
class Button;
class TextBox;
namespace DeclarativeUI
{
struct WidgetRequest;
}
}

namespace Velmora::VeziVarozedOra::Project
{
class ProjectComponent;

// The small dialog that asks for a project name for "new", "save as" and "rename"
// ("project-save-popup"). It only hands the typed name to the callback of its last opening.
// Message thread only.
class ProjectSavePopup : public VTopLevelComponent, private juce::Timer
{
public:
    static constexpr int kFocusDelayMs = 500;
    static constexpr int kMaxNameLength = 40;
    using Callback = std::function<void(const std::string&)>;

    explicit ProjectSavePopup(const std::string& name);
    ~ProjectSavePopup() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void SetTexts(const std::string& editorText, const std::string& title);
    // Opens over its parent, gives the editor the focus a moment later and keeps the callback.
    void OpenWithCallback(Callback callback, const std::string& text);
    // Plain opening is refused: the dialog is useless without a callback.
    void Open(const std::string& text) override;
    void Close(const std::string& text) override;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* widget) override;
    void onSmartComponentTextCommitted(DeclarativeUI::SmartComponent* widget, bool confirmed) override;

    // The focus delay's end (tests call it instead of waiting).
    void FireFocusTimer() { timerCallback(); }
    TextBox* GetNameEditor() const { return mNameEditor; }
    Button* GetTitle() const { return mTitle; }
    Button* GetOkButton() const { return mOk; }
    Button* GetCancelButton() const { return mCancel; }
    const std::string& GetDefaultTitle() const { return mDefaultTitle; }

private:
    void timerCallback() override;
    void Confirm();
    void FocusNameEditor();

    TextBox* mNameEditor = nullptr;
    ProjectComponent* mPanel = nullptr;
    Button* mCancel = nullptr;
    Button* mOk = nullptr;
    Button* mTitle = nullptr;
    Callback mCallback;
    std::string mDefaultTitle;
};
}
