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

// The extra drawables a component may carry as child elements, and their attributes.
namespace Velmora::VeziVarozedOra::DrawableKeywords
{
static const std::string kLine = "line";
static const std::string kX1 = "x1";
static const std::string kX2 = "x2";
static const std::string kY1 = "y1";
static const std::string kY2 = "y2";
static const std::string kLineColor = "line-color";
static const std::string kLineThickness = "line-thickness";
static const std::string kArrowWidth = "arrow-width";
static const std::string kArrowLength = "arrow-length";
static const std::string kStraightLine = "straight-line";
static const std::string kDrawableImage = "drawable-image";
static const std::string kBgImage = "bg-image";
static const std::string kFgColor = "fg-color";
}
