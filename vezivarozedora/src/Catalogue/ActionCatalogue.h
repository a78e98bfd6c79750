#pragma once

#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"

#include <span>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// Every element name of the "actions" section with the creation of its action, sorted by name:
// the rows InstallEditorCatalogue puts into the action factory.
std::span<const ActionFactory::Row> ActionCatalogueRows();
}
