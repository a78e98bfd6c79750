// The shared library the AAX host loads: its registration entry point. The classes live in the
// core so that the tests link them directly.
#include "platform/aax/AAX_Registration.h"

extern "C" __attribute__((visibility("default"))) AAX_Result AAX_GetEffectDescriptions(AAX_ICollection* collection)
{
    return GetEffectDescriptions(collection);
}
