#pragma once

#include "vezivarozedora/src/DeclarativeUI/BuilderHooks.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// The builder's hooks over the editor's views and actions: message area, tooltip managers,
// sample memories, sliders, tabbed-group pages, developer window, about panel, search bar and
// error popup. InstallEditorCatalogue installs them.
BuilderHooks EditorBuilderHooks();
}
