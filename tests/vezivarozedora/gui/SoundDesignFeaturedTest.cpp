// The Featured page of the sound design window: the moves of a list, where a drop lands and
// when the insertion bar shows, the counts by type and designer, the featured-list files (their
// paths, what a foreign file may not do, and a list kept when its file is refused), the page's
// columns, the choosers' folder, and on the screen presets dragged from the pack into a list
// and along it.
#include "common/FileBytes.h"
#include "vezivarozedora/PresetBrowserRig.h"

#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/sounddesign/ContentWindow.h"
#include "vezivarozedora/src/sounddesign/DraggableListBoxItem.h"
#include "vezivarozedora/src/sounddesign/FeaturedListFile.h"
#include "vezivarozedora/src/sounddesign/FeaturedPresetList.h"
#include "vezivarozedora/src/sounddesign/InfoFeatured.h"
#include "vezivarozedora/src/sounddesign/MovePresetInList.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"
#include "vezivarozedora/src/sounddesign/TabOrganize.h"

#include "XTestPointer.h"
// Xlib's status code, not the status kind.
#undef Success

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;

namespace
{
namespace fs = std::filesystem;

using FeaturedManager = SolvaneTest::TextPrefsManager;

// Remembers the presets it is asked to load instead of loading them.
class LoadRecordingBrowser : public PresetBrowser::PresetBrowserController
{
public:
    using PresetBrowser::PresetBrowserController::PresetBrowserController;
    // One entry per call, in call order, written as part, path and flags with spaces between, so a
    // test can compare a whole load with one string such as "0 <path> 3".
    std::vector<std::string> mLoaded;
    bool LoadPresetFromPath(uint32_t part, const std::string& path, int flags) override
    {
        // Returning true tells the caller the load worked, so the code that follows a successful
        // load runs although no preset was read.
        mLoaded.push_back(std::to_string(part) + " " + path + " " + std::to_string(flags));
        return true;
    }
};

// Builds a preset tree in a temporary folder and a browser controller over it. Tests first write
// their presets and set factoryRoot, then call Open, which hands the roots to the controller and
// refreshes the results. Looking up an Id needs Open to have run.
struct FeaturedRig
{
    // Declared first because members are initialised in declaration order: exports below builds
    // its path from files.temp. It is also destroyed last, so the database that the controller
    // refers to outlives the manager.
    SolvaneTest::BrowserRig files;
    FeaturedManager manager;
    // Borrowed: the manager receives the controller in Open. Null before Open, and not to be used
    // once the controller has been taken from the manager again.
    LoadRecordingBrowser* browser = nullptr;
    std::string exports = (files.temp.Path() / "exports").string();

    FeaturedRig()
    {
        // The export folder is created before its path goes into the preferences, because a start
        // folder that doesn't exist is not used by the choosers.
        manager.mSoundDesign = true;
        fs::create_directories(exports);
        manager.mTexts["SoundDesign_export_folder_path"] = exports;
    }
    // Drops the controller while the manager it holds a pointer to is still whole, instead of
    // leaving that to the manager's own teardown.
    ~FeaturedRig() { manager.SetBrowserController(nullptr); }

    // A preset of the bank with its type and designer.
    void Preset(const std::string& origin, const std::string& bank, const std::string& name, const std::string& type,
                const std::string& designer)
    {
        // files.Preset writes a plain preset and returns its path; the record is then read back,
        // given its type and designer, and written over the same file. A failed ASSERT leaves this
        // helper, not the calling test, which goes on with a preset missing.
        const std::string path = files.Preset(origin, bank, name);
        PresetData record;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, record, 0));
        record.mId.mType = type;
        record.mId.mSoundDesigner = designer;
        ASSERT_TRUE(PresetData::WritePresetFile(path, record));
    }

    // Factory presets of their own root, as the plug-in's bundle ships them; empty for none.
    std::string factoryRoot;

    void Open()
    {
        // The folders have to be known before the refresh at the end, which is what makes the
        // presets available to the tests. The resources folder and the factory root are therefore
        // set on the controller before it is handed over.
        manager.SetRelativeFolder(files.root);
        auto owned = std::make_unique<LoadRecordingBrowser>(files.db, std::vector<std::string>{"Solvane"}, &manager);
        owned->SetResourcesFolder(files.root + "/resources");
        if (!factoryRoot.empty())
            owned->SetFactoryPresetsRoot(factoryRoot);
        // Taken before the move, since owned is null afterwards.
        browser = owned.get();
        manager.SetBrowserController(std::move(owned));
        browser->InitFilterControllers(false);
        browser->RefreshResults(true, false);
    }

    PresetDataId Id(const std::string& origin, const std::string& bank, const std::string& name)
    {
        // The name is the file's name without any extension. A path that isn't known still gives
        // an id back, so tests that depend on the lookup compare mName before they use it.
        return browser->GetPresetInfoByPath(files.root + "/Solvane V3/" + origin + "/" + bank + "/" + name);
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        // Goes into the temporary folder itself, not into exports. Binary mode keeps the bytes as
        // given, and the unnamed stream is closed at the end of its statement, so the file is
        // complete when the path is returned.
        const std::string path = (files.temp.Path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// A preset with no file behind it, for tests that only move, list or count. It carries the same 6
// that the tests pass to their SoundDesigner.
PresetDataId MemoryPreset(const std::string& name, const std::string& type = "Bass", const std::string& designer = "Ann")
{
    PresetDataId id("Pads", name, type, designer);
    id.mInstrumentId = 6;
    return id;
}

std::vector<std::string> Names(const std::vector<PresetDataId>& list)
{
    // Keeps the list's order, so comparing with the result checks order, duplicates and length at
    // once.
    std::vector<std::string> names;
    for (const PresetDataId& id : list)
        names.push_back(id.mName);
    return names;
}

void FeaturedPump(int ms)
{
    // Runs the message loop for a while. triggerClick only posts a message, so without pumping the
    // button's handler would not have run when the next line checks its effect.
    SolvaneTest::XTestPointer::Pump(ms);
}
}

// Covers the ends as well as the plain moves. A target past either end is clamped (0 to 9 puts a
// last, 4 to -7 puts e first), a source outside the list changes nothing, and 1 to 0 leaves the
// order alone because b would go before the element at 1, which is b itself.
TEST(SoundDesignFeatured, MovePresetInListRotatesBetweenFromAndTo)
{
    struct Case
    {
        int from, to;
        std::string expected;
    };
    // With to = drop row - 1: down, the element ends at to; up, before the element at to + 1.
    for (const Case& c : {Case{0, 2, "bcade"}, Case{0, 4, "bcdea"}, Case{4, 0, "aebcd"}, Case{4, -1, "eabcd"},
                          Case{3, 1, "abdce"}, Case{2, 2, "abcde"}, Case{1, 0, "abcde"}, Case{0, 9, "bcdea"},
                          Case{4, -7, "eabcd"}, Case{5, 0, "abcde"}, Case{-1, 2, "abcde"}})
    {
        // Built anew for every case because the move changes the list in place.
        std::vector<PresetDataId> list;
        for (char name : std::string("abcde"))
            list.push_back(MemoryPreset(std::string(1, name)));
        MovePresetInList(list, c.from, c.to);
        std::string order;
        for (const PresetDataId& id : list)
            order += id.mName;
        EXPECT_EQ(order, c.expected) << c.from << " -> " << c.to;
    }
    // With no elements even source 0 is out of range, so the call must leave the list alone rather
    // than touch a first element.
    std::vector<PresetDataId> empty;
    MovePresetInList(empty, 0, 0);
    EXPECT_TRUE(empty.empty());
}

TEST(SoundDesignFeatured, DropRowAndInsertionBar)
{
    // The row is the y within the content, y - viewportTop + scroll, divided by 35 and rounded to
    // the nearest boundary. So 52 gives 1.49 and row 1, 53 gives 1.51 and row 2, and 70 with a
    // scroll of 35 gives 105 / 35 = 3. The result stays within 0 and rows, so an empty list gives
    // 0.
    struct DropCase
    {
        int viewportTop, scroll, y, rows, expected;
    };
    // Row height 35: the nearest boundary; clamped to the rows counted.
    for (const DropCase& c : {DropCase{0, 0, 70, 5, 2}, DropCase{0, 0, 52, 5, 1}, DropCase{0, 0, 53, 5, 2},
                              DropCase{0, 0, 0, 5, 0}, DropCase{0, 0, 900, 5, 5}, DropCase{0, 35, 70, 5, 3},
                              DropCase{10, 0, 80, 5, 2}, DropCase{0, 0, -60, 5, 0}, DropCase{0, 0, 40, 0, 0}})
        EXPECT_EQ(DraggableListBox::DropRow(35, c.viewportTop, c.scroll, c.y, c.rows), c.expected)
            << c.viewportTop << " " << c.scroll << " " << c.y << " " << c.rows;
    // The bar after more than half a row, either way.
    for (const auto& [moved, shown] : {std::pair{17, false}, std::pair{18, true}, std::pair{-17, false},
                                       std::pair{-18, true}, std::pair{0, false}})
        EXPECT_EQ(DraggableListBox::ShowsBar(35, 100, 100 + moved), shown) << moved;
    // The bar sits 2 px above its boundary: y 60 rounds to boundary 2, so 70 - 2 = 68, and y 400
    // is capped at boundary 5, so 175 - 2 = 173. With 20 rows the content is 700 high and can
    // scroll 400 in a 300 high list; fraction 1.0 leaves 400 mod 35 = 15 and fraction 0.5 leaves
    // 200 mod 35 = 25, which shift the bar up.
    struct BarCase
    {
        int rows, y, listHeight;
        double fraction;
        int expected;
    };
    // Nearest boundary, capped at the last row; the scroll's remainder within a row.
    for (const BarCase& c : {BarCase{5, 60, 300, 0.0, 68}, BarCase{5, 50, 300, 0.0, 33}, BarCase{5, 400, 300, 0.0, 173},
                             BarCase{20, 60, 300, 1.0, 68 - 15}, BarCase{20, 60, 300, 0.5, 68 - 25}})
        EXPECT_EQ(DraggableListBox::BarTop(35, c.rows, c.y, c.listHeight, c.fraction), c.expected)
            << c.rows << " " << c.y << " " << c.fraction;
}

TEST(SoundDesignFeatured, PageColumnsAndNamedListLayout)
{
    // The layout needs no manager, so null is enough here.
    SoundDesigner core(nullptr, 6);
    TabOrganize page(&core);
    page.setSize(960, 600);
    // Three equal columns with a margin of 15 and gaps of 30: 15 + 290 + 30 = 335, 335 + 290 + 30
    // = 655, and 655 + 290 = 945 leaves 15 of the 960. The height is 600 - 2 * 15 = 570.
    EXPECT_EQ(page.GetSourceListBox().getBounds(), juce::Rectangle<int>(15, 15, 290, 570));
    EXPECT_EQ(page.GetCandidateList().getBounds(), juce::Rectangle<int>(335, 15, 290, 570));
    EXPECT_EQ(page.GetFeaturedList().getBounds(), juce::Rectangle<int>(655, 15, 290, 570));
    EXPECT_EQ(page.GetSourceListBox().getComponentID(), "Source");
    EXPECT_EQ(page.GetFeaturedList().GetListBox().getComponentID(), "Featured");
    EXPECT_EQ(page.GetCandidateList().GetListBox().getComponentID(), "Candidate");
    EXPECT_EQ(page.GetSourceListBox().getRowHeight(), 35);

    // 290 x 570: m 9, rows 17 high; "Infos" opens the counts above the bottom row.
    FeaturedPresetList& list = page.GetCandidateList();
    // The top row is filled from margin to margin: 9 + 68 = 77 for the title, and 77 + 204 = 281 =
    // 290 - 9. The bottom row starts at 570 - 9 - 17 = 544 and is split into halves of 136. The
    // list box takes what lies between, 544 - 26 = 518.
    EXPECT_EQ(list.GetImportButton().getBounds(), juce::Rectangle<int>(9, 9, 68, 17));
    EXPECT_EQ(list.GetTitle().getBounds(), juce::Rectangle<int>(77, 9, 204, 17));
    EXPECT_EQ(list.GetInfosButton().getBounds(), juce::Rectangle<int>(9, 544, 136, 17));
    EXPECT_EQ(list.GetExportButton().getBounds(), juce::Rectangle<int>(145, 544, 136, 17));
    EXPECT_EQ(list.GetListBox().getBounds(), juce::Rectangle<int>(9, 26, 272, 518));
    EXPECT_FALSE(list.GetPanel().isVisible());
    list.GetInfosButton().triggerClick();
    FeaturedPump(30);
    ASSERT_TRUE(list.GetPanel().isVisible());
    // Asked from the panel instead of written as a number, because the height follows the type
    // label.
    const int p = list.GetPanel().GetWantedHeight();
    EXPECT_EQ(p, list.GetPanel().GetTypeLabel().getHeight() + 4) << "no designer yet";
    // The open panel stands on the bottom row and takes its height from the lower end of the list
    // box, whose top stays at 26.
    EXPECT_EQ(list.GetPanel().getBounds(), juce::Rectangle<int>(9, 544 - p, 272, p));
    EXPECT_EQ(list.GetListBox().getBounds(), juce::Rectangle<int>(9, 26, 272, 518 - p));
    list.GetInfosButton().triggerClick();
    FeaturedPump(30);
    // Closing gives the panel an empty rectangle, so it takes no room from the list box.
    EXPECT_EQ(list.GetPanel().getBounds(), juce::Rectangle<int>());
}

TEST(SoundDesignFeatured, WindowHasTheFeaturedPageUnlessValidatorOnly)
{
    for (const bool validator : {false, true})
    {
        FeaturedRig rig;
        // Set before the ContentWindow is built, as the tab names are read straight after its
        // construction.
        rig.manager.mValidator = validator;
        rig.Open();
        ContentWindow content(&rig.manager, 1920.0f, 1040.0f);
        const juce::StringArray names = content.GetTab().getTabNames();
        // One check for both cases: the comparison must be true for a normal window and false for
        // a validator, whose second tab, if there is one, must not be this page.
        EXPECT_EQ(names.size() > 1 && names[1] == "Featured", !validator) << names.joinIntoString(",").toStdString();
        if (validator)
            continue;
        // Selecting the tab must also reach the shared state: the core's currentTab follows and
        // the toolbar's button is hidden.
        content.GetTab().setCurrentTabIndex(1);
        EXPECT_EQ(content.GetCore().currentTab, 1);
        EXPECT_FALSE(content.GetToolbar().GetButton().isVisible());
        EXPECT_NE(dynamic_cast<TabOrganize*>(content.GetTab().getTabContentComponent(1)), nullptr);
    }
}

// Counts from an import; removing presets with their "x": a designer's line goes with their
// last preset, a type's stays at 0.
TEST(SoundDesignFeatured, CountsByTypeAndDesigner)
{
    FeaturedRig rig;
    rig.Preset("Factory", "Pads", "Alpha", "Pad", "Ann");
    rig.Preset("Factory", "Pads", "Beta", "Pad", "Bob");
    rig.Preset("Factory", "Pads", "Gamma", "Lead", "Ann");
    rig.Open();
    SoundDesigner core(&rig.manager, 6);
    FeaturedPresetList list(&core, "Featured");
    // Rows get components only where the list box shows them, so without a size the remove buttons
    // used below would not exist.
    list.setSize(290, 570);

    InfoFeatured& panel = list.GetPanel();
    // The two maps start differently: types hold each known type from the beginning, designers are
    // added as their presets arrive.
    EXPECT_EQ(panel.GetTypes().count("Pad"), 1u) << "every known type at 0";
    EXPECT_EQ(panel.GetTypes().at("Pad"), 0);
    EXPECT_TRUE(panel.GetDesigners().empty());
    // Remembered before the import, so the later size checks show that neither importing nor
    // removing adds or drops a type.
    const std::size_t known = panel.GetTypes().size();
    EXPECT_GT(known, 5u);

    // Alpha stands twice in the file but must be listed and counted once: Alpha and Beta make 2
    // Pad, Gamma makes 1 Lead, and Ann has Alpha and Gamma, which is 2.
    const std::string file = rig.Write("three.xml", "<rootnode><item path=\"/Solvane V3/Factory/Pads/Alpha\"/>"
                                                    "<item path=\"/Solvane V3/Factory/Pads/Beta\"/>"
                                                    "<item path=\"/Solvane V3/Factory/Pads/Gamma\"/>"
                                                    "<item path=\"/Solvane V3/Factory/Pads/Alpha\"/></rootnode>");
    ASSERT_TRUE(list.ImportList(file)) << core.GetStatus().first;
    EXPECT_EQ(Names(list.GetPresets()), (std::vector<std::string>{"Alpha", "Beta", "Gamma"})) << "Alpha once";
    EXPECT_EQ(panel.GetTypes().at("Pad"), 2);
    EXPECT_EQ(panel.GetTypes().at("Lead"), 1);
    EXPECT_EQ(panel.GetTypes().size(), known);
    EXPECT_EQ(panel.GetDesigners(), (std::map<std::string, int>{{"Ann", 2}, {"Bob", 1}}));
    // The order is by name, from the end of the alphabet: Bob comes before Ann although Ann has
    // more presets.
    EXPECT_EQ(panel.GetDesignerLabel().getText(), "1 Bob\n2 Ann\n") << "designers in decreasing order";
    EXPECT_NE(panel.GetTypeLabel().getText().indexOf("2 Pad\n"), -1);
    EXPECT_NE(panel.GetTypeLabel().getText().indexOf("1 Lead\n"), -1);
    EXPECT_NE(panel.GetTypeLabel().getText().indexOf("0 Bass\n"), -1);

    // Looks the row up by name on each call, since a removal shifts the rows after it. It returns
    // right after the click because the list it is walking has changed by then.
    const auto remove = [&](const std::string& name) {
        for (std::size_t row = 0; row < list.GetPresets().size(); ++row)
            if (list.GetPresets()[row].mName == name)
            {
                auto* item = dynamic_cast<DraggableListBoxItem*>(
                    list.GetListBox().getComponentForRowNumber(static_cast<int>(row)));
                ASSERT_NE(item, nullptr) << name;
                item->GetRemoveButton().triggerClick();
                FeaturedPump(30);
                return;
            }
        FAIL() << name << " is not listed";
    };
    remove("Beta");
    EXPECT_EQ(core.GetStatus().first, "Removed Beta");
    EXPECT_EQ(Names(list.GetPresets()), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_EQ(panel.GetDesigners(), (std::map<std::string, int>{{"Ann", 2}})) << "Bob's line went";
    EXPECT_EQ(panel.GetDesignerLabel().getText(), "2 Ann\n");
    // Gamma was the one Lead, so that count falls to 0 while its key stays. Ann still has Alpha,
    // so her line stays at 1.
    remove("Gamma");
    EXPECT_EQ(panel.GetTypes().at("Lead"), 0) << "the type stays listed";
    EXPECT_NE(panel.GetTypeLabel().getText().indexOf("0 Lead\n"), -1);
    EXPECT_EQ(panel.GetTypes().size(), known);
    EXPECT_EQ(panel.GetDesigners().at("Ann"), 1);
}

// Exported paths name the instrument, origin, pack and preset; a second list reads them back.
// A file that is too large, does not parse or has no root leaves the list and says why; an
// item that climbs out of the presets is skipped; an empty list round-trips as an empty root.
TEST(SoundDesignFeatured, ListFileRoundTripAndRefusals)
{
    FeaturedRig rig;
    rig.Preset("Factory", "Pads", "Alpha", "Pad", "Ann");
    rig.Preset("Factory", "Keys", "Beta", "Keys", "Bob");
    rig.Preset("User", "Mine", "Gamma", "Lead", "Cid");
    // A real preset, so that the climbing items below, which lead to it, are left out because of
    // their path and not because nothing is there.
    rig.files.Preset("User", "Mine", "Secret");
    rig.Open();
    SoundDesigner core(&rig.manager, 6);
    FeaturedPresetList featured(&core, "Featured");
    featured.setSize(290, 570);
    for (const auto& [origin, bank, name] : {std::tuple{"Factory", "Pads", "Alpha"}, std::tuple{"Factory", "Keys", "Beta"},
                                             std::tuple{"User", "Mine", "Gamma"}})
    {
        featured.GetPresets().push_back(rig.Id(origin, bank, name));
        // Stops here if the lookup found nothing; otherwise a placeholder would be exported and
        // the failure would show up only later.
        ASSERT_EQ(featured.GetPresets().back().mName, name);
    }
    const std::string file = rig.exports + "/best.xml";
    ASSERT_TRUE(featured.ExportList(file));
    std::vector<std::string> items;
    std::string error;
    // Reads the file without a list in between, so the written paths and their order are checked
    // apart from the lookup that ImportList adds.
    ASSERT_TRUE(FeaturedListFile::Read(file, items, error)) << error;
    EXPECT_EQ(items, (std::vector<std::string>{"/Solvane V3/Factory/Pads/Alpha", "/Solvane V3/Factory/Keys/Beta",
                                               "/Solvane V3/User/Mine/Gamma"}));
    const std::string text = SolvaneTest::ReadBytes(file);
    EXPECT_NE(text.find("<rootnode>"), std::string::npos) << text;
    EXPECT_NE(text.find("<item path=\"/Solvane V3/Factory/Pads/Alpha\"/>"), std::string::npos) << text;

    FeaturedPresetList candidate(&core, "Candidate");
    candidate.setSize(290, 570);
    ASSERT_TRUE(candidate.ImportList(file)) << core.GetStatus().first;
    ASSERT_EQ(candidate.GetPresets().size(), 3u);
    // Compares whole ids, not just names, so the presets read back must equal the ones that were
    // exported, in the same order.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(candidate.GetPresets()[i] == featured.GetPresets()[i]) << i;
    EXPECT_EQ(candidate.GetListBox().getModel()->getNumRows(), 3);

    // Refused files: the list stays, the status says why.
    const std::vector<std::string> before = Names(candidate.GetPresets());
    std::string large = "<rootnode>";
    // Stops with the first item that passes the limit, and the closing tag then makes the XML well
    // formed. The size is thus the one reason to refuse this file.
    while (large.size() <= FeaturedListFile::kMaxBytes)
        large += "<item path=\"/Solvane V3/Factory/Pads/Alpha\"/>";
    large += "</rootnode>";
    // The status is a fragment to look for in the message. An empty file, a missing one and a
    // folder can't be read; an unclosed item and bare words don't parse; a file with just a
    // declaration and a comment parses but has no root.
    struct Refused
    {
        std::string file, status;
    };
    for (const Refused& c : {Refused{rig.Write("large.xml", large), "too large"},
                             Refused{rig.Write("broken.xml", "<rootnode><item path=\"/a\"></rootnode>"), "Failed to parse"},
                             Refused{rig.Write("empty.xml", ""), "Can't read"},
                             Refused{rig.Write("text.xml", "just words"), "Failed to parse"},
                             Refused{rig.Write("comment.xml", "<?xml version=\"1.0\"?><!-- none -->"), "holds no preset list"},
                             Refused{(rig.files.temp.Path() / "missing.xml").string(), "Can't read"},
                             Refused{rig.exports, "Can't read"}})
    {
        // The same candidate list goes through all the refusals, so a file that cleared or changed
        // it would also fail the checks of the cases after it.
        EXPECT_FALSE(candidate.ImportList(c.file)) << c.file;
        EXPECT_EQ(Names(candidate.GetPresets()), before) << c.file;
        EXPECT_EQ(core.GetStatus().second, Failure) << c.file;
        EXPECT_NE(core.GetStatus().first.find(c.status), std::string::npos) << core.GetStatus().first;
    }
    EXPECT_EQ(candidate.GetPanel().GetDesigners().size(), 3u) << "the counts stayed with the list";

    // Climbing items are skipped, Windows separators read, an unknown path listed once as not found.
    const std::string foreign =
        rig.Write("foreign.xml", "<rootnode><item path=\"/Solvane V3/User/Mine/../Mine/Secret\"/>"
                                 "<item path=\"/../presets/Solvane V3/User/Mine/Secret\"/>"
                                 "<item path=\"\\Solvane V3\\Factory\\Keys\\Beta\"/>"
                                 "<other path=\"/Solvane V3/Factory/Nope/One\"/><item path=\"/Solvane V3/Nope\"/>"
                                 "<item/></rootnode>");
    // Skipped items don't fail the import. The two paths with a ".." part make up the "skipped 2",
    // and the result replaces the earlier list: Alpha and Gamma are gone, and Beta is there
    // because the file names it.
    ASSERT_TRUE(candidate.ImportList(foreign)) << core.GetStatus().first;
    EXPECT_EQ(Names(candidate.GetPresets()), (std::vector<std::string>{"Beta", "Preset Not Found"}));
    EXPECT_NE(core.GetStatus().first.find("skipped 2"), std::string::npos) << core.GetStatus().first;

    // An empty list writes a childless root, which reads back as an empty list.
    FeaturedPresetList none(&core, "None");
    const std::string emptyFile = rig.exports + "/none.xml";
    ASSERT_TRUE(none.ExportList(emptyFile));
    // Unlike the zero-byte file refused above, a root without items is a valid list, so this
    // import succeeds and empties the candidate and its counts.
    ASSERT_TRUE(candidate.ImportList(emptyFile)) << core.GetStatus().first;
    EXPECT_TRUE(candidate.GetPresets().empty());
    EXPECT_TRUE(candidate.GetPanel().GetDesigners().empty());
    // A missing folder is not created on the way; the export fails and says so in the status.
    EXPECT_FALSE(none.ExportList(rig.exports + "/no/such/folder/x.xml"));
    EXPECT_EQ(core.GetStatus().second, Failure);

    // Without a browser nothing is read and the list stays.
    candidate.GetPresets().push_back(MemoryPreset("Kept"));
    rig.manager.SetBrowserController(nullptr);
    // The file is the good one imported earlier, so the missing controller is what makes this
    // fail. rig.browser must not be used from here on.
    EXPECT_FALSE(candidate.ImportList(file));
    EXPECT_EQ(core.GetStatus().first, "The preset Browser Controller hasn't been created yet");
    EXPECT_EQ(Names(candidate.GetPresets()), (std::vector<std::string>{"Kept"}));
}

TEST(SoundDesignFeatured, FileNamesAndTitles)
{
    // Both kinds of separator become an underscore while dots stay, so "../../etc/x" turns into
    // the single name ".._.._etc_x". A title that is empty, blank or just ".." gives the fallback
    // passed as second argument.
    for (const auto& [title, proposed] :
         {std::pair{"Best of", "Best of"}, std::pair{"../../etc/x", ".._.._etc_x"}, std::pair{"..", "Featured"},
          std::pair{"", "Featured"}, std::pair{"a\\b", "a_b"}, std::pair{"  ", "Featured"}})
        EXPECT_EQ(FeaturedListFile::ProposedName(title, "Featured"), proposed) << title;
    // The folder goes first, up to the last separator of either kind, then the last extension:
    // "Top.v2.xml" keeps "Top.v2", and the dot in the folder "/x.y" cuts nothing from "plain".
    for (const auto& [file, title] : {std::pair{"/x/Best of.xml", "Best of"}, std::pair{"C:\\lists\\Top.v2.xml", "Top.v2"},
                                      std::pair{"/x/plain", "plain"}, std::pair{"/x.y/plain", "plain"}})
        EXPECT_EQ(FeaturedListFile::TitleOfFile(file), title) << file;
    // An empty result means refused. A path is refused when one whole part is "..", wherever it
    // stands and whichever separator is used; "/a/..b/c" passes since "..b" is an ordinary name.
    // Accepted paths come back with forward slashes.
    for (const auto& [item, safe] : {std::pair{"/a/b", "/a/b"}, std::pair{"/a/../b", ""}, std::pair{"..", ""},
                                     std::pair{"\\a\\..\\b", ""}, std::pair{"/a/..b/c", "/a/..b/c"},
                                     std::pair{"/a/b/..", ""}, std::pair{"\\a\\b", "/a/b"}})
        EXPECT_EQ(FeaturedListFile::SafeItemPath(item), safe) << item;
}

// Both choosers start in the export folder; Export proposes the title as a file there, Import
// names the list after the file it read and leaves the title of a refused one.
TEST(SoundDesignFeatured, ChoosersStartInTheExportFolder)
{
    FeaturedRig rig;
    rig.Preset("Factory", "Pads", "Alpha", "Pad", "Ann");
    rig.Open();
    SoundDesigner core(&rig.manager, 6);
    FeaturedPresetList list(&core, "Featured");
    list.setSize(290, 570);
    list.GetPresets().push_back(rig.Id("Factory", "Pads", "Alpha"));
    // The slash would name a subfolder if it reached the file name, so the proposal below must
    // read "Best of_2026.xml".
    list.GetTitle().setText("Best of/2026");
    std::vector<std::string> asked;
    // Captured by reference: what it holds at the moment of a click is what the chooser returns,
    // and a default File stands for a cancelled one.
    juce::File answer;
    list.SetChooser([&](bool save, const std::string& title, const juce::File& start, const std::string& pattern,
                        std::function<void(const juce::File&)> done) {
        // Records each request as one line of mode, title, pattern and start path, then answers at
        // once, so no native dialog opens.
        asked.push_back(std::string(save ? "save " : "open ") + title + " " + pattern + " " +
                        start.getFullPathName().toStdString());
        done(answer);
    });
    // Differs from the proposed name on purpose: the list has to be written to the file chosen,
    // not to the one suggested.
    answer = juce::File(rig.exports + "/chosen.xml");
    list.GetExportButton().triggerClick();
    FeaturedPump(30);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "save Select a location *.xml " + rig.exports + "/Best of_2026.xml");
    EXPECT_TRUE(fs::exists(rig.exports + "/chosen.xml"));

    answer = juce::File(rig.Write("Top Ten.xml", "<rootnode><item path=\"/Solvane V3/Factory/Pads/Alpha\"/></rootnode>"));
    list.GetImportButton().triggerClick();
    FeaturedPump(30);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "open Choix du fichier *.xml " + rig.exports);
    EXPECT_EQ(list.GetTitle().getText(), "Top Ten");
    answer = juce::File(rig.Write("Broken.xml", "<rootnode"));
    list.GetImportButton().triggerClick();
    FeaturedPump(30);
    EXPECT_EQ(list.GetTitle().getText(), "Top Ten");
    EXPECT_EQ(Names(list.GetPresets()), (std::vector<std::string>{"Alpha"}));
    // Cancelled: nothing happens.
    answer = juce::File();
    // The title and list from the last good import must survive an empty answer as they did the
    // broken file.
    list.GetImportButton().triggerClick();
    FeaturedPump(30);
    EXPECT_EQ(Names(list.GetPresets()), (std::vector<std::string>{"Alpha"}));

    // Without the preference, or with a folder that went, the choosers start on the desktop.
    rig.manager.mTexts["SoundDesign_export_folder_path"] = rig.exports + "/gone";
    // The preference is read again when the folder is asked for, so changing the text after the
    // list was built is enough.
    EXPECT_NE(list.StartFolder().getFullPathName().toStdString(), rig.exports + "/gone");
}

// On the screen, as a designer drags: a pack preset dropped on the candidates' boundary between
// their second and third rows goes in between; dropped again it is refused; a candidate dragged
// below the third row moves there. The bar shows after more than half a row.
TEST(SoundDesignFeatured, DraggedOnTheScreenIntoAndAlongAList)
{
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "needs an X server of its own";
    FeaturedRig rig;
    rig.Open();
    SoundDesigner core(&rig.manager, 6);
    // The page and its source column work from this shared state, so the tab and the selection are
    // set before the page is built and told of the change.
    core.currentTab = 1;
    core.selection = {MemoryPreset("Source One", "Pad", "Ann"), MemoryPreset("Source Two", "Lead", "Bob")};
    TabOrganize page(&core);
    FeaturedPresetList& candidate = page.GetCandidateList();
    for (const char* name : {"C0", "C1", "C2", "C3"})
        candidate.GetPresets().push_back(MemoryPreset(name, "Keys", "Cid"));
    // The presets went straight into the vector, which the list box can't notice; it has to be
    // told to count its rows again.
    candidate.GetListBox().updateContent();
    page.setBounds(100, 100, 960, 600);
    SolvaneTest::XTestPointer pointer;
    ASSERT_TRUE(pointer.ShowWindow(page));
    page.OnStateChanged(1);
    FeaturedPump(100);
    ASSERT_EQ(page.GetSourcePresets().size(), 2u);

    DraggableListBox& box = candidate.GetListBox();
    // Screen positions are right only once the page is on the desktop, hence after ShowWindow. The
    // offset of 17 is the middle of the first 35 px row.
    const juce::Point<int> sourceRow = page.GetSourceListBox().getScreenPosition() + juce::Point<int>(80, 17);
    const juce::Point<int> listTop = box.getScreenPosition();
    // Drags from a point to dropY px below the list's top. If bars is given, it receives whether
    // the bar showed 17 and 18 px below the point of entry, either side of half a row, 17.5.
    const auto dragTo = [&](juce::Point<int> from, int dropY, std::vector<bool>* bars) {
        // Each step waits until the page's rows heard the drag there.
        const auto step = [&](juce::Point<int> to) { pointer.DragTo(page, to, true); };
        pointer.MoveTo(from);
        pointer.Button(true);
        // Two short moves on the row itself get the drag going before the pointer leaves for the
        // other list.
        step(from + juce::Point<int>(8, 0));
        step(from + juce::Point<int>(30, 0));
        const juce::Point<int> enter = listTop + juce::Point<int>(120, 10);
        step(enter + juce::Point<int>(-3, 0));
        step(enter);
        for (int dy : {17, 18})
        {
            step(enter + juce::Point<int>(0, dy));
            if (bars != nullptr)
                bars->push_back(box.IsBarShown());
        }
        step(listTop + juce::Point<int>(120, dropY));
        pointer.Button(false);
        FeaturedPump(150);
    };
    std::vector<bool> bars;
    // The list isn't scrolled, so 70 / 35 = 2: the preset lands before the row that was at index
    // 2, between C1 and C2.
    dragTo(sourceRow, 70, &bars);
    EXPECT_EQ(bars, (std::vector<bool>{false, true})) << "the bar after 18 px, not 17";
    EXPECT_FALSE(box.IsBarShown()) << "gone after the drop";
    EXPECT_EQ(Names(candidate.GetPresets()), (std::vector<std::string>{"C0", "C1", "Source One", "C2", "C3"}));
    EXPECT_EQ(core.GetStatus().first, "Added Source One");
    EXPECT_EQ(Names(page.GetSourcePresets()), (std::vector<std::string>{"Source One", "Source Two"})) << "copied";
    EXPECT_EQ(candidate.GetPanel().GetTypes().at("Pad"), 1);
    EXPECT_EQ(box.getModel()->getNumRows(), 5);

    // The same drop again: the duplicate is refused with a Failure status and the list keeps its
    // five rows.
    dragTo(sourceRow, 70, nullptr);
    EXPECT_EQ(core.GetStatus().first, "Source One is already in list");
    EXPECT_EQ(core.GetStatus().second, Failure);
    EXPECT_EQ(candidate.GetPresets().size(), 5u);

    // The first candidate, dragged below the third row.
    dragTo(listTop + juce::Point<int>(80, 17), 108, nullptr);
    // The drop at 108 rounds to boundary 3, and the move gets 3 - 1 = 2 as its target, so C0 goes
    // from index 0 to index 2, behind Source One.
    EXPECT_EQ(Names(candidate.GetPresets()), (std::vector<std::string>{"C1", "Source One", "C0", "C2", "C3"}));
    // The page is a local object, so its window is taken off the desktop before it is destroyed.
    page.removeFromDesktop();
}

// On the screen: a double-click on a row loads its preset into the whole instrument; Return on
// the selected row of a list loads it too, says so, and gives the list the focus once loaded.
TEST(SoundDesignFeatured, DoubleClickAndReturnLoadTheRowsPreset)
{
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "needs an X server of its own";
    FeaturedRig rig;
    rig.Preset("User", "Pads", "Alpha", "Pad", "Ann");
    rig.Preset("User", "Pads", "Beta", "Lead", "Bob");
    rig.Open();
    SoundDesigner core(&rig.manager, 6);
    core.currentTab = 1;
    core.selection = {rig.Id("User", "Pads", "Alpha"), rig.Id("User", "Pads", "Beta")};
    ASSERT_EQ(Names(core.selection), (std::vector<std::string>{"Alpha", "Beta"}));
    TabOrganize page(&core);
    page.GetCandidateList().GetPresets().push_back(rig.Id("User", "Pads", "Beta"));
    page.GetCandidateList().GetListBox().updateContent();
    page.setBounds(100, 100, 960, 600);
    SolvaneTest::XTestPointer pointer;
    ASSERT_TRUE(pointer.ShowWindow(page));
    page.OnStateChanged(1);
    FeaturedPump(100);

    const std::string folder = rig.files.root + "/Solvane V3/User/Pads/";
    // 35 + 17 = 52 is the middle of the second row, which holds Beta.
    const juce::Point<int> secondSourceRow = page.GetSourceListBox().getScreenPosition() + juce::Point<int>(80, 52);
    pointer.Click(secondSourceRow);
    EXPECT_TRUE(rig.browser->mLoaded.empty()) << "one click selects";
    EXPECT_EQ(page.GetSourceListBox().getSelectedRow(), 1);
    // The second half of the double-click. It follows the first click without pumping in between,
    // since a long wait would make it another single click.
    pointer.Click(secondSourceRow);
    FeaturedPump(50);
    EXPECT_EQ(rig.browser->mLoaded, (std::vector<std::string>{"0 " + folder + "Beta 3"}));

    DraggableListBox& box = page.GetCandidateList().GetListBox();
    pointer.Click(box.getScreenPosition() + juce::Point<int>(80, 17));
    FeaturedPump(600);
    ASSERT_EQ(box.getSelectedRow(), 0);
    // Return must record the same text as the double-click did, so the old entry has to go first.
    rig.browser->mLoaded.clear();
    pointer.Key(XK_Return, true);
    pointer.Key(XK_Return, false);
    EXPECT_EQ(rig.browser->mLoaded, (std::vector<std::string>{"0 " + folder + "Beta 3"}));
    // The load is requested at once, but the status follows later, so this waits up to 100 times
    // 10 ms and stops as soon as the message is there.
    for (int i = 0; i < 100 && core.GetStatus().first != "Preset Loaded"; ++i)
        FeaturedPump(10);
    EXPECT_EQ(core.GetStatus().first, "Preset Loaded");
    // The argument true also accepts the focus on a child of the list box, such as a row.
    EXPECT_TRUE(box.hasKeyboardFocus(true));
    page.removeFromDesktop();
}

// The plug-in's factory presets live in its bundle, outside the database's folder: an exported
// factory item is found there again by what its path names.
TEST(SoundDesignFeatured, FactoryPresetsOutsideTheDatabaseFolderImportAgain)
{
    FeaturedRig rig;
    // Beside the database's root, not below it, so a lookup limited to that root would miss the
    // preset.
    rig.factoryRoot = (rig.files.temp.Path() / "bundle" / "preset").string();
    const fs::path file = fs::path(rig.factoryRoot) / "Solvane V3" / "Factory" / "Keys" / "Bright";
    fs::create_directories(file.parent_path());
    PresetData record;
    record.mId = MemoryPreset("Bright", "Keys", "Ann");
    // The pack and the factory mark are set to agree with the Factory and Keys folders in the
    // file's path.
    record.mId.mPack = "Keys";
    record.mId.mIsFactory = true;
    record.mId.mVariantIndex = 0;
    record.mValues["Tune"] = 0.5f;
    ASSERT_TRUE(PresetData::WritePresetFile(file.string(), record));
    rig.Open();
    const PresetDataId bright = rig.browser->GetPresetInfoByPath(file.string());
    ASSERT_EQ(bright.mName, "Bright") << "the bundle's preset is indexed";

    SoundDesigner core(&rig.manager, 6);
    FeaturedPresetList featured(&core, "Featured");
    featured.GetPresets().push_back(bright);
    const std::string list = rig.exports + "/factory.xml";
    ASSERT_TRUE(featured.ExportList(list));
    // The path starts at the instrument and holds nothing of the bundle's place on the disk, so
    // the import has to search the factory root again to find the file.
    EXPECT_NE(SolvaneTest::ReadBytes(list).find("path=\"/Solvane V3/Factory/Keys/Bright\""), std::string::npos);
    FeaturedPresetList candidate(&core, "Candidate");
    ASSERT_TRUE(candidate.ImportList(list)) << core.GetStatus().first;
    ASSERT_EQ(candidate.GetPresets().size(), 1u);
    // Equality with the indexed id shows that the real preset was found and not a "Preset Not
    // Found" entry, which would also make the size 1.
    EXPECT_TRUE(candidate.GetPresets()[0] == bright) << candidate.GetPresets()[0].mName;
}
