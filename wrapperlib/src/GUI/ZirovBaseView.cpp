#include "wrapperlib/src/GUI/ZirovBaseView.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/X11WindowAtoms.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/HostRunLoopDriver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

namespace Velmora::WrapperLib
{
using namespace Steinberg;

class ZirovBaseView::Content : public juce::Component
{
public:
    Content(std::string name, std::string detail) : mName(std::move(name)), mDetail(std::move(detail))
    {
        setOpaque(true);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xFF1E2226));
        const auto area = getLocalBounds().reduced(24);
        g.setColour(juce::Colour(0xFFE8E2D0));
        g.setFont(juce::Font(36.0f, juce::Font::bold));
        g.drawText(mName, area.withHeight(48), juce::Justification::centredLeft);
        g.setColour(juce::Colour(0xFF9AA4AE));
        g.setFont(juce::Font(16.0f));
        g.drawMultiLineText(mDetail, area.getX(), area.getY() + 80, area.getWidth());
        g.setColour(juce::Colour(0xFFD08A3C));
        g.fillRect(area.getX(), area.getY() + 56, 120, 3);
    }

private:
    juce::String mName;
    juce::String mDetail;
};

ZirovBaseView::ZirovBaseView(BaseController* controller, const ViewRect& rect) : EditorView(controller, nullptr)
{
    setRect(rect);
}

ZirovBaseView::~ZirovBaseView()
{
    DestroyContent();
    mFrameRunLoop.reset();
}

tresult PLUGIN_API ZirovBaseView::isPlatformTypeSupported(FIDString type)
{
    return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API ZirovBaseView::setFrame(IPlugFrame* frame)
{
    const tresult result = EditorView::setFrame(frame);
    auto* owner = static_cast<BaseController*>(controller);
    // A frame's run loop drives the message thread while the view is open, unless the host
    // context already does.
    if (frame == nullptr)
        mFrameRunLoop.reset();
    else if (!mFrameRunLoop && owner != nullptr && !owner->IsDrivenByHostRunLoop())
    {
        FUnknownPtr<Linux::IRunLoop> runLoop(frame);
        if (runLoop)
            mFrameRunLoop = HostRunLoopDriver::Attach(runLoop);
    }
    return result;
}

tresult PLUGIN_API ZirovBaseView::attached(void* parent, FIDString type)
{
    if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue)
        return kResultFalse;
    auto* owner = static_cast<BaseController*>(controller);
    if (owner == nullptr)
        return kResultFalse;
    try
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        // A request naming atom 0 would be the host's X error, fatal under Xlib's default handler.
        if (!VeziVarozedOra::X11WindowAtoms::PrepareJuceDisplay())
            return kResultFalse;
        const std::string detail = "Version 3.9.1.1843\n" + std::to_string(owner->getParameterCount()) +
                                   " parameters" +
                                   (owner->GetHostName().empty() ? std::string() : "\nHost: " + owner->GetHostName());
        // While the view is built the macros refresh their labels and ignore part-tab changes.
        struct Reapplying
        {
            ParamMappingMgr* mMacros;
            explicit Reapplying(ParamMappingMgr* macros) : mMacros(macros)
            {
                if (mMacros != nullptr)
                    mMacros->SetReapplyMode(true);
            }
            ~Reapplying()
            {
                if (mMacros != nullptr)
                    mMacros->SetReapplyMode(false);
            }
            Reapplying(const Reapplying&) = delete;
            Reapplying& operator=(const Reapplying&) = delete;
        } reapplying(owner->GetParamMappingMgr());
        mContent = std::make_unique<Content>(owner->GetInstrumentName(), detail);
        mContent->setSize(getRect().getWidth(), getRect().getHeight());
        mContent->setVisible(true);
        mContent->addToDesktop(juce::ComponentPeer::windowIgnoresKeyPresses, parent);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "editor not attached: ", e.what());
        DestroyContent();
        return kResultFalse;
    }
    return EditorView::attached(parent, type);
}

tresult PLUGIN_API ZirovBaseView::removed()
{
    DestroyContent();
    return EditorView::removed();
}

void ZirovBaseView::DestroyContent()
{
    if (!mContent)
        return;
    VeziVarozedOra::MessageThread::ScopedAccess access;
    mContent->removeFromDesktop();
    mContent.reset();
}

void ZirovBaseView::ForgetController()
{
    DestroyContent();
    mFrameRunLoop.reset();
    if (controller != nullptr)
    {
        Steinberg::Vst::EditController* owner = controller;
        controller = nullptr;
        owner->release();
    }
}

juce::Component* ZirovBaseView::GetComponent() const
{
    return mContent.get();
}
}
