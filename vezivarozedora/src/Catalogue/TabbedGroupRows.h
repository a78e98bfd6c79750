#pragma once

#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// "tabbed_group" and "resizable_tabbed_group": the parameter-bound class when the first
// "default" child names a "param", then the group's attributes and its pages.
std::unique_ptr<ISmartComponentListener> CreateTabbedGroup(const ActionRequest& request);
// The pages of a tabbed group from the element's "controller" children, then the first page its
// "default" child names, then the parameter check under the strict option. Nothing for an
// action that is no tabbed group. The builder's ReadTabbedGroupPages comes here.
void ReadTabbedGroupPages(UIBuilder& builder, ISmartComponentListener* action, UIBuilder::Node* element,
                          const std::string& actionName);
}
