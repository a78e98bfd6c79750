#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// The editor's general dialog ("dialog"): a message, a row of text buttons with callbacks,
// optional labelled text editors, toggle buttons and combo boxes whose values the caller reads
// back by name after the dialog closed. It is shown inside a temporary dialog window, modal
// (ShowModal returns the index of the button that closed it, -1 after Close) or not, while a
// transparent panel covers its parent in the editor. Message thread only.
class VelmoraDialog : public DeclarativeUI::SmartComponent,
                      public juce::ComboBox::Listener,
                      public juce::TextEditor::Listener,
                      public juce::Button::Listener,
                      public juce::ComponentListener,
                      public juce::MessageListener
{
public:
    using Node = rapidxml::xml_node<char>;
    // True closes the dialog with the button's index.
    using ButtonCallback = std::function<bool(VelmoraDialog*)>;
    using ToggleCallback = std::function<void(VelmoraDialog*)>;
    using EditorCallback = std::function<bool(VelmoraDialog*)>;

    static constexpr juce::uint32 kModalBackground = 0xFF27272Du;

    // The window the dialog is shown in while open.
    class TempDialog : public juce::DialogWindow
    {
    public:
        TempDialog(const juce::String& title, juce::Colour background, VelmoraDialog& owner, bool alwaysOnTop);
        float getDesktopScaleFactor() const override { return mScale; }
        void closeButtonPressed() override;

    private:
        VelmoraDialog& mOwner;
        float mScale = 1.0f;
    };

    VelmoraDialog(const std::string& name, int width, int extraHeight, juce::Component* root, bool alwaysOnTop);
    ~VelmoraDialog() override;

    // The factory of "dialog". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const Node* node, const std::string& name,
                                                                 XMLReadContext& context);

    void AddButton(const std::string& text, ButtonCallback callback);
    void AddTextEditor(const std::string& labelText, const std::string& editorName, const std::string& initialText,
                       int height, int maxLength, EditorCallback callback);
    void AddToggleButton(const std::string& text, const std::string& name, ToggleCallback callback);
    void AddComboBox(const std::string& name, const std::vector<std::string>& items);
    // A component placed under the editors; its callback runs after Ok of an OkCancelDialog.
    void SetCustomContent(juce::Component* content, std::function<void()> callback);

    // height -1: all the space above the button row.
    virtual void SetMessage(const std::string& text, int height);
    virtual void SetErrorMessage(const std::string& text, bool flag);
    virtual void NotifyEditorCallbacks(juce::TextEditor& editor);

    // The value of that name collected at the last close; logged and empty when absent.
    std::string GetAttributeValue(const std::string& name) const;

    // A modal dialog opened by the document waits in a nested loop only in a standalone
    // application: inside a host that loop would stop the host's own, so it is shown modal to
    // the editor and answered through ShowModalAsync's callback.
    void Open(const std::string& text) override;
    void Close(const std::string& text) override;
    int ShowModal();
    // Modal without a loop of its own: returns at once; done gets what ShowModal would return
    // once the dialog closed (may be none).
    void ShowModalAsync(std::function<void(int)> done);
    void ShowNonModal();
    void CollectValues();

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void visibilityChanged() override;
    void childBoundsChanged(juce::Component* child) override;

    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override { NotifyEditorCallbacks(editor); }
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override { NotifyEditorCallbacks(editor); }
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override { NotifyEditorCallbacks(editor); }
    void comboBoxChanged(juce::ComboBox*) override {}
    void componentVisibilityChanged(juce::Component& component) override;
    void handleMessage(const juce::Message& message) override;

    void SetModal(bool on) { mModal = on; }
    bool IsModal() const { return mModal; }
    void SetWindowTitle(const std::string& title) { mWindowTitle = title; }
    const std::string& GetWindowTitle() const { return mWindowTitle; }
    juce::Label& GetDescription() { return mDescription; }
    juce::TextButton* GetButton(std::size_t index) const;
    std::size_t GetNumButtons() const { return mButtons.size(); }
    juce::TextEditor* GetTextEditor(std::size_t index) const;
    std::size_t GetNumTextEditors() const { return mTextEditors.size(); }
    juce::ComboBox* GetComboBox(std::size_t index) const;
    std::size_t GetNumComboBoxes() const { return mComboBoxes.size(); }
    TempDialog* GetWindow() const { return mWindow.get(); }
    DeclarativeUI::SmartComponent& GetTransparentPanel() { return mTransparentPanel; }
    juce::Colour GetDarkeningColour() const { return mTransparentPanel.GetBackgroundColour(); }
    bool IsAlwaysOnTopWindow() const { return mAlwaysOnTop; }
    int GetEditLength() const { return mEditLength; }
    int GetEditorInset() const { return mEditorInset; }

protected:
    // Index of a button in the list, -1 when it is none of them.
    int IndexOfButton(const juce::Button* button) const;
    void RunButton(int index);
    bool IsExemptEditor(std::size_t index) const { return mExemptEditors.at(index); }
    void SetExemptEditor(std::size_t index, bool on) { mExemptEditors.at(index) = on; }
    void CallCustomContentCallback() const
    {
        if (mCustomContent != nullptr && mCustomContentCallback)
            mCustomContentCallback();
    }

    int mSideMargin = 10;
    int mButtonGap = 20;
    int mEditorInset = 100;
    int mRowGap = 5;
    int mButtonRowHeight = 32;

private:
    struct ButtonEntry
    {
        std::unique_ptr<juce::TextButton> mButton;
        ButtonCallback mCallback;
    };
    struct ToggleEntry
    {
        std::unique_ptr<juce::ToggleButton> mButton;
        ToggleCallback mCallback;
    };

    void PrepareWindow(juce::Colour background);
    void FinishModalAsync(int result);
    // What a modal show does once its window's modal state ended.
    void EndModalShow();
    void CloseNonModal();
    void ReturnToParent();

    bool mModal = true;
    std::string mWindowTitle;
    int mWidth;
    int mExtraHeight;
    std::vector<ButtonEntry> mButtons;
    juce::Label mDescription{"DialogDescription", ""};
    std::list<ToggleEntry> mToggleButtons;
    std::list<std::unique_ptr<juce::ComboBox>> mComboBoxes;
    std::list<std::pair<juce::TextEditor*, EditorCallback>> mEditorCallbacks;
    std::vector<bool> mExemptEditors;
    std::vector<std::unique_ptr<juce::Label>> mEditorLabels;
    juce::Component* mCustomContent = nullptr;
    std::function<void()> mCustomContentCallback;
    int mEditLength = 128;
    juce::Component* mRoot;
    float mComponentHeight = -1.0f;
    std::vector<std::unique_ptr<juce::TextEditor>> mTextEditors;
    std::unordered_map<std::string, std::string> mValues;
    std::unique_ptr<TempDialog> mWindow;
    DeclarativeUI::SmartComponent* mParent = nullptr;
    DeclarativeUI::SmartComponent mTransparentPanel;
    bool mAlwaysOnTop;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mCloseSignal;
    std::function<void(int)> mModalDone;
};
}
