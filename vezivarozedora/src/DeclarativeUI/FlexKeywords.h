#pragma once

#include "vezivarozedora/src/DeclarativeUI/KeywordTable.h"

#include <string>

// Keywords of the flex container (DeclarativeUI::Flex): its XML attributes and the tables that
// turn its alignment and wrap texts into numbers. The tables exist once per process.
namespace Velmora::VeziVarozedOra::FlexKeywords
{
static const std::string kDirection = "direction";
static const std::string kHorizontalAlign = "horizontal-align";
static const std::string kVerticalAlign = "vertical-align";
static const std::string kAlignItems = "align-items";
static const std::string kWrap = "wrap";
static const std::string kReverse = "reverse";
static const std::string kIgnoreVisibleState = "ignore-visible-state";
static const std::string kIgnoreOwnVisibleState = "ignore-own-visible-state";
static const std::string kForceScaleResize = "force-scale-resize";
static const std::string kAdaptToChildrenLength = "adapt-to-children-length";
static const std::string kAnimateResize = "animate-resize";
static const std::string kAnimationDuration = "animation-duration";
static const std::string kEasingType = "easing-type";
static const std::string kAnimationFramesPerSecond = "animation-frames-per-second";
// Read by the widget factory when it builds a status bar.
static const std::string kTimeToHide = "time-to-hide";

// Main axis.
extern const KeywordTable kJustifyContent;
// Cross axis, between lines.
extern const KeywordTable kAlignContent;
extern const KeywordTable kAlignItemsValues;
extern const KeywordTable kWrapValues;
// A child's own cross-axis alignment ("align-self" of a widget).
extern const KeywordTable kAlignSelfValues;
}
