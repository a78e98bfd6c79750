#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/ViewComp.h"

#include <climits>
#include <map>
#include <memory>
#include <string>

namespace Velmora::WrapperLib
{
class ZirovBaseView;

// The editor's root component: the GUI document is built into it, and it carries the plug-in's
// named signals and slots for the document's widgets, the sizing policy that keeps the editor on
// its screen, and the link to the editor view that shows it in the host's window. One per
// controller, created before the document is built and moved into every new editor view.
// Message thread only.
class ZirovViewComp : public VeziVarozedOra::DeclarativeUI::ViewComp
{
public:
    static constexpr const char* kComponentName = "ZIROV_VIEW_COMP";
    static constexpr int kSizeUpdateMs = 100;
    // The height the editor may always take, at render scale 1.
    static constexpr int kMinimumSpaceBelow = 1150;
    // Room kept for the host's own bars when the size is optimised.
    static constexpr int kOptimiseMargin = 68;
    // The least height an optimised editor keeps, however little room its screen has.
    static constexpr int kOptimiseMinimumHeight = 500;

    class SizeUpdaterTimer : public juce::Timer
    {
    public:
        explicit SizeUpdaterTimer(ZirovViewComp& root) : mRoot(root) {}
        void timerCallback() override { mRoot.UpdateSize(); }

    private:
        ZirovViewComp& mRoot;
    };

    explicit ZirovViewComp(const std::string& name = kComponentName);
    ~ZirovViewComp() override;

    // Stores the view, adds this component to it and sizes it; with an editor view the size
    // updater runs every 100 ms, and "BaseViewLoaded" is emitted for any view given.
    void SetBaseView(VeziVarozedOra::DeclarativeUI::BaseView* view);
    ZirovBaseView* GetZirovBaseView() const;
    void UpdateSize();
    // The editor view's UI builder fits the editor to its screen (its optimise option).
    bool HasOptimiseOption() const;
    // "CurrentGuiVariation" with the splash image of the name ("" hides it).
    void ShowSplash(const std::string& name);
    static std::string SplashPath(const std::string& name);

    int GetSpaceBelowOnScreen() const override;
    void LayoutChildren() override;
    // The editor view takes this component's size, flagged as resizing from the root; the new
    // height.
    int ResizeBaseView();
    void FitBaseViewToSize() override { ResizeBaseView(); }
    void InheritOpenGLRenderer() override;
    bool canRenderNow() override;

    // Anti-aliasing (multisampling) and the frame limit of the OpenGL context, from the editor
    // settings.
    void SetAntiAliasing(bool on);
    void SetFrameLimit(int framesPerSecond);
    int GetFrameLimit() const { return mFrameLimit; }
    bool GetAntiAliasing() const { return mAntiAliasing; }

    void SetAttached(bool attached) { mAttached = attached; }
    bool IsAttached() const { return mAttached; }
    bool CanOptimizeSize() const { return mCanOptimise; }
    void RequestOptimizeSize() { mOptimiseRequested = true; }
    int GetLastAppliedHeight() const { return mLastAppliedHeight; }
    float GetDisplayScaleFactor() const { return mDisplayScaleFactor; }
    void ResetDisplayScale() { mLastDisplayScale = 0.0; }
    // Per part index, whether its slot view was built.
    void SetPartBuildValid(int part, bool valid) { mPartBuildValid[part] = valid; }
    bool IsPartBuildValid(int part) const;
    SizeUpdaterTimer* GetSizeUpdater() const { return mSizeUpdater.get(); }

    // The signals the controller and the editor view emit.
    void EmitCurrentSlotEdited(int slot) { (*mCurrentSlotEdited)(slot); }
    void EmitSlotLoaded() { (*mSlotLoaded)(); }
    void EmitCurrentGuiBuildInvalid() { (*mCurrentGuiBuildInvalid)(); }
    void EmitKeyPressedEchap() { (*mKeyPressedEchap)(); }
    void EmitSetAudioSettingsEnabled(int enabled) { (*mSetAudioSettingsEnabled)(enabled); }
    void EmitGuiLoaded() { (*mGuiLoaded)(); }

private:
    template <VeziVarozedOra::DeclarativeUI::SignalType K>
    using Signal = std::unique_ptr<VeziVarozedOra::DeclarativeUI::SignalOf<K>>;

    std::unique_ptr<SizeUpdaterTimer> mSizeUpdater;
    Signal<VeziVarozedOra::DeclarativeUI::e_void_string> mCurrentGuiVariation;
    Signal<VeziVarozedOra::DeclarativeUI::e_void_void> mCurrentGuiBuildInvalid;
    Signal<VeziVarozedOra::DeclarativeUI::e_void_int> mCurrentSlotEdited;
    Signal<VeziVarozedOra::DeclarativeUI::e_void_void> mSlotLoaded;
    Signal<VeziVarozedOra::DeclarativeUI::e_void_void> mKeyPressedEchap;
    Signal<VeziVarozedOra::DeclarativeUI::e_void_int> mSetAudioSettingsEnabled;
    Signal<VeziVarozedOra::DeclarativeUI::e_void_void> mGuiLoaded;
    Signal<VeziVarozedOra::DeclarativeUI::e_void_int> mCanOptimizeSizeSignal;
    Signal<VeziVarozedOra::DeclarativeUI::e_void_void> mBaseViewLoaded;
    float mDisplayScaleFactor = 1.0f;
    int mLastAppliedHeight = INT_MAX;
    double mLastDisplayScale = 0.0;
    bool mAttached = false;
    bool mCanOptimise = false;
    bool mRepaintAfterUpdate = false;
    bool mOptimiseRequested = false;
    bool mResizingBaseView = false;
    bool mAntiAliasing = false;
    int mFrameLimit = kFrameRate;
    std::map<int, bool> mPartBuildValid;
};
}
