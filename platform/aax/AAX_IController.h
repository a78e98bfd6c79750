#pragma once

#include "platform/aax/AAX.h"

class AAX_IAutomationDelegate;

// The host's services for one instance.
class AAX_IController
{
public:
    virtual ~AAX_IController() = default;
    virtual AAX_Result GetSampleRate(float* rate) const = 0;
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
    virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const = 0;
    virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const = 0;
    // Hands a packet to the instance's context field; the host copies the data.
    virtual AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) = 0;
    // Null when the host does not automate parameters.
    virtual AAX_IAutomationDelegate* GetAutomationDelegate() = 0;
};
