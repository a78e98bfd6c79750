#pragma once

#include "public.sdk/source/vst/vsteditcontroller.h"
#include "vezivarozedora/src/DeclarativeUI/BaseView.h"
#include "vezivarozedora/src/Services/StandaloneHostNotifier.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Velmora::WrapperLib
{
class BaseController;
class ComputerKeyboard;
class HostRunLoopDriver;
class ZirovUIBuilder;
class ZirovViewComp;
class ZoomKeyCatcher;
}

namespace Velmora::VeziVarozedOra::SoundStore
{
class SoundStore;
}

namespace Velmora::WrapperLib
{
// The editor view the host embeds: a JUCE component placed into the host's X11 window, carrying
// the editor's root component (ZirovViewComp) that the GUI document was built into. The root
// decides the size; the view keeps the host window in step with it, reports its visibility and
// keyboard focus to the controller and routes the keyboard (shortcuts, zoom, computer-keyboard
// notes). When the document did not build, the base view's error screen shows the builder's text.
//
// The component lives on the JUCE message thread: attached and removed run there (directly when
// the host's UI thread is the message thread, else under its lock). A frame that offers a run loop
// drives the message thread while the view is open. On X11 JUCE's peer takes the keys itself:
// there is no message hook to install.
//
// The maker's standalone application sets itself as the view's listener: the editor then offers
// its audio settings, and asks the application for them (OpenAudioSettings).
class ZirovBaseView : public Steinberg::Vst::EditorView,
                      public VeziVarozedOra::DeclarativeUI::BaseView,
                      public VeziVarozedOra::StandaloneHostNotifier,
                      public juce::Timer
{
public:
    // The size used when there is no root to follow.
    static constexpr Steinberg::int32 kDefaultWidth = 800;
    static constexpr Steinberg::int32 kDefaultHeight = 480;
    static constexpr int kTimerMs = 100;
    // The undo and redo announcements on the status line.
    static constexpr int kUndoStatusMs = 2000;
    static constexpr std::size_t kUndoStatusMaxChars = 150;
    // Tooltips go this long after the window lost the keyboard.
    static constexpr int kTooltipHideMs = 50;
    // The store page Escape closes.
    static constexpr const char* kSoundStoreName = "Sound Store";

    ZirovBaseView(BaseController* controller, const Steinberg::ViewRect* rect, ZirovUIBuilder* builder,
                  ZirovViewComp* root, bool guiBuilt);
    ~ZirovBaseView() override;

    // ---- IPlugView ----
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel(float) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                            Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    // The controller's hooks around parameter edits; nothing to do here.
    virtual void OnEndEdit(uint32_t, uint64_t) {}
    virtual void OnBeginEdit(uint32_t, uint64_t) {}
    virtual void OnValueCommitted(uint32_t, uint64_t) {}
    void OpenAboutBox();
    // The application listens: the root tells the document that audio settings can be opened.
    void SetListener(VeziVarozedOra::IStandaloneHostListener* listener) override;

    // ---- component ----
    bool keyPressed(const juce::KeyPress& key) override;
    // Ctrl + "+", "=" or the number pad's plus: the next size; Ctrl + "-" or the number pad's
    // minus: the one before. Also reached from a focused text field inside the view.
    bool HandleZoomKey(const juce::KeyPress& key);
    bool keyStateChanged(bool isKeyDown) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void LayoutChildren() override;
    bool Rebuild() override { return RebuildGui(); }
    bool CanRenderOpenGLNow() override { return mOptions[0] != 0; }
    void timerCallback() override;
    // What the timer found: visibility goes to the controller; losing the keyboard focus hides
    // the tooltips.
    void ApplyWindowState(bool visible, bool focused);
    // The announcement of an undo (or redo) of the step so described: quoted, cut to 150
    // characters with "...".
    static std::string UndoStatusText(const std::string& description, bool redo);
    // The text on the builder's status line, held for ms; nothing without one.
    void ShowStatus(const std::string& text, int ms);

    // Rebuilds slot 0's GUI from its document; the new root becomes this view's. False without
    // controller, its editor calls or preset manager; throws std::runtime_error without a preset browser.
    bool RebuildGui();
    // This component and the host window take the root's size (only while the root resizes
    // unless forced).
    void SyncHostWindowSize(bool force);
    void SetResizingFromRoot(bool on);
    bool IsResizingFromRoot() const { return mResizingFromRoot; }

    // What the view hands back to the controller's editor half, which sets them when it
    // creates the view: the window shown or hidden, and a fresh build of slot 0's document
    // (true when it built).
    struct EditorCalls
    {
        std::function<void(bool visible)> mVisibilityChanged;
        std::function<bool()> mLoadGui;
    };
    void SetEditorCalls(EditorCalls calls) { mEditorCalls = std::move(calls); }

    // The controller is going (terminate): the component goes and the view no longer calls it.
    void ForgetController();
    BaseController* GetController() const { return mController; }
    ZirovViewComp* GetRoot() const;
    void SetRoot(ZirovViewComp* root);
    ZirovUIBuilder* GetZirovUIBuilder() const;
    void SetUIBuilder(ZirovUIBuilder* builder);
    // The JUCE component shown while attached (this view), or null.
    juce::Component* GetComponent();
    void* GetParentWindow() const { return mParentWindow; }
    bool IsWindowVisible() const { return mWindowVisible.load(); }
    bool IsWindowFocused() const { return mWindowFocused.load(); }
    ComputerKeyboard* GetComputerKeyboard() const { return mKeyboard.get(); }
    // Time of construction (the controller's createView), for the first-paint report.
    int64_t GetCreationTicksMs() const { return mCreatedMs; }

    void paint(juce::Graphics& g) override;

private:
    void DetachFromDesktop();
    // Its page and the store behind it, when open.
    static void CloseSoundStore(VeziVarozedOra::SoundStore::SoundStore& store);

    BaseController* mController = nullptr;
    EditorCalls mEditorCalls;
    void* mParentWindow = nullptr;
    bool mKeyHandled = false;
    bool mResizingFromRoot = false;
    int mBaseHeight = 0;
    uint8_t mOptions[2] = {1, 1};
    std::unique_ptr<ComputerKeyboard> mKeyboard;
    std::unique_ptr<ZoomKeyCatcher> mZoomKeys;
    std::unique_ptr<HostRunLoopDriver> mFrameRunLoop;
    std::atomic<bool> mWindowVisible{false};
    std::atomic<bool> mWindowFocused{false};
    int64_t mCreatedMs = 0;
    bool mFirstPaintLogged = false;
};
}
