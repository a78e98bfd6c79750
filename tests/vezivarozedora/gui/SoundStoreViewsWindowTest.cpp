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
#include "vezivarozedora/src/SoundStore/PackInfo.h"
#include "vezivarozedora/src/SoundStore/PurchasablePacksFilter.h"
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

namespace
{
class StoreManager : public Preset::IPresetManager
{
};

// The store page as the controller sees it: the grids of the document, found by name.
struct DocumentStoreView : ISoundStoreView
{
    UIBuilder* mBuilder = nullptr;
    std::vector<StoreResultListRow> mRows;
    void EmitSignal(const std::string&, int) override {}
    void EmitSignal(const std::string&, const std::string&) override {}
    PresetBrowser::IFilterView* FindPackList(const std::string& name) override
    {
        return dynamic_cast<PresetBrowser::IFilterView*>(mBuilder->GetComponent(name));
    }
    void SetRows(const std::vector<StoreResultListRow>& rows) override { mRows = rows; }
    const std::vector<StoreResultListRow>& GetRows() const override { return mRows; }
    int GetSelectedRow() const override { return -1; }
    void SelectRow(int) override {}
    void SelectionChanged(int) override {}
    void ShowPackPage() override {}
    bool IsShowingOtherPage() const override { return false; }
    void SelectFirstPreset() override {}
    void ClearSearchBox() override {}
    void SetBrowserSetting(const std::string&, float) override {}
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
        auto store = std::make_unique<SoundStoreController>((mTemp.Path() / "Presets" / "db.db3").string(),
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

        mBuilder.mPresetManager = &mManager;
        mBuilder.SetRootComponent(&mRoot);
        mRoot.setBounds(60, 40, 720, 1030);
        mRoot.SetParentSize(720, 1030);
        ASSERT_TRUE(mBuilder.BuildUI(std::string(SOLVANE_FIXTURES_DIR) + "/gui/SoundStore_gui.xml", "", false))
            << mBuilder.GetErrorText();
        mPromos = Grid(SoundStoreController::kPromotionsList);
        mLatest = Grid(SoundStoreController::kLatestList);
        mMain = Grid(SoundStoreController::kMainList);
        mList = dynamic_cast<StoreResultList*>(mBuilder.GetComponent("SRL Body"));
        mHeader = dynamic_cast<StoreResultListHeader*>(mBuilder.GetComponent("SRL Header"));
        ASSERT_TRUE(mPromos && mLatest && mMain && mList && mHeader);
        mView.mBuilder = &mBuilder;
        mStore->SetStoreComponent(&mView);
        mStore->RefreshPackLists();
        mList->AddListener(&mRecorder);
        mHeader->AddListener(&mRecorder);
        ASSERT_TRUE(mPointer.ShowWindow(mRoot));
        XTestPointer::Pump(100);
    }
    void TearDown() override
    {
        if (mStore != nullptr)
            mStore->SetStoreComponent(nullptr);
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
        VelmoraImageManager::DestroyInstance();
        VColour::DestroyInstance();
    }

    PurchasablePacksFilter* Grid(const char* name)
    {
        return dynamic_cast<PurchasablePacksFilter*>(mBuilder.GetComponent(name));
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

    TempDir mTemp;
    StoreManager mManager;
    SoundStoreController* mStore = nullptr;
    RecordingTransport mTransport;
    FakeGenerator mGenerator;
    FakeBuilder mBuilder{mGenerator};
    SmartComponent mRoot{"View Component"};
    XTestPointer mPointer;
    DocumentStoreView mView;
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
    // A new list: one blank row, nothing outside it.
    EXPECT_EQ(mList->GetNbRows(), 1);
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(mList->GetCellText(0, column), "");
    EXPECT_FALSE(mList->IsRowEnabled(0)) << "the blank row is nothing to audition";
    EXPECT_FALSE(mList->GetEmptyRow().mPlayable);
    ASSERT_EQ(mList->GetColumns().size(), 4u);
    EXPECT_FLOAT_EQ(mList->GetColumns()[0].mRelativeWidth, 0.28f);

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
        auto* sort = dynamic_cast<Button*>(mBuilder.GetComponent("SRL Header Sort Button " + std::to_string(n + 1)));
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
    render.mRenderScale = 0.6f;
    // As the editor gives every widget its context.
    const std::function<void(juce::Component&, GLRenderContext*)> share =
        [&share](juce::Component& c, GLRenderContext* context)
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(&c))
            smart->SetRenderContext(context);
        for (juce::Component* child : c.getChildren())
            share(*child, context);
    };
    share(mRoot, &render);
    mRoot.setSize(432, 618);
    mRoot.LayoutChildren();
    for (SmartComponent* view : {static_cast<SmartComponent*>(mPromos), static_cast<SmartComponent*>(mLatest),
                                 static_cast<SmartComponent*>(mMain), static_cast<SmartComponent*>(mHeader),
                                 mBuilder.GetComponent("SRL Zoom")})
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
    share(mRoot, nullptr);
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
