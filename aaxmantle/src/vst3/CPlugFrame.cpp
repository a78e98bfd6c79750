#include "aaxmantle/src/vst3/CPlugFrame.h"

#include "basictools/CLog.h"
#include "platform/aax/AAX_IViewContainer.h"

using namespace Steinberg;

tresult PLUGIN_API CPlugFrame::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPlugFrame::iid))
    {
        addRef();
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPlugFrame::release()
{
    const uint32 count = --mRefCount;
    if (count == 0)
        delete this;
    return count;
}

tresult PLUGIN_API CPlugFrame::resizeView(IPlugView*, ViewRect* newSize)
{
    if (!newSize)
        return kInvalidArgument;
    const int32 w = newSize->right - newSize->left;
    const int32 h = newSize->bottom - newSize->top;
    VELMORA_LOG("gui", CLog::kInfo, "Plugin ask to resize width=", w, " height=", h);
    if (mContainer)
    {
        AAX_Point size;
        size.vert = static_cast<float>(h);
        size.horz = static_cast<float>(w);
        mContainer->SetViewSize(size);
    }
    return kResultOk;
}
