#include "vezivarozedora/src/sounddesign/TypeaheadEditor.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"
#include "vezivarozedora/src/sounddesign/StatusKind.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace
{
constexpr int kLoadFlags = 3;

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool IsInside(const juce::Component* component, const juce::Component* parent)
{
    return component != nullptr && parent != nullptr && (component == parent || parent->isParentOf(component));
}

// A window goes only once the press that asked for it has been released and has left its
// components: the X server gives the release to the window that took the press, and a window
// gone by then leaves the pointer's button held for good.
void DeleteWhenReleased(std::shared_ptr<TypeaheadPopupMenu> window, int tries)
{
    juce::Timer::callAfterDelay(20, [window, tries] {
        if (tries > 0 && juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
            DeleteWhenReleased(window, tries - 1);
    });
}

void DeleteLater(std::unique_ptr<TypeaheadPopupMenu> window, juce::KeyListener* editor)
{
    if (window == nullptr)
        return;
    window->removeKeyListener(editor);
    window->SetChoiceCallback({});
    DeleteWhenReleased(std::shared_ptr<TypeaheadPopupMenu>(window.release()), 100);
}
}

TypeaheadEditor::TypeaheadEditor(SoundDesigner* core) : mCore(core)
{
    mCore->AddObserver(this);
    addAndMakeVisible(mField);
    mField.addListener(this);
    mField.addMouseListener(this, true);
    mField.addKeyListener(this);
    mField.setTextToShowWhenEmpty("Parameters", juce::Colours::white);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

TypeaheadEditor::~TypeaheadEditor()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    if (mMouseListening)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    mPopup.reset();
    stopTimer();
    mField.removeKeyListener(this);
    mField.removeMouseListener(this);
    mField.removeListener(this);
}

void TypeaheadEditor::resized()
{
    mField.setBounds(getLocalBounds());
}

void TypeaheadEditor::mouseDown(const juce::MouseEvent& event)
{
    // A press elsewhere (heard while the window is open) only closes the window: reading the
    // names again there would open a window to close it at once.
    if (!IsInside(event.eventComponent, this))
    {
        HidePopup();
        return;
    }
    if (mCore->allPresetsShareInstrument)
    {
        mCore->SetStatus(Notice, "Retrieving parameters");
        mNames.clear();
        try
        {
            Preset::IPresetManager* manager = mCore->GetPresetManager();
            if (manager == nullptr)
                throw std::runtime_error("no preset manager");
            // The parameters a preset keeps.
            if (Preset::IPresetParamWrapper* wrapper = manager->GetPresetParamWrapper())
                wrapper->SelectForPreset();
            for (uint32_t id : manager->GetPresetParamIds(mSlot))
                mNames.push_back(manager->GetParamName(id));
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance()->Log("gui", CLog::kError, "Reading the parameter names: ", error.what());
        }
        UpdateSuggestions();
    }
    else
    {
        mNames = {mNotice};
        mCore->SetStatus(Failure, mNotice);
        mCore->NotifyStateChanged();
    }
}

void TypeaheadEditor::textEditorTextChanged(juce::TextEditor&)
{
    UpdateSuggestions();
}

std::vector<std::string> TypeaheadEditor::Matches(const std::vector<std::string>& names, const std::string& text)
{
    const std::string wanted = LowerAscii(text);
    std::vector<std::string> found;
    for (const std::string& name : names)
        if (LowerAscii(name).find(wanted) != std::string::npos)
            found.push_back(name);
    return found;
}

void TypeaheadEditor::UpdateSuggestions()
{
    mMatches = Matches(mNames, mField.getText().toStdString());
    if (mMatches.empty())
    {
        HidePopup();
        return;
    }
    if (mPopup == nullptr)
        ShowPopup();
    const juce::Point<int> at = getScreenPosition();
    const int rows = std::min(static_cast<int>(mMatches.size()), kMaxRows);
    mPopup->setBounds(at.x, at.y + getHeight(), static_cast<int>(getWidth() * 2.5), kRowHeight * rows);
    mPopup->SetEntries(mMatches);
}

void TypeaheadEditor::ShowPopup()
{
    auto window = std::make_unique<TypeaheadPopupMenu>(mNotice);
    window->GetListBox().setRowHeight(kRowHeight);
    window->setAlwaysOnTop(true);
    window->setOpaque(true);
    DeleteLater(std::move(mPopup), this);
    mPopup = std::move(window);
    mPopup->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    mPopup->setVisible(true);
    mPopup->SetChoiceCallback([this](const std::string& entry) {
        mField.setText(juce::String::fromUTF8(entry.c_str()), juce::dontSendNotification);
        DeleteLater(std::move(mPopup), this);
    });
    mPopup->addKeyListener(this);
    if (!mMouseListening)
    {
        juce::Desktop::getInstance().addGlobalMouseListener(this);
        mMouseListening = true;
    }
    startTimer(200);
}

void TypeaheadEditor::HidePopup()
{
    mFocusPending = false;
    DeleteLater(std::move(mPopup), this);
    stopTimer();
    if (mMouseListening)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        mMouseListening = false;
    }
}

bool TypeaheadEditor::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    if (origin == &mField)
    {
        const juce::ModifierKeys mods = key.getModifiers();
        if (key.getKeyCode() != juce::KeyPress::downKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
            return false;
        if (mPopup != nullptr)
        {
            mFocusPending = false;
            mPopup->toFront(true);
            mPopup->GetListBox().selectRow(0);
            mPopup->GetListBox().grabKeyboardFocus();
        }
        return true;
    }
    if (mPopup != nullptr && IsInside(origin, mPopup.get()))
    {
        if (juce::Component* top = mField.getTopLevelComponent())
            top->toFront(true);
        mField.grabKeyboardFocus();
        mFocusPending = true;
        return mField.keyPressed(key);
    }
    return false;
}

void TypeaheadEditor::focusLost(FocusChangeType)
{
    // The field reports its loss later, when the focus may be back in it; no focus, or its
    // bare window, is a hand-over between windows (see PassPendingFocus).
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || IsInside(focused, this) || focused == mField.getTopLevelComponent())
        return;
    if (mPopup != nullptr && !IsInside(focused, mPopup.get()))
        DeleteLater(std::move(mPopup), this);
}

bool TypeaheadEditor::HasFocusInside() const
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    return IsInside(focused, this) || (mPopup != nullptr && IsInside(focused, mPopup.get()));
}

bool TypeaheadEditor::PassPendingFocus()
{
    // The window takes the focus itself when the X server gives it back, after the field had
    // asked for it (or was pressed) while the list's window held it.
    if ((!mFocusPending && mPopup == nullptr) ||
        juce::Component::getCurrentlyFocusedComponent() != mField.getTopLevelComponent())
        return false;
    mField.grabKeyboardFocus();
    return true;
}

void TypeaheadEditor::globalFocusChanged(juce::Component*)
{
    PassPendingFocus();
}

void TypeaheadEditor::timerCallback()
{
    if (!mIsForeground())
    {
        HidePopup();
        return;
    }
    // No focus at all, or the field's window on its way to the field, is the hand-over between
    // the two windows: leaving the application is the foreground check's.
    if (PassPendingFocus())
        return;
    if (juce::Component::getCurrentlyFocusedComponent() != nullptr && !HasFocusInside())
        HidePopup();
}

void TypeaheadEditor::OnStateChanged(const int& currentTab)
{
    if (currentTab != 2 || !mCore->allPresetsShareInstrument)
        return;
    try
    {
        const std::vector<PresetDataId> presets = mCore->GetPackPresets();
        if (presets.empty())
            return;
        Preset::IPresetManager* manager = mCore->GetPresetManager();
        PresetBrowser::PresetBrowserController* browser = manager != nullptr ? manager->FindBrowserController() : nullptr;
        if (browser == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        // The browser keeps its paths as its rows hold them, which may be below its root.
        const auto resolved = [browser](const std::string& path) {
            if (path.empty() || std::filesystem::path(path).is_absolute())
                return path;
            return (std::filesystem::path(browser->GetPresetsRoot()) / path).string();
        };
        const std::string path = resolved(browser->FindPresetFilePath(presets.front(), true));
        if (path.empty() || path == resolved(browser->GetCurrentPresetPath()))
            return;
        if (!browser->LoadPresetFromPath(0, path, kLoadFlags))
            CLog::GetInstance()->Log("preset", CLog::kError, "Could not load the pack's first preset ", path);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "Loading the pack's first preset: ", error.what());
    }
}
}
