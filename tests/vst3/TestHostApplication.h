/*
 * Presents a fixed host identity to a plug-in under test. The reference count never moves, so the
 * test that creates the object owns it and must keep it alive while the plug-in holds a pointer. A
 * derived host answers its own interfaces in queryInterface and then falls back to this one.
 */
#pragma once

// The host context a test hands a plug-in: it answers its application name, and whatever a
// derived host adds.
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <cstddef>
#include <string>
#include <utility>

namespace SolvaneTest
{
class TestHostApplication : public Steinberg::Vst::IHostApplication
{
public:
    explicit TestHostApplication(std::u16string name = u"Solvane Test Host") : mName(std::move(name)) {}
    virtual ~TestHostApplication() = default;

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
    {
        std::size_t i = 0;
        // Stops at 127 characters because String128 holds 128 and needs one for the terminator;
        // the 17-character default name gets its zero at index 17.
        for (; i < mName.size() && i < 127; ++i)
            name[i] = static_cast<Steinberg::Vst::TChar>(mName[i]);
        name[i] = 0;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IHostApplication)
        QUERY_INTERFACE(iid, obj, Steinberg::Vst::IHostApplication::iid, Steinberg::Vst::IHostApplication)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
    Steinberg::uint32 PLUGIN_API release() override { return 1000; }

private:
    std::u16string mName;
};
}
