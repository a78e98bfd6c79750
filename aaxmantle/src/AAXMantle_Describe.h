#pragma once

#include "platform/aax/AAX.h"
#include "platform/aax/AAX_Registration.h"

class AAX_IComponentDescriptor;

// The one algorithm component: context fields, stems, MIDI nodes, properties and the process
// procedure. The effect itself is declared by GetEffectDescriptions.
AAX_Result AAXMantle_DescribeAlgorithmComponent(AAX_IComponentDescriptor* component);

// The native process procedure: renders every instance context between the bounds.
void AAXMantle_AlgorithmProcessFunction(void* const inInstancesBegin[], const void* inInstancesEnd);
