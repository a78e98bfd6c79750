#pragma once

#include "platform/aax/AAX.h"

// The host's window that holds the plug-in editor.
class AAX_IViewContainer
{
public:
    enum EViewContainer_Type : int32_t
    {
        eViewContainer_Type_NULL = 0,
        eViewContainer_Type_NSView = 1,
        eViewContainer_Type_UIView = 2,
        eViewContainer_Type_HWND = 3,
        // The Linux form: the native pointer carries an X11 window id.
        eViewContainer_Type_X11 = 4
    };

    virtual ~AAX_IViewContainer() = default;
    virtual int32_t GetType() = 0;
    virtual void* GetPtr() = 0;
    virtual AAX_Result SetViewSize(AAX_Point& size) = 0;
};
