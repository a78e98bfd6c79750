// The UI builder on arbitrary GUI documents: sections (constants, styles, shared components,
// resolutions applied afterwards, actions and connections), the component tree, macro elements
// around components, parameter attributes and every attribute the generic widgets read. A
// failed build is expected; a crash, a hang or an exception out of BuildUI is not.
#include "FuzzFolder.h"
#include "vezivarozedora/src/Catalogue/EditorCatalogue.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Velmora::VeziVarozedOra::DeclarativeUI;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Never shut down: at exit JUCE's shutdown list may already be gone before a static
    // initialiser's destructor walks it.
    static const auto* gui = new juce::ScopedJuceInitialiser_GUI;
    (void)gui;
    Velmora::VeziVarozedOra::InstallEditorCatalogue();
    // A "webbrowser" element must not start a browser engine for every input.
    static const int noBrowser = setenv("SOLVANE_WEB_BROWSER", "0", 1);
    (void)noBrowser;
    const std::string& folder = SolvaneFuzz::FuzzFolder("gui-document");
    SolvaneFuzz::EmptyFolder(folder);
    const std::string path = folder + "/Fuzz_gui.xml";
    SolvaneFuzz::WriteInput(path, data, size);

    SmartComponent root(UIBuilder::kRootComponentName);
    UIBuilder builder;
    builder.SetRootComponent(&root);
    // Strict names and the used-components file, as in development mode.
    builder.SetOptions(UIBuilder::kOptionStrict | UIBuilder::kOptionRecordUsedComponents);
    builder.mContext.mTextConstants["PARAM_IDX"] = "";
    // A document that names the older product's slot is built as that slot is: the factory
    // makes its older editors there.
    const bool olderSlot = std::string(reinterpret_cast<const char*>(data), size).find("older-slot") != std::string::npos;
    if (olderSlot)
        builder.mContext.mSlot = 1;
    (void)builder.BuildUI(path, olderSlot ? "Ebonine" : "", false);
    // Every listed size, then one that is not.
    const auto resolutions = builder.mContext.mResolutions;
    for (const auto& resolution : resolutions)
        builder.SetResolution(resolution.mName);
    builder.SetResolution("1%");
    // Whatever was built must stay consistent with what the builder keeps by name.
    for (const auto& [name, component] : builder.mContext.mComponents)
        if (component != nullptr && component != &root && component->getParentComponent() == nullptr)
            std::abort();
    return 0;
}
