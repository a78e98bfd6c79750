// The suite's tests build widgets and actions from GUI documents: the factories get the editor's
// rows before the first test, as the plug-in shell gives them before its first editor.
#include "vezivarozedora/src/Catalogue/EditorCatalogue.h"

#include <gtest/gtest.h>

namespace
{
class EditorCatalogueEnvironment : public testing::Environment
{
public:
    void SetUp() override { Velmora::VeziVarozedOra::InstallEditorCatalogue(); }
};

[[maybe_unused]] testing::Environment* const kEditorCatalogueEnvironment =
    testing::AddGlobalTestEnvironment(new EditorCatalogueEnvironment);
}
