/*
 * Runs the editor's life inside a window that belongs to the host. setFrame and attached place the
 * JUCE component there, removed takes it off again, and the destructor or ForgetController cuts
 * the links to root, controller and run loop. Sizes flow from the root through SyncHostWindowSize
 * to the host, and onSize turns down a differing size unless the root itself is resizing. Keys go
 * through keyPressed in a fixed order, where the first handler that returns ends the search. A
 * timer polls the window and ApplyWindowState acts on what changed. The attach, remove and
 * teardown paths take scoped access to the message thread before they change the component.
 */
#include "wrapperlib/src/GUI/ZirovBaseView.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/X11WindowAtoms.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/GUI/ComputerKeyboard.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"
#include "wrapperlib/src/GUI/ZoomKeyCatcher.h"
#include "vezivarozedora/src/SoundStore/SoundStore.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"
#include "vezivarozedora/src/widgets/MessageManager.h"
#include "vezivarozedora/src/widgets/ParamTooltipManager.h"
#include "vezivarozedora/src/widgets/TextTooltipManager.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/HostRunLoopDriver.h"

#include <cstring>
#include <stdexcept>

namespace Velmora::WrapperLib
{
using namespace Steinberg;

namespace
{
constexpr const char* kChannel = "gui";

// While the view is built the macros refresh their labels and ignore part-tab changes.
class Reapplying
{
public:
    // The pointer is borrowed and may be null, in which case the guard does nothing.
    explicit Reapplying(ParamMappingMgr* macros) : mMacros(macros)
    {
        if (mMacros != nullptr)
            mMacros->SetReapplyMode(true);
    }
    // Runs on each way out of the guarded scope, early returns and exceptions included, so the
    // macros cannot stay in reapply mode. The mode is switched off rather than put back to an
    // earlier value, so guards on the same manager are not meant to nest.
    ~Reapplying()
    {
        if (mMacros != nullptr)
            mMacros->SetReapplyMode(false);
    }
    // A copy would switch the mode off when it died, while the first guard still needed it.
    Reapplying(const Reapplying&) = delete;
    Reapplying& operator=(const Reapplying&) = delete;

private:
    ParamMappingMgr* mMacros;
};

// Whole milliseconds of a running counter, not the time of day: only the difference between two
// readings means anything.
int64_t NowMs()
{
    return static_cast<int64_t>(juce::Time::getMillisecondCounterHiRes());
}
}

// The base gets a null rectangle and the body sets the real one, so a null rect is allowed here.
// The timer starts before the view has a window; timerCallback copes with that by testing the
// parent window and the peer.
ZirovBaseView::ZirovBaseView(BaseController* controller, const ViewRect* rect, ZirovUIBuilder* builder,
                             ZirovViewComp* root, bool guiBuilt)
    : EditorView(controller, nullptr), BaseView("ZirovBaseView", root, builder, guiBuilt), mController(controller),
      mCreatedMs(NowMs())
{
    CLog::GetInstance()->Log(kChannel, CLog::kNotice, "CTOR BaseView");
    if (rect != nullptr)
        setRect(*rect);
    // JUCE gives the keyboard focus only to components that ask for it; without this keyPressed
    // would not be reached by clicking into the view.
    setWantsKeyboardFocus(true);
    mKeyboard = std::make_unique<ComputerKeyboard>(controller);
    // The callback captures this, so the catcher must not outlive the view; the destructor drops
    // it early for that reason.
    mZoomKeys = std::make_unique<ZoomKeyCatcher>(*this, [this](const juce::KeyPress& key) { return HandleZoomKey(key); });
    startTimer(kTimerMs);
}

// Undoes the links in order: callbacks into this object stop first (timer, zoom keys), then the
// root is let go, then the native window goes. After ForgetController most steps find nothing left
// to do.
ZirovBaseView::~ZirovBaseView()
{
    VeziVarozedOra::MessageThread::ScopedAccess access;
    stopTimer();
    mZoomKeys.reset();
    // The root may have moved to another view meanwhile. Its back pointer is cleared only if it
    // still names this one, otherwise the newer view would lose its root's link.
    if (ZirovViewComp* root = GetRoot(); root != nullptr && root->GetBaseView() == this)
    {
        root->ReleaseOpenGLContext();
        root->SetBaseView(nullptr);
    }
    SetViewComp(nullptr);
    DetachFromDesktop();
    mKeyboard.reset();
    mFrameRunLoop.reset();
}

// Null both when there is no component and when it is of another type, so callers test the result
// before use.
ZirovViewComp* ZirovBaseView::GetRoot() const
{
    return dynamic_cast<ZirovViewComp*>(GetViewComp());
}

void ZirovBaseView::SetRoot(ZirovViewComp* root)
{
    SetViewComp(root);
}

ZirovUIBuilder* ZirovBaseView::GetZirovUIBuilder() const
{
    return dynamic_cast<ZirovUIBuilder*>(GetUIBuilder());
}

// Sets both directions of the link: the view knows its builder and the builder knows its view. A
// null builder only clears the view's side.
void ZirovBaseView::SetUIBuilder(ZirovUIBuilder* builder)
{
    BaseView::SetUIBuilder(builder);
    if (builder != nullptr)
        builder->SetBaseView(this);
}

juce::Component* ZirovBaseView::GetComponent()
{
    return isOnDesktop() ? this : nullptr;
}

// The null test comes first because strcmp needs a valid string. The text is compared, not the
// pointer, since the host passes its own copy of the type name.
tresult PLUGIN_API ZirovBaseView::isPlatformTypeSupported(FIDString type)
{
    return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

// May be called with null to take the frame away, which also ends the run loop driver that came
// with it.
tresult PLUGIN_API ZirovBaseView::setFrame(IPlugFrame* frame)
{
    // The base stores the frame first: the layout below can reach SyncHostWindowSize, which reads
    // it.
    const tresult result = EditorView::setFrame(frame);
    // A frame's run loop drives the message thread while the view is open, unless the host
    // context already does.
    if (frame == nullptr)
        mFrameRunLoop.reset();
    else if (!mFrameRunLoop && mController != nullptr && !mController->IsDrivenByHostRunLoop())
    {
        // Asks the frame for the run loop interface; the pointer is empty when the host does not
        // offer one, and then no driver is made.
        FUnknownPtr<Linux::IRunLoop> runLoop(frame);
        if (runLoop)
            mFrameRunLoop = HostRunLoopDriver::Attach(runLoop);
    }
    if (ZirovViewComp* root = GetRoot())
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        setSize(root->getWidth(), root->getHeight());
        root->LayoutChildren();
    }
    return result;
}

// The arguments are checked before any window work, so a refused call leaves the component as it
// was. After that the order matters: prepare the display, size the hidden component, create its
// native window, let the base class attach, and only then show it and bring the root up.
tresult PLUGIN_API ZirovBaseView::attached(void* parent, FIDString type)
{
    CLog* log = CLog::GetInstance();
    if (parent == nullptr)
    {
        log->Log(kChannel, CLog::kError, "ZirovBaseView::attached called with a null parent.");
        return kResultFalse;
    }
    if (isPlatformTypeSupported(type) != kResultTrue)
    {
        log->Log(kChannel, CLog::kError, "ZirovBaseView::attached called with unsupported type ",
                 type != nullptr ? type : "(null)");
        return kResultFalse;
    }
    if (mController == nullptr)
        return kResultFalse;
    log->Log(kChannel, CLog::kNotice, "In : ", "ZirovBaseView::attached");
    try
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        // A request naming atom 0 would be the host's X error, fatal under Xlib's default handler.
        if (!VeziVarozedOra::X11WindowAtoms::PrepareJuceDisplay())
            return kResultFalse;
        // Lives to the end of the try block, so the macros stay in reapply mode through the whole
        // attach and leave it even when a step throws.
        Reapplying reapplying(mController->GetParamMappingMgr());
        // A second attach without a removed in between must not keep the window inside the old
        // parent.
        if (isOnDesktop())
            removeFromDesktop();
        setOpaque(true);
        // Stays hidden until the base class has accepted the attach, so a refused one does not
        // flash on screen.
        setVisible(false);
        ZirovViewComp* root = GetRoot();
        // Without a root the component takes the view's own rectangle, which leaves room for the
        // base view's error screen.
        if (root != nullptr)
            setSize(root->getWidth(), root->getHeight());
        else
            setSize(getRect().getWidth(), getRect().getHeight());
        // Creates the native window as a child of the host's window, with no style flags of its
        // own.
        addToDesktop(0, parent);
        mParentWindow = parent;
        // When the base refuses, the native window just made is taken down again before the
        // failure is reported.
        if (EditorView::attached(parent, type) != kResultTrue)
        {
            DetachFromDesktop();
            return kResultFalse;
        }
        setVisible(true);
        if (root != nullptr)
        {
            root->InheritOpenGLRenderer();
            NotifyChildrenRecursively();
            root->setVisible(true);
            // Keeps the stored rectangle equal to the root's size. SyncHostWindowSize compares
            // against it to decide whether the host must be asked to resize.
            setRect(ViewRect(0, 0, root->getWidth(), root->getHeight()));
            root->SetAttached(true);
        }
    }
    catch (const std::exception& e)
    {
        // The host calls across a binary interface that has no place for C++ exceptions, so a
        // failure becomes a log line and a result code.
        log->Log(kChannel, CLog::kError, "editor not attached: ", e.what());
        DetachFromDesktop();
        return kResultFalse;
    }
    log->Log(kChannel, CLog::kNotice, "Out : ", "ZirovBaseView::attached");
    return kResultOk;
}

tresult PLUGIN_API ZirovBaseView::removed()
{
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        if (ZirovViewComp* root = GetRoot())
        {
            // The OpenGL context goes while its window still exists; after DetachFromDesktop there
            // would be no window under it.
            root->ReleaseOpenGLContext();
            root->setVisible(false);
            root->SetAttached(false);
        }
        setVisible(false);
        // The host destroys its window next: ours, inside it, goes first.
        DetachFromDesktop();
        mParentWindow = nullptr;
        mWindowVisible = false;
        mWindowFocused = false;
    }
    // Called after the block above has given up the message thread, so the base class's own
    // notifications do not run under that access.
    return EditorView::removed();
}

// Does nothing when the component is off the desktop, so each teardown path can call it without
// checking. Several callers already hold the scoped access, so here it is taken a second time on
// the same thread.
void ZirovBaseView::DetachFromDesktop()
{
    if (!isOnDesktop())
        return;
    VeziVarozedOra::MessageThread::ScopedAccess access;
    removeFromDesktop();
}

tresult PLUGIN_API ZirovBaseView::onKeyDown(char16, int16, int16)
{
    if (mKeyHandled)
    {
        mKeyHandled = false;
        return kResultOk;
    }
    return kResultFalse;
}

// Answers with the root's size, never with the window's current one. Without a root it fails and
// leaves the caller's rectangle alone.
tresult PLUGIN_API ZirovBaseView::getSize(ViewRect* size)
{
    ZirovViewComp* root = GetRoot();
    if (size == nullptr || root == nullptr)
        return kResultFalse;
    *size = ViewRect(0, 0, root->getWidth(), root->getHeight());
    return kResultOk;
}

tresult PLUGIN_API ZirovBaseView::onSize(ViewRect* newSize)
{
    if (newSize == nullptr)
        return kResultOk;
    // The host cannot resize the editor (canResize): a size other than its own, such as the 1 x 1
    // a host allocates its embedded window before the first layout, leaves it as it is. Taken, it
    // would become getSize's answer and shrink the host's window to it.
    if (ZirovViewComp* root = GetRoot(); root != nullptr && !mResizingFromRoot &&
                                         (newSize->getWidth() != root->getWidth() ||
                                          newSize->getHeight() != root->getHeight()))
        return kResultFalse;
    // The stored rectangle is updated before the component, so a layout started by setSize already
    // compares against the new size.
    setRect(*newSize);
    VeziVarozedOra::MessageThread::ScopedAccess access;
    setSize(newSize->getWidth(), newSize->getHeight());
    // Paints at once instead of waiting for the next paint message, which keeps the content in
    // step while the window changes size.
    if (juce::ComponentPeer* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
    return kResultOk;
}

// Keeps the proposed corner and replaces the extent: with a 900 x 600 root, a rectangle at left
// 10, top 20 ends at right 910, bottom 620.
tresult PLUGIN_API ZirovBaseView::checkSizeConstraint(ViewRect* rect)
{
    ZirovViewComp* root = GetRoot();
    if (rect == nullptr || root == nullptr)
        return kResultFalse;
    rect->right = rect->left + root->getWidth();
    rect->bottom = rect->top + root->getHeight();
    return kResultOk;
}

// While this is on, onSize accepts sizes that differ from the root's and SyncHostWindowSize works
// without force. It has to be switched off again afterwards, or host resizes would no longer be
// refused.
void ZirovBaseView::SetResizingFromRoot(bool on)
{
    mResizingFromRoot = on;
    if (on)
        mBaseHeight = getHeight();
}

void ZirovBaseView::SyncHostWindowSize(bool force)
{
    if (!mResizingFromRoot && !force)
        return;
    ZirovViewComp* root = GetRoot();
    if (root == nullptr)
        return;
    const int w = root->getWidth();
    const int h = root->getHeight();
    // The component follows the root even when there is no frame; asking the host comes after.
    if (getWidth() != w || getHeight() != h)
        setSize(w, h);
    if (plugFrame == nullptr)
        return;
    ViewRect rect(0, 0, w, h);
    // The stored rectangle already has this size, so the host is not asked again. This also ends
    // the circle in which a host answers resizeView with onSize and the new layout leads back
    // here.
    if (rect.getWidth() == getRect().getWidth() && rect.getHeight() == getRect().getHeight())
        return;
    if (plugFrame->resizeView(this, &rect) != kResultTrue && mController != nullptr &&
        mController->IsHostedByVst2Wrapper())
        // The adapter's own window follows the view when its host refused.
        onSize(&rect);
}

void ZirovBaseView::LayoutChildren()
{
    BaseView::LayoutChildren();
    // The root decides the size (canResize is false): a host that resizes the window under the
    // view, as one does to 1 x 1 before its first layout, leaves the root and getSize's answer at
    // the editor's size, so its next layout gives the window that size again.
    if (mResizingFromRoot)
        SyncHostWindowSize(false);
}

// Returns true when the key is used up. The order is search, debug keys, Escape, undo and redo,
// played notes, zoom; a shortcut therefore wins over a note on the same key.
bool ZirovBaseView::keyPressed(const juce::KeyPress& key)
{
    // Search compares the raw flags for equality, so Ctrl + Shift + F is not taken as Ctrl + F.
    // The tests with isShiftDown and isCtrlDown below let further modifiers through.
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    ZirovUIBuilder* builder = GetZirovUIBuilder();
    // Ctrl + F: the preset browser's search field.
    if ((code == 'F' || code == 'f') && mods.getRawFlags() == juce::ModifierKeys::ctrlModifier)
    {
        if (builder != nullptr)
        {
            // A hidden bar takes no focus: the browser's page is shown first.
            juce::Component* bar = builder->GetComponent("searchbar");
            const int32_t page = mController != nullptr
                                     ? mController->GetReservedTableId(ReservedIdTables::kReserved,
                                                                       ReservedIdTables::General::kStartPage, 0)
                                     : -1;
            // A page of -1 covers both a missing controller and an unassigned id, so inside this
            // block the controller is not null.
            if (bar != nullptr && !bar->isShowing() && page != -1)
            {
                const auto id = static_cast<uint32_t>(page);
                // The BROWSE page's item, wherever later pages put it in the normalized range.
                constexpr double kBrowsePage = 4.0;
                ParamInterface* pages = mController->GetParamInterface(id);
                const std::size_t items = pages != nullptr && pages->IsList() ? pages->GetItemCount() : 0;
                // Items are spread evenly over 0 to 1: with 6 items, item 4 sits at 4 / 5 = 0.8,
                // and with 5 items at 1.0. One item or none would divide by zero or wrap around,
                // hence the fixed 1.0.
                const float browse = items > 1 ? static_cast<float>(kBrowsePage / static_cast<double>(items - 1)) : 1.0f;
                // Begin and end enclose the edit so that it counts as one complete gesture.
                mController->BeginEdit(ChangeSource::kSystem, id);
                mController->performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(browse));
                mController->EndEdit(ChangeSource::kSystem, id);
            }
            builder->FocusSearchBar();
        }
        return true;
    }
    if (mods.isShiftDown() && (code == 'R' || code == 'r'))
    {
        // Without the debug mode file the key is reported as unused, and the search ends here: it
        // does not go on to the note keyboard.
        if (!VeziVarozedOra::DeclarativeUI::UIBuilder::ReadModeFile("debug"))
            return false;
        GetRebuildHelper().Arm(this, 100);
        return true;
    }
    if (mods.isShiftDown() && (code == 'D' || code == 'd'))
    {
        if (!VeziVarozedOra::DeclarativeUI::UIBuilder::ReadModeFile("debug") || builder == nullptr)
            return false;
        if (builder->GetDebugWindow() != nullptr)
            builder->CloseDebugWindow();
        else
            builder->OpenDebugWindow();
        // Takes the keyboard back from the debug window, so the same shortcut keeps reaching this
        // view.
        grabKeyboardFocus();
        return true;
    }
    if (code == juce::KeyPress::escapeKey && !mods.isAnyModifierKeyDown())
    {
        if (builder != nullptr)
            if (auto* store = dynamic_cast<VeziVarozedOra::SoundStore::SoundStore*>(builder->GetComponent(kSoundStoreName)))
                CloseSoundStore(*store);
        if (ZirovViewComp* root = GetRoot())
            root->EmitKeyPressedEchap();
        return true;
    }
    // Only in the standalone application; in a plug-in host these keys pass on.
    if (mController != nullptr && mController->IsStandaloneHost() && mods.isCtrlDown())
    {
        UndoSystem& undo = mController->GetUndoSystem();
        const bool redo = (mods.isShiftDown() && (code == 'Z' || code == 'z')) || code == 'Y' || code == 'y';
        const bool undoKey = !mods.isShiftDown() && (code == 'Z' || code == 'z');
        // With nothing to undo or redo, the key is not used up here and goes on to the handlers
        // below.
        if ((undoKey && undo.CanUndo()) || (redo && undo.CanRedo()))
        {
            // The step's name is read before the move changes the current index.
            const int index = undo.GetCurrentIndex() + (undoKey ? 0 : 1);
            // Undo names the current step, redo the one after it: at index 4, undo announces step
            // 4 and redo step 5.
            ShowStatus(UndoStatusText(undo.GetTransactionName(index), !undoKey), kUndoStatusMs);
            if (undoKey)
                undo.Undo();
            else
                undo.Redo();
            return true;
        }
    }
    if (mKeyboard != nullptr && mKeyboard->HandleKeyPress(key))
        return true;
    return HandleZoomKey(key);
}

bool ZirovBaseView::HandleZoomKey(const juce::KeyPress& key)
{
    ZirovUIBuilder* builder = GetZirovUIBuilder();
    if (builder == nullptr || !key.getModifiers().isCtrlDown())
        return false;
    // Ctrl and "=" too: the key that carries "+" on most layouts, without Shift. Under X11
    // the number pad's keys come with the code of their symbol ('+', or XK_hyphen for the
    // minus) rather than the number pad's: their text tells them.
    const int code = key.getKeyCode();
    const juce::juce_wchar text = key.getTextCharacter();
    const bool plus = code == '+' || code == '=' || code == juce::KeyPress::numberPadAdd || text == '+';
    const bool minus = code == '-' || code == juce::KeyPress::numberPadSubtract || text == '-';
    if (plus)
    {
        builder->SelectNextResolution();
        return true;
    }
    if (minus)
    {
        builder->SelectPreviousResolution();
        return true;
    }
    return false;
}

// JUCE reports that some key changed but not which one, so the keyboard has to find the released
// keys itself. Returning false lets other components see the change too.
bool ZirovBaseView::keyStateChanged(bool isKeyDown)
{
    if (!isKeyDown && mKeyboard != nullptr)
        mKeyboard->ReleaseKeysUp();
    return false;
}

// Key releases go to whichever window has the focus next, so a note held at this moment would
// never get its release and would keep sounding.
void ZirovBaseView::focusLost(FocusChangeType)
{
    if (mKeyboard != nullptr)
        mKeyboard->ReleaseAllKeys();
}

// The focus can also move within the view, for example into a text field, with the same risk of
// hanging notes.
void ZirovBaseView::focusOfChildComponentChanged(FocusChangeType)
{
    if (mKeyboard != nullptr)
        mKeyboard->ReleaseAllKeys();
}

void ZirovBaseView::timerCallback()
{
    juce::ComponentPeer* peer = getPeer();
    // The peer is tested before isMinimised is called on it; with no native window the view counts
    // as neither visible nor focused.
    const bool visible = mParentWindow != nullptr && peer != nullptr && isShowing() && !peer->isMinimised();
    const bool focused = peer != nullptr && peer->isFocused();
    ApplyWindowState(visible, focused);
}

void ZirovBaseView::ApplyWindowState(bool visible, bool focused)
{
    if (visible != mWindowVisible.load())
    {
        // Stored before the callback runs, so a callback that asks IsWindowVisible gets the new
        // state.
        mWindowVisible = visible;
        if (mController != nullptr && mEditorCalls.mVisibilityChanged)
            mEditorCalls.mVisibilityChanged(visible);
    }
    // Leaves only after visibility has been dealt with, so a change of visibility alone is still
    // reported.
    if (focused == mWindowFocused.load())
        return;
    mWindowFocused = focused;
    // Another window took the keyboard: a tooltip left up would hang over it.
    if (!focused)
        if (ZirovUIBuilder* builder = GetZirovUIBuilder())
        {
            if (builder->mContext.mParamTooltipManager != nullptr)
                builder->mContext.mParamTooltipManager->Hide(kTooltipHideMs);
            if (builder->mContext.mTextTooltipManager != nullptr)
                builder->mContext.mTextTooltipManager->Hide(kTooltipHideMs);
        }
}

// The limit counts bytes with the opening quote but without the closing part. A 149-byte
// description makes 150 and stays whole; one of 150 bytes makes 151, so the text is cut at byte
// 147 and the dots bring it back to 150.
std::string ZirovBaseView::UndoStatusText(const std::string& description, bool redo)
{
    std::string text = "\"" + description;
    if (text.size() > kUndoStatusMaxChars)
    {
        // Byte cut is the first one dropped. If it is a continuation byte (top bits 10), cut moves
        // back to the character's first byte, so the whole character is dropped and the text gets
        // slightly shorter than the limit.
        std::size_t cut = kUndoStatusMaxChars - 3;
        // Never through the middle of a UTF-8 sequence.
        while (cut > 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text = text.substr(0, cut) + "...";
    }
    return text + (redo ? "\" Redone !" : "\" Undone !");
}

void ZirovBaseView::ShowStatus(const std::string& text, int ms)
{
    ZirovUIBuilder* builder = GetZirovUIBuilder();
    auto* area = builder != nullptr ? dynamic_cast<VeziVarozedOra::MessageManager*>(
                                          builder->GetComponent(VeziVarozedOra::DeclarativeUI::UIBuilder::kMessageAreaName))
                                    : nullptr;
    if (area == nullptr)
        return;
    // A newer announcement replaces one still held.
    area->stopTimer(VeziVarozedOra::MessageManager::kHoldTimer);
    area->HoldNotification(text, ms);
}

// The visible page and the open store are two separate states; either can hold without the other,
// so each is tested on its own.
void ZirovBaseView::CloseSoundStore(VeziVarozedOra::SoundStore::SoundStore& store)
{
    if (store.isVisible())
        store.Close({});
    // Closing a store that is not open would still run the close steps (pack stage, search,
    // preset restore): only an open one is closed.
    if (store.GetStoreController().IsStoreOpen())
        store.OnStoreOpened(0);
}

bool ZirovBaseView::RebuildGui()
{
    if (mController == nullptr || !mEditorCalls.mLoadGui || mController->GetPlugInPresetManager() == nullptr)
        return false;
    // Checked before the old root is dropped, so the throw leaves the current GUI in place.
    if (mController->GetPlugInPresetManager()->FindBrowserController() == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    // The view lets go of the old root before the load, so it holds no pointer to a component the
    // load may replace.
    SetViewComp(nullptr);
    const bool built = mEditorCalls.mLoadGui();
    // The controller's root is taken up whatever the load returned; the return value alone tells
    // whether the document built.
    if (ZirovViewComp* root = mController->GetRootView())
    {
        SetViewComp(root);
        // Forced, because a rebuild is not a resize started by the root and would be ignored
        // otherwise.
        SyncHostWindowSize(true);
        root->ResetDisplayScale();
    }
    return built;
}

void ZirovBaseView::OpenAboutBox()
{
    if (ZirovUIBuilder* builder = GetZirovUIBuilder())
        builder->OpenAboutBox();
}

void ZirovBaseView::SetListener(VeziVarozedOra::IStandaloneHostListener* listener)
{
    StandaloneHostNotifier::SetListener(listener);
    if (ZirovViewComp* root = GetRoot())
        root->EmitSetAudioSettingsEnabled(1);
}

void ZirovBaseView::paint(juce::Graphics& g)
{
    BaseView::paint(g);
    // The flag limits the report to one line for the life of the view, however often it is
    // attached.
    if (!mFirstPaintLogged)
    {
        mFirstPaintLogged = true;
        CLog::GetInstance()->Log("timing", CLog::kNotice, "First paint of the editor ", NowMs() - mCreatedMs,
                                 " ms after createView");
    }
}

// The view can outlive its controller because the host holds its own reference. Afterwards the
// remaining methods find null pointers and empty callbacks, which they test before use.
void ZirovBaseView::ForgetController()
{
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        stopTimer();
        if (ZirovViewComp* root = GetRoot(); root != nullptr && root->GetBaseView() == this)
        {
            root->ReleaseOpenGLContext();
            root->SetBaseView(nullptr);
        }
        SetViewComp(nullptr);
        BaseView::SetUIBuilder(nullptr);
        DetachFromDesktop();
        mKeyboard.reset();
    }
    mFrameRunLoop.reset();
    mController = nullptr;
    // Drops the stored functions along with whatever they captured; RebuildGui and
    // ApplyWindowState test them before a call.
    mEditorCalls = {};
    if (controller != nullptr)
    {
        Steinberg::Vst::EditController* owner = controller;
        // The base class's counted pointer is cleared before the release: the release may destroy
        // the controller, and the base destructor would otherwise release it a second time.
        controller = nullptr;
        owner->release();
    }
}
}
