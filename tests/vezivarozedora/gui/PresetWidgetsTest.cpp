// The preset menus, the preset loader and the multi-part loader over a scanned generated corpus
// with one two-part preset made of two of its presets: what the menus offer for which current
// preset, how item numbers map to presets, the loader's texts, and the multi-part loader's
// groups, steps, renames and refusals.
#include "ButtonWidgetTestSupport.h"
#include "BuilderErrorText.h"
#include "FakeUndoSystem.h"
#include "MessagePopupDocument.h"
#include "PresetWidgetsRig.h"
#include "common/LogCapture.h"

#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetSavePopup.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/PresetLoaderComponent.h"
#include "vezivarozedora/src/widgets/PresetMultiLoaderComponent.h"
#include "vezivarozedora/src/widgets/PresetPopupMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;

namespace
{
using SolvaneTest::Corpus;
using SolvaneTest::VoiceWrapper;
using SolvaneTest::WidgetManager;
constexpr uint32_t kLayerInstrument = SolvaneTest::kLayerInstrument;

// Offers one extra bank name that no preset uses, as a database left behind by a removed bank
// would.
class GhostBankController : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    std::vector<std::string> GetPackNamesUsed(int kind, int mode, uint32_t instrument) override
    {
        std::vector<std::string> names = PresetBrowserController::GetPackNamesUsed(kind, mode, instrument);
        if (kind == 1 && mGhost)
            names.push_back("Ghost");
        return names;
    }
    bool mGhost = false;
};

struct MenuRig
{
    WidgetManager manager;
    GhostBankController* controller = nullptr;

    MenuRig()
    {
        Corpus& corpus = Corpus::Get();
        EXPECT_TRUE(corpus.ready) << "presetdb corpus or layer failed";
        auto owned = std::make_unique<GhostBankController>(corpus.root + "/db.db3", std::vector<std::string>{"Solvane"},
                                                           &manager);
        owned->SetResourcesFolder(corpus.root + "/resources");
        owned->InitFilterControllers(false);
        controller = owned.get();
        manager.SetBrowserController(std::move(owned));
    }
    // The current preset is the corpus preset of that name (or the layered one).
    void SetCurrent(const std::string& name)
    {
        for (const PresetDataId& id : controller->GetPresetIdsOfInstrument(2, Preset::InstrumentTable::kNoInstrumentId))
            if (id.mName == name)
            {
                PresetData record;
                const std::string path = controller->FindPresetFilePath(id, true);
                ASSERT_TRUE(PresetData::ReadPresetFile(path, record, 0)) << path;
                manager.mCurrentPreset = record;
                return;
            }
        FAIL() << "no preset " << name;
    }
};

// Every item of the menu tree with its number, in menu order.
void CollectItems(const PresetMenuItem& menu, std::vector<const PresetMenuItem*>& items)
{
    for (const PresetMenuItem& child : menu.mChildren)
    {
        if (child.mKind == PresetMenuItem::kItem && child.mId > 0)
            items.push_back(&child);
        else if (child.mKind == PresetMenuItem::kSubMenu)
            CollectItems(child, items);
    }
}

// Every item's number names the entry of the preset (or part) it shows.
void ExpectNumbersAligned(const PresetPopupMenu& menu)
{
    std::vector<const PresetMenuItem*> items;
    CollectItems(menu.GetMenu(), items);
    ASSERT_FALSE(items.empty());
    for (const PresetMenuItem* item : items)
    {
        ASSERT_LE(static_cast<std::size_t>(item->mId), menu.GetList().size()) << item->mText;
        const PresetPopupEntry& entry = menu.GetList()[static_cast<std::size_t>(item->mId - 1)];
        if (entry.mId.mMode == 1 && menu.GetMode() == PresetPopupMenu::kModeSingle)
            EXPECT_EQ(item->mText, "Part " + std::to_string(entry.mPart + 1));
        else
            EXPECT_EQ(item->mText, entry.mId.mName) << "item " << item->mId;
    }
}
}

TEST(PresetPopupMenu, ThePackMenuOffersTheCurrentInstrumentsBanksAndLeavesOutEmptyOnes)
{
    MenuRig rig;
    rig.SetCurrent("Preset 00003");
    rig.controller->mGhost = true;
    PresetPopupMenu menu(&rig.manager, PresetPopupMenu::kModeAll, true);
    // The browser's results would fill every bank's types menu.
    menu.SetIncludeBrowserResults(false);
    EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::kPackMenu, false), -1) << "built, not shown";
    EXPECT_FALSE(menu.GetMenu().FindSubMenu("Bank 000")->mTicked) << "a new menu has chosen nothing";
    // Its owner starts it from the current preset.
    menu.SetSelectedPreset(rig.manager.GetCurrentPreset().mId, 0);
    EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::kPackMenu, false), -1);
    EXPECT_EQ(menu.GetInstrumentFilter(), 6);
    EXPECT_EQ(menu.GetPresetModeFilter(), 2);
    // "Ghost" has no preset: its types menu is empty, so the bank is left out; "Layers" holds only
    // another instrument's preset.
    EXPECT_EQ(menu.GetMenu().GetTexts(),
              (std::vector<std::string>{"All Packs", "Bank 000", "Bank 002", "Bank 001", "Bank 003"}));
    const PresetMenuItem* bank = menu.GetMenu().FindSubMenu("Bank 000");
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(bank->mTicked) << "the current preset's factory bank";
    EXPECT_FALSE(menu.GetMenu().FindSubMenu("Bank 001")->mTicked);
    const PresetMenuItem* all = bank->FindSubMenu("All Types");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->mChildren.size(), 50u);
    ExpectNumbersAligned(menu);
}

TEST(PresetPopupMenu, TheCurrentPresetsInstrumentChoosesTheFilters)
{
    MenuRig rig;
    struct Case
    {
        uint32_t instrument;
        int32_t filter;
        int32_t mode;
    };
    for (const Case& c : {Case{0, 77, 2}, Case{26, 26, 1}, Case{6, 6, 2}, Case{60, 60, 2}})
    {
        rig.SetCurrent("Preset 00003");
        rig.manager.mCurrentPreset.mId.mInstrumentId = c.instrument;
        PresetPopupMenu menu(&rig.manager, PresetPopupMenu::kModeAll, true);
        menu.ShowPopupMenu(PresetPopupMenu::kTypesMenu, false);
        EXPECT_EQ(menu.GetInstrumentFilter(), c.filter) << c.instrument;
        EXPECT_EQ(menu.GetPresetModeFilter(), c.mode) << c.instrument;
    }
    // Any instrument: the 200 presets and the three layered ones, under "All Types".
    rig.manager.mCurrentPreset.mId.mInstrumentId = 0;
    PresetPopupMenu any(&rig.manager, PresetPopupMenu::kModeAll, true);
    any.SetIncludeBrowserResults(false);
    any.ShowPopupMenu(PresetPopupMenu::kTypesMenu, false);
    EXPECT_EQ(any.GetAllTypesStart(), 0);
    EXPECT_EQ(any.GetAllTypesCount(), 203);

    // A part of the layered preset chosen in the editor: the part's own instrument.
    rig.SetCurrent("Layered");
    rig.manager.SetSelectedPart(2);
    PresetPopupMenu part(&rig.manager, PresetPopupMenu::kModeAll, true);
    part.ShowPopupMenu(PresetPopupMenu::kPackMenu, false);
    EXPECT_EQ(part.GetInstrumentFilter(), 6);
}

TEST(PresetPopupMenu, AMultiIsSplitIntoItsPartsInModeSingle)
{
    MenuRig rig;
    rig.SetCurrent("Layered");
    struct Case
    {
        int32_t mode;
        bool children;
        std::size_t entries; // behind "All Types": the three layered presets
    };
    for (const Case& c : {Case{PresetPopupMenu::kModeSingle, true, 6}, Case{PresetPopupMenu::kModeSingle, false, 0},
                          Case{PresetPopupMenu::kModeAll, true, 3}, Case{PresetPopupMenu::kModeMulti, true, 3}})
    {
        PresetPopupMenu menu(&rig.manager, c.mode, c.children);
        menu.SetIncludeBrowserResults(false);
        menu.ShowPopupMenu(PresetPopupMenu::kTypesMenu, false);
        EXPECT_EQ(static_cast<std::size_t>(menu.GetAllTypesCount()), c.entries) << c.mode << c.children;
        if (c.entries != 6)
            continue;
        const PresetMenuItem* all = menu.GetMenu().FindSubMenu("All Types");
        ASSERT_NE(all, nullptr);
        const PresetMenuItem* layered = all->FindSubMenu("Layered");
        ASSERT_NE(layered, nullptr) << "a sub-menu of its parts";
        ASSERT_EQ(layered->mChildren.size(), 2u);
        EXPECT_EQ(layered->GetTexts(), (std::vector<std::string>{"Part 1", "Part 2"}));
        EXPECT_EQ(menu.ApplyMenuResult(layered->mChildren[1].mId), layered->mChildren[1].mId);
        EXPECT_EQ(menu.GetSelectedPreset().mName, "Layered");
        EXPECT_EQ(menu.GetSelectedPart(), 1);
        ExpectNumbersAligned(menu);
    }
}

TEST(PresetPopupMenu, APresetWithoutNameTakesANumberButNoItem)
{
    MenuRig rig;
    rig.SetCurrent("Preset 00003");
    rig.controller->GetModel().GetDatabase().Execute("UPDATE Preset_Id SET name = '' WHERE name = 'Preset 00004'");
    PresetPopupMenu menu(&rig.manager, PresetPopupMenu::kModeAll, true);
    menu.SetIncludeBrowserResults(false);
    menu.ShowPopupMenu(PresetPopupMenu::kTypesMenu, false);
    rig.controller->GetModel().GetDatabase().Execute("UPDATE Preset_Id SET name = 'Preset 00004' WHERE name = ''");
    const PresetMenuItem* all = menu.GetMenu().FindSubMenu("All Types");
    ASSERT_NE(all, nullptr);
    // Sorted by name, the nameless preset comes first: number 1 has no item.
    EXPECT_EQ(menu.GetList().front().mId.mName, "");
    EXPECT_EQ(all->mChildren.size() + 1, static_cast<std::size_t>(menu.GetAllTypesCount()));
    EXPECT_EQ(all->mChildren.front().mId, 2);
    EXPECT_EQ(all->mChildren.front().mText, menu.GetList()[1].mId.mName);
    ExpectNumbersAligned(menu);
}

TEST(PresetPopupMenu, ResultsOutsideTheListChangeNothing)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ngui debug\n");
    MenuRig rig;
    rig.SetCurrent("Preset 00003");
    PresetPopupMenu menu(&rig.manager, PresetPopupMenu::kModeAll, true);
    ASSERT_EQ(menu.ShowPopupMenu(PresetPopupMenu::kPackMenu, false), -1);
    const PresetDataId before = menu.GetSelectedPreset();
    const int size = static_cast<int>(menu.GetList().size());
    EXPECT_EQ(menu.ApplyMenuResult(0), 0) << "dismissed";
    EXPECT_EQ(menu.ApplyMenuResult(size + 1), 0);
    EXPECT_EQ(log.Count("gui", CLog::kError, "could not find the preset from index " + std::to_string(size + 1)), 1);
    EXPECT_EQ(menu.GetSelectedPreset(), before);
    EXPECT_EQ(menu.ApplyMenuResult(size), size);
    EXPECT_EQ(menu.GetSelectedPreset(), menu.GetList().back().mId);
    EXPECT_EQ(log.Count("gui", CLog::kNotice, "presetselected on popupmenu : Name [ " + menu.GetList().back().mId.mName), 1);

    // The manager changed: nothing chosen maps any longer.
    rig.manager.DeliverNotice(Preset::IPresetManager::kNoticeManagerChanged);
    EXPECT_TRUE(menu.GetList().empty());

    WidgetManager bare;
    PresetPopupMenu without(&bare, PresetPopupMenu::kModeAll, true);
    try
    {
        without.ShowPopupMenu(PresetPopupMenu::kPackMenu, false);
        FAIL() << "no browser controller";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
}

TEST(PresetPopupMenu, TheBrowserResultsComeFirstAsWholePresets)
{
    MenuRig rig;
    rig.SetCurrent("Preset 00003");
    rig.controller->RefreshResults(true, false);
    const std::size_t rows = rig.controller->GetModel().GetRows().size();
    ASSERT_GT(rows, 0u);
    PresetPopupMenu menu(&rig.manager, PresetPopupMenu::kModeAll, true);
    menu.ShowPopupMenu(PresetPopupMenu::kTypesMenu, false);
    ASSERT_FALSE(menu.GetMenu().mChildren.empty());
    EXPECT_EQ(menu.GetMenu().mChildren.front().mText, "Filter");
    EXPECT_EQ(static_cast<std::size_t>(menu.GetAllTypesStart()), rows);
    for (std::size_t i = 0; i < rows; ++i)
        EXPECT_EQ(menu.GetList()[i].mPart, -1);
}

// In the pack menu each bank's "Filter" holds the browser's results of that bank only, and
// "All Packs" all of them: each result is offered twice at most, not once per bank.
TEST(PresetPopupMenu, EachBanksFilterHoldsThatBanksResults)
{
    MenuRig rig;
    rig.SetCurrent("Preset 00003");
    rig.controller->RefreshResults(true, false);
    const std::vector<PresetBrowser::PresetRow>& rows = rig.controller->GetModel().GetRows();
    ASSERT_GT(rows.size(), 50u);
    PresetPopupMenu menu(&rig.manager, PresetPopupMenu::kModeAll, true);
    menu.ShowPopupMenu(PresetPopupMenu::kPackMenu, false);
    ExpectNumbersAligned(menu);
    std::size_t results = 0, inBanks = 0;
    for (const PresetPopupEntry& entry : menu.GetList())
        results += entry.mPart == -1 ? 1 : 0;
    for (const PresetBrowser::PresetRow& row : rows)
        inBanks += menu.GetMenu().FindSubMenu(row.mId.mPack) != nullptr ? 1 : 0;
    EXPECT_GT(inBanks, 50u);
    EXPECT_EQ(results, rows.size() + inBanks);
    const auto namesOf = [&](const PresetMenuItem* filter) {
        std::vector<std::string> names;
        for (const PresetMenuItem& item : filter->mChildren)
            names.push_back(menu.GetList()[static_cast<std::size_t>(item.mId - 1)].mId.mPack + "/" + item.mText);
        return names;
    };
    const PresetMenuItem* all = menu.GetMenu().FindSubMenu("All Packs");
    ASSERT_NE(all, nullptr);
    ASSERT_NE(all->FindSubMenu("Filter"), nullptr);
    EXPECT_EQ(all->FindSubMenu("Filter")->mChildren.size(), rows.size());
    for (const std::string bank : {"Bank 000", "Bank 001", "Bank 003"})
    {
        std::vector<std::string> expected;
        for (const PresetBrowser::PresetRow& row : rows)
            if (row.mId.mPack == bank)
                expected.push_back(bank + "/" + row.mId.mName);
        ASSERT_FALSE(expected.empty()) << bank;
        const PresetMenuItem* pack = menu.GetMenu().FindSubMenu(bank);
        ASSERT_NE(pack, nullptr) << bank;
        ASSERT_NE(pack->FindSubMenu("Filter"), nullptr) << bank;
        EXPECT_EQ(namesOf(pack->FindSubMenu("Filter")), expected) << bank;
    }
}

// ---- the loader ----

namespace
{
std::string LoaderElement(const std::string& name, const std::string& attributes, int y = 0)
{
    return "<presetloader title=\"" + name + "\" x=\"10\" y=\"" + std::to_string(y) +
           "\" w=\"160\" h=\"24\" font=\"Inter-Regular.ttf\" fontsize=\"14\" " + attributes + "/>";
}

template <DeclarativeUI::SignalType K, typename Call>
boost::signals2::connection Listen(DeclarativeUI::SmartComponent& widget, const std::string& name, Call call)
{
    DeclarativeUI::SignalSlotRecord record;
    EXPECT_TRUE(widget.GetSignal(name, record)) << name;
    return boost::any_cast<DeclarativeUI::SignalOf<K>*>(record.mHandle)->connect(call);
}
}

TEST(PresetLoader, TheModeTextsAndFlagsAreReadExactly)
{
    struct Case
    {
        const char* attributes;
        int32_t mode;
        bool children;
        bool names;
    };
    const Case cases[] = {
        {"mode=\"single\"", 0, true, true},        {"mode=\"multi\"", 1, true, true},
        {"mode=\"all\"", 2, true, true},           {"mode=\"Single\"", 2, true, true},
        {"mode=\"whatever\"", 2, true, true},      {"", 2, true, true},
        {"display-multi-child=\"0\"", 2, false, true}, {"display-preset-name=\"0\"", 2, true, false},
    };
    for (const Case& c : cases)
    {
        WidgetManager manager;
        SolvaneTest::BuiltWidgets w;
        w.mBuilder.mPresetManager = &manager;
        ASSERT_TRUE(w.Build(LoaderElement("Loader", c.attributes))) << w.mBuilder.GetErrorText();
        PresetLoaderComponent* loader = w.Get<PresetLoaderComponent>("Loader");
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loader->GetPopupMenu().GetMode(), c.mode) << c.attributes;
        EXPECT_EQ(loader->GetPopupMenu().DisplaysMultiChild(), c.children) << c.attributes;
        EXPECT_EQ(loader->ShowsName(), c.names) << c.attributes;
        EXPECT_TRUE(loader->GetClickOnPress());
    }
    WidgetManager manager;
    SolvaneTest::BuiltWidgets w;
    w.mBuilder.mPresetManager = &manager;
    EXPECT_FALSE(w.Build(LoaderElement("Loader", "display-multi-child=\"yes\"")));
    EXPECT_NE(w.mBuilder.GetErrorText().find("display-multi-child"), std::string::npos) << w.mBuilder.GetErrorText();
}

// A loader's menu starts from no preset and its field from the document's text; with our
// "show-current-preset" both start from the current preset.
TEST(PresetLoader, TheCurrentPresetIsNamedFromTheStartOnlyWhenAsked)
{
    WidgetManager manager;
    manager.GetCurrentPreset().mId.mName = "Warm Pad";
    manager.GetCurrentPreset().mId.mPack = "Pads";
    SolvaneTest::BuiltWidgets w;
    w.mBuilder.mPresetManager = &manager;
    ASSERT_TRUE(w.Build(LoaderElement("Plain", "") + LoaderElement("Current", "show-current-preset=\"1\"", 30) +
                        LoaderElement("Nameless", "show-current-preset=\"1\" display-preset-name=\"0\"", 60)))
        << w.mBuilder.GetErrorText();
    const PresetLoaderComponent& plain = *w.Get<PresetLoaderComponent>("Plain");
    const PresetLoaderComponent& current = *w.Get<PresetLoaderComponent>("Current");
    const PresetLoaderComponent& nameless = *w.Get<PresetLoaderComponent>("Nameless");
    EXPECT_EQ(plain.GetText(), "");
    EXPECT_EQ(plain.GetPopupMenu().GetSelectedPreset(), PresetDataId());
    EXPECT_EQ(current.GetText(), "Warm Pad");
    EXPECT_EQ(current.GetPopupMenu().GetSelectedPreset().mPack, "Pads");
    EXPECT_EQ(nameless.GetText(), "");
    EXPECT_EQ(nameless.GetPopupMenu().GetSelectedPreset().mName, "Warm Pad");
}

TEST(PresetLoader, TheNameTakesTheModifiedMarkOnceAndHoveringNamesThePart)
{
    WidgetManager manager;
    SolvaneTest::BuiltWidgets w;
    w.mBuilder.mPresetManager = &manager;
    ASSERT_TRUE(w.Build(LoaderElement("Loader", "") + LoaderElement("Quiet", "display-preset-name=\"0\"", 30)))
        << w.mBuilder.GetErrorText();
    PresetLoaderComponent& loader = *w.Get<PresetLoaderComponent>("Loader");
    PresetLoaderComponent& quiet = *w.Get<PresetLoaderComponent>("Quiet");
    std::vector<std::string> changed;
    boost::signals2::scoped_connection listened =
        Listen<DeclarativeUI::e_void_string>(loader, "ComponentChanged", [&](const std::string& n) { changed.push_back(n); });
    PresetDataId id;
    id.mName = "Glass";
    loader.SetPreset(id, false);
    quiet.SetText("kept");
    quiet.SetPreset(id, true);
    EXPECT_TRUE(changed.empty()) << "announced only when asked, and only by its own widget";
    loader.SetPreset(id, true);
    EXPECT_EQ(changed, (std::vector<std::string>{"Loader"}));
    EXPECT_EQ(loader.GetText(), "Glass");

    manager.SetCurrentPresetModified(true);
    loader.RefreshModifiedMark();
    loader.RefreshModifiedMark();
    quiet.RefreshModifiedMark();
    EXPECT_EQ(loader.GetText(), "Glass*");
    EXPECT_EQ(quiet.GetText(), "kept");
    loader.SetText("");
    loader.RefreshModifiedMark();
    EXPECT_EQ(loader.GetText(), "Glass*") << "an empty text takes the name and the mark";

    EXPECT_EQ(loader.GetHoverText(), "Glass");
    PresetDataId multi;
    multi.mName = "Layered";
    multi.mMode = 1;
    multi.mInstrumentId = kLayerInstrument;
    loader.GetPopupMenu().SetSelectedPreset(multi, 1);
    EXPECT_EQ(loader.GetHoverText(), "Layered Part 2") << "the second part";
}

// ---- the multi-part loader ----

namespace
{
// The save popup's fields, as the browser's document has them.
std::string SavePopupElement()
{
    const auto combo = [](const std::string& name, const std::string& kind) {
        return "<browsercombobox title=\"" + name + "\" x=\"10\" y=\"70\" w=\"200\" h=\"24\" item-type=\"" + kind +
               "\"><textbox title=\"" + name + " text\" x=\"0\" y=\"0\" w=\"176\" h=\"24\"/><button title=\"" + name +
               " button\" x=\"176\" y=\"0\" w=\"24\" h=\"24\"/></browsercombobox>";
    };
    return "<preset-save-popup title=\"PresetSavePopup\" x=\"0\" y=\"30\" w=\"380\" h=\"260\" hide=\"1\">"
           "<textbox title=\"Save Preset Name Editor\" x=\"10\" y=\"10\" w=\"200\" h=\"24\"/>"
           "<textbox title=\"Save Author Name Editor\" x=\"10\" y=\"40\" w=\"200\" h=\"24\"/>" +
           combo("Save Pack Selector", "Packs") + combo("Save Type Selector", "Types") +
           "<textbox title=\"Save Comment Name Editor\" x=\"10\" y=\"130\" w=\"200\" h=\"24\"/>"
           "<button title=\"Save Buttons Cancel\" x=\"10\" y=\"220\" w=\"80\" h=\"24\"/>"
           "<button title=\"Save Buttons Ok\" x=\"100\" y=\"220\" w=\"80\" h=\"24\"/>"
           "<button title=\"Toolbar_Save_Title\" x=\"10\" y=\"190\" w=\"200\" h=\"24\"/>"
           "</preset-save-popup>";
}

struct VoiceParts
{
    bool single = true, previous = true, next = true, save = true, reset = true, group = true, loader = true;
};

std::string MultiLoaderElement(int voices, const std::string& attributes, VoiceParts parts = {})
{
    std::string text = "<presetmultiloader title=\"Multi\" x=\"0\" y=\"0\" w=\"400\" h=\"" + std::to_string(20 * voices) +
                       "\" nb-child=\"" + std::to_string(voices) + "\" " + attributes + ">";
    for (int i = 1; i <= voices; ++i)
    {
        const std::string n = std::to_string(i);
        const std::string y = " y=\"" + std::to_string(20 * (i - 1)) + "\" h=\"18\"";
        const auto button = [&](const char* name, int x) {
            return "<button title=\"PresetMultiLoader_Button_" + std::string(name) + n + "\" x=\"" + std::to_string(x) +
                   "\"" + y + " w=\"18\" monostable=\"1\"/>";
        };
        if (parts.single)
            text += "<button title=\"PresetMultiLoader_Button_Single" + n + "\" x=\"0\"" + y + " w=\"18\"/>";
        if (parts.group)
            text += "<label title=\"PresetMultiLoader_SC_Group" + n + "\" x=\"20\"" + y + " w=\"18\"/>";
        if (parts.loader)
            text += "<presetloader title=\"PresetMultiLoader_Preset_Single" + n + "\" mode=\"single\" x=\"40\"" + y +
                    " w=\"200\"/>";
        if (parts.previous)
            text += button("previous", 250);
        if (parts.next)
            text += button("next", 270);
        if (parts.save)
            text += button("save", 290);
        if (parts.reset)
            text += button("reset", 310);
    }
    return text + "</presetmultiloader>";
}

struct MultiRig : MenuRig
{
    SolvaneTest::BuiltWidgets w;
    VoiceWrapper* wrapper = nullptr;
    std::vector<std::pair<int, int>> states;
    std::vector<std::string> groupNames;
    boost::signals2::scoped_connection c1, c2;

    MultiRig()
    {
        auto owned = std::make_unique<VoiceWrapper>(&manager);
        wrapper = owned.get();
        manager.SetPresetParamWrapper(std::move(owned));
        manager.SetRelativeFolder(Corpus::Get().root);
        w.mBuilder.mPresetManager = &manager;
    }
    bool Build(int voices, const std::string& attributes = "", VoiceParts parts = {}, bool popups = true)
    {
        const bool built = w.Build(MultiLoaderElement(voices, attributes, parts) +
                                   (popups ? SavePopupElement() + SolvaneTest::MessagePopupDocument() : std::string()));
        if (built)
        {
            // The Single buttons start on: every group can be edited.
            for (const MultiLoaderVoice& voice : Multi().GetVoices())
                if (voice.mSingle != nullptr)
                    voice.mSingle->SetToggleState(true);
            c1 = Listen<DeclarativeUI::e_void_int_int>(Multi(), "Children_State_Changed",
                                                       [this](int v, int s) { states.emplace_back(v, s); });
            c2 = Listen<DeclarativeUI::e_void_string>(Multi(), "CurrentGroupChanged_PresetName",
                                                      [this](const std::string& n) { groupNames.push_back(n); });
        }
        return built;
    }
    PresetMultiLoaderComponent& Multi() { return *w.Get<PresetMultiLoaderComponent>("Multi"); }
    const MultiLoaderVoice& Voice(int i) { return Multi().GetVoices().at(static_cast<std::size_t>(i)); }
    std::vector<int> Groups()
    {
        std::vector<int> groups;
        for (const MultiLoaderVoice& voice : Multi().GetVoices())
            groups.push_back(voice.mGroup);
        return groups;
    }
    // The layered preset as a multi of n voices, the names given (the first part's identity
    // otherwise).
    void CurrentMulti(const std::vector<std::string>& names)
    {
        SetCurrent("Layered");
        PresetData& current = manager.mCurrentPreset;
        const PresetDataId part = current.mSlotIds.at(0);
        current.mSlotIds.assign(names.size(), part);
        current.mSlotIdLists.assign(names.size(), {});
        for (std::size_t i = 0; i < names.size(); ++i)
            current.mSlotIds[i].mName = names[i];
        states.clear();
        groupNames.clear();
        Multi().OnCurrentPresetChanged();
    }
};
}

TEST(PresetMultiLoader, ASingleIsOneGroupWithOneActiveVoiceAndAnEmptyPartListClosesAll)
{
    MultiRig rig;
    rig.SetCurrent("Preset 00003");
    ASSERT_TRUE(rig.Build(2)) << rig.w.mBuilder.GetErrorText();
    rig.Multi().OnCurrentPresetChanged();
    EXPECT_EQ(rig.Groups(), (std::vector<int>{0, 0}));
    EXPECT_EQ(rig.states, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));
    EXPECT_EQ(rig.groupNames, (std::vector<std::string>{"Preset 00003"}));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(rig.Voice(i).mLoader->GetText(), "Preset 00003");
        // A single has no parts: nothing to edit per voice.
        EXPECT_FALSE(rig.Voice(i).mLoader->isEnabled());
        for (DeclarativeUI::SmartComponent* child :
             {static_cast<DeclarativeUI::SmartComponent*>(rig.Voice(i).mNext),
              static_cast<DeclarativeUI::SmartComponent*>(rig.Voice(i).mPrevious),
              static_cast<DeclarativeUI::SmartComponent*>(rig.Voice(i).mSave),
              static_cast<DeclarativeUI::SmartComponent*>(rig.Voice(i).mReset), rig.Voice(i).mGroupWidget})
            EXPECT_FALSE(child->GetWantedVisibility()) << child->getName();
        EXPECT_TRUE(rig.Voice(i).mSingle->GetWantedVisibility()) << "the Single buttons stay";
    }

    rig.CurrentMulti({"Lower", "Upper"});
    EXPECT_TRUE(rig.Voice(0).mLoader->isEnabled());
    EXPECT_TRUE(rig.Voice(1).mNext->GetWantedVisibility());
    EXPECT_EQ(rig.Voice(1).mLoader->GetText(), "Upper");
}

TEST(PresetMultiLoader, EqualNamesShareAGroupAndAMoveToAFreeGroupTakesExactlyItsSuffix)
{
    MultiRig rig;
    rig.SetCurrent("Preset 00003");
    ASSERT_TRUE(rig.Build(12)) << rig.w.mBuilder.GetErrorText();
    rig.CurrentMulti({"Pad 7", "Pad 7", "Bass", "Pad 7", "Bass", "Lead", "Lead", "Lead", "Lead", "Lead", "Lead", "Lead"});
    EXPECT_EQ(rig.Groups(), (std::vector<int>{0, 0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(rig.Multi().GetCurrentGroup(), 0);
    EXPECT_EQ(rig.states.front(), (std::pair<int, int>{0, 1}));
    EXPECT_EQ(rig.states[2], (std::pair<int, int>{2, 0}));

    // Group 3 and above are free. Voice 2 ("Pad 7") moves to free group 3: renamed " (3)", shown 4.
    rig.Multi().AssignVoiceToGroup(1, 3);
    EXPECT_EQ(rig.Voice(1).mGroup, 3);
    EXPECT_EQ(rig.Voice(1).mId.mName, "Pad 7 (3)");
    EXPECT_EQ(rig.Voice(1).mGroupWidget->GetText(), "4");
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[1].mName, "Pad 7 (3)") << "stored into the preset";
    EXPECT_TRUE(rig.manager.IsCurrentPresetModified());
    // Voice 4 joins group 3 and takes its preset; then voice 2, sharing that name, moves to free
    // group 10 and back to free group 4: each time only the suffix changes, never the name's digits.
    rig.Multi().AssignVoiceToGroup(3, 3);
    EXPECT_EQ(rig.Voice(3).mId.mName, "Pad 7 (3)");
    rig.Multi().AssignVoiceToGroup(1, 10);
    EXPECT_EQ(rig.Voice(1).mId.mName, "Pad 7 (10)");
    EXPECT_EQ(rig.Voice(1).mGroupWidget->GetText(), "11");
    rig.Multi().AssignVoiceToGroup(3, 10);
    EXPECT_EQ(rig.Voice(3).mId.mName, "Pad 7 (10)");
    rig.Multi().AssignVoiceToGroup(1, 4);
    EXPECT_EQ(rig.Voice(1).mId.mName, "Pad 7 (4)");
    EXPECT_EQ(rig.Voice(1).mGroupWidget->GetText(), "5");

    // A voice that shares no name keeps it; one moved onto an existing group copies its head.
    rig.manager.mUndo.mSteps.clear();
    rig.manager.mUndo.mIndex = 0;
    rig.Multi().AssignVoiceToGroup(3, 1);
    EXPECT_EQ(rig.Voice(3).mGroup, 1);
    EXPECT_EQ(rig.Voice(3).mId.mName, "Bass");
    EXPECT_EQ(rig.Voice(3).mLoader->GetText(), "Bass");
    ASSERT_EQ(rig.manager.mUndo.mSteps.size(), 1u);
    EXPECT_EQ(rig.manager.mUndo.mSteps[0].mName, "Assign Voice 4 to Group : 11 --> 2");
    rig.manager.mUndo.Undo();
    EXPECT_EQ(rig.Voice(3).mGroup, 10);

    // Outside the lists nothing happens.
    const std::vector<int> before = rig.Groups();
    rig.Multi().AssignVoiceToGroup(12, 0);
    rig.Multi().AssignVoiceToGroup(0, 12);
    rig.Multi().AssignVoiceToGroup(-1, 0);
    EXPECT_EQ(rig.Groups(), before);
}

TEST(PresetMultiLoader, TheGroupMenuOffersTheGroupsAndAFreeOne)
{
    MultiRig rig;
    rig.SetCurrent("Preset 00003");
    ASSERT_TRUE(rig.Build(3)) << rig.w.mBuilder.GetErrorText();
    rig.CurrentMulti({"A", "A", "B"});
    PresetMenuItem menu = rig.Multi().BuildGroupMenu(0);
    EXPECT_EQ(menu.GetTexts(), (std::vector<std::string>{"Assign To", "G1: A", "G2: B", "Create New group"}));
    EXPECT_EQ(menu.mChildren.back().mId, 3);
    rig.Multi().ApplyGroupChoice(1, menu.mChildren.back().mId);
    EXPECT_EQ(rig.Voice(1).mGroup, 2);
    EXPECT_EQ(rig.Voice(1).mId.mName, "A (2)");

    // Every voice in its own group: "Create New group" cannot be chosen and changes nothing.
    menu = rig.Multi().BuildGroupMenu(0);
    EXPECT_FALSE(menu.mChildren.back().mEnabled);
    const std::vector<int> before = rig.Groups();
    rig.Multi().ApplyGroupChoice(0, 0);
    EXPECT_EQ(rig.Groups(), before);
}

TEST(PresetMultiLoader, NextAndPreviousGroupSkipDisabledGroupsAndStayWithoutAnother)
{
    MultiRig rig;
    rig.SetCurrent("Preset 00003");
    ASSERT_TRUE(rig.Build(3)) << rig.w.mBuilder.GetErrorText();
    rig.CurrentMulti({"A", "B", "C"});
    EXPECT_EQ(rig.Multi().GetCurrentGroup(), 0);
    rig.Multi().EditNextGroup();
    EXPECT_EQ(rig.Multi().GetCurrentGroup(), 1);
    rig.Voice(2).mSingle->SetToggleState(false);
    rig.Multi().EditNextGroup();
    EXPECT_EQ(rig.Multi().GetCurrentGroup(), 0) << "group 3 is off: round to the first";
    rig.Multi().EditPreviousGroup();
    EXPECT_EQ(rig.Multi().GetCurrentGroup(), 1);

    rig.CurrentMulti({"A", "A", "A"});
    rig.Multi().EditNextGroup();
    EXPECT_EQ(rig.Multi().GetCurrentGroup(), 0);
    rig.Multi().EditPreviousGroup();
    EXPECT_EQ(rig.Multi().GetCurrentGroup(), 0);
}

TEST(PresetMultiLoader, AGroupLoadIsOneUndoStepAndAWholeMultiIsRefused)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ngui debug\n");
    MultiRig rig;
    rig.SetCurrent("Preset 00003");
    ASSERT_TRUE(rig.Build(3)) << rig.w.mBuilder.GetErrorText();
    rig.CurrentMulti({"A", "A", "B"});
    PresetDataId chosen;
    for (const PresetDataId& id : rig.controller->GetPresetIdsOfInstrument(2, 6))
        if (id.mName == "Preset 00010")
            chosen = id;
    ASSERT_EQ(chosen.mName, "Preset 00010");
    rig.manager.mUndo.mLog.clear();
    rig.Voice(1).mLoader->GetPopupMenu().SetSelectedPreset(chosen, 0);
    rig.Voice(1).mLoader->SetPreset(chosen, true);
    EXPECT_EQ(rig.manager.mUndo.mLog, (std::vector<std::string>{"begin Group 1 Load : Preset 00010", "end"}));
    EXPECT_EQ(rig.Voice(0).mLoader->GetText(), "Preset 00010") << "the whole group loads";
    EXPECT_EQ(rig.Voice(2).mLoader->GetText(), "B");
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[0].mName, "Preset 00010");
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[2].mName, "B");

    PresetDataId multi = rig.manager.GetCurrentPreset().mId;
    multi.mMode = 1;
    rig.manager.mUndo.mLog.clear();
    rig.Voice(2).mLoader->GetPopupMenu().SetSelectedPreset(multi, -1);
    rig.Voice(2).mLoader->SetPreset(multi, true);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Cannot copy a complete multi into a part of a multi"), 1);
    EXPECT_TRUE(rig.manager.mUndo.mLog.empty());
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[2].mName, "B");
}

TEST(PresetMultiLoader, StepsMoveThroughTheListAndStopAtItsEnds)
{
    MultiRig rig;
    rig.SetCurrent("Preset 00003");
    ASSERT_TRUE(rig.Build(2)) << rig.w.mBuilder.GetErrorText();
    rig.CurrentMulti({"A", "B"});
    PresetPopupMenu& menu = rig.Voice(1).mLoader->GetPopupMenu();
    menu.ShowPopupMenu(PresetPopupMenu::kPackMenu, false);
    const std::vector<PresetPopupEntry> list = menu.GetList();

    // The voices list the parts of the layered presets, first every one by name under "All
    // Types" (two entries each). A step leaves the whole multi: from either part to the next
    // multi's first, or back to the previous multi; at either end of that list it stops.
    ASSERT_EQ(menu.GetStepStart(), 0);
    ASSERT_EQ(menu.GetStepCount(), 6);
    EXPECT_EQ(list[1].mId, list[0].mId);
    EXPECT_EQ(list[1].mPart, 1);
    menu.SetSelectedPreset(list.front().mId, 0);
    rig.Multi().StepPreset(1, false);
    EXPECT_EQ(menu.GetSelectedPreset(), list.front().mId) << "no step before the first";
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[1].mName, "B");
    rig.Multi().StepPreset(1, true);
    EXPECT_EQ(menu.GetSelectedPreset().mName, "Layered B");
    EXPECT_EQ(menu.GetSelectedPart(), 0);
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[1].mName, "Layered B");
    rig.Multi().StepPreset(1, false);
    EXPECT_EQ(menu.GetSelectedPreset().mName, "Layered");

    menu.SetSelectedPreset(list[5].mId, 0);
    ASSERT_EQ(list[5].mId.mName, "Layered C");
    rig.Multi().StepPreset(1, true);
    EXPECT_EQ(menu.GetSelectedPreset().mName, "Layered C") << "no step after the last";
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[1].mName, "Layered") << "nothing loaded";
}

TEST(PresetMultiLoader, ARenameReachesTheWholeGroupAndAResetAlwaysEndsLoading)
{
    MultiRig rig;
    rig.SetCurrent("Preset 00003");
    ASSERT_TRUE(rig.Build(3)) << rig.w.mBuilder.GetErrorText();
    rig.CurrentMulti({"A", "A", "B"});
    rig.Multi().SetSingleName("Warm", 1);
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[0].mName, "Warm");
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[1].mName, "Warm");
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[2].mName, "B");
    EXPECT_EQ(rig.Voice(0).mLoader->GetText(), "Warm*");
    ASSERT_FALSE(rig.manager.mUndo.mSteps.empty());
    EXPECT_EQ(rig.manager.mUndo.mSteps.back().mName, "Single 2 rename : A --> Warm");
    rig.Multi().SetSingleName("Never", 3);
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[2].mName, "B");

    // Reset without a reset preset: the voice's parameters take an empty record.
    rig.wrapper->mApplied.clear();
    rig.Multi().ResetVoice(2);
    EXPECT_EQ(rig.wrapper->mApplied, (std::vector<uint32_t>{2}));
    EXPECT_EQ(rig.manager.mLoadingCalls, (std::vector<std::string>{"on 0", "off 0"}));

    // Without a wrapper the reset throws, and the loading flag is still cleared.
    rig.manager.mLoadingCalls.clear();
    rig.manager.SetPresetParamWrapper(nullptr);
    EXPECT_ANY_THROW(rig.Multi().ResetVoice(2));
    EXPECT_EQ(rig.manager.mLoadingCalls, (std::vector<std::string>{"on 0", "off 0"}));
    EXPECT_FALSE(rig.manager.mLoadingFlag);
}

TEST(PresetMultiLoader, MissingChildrenAndPopupsGiveTheBuildErrors)
{
    struct Case
    {
        const char* what;
        std::function<bool(MultiRig&)> build;
        std::string error;
    };
    VoiceParts noLoader;
    noLoader.loader = false;
    const Case cases[] = {
        {"nb-child",
         [](MultiRig& r) { return r.w.Build("<presetmultiloader title=\"Multi\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"); },
         "Multi: Attribute (nb-child) required not defined"},
        {"loader", [&](MultiRig& r) { return r.Build(2, "", noLoader); },
         "The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single1"},
        {"save popup", [](MultiRig& r) { return r.w.Build(MultiLoaderElement(1, "") + SolvaneTest::MessagePopupDocument()); },
         "Mandatory component preset save popup not found in PresetMultiLoaderComponent"},
        {"message popup", [](MultiRig& r) { return r.w.Build(MultiLoaderElement(1, "") + SavePopupElement()); },
         "PresetMultiLoaderComponent: Mandatory component MessagePopup not found. (Required if you have Reset buttons)"},
    };
    for (const Case& c : cases)
    {
        MultiRig rig;
        EXPECT_FALSE(c.build(rig)) << c.what;
        EXPECT_NE(rig.w.mBuilder.GetErrorText().find(c.error), std::string::npos)
            << c.what << ": " << rig.w.mBuilder.GetErrorText();
    }
}

TEST(PresetMultiLoader, SavingAVoiceWritesAUserSingleAndLoadsIt)
{
    MultiRig rig;
    SolvaneTest::TempDir user;
    rig.manager.SetRelativeFolder(user.Path().string());
    rig.SetCurrent("Preset 00003");
    ASSERT_TRUE(rig.Build(2)) << rig.w.mBuilder.GetErrorText();
    rig.CurrentMulti({"A", "B"});
    rig.Multi().OpenSavePopup(1);
    EXPECT_TRUE(rig.w.Get<PresetSavePopup>("PresetSavePopup")->isVisible());
    PresetDataId typed = rig.Voice(1).mId;
    typed.mName = "Saved Voice";
    // A bank the corpus has: the other tests' menus keep their banks.
    typed.mPack = "Bank 003";
    rig.Multi().PopupSaveOk(typed);

    std::string path;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(user.Path()))
        if (entry.path().filename() == "Saved Voice")
            path = entry.path().string();
    ASSERT_FALSE(path.empty()) << "no user file written";
    PresetData saved;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, saved, 0)) << path;
    EXPECT_EQ(saved.mId.mName, "Saved Voice");
    EXPECT_EQ(saved.mId.mMode, 0) << "a single";
    EXPECT_TRUE(saved.mSlotIds.empty());
    EXPECT_FALSE(saved.mId.mIsFactory);
    EXPECT_EQ(rig.Voice(1).mLoader->GetText(), "Saved Voice");
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[1].mName, "Saved Voice");
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[0].mName, "A");

    // A voice showing a part of a multi-part preset starts the popup from the multi's identity:
    // the part is still saved as a single of this instrument.
    PresetDataId part = typed;
    part.mName = "Saved Part";
    part.mMode = 1;
    part.mInstrumentId = kLayerInstrument;
    rig.Multi().OpenSavePopup(1);
    rig.Multi().PopupSaveOk(part);
    path.clear();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(user.Path()))
        if (entry.path().filename() == "Saved Part")
            path = entry.path().string();
    ASSERT_FALSE(path.empty()) << "no user file written";
    ASSERT_TRUE(PresetData::ReadPresetFile(path, saved, 0)) << path;
    EXPECT_EQ(saved.mId.mMode, 0) << "a single";
    EXPECT_EQ(saved.mId.mInstrumentId, Preset::InstrumentTable::kOwnInstrumentId);
    EXPECT_TRUE(saved.mSlotIds.empty());

    // Without a name nothing is written.
    typed.mName.clear();
    rig.Multi().OpenSavePopup(0);
    rig.Multi().PopupSaveOk(typed);
    EXPECT_EQ(rig.manager.GetCurrentPreset().mSlotIds[0].mName, "A");
}
