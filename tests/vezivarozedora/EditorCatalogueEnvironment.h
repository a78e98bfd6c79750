#pragma once

// A suite whose tests build widgets and actions from GUI documents includes this once (in a file
// of its own, so that the registration runs): the factories get the editor's rows before the
// first test, as the plug-in shell gives them before its first editor.
#include "vezivarozedora/src/Catalogue/EditorCatalogue.h"

#include <gtest/gtest.h>

namespace SolvaneTest
{
class EditorCatalogueEnvironment : public testing::Environment
{
public:
    void SetUp() override { Velmora::VeziVarozedOra::InstallEditorCatalogue(); }
};

inline testing::Environment* const kEditorCatalogueEnvironment =
    testing::AddGlobalTestEnvironment(new EditorCatalogueEnvironment);
}
