#pragma once

#include "platform/aax/AAX.h"

// Properties of an algorithm component, owned by the host.
class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() = default;
    virtual AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) = 0;
};
