#pragma once

#include "basictools/XMLReadContext.h"

#include <memory>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
class IMidiAssignmentManager;
class ISlider;

namespace DeclarativeUI
{
struct WidgetRequest;
class SmartComponent;
}

// The slider factory. The view is the element's name, or for a "slider" element its "view"
// attribute; the type is its "type" attribute (both looked up on the element, then on its
// predefined style, constants resolved). The pair picks one composition, whose Create builds
// the slider. Never none: an unknown view or type, or a failing Create, throws CException.
std::unique_ptr<ISlider> MakeSlider(rapidxml::xml_node<char>* node, const std::string& title,
                                    IMidiAssignmentManager* manager, XMLReadContext& context);

// One of the seven view names other than "slider", exactly.
bool IsSliderViewName(const std::string& elementName);

// The widget factory's row for "slider" and the view names: the slider reads its own children.
std::unique_ptr<DeclarativeUI::SmartComponent> MakeSliderWidget(const DeclarativeUI::WidgetRequest& request);
}
