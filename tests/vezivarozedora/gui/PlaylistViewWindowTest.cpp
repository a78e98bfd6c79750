// The playlist view built from a GUI document over a real preset database and playlist
// controller, in an X window of its own: row texts, the notes signals, the delete question, the
// rename filter, where dropped rows go and the moves that follow, outside presets dropped in with
// the copy warning and the song limit, the loaded entry followed across a rebuild, and a view
// closed while a job or its menu is still pending, an entry saved as a preset of the library,
// files imported into the songs, and a song folded by its arrow.
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistComponent.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetSavePopup.h"
#include "vezivarozedora/src/PresetBrowser/PresetsDetailComponent.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include "ParamControllerFakes.h"
#include "PlaylistDatabaseRig.h"
#include "WidgetTestSupport.h"
#include "XTestPointer.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::FakeBuilder;
using SolvaneTest::FakeGenerator;
using SolvaneTest::PlaylistRecord;
using SolvaneTest::LogCapture;
using SolvaneTest::TempDir;
using SolvaneTest::XTestPointer;

namespace
{
// One live value, "Tune", for the edited preset.
class TuneWrapper : public Preset::IPresetParamWrapper
{
public:
    explicit TuneWrapper(Preset::IPresetManager* manager) : mManager(manager) {}
    void ApplyParamValue(PresetData& record, uint32_t) override { mTune = record.mValues["Tune"]; }
    void StoreParamValue(PresetData& record, uint32_t) override { record.mValues["Tune"] = mTune; }
    std::string GetParamDisplayName(uint32_t) override { return "Tune"; }
    std::string GetParamName(uint32_t) override { return "Tune"; }
    int32_t GetParamChildIndex(uint32_t) override { return -1; }
    std::vector<uint32_t> GetParamIds(uint32_t) override { return {0}; }
    float mTune = 0.0f;

protected:
    Preset::IPresetManager* GetManager() const override { return mManager; }

private:
    Preset::IPresetManager* mManager;
};

class DragRoot : public SmartComponent, public juce::DragAndDropContainer
{
public:
    DragRoot() : SmartComponent("View Component") {}
};

// A preset list of one row beside the view, dragged as the browser's result list is.
class OutsideSource : public juce::Component, public IPresetDragSource
{
public:
    std::vector<PresetRow> GetSelectedPresets() override { return mRows; }
    std::size_t CountSelectedEntries() const override { return mRows.size(); }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
        if (container != nullptr && !container->isDragAndDropActive() && e.getDistanceFromDragStart() > 6)
            container->startDragging("ROW_PRESET_DRAG", this);
    }
    std::vector<PresetRow> mRows;
};

using Details = juce::DragAndDropTarget::SourceDetails;

class PlaylistViewWindow : public SolvaneTest::PlaylistDatabaseTest
{
protected:
    void SetUp() override
    {
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer and the keys need a server of their own (SOLVANE_TEST_OWN_X=1)";
        OpenPlaylists();
        mBuilder.mPresetManager = &mManager;
        mBuilder.SetRootComponent(&mRoot);
        mRoot.setBounds(100, 100, 500, 420);
        mRoot.SetParentSize(500, 420);
        ASSERT_TRUE(mBuilder.BuildUI(std::string(SOLVANE_FIXTURES_DIR) + "/gui/PlaylistView_gui.xml", "", false))
            << mBuilder.GetErrorText();
        mView = dynamic_cast<PlaylistComponent*>(mBuilder.GetComponent("Playlists Filter"));
        mPopup = dynamic_cast<MessagePopup*>(mBuilder.GetComponent("MessagePopup"));
        ASSERT_NE(mView, nullptr);
        ASSERT_NE(mPopup, nullptr);
        mSource.setBounds(320, 10, 170, 40);
        mRoot.addAndMakeVisible(mSource);
        ASSERT_TRUE(mPointer.ShowWindow(mRoot));
    }
    void TearDown() override
    {
        mRoot.removeChildComponent(&mSource);
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
        XTestPointer::Pump(50);
        VelmoraImageManager::DestroyInstance();
        VColour::DestroyInstance();
    }

    void Songs(const std::vector<std::pair<std::string, int>>& songs)
    {
        ASSERT_NO_FATAL_FAILURE(AddSongs(songs));
        ASSERT_EQ(mView->GetItemCount(), static_cast<int>(Playlists().GetItems().size()));
    }

    std::string RowText(int row) const { return mView->GetItem(row)->GetText(); }
    // A point of a row, in the view, near its top or bottom edge.
    juce::Point<int> Upper(int row) const { return mView->GetItem(row)->getBounds().getTopLeft().translated(20, 2); }
    juce::Point<int> Lower(int row) const
    {
        return mView->GetItem(row)->getBounds().getBottomLeft().translated(20, -3);
    }
    juce::Point<int> Screen(juce::Point<int> inView) const { return mView->localPointToGlobal(inView); }
    juce::Point<int> Centre(const juce::Component& c) const { return c.getScreenBounds().getCentre(); }
    Details At(juce::Point<int> inView) { return Details(juce::var(PlaylistComponent::kDragDescription), mView, inView); }

    void CtrlClick(int row)
    {
        mPointer.Key(XK_Control_L, true);
        mPointer.Click(Screen(mView->GetItem(row)->getBounds().getCentre()));
        mPointer.Key(XK_Control_L, false);
    }
    // Only these rows selected, by a plain click and Ctrl clicks.
    void Select(const std::vector<int>& rows)
    {
        mView->SelectionChanged(-1);
        for (int row : rows)
            CtrlClick(row);
        XTestPointer::Pump(50);
    }
    // The songs with their entries' names, "A: a1 a2 | B: ...".
    std::string Layout()
    {
        std::string text;
        for (const Playlist& playlist : Playlists().GetPlaylists())
        {
            text += (text.empty() ? "" : " | ") + playlist.name + ":";
            for (const PlaylistPreset& preset : playlist.presets)
                text += " " + preset.name;
        }
        return text;
    }
    // A drag of the outside row to that point of the view, in steps as a hand moves.
    void DragInFromOutside(juce::Point<int> inView)
    {
        const juce::Point<int> from = Centre(mSource);
        const juce::Point<int> to = Screen(inView);
        XTestPointer::DragOptions options;
        options.pauseAfterRelease = 200;
        mPointer.DragInSteps(from, to.x - from.x, to.y - from.y, options);
    }

    FakeGenerator mGenerator;
    FakeBuilder mBuilder{mGenerator};
    DragRoot mRoot;
    OutsideSource mSource;
    XTestPointer mPointer;
    PlaylistComponent* mView = nullptr;
    MessagePopup* mPopup = nullptr;
};
}

TEST_F(PlaylistViewWindow, RowsNumberEntriesAndOneSelectedSongShowsItsNotes)
{
    ASSERT_NO_FATAL_FAILURE(Songs({{"Intro", 1}, {"Long", 126}}));
    ASSERT_TRUE(Playlists().SetPlaylistNotes(0, "Capo 2"));
    // Rows: Intro 0, its entry 1, Long 2, its entries 3 .. 128.
    EXPECT_EQ(RowText(0), "Intro");
    EXPECT_EQ(RowText(1), "1    Intro 1");
    EXPECT_EQ(RowText(3), "1    Long 1");
    EXPECT_EQ(RowText(12), "10   Long 10");
    EXPECT_EQ(RowText(102), "100  Long 100");
    EXPECT_EQ(RowText(128), "126  Long 126");
    // About sixteen rows fit the 400-pixel container at 20 pixels a row.
    EXPECT_EQ(mView->GetItem(1)->getHeight(), 20);
    EXPECT_EQ(mView->GetItem(2)->getY(), 2 * 20 + 6);

    SolvaneTest::SignalLog log;
    for (const char* name : {"SelectionChanged", "DisplayPlaylistNotes", "SetPlaylistNotesText", "SetPlaylistNotesLabel"})
        log.Watch(*mView, name);
    mPointer.Click(Screen(mView->GetItem(0)->getBounds().getCentre()));
    XTestPointer::Pump(50);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"SelectionChanged(1)", "DisplayPlaylistNotes(1)",
                                                    "SetPlaylistNotesText(Capo 2)", "SetPlaylistNotesLabel(Intro)"}));
    // A header and an entry: no notes.
    CtrlClick(1);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"SelectionChanged(2)", "DisplayPlaylistNotes(0)",
                                                    "SetPlaylistNotesText()", "SetPlaylistNotesLabel()"}));
    // One entry alone shows none either, and the notes slot leaves the song as it is.
    Select({1});
    log.Take();
    SignalSlotRecord slot;
    ASSERT_TRUE(mView->GetSlot("SetSelectedPlaylistNotes", slot));
    boost::any_cast<SlotOf<e_void_string>>(slot.mHandle)("Other");
    EXPECT_EQ(Playlists().GetPlaylists()[0].notes, "Capo 2");
}

TEST_F(PlaylistViewWindow, DeleteAsksWhatItWillDeleteAndOkDeletesIt)
{
    // Rows: A 0, a1 1, a2 2, B 3, b1 4, C 5, c1 6, c2 7.
    ASSERT_NO_FATAL_FAILURE(Songs({{"A", 2}, {"B", 1}, {"C", 2}}));
    const struct
    {
        std::vector<int> rows;
        const char* question;
    } cases[] = {
        {{0, 3, 1, 6}, "Are you sure you want to delete 2 Songs and 1 Preset ?"}, // a1 goes with A
        {{1}, "Are you sure you want to delete 1 Preset ?"},
        {{1, 6}, "Are you sure you want to delete 2 Presets ?"},
        {{3}, "Are you sure you want to delete 1 Song ?"},
        {{0, 1, 2}, "Are you sure you want to delete 1 Song ?"},
        {{}, ""},
    };
    for (const auto& c : cases)
    {
        Select(c.rows);
        EXPECT_EQ(mView->MakeDeleteQuestion(), c.question) << testing::PrintToString(c.rows);
    }
    // The Delete key asks; Cancel keeps everything, Ok deletes B and c1.
    Select({3, 6});
    mPointer.Key(XK_Delete, true);
    mPointer.Key(XK_Delete, false);
    XTestPointer::Pump(100);
    ASSERT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetTitle(), "Delete");
    EXPECT_EQ(mPopup->GetMessage(), "Are you sure you want to delete 1 Song and 1 Preset ?");
    mPointer.Click(Centre(*mPopup->GetButton(1)));
    XTestPointer::Pump(100);
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_EQ(Layout(), "A: A 1 A 2 | B: B 1 | C: C 1 C 2");
    Select({3, 6});
    mView->DeleteCurrentSelection();
    XTestPointer::Pump(100);
    mPointer.Click(Centre(*mPopup->GetButton(0)));
    XTestPointer::Pump(300);
    EXPECT_EQ(Layout(), "A: A 1 A 2 | C: C 2");
    EXPECT_EQ(mView->GetItemCount(), 5);
}

TEST_F(PlaylistViewWindow, RenamingFiltersTheNameAndStoresIt)
{
    ASSERT_NO_FATAL_FAILURE(Songs({{"Song", 1}}));
    const std::string allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    // Every kind of allowed character, two refused ones, and more than either row keeps.
    const std::string typed = "Set/2: (live) {x} [y] & it's_" + std::string(40, 'z');
    const std::string kept = "Set2 (live) {x} [y] & it's_" + std::string(40, 'z');
    const struct
    {
        int row;
        std::size_t length;
    } rows[] = {{0, 30}, {1, 32}};
    for (const auto& r : rows)
    {
        auto* row = dynamic_cast<PlaylistComponentEditableButton*>(mView->GetItem(r.row));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetMaximumTypedLength(), static_cast<int>(r.length));
        EXPECT_EQ(row->GetAllowedCharacters(), allowed);
        // A double click opens the box with the bare name, wholly selected.
        mPointer.MoveTo(Screen(mView->GetItem(r.row)->getBounds().getCentre()));
        for (int click = 0; click < 2; ++click)
        {
            mPointer.Button(true);
            mPointer.Button(false);
        }
        XTestPointer::Pump(200);
        ASSERT_TRUE(row->IsEditing()) << r.row;
        juce::TextEditor& editor = row->GetTextBox()->GetEditor();
        EXPECT_EQ(editor.getText().toStdString(), r.row == 0 ? "Song" : "Song 1");
        EXPECT_EQ(editor.getHighlightedText(), editor.getText());
        editor.insertTextAtCaret(juce::String::fromUTF8(typed.c_str()));
        EXPECT_EQ(editor.getText().toStdString(), kept.substr(0, r.length)) << r.row;
        mPointer.Key(XK_Return, true);
        mPointer.Key(XK_Return, false);
        XTestPointer::Pump(300);
        EXPECT_FALSE(mView->GetItem(r.row)->IsEditing());
    }
    ASSERT_EQ(Playlists().GetPlaylists().size(), 1u);
    EXPECT_EQ(Playlists().GetPlaylists()[0].name, kept.substr(0, 30));
    ASSERT_EQ(Playlists().GetPlaylists()[0].presets.size(), 1u);
    EXPECT_EQ(Playlists().GetPlaylists()[0].presets[0].name, kept.substr(0, 32));
    EXPECT_EQ(RowText(1), "1    " + kept.substr(0, 32));
}

TEST_F(PlaylistViewWindow, DroppedRowsGoWhereTheDropIndexSays)
{
    // Rows: A 0, A 1 1, A 2 2, A 3 3, B 4, B 1 5, B 2 6, C 7, C 1 8.
    ASSERT_NO_FATAL_FAILURE(Songs({{"A", 3}, {"B", 2}, {"C", 1}}));
    const struct
    {
        std::set<int32_t> rows;
        juce::Point<int> at;
        int32_t expected;
        const char* what;
    } cases[] = {
        {{2}, Lower(2), -2, "an entry on its own row"},
        {{2}, Lower(1), -2, "on the lower half of the row above"},
        {{2}, Upper(1), 0, "on the upper half of the row above: one place up"},
        {{2}, Lower(3), 3, "on the lower half of the row below: one place down"},
        {{2}, Upper(3), -2, "on the upper half of the row below"},
        {{1, 2, 3}, Lower(5), 5, "a song's entries behind another's"},
        {{4}, Lower(3), -2, "a song on the lower half of the song above"},
        {{4}, Lower(7), -2, "a song on the upper half of the song below"},
        {{4}, Upper(0), -1, "a song before the first"},
        {{4}, Lower(8), 8, "a song after the last"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mView->ComputeDropIndex(At(c.at), c.rows, false), c.expected) << c.what;
    // Copies are refused only by the limit: on its own row a copy goes after it.
    EXPECT_EQ(mView->ComputeDropIndex(At(Lower(2)), {2}, true), 2);

    // The three entries of the earlier song land behind "B 1", in their order.
    mView->PasteItems(5, {1, 2, 3}, false, false);
    XTestPointer::Pump(300);
    EXPECT_EQ(Layout(), "A: | B: B 1 A 1 A 2 A 3 B 2 | C: C 1");
    // Rows: A 0, B 1, B 1 2, A 1 3, A 2 4, A 3 5, B 2 6, C 7, C 1 8. One place down, one up,
    // then a song after the last.
    mView->PasteItems(mView->ComputeDropIndex(At(Lower(4)), {3}, false), {3}, false, false);
    XTestPointer::Pump(200);
    EXPECT_EQ(Layout(), "A: | B: B 1 A 2 A 1 A 3 B 2 | C: C 1");
    mView->PasteItems(mView->ComputeDropIndex(At(Upper(3)), {4}, false), {4}, false, false);
    XTestPointer::Pump(200);
    EXPECT_EQ(Layout(), "A: | B: B 1 A 1 A 2 A 3 B 2 | C: C 1");
    mView->PasteItems(mView->ComputeDropIndex(At(Lower(8)), {0}, false), {0}, false, false);
    XTestPointer::Pump(200);
    EXPECT_EQ(Layout(), "B: B 1 A 1 A 2 A 3 B 2 | C: C 1 | A:");
}

TEST_F(PlaylistViewWindow, OutsidePresetsBecomeCopiesAfterTheWarning)
{
    // Rows: A 0, A 1 1, B 2, B 1 3, B 2 4.
    ASSERT_NO_FATAL_FAILURE(Songs({{"A", 1}, {"B", 2}}));
    PresetRow dragged;
    dragged.mFilePath = Playlists().GetPlaylists()[0].presets[0].path;
    dragged.mId.mName = "A 1";
    mSource.mRows = {dragged};
    // "B 2" is loaded; a preset added above it keeps it loaded and lit at its new row.
    ASSERT_TRUE(Playlists().LoadItem(4));
    const std::string loaded = Playlists().GetCurrentEntry().mPath;

    DragInFromOutside(Lower(2));
    EXPECT_EQ(Layout(), "A: A 1 | B: A 1 B 1 B 2");
    ASSERT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetTitle(), "Add to Playlist");
    EXPECT_EQ(mPopup->GetMessage(), "Adding a preset to a Playlist will make a copy.\nAny change you make in the "
                                    "Playlist won't affect the original preset.");
    ASSERT_TRUE(mPopup->IsCheckboxActive());
    ASSERT_TRUE(mPopup->GetCheckboxButton()->isVisible());
    EXPECT_EQ(mBuilder.GetComponent("MessagePopup Checkbox Text")->GetText(), "Do not warn me again");
    EXPECT_EQ(Playlists().GetCurrentIndex(), 5);
    EXPECT_EQ(Playlists().FindItemIndex(loaded), 5);
    EXPECT_EQ(mView->GetItem(5)->GetTextColour(), mView->GetTextColourActive());
    EXPECT_EQ(mView->GetItem(4)->GetTextColour(), mView->GetTextColour());
    EXPECT_EQ(mLoads.size(), 1u) << "the loaded entry is not loaded again";

    // Ticked and confirmed: the next drop adds without a warning.
    mPointer.Click(Centre(*mPopup->GetCheckboxButton()));
    mPointer.Click(Centre(*mPopup->GetButton(0)));
    XTestPointer::Pump(100);
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_EQ(mManager.mStored[PlaylistComponent::kWarnPreference], 0.0f);
    DragInFromOutside(Lower(1));
    EXPECT_EQ(Layout(), "A: A 1 A 1 | B: A 1 B 1 B 2");
    EXPECT_FALSE(mPopup->isVisible());
}

TEST_F(PlaylistViewWindow, ASongWithNoRoomRefusesTheDropAndSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(Songs({{"Intro", 1}, {"Long", 126}}));
    PresetRow dragged;
    dragged.mFilePath = Playlists().GetPlaylists()[0].presets[0].path;
    mSource.mRows = {dragged, dragged, dragged};
    LogCapture log;
    mView->DropExternalPresets(At(Lower(3)), mSource);
    EXPECT_EQ(log.Count("preset", CLog::kWarning, "Cannot add 3preset on playlist 1 because it already has 126 presets."), 1)
        << log.Console();
    EXPECT_EQ(Playlists().GetPlaylists()[1].presets.size(), 126u);
    EXPECT_FALSE(mPopup->isVisible()) << "no warning for a refused drop";
    // Two fit.
    mSource.mRows.pop_back();
    mView->DropExternalPresets(At(Lower(3)), mSource);
    EXPECT_EQ(Playlists().GetPlaylists()[1].presets.size(), 128u);
}

TEST_F(PlaylistViewWindow, CopyPasteAndDuplicateAddCopiesWhereTheyShould)
{
    ASSERT_NO_FATAL_FAILURE(Songs({{"A", 2}, {"B", 1}}));
    // Rows: A 0, A 1 1, A 2 2, B 3, B 1 4. Ctrl+C on "A 1", Ctrl+V on "B 1" pastes after it,
    // and the clipboard still holds "A 1" for a second paste.
    mManager.mStored[PlaylistComponent::kWarnPreference] = 0.0f;
    Select({1});
    mPointer.Key(XK_Control_L, true);
    mPointer.Key(XK_c, true);
    mPointer.Key(XK_c, false);
    mPointer.Key(XK_Control_L, false);
    Select({4});
    for (int paste = 0; paste < 2; ++paste)
    {
        mPointer.Key(XK_Control_L, true);
        mPointer.Key(XK_v, true);
        mPointer.Key(XK_v, false);
        mPointer.Key(XK_Control_L, false);
        XTestPointer::Pump(300);
        if (paste == 0)
            Select({4});
    }
    EXPECT_EQ(Layout(), "A: A 1 A 2 | B: B 1 A 1 A 1");
    // Ctrl+D on song A: a copy of it with its entries after the last song.
    Select({0});
    mPointer.Key(XK_Control_L, true);
    mPointer.Key(XK_d, true);
    mPointer.Key(XK_d, false);
    mPointer.Key(XK_Control_L, false);
    XTestPointer::Pump(300);
    ASSERT_EQ(Playlists().GetPlaylists().size(), 3u);
    EXPECT_NE(Playlists().GetPlaylists()[2].name, "A");
    EXPECT_EQ(Playlists().GetPlaylists()[2].presets.size(), 2u);
}

TEST_F(PlaylistViewWindow, AViewClosedWithAJobOrItsMenuPendingIsLeftAlone)
{
    ASSERT_NO_FATAL_FAILURE(Songs({{"A", 2}}));
    Select({1});
    // The menu of a right click stays open, and a duplicate is posted, while the view goes.
    mPointer.MoveTo(Screen(mView->GetItem(2)->getBounds().getCentre()));
    mPointer.Button(true, 3);
    mPointer.Button(false, 3);
    XTestPointer::Pump(200);
    mView->DuplicateSelection();
    mRoot.DeleteAllSmartChildren();
    mView = nullptr;
    XTestPointer::Pump(200);
    // Still open: its answer comes after the view went.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    XTestPointer::Pump(200);
    EXPECT_EQ(Layout(), "A: A 1 A 2") << "the duplicate posted for the view is dropped with it";
}

// Save As Preset: the popup opens on the entry's own identity; its Ok writes a plain user preset
// into the library, from the file for an entry that is not loaded and from the edited values for
// the loaded one. A header has no preset to save.
TEST_F(PlaylistViewWindow, AnEntrySavedAsPresetBecomesAUserPresetOfTheLibrary)
{
    ASSERT_NO_FATAL_FAILURE(Songs({{"A", 2}}));
    const std::string presets = (mTemp / "presets").string();
    std::filesystem::create_directories(presets);
    mManager.SetRelativeFolder(presets);
    auto owned = std::make_unique<TuneWrapper>(&mManager);
    TuneWrapper* wrapper = owned.get();
    mManager.SetPresetParamWrapper(std::move(owned));
    auto* savePopup = dynamic_cast<PresetSavePopup*>(mBuilder.GetComponent("PresetSavePopup"));
    ASSERT_NE(savePopup, nullptr);
    const auto saveAs = [&](int row, const std::string& name) {
        mView->SaveEntryAsPreset(row);
        EXPECT_TRUE(savePopup->isVisible()) << row;
        EXPECT_FALSE(mPopup->isVisible()) << row;
        PresetDataId id = PlaylistRecord("").mId;
        id.mName = name;
        id.mPack = "Mine";
        id.mIsFactory = true;
        id.mPlaylistPreset = 3;
        mView->PopupSaveOk(id);
        savePopup->Close(std::string());
        PresetData saved;
        const std::string file = presets + "/Solvane V3/User/Mine/" + name;
        EXPECT_TRUE(PresetData::ReadPresetFile(file, saved, 3)) << file;
        return saved;
    };
    // Rows: A 0, "A 1" 1, "A 2" 2. "A 2" is not loaded: its file's value.
    wrapper->mTune = 0.75f;
    const PresetData fromFile = saveAs(2, "Kept");
    EXPECT_FLOAT_EQ(fromFile.mValues.at("Tune"), 0.5f);
    EXPECT_FALSE(fromFile.mId.mIsFactory);
    EXPECT_EQ(fromFile.mId.mPlaylistPreset, 0);
    // "A 1" loaded and edited: the edited value.
    ASSERT_TRUE(Playlists().LoadItem(1));
    mManager.mCurrentPreset = PlaylistRecord("A 1");
    const PresetData edited = saveAs(1, "Edited");
    EXPECT_FLOAT_EQ(edited.mValues.at("Tune"), 0.75f);
    EXPECT_EQ(Layout(), "A: A 1 A 2") << "the song keeps its entries";
    // A header: nothing to save, nothing opens.
    mView->SaveEntryAsPreset(0);
    EXPECT_FALSE(savePopup->isVisible());
}

// Import: a cancelled dialog changes nothing; presets go one by one to the end of the last song
// (an untitled one made first when there is none); a bundle is told by its extension in any case;
// a file that is neither says so, logged on the channel of the way it took.
TEST_F(PlaylistViewWindow, ImportedFilesGoToTheLastSongOrSayWhyNot)
{
    const std::string outside = (mTemp / "outside").string();
    std::filesystem::create_directories(outside);
    std::vector<PresetData> exported{PlaylistRecord("Imported")};
    ASSERT_TRUE(Export(outside + "/Imported", exported, {}));
    std::ofstream(outside + "/Songs.TNPLAYLIST") << "not an archive";
    std::ofstream(outside + "/notes.txt") << "not a preset";

    juce::File answer;
    std::vector<std::string> asked;
    mView->SetOpenChooser([&](const std::string& title, const std::string& pattern,
                              std::function<void(const juce::File&)> done) {
        asked.push_back(title + " " + pattern);
        done(answer);
    });
    mView->ImportInPlaylists();
    EXPECT_EQ(asked, (std::vector<std::string>{"Import *"}));
    EXPECT_EQ(Layout(), "");
    EXPECT_FALSE(mPopup->isVisible());

    answer = juce::File(outside + "/Imported");
    mView->ImportInPlaylists();
    EXPECT_EQ(Layout(), "Untitled Song: Imported");
    ASSERT_NO_FATAL_FAILURE(Songs({{"B", 1}}));
    mView->ImportInPlaylists();
    EXPECT_EQ(Layout(), "Untitled Song: Imported | B: B 1 Imported");
    EXPECT_FALSE(mPopup->isVisible());

    struct Case
    {
        const char* file;
        const char* channel;
    };
    for (const Case& c : {Case{"Songs.TNPLAYLIST", "playlist"}, Case{"notes.txt", "preset"}})
    {
        LogCapture log;
        answer = juce::File(outside + "/" + c.file);
        mView->ImportInPlaylists();
        const std::string failure = "An error occured while importing " + outside + "/" + c.file;
        EXPECT_TRUE(mPopup->isVisible()) << c.file;
        EXPECT_EQ(mPopup->GetTitle(), "Error") << c.file;
        EXPECT_EQ(mPopup->GetMessage(), failure) << c.file;
        EXPECT_EQ(log.Count(c.channel, CLog::kError, failure), 1) << c.file << log.Console();
        EXPECT_EQ(Layout(), "Untitled Song: Imported | B: B 1 Imported") << c.file;
        mPopup->Close(std::string());
    }
}

// A song's arrow points down while its entries show; a click folds them away (the next song
// moves up, the arrow points right) and a second click shows them again. A folded song stays
// folded when the rows are rebuilt.
TEST_F(PlaylistViewWindow, ASongsArrowFoldsAndUnfoldsItsEntries)
{
    ASSERT_NO_FATAL_FAILURE(Songs({{"A", 2}, {"B", 1}}));
    // Rows: A 0, "A 1" 1, "A 2" 2, B 3, "B 1" 4.
    Button* arrow = mView->GetItem(0)->GetExpandButton();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->GetToggleState());
    EXPECT_TRUE(arrow->isShowing());
    const int unfoldedY = mView->GetItem(3)->getY();
    mPointer.Click(Centre(*arrow));
    XTestPointer::Pump(100);
    EXPECT_FALSE(mView->IsSongExpanded(0));
    EXPECT_FALSE(arrow->GetToggleState());
    EXPECT_FALSE(mView->GetItem(1)->isVisible());
    EXPECT_FALSE(mView->GetItem(2)->isVisible());
    EXPECT_TRUE(mView->GetItem(4)->isVisible());
    EXPECT_EQ(mView->GetItem(3)->getY(), unfoldedY - 2 * mView->GetItem(0)->getHeight());
    EXPECT_EQ(mView->GetSelection(), (std::set<int>{})) << "the arrow selects nothing";

    // A rebuild (a third song) keeps A folded and B open.
    ASSERT_NO_FATAL_FAILURE(Songs({{"C", 1}}));
    EXPECT_FALSE(mView->IsSongExpanded(0));
    EXPECT_FALSE(mView->GetItem(1)->isVisible());
    EXPECT_TRUE(mView->IsSongExpanded(3));
    EXPECT_TRUE(mView->GetItem(4)->isVisible());

    arrow = mView->GetItem(0)->GetExpandButton();
    EXPECT_FALSE(arrow->GetToggleState());
    mPointer.Click(Centre(*arrow));
    XTestPointer::Pump(100);
    EXPECT_TRUE(mView->IsSongExpanded(0));
    EXPECT_TRUE(arrow->GetToggleState());
    EXPECT_TRUE(mView->GetItem(1)->isVisible());
    EXPECT_EQ(mView->GetItem(3)->getY(), unfoldedY);
}
