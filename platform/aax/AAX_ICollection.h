#pragma once

#include "platform/aax/AAX.h"

class AAX_IEffectDescriptor;

// What the host collects of a plug-in library: its effects and its package.
class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;
    // Null when the host cannot make one; owned by the collection.
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) = 0;
    virtual AAX_Result SetManufacturerName(const char* name) = 0;
    virtual AAX_Result AddPackageName(const char* name) = 0;
    virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
};
