#pragma once

#include "platform/aax/AAX.h"

class AAX_IComponentDescriptor;

// The host's record of one effect. Owned by the host.
class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() = default;
    // Null when the host cannot make one.
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddName(const char* name) = 0;
    virtual AAX_Result AddCategory(uint32_t category) = 0;
    // proc is a creation function; id says which (AAX_EProcPtrID).
    virtual AAX_Result AddProcPtr(void* proc, int32_t id) = 0;
};
