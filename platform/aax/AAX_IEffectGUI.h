#pragma once

#include "platform/aax/AAX.h"

class AAX_IEffectParameters;
class AAX_IController;
class AAX_ITransport;
class AAX_IViewContainer;

// The editor of one effect instance, called by the host on its main thread.
class AAX_IEffectGUI
{
public:
    virtual ~AAX_IEffectGUI() = default;
    virtual AAX_Result Initialize(AAX_IEffectParameters* parameters, AAX_IController* controller,
                                  AAX_ITransport* transport) = 0;
    virtual AAX_Result Uninitialize() = 0;
    // A container opens the editor's window; null closes it.
    virtual AAX_Result SetViewContainer(AAX_IViewContainer* container) = 0;
    virtual AAX_Result GetViewSize(AAX_Point* size) const = 0;
    virtual AAX_Result TimerWakeup() = 0;
    virtual AAX_Result ParameterUpdated(AAX_CParamID identifier) = 0;
};
