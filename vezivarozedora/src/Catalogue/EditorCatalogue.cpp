/*
 * Fills the widget factory, the action factory and the builder hooks from the three catalogues.
 */
#include "vezivarozedora/src/Catalogue/EditorCatalogue.h"

#include "vezivarozedora/src/Catalogue/ActionCatalogue.h"
#include "vezivarozedora/src/Catalogue/EditorHooks.h"
#include "vezivarozedora/src/Catalogue/WidgetCatalogue.h"

#include <mutex>

namespace Velmora::VeziVarozedOra
{
void InstallEditorCatalogue()
{
    // If an Install call throws, call_once leaves the flag unset, and the next caller runs all
    // three again.
    static std::once_flag installed;
    std::call_once(installed, [] {
        DeclarativeUI::WidgetFactory::Install(DeclarativeUI::WidgetCatalogueRows());
        DeclarativeUI::ActionFactory::Install(DeclarativeUI::ActionCatalogueRows());
        DeclarativeUI::BuilderHooks::Install(DeclarativeUI::EditorBuilderHooks());
    });
}
}
