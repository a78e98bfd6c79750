#pragma once

#include "platform/aax/AAX.h"

class AAX_ICollection;

// What a plug-in library defines: its description function, which fills the host's collection.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);

// The registration entry point a library exports for the host, by this name; it calls
// GetEffectDescriptions.
using AAX_RegistrationEntry = AAX_Result (*)(AAX_ICollection* collection);
constexpr const char* kAAX_RegistrationEntryName = "AAX_GetEffectDescriptions";
