#pragma once

#include "platform/aax/AAX.h"

// The host's side of parameter automation: a plug-in asks the host for a value, and the host
// answers by updating the parameter (possibly right away, from inside the request).
class AAX_IAutomationDelegate
{
public:
    virtual ~AAX_IAutomationDelegate() = default;
    virtual AAX_Result TouchParameter(AAX_CParamID id) = 0;
    virtual AAX_Result ReleaseParameter(AAX_CParamID id) = 0;
    virtual AAX_Result PostSetValueRequest(AAX_CParamID id, double normalizedValue) = 0;
};
