/*
 * Delays a search until typing pauses and, in the preset browser, steers a drop-down of
 * suggestions from the text box. Each edit restarts a timer; when it runs out, SearchDelayElapsed
 * lets the browser's bar fill or close the drop-down, then the SearchChanged signals go out. Keys
 * typed in the editor arrive through a key listener, which can consume them before the editor
 * does. The browser's bar needs an existing controller when it is created, and its dialog is found
 * and linked only in InitAfterAllGUILoaded.
 */
#include "vezivarozedora/src/PresetBrowser/SmartSearchBar.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/IPresetBrowserView.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultList.h"
#include "vezivarozedora/src/PresetBrowser/SearchResultDialog.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
TextBoxAttributes EditableAttributes(const WidgetRequest& request)
{
    TextBoxAttributes attributes = TextBox::GetTextBoxAttribute(request.mElement, request.mComponentName, request.mContext);
    attributes.mEditable = true;
    return attributes;
}

bool NoModifier(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
}
}

// ---------------------------------------------------------------------------------------------
// The plain bar

SmartSearchBar::SmartSearchBar(const std::string& name, const TextBoxAttributes& attributes)
    : TextBox(name, attributes)
{
    SetEditable(true);
    SetInputRestriction(kMaxSearchLength, kLimitedCharacters);
    RegisterSignal("SearchChanged", &mSearchChanged);
    RegisterSignal("SearchChangedString", &mSearchChangedString);
    RegisterSignal("IsEmpty", &mIsEmpty);
    RegisterSlot<e_void_void>("ClearSearchBar", [this] { ClearSearchBar(); });
    GetEditor().addKeyListener(this);
}

// JUCE keeps a key listener as a raw pointer, so it has to be removed before this object goes.
SmartSearchBar::~SmartSearchBar()
{
    stopTimer();
    GetEditor().removeKeyListener(this);
}

// A missing attribute keeps the default delay, and so does text that std::stoi refuses: "fast" is
// no number, and a value beyond int is out of range. Trailing text is ignored, so "250ms" sets
// 250.
void SmartSearchBar::ReadRefreshDelay(const WidgetRequest& request, SmartSearchBar& bar)
{
    const char* text = nullptr;
    if (const auto* attribute = request.mElement->first_attribute("refresh-delay"))
        text = attribute->value();
    if (text == nullptr)
        return;
    try
    {
        bar.SetRefreshDelay(std::stoi(text));
    }
    catch (const std::exception&)
    {
        // Not a number: the default delay stays.
    }
}

std::unique_ptr<SmartComponent> SmartSearchBar::Create(const WidgetRequest& request)
{
    auto bar = std::make_unique<SmartSearchBar>(request.mComponentName, EditableAttributes(request));
    ReadRefreshDelay(request, *bar);
    return bar;
}

std::string SmartSearchBar::GetSearchText()
{
    return GetEditor().getText().toStdString();
}

// The false keeps the editor from reporting a change, so setting the text starts no search.
// Callers that want one start the timer or call timerCallback themselves.
void SmartSearchBar::SetSearchText(const std::string& text)
{
    GetEditor().setText(Utf8ToJuce(text), false);
    SetText(text);
}

void SmartSearchBar::textEditorTextChanged(juce::TextEditor& editor)
{
    TextBox::textEditorTextChanged(editor);
    TextEdited();
}

void SmartSearchBar::TextEdited()
{
    // Each key starts the wait again: one search once typing pauses.
    stopTimer();
    startTimer(mRefreshDelayMs);
    // Emptiness is reported at each edit without waiting for the delay.
    mIsEmpty(GetSearchText().empty() ? 1 : 0);
}

// JUCE timers repeat, so stopping it first makes this a single shot. SearchDelayElapsed runs
// before the signals, so the drop-down is already up to date when their receivers act.
void SmartSearchBar::timerCallback()
{
    stopTimer();
    SearchDelayElapsed();
    mSearchChanged();
    mSearchChangedString(GetSearchText());
}

// SetSearchText is silent, so the empty state is signalled by hand and the timer is started to
// send the changed search after the usual delay.
void SmartSearchBar::ClearSearchBar()
{
    SetSearchText({});
    EmitIsEmpty(true);
    stopTimer();
    startTimer(mRefreshDelayMs);
}

// Forwards the editor's keys to the one-argument overload, where the browser's bar handles them.
// Returning true keeps a key from the editor.
bool SmartSearchBar::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    return keyPressed(key);
}

void SmartSearchBar::LayoutChildren()
{
    TextBox::LayoutChildren();
    LayoutEditor();
}

// ---------------------------------------------------------------------------------------------
// The preset browser's bar

SmartSearchBarPresetBrowser::SmartSearchBarPresetBrowser(const std::string& name, const TextBoxAttributes& attributes,
                                                         PresetBrowserController* controller)
    : SmartSearchBar(name, attributes), mController(controller)
{
    RegisterSignal("FilterValidatedVoid", &mFilterValidatedVoid);
    RegisterSignal("FilterValidated", &mFilterValidated);
}

// The dialog was given a pointer to this bar in InitAfterAllGUILoaded; it must not keep it.
SmartSearchBarPresetBrowser::~SmartSearchBarPresetBrowser()
{
    if (mDialog != nullptr)
        mDialog->SetSearchBar(nullptr);
}

// Without a preset manager or its browser controller this throws, so the controller has to exist
// before an interface holding this bar is built.
std::unique_ptr<SmartComponent> SmartSearchBarPresetBrowser::Create(const WidgetRequest& request)
{
    const TextBoxAttributes attributes = EditableAttributes(request);
    Preset::IPresetManager* presets = request.mBuilder.GetPresetManager();
    PresetBrowserController* controller = presets != nullptr ? presets->FindBrowserController() : nullptr;
    if (controller == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    auto bar = std::make_unique<SmartSearchBarPresetBrowser>(request.mComponentName, attributes, controller);
    ReadRefreshDelay(request, *bar);
    return bar;
}

// Runs once the interface is loaded, because the dialog may stand anywhere in the document and is
// searched from its root. Without it the bar cannot work, hence the exception.
void SmartSearchBarPresetBrowser::InitAfterAllGUILoaded()
{
    SmartSearchBar::InitAfterAllGUILoaded();
    mParent = &DocumentRoot();
    mDialog = dynamic_cast<SearchResultDialog*>(mParent->FindChild("SearchResultDialog", true));
    if (mDialog == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "SearchResultDialog" + " not found.");
    // Front-most in the parent, so the drop-down covers the list under the bar.
    const juce::Rectangle<int> screen = mDialog->getScreenBounds();
    if (mDialog->getParentComponent() != mParent)
    {
        mParent->addChildComponent(mDialog);
        // A component's position is relative to its parent, so the screen position read before the
        // move is converted to the new parent; the dialog stays at the same spot.
        mDialog->setTopLeftPosition(mParent->getLocalPoint(nullptr, screen.getPosition()));
    }
    mDialog->toFront(false);
    mDialog->SetSearchBar(this);
    LayoutChildren();
}

void SmartSearchBarPresetBrowser::SearchDelayElapsed()
{
    if (mDialog == nullptr)
        return;
    const std::string text = GetSearchText();
    if (text.empty())
    {
        mDialog->Close();
        return;
    }
    // The drop-down hangs from the bar's lower left corner, in the parent's coordinates: an
    // unscaled bar 30 high at (100, 20) gives (100, 50).
    const juce::Point<int> corner =
        mParent != nullptr ? mParent->getLocalPoint(this, juce::Point<int>(0, getHeight())) : juce::Point<int>(0, getHeight());
    mDialog->Search(text, corner.x, corner.y, getWidth());
}

PresetBrowserResultList* SmartSearchBarPresetBrowser::FindResultList() const
{
    IPresetBrowserView* view = mController != nullptr ? mController->GetBrowserView() : nullptr;
    return view != nullptr ? view->GetResultList() : nullptr;
}

// The 1 followed by 0 makes a pulse: a receiver that keeps the value ends at 0, so the next
// validation is a change again.
void SmartSearchBarPresetBrowser::EmitValidated()
{
    mFilterValidated(1);
    mFilterValidated(0);
    mFilterValidatedVoid();
}

// Navigates the drop-down while the focus stays in the editor. True consumes the key and false
// leaves it to the editor, which is how Left and Right still move the caret while no suggestion is
// selected.
bool SmartSearchBarPresetBrowser::keyPressed(const juce::KeyPress& key)
{
    PresetBrowserResultList* list = FindResultList();
    if (mController == nullptr || mDialog == nullptr || list == nullptr)
    {
        VELMORA_LOG("gui", CLog::kError, "Missing components in SmartSearchBarPresetBrowser::keyPressed.");
        return false;
    }
    const int code = key.getKeyCode();
    const bool plain = NoModifier(key);
    const bool open = mDialog->IsOpen();
    const bool selected = mDialog->GetSelection() >= 0;
    if (code == juce::KeyPress::downKey && plain)
    {
        mDialog->MoveSelectionDown();
        return true;
    }
    if ((code == juce::KeyPress::rightKey || code == juce::KeyPress::leftKey) && plain && selected)
    {
        if (open)
        {
            if (code == juce::KeyPress::rightKey)
                mDialog->MoveSelectionRight();
            else
                mDialog->MoveSelectionLeft();
        }
        return true;
    }
    if (code == juce::KeyPress::upKey && plain)
    {
        if (open)
        {
            mDialog->MoveSelectionUp();
            // Moving up past the first suggestion deselects, and the caret goes back to the end of
            // the text.
            if (mDialog->GetSelection() == -1)
                MoveCaretToEnd();
        }
        return true;
    }
    // Escape works in two stages: the first press closes an open drop-down, and with none open the
    // result list gets the focus and the key.
    if (code == juce::KeyPress::escapeKey && plain)
    {
        if (open)
        {
            mDialog->Close();
            MoveCaretToEnd();
            return true;
        }
        list->grabKeyboardFocus();
        list->keyPressed(key);
        return true;
    }
    const juce::ModifierKeys mods = key.getModifiers();
    // Shift is allowed here, so Shift+Tab also goes to the result list.
    if (code == juce::KeyPress::tabKey && !mods.isCtrlDown() && !mods.isAltDown())
    {
        list->grabKeyboardFocus();
        mDialog->Close();
        return true;
    }
    if (code == juce::KeyPress::returnKey && plain)
    {
        const int selection = mDialog->GetSelection();
        // The selection is checked against the items before it is used as an index. Without a
        // usable one, Return validates the typed text and loads the first result.
        if (open && selection >= 0 && static_cast<std::size_t>(selection) < mDialog->GetItems().size())
        {
            ApplySearchResult(*mDialog->GetItems()[static_cast<std::size_t>(selection)]);
            MoveCaretToEnd();
            return true;
        }
        EmitValidated();
        // The first result becomes the model's current row and is loaded.
        if (list->GetNbRows() > 0)
            mController->LoadResultRow(0);
        return false;
    }
    return false;
}

// A click into a bar holding text brings the suggestions back at once, without the typing delay.
void SmartSearchBarPresetBrowser::mouseDown(const juce::MouseEvent& e)
{
    if (!GetSearchText().empty())
        SearchDelayElapsed();
    SmartSearchBar::mouseDown(e);
}

// The base handler runs before TextEdited, so the empty signal and the delayed search follow
// whatever text it leaves. A hidden bar only closes its drop-down.
void SmartSearchBarPresetBrowser::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    if (mDialog != nullptr)
        mDialog->Close();
    if (!isVisible())
        return;
    TextBox::textEditorEscapeKeyPressed(editor);
    TextEdited();
}

void SmartSearchBarPresetBrowser::textEditorFocusLost(juce::TextEditor& editor)
{
    if (mDialog != nullptr)
    {
        // Focus moving into the drop-down (a click on a suggestion) must not close it first.
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        // With no focused component at all the drop-down closes too.
        if (focused == nullptr || (focused != mDialog && !mDialog->isParentOf(focused)))
            mDialog->Close();
    }
    TextBox::textEditorFocusLost(editor);
}

// The text is cleared only after the filter is applied. As SetSearchText is silent, timerCallback
// is called directly: it stops a pending wait and announces the empty search at once. The item is
// still used after Close, so closing the dialog must leave its items alive.
void SmartSearchBarPresetBrowser::ApplySearchResult(SearchResultComponent& item)
{
    if (mDialog != nullptr)
    {
        mDialog->SetSelection(-1);
        mDialog->UpdateHighlight();
        mDialog->Close();
    }
    EmitValidated();
    item.ApplyFilter();
    SetSearchText({});
    EmitIsEmpty(true);
    timerCallback();
}
}
