// The store's pack grids and its preset list, built from the store page's fixture document over
// a sound store controller with a seeded catalogue and driven in a real X window (XTest): what a
// tile shows for each pack and download state in every grid the store pushes to, the download
// click, plain tiles without templates, the icon lookup, the bank filter slot; the preset list's
// blank first row, disabled rows, single selection, the Delete key and the header's sorting;
// pictures at 100 % and 60 %. The grid's refusal without a store controller.
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/EditableButton.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/SoundStore/IPackTransport.h"
#include "vezivarozedora/src/SoundStore/ISoundStoreView.h"
#include "vezivarozedora/src/SoundStore/IPackInfoView.h"
#include "vezivarozedora/src/SoundStore/PackInfo.h"
#include "vezivarozedora/src/SoundStore/PackInfoViewer.h"
#include "vezivarozedora/src/SoundStore/PurchasablePacksFilter.h"
#include "vezivarozedora/src/SoundStore/SoundStore.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"
#include "vezivarozedora/src/SoundStore/StoreResultList.h"
#include "vezivarozedora/src/SoundStore/StoreResultListHeader.h"
#include "vezivarozedora/src/graphics/DrawableImage.h"
#include "vezivarozedora/src/graphics/DrawableLine.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/CircularStatusBar.h"
#include "vezivarozedora/src/widgets/Spinner.h"

#include "DialogTestSupport.h"
#include "MessagePopupDocument.h"
#include "ParamControllerFakes.h"
#include "XTestPointer.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundStore;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::FakeBuilder;
using SolvaneTest::FakeGenerator;
using SolvaneTest::TempDir;
using SolvaneTest::XTestPointer;
namespace fs = std::filesystem;
using StoreView = Velmora::VeziVarozedOra::SoundStore::SoundStore;

namespace
{
// The slot's GUI values as the plug-in keeps them; two instruments the store leaves out or
// names without an icon.
class StoreManager : public Preset::IPresetManager
{
public:
    std::map<std::string, float> mValues;
    bool GetStoredValue(const std::string& name, float& value) override
    {
        const auto found = mValues.find(name);
        if (found == mValues.end())
            return false;
        value = found->second;
        return true;
    }
    void SetStoredValue(const std::string& name, float value, bool) override { mValues[name] = value; }
    bool IsStoreInstrumentHidden(uint32_t id) override { return id == 172; }
    bool IsStoreInstrumentIconless(uint32_t id) override { return id == 155; }
};

// A store whose auditions are recorded instead of loaded.
class AuditionStore : public SoundStoreController
{
public:
    using SoundStoreController::SoundStoreController;
    std::vector<std::string> mLoads;
    bool LoadPresetFromPath(uint32_t part, const std::string& path, int flags) override
    {
        mLoads.push_back(std::to_string(part) + " " + path + " " + std::to_string(flags));
        return true;
    }
};

struct RecordingTransport : IPackTransport
{
    std::vector<int32_t> mRequests;
    bool RequestDownload(int32_t productId, const std::string&) override
    {
        mRequests.push_back(productId);
        return true;
    }
};

struct ListRecorder : ResultList::IListener, ResultListHeader::IListener
{
    std::vector<std::string> mLines;
    void OnRowActivated(int row, int how) override
    {
        mLines.push_back("activated " + std::to_string(row) + " " + std::to_string(how));
    }
    void OnDeleteRequested(const std::vector<int>& rows) override
    {
        mLines.push_back("delete " + std::to_string(rows.size()));
    }
    void OnSortChoiceChanged(std::size_t, std::size_t, bool) override {}
    void OnSortChanged(std::size_t column, std::size_t, bool inverted) override
    {
        mLines.push_back("sort " + std::to_string(column) + (inverted ? " up" : " down"));
    }
};

void WritePicture(const fs::path& file, juce::Colour colour)
{
    fs::create_directories(file.parent_path());
    juce::Image image(juce::Image::ARGB, 64, 64, true);
    juce::Graphics(image).fillAll(colour);
    juce::File target(juce::String(file.string()));
    target.deleteFile();
    juce::FileOutputStream out(target);
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out)) << file;
}

// The component and every one inside it take the render context.
void ShareContext(juce::Component& c, GLRenderContext* context)
{
    if (auto* smart = dynamic_cast<SmartComponent*>(&c))
        smart->SetRenderContext(context);
    for (juce::Component* child : c.getChildren())
        ShareContext(*child, context);
}

// The catalogue: three offers (the promotions), the next two newest close the five latest, four
// older packs make the collection. Offer packs carry icons of their own.
struct StoreCatalogueRow
{
    int32_t mId;
    const char* mName;
    int32_t mPresets;
    const char* mDiscount;
    const char* mBaseline;
};
const StoreCatalogueRow kStoreCatalogue[] = {
    {23, "Night Pads", 1, "-30%", "Slow pads for late hours"},
    {22, "Glass Keys", 24, "-50%", "Bells, mallets and glass"},
    {21, "Deep Bass", 12, "-20%", "Sub and reese basses"},
    {16, "Warm Pads", 18, "", "Analog warmth"},
    {15, "Brass Section", 9, "", "Stabs and swells"},
    {14, "Lead Machine", 30, "", "Mono leads"},
    {13, "Pad Atlas", 40, "", "Pads from everywhere"},
    {12, "Drum Kit", 16, "", "Tuned percussion"},
    {11, "Strings", 20, "", "Ensembles"},
};

class SoundStoreViewsWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer and the keys need a server of their own (SOLVANE_TEST_OWN_X=1)";
        VColour::DestroyInstance();
        VelmoraImageManager::DestroyInstance();
        Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
        fs::create_directories(mTemp.Path() / "Presets" / "Solvane V3");
        auto store = std::make_unique<AuditionStore>((mTemp.Path() / "Presets" / "db.db3").string(),
                                                            std::vector<std::string>{"Solvane"}, &mManager,
                                                            (mTemp.Path() / "data").string());
        store->SetResourcesFolder((mTemp.Path() / "resources").string());
        store->InitFilterControllers(false);
        store->SetPackTransport(&mTransport);
        mStore = store.get();
        mManager.SetBrowserController(std::move(store));
        for (const StoreCatalogueRow& entry : kStoreCatalogue)
        {
            PackInfo pack;
            pack.mProductId = entry.mId;
            pack.mName = entry.mName;
            pack.mPrice = "9";
            pack.mBasePrice = "9";
            pack.mDiscount = entry.mDiscount;
            pack.mPresetCount = entry.mPresets;
            pack.mBaseline = entry.mBaseline;
            if (entry.mId > 20)
                pack.mIconsFolder = (mTemp.Path() / "icons").string();
            mStore->StorePackRecord(pack);
        }
        WritePicture(mTemp.Path() / "icons" / "23.png", juce::Colour(0xFF7A4FD0));
        WritePicture(mTemp.Path() / "icons" / "22.png", juce::Colour(0xFF3FA9D8));
        WritePicture(mTemp.Path() / "icons" / "default.png", juce::Colour(0xFF8C95A8));

        mRoot.setBounds(60, 40, 720, 960);
        mRoot.SetParentSize(720, 960);
        BuildPage();
        ASSERT_TRUE(mPointer.ShowWindow(mRoot));
        XTestPointer::Pump(100);
        // The store opens as a user opens it.
        mPointer.Click(CentreOnScreen(*mBuilder->GetComponent("Left_Panel_SoundStore")));
        XTestPointer::Pump(300);
        ASSERT_TRUE(mPage->isVisible());
        ASSERT_TRUE(mStore->IsStoreOpen());
    }
    void TearDown() override
    {
        CloseEditor();
        mRoot.removeFromDesktop();
        VelmoraImageManager::DestroyInstance();
        VColour::DestroyInstance();
    }
    // The editor's page from the fixture document, by a builder of its own as each editor has;
    // the store view binds itself.
    void BuildPage()
    {
        mBuilder = std::make_unique<FakeBuilder>(mGenerator);
        mBuilder->mPresetManager = &mManager;
        mBuilder->SetRootComponent(&mRoot);
        ASSERT_TRUE(mBuilder->BuildUI(std::string(SOLVANE_FIXTURES_DIR) + "/gui/SoundStore_gui.xml", "", false))
            << mBuilder->GetErrorText();
        mPage = dynamic_cast<StoreView*>(mBuilder->GetComponent("Sound Store"));
        mPromos = Grid(SoundStoreController::kPromotionsList);
        mLatest = Grid(SoundStoreController::kLatestList);
        mMain = Grid(SoundStoreController::kMainList);
        mList = dynamic_cast<StoreResultList*>(mBuilder->GetComponent("Store PRL Body"));
        mHeader = dynamic_cast<StoreResultListHeader*>(mBuilder->GetComponent("Store PRL Header"));
        mInfo = dynamic_cast<PackInfoViewer*>(mBuilder->GetComponent("Pack Info Viewer"));
        ASSERT_TRUE(mPage && mPromos && mLatest && mMain && mList && mHeader && mInfo);
        ASSERT_EQ(mStore->GetStoreComponent(), static_cast<ISoundStoreView*>(mPage));
        ASSERT_EQ(mStore->GetPackView(), static_cast<IPackInfoView*>(mInfo));
        mStore->RefreshPackLists();
        mList->AddListener(&mRecorder);
        mHeader->AddListener(&mRecorder);
    }
    // As the editor's window goes: the whole document with the store view.
    void CloseEditor()
    {
        // As the plug-in does: the builder goes, then the editor's components.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mPage = nullptr;
        mInfo = nullptr;
        mList = nullptr;
        mHeader = nullptr;
    }
    void ShowPackPage()
    {
        mBuilder->GetComponent("Store Home Page")->setVisible(false);
        mBuilder->GetComponent("Store Pack Page")->setVisible(true);
        XTestPointer::Pump(100);
    }

    PurchasablePacksFilter* Grid(const char* name)
    {
        return dynamic_cast<PurchasablePacksFilter*>(mBuilder->GetComponent(name));
    }
    static std::vector<std::string> Shown(const PurchasablePacksFilter& grid)
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < grid.GetShownCount(); ++i)
            names.push_back(grid.GetItem(i)->GetText());
        return names;
    }
    static SmartComponent* Part(SmartComponent& tile, const char* suffix)
    {
        return tile.FindChild(tile.GetName() + suffix, false);
    }
    static std::string Face(const SmartComponent& tile, const std::string& name)
    {
        for (const auto& drawable : tile.GetDrawables())
            if (drawable->GetName() == name)
                if (auto* face = dynamic_cast<VDrawable*>(drawable.get()))
                    return face->GetText();
        return "<none>";
    }
    static std::string IconPath(const SmartComponent& tile)
    {
        for (const auto& drawable : tile.GetDrawables())
            if (auto* image = dynamic_cast<DrawableImage*>(drawable.get()))
                return image->GetImagePath();
        return "<none>";
    }
    // What the tile shows, in one line: action, download button, marker, ring.
    static std::string Describe(SmartComponent& tile)
    {
        auto* action = dynamic_cast<Button*>(Part(tile, " action"));
        auto* download = dynamic_cast<Button*>(Part(tile, " download"));
        SmartComponent* marker = Part(tile, " downloaded");
        auto* ring = dynamic_cast<CircularStatusBar*>(Part(tile, " progress"));
        auto* busy = Part(tile, " busy");
        if (action == nullptr || download == nullptr || marker == nullptr || ring == nullptr || busy == nullptr)
            return "parts missing";
        std::string text = action->isVisible() ? "action '" + action->GetText() + "'" +
                                                     (action->isEnabled() ? " enabled" : " disabled")
                                               : "no action";
        text += download->isVisible() ? std::string(", download ") + (download->GetToggleState() ? "on" : "off") +
                                            (download->isEnabled() ? " enabled" : " disabled")
                                      : ", no download";
        text += marker->isVisible() ? ", marker" : ", no marker";
        text += ring->isVisible() ? ", ring" : ", no ring";
        text += busy->isVisible() ? ", busy" : "";
        return text;
    }
    juce::Point<int> CentreOnScreen(juce::Component& c) const
    {
        return c.localPointToGlobal(c.getLocalBounds().getCentre());
    }
    juce::Point<int> RowPoint(int row) const
    {
        return mList->localPointToGlobal(
            juce::Point<int>(40, row * mList->GetRowHeightPixels() + mList->GetRowHeightPixels() / 2));
    }
    void PressKey(KeySym key)
    {
        mPointer.Key(key, true);
        mPointer.Key(key, false);
        XTestPointer::Pump(60);
    }
    juce::Image Grab() { return XTestPointer::Grab(mPointer.GetDisplay(), mRoot.getScreenBounds()); }
    // The editor at 60 %: every widget given a context of that scale, as the editor gives them
    // theirs, and the root at that size.
    void AtSixtyPercent(GLRenderContext& render)
    {
        render.mRenderScale = 0.6f;
        ShareContext(mRoot, &render);
        mRoot.setSize(432, 576);
        mRoot.LayoutChildren();
    }

    TempDir mTemp;
    StoreManager mManager;
    AuditionStore* mStore = nullptr;
    RecordingTransport mTransport;
    FakeGenerator mGenerator;
    std::unique_ptr<FakeBuilder> mBuilder;
    SmartComponent mRoot{"View Component"};
    XTestPointer mPointer;
    StoreView* mPage = nullptr;
    PackInfoViewer* mInfo = nullptr;
    ListRecorder mRecorder;
    PurchasablePacksFilter* mPromos = nullptr;
    PurchasablePacksFilter* mLatest = nullptr;
    PurchasablePacksFilter* mMain = nullptr;
    StoreResultList* mList = nullptr;
    StoreResultListHeader* mHeader = nullptr;
};
}

TEST_F(SoundStoreViewsWindow, TilesFollowPackAndDownloadStateInEveryGrid)
{
    EXPECT_EQ(Shown(*mPromos), (std::vector<std::string>{"Night Pads", "Glass Keys", "Deep Bass"}));
    EXPECT_EQ(Shown(*mLatest),
              (std::vector<std::string>{"Night Pads", "Glass Keys", "Deep Bass", "Warm Pads", "Brass Section"}));
    EXPECT_EQ(Shown(*mMain), (std::vector<std::string>{"Lead Machine", "Pad Atlas", "Drum Kit", "Strings"}));
    ASSERT_NE(mPromos->GetActionTemplate(), nullptr);
    ASSERT_NE(mPromos->GetBusyTemplate(), nullptr);
    ASSERT_NE(mPromos->GetDownloadTemplate(), nullptr);
    ASSERT_NE(mPromos->GetDownloadedTemplate(), nullptr);
    ASSERT_NE(mPromos->GetStatusBarTemplate(), nullptr);
    EXPECT_FALSE(mPromos->GetActionTemplate()->isVisible()) << "templates are models only";
    EXPECT_EQ(mPromos->GetBaselineColour(), juce::Colour(0xFF8C95A8u));

    // The texts of a tile: one preset reads in the singular, prices are never shown.
    SmartComponent& night = *mPromos->FindTile("Night Pads");
    EXPECT_EQ(Face(night, "Sound Bank Name"), "Night Pads");
    EXPECT_EQ(Face(night, "Sound Bank Count"), "1 preset");
    EXPECT_EQ(Face(*mPromos->FindTile("Glass Keys"), "Sound Bank Count"), "24 presets");
    EXPECT_EQ(Face(night, "Sound Bank Baseline"), "Slow pads for late hours");
    EXPECT_EQ(Face(night, "Sound Bank Price 1"), "");
    EXPECT_EQ(Face(night, "Sound Bank Price 2"), "");
    int lines = 0;
    for (const auto& drawable : night.GetDrawables())
        if (auto* line = dynamic_cast<DrawableLine*>(drawable.get()))
        {
            ++lines;
            EXPECT_EQ(line->GetColour(), juce::Colour(0x00FFFFFFu)) << "the price line is hidden";
        }
    EXPECT_EQ(lines, 1);

    // One pack per state; the store pushes each to every grid that shows the pack.
    ASSERT_TRUE(std::ofstream(mStore->GetPresetsFolder() / "Deep Bass.json") << "{}");
    // As an installation ends: the state, then the download controls.
    mStore->SetPackState(21, Installed);
    mStore->SetDownloadActive(21, false);
    mStore->SetDownloadActive(22, true);
    mStore->SetPackState(22, Installing);
    mStore->SetDownloadProgress(22, 0.4f);
    const struct
    {
        const char* pack;
        const char* shown;
    } cases[] = {
        {"Night Pads", "no action, download off enabled, no marker, no ring"},
        {"Glass Keys", "no action, download on disabled, no marker, ring"},
        {"Deep Bass", "action 'Installed' disabled, no download, marker, no ring"},
    };
    for (PurchasablePacksFilter* grid : {mPromos, mLatest})
        for (const auto& c : cases)
        {
            SmartComponent* tile = grid->FindTile(c.pack);
            ASSERT_NE(tile, nullptr) << c.pack;
            EXPECT_EQ(Describe(*tile), c.shown) << grid->GetViewName() << ": " << c.pack;
        }
    auto* ring = dynamic_cast<CircularStatusBar*>(Part(*mPromos->FindTile("Glass Keys"), " progress"));
    EXPECT_NEAR(ring->GetCurrentValue(), 0.4, 1e-6);
    // A refill applies the same again.
    mPromos->RefreshItemPictures();
    for (const auto& c : cases)
        EXPECT_EQ(Describe(*mPromos->FindTile(c.pack)), c.shown) << "refilled: " << c.pack;
    XTestPointer::Pump(200);
    SolvaneTest::SaveSnapshot(Grab(), "SoundStoreViews_grids_100.png");

    // Progress 0 hides the ring, an unknown (negative) one shows it.
    mStore->SetDownloadProgress(22, 0.0f);
    EXPECT_FALSE(ring->isVisible());
    mStore->SetDownloadProgress(22, -1.0f);
    EXPECT_TRUE(ring->isVisible());

    // The end of the download gives the pack's button back.
    mStore->SetDownloadActive(22, false);
    mStore->SetPackState(22, NotInstalled);
    EXPECT_EQ(Describe(*mLatest->FindTile("Glass Keys")), "no action, download off enabled, no marker, no ring");

    // A click on a tile's download button asks the transport for that pack.
    auto* download = dynamic_cast<Button*>(Part(night, " download"));
    mPointer.Click(CentreOnScreen(*download));
    XTestPointer::Pump(150);
    EXPECT_EQ(mTransport.mRequests, std::vector<int32_t>{23});
    EXPECT_EQ(Describe(night), "no action, download on disabled, no marker, no ring");
    EXPECT_EQ(Describe(*mLatest->FindTile("Night Pads")), Describe(night));

    // A tile that has its parts gets no second set.
    const int parts = night.getNumChildComponents();
    mPromos->OnItemCreated(0);
    EXPECT_EQ(night.getNumChildComponents(), parts);
}

TEST_F(SoundStoreViewsWindow, PlainTilesIconsAndTheBankFilter)
{
    // Without templates a tile is its texts and icon alone; state pushes change nothing there.
    SmartComponent& lead = *mMain->FindTile("Lead Machine");
    EXPECT_EQ(mMain->GetActionTemplate(), nullptr);
    EXPECT_EQ(lead.getNumChildComponents(), 0);
    EXPECT_EQ(Face(lead, "Sound Bank Count"), "30 presets");
    mStore->SetPackState(14, Installed);
    mStore->SetDownloadProgress(14, 0.5f);
    EXPECT_EQ(lead.getNumChildComponents(), 0);

    // Icons: "<id>.png" in the pack's icons folder, else that folder's default picture; a pack
    // without an icons folder finds no picture beside the working folder and shows none.
    const std::string icons = (mTemp.Path() / "icons").string();
    EXPECT_EQ(IconPath(*mPromos->FindTile("Night Pads")), icons + "/23.png");
    EXPECT_EQ(IconPath(*mPromos->FindTile("Deep Bass")), icons + "/default.png");
    EXPECT_EQ(IconPath(lead), "");
    PackInfo record = mStore->GetPackInfo("Lead Machine");
    EXPECT_EQ(mMain->GetPackIconPath(record), (mTemp.Path() / "resources").string() + "/SoundStore/default.png");
    WritePicture(mTemp.Path() / "offer.png", juce::Colour(0xFFD0A040));
    record.mOfferLabel = (mTemp.Path() / "offer.png").string();
    EXPECT_EQ(mMain->GetPackIconPath(record), record.mOfferLabel);
    record.mOfferLabel = (mTemp.Path() / "gone.png").string();
    EXPECT_EQ(mMain->GetPackIconPath(record), (mTemp.Path() / "resources").string() + "/SoundStore/default.png");
    // The store's own pictures, once the resources have them.
    WritePicture(mTemp.Path() / "resources" / "SoundStore" / "default.png", juce::Colour(0xFF505A68));
    mMain->RefreshItemPictures();
    EXPECT_EQ(IconPath(lead), (mTemp.Path() / "resources").string() + "/SoundStore/default.png");

    // The bank filter slot lists the packs whose name holds the text, newest first; an empty
    // text every pack of the table, also one stored for another instrument.
    PresetBrowser::Database& db = mStore->GetModel().GetDatabase();
    ASSERT_EQ(db.Execute("INSERT INTO Purchasable_Packs (product_id, instrument_id, name, buy_url, baseline, "
                         "description) VALUES (30, 99, 'Other Pads', '', '', '')",
                         {}),
              0);
    SignalSlotRecord slotRecord;
    ASSERT_TRUE(mMain->GetSlot("FilterBanks", slotRecord));
    ASSERT_EQ(slotRecord.mType, e_void_string);
    const auto slot = boost::any_cast<SlotOf<e_void_string>>(slotRecord.mHandle);
    slot("Pad");
    EXPECT_EQ(Shown(*mMain), (std::vector<std::string>{"Other Pads", "Night Pads", "Warm Pads", "Pad Atlas"}));
    EXPECT_EQ(Face(*mMain->FindTile("Other Pads"), "Sound Bank Name"), "Other Pads");
    EXPECT_EQ(Shown(*mPromos), (std::vector<std::string>{"Night Pads", "Glass Keys", "Deep Bass"}))
        << "only the grid whose slot was called";
    slot("");
    EXPECT_EQ(Shown(*mMain).size(), std::size(kStoreCatalogue) + 1);
    slot("it's \"odd\" %");
    EXPECT_TRUE(Shown(*mMain).empty()) << "the text is a bound value";
}

TEST_F(SoundStoreViewsWindow, PresetListRowsSelectionKeysAndSorting)
{
    // A new list: one blank row, nothing outside it (the document's list was emptied by the
    // opened store, which has no pack selected).
    StoreResultList fresh("Fresh List", mList->GetAttributes());
    EXPECT_EQ(fresh.GetNbRows(), 1);
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(fresh.GetCellText(0, column), "");
    EXPECT_FALSE(fresh.IsRowEnabled(0)) << "the blank row is nothing to audition";
    EXPECT_FALSE(fresh.GetEmptyRow().mPlayable);
    ASSERT_EQ(fresh.GetColumns().size(), 4u);
    EXPECT_FLOAT_EQ(fresh.GetColumns()[0].mRelativeWidth, 0.28f);
    EXPECT_EQ(mList->GetNbRows(), 0);
    ShowPackPage();

    // Rows as the store's query gives them; the third is for another instrument.
    mList->mRows.clear();
    for (int i = 0; i < 4; ++i)
    {
        StoreResultListRow row;
        row.mPresetName = "Preset " + std::to_string(i + 1);
        row.mPackName = "Night Pads";
        row.mTypeName = "Pad";
        row.mSoundDesignerName = "Ann";
        row.mInstrumentName = i == 2 ? "Other" : "Solvane";
        row.mPlayable = i != 2;
        row.mPresetKey = 100 + i;
        mList->mRows.push_back(row);
    }
    mList->RowsChanged();
    XTestPointer::Pump(100);
    const struct
    {
        int row;
        int column;
        const char* text;
    } cells[] = {{1, 0, "Preset 2"}, {1, 1, "Ann"}, {2, 2, "Other"}, {1, 3, "Pad"}, {1, 4, "Night Pads"},
                 {1, 5, ""},         {-1, 0, ""},   {4, 0, ""}};
    for (const auto& c : cells)
        EXPECT_EQ(mList->GetCellText(c.row, c.column), c.text) << c.row << "," << c.column;
    EXPECT_TRUE(mList->IsRowEnabled(1));
    EXPECT_FALSE(mList->IsRowEnabled(2));
    EXPECT_FALSE(mList->IsRowEnabled(4));

    // The disabled row's text is drawn in another colour than its neighbours'.
    const juce::Image picture = Grab();
    SolvaneTest::SaveSnapshot(picture, "SoundStoreViews_list_100.png");
    const auto brightest = [&](int row)
    {
        const juce::Point<int> origin = mList->localPointToGlobal(juce::Point<int>(0, 0)) - mRoot.getScreenPosition();
        const int y0 = origin.y + row * mList->GetRowHeightPixels();
        float best = 0.0f;
        for (int y = y0; y < y0 + mList->GetRowHeightPixels(); ++y)
            for (int x = origin.x; x < origin.x + 120; ++x)
                best = std::max(best, picture.getPixelAt(x, y).getBrightness());
        return best;
    };
    EXPECT_GT(brightest(1), brightest(2) + 0.2f);
    EXPECT_NEAR(brightest(1), brightest(3), 0.05f);

    // Double click and the keys leave the disabled row alone; an enabled one is activated.
    mPointer.Click(RowPoint(2));
    mPointer.Click(RowPoint(2));
    XTestPointer::Pump(600);
    PressKey(XK_Return);
    XTestPointer::Pump(500);
    for (const std::string& line : mRecorder.mLines)
        EXPECT_EQ(line.rfind("activated 2", 0), std::string::npos) << line;
    mRecorder.mLines.clear();
    mPointer.Click(RowPoint(1));
    XTestPointer::Pump(600);
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{1});
    EXPECT_EQ(mRecorder.mLines, std::vector<std::string>{"activated 1 1"});

    // Control-click adds nothing to the selection; Delete removes nothing.
    mPointer.Key(XK_Control_L, true);
    mPointer.Click(RowPoint(3));
    mPointer.Key(XK_Control_L, false);
    XTestPointer::Pump(600);
    EXPECT_EQ(mList->GetSelection().size(), 1u);
    mRecorder.mLines.clear();
    PressKey(XK_Delete);
    XTestPointer::Pump(100);
    EXPECT_EQ(mList->GetNbRows(), 4);
    EXPECT_TRUE(mRecorder.mLines.empty()) << mRecorder.mLines.front();

    // Each header column sorts; its second click reverses the order.
    ASSERT_EQ(mHeader->GetColumns().size(), 5u);
    EXPECT_TRUE(mHeader->GetColumns()[4].mTitle.empty());
    const char* titles[] = {"Name", "Designer", "Instrument", "Type"};
    for (int n = 0; n < 4; ++n)
    {
        EXPECT_EQ(mHeader->GetColumns()[static_cast<std::size_t>(n)].mTitle, titles[n]);
        auto* sort = dynamic_cast<Button*>(mBuilder->GetComponent("Store PRL Header Sort Button " + std::to_string(n + 1)));
        ASSERT_NE(sort, nullptr);
        mRecorder.mLines.clear();
        for (int click = 0; click < 2; ++click)
        {
            XTestPointer::Pump(450);
            mPointer.Click(CentreOnScreen(*sort));
            XTestPointer::Pump(50);
        }
        ASSERT_EQ(mRecorder.mLines.size(), 2u) << titles[n];
        EXPECT_EQ(mHeader->GetSortColumn(), static_cast<std::size_t>(n));
        EXPECT_EQ(mRecorder.mLines[0].substr(0, 6), "sort " + std::to_string(n));
        EXPECT_NE(mRecorder.mLines[0], mRecorder.mLines[1]) << "the second click reverses";
    }
}

// At 60 % the tiles and their parts take 60 % of their room; every part stays inside its tile.
TEST_F(SoundStoreViewsWindow, GridsAndListFollowTheEditorSize)
{
    ASSERT_TRUE(std::ofstream(mStore->GetPresetsFolder() / "Deep Bass.json") << "{}");
    // As an installation ends: the state, then the download controls.
    mStore->SetPackState(21, Installed);
    mStore->SetDownloadActive(21, false);
    mStore->SetDownloadActive(22, true);
    mStore->SetPackState(22, Installing);
    mStore->SetDownloadProgress(22, 0.65f);
    GLRenderContext render;
    AtSixtyPercent(render);
    for (SmartComponent* view : {static_cast<SmartComponent*>(mPromos), static_cast<SmartComponent*>(mLatest),
                                 static_cast<SmartComponent*>(mMain), static_cast<SmartComponent*>(mHeader),
                                 mBuilder->GetComponent("Store PRL Zoom")})
        view->LayoutChildren();
    XTestPointer::Pump(200);
    SmartComponent& glass = *mPromos->FindTile("Glass Keys");
    EXPECT_EQ(glass.getHeight(), static_cast<int>(150 * 0.6f));
    SmartComponent* download = Part(glass, " download");
    ASSERT_NE(download, nullptr);
    EXPECT_NEAR(download->getWidth(), 96 * 0.6, 1.0);
    EXPECT_NEAR(download->getY(), 106 * 0.6, 1.0);
    for (PurchasablePacksFilter* grid : {mPromos, mLatest})
        for (std::size_t i = 0; i < grid->GetShownCount(); ++i)
        {
            SmartComponent& tile = *grid->GetItem(i);
            EXPECT_LE(tile.getRight(), grid->getWidth()) << tile.GetText();
            for (juce::Component* part : tile.getChildren())
            {
                if (part->isVisible())
                {
                    EXPECT_TRUE(tile.getLocalBounds().contains(part->getBounds()))
                        << tile.GetText() << ": " << part->getName() << " " << part->getBounds().toString();
                }
            }
        }
    SolvaneTest::SaveSnapshot(Grab(), "SoundStoreViews_grids_60.png");
    ShareContext(mRoot, nullptr);
}

// A pack that comes after the editor gave its widgets the 60 % context (a catalogue delivered
// later) gets a tile whose parts take 60 % of their room too.
TEST_F(SoundStoreViewsWindow, TileMadeLaterFollowsTheEditorSize)
{
    SmartComponent* first = Part(*mPromos->GetItem(0), " download");
    ASSERT_NE(first, nullptr);
    const float captionAt100 = first->GetCurrentFont().getHeight();
    GLRenderContext render;
    AtSixtyPercent(render);
    const std::size_t before = mPromos->GetShownCount();
    PackInfo pack;
    pack.mProductId = 30;
    pack.mName = "Night Drums";
    pack.mPrice = "9";
    pack.mBasePrice = "9";
    pack.mDiscount = "-10%";
    pack.mPresetCount = 4;
    mStore->StorePackRecord(pack);
    mStore->RefreshPackLists();
    XTestPointer::Pump(200);
    ASSERT_EQ(mPromos->GetShownCount(), before + 1);
    // The newest pack comes first: the item made now is the last one.
    EXPECT_EQ(mPromos->GetItem(0)->GetText(), "Night Drums");
    SmartComponent* tile = mPromos->GetItem(before);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getHeight(), static_cast<int>(150 * 0.6f));
    SmartComponent* download = Part(*tile, " download");
    ASSERT_NE(download, nullptr);
    EXPECT_NEAR(download->getWidth(), 96 * 0.6, 1.0);
    EXPECT_NEAR(download->getY(), 106 * 0.6, 1.0);
    EXPECT_TRUE(tile->getLocalBounds().contains(download->getBounds())) << download->getBounds().toString();
    // Its caption takes 60 % of the height it has at 100 %, as the older tiles' captions do.
    EXPECT_NEAR(download->GetCurrentFont().getHeight(), captionAt100 * 0.6f, 0.6f);
    EXPECT_NEAR(first->GetCurrentFont().getHeight(), captionAt100 * 0.6f, 0.6f);
    ShareContext(mRoot, nullptr);
}

TEST(PurchasablePacksFilter, RefusedWithoutAStoreController)
{
    TempDir temp;
    StoreManager manager;
    manager.SetBrowserController(std::make_unique<PresetBrowser::PresetBrowserController>(
        (temp.Path() / "db.db3").string(), std::vector<std::string>{"Solvane"}, &manager));
    FakeGenerator generator;
    FakeBuilder builder{generator};
    builder.mPresetManager = &manager;
    SmartComponent root("View Component");
    builder.SetRootComponent(&root);
    const std::string path = (temp.Path() / "Grid_gui.xml").string();
    std::ofstream(path) << "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                           "<purchasablepacksfilter title=\"Sound Banks List\" x=\"0\" y=\"0\" w=\"400\" h=\"150\" "
                           "item-h=\"150\"/>"
                        << SolvaneTest::MessagePopupDocument() << "</components></rootnode>";
    EXPECT_FALSE(builder.BuildUI(path, "", false));
    EXPECT_NE(builder.GetErrorText().find(PurchasablePacksFilter::kRefusal), std::string::npos)
        << builder.GetErrorText();
    EXPECT_EQ(builder.GetComponent("Sound Banks List"), nullptr);
}

namespace
{
// Every signal of the store view as one line: its name and argument.
class SignalTrace
{
public:
    explicit SignalTrace(StoreView& page)
    {
        for (const char* name : {"PackDownloading", "StoreInitializing", "ShowPromos", "ShowLatest", "ShowCollection"})
        {
            SignalSlotRecord record;
            EXPECT_TRUE(page.GetSignal(name, record)) << name;
            mConnections.emplace_back(boost::any_cast<SignalOf<e_void_int>*>(record.mHandle)->connect(
                [this, n = std::string(name)](int v) { mLines.push_back(n + " " + std::to_string(v)); }));
        }
        for (const char* name : {"ShowPackPage", "OpenStore", "CloseStore"})
        {
            SignalSlotRecord record;
            EXPECT_TRUE(page.GetSignal(name, record)) << name;
            mConnections.emplace_back(boost::any_cast<SignalOf<e_void_void>*>(record.mHandle)->connect(
                [this, n = std::string(name)] { mLines.push_back(n); }));
        }
        SignalSlotRecord record;
        EXPECT_TRUE(page.GetSignal("CollectionTitle", record));
        mConnections.emplace_back(boost::any_cast<SignalOf<e_void_string>*>(record.mHandle)->connect(
            [this](const std::string& text) { mLines.push_back("CollectionTitle " + text); }));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> lines;
        lines.swap(mLines);
        return lines;
    }

private:
    std::vector<std::string> mLines;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

template <SignalType Type>
SlotOf<Type> SlotNamed(SmartComponent& owner, const std::string& name)
{
    SignalSlotRecord record;
    EXPECT_TRUE(owner.GetSlot(name, record)) << name;
    EXPECT_EQ(record.mType, Type) << name;
    return boost::any_cast<SlotOf<Type>>(record.mHandle);
}

StoreResultListRow PresetRow(const std::string& name, const std::string& path, bool playable)
{
    StoreResultListRow row;
    row.mPresetName = name;
    row.mPackName = "Night Pads";
    row.mSoundDesignerName = "Ann";
    row.mInstrumentName = "Solvane";
    row.mTypeName = "Pad";
    row.mFilePath = path;
    row.mPlayable = playable;
    return row;
}
}

// The signals the document's pages follow, in the order the store sends them: opened, a search
// and its end, a pack picked on a tile.
TEST_F(SoundStoreViewsWindow, StoreSignalsForOpenSearchAndSelect)
{
    SignalTrace trace(*mPage);
    // Closed (as the STORE button goes off), then opened again by the same button.
    auto* storeButton = mBuilder->GetComponent("Left_Panel_SoundStore");
    mPointer.Click(CentreOnScreen(*storeButton));
    // The closed store empties its search bar, which tells its (empty) text after its delay.
    ASSERT_NE(mPage->GetSearchBar(), nullptr);
    XTestPointer::Pump(300 + mPage->GetSearchBar()->GetRefreshDelay());
    EXPECT_FALSE(mPage->isVisible());
    trace.Take();
    mPointer.Click(CentreOnScreen(*storeButton));
    XTestPointer::Pump(300);
    ASSERT_TRUE(mPage->isVisible());
    const std::vector<std::string> opened = trace.Take();

    const auto slot = SlotNamed<e_void_string>(*mPage, "FilterBanks");
    slot("Pad");
    const std::vector<std::string> searching = trace.Take();
    slot("");
    const std::vector<std::string> cleared = trace.Take();
    mPointer.Click(CentreOnScreen(*mPromos->FindTile("Night Pads")));
    XTestPointer::Pump(300);
    const std::vector<std::string> selected = trace.Take();

    const std::vector<std::string> home = {"ShowPromos 1", "ShowLatest 1", "ShowCollection 1",
                                           "CollectionTitle COLLECTION"};
    const struct
    {
        const char* step;
        std::vector<std::string> lines;
        std::vector<std::string> expected;
    } steps[] = {
        // Nine packs in the catalogue: nothing to wait for.
        {"opened", opened, {"ShowPromos 1", "ShowLatest 1", "ShowCollection 1", "CollectionTitle COLLECTION",
                            "StoreInitializing 0"}},
        {"search 'Pad'", searching, {"ShowPromos 0", "ShowLatest 0", "ShowCollection 1", "CollectionTitle SEARCH RESULTS"}},
        {"search cleared", cleared, home},
        // The pack has no files yet: its download starts at once.
        {"pack picked", selected, {"ShowPackPage", "PackDownloading 1"}},
    };
    for (const auto& s : steps)
        EXPECT_EQ(s.lines, s.expected) << s.step;
    EXPECT_EQ(Shown(*mMain), (std::vector<std::string>{"Lead Machine", "Pad Atlas", "Drum Kit", "Strings"}));
    EXPECT_TRUE(mBuilder->GetComponent("Store Pack Page")->isVisible()) << "the document follows ShowPackPage";
    EXPECT_FALSE(mBuilder->GetComponent("Store Home Page")->isVisible());
    EXPECT_EQ(mTransport.mRequests, std::vector<int32_t>{23});
}

// The pack page's details of the current pack: texts, the count and where it stands, the icon
// (loaded once), the instruments with their icons, the action button per state, the status bar.
TEST_F(SoundStoreViewsWindow, PackViewShowsTheCurrentPack)
{
    EXPECT_EQ(mInfo->GetFonts().at("STORE_BOLD_FONT"), "Inter-SemiBold.ttf");
    EXPECT_EQ(mInfo->GetColours().at("STORE_BRIGHT_TEXT_COLOR"), 0xFFFFFFFFu);
    const auto text = [this](const char* name) { return mBuilder->GetComponent(name)->GetText(); };
    SmartComponent* price = mBuilder->GetComponent(PackInfoViewer::kPriceLabel);
    SmartComponent* count = mBuilder->GetComponent(PackInfoViewer::kCountLabel);
    const fs::path icons = mTemp.Path() / "icons";

    PackInfo pack = mStore->GetPackInfo("Glass Keys");
    pack.mDescription = "Bells and glass.";
    pack.mParents = {{6, "Solvane"}, {172, "Hidden One"}, {155, "No Icon"}};
    const struct
    {
        int32_t presets;
        const char* shown;
    } counts[] = {{0, "0 Sounds"}, {1, "1 Sound"}, {2, "2 Sounds"}, {24, "24 Sounds"}};
    for (const auto& c : counts)
    {
        pack.mPresetCount = c.presets;
        mInfo->ShowPack(pack);
        EXPECT_EQ(text(PackInfoViewer::kCountLabel), c.shown) << c.presets;
    }
    EXPECT_EQ(text(PackInfoViewer::kNameLabel), "Glass Keys");
    EXPECT_EQ(text(PackInfoViewer::kBaselineLabel), "Bells, mallets and glass");
    EXPECT_EQ(text(PackInfoViewer::kDescriptionLabel), "Bells and glass.");
    EXPECT_EQ(text(PackInfoViewer::kShortDescriptionLabel), "Bells and glass.");
    EXPECT_EQ(text(PackInfoViewer::kPriceLabel), "") << "the store shows no prices";
    // Every instrument is named; the ones the preset manager leaves out get no icon.
    EXPECT_EQ(text(PackInfoViewer::kInstrumentsLabel), "Solvane, Hidden One, No Icon");
    EXPECT_EQ(mInfo->GetInstrumentIcons()->GetAllNames(), std::vector<std::string>{(icons / "6.png").string()});
    EXPECT_EQ(count->getX(), price->getX() + 8) << "at scale 1";

    // The icon: the pack's own picture, not loaded again for the same pack; a pack without a
    // picture shows its folder's default one; without an icons folder no instrument icon path.
    SmartComponent* icon = mBuilder->GetComponent(PackInfoViewer::kIcon);
    EXPECT_EQ(icon->GetDefaultImagePath(), (icons / "22.png").string());
    const int changes = mInfo->GetIconChanges();
    mInfo->ShowPack(pack);
    EXPECT_EQ(mInfo->GetIconChanges(), changes);
    PackInfo plain = mStore->GetPackInfo("Deep Bass");
    plain.mParents = {{6, "Solvane"}};
    mInfo->ShowPack(plain);
    EXPECT_EQ(icon->GetDefaultImagePath(), (icons / "default.png").string());
    PackInfo bare = mStore->GetPackInfo("Lead Machine");
    bare.mParents = {{6, "Solvane"}};
    mInfo->ShowPack(bare);
    EXPECT_TRUE(mInfo->GetInstrumentIcons()->GetAllNames().empty());
    EXPECT_EQ(icon->GetDefaultImagePath(), "") << "no picture among the resources: cleared";

    // The action button per state; a press installs only a pack that is not installed.
    auto* action = mInfo->GetActionButton();
    const struct
    {
        int state;
        const char* caption;
        bool enabled;
    } states[] = {{NotInstalled, "Install", true}, {Installing, "Install", true}, {Installed, "Installed", false}};
    for (const auto& s : states)
    {
        mInfo->ApplyPackState(s.state);
        EXPECT_EQ(action->GetText(), s.caption) << s.state;
        EXPECT_EQ(action->isEnabled(), s.enabled) << s.state;
        EXPECT_TRUE(action->isVisible());
    }

    // At GUI scale 2 the count starts 16 pixels right of the (empty) price.
    GLRenderContext render;
    render.mRenderScale = 2.0f;
    mInfo->SetRenderContext(&render);
    mInfo->UpdateCountLabel(CurrentPackStage::Selected);
    EXPECT_EQ(count->getX() - price->getX(), 16);
    mInfo->SetRenderContext(nullptr);
    mInfo->UpdateCountLabel(CurrentPackStage::Selected);

    // Picking a tile makes it the current pack: the view follows the store, the press on
    // Install asks for the download, the status bar shows its progress.
    mPointer.Click(CentreOnScreen(*mMain->FindTile("Pad Atlas")));
    XTestPointer::Pump(400);
    EXPECT_EQ(text(PackInfoViewer::kNameLabel), "Pad Atlas");
    EXPECT_EQ(text(PackInfoViewer::kCountLabel), "40 Sounds");
    EXPECT_EQ(mTransport.mRequests, std::vector<int32_t>{13}) << "the preview download";
    mStore->SetDownloadProgress(13, 0.5f);
    EXPECT_NEAR(mInfo->GetStatusBar()->GetCurrentValue(), 0.5, 1e-6);
    mStore->OnDownloadFinished(13, false);
    ASSERT_EQ(mStore->GetCurrentPack().mState, NotInstalled);
    EXPECT_EQ(action->GetText(), "Install");
    mPointer.Click(CentreOnScreen(*action));
    XTestPointer::Pump(300);
    EXPECT_EQ(mTransport.mRequests, (std::vector<int32_t>{13, 13}));
    XTestPointer::Pump(200);
    SolvaneTest::SaveSnapshot(Grab(), "SoundStoreViews_pack_100.png");
}

// The preset table of the pack page: a playable row auditions and shows its comment, one that is
// not playable only shows it; an empty comment hides the box; names select the first match.
TEST_F(SoundStoreViewsWindow, PresetTableAuditionsCommentsAndNames)
{
    ShowPackPage();
    PresetBrowser::Database& db = mStore->GetModel().GetDatabase();
    const std::string dir = (mTemp.Path() / "Presets").string();
    const struct
    {
        const char* name;
        const char* comment;
    } presets[] = {{"Bright", "A bright pad."}, {"Dark", ""}, {"Other", "Made for another synth."}};
    for (const auto& p : presets)
        ASSERT_EQ(db.Execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, comment, file_path, "
                             "time_last_save) VALUES (?, (SELECT MIN(key_id) FROM Instruments), 0, 0, ?, ?, '0')",
                             {std::string(p.name), std::string(p.comment), dir + "/" + p.name + ".svpreset"}),
                  0)
            << p.name;
    mPage->SetRows({PresetRow("Bright", dir + "/Bright.svpreset", true), PresetRow("Dark", dir + "/Dark.svpreset", true),
                    PresetRow("Other", dir + "/Other.svpreset", false), PresetRow("Bright", dir + "/Copy.svpreset", true)});
    XTestPointer::Pump(100);
    SmartComponent* comment = mPage->GetCommentLabel();
    SmartComponent* box = mPage->GetCommentContainer();
    ASSERT_TRUE(comment && box);

    mPointer.Click(RowPoint(0));
    XTestPointer::Pump(600);
    EXPECT_EQ(mStore->mLoads, std::vector<std::string>{"0 " + dir + "/Bright.svpreset 2"});
    EXPECT_EQ(comment->GetText(), "A bright pad.");
    EXPECT_TRUE(box->isVisible());
    mPointer.Click(RowPoint(1));
    XTestPointer::Pump(600);
    EXPECT_EQ(mStore->mLoads.size(), 2u);
    EXPECT_EQ(comment->GetText(), "");
    EXPECT_FALSE(box->isVisible()) << "an empty comment hides its box";
    // Not playable: the list itself leaves it alone, the view only shows its comment.
    mStore->mLoads.clear();
    mPage->RowActivated(2, ResultList::kClick);
    EXPECT_TRUE(mStore->mLoads.empty());
    EXPECT_EQ(comment->GetText(), "Made for another synth.");

    // By name: an unknown one changes nothing, a doubled one takes the first.
    mList->SetSelection({1}, false);
    mPage->SelectPresetByName("Nowhere");
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{1});
    EXPECT_TRUE(mStore->mLoads.empty());
    mPage->SelectPresetByName("Bright");
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{0});
    EXPECT_EQ(mStore->mLoads, std::vector<std::string>{"0 " + dir + "/Bright.svpreset 2"});
    mPage->SelectFirstPreset();
    EXPECT_EQ(mPage->GetSelectedRow(), 0);

    // The selection following the keys shows the comment of the row it reaches.
    mPage->SelectionChanged(2);
    EXPECT_EQ(comment->GetText(), "Made for another synth.");

    // Several rows or none (a negative index): the first selected row's comment, or none; a row
    // past the end shows the empty row's. Never the comment of a row left before.
    const struct
    {
        std::vector<int> selected;
        int index;
        const char* shown;
    } selections[] = {
        {{0, 2}, -1, "A bright pad."},
        {{2, 0}, -1, "Made for another synth."},
        {{}, -1, ""},
        {{0}, 7, ""},
    };
    for (const auto& s : selections)
    {
        mList->SetSelection(s.selected, false);
        mPage->SetComment("left before");
        mPage->SelectionChanged(s.index);
        EXPECT_EQ(comment->GetText(), s.shown) << s.index << " with " << s.selected.size() << " selected";
        EXPECT_EQ(box->isVisible(), std::string(s.shown) != "") << s.index;
    }
}

// A pack picked after another column sorted puts the header back on the name, ascending.
TEST_F(SoundStoreViewsWindow, APickedPackSortsByNameAscending)
{
    ShowPackPage();
    auto* designer = dynamic_cast<Button*>(mBuilder->GetComponent("Store PRL Header Sort Button 2"));
    auto* name = dynamic_cast<Button*>(mBuilder->GetComponent("Store PRL Header Sort Button 1"));
    ASSERT_TRUE(designer && name);
    for (int click = 0; click < 2; ++click)
    {
        mPointer.Click(CentreOnScreen(*designer));
        XTestPointer::Pump(500);
    }
    ASSERT_EQ(mHeader->GetSortColumn(), 1u);
    mHeader->GetColumns()[0].mInvertedOrder = false;
    mRecorder.mLines.clear();
    mBuilder->GetComponent("Store Pack Page")->setVisible(false);
    mBuilder->GetComponent("Store Home Page")->setVisible(true);
    XTestPointer::Pump(100);
    mPointer.Click(CentreOnScreen(*mPromos->FindTile("Glass Keys")));
    XTestPointer::Pump(400);
    EXPECT_EQ(mHeader->GetSortColumn(), 0u);
    EXPECT_TRUE(mHeader->GetColumns()[0].mInvertedOrder) << "ascending";
    EXPECT_EQ(name->GetIcon().mIconText, ResultListHeader::kCaretUp);
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(mRecorder.mLines, std::vector<std::string>{"sort 0 up"});
}

// The new-pack mark over editor sessions: nothing stored stores the count; a stored count below
// the catalogue's shows the mark until the store opens. Each new editor binds the store again.
TEST_F(SoundStoreViewsWindow, NewPackMarkAndReopenedEditors)
{
    const std::string key = SoundStoreController::kPacksViewedSetting;
    auto* mark = mBuilder->GetComponent(StoreView::kNewPackIcon);
    EXPECT_EQ(mManager.mValues.at(key), 9.0f) << "stored at the first build, and again on opening";
    EXPECT_FALSE(mark->isVisible());

    const struct
    {
        const char* stored;
        bool shown;
    } sessions[] = {{nullptr, false}, {"5", true}, {"9", false}};
    for (const auto& session : sessions)
    {
        CloseEditor();
        EXPECT_EQ(mStore->GetStoreComponent(), nullptr);
        EXPECT_EQ(mStore->GetPackView(), nullptr);
        EXPECT_FALSE(mStore->AreStoreComponentsFound());
        if (session.stored == nullptr)
            mManager.mValues.erase(key);
        else
            mManager.mValues[key] = std::stof(session.stored);
        BuildPage();
        mark = mBuilder->GetComponent(StoreView::kNewPackIcon);
        EXPECT_EQ(mark->isVisible(), session.shown) << (session.stored ? session.stored : "nothing stored");
        EXPECT_EQ(mManager.mValues.count(key), 1u);
        // The rebuilt store works: its grids fill, a click opens it and hides the mark.
        EXPECT_EQ(Shown(*mPromos), (std::vector<std::string>{"Night Pads", "Glass Keys", "Deep Bass"}));
        XTestPointer::Pump(100);
        mPointer.Click(CentreOnScreen(*mBuilder->GetComponent("Left_Panel_SoundStore")));
        XTestPointer::Pump(300);
        EXPECT_TRUE(mPage->isVisible());
        EXPECT_FALSE(mark->isVisible());
        EXPECT_EQ(mManager.mValues.at(key), 9.0f);
        mPointer.Click(CentreOnScreen(*mPromos->FindTile("Night Pads")));
        XTestPointer::Pump(300);
        EXPECT_EQ(mBuilder->GetComponent(PackInfoViewer::kNameLabel)->GetText(), "Night Pads");
        mPointer.Click(CentreOnScreen(*mBuilder->GetComponent("Left_Panel_SoundStore")));
        XTestPointer::Pump(300);
    }
}

// The pack page at 60 %: the details, the header and the rows take 60 % of their room.
TEST_F(SoundStoreViewsWindow, PackPageFollowsTheEditorSize)
{
    ShowPackPage();
    mPointer.Click(CentreOnScreen(*mBuilder->GetComponent("Store Home")));
    XTestPointer::Pump(200);
    mPointer.Click(CentreOnScreen(*mLatest->FindTile("Brass Section")));
    XTestPointer::Pump(400);
    const std::string dir = (mTemp.Path() / "Presets").string();
    mPage->SetRows({PresetRow("Brass Stab", dir + "/a", true), PresetRow("Swell Horns", dir + "/b", true),
                    PresetRow("Other Horn", dir + "/c", false)});
    XTestPointer::Pump(200);
    const int rowAt100 = mList->GetRowHeightPixels();
    const juce::Font fontAt100 = mList->GetCellFont();
    SolvaneTest::SaveSnapshot(Grab(), "SoundStoreViews_packpage_100.png");

    GLRenderContext render;
    AtSixtyPercent(render);
    XTestPointer::Pump(300);
    EXPECT_NEAR(mInfo->getWidth(), 680 * 0.6, 1.0);
    EXPECT_NEAR(mHeader->getWidth(), 680 * 0.6, 1.0);
    EXPECT_NEAR(mList->getWidth(), 680 * 0.6, 1.0);
    EXPECT_NEAR(mList->GetRowHeightPixels(), rowAt100 * 0.6, 1.0);
    EXPECT_NEAR(mList->GetCellFont().getHeight(), fontAt100.getHeight() * 0.6f, 0.6f);
    EXPECT_NEAR(mBuilder->GetComponent("Store PRL Header Sort Button 1")->getWidth(), 20 * 0.6, 1.0);
    for (const char* part : {PackInfoViewer::kNameLabel, PackInfoViewer::kCountLabel, PackInfoViewer::kActionButton,
                             PackInfoViewer::kStatusBar})
    {
        SmartComponent* c = mBuilder->GetComponent(part);
        EXPECT_TRUE(mInfo->getLocalBounds().contains(c->getBounds())) << part << " " << c->getBounds().toString();
    }
    SolvaneTest::SaveSnapshot(Grab(), "SoundStoreViews_packpage_60.png");
    ShareContext(mRoot, nullptr);
}

TEST(StoreViews, RefusedWithoutAStoreControllerOrTheStoreFonts)
{
    TempDir temp;
    const struct
    {
        const char* element;
        bool storeController;
        const char* constants;
        const char* error;
    } cases[] = {
        {"soundstore", false, "", StoreView::kRefusal},
        {"pack-info-viewer", false, "<string name=\"STORE_FONT\" value=\"a\"/><string name=\"STORE_BOLD_FONT\" value=\"b\"/>",
         PackInfoViewer::kRefusal},
        {"pack-info-viewer", true, "<string name=\"STORE_FONT\" value=\"a\"/>", "String constant is missing : STORE_BOLD_FONT"},
    };
    for (const auto& c : cases)
    {
        StoreManager manager;
        const std::string db = (temp.Path() / (std::string(c.element) + std::to_string(c.storeController) + ".db3")).string();
        if (c.storeController)
            manager.SetBrowserController(std::make_unique<SoundStoreController>(
                db, std::vector<std::string>{"Solvane"}, &manager, (temp.Path() / "data").string()));
        else
            manager.SetBrowserController(std::make_unique<PresetBrowser::PresetBrowserController>(
                db, std::vector<std::string>{"Solvane"}, &manager));
        FakeGenerator generator;
        FakeBuilder builder{generator};
        builder.mPresetManager = &manager;
        SmartComponent root("View Component");
        builder.SetRootComponent(&root);
        const std::string path = (temp.Path() / "Store_gui.xml").string();
        std::ofstream(path) << "<rootnode><constants>" << c.constants
                            << "</constants><components x=\"0\" y=\"0\" w=\"400\" h=\"300\"><" << c.element
                            << " title=\"Probe\" x=\"0\" y=\"0\" w=\"400\" h=\"150\"/>"
                            << SolvaneTest::MessagePopupDocument() << "</components></rootnode>";
        EXPECT_FALSE(builder.BuildUI(path, "", false)) << c.element;
        EXPECT_NE(builder.GetErrorText().find(c.error), std::string::npos) << builder.GetErrorText();
        EXPECT_EQ(builder.GetComponent("Probe"), nullptr);
        root.DeleteAllSmartChildren();
    }
}
