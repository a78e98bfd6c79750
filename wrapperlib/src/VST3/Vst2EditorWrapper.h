#pragma once

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AudioEffectX.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace WrapperLib
{
// The VST 2 editor of the adapter: hosts the controller's "editor" view in the host's window and
// passes the view's resize wishes to the host. The view is made on demand and released on close.
class Vst2EditorWrapper : public AEffEditor, public Steinberg::IPlugFrame
{
public:
    Vst2EditorWrapper(AudioEffectX* owner, Steinberg::Vst::IEditController* controller);
    ~Vst2EditorWrapper() override;
    Vst2EditorWrapper(const Vst2EditorWrapper&) = delete;
    Vst2EditorWrapper& operator=(const Vst2EditorWrapper&) = delete;

    // AEffEditor
    bool getRect(ERect** rect) override;
    bool open(void* ptr) override;
    void close() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    bool onWheel(float distance) override;

    // IPlugFrame: the host is asked first; the view gets its size only when the host agrees.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) SMTG_OVERRIDE;

    // Owned by the effect, not counted.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

    Steinberg::IPlugView* getView() const { return mView; }

private:
    bool CreateView();

    AudioEffectX* mOwner = nullptr;
    Steinberg::IPtr<Steinberg::Vst::IEditController> mController;
    Steinberg::IPtr<Steinberg::IPlugView> mView;
    Steinberg::ViewRect mViewRect{};
    ERect mERect{};
};
}
