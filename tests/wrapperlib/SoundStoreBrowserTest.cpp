// The plug-in controller's choice of preset browser: the store's variant only for a product
// that asks for it, which this one does not.
#include "ControllerTestRig.h"

#include "common/TempDir.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"
#include "wrapperlib/src/Preset/PresetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace SolvaneTest;
using Velmora::VeziVarozedOra::SoundStore::SoundStoreController;

TEST(SoundStoreBrowser, TheStoreBrowserIsMadeOnlyWhenAskedFor)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    EXPECT_FALSE(rig.Controller().WantsSoundStoreController());
    TempDir dir;
    const std::string db = (dir.Path() / "db.db3").string();
    for (const bool store : {false, true, false})
    {
        bool isStore = !store;
        bool made = false;
        rig.OnMessageThread([&] {
            rig.Controller().CreatePresetBrowserController(db, {"Solvane"}, store);
            auto* browser = rig.Controller().GetPlugInPresetManager()->FindBrowserController();
            made = browser != nullptr;
            isStore = dynamic_cast<SoundStoreController*>(browser) != nullptr;
        });
        EXPECT_TRUE(made);
        EXPECT_EQ(isStore, store);
    }
}
