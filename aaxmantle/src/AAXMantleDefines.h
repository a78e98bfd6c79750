#pragma once

#include "platform/aax/AAX.h"

// The wrapper's identity and the plug-in file it hosts, fixed at build time.
constexpr const char* VST_PLUGIN_NAME = "Solvane V3";
// "vst3" hosts the plug-in through VST 3; "vst" would select VST 2 hosting.
constexpr const char* file_extension = "vst3";
constexpr const char* AAX_BUNDLE_ID = "com.velmora.aax.solvanev3";
constexpr const char* GIT_REVISION = "000e5d7";
constexpr const char* WRAPPER_VERSION = "1.3.6";
constexpr const char* MANUFACTURER_NAME = "Velmora";

constexpr AAX_CTypeID cWrapper_ProductID = AAX_FourCC('S', 'O', 'L', '3');
constexpr AAX_CTypeID cWrapper_ManufacturerID = AAX_FourCC('V', 'e', 'l', 'm');
