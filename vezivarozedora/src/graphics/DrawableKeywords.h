#pragma once

#include <string>

// Text attributes of drawables, read by the drawable's reader and table and by the widget
// base's XML reader.
namespace Velmora::VeziVarozedOra::DrawableKeywords
{
static const std::string kTextMultiline = "text-multiline";
static const std::string kTextFitted = "text-fitted";
static const std::string kFittedMaxLines = "fitted-max-lines";
static const std::string kFittedHorizontalSqueeze = "fitted-horizontal-squeeze";
static const std::string kTextGlow = "text-glow";
}
