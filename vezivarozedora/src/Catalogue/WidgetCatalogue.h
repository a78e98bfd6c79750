#pragma once

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <span>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// Every element name of the "components" section with the creation of its widget, sorted by
// name: the rows InstallEditorCatalogue puts into the widget factory.
std::span<const WidgetFactory::Row> WidgetCatalogueRows();
}
