#pragma once

namespace Velmora::VeziVarozedOra
{
// Puts the rows of every widget and action family into the builder's factories, and the
// builder's hooks over them (message area, tooltips, sample memories...). The GUI core
// knows none of the concrete views; whoever builds an editor from a GUI document (the plug-in
// shell, the tools, the test suites) calls this first. Only the first call installs; later ones
// (from any thread) return at once.
void InstallEditorCatalogue();
}
