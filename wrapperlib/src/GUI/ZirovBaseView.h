#pragma once

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <memory>

namespace juce
{
class Component;
}

namespace Velmora::WrapperLib
{
class BaseController;
class HostRunLoopDriver;

// The editor view the host embeds: a JUCE component placed into the host's X11 window. Its
// content is the editor's root view once the GUI description is built; until then it shows the
// instrument's name and version on a plain background.
//
// The component lives on the JUCE message thread: attached and removed run there (directly when
// the host's UI thread is the message thread, else under its lock). A frame that offers a run loop
// drives the message thread while the view is open.
class ZirovBaseView : public Steinberg::Vst::EditorView
{
public:
    static constexpr Steinberg::int32 kDefaultWidth = 800;
    static constexpr Steinberg::int32 kDefaultHeight = 480;

    ZirovBaseView(BaseController* controller, const Steinberg::ViewRect& rect);
    ~ZirovBaseView() override;

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;

    // The controller is going (terminate): the component goes and the view no longer calls it.
    void ForgetController();
    // The JUCE component shown while attached, or null.
    juce::Component* GetComponent() const;

private:
    class Content;

    void DestroyContent();

    std::unique_ptr<Content> mContent;
    std::unique_ptr<HostRunLoopDriver> mFrameRunLoop;
};
}
