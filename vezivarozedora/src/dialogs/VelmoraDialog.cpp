/*
 * Shows a declaratively built dialog in a temporary desktop window and puts it back into the
 * document's component tree afterwards. The show methods share PrepareWindow, which moves the
 * dialog out of its parent into a fresh window. A modal show ends when RunButton or Close leaves
 * the modal state; EndModalShow then collects the control values and drops the window. A non-modal
 * show ends when its window is hidden: componentVisibilityChanged collects the values and posts a
 * message, and handleMessage drops the window. GetAttributeValue reads from the map these closings
 * fill.
 */
#include "vezivarozedora/src/dialogs/VelmoraDialog.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
// Posted when a non-modal window was hidden by its close button: the window is deleted from
// the message queue, never inside its own visibility callback.
class CloseNonModalMessage : public juce::Message
{
};
}

// In the base constructor the first true makes the Escape key act as the close button, so Escape
// ends in closeButtonPressed too; the second puts the window on the desktop at once.
VelmoraDialog::TempDialog::TempDialog(const juce::String& title, juce::Colour background, VelmoraDialog& owner,
                                      bool alwaysOnTop)
    : juce::DialogWindow(title, background, true, true, 1.0f), mOwner(owner)
{
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
    setUsingNativeTitleBar(false);
    if (alwaysOnTop)
        setAlwaysOnTop(true);
}

void VelmoraDialog::TempDialog::closeButtonPressed()
{
    mOwner.Close("");
}

VelmoraDialog::VelmoraDialog(const std::string& name, int width, int extraHeight, juce::Component* root,
                             bool alwaysOnTop)
    : SmartComponent(name), mWindowTitle(name), mWidth(width), mExtraHeight(extraHeight), mRoot(root),
      mTransparentPanel(name + "_TransparentPanel"), mAlwaysOnTop(alwaysOnTop)
{
    // The dialog owns the signal and registers only a raw pointer to it. Close emits it, whether
    // or not a window is open.
    mCloseSignal = std::make_unique<SignalOf<e_void_void>>();
    RegisterSignal("ButtonClosePressed", mCloseSignal.get());
    setBounds(getX(), getY(), width, extraHeight);
    addAndMakeVisible(mDescription);
}

VelmoraDialog::~VelmoraDialog()
{
    // The listener goes first, so hiding or deleting the window can't call back into a dialog
    // being destroyed. The dialog is the window's non-owned content and is detached before the
    // window is deleted.
    if (mWindow != nullptr)
    {
        mWindow->removeComponentListener(this);
        if (mWindow->isCurrentlyModal(false))
            mWindow->exitModalState(-1);
        mWindow->clearContentComponent();
        mWindow.reset();
    }
    // The panel is a member of the dialog but a child of the dialog's parent, so it is taken out
    // of that parent here.
    if (juce::Component* holder = mTransparentPanel.getParentComponent())
        holder->removeChildComponent(&mTransparentPanel);
    for (auto& [editor, callback] : mEditorCallbacks)
        editor->removeListener(this);
    for (ButtonEntry& entry : mButtons)
        entry.mButton->removeListener(this);
    for (ToggleEntry& entry : mToggleButtons)
        entry.mButton->removeListener(this);
    for (auto& combo : mComboBoxes)
        combo->removeListener(this);
    // Members are destroyed in reverse order of declaration, which would take the editors before
    // the labels attached to them. Clearing the labels here makes them go first.
    mEditorLabels.clear();
}

std::unique_ptr<SmartComponent> VelmoraDialog::Create(const Node* node, const std::string& name,
                                                      XMLReadContext& context)
{
    const std::string title = Utils::GetRequiredAttribute("window-title", node, nullptr, context.mTextConstants, "");
    // The shell knows its host; inside a plug-in module JUCE never reports a standalone app.
    const bool standalone = context.mBuilder != nullptr && context.mBuilder->IsStandaloneHost();
    // Width and extra height start at 0. The window stays on top unless the builder reports a
    // standalone host; a context without a builder counts as not standalone.
    auto dialog = std::make_unique<VelmoraDialog>(name, 0, 0, context.mRootComponent, !standalone);
    dialog->mWindowTitle = title;
    dialog->mEditorInset =
        Utils::GetAttribute<int>("padding-w", node, nullptr, dialog->mEditorInset, context.mNumericConstants, 100000);
    dialog->mComponentHeight =
        static_cast<float>(Utils::GetAttribute<int>("comp-h", node, nullptr, -1, context.mNumericConstants, 100000));
    dialog->mEditLength =
        Utils::GetAttribute<int>("edit-length", node, nullptr, dialog->mEditLength, context.mNumericConstants, 100000);
    const std::string tag = xml_tools::NameOf(node);
    // True gives the panel half-transparent black (alpha 0x80), false gives kNoColour, and without
    // the attribute the panel's colour is left alone.
    if (const auto* a = Utils::FindAttribute("darkening-parent", node, nullptr))
        dialog->mTransparentPanel.SetBackgroundColour(
            juce::Colour(xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants) ? 0x80000000u
                                                                                             : kNoColour));
    if (const auto* a = Utils::FindAttribute("modal", node, nullptr))
        dialog->mModal = xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants);
    return dialog;
}

void VelmoraDialog::AddButton(const std::string& text, ButtonCallback callback)
{
    auto button = std::make_unique<juce::TextButton>(Utf8ToJuce(text));
    button->addListener(this);
    addAndMakeVisible(*button);
    // The position in mButtons is the button's identity: it is the index a modal show returns, so
    // the order of the AddButton calls matters to callers.
    mButtons.push_back({std::move(button), std::move(callback)});
    LayoutChildren();
}

void VelmoraDialog::AddTextEditor(const std::string& labelText, const std::string& editorName,
                                  const std::string& initialText, int height, int maxLength, EditorCallback callback)
{
    auto editor = std::make_unique<juce::TextEditor>(Utf8ToJuce(editorName));
    addAndMakeVisible(*editor);
    editor->setInputRestrictions(maxLength);
    // The limit of the editor added last replaces both the edit-length attribute and the limit of
    // earlier editors.
    mEditLength = maxLength;
    editor->addListener(this);
    editor->setText(Utf8ToJuce(initialText), true);
    // The height set here is final: LayoutChildren later changes only position and width.
    editor->setSize(getWidth() - 2 * mEditorInset, height);
    auto label = std::make_unique<juce::Label>(Utf8ToJuce(editorName) + "_label", Utf8ToJuce(labelText));
    label->attachToComponent(editor.get(), true);
    // The callback entry keeps a raw pointer, which stays valid when the unique_ptr moves into
    // mTextEditors. Editors, labels and exempt flags are parallel vectors sharing one index, so
    // all three must grow together before LayoutChildren walks them.
    mEditorCallbacks.emplace_back(editor.get(), std::move(callback));
    mTextEditors.push_back(std::move(editor));
    mEditorLabels.push_back(std::move(label));
    mExemptEditors.push_back(false);
    LayoutChildren();
}

void VelmoraDialog::AddToggleButton(const std::string& text, const std::string& name, ToggleCallback callback)
{
    auto button = std::make_unique<juce::ToggleButton>(Utf8ToJuce(text));
    // The text is what the user sees; the name is the key under which CollectValues stores the
    // state.
    button->setName(Utf8ToJuce(name));
    button->addListener(this);
    button->setSize(getWidth() - 2 * mEditorInset, 24);
    addAndMakeVisible(*button);
    mToggleButtons.push_back({std::move(button), std::move(callback)});
    LayoutChildren();
}

void VelmoraDialog::AddComboBox(const std::string& name, const std::vector<std::string>& items)
{
    auto combo = std::make_unique<juce::ComboBox>(Utf8ToJuce(name));
    // Ids start at 1 because JUCE keeps 0 for "nothing selected".
    int id = 1;
    for (const std::string& item : items)
        combo->addItem(Utf8ToJuce(item), id++);
    // The user may type a text that is not among the items, which is why CollectValues stores the
    // text and not an id.
    combo->setEditableText(true);
    combo->addListener(this);
    combo->setSize(getWidth() - 2 * mEditorInset, 24);
    addAndMakeVisible(*combo);
    mComboBoxes.push_back(std::move(combo));
    LayoutChildren();
}

void VelmoraDialog::SetCustomContent(juce::Component* content, std::function<void()> callback)
{
    // The content is borrowed, never deleted here. It must stay alive while it is set, since
    // LayoutChildren and visibilityChanged use the pointer; passing null detaches it.
    if (mCustomContent != nullptr)
        removeChildComponent(mCustomContent);
    mCustomContent = content;
    mCustomContentCallback = std::move(callback);
    if (content != nullptr)
        addAndMakeVisible(content);
    LayoutChildren();
}

void VelmoraDialog::SetMessage(const std::string& text, int height)
{
    mDescription.setText(Utf8ToJuce(text), juce::dontSendNotification);
    // LayoutChildren starts the rows below the label's bottom edge, so an empty text shrinks the
    // label to nothing. With height -1 the label ends where the button row begins: in a dialog 200
    // high it starts at 5 and is 200 - 32 - 5 = 163 high, ending at 168.
    if (text.empty())
        mDescription.setBounds(mSideMargin, mRowGap, 0, 0);
    else
        mDescription.setBounds(mSideMargin, mRowGap, getWidth() - 2 * mSideMargin,
                               height == -1 ? getHeight() - mButtonRowHeight - mRowGap : height);
    LayoutChildren();
}

void VelmoraDialog::SetErrorMessage(const std::string& text, bool)
{
    // The qualified call bypasses overrides of SetMessage. The bold font and red colour set below
    // remain for later messages, because SetMessage changes only text and bounds.
    VelmoraDialog::SetMessage(text, 30);
    mDescription.setFont(mDescription.getFont().boldened());
    mDescription.setColour(juce::Label::textColourId, juce::Colour(0xFFFF0000u));
    mDescription.setVisible(true);
}

void VelmoraDialog::NotifyEditorCallbacks(juce::TextEditor& editor)
{
    // The bool an editor callback returns is ignored here; text changes, Return and Escape all
    // arrive through this one method.
    for (auto& [entry, callback] : mEditorCallbacks)
        if (entry == &editor && callback)
            callback(this);
}

std::string VelmoraDialog::GetAttributeValue(const std::string& name) const
{
    const auto found = mValues.find(name);
    if (found != mValues.end())
        return found->second;
    CLog::GetInstance()->LogWithSource("gui", CLog::kError, __FILE__, __LINE__,
                                       "Velmora::VeziVarozedOra::VelmoraDialog::GetAttributeValue", "Attribute ",
                                       name, " not found for dialog ", getName().toStdString());
    return {};
}

juce::TextButton* VelmoraDialog::GetButton(std::size_t index) const
{
    return index < mButtons.size() ? mButtons[index].mButton.get() : nullptr;
}

juce::TextEditor* VelmoraDialog::GetTextEditor(std::size_t index) const
{
    return index < mTextEditors.size() ? mTextEditors[index].get() : nullptr;
}

juce::ComboBox* VelmoraDialog::GetComboBox(std::size_t index) const
{
    if (index >= mComboBoxes.size())
        return nullptr;
    // The combo boxes are in a list, so the index has to be walked to; the check above keeps the
    // walk inside it.
    auto it = mComboBoxes.begin();
    std::advance(it, static_cast<long>(index));
    return it->get();
}

void VelmoraDialog::Open(const std::string&)
{
    if (!mModal)
        ShowNonModal();
    else if (juce::JUCEApplicationBase::isStandaloneApp())
        ShowModal();
    else
        ShowModalAsync(nullptr);
}

void VelmoraDialog::Close(const std::string&)
{
    // The dialog hides and the signal fires even when no window is open. What follows only starts
    // the closing: the window is dropped later, by EndModalShow or CloseNonModal.
    setVisible(false);
    (*mCloseSignal)();
    if (mWindow == nullptr)
        return;
    if (mModal)
    {
        mWindow->exitModalState(-1);
    }
    else
    {
        // Hiding the window triggers componentVisibilityChanged, which collects the values and
        // posts the message that deletes it.
        mWindow->setVisible(false);
        setVisible(false);
    }
}

void VelmoraDialog::PrepareWindow(juce::Colour background)
{
    // mParent is set by UpdateAfterChildrenLoading; a dialog that never went through it is shown
    // without the covering panel.
    if (mParent != nullptr)
    {
        mTransparentPanel.setBounds(mTransparentPanel.getX(), mTransparentPanel.getY(), mParent->getWidth(),
                                    mParent->getHeight());
        mTransparentPanel.setVisible(true);
        mTransparentPanel.toFront(false);
    }
    // A window left from an earlier show is replaced below; without its listener its end can't be
    // taken for the closing of the new one.
    if (mWindow != nullptr)
        mWindow->removeComponentListener(this);
    mWindow = std::make_unique<TempDialog>("", background, *this, mAlwaysOnTop);
    mWindow->addComponentListener(this);
    setVisible(true);
    // This reparents the dialog into the window and sizes the window to fit it, so centring has to
    // come afterwards. The window does not own the dialog, which ReturnToParent later hands back
    // to mParent.
    mWindow->setContentNonOwned(this, true);
    mWindow->setName(Utf8ToJuce(mWindowTitle));
    mWindow->centreAroundComponent(mRoot, mWindow->getWidth(), mWindow->getHeight());
    if (!mWindow->isOnDesktop())
        mWindow->addToDesktop();
}

int VelmoraDialog::ShowModal()
{
    PrepareWindow(juce::Colour(kModalBackground));
    mWindow->setVisible(true);
    mWindow->enterModalState(true);
    // The base version is called on purpose: this class's own Open would start another show.
    SmartComponent::Open("");
    if (!mButtons.empty() && isShowing())
        grabKeyboardFocus();
    // Blocks while events are still handled, until RunButton passes a button index or Close passes
    // -1 to exitModalState. The result is kept in a local because EndModalShow deletes the window.
    const int result = mWindow->runModalLoop();
    mWindow->exitModalState(0);
    EndModalShow();
    return result;
}

// A call made while the window is already modal returns early and drops its done, which then never
// runs.
void VelmoraDialog::ShowModalAsync(std::function<void(int)> done)
{
    // Shown already: the first answer stands.
    if (mWindow != nullptr && mWindow->isCurrentlyModal(false))
        return;
    PrepareWindow(juce::Colour(kModalBackground));
    mWindow->setVisible(true);
    mModalDone = std::move(done);
    const juce::Component::SafePointer<VelmoraDialog> self(this);
    // This pointer is only compared, never dereferenced: an answer counts only if the dialog still
    // exists and still holds the window that was opened here. The final false of enterModalState
    // keeps JUCE from deleting the window, since mWindow owns it.
    const TempDialog* window = mWindow.get();
    // The editor takes no input meanwhile, and the host's loop goes on: the answer comes here.
    mWindow->enterModalState(true, juce::ModalCallbackFunction::create([self, window](int result) {
                                 if (self != nullptr && self->mWindow.get() == window)
                                     self->FinishModalAsync(result);
                             }),
                             false);
    SmartComponent::Open("");
    if (!mButtons.empty() && isShowing())
        grabKeyboardFocus();
}

void VelmoraDialog::FinishModalAsync(int result)
{
    // The show is wound up before done runs, so done finds the values collected and no window
    // left. Taking the callback out of mModalDone first makes it run once and lets it open the
    // dialog again with a new one.
    EndModalShow();
    if (const std::function<void(int)> done = std::exchange(mModalDone, nullptr))
        done(result);
}

void VelmoraDialog::EndModalShow()
{
    // The order matters: the listener goes before the window is hidden, the content is detached
    // before the window is deleted, and only a dialog without a parent is taken back by
    // ReturnToParent. The base Close at the end avoids emitting the close signal or leaving the
    // modal state again.
    CollectValues();
    mWindow->removeComponentListener(this);
    mWindow->removeFromDesktop();
    mWindow->clearContentComponent();
    mTransparentPanel.setVisible(false);
    setVisible(false);
    mWindow.reset();
    ReturnToParent();
    SmartComponent::Close("");
}

void VelmoraDialog::ShowNonModal()
{
    // Close, RunButton and componentVisibilityChanged choose their path by mModal, not by which
    // show method ran, so mModal must be false before this is called directly.
    PrepareWindow(VColour::GetInstance()->GetColour("window-bg"));
    mWindow->setVisible(true);
    mWindow->toFront(true);
    mWindow->setAlwaysOnTop(true);
    SmartComponent::Open("");
    if (!mButtons.empty() && isShowing())
        grabKeyboardFocus();
}

void VelmoraDialog::CloseNonModal()
{
    // Needs a window, which handleMessage checks. The values are not collected here because
    // componentVisibilityChanged did so when the window was hidden.
    mWindow->removeComponentListener(this);
    mWindow->removeFromDesktop();
    mWindow->clearContentComponent();
    mTransparentPanel.setVisible(false);
    setVisible(false);
    mWindow.reset();
    ReturnToParent();
}

void VelmoraDialog::ReturnToParent()
{
    // Back where the document put it (hidden), so the editor's tree stays whole.
    if (mParent != nullptr && getParentComponent() == nullptr)
        mParent->addChildComponent(this);
}

void VelmoraDialog::CollectValues()
{
    // Entries are overwritten by name and never cleared. When controls share a name the later
    // group wins, so an editor's text replaces a combo box's, and that a toggle's.
    for (const ToggleEntry& entry : mToggleButtons)
        mValues[entry.mButton->getName().toStdString()] = entry.mButton->getToggleState() ? "1" : "0";
    for (const auto& combo : mComboBoxes)
        mValues[combo->getName().toStdString()] = combo->getText().toStdString();
    for (const auto& editor : mTextEditors)
        mValues[editor->getName().toStdString()] = editor->getText().toStdString();
}

void VelmoraDialog::UpdateAfterChildrenLoading()
{
    // The parent is remembered now because during a show getParentComponent gives the window
    // instead.
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent == nullptr)
        VELMORA_THROW("The parent component of toplevel " + getName().toStdString() + " should be a smartcomponent");
    mParent = parent;
    mTransparentPanel.setVisible(false);
    mParent->addChildComponent(mTransparentPanel);
}

void VelmoraDialog::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mCustomContent != nullptr)
        setBounds(getX(), getY(), mWidth, mCustomContent->getHeight() + mExtraHeight);
    const int width = getWidth();
    const int height = getHeight();
    const int n = static_cast<int>(mButtons.size());
    if (n > 0)
    {
        // Buttons are 80 wide with a gap of 20 and are set from the right. Two of them in a width
        // of 300 start at 100 and 200; in a width of 150 they don't fit, so each becomes 150 / 2 -
        // 20 = 55 wide, starting at 0 and 75.
        const int e = width < (mButtonGap + 80) * n ? width / n - mButtonGap : 80;
        for (int i = 0; i < n; ++i)
            mButtons[static_cast<std::size_t>(i)].mButton->setBounds(width - (e + mButtonGap) * (n - i),
                                                                     height + mRowGap - mButtonRowHeight, e,
                                                                     mButtonRowHeight - 2 * mRowGap);
    }
    int y = mDescription.getBottom() + mRowGap;
    const auto place = [&](juce::Component& c) {
        c.setBounds(mEditorInset, y, width - 2 * mEditorInset, c.getHeight());
        y += c.getHeight() + mRowGap;
    };
    // An editor leaves room at its left for its label.
    for (std::size_t i = 0; i < mTextEditors.size(); ++i)
    {
        juce::TextEditor& editor = *mTextEditors[i];
        const juce::Label& label = *mEditorLabels[i];
        // Only the editor is placed; JUCE keeps the attached label at its left. With default
        // margins, a text 100 wide with borders of 10 gives 120, so the editor starts at max(100,
        // 130) = 130, while an empty label leaves it at 100. The max below keeps a narrow dialog
        // from producing a negative width.
        const int labelWidth = label.getText().isEmpty()
                                   ? 0
                                   : juce::roundToInt(label.getFont().getStringWidthFloat(label.getText())) +
                                         label.getBorderSize().getLeftAndRight() + mSideMargin;
        const int x = std::max(mEditorInset, labelWidth + mSideMargin);
        editor.setBounds(x, y, std::max(0, width - x - mEditorInset), editor.getHeight());
        y += editor.getHeight() + mRowGap;
    }
    for (ToggleEntry& entry : mToggleButtons)
        place(*entry.mButton);
    for (const auto& combo : mComboBoxes)
        place(*combo);
    if (mCustomContent != nullptr)
        mCustomContent->setTopLeftPosition(mSideMargin, y);
    // Centring applies only while the dialog sits in the document. Inside its own window it is the
    // content, and moving it would shift it within the frame.
    if (juce::Component* parent = getParentComponent(); parent != nullptr && parent != mWindow.get() &&
                                                         !(mWindow != nullptr && parent == mWindow->getContentComponent()))
        setCentrePosition(static_cast<int>(std::lround(parent->getWidth() / 2.0)),
                          static_cast<int>(std::lround(parent->getHeight() / 2.0)));
}

void VelmoraDialog::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (mCustomContent != nullptr)
        mCustomContent->setVisible(isVisible());
    repaint();
}

void VelmoraDialog::childBoundsChanged(juce::Component* child)
{
    // The dialog takes its size from the custom content, plus 30 when there are buttons: content
    // of 400 by 200 gives 400 by 230.
    if (child != nullptr && child == mCustomContent)
        setSize(child->getWidth(), child->getHeight() + (mButtons.empty() ? 0 : 30));
}

int VelmoraDialog::IndexOfButton(const juce::Button* button) const
{
    for (std::size_t i = 0; i < mButtons.size(); ++i)
        if (mButtons[i].mButton.get() == button)
            return static_cast<int>(i);
    return -1;
}

void VelmoraDialog::RunButton(int index)
{
    if (index < 0)
        return;
    // A copy, so the callable survives if the callback adds a button and mButtons reallocates. The
    // window is checked only afterwards because the callback may have closed it.
    const ButtonCallback callback = mButtons[static_cast<std::size_t>(index)].mCallback;
    // A button without a callback closes the dialog.
    const bool close = callback ? callback(this) : true;
    if (!close || mWindow == nullptr)
        return;
    if (mModal)
        mWindow->exitModalState(index);
    // Shown in a window of its own, it closes on the same answer (Cancel included), unless the
    // callback closed it already.
    else if (mWindow->isVisible())
        Close("");
}

void VelmoraDialog::buttonClicked(juce::Button* button)
{
    // Toggles and text buttons share this listener. For a toggle IndexOfButton gives -1, which
    // RunButton ignores, so a toggle never closes the dialog.
    for (ToggleEntry& entry : mToggleButtons)
        if (entry.mButton.get() == button && entry.mCallback)
            entry.mCallback(this);
    RunButton(IndexOfButton(button));
}

void VelmoraDialog::componentVisibilityChanged(juce::Component& component)
{
    // Only the hiding of the current non-modal window passes; modal shows are wound up by
    // EndModalShow.
    if (mModal || mWindow == nullptr || &component != mWindow.get() || mWindow->isVisible())
        return;
    CollectValues();
    postMessage(new CloseNonModalMessage());
}

void VelmoraDialog::handleMessage(const juce::Message& message)
{
    // The window may already be gone when the message arrives, for instance when an earlier
    // message dropped it.
    if (dynamic_cast<const CloseNonModalMessage*>(&message) == nullptr || mWindow == nullptr)
        return;
    CloseNonModal();
    SmartComponent::Close("");
}
}
