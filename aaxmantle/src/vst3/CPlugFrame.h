#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <atomic>

class AAX_IViewContainer;

// The frame given to the plug-in's editor: its resize requests go to the AAX view container.
class CPlugFrame : public Steinberg::IPlugFrame
{
public:
    explicit CPlugFrame(AAX_IViewContainer* container) : mContainer(container) {}
    virtual ~CPlugFrame() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefCount; }
    Steinberg::uint32 PLUGIN_API release() override;
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

private:
    std::atomic<Steinberg::uint32> mRefCount{1};
    AAX_IViewContainer* mContainer;
};
