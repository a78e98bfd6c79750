// The plug-in controller's choice of preset browser: the store's variant only for a product
// that asks for it, which this one does not.
#include "ControllerTestRig.h"

#include "common/TempDir.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"
#include "wrapperlib/src/Preset/PresetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
        // Both flags start at the opposite of what the round expects, so a lambda that never ran
        // fails the checks. The rounds share one controller, so the browser has to change from
        // plain to store and back again.
        bool isStore = !store;
        bool made = false;
        rig.OnMessageThread([&] {
            rig.Controller().CreatePresetBrowserController(db, {"Solvane"}, store);
            auto* browser = rig.Controller().GetPlugInPresetManager()->FindBrowserController();
            made = browser != nullptr;
            // A missing browser also casts to null and would pass for the plain variant; made
            // tells the two apart.
            isStore = dynamic_cast<SoundStoreController*>(browser) != nullptr;
        });
        EXPECT_TRUE(made);
        EXPECT_EQ(isStore, store);
    }
}

TEST(SoundStoreBrowser, TheCatalogueUrlOfThePreferencesConnectsTheStoreToItsServer)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TempDir dir;
    const std::string db = (dir.Path() / "db.db3").string();
    // No URL, a URL that may not be fetched, a loopback one; and a browser without the store.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false}, {"http://packs.example.org/catalogue.json", false}, {"http://127.0.0.1:9/catalogue.json", true}};
    // The cases share one rig and each makes a new store browser, so a connection made in one case
    // can't count for the next.
    for (const auto& [url, connected] : cases)
    {
        bool transport = !connected;
        bool source = !connected;
        rig.OnMessageThread([&, url = url] {
            rig.Controller().CreatePresetBrowserController(db, {"Solvane"}, true);
            // The case without a URL writes no preference, so it has to stay first: a value
            // written by an earlier case could still be set.
            if (!url.empty())
                rig.Controller().GetSlotPreferences(0).SetDataValue("SoundStoreCatalogueUrl", url.data(), url.size());
            rig.Controller().ConnectSoundStore();
            auto* store = dynamic_cast<SoundStoreController*>(
                rig.Controller().GetPlugInPresetManager()->FindBrowserController());
            // This assertion leaves only the lambda. Both flags then keep the wrong value they
            // started with, and the checks after it fail too.
            ASSERT_NE(store, nullptr);
            transport = store->GetPackTransport() != nullptr;
            source = store->GetCatalogueSource() != nullptr;
        });
        EXPECT_EQ(transport, connected) << url;
        EXPECT_EQ(source, connected) << url;
    }
    // The loopback URL was the last one written, yet connecting must leave a plain browser as it
    // is.
    bool unchanged = false;
    rig.OnMessageThread([&] {
        rig.Controller().CreatePresetBrowserController(db, {"Solvane"}, false);
        rig.Controller().ConnectSoundStore();
        unchanged = dynamic_cast<SoundStoreController*>(
                        rig.Controller().GetPlugInPresetManager()->FindBrowserController()) == nullptr;
    });
    EXPECT_TRUE(unchanged);
}
