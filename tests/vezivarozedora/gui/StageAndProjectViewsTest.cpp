// The stage's song and preset columns, the concert panel with its name dialog and the concert
// list, built from one GUI document over a real preset database, playlist controller and
// project manager: the stage texts and button sizes, shortened concert names and the save date,
// the concert menu, the name editor's limits, the delete question, row heights, a drag resting
// on a row, presets dropped on another concert, and views destroyed while the manager and the
// browser live on.
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/LibraryNode.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistComponent.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistLiveComponent.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistLiveItem.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistLivePanel.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetLiveComponent.h"
#include "vezivarozedora/src/Project/ProjectComponent.h"
#include "vezivarozedora/src/Project/ProjectList.h"
#include "vezivarozedora/src/Project/ProjectSavePopup.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/IPresetDragSource.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include "ParamControllerFakes.h"
#include "PlaylistDatabaseRig.h"
#include "WidgetTestSupport.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <functional>

#include <boost/signals2.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using Velmora::VeziVarozedOra::Project::ProjectComponent;
using Velmora::VeziVarozedOra::Project::ProjectItemComponent;
using Velmora::VeziVarozedOra::Project::ProjectList;
using Velmora::VeziVarozedOra::Project::ProjectManager;
using Velmora::VeziVarozedOra::Project::ProjectSavePopup;
using SolvaneTest::FakeBuilder;
using SolvaneTest::FakeGenerator;
using SolvaneTest::PlaylistRecord;
using SolvaneTest::TempDir;

namespace
{
// A preset list dragged as the browser's result list is.
class DraggedRows : public juce::Component, public IPresetDragSource
{
public:
    std::vector<PresetRow> GetSelectedPresets() override { return mRows; }
    std::size_t CountSelectedEntries() const override { return mRows.size(); }
    std::vector<PresetRow> mRows;
};

void PumpMessages(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

// Every text a panel signal sent, in order.
struct SignalLog
{
    std::vector<std::string> texts;
    boost::signals2::scoped_connection connection;
};

class StageProjects : public SolvaneTest::PlaylistDatabaseTest
{
protected:
    void SetUp() override
    {
        OpenPlaylists();
        ASSERT_NO_FATAL_FAILURE(BuildViews(mBuilder, mRoot));
        mPanel = dynamic_cast<PlaylistLivePanel*>(mBuilder.GetComponent("Stage Songs"));
        mColumn = dynamic_cast<PlaylistLiveComponent*>(mBuilder.GetComponent("Live Playlist Component"));
        mProject = dynamic_cast<ProjectComponent*>(mBuilder.GetComponent("Project Main Panel"));
        mList = dynamic_cast<ProjectList*>(mBuilder.GetComponent("Project List"));
        mSave = dynamic_cast<ProjectSavePopup*>(mBuilder.GetComponent("ProjectSavePopup"));
        mPopup = dynamic_cast<MessagePopup*>(mBuilder.GetComponent("MessagePopup"));
        ASSERT_NE(mPanel, nullptr);
        ASSERT_NE(mColumn, nullptr);
        ASSERT_NE(mProject, nullptr);
        ASSERT_NE(mList, nullptr);
        ASSERT_NE(mSave, nullptr);
        ASSERT_NE(mPopup, nullptr);
        Projects().Initialize();
        mList->SetDisplayActive(true);
    }
    void TearDown() override
    {
        mRoot.DeleteAllSmartChildren();
        PumpMessages(20);
        VelmoraImageManager::DestroyInstance();
        VColour::DestroyInstance();
    }

    // The fixture document's views under root, as an editor builds them over the manager.
    void BuildViews(FakeBuilder& builder, SmartComponent& root)
    {
        builder.mPresetManager = &mManager;
        builder.SetRootComponent(&root);
        root.setBounds(0, 0, 900, 520);
        root.SetParentSize(900, 520);
        ASSERT_TRUE(builder.BuildUI(std::string(SOLVANE_FIXTURES_DIR) + "/gui/StageProjects_gui.xml", "", false))
            << builder.GetErrorText();
    }

    ProjectManager& Projects() { return mController->GetProjectManager(); }

    void Songs(const std::vector<std::pair<std::string, int>>& songs) { AddSongs(songs); }

    void Listen(const std::string& signal, SignalLog& log)
    {
        SignalSlotRecord record;
        ASSERT_TRUE(mPanel->GetSignal(signal, record)) << signal;
        log.connection = boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(record.mHandle)
                             ->connect([&log](const std::string& text) { log.texts.push_back(text); });
    }

    std::vector<std::string> SongTexts() const
    {
        std::vector<std::string> texts;
        for (PlaylistLiveItem* button : mPanel->GetSongButtons())
            texts.push_back(button->GetText() + (button->GetToggleState() ? "*" : ""));
        return texts;
    }
    std::vector<std::string> PresetTexts() const
    {
        std::vector<std::string> texts;
        for (PresetLiveComponent* button : mColumn->GetPresetButtons())
            texts.push_back(button->GetText() + (button->GetToggleState() ? "*" : ""));
        return texts;
    }
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < static_cast<int>(mList->GetRows().size()); ++i)
            if (ProjectItemComponent* row = mList->GetProjectRow(i))
                names.push_back(row->GetProjectName() + (row->IsCurrent() ? "*" : ""));
        return names;
    }
    // The menu's items as "id text [x] (off)", separators as "-".
    static std::vector<std::string> MenuItems(const juce::PopupMenu& menu)
    {
        std::vector<std::string> items;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            if (item.isSeparator)
            {
                items.push_back("-");
                continue;
            }
            items.push_back(std::to_string(item.itemID) + " " + item.text.toStdString() + (item.isTicked ? " [x]" : "") +
                            (item.isEnabled ? "" : " (off)"));
        }
        return items;
    }
    // A new concert named through the dialog, as the "NewProject" slot does it.
    void NewConcert(const std::string& name)
    {
        mProject->New();
        mSave->GetNameEditor()->SetText(name);
        mSave->onSmartComponentClicked(mSave->GetOkButton(), FakeMouse());
        PumpMessages(20);
    }
    juce::MouseEvent FakeMouse(juce::ModifierKeys mods = {})
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &mRoot, &mRoot, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1,
                                false);
    }

    FakeGenerator mGenerator;
    FakeBuilder mBuilder{mGenerator};
    SmartComponent mRoot{"View Component"};
    PlaylistLivePanel* mPanel = nullptr;
    PlaylistLiveComponent* mColumn = nullptr;
    ProjectComponent* mProject = nullptr;
    ProjectList* mList = nullptr;
    ProjectSavePopup* mSave = nullptr;
    MessagePopup* mPopup = nullptr;
};
}

// A rebuilt editor builds its views while the old ones still exist: the old panel and list,
// destroyed after, must leave the new ones registered (they cleared whatever was registered).
TEST_F(StageProjects, AnOldEditorsViewsGoingAwayLeaveTheNewOnesRegistered)
{
    FakeBuilder builder{mGenerator};
    SmartComponent root{"View Component"};
    ASSERT_NO_FATAL_FAILURE(BuildViews(builder, root));
    auto* project = dynamic_cast<ProjectComponent*>(builder.GetComponent("Project Main Panel"));
    auto* list = dynamic_cast<ProjectList*>(builder.GetComponent("Project List"));
    ASSERT_NE(project, nullptr);
    ASSERT_NE(list, nullptr);
    mRoot.DeleteAllSmartChildren();
    mPanel = nullptr;
    mList = nullptr;
    mProject = nullptr;
    PumpMessages(20);

    EXPECT_TRUE(Projects().NewProject("After"));
    PumpMessages(20);
    EXPECT_EQ(project->GetNameLabel()->GetText(), "After");
    bool listed = false;
    for (int i = 0; i < list->CountProjectRows(); ++i)
        listed = listed || list->GetProjectRow(i)->GetProjectName() == "After";
    EXPECT_TRUE(listed) << "the new list no longer hears the manager";
    root.DeleteAllSmartChildren();
    PumpMessages(20);
}

// Flat indices of "A" (2 presets) then "B" (1): header A = 0, a1 = 1, a2 = 2, header B = 3, b1 = 4.
TEST(StageLocate, FlatIndicesMapToSongAndPreset)
{
    std::vector<Playlist> songs(2);
    songs[0].presets.resize(2);
    songs[1].presets.resize(1);
    const std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> cases{
        {0, {0, -1}}, {1, {0, 0}}, {2, {0, 1}}, {3, {1, -1}}, {4, {1, 0}}, {9, {1, 0}}};
    for (const auto& [flat, expected] : cases)
        EXPECT_EQ(PlaylistLivePanel::LocateItem(songs, flat), expected) << flat;
    EXPECT_EQ(PlaylistLivePanel::LocateItem({}, 0), std::make_pair(-1, -1));
}

TEST_F(StageProjects, StageTextsButtonSizesAndSongsKeptAcrossAResize)
{
    SignalLog joined;
    SignalLog songName;
    SignalLog playing;
    Listen("song-preset-name-changed", joined);
    Listen("song-name-changed", songName);
    Listen("now-playing-hint-changed", playing);
    mPanel->Rebuild();
    ASSERT_FALSE(joined.texts.empty());
    EXPECT_EQ(joined.texts.back(), " : ") << "no song on stage, nothing loaded";
    EXPECT_FALSE(mPanel->isVisible());
    EXPECT_EQ(mPanel->getHeight(), 1);
    EXPECT_FALSE(mColumn->isVisible());
    EXPECT_EQ(songName.texts.back(), "");

    ASSERT_NO_FATAL_FAILURE(Songs({{"Opener", 2}, {"Ballad", 3}, {"Empty", 0}}));
    EXPECT_EQ(SongTexts(), (std::vector<std::string>{"Opener*", "Ballad", "Empty"}));
    EXPECT_EQ(PresetTexts(), (std::vector<std::string>{"Opener 1", "Opener 2"}));
    // A song on stage, nothing of it playing: its name and the joining colon, and the hint.
    EXPECT_EQ(joined.texts.back(), "Opener : ");
    EXPECT_EQ(playing.texts.back(), PlaylistLivePanel::kNothingPlayingHint);
    EXPECT_EQ(songName.texts.back(), "Opener");

    // The second song on stage: its first preset loads, then the stage follows.
    mPanel->onSmartComponentClicked(mPanel->GetSongButtons()[1], FakeMouse());
    PumpMessages(30);
    EXPECT_EQ(mPanel->GetCurrentSong(), 1);
    EXPECT_EQ(PresetTexts(), (std::vector<std::string>{"Ballad 1*", "Ballad 2", "Ballad 3"}));
    EXPECT_EQ(joined.texts.back(), "Ballad : Ballad 1");
    EXPECT_EQ(playing.texts.back(), "");
    ASSERT_FALSE(mLoads.empty());

    // A preset click loads it at once.
    mPanel->onSmartComponentClicked(mColumn->GetPresetButtons()[2], FakeMouse());
    EXPECT_EQ(PresetTexts(), (std::vector<std::string>{"Ballad 1", "Ballad 2", "Ballad 3*"}));
    EXPECT_EQ(joined.texts.back(), "Ballad : Ballad 3");

    // Up and Down step through the presets; Shift+Down is not the stage's key.
    EXPECT_TRUE(mPanel->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(joined.texts.back(), "Ballad : Ballad 2");
    EXPECT_TRUE(mPanel->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(joined.texts.back(), "Ballad : Ballad 3");
    EXPECT_FALSE(mPanel->keyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));

    // An empty song goes on stage although nothing loads; there is no song after the last.
    const std::size_t loads = mLoads.size();
    mPanel->NextSong();
    EXPECT_EQ(mPanel->GetCurrentSong(), 2);
    EXPECT_FALSE(mColumn->isVisible());
    EXPECT_EQ(mLoads.size(), loads);
    EXPECT_EQ(joined.texts.back(), "Empty : ");
    EXPECT_EQ(playing.texts.back(), PlaylistLivePanel::kNothingPlayingHint);
    mPanel->NextSong();
    EXPECT_EQ(mPanel->GetCurrentSong(), 2);
    mPanel->PreviousSong();
    EXPECT_EQ(mPanel->GetCurrentSong(), 1);

    // Button heights and fonts follow the render scale; a resize rebuilds and keeps the song.
    for (float scale : {1.0f, 0.6f})
    {
        GLRenderContext render;
        render.mRenderScale = scale;
        mPanel->SetRenderContext(&render);
        mColumn->SetRenderContext(&render);
        mPanel->setSize(mPanel->getWidth() + 10, mPanel->getHeight());
        mPanel->LayoutChildren();
        EXPECT_EQ(mPanel->GetCurrentSong(), 1);
        EXPECT_EQ(SongTexts(), (std::vector<std::string>{"Opener", "Ballad*", "Empty"}));
        const int h = static_cast<int>(scale * 60.0f);
        for (PlaylistLiveItem* button : mPanel->GetSongButtons())
        {
            EXPECT_EQ(button->getHeight(), h) << scale;
            EXPECT_FLOAT_EQ(button->GetFont().getHeight(), 0.44f * static_cast<float>(h)) << scale;
        }
        mPanel->Rebuild();
        for (PresetLiveComponent* button : mColumn->GetPresetButtons())
            EXPECT_EQ(button->getHeight(), static_cast<int>(scale * 50.0f)) << scale;
        mPanel->SetRenderContext(nullptr);
        mColumn->SetRenderContext(nullptr);
    }
}

// Each empty column says how to fill it, and the hint goes once it is filled; "Concerts..." is
// never an empty menu, and "+ New song" asks for the song's name and makes a concert for it when
// there is none.
TEST_F(StageProjects, EmptyColumnsSayHowToFillThemAndTheStageStartsConcertsAndSongs)
{
    SignalLog songs;
    SignalLog presets;
    SignalLog playing;
    Listen("songs-hint-changed", songs);
    Listen("presets-hint-changed", presets);
    Listen("now-playing-hint-changed", playing);
    mPanel->Rebuild();
    ASSERT_FALSE(songs.texts.empty());
    EXPECT_EQ(songs.texts.back(), PlaylistLivePanel::kNoSongsHint);
    EXPECT_EQ(presets.texts.back(), PlaylistLivePanel::kNoSongOnStageHint);
    EXPECT_EQ(playing.texts.back(), PlaylistLivePanel::kNothingPlayingHint);
    EXPECT_EQ(MenuItems(mPanel->BuildConcertMenu()), (std::vector<std::string>{"2 No concerts yet (off)", "1 New concert..."}));

    // The menu's last item opens the concert's name dialog; cancelled, nothing is made.
    mPanel->ConcertMenuChosen(1);
    EXPECT_TRUE(mSave->isVisible());
    EXPECT_EQ(mSave->GetTitle()->GetText(), "New Playlist");
    mSave->Close("");
    EXPECT_TRUE(Projects().GetCurrentProjectName().empty());

    // "+ New song" asks for the song, and a concert is made for it under the name a new concert
    // has; the song is the one named, not an untitled one.
    mPanel->NewSong();
    EXPECT_TRUE(mSave->isVisible());
    EXPECT_EQ(mSave->GetTitle()->GetText(), "New Song");
    EXPECT_EQ(mSave->GetNameEditor()->GetText(), "");
    mSave->GetNameEditor()->SetText("Song One");
    mSave->onSmartComponentClicked(mSave->GetOkButton(), FakeMouse());
    PumpMessages(20);
    EXPECT_EQ(Projects().GetCurrentProjectName(), PlaylistLivePanel::kNewConcertName);
    EXPECT_FALSE(Projects().IsProjectChanged()) << "the new concert is saved with its song";
    ASSERT_EQ(Playlists().GetPlaylists().size(), 1u);
    EXPECT_EQ(Playlists().GetPlaylists()[0].name, "Song One");
    EXPECT_EQ(mPanel->GetCurrentSong(), 0);
    EXPECT_EQ(songs.texts.back(), "");
    EXPECT_EQ(presets.texts.back(), PlaylistLivePanel::kNoPresetsHint);
    EXPECT_EQ(MenuItems(mPanel->BuildConcertMenu()),
              (std::vector<std::string>{"1 New Concert [x]", "-", "2 New concert..."}));

    // With a concert "+ New song" asks again, and adds the song at the end, on stage.
    mPanel->NewSong();
    EXPECT_EQ(mSave->GetTitle()->GetText(), "New Song");
    mSave->GetNameEditor()->SetText("Song Two");
    mSave->onSmartComponentClicked(mSave->GetOkButton(), FakeMouse());
    PumpMessages(20);
    ASSERT_EQ(Playlists().GetPlaylists().size(), 2u);
    EXPECT_EQ(Playlists().GetPlaylists()[1].name, "Song Two");
    EXPECT_EQ(mPanel->GetCurrentSong(), 1);
    EXPECT_FALSE(mSave->isVisible());
    EXPECT_EQ(Projects().GetProjectNames(), (std::vector<std::string>{PlaylistLivePanel::kNewConcertName}));

    // A name taken (letter case aside) or refused by the name check adds nothing and says why.
    for (const auto& [name, why] : std::vector<std::pair<std::string, std::string>>{
             {"song one", "This song already exists."}, {" Lead", "This song name cannot start or end with a space."}})
    {
        mPopup->setVisible(false);
        mPanel->NewSong();
        mSave->GetNameEditor()->SetText(name);
        mSave->onSmartComponentClicked(mSave->GetOkButton(), FakeMouse());
        PumpMessages(20);
        EXPECT_TRUE(mPopup->isVisible()) << name;
        EXPECT_EQ(mPopup->GetTitle(), "Action canceled") << name;
        EXPECT_EQ(mPopup->GetMessage(), why) << name;
        EXPECT_EQ(Playlists().GetPlaylists().size(), 2u) << name;
    }

    // A preset in the song on stage, loaded: no hint is left.
    ASSERT_NO_FATAL_FAILURE(Songs({{"Opener", 2}}));
    mPanel->onSmartComponentClicked(mPanel->GetSongButtons()[2], FakeMouse());
    PumpMessages(30);
    EXPECT_EQ(presets.texts.back(), "");
    EXPECT_EQ(playing.texts.back(), "");
}

// "Rename song" renames the song on stage through the name dialog, its name in the field;
// a name another song has, or the same name, changes nothing. Songs left on stage without a
// concert (theirs was deleted) are kept in the concert "+ New song" makes for the new one.
TEST_F(StageProjects, TheSongOnStageIsRenamedAndSongsWithoutAConcertAreKept)
{
    NewConcert("Gig");
    ASSERT_NO_FATAL_FAILURE(Songs({{"Intro", 1}, {"Verse", 1}}));
    mPanel->NextSong();
    mPanel->NextSong();
    ASSERT_EQ(mPanel->GetCurrentSong(), 2);
    const std::string entry = Playlists().GetPlaylists()[2].presets[0].path;

    mPanel->RenameSong();
    EXPECT_TRUE(mSave->isVisible());
    EXPECT_EQ(mSave->GetTitle()->GetText(), "Rename Song");
    EXPECT_EQ(mSave->GetNameEditor()->GetText(), "Verse");
    mSave->GetNameEditor()->SetText("Chorus");
    mSave->onSmartComponentClicked(mSave->GetOkButton(), FakeMouse());
    PumpMessages(20);
    ASSERT_EQ(Playlists().GetPlaylists().size(), 3u);
    EXPECT_EQ(Playlists().GetPlaylists()[2].name, "Chorus");
    EXPECT_EQ(mPanel->GetCurrentSong(), 2);
    EXPECT_EQ(SongTexts(), (std::vector<std::string>{"Untitled Song", "Intro", "Chorus*"}));
    ASSERT_EQ(Playlists().GetPlaylists()[2].presets.size(), 1u);
    EXPECT_NE(Playlists().GetPlaylists()[2].presets[0].path, entry) << "the copy moved with its song";
    EXPECT_TRUE(std::filesystem::is_regular_file(Playlists().GetPlaylists()[2].presets[0].path));

    mPanel->RenameSong();
    mSave->GetNameEditor()->SetText("INTRO");
    mSave->onSmartComponentClicked(mSave->GetOkButton(), FakeMouse());
    PumpMessages(20);
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetMessage(), "This song already exists.");
    EXPECT_EQ(Playlists().GetPlaylists()[2].name, "Chorus");
    mPopup->setVisible(false);

    // The concert deleted, its songs stay on stage; "+ New song" keeps them in a new concert.
    ASSERT_TRUE(Projects().DeleteProject("Gig"));
    ASSERT_TRUE(Projects().GetCurrentProjectName().empty());
    mPanel->NewSong();
    mSave->GetNameEditor()->SetText("Outro");
    mSave->onSmartComponentClicked(mSave->GetOkButton(), FakeMouse());
    PumpMessages(20);
    EXPECT_EQ(Projects().GetCurrentProjectName(), PlaylistLivePanel::kNewConcertName);
    EXPECT_EQ(SongTexts(), (std::vector<std::string>{"Untitled Song", "Intro", "Chorus", "Outro*"}));
}

TEST_F(StageProjects, ConcertNamesAreShortenedOnCharacterBoundaries)
{
    const std::string twentyThree(23, 'a');
    EXPECT_EQ(ProjectComponent::ShortenName(twentyThree, true), std::string(19, 'a') + "...*");
    EXPECT_EQ(ProjectComponent::ShortenName(std::string(22, 'b'), false), std::string(22, 'b'));
    // "é" (two bytes) on bytes 18 and 19: the cut goes before it, never between its bytes.
    const std::string accented = std::string(18, 'c') + "\xC3\xA9" + "dddd";
    EXPECT_EQ(ProjectComponent::ShortenName(accented, false), std::string(18, 'c') + "...");
    const std::string after = std::string(19, 'c') + "\xC3\xA9" + "ddd";
    EXPECT_EQ(ProjectComponent::ShortenName(after, false), std::string(19, 'c') + "...");

    EXPECT_EQ(ProjectComponent::DescribeDate(""), "");
    EXPECT_EQ(ProjectComponent::DescribeDate("x123"), "");
    EXPECT_EQ(ProjectComponent::DescribeDate("99999999999999999999999"), "");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char expected[32];
    std::strftime(expected, sizeof(expected), "Last updated on %d/%m/%Y", &local);
    EXPECT_EQ(ProjectComponent::DescribeDate(std::to_string(now) + "junk"), expected);

    // Before any concert has a name the label says so; then a new concert's label, its unsaved
    // mark and its date.
    EXPECT_EQ(mProject->GetNameLabel()->GetText(), ProjectComponent::kUnsavedName);
    EXPECT_EQ(mProject->GetDescriptionLabel()->GetText(), "");
    NewConcert("Friday Night");
    EXPECT_EQ(Projects().GetCurrentProjectName(), "Friday Night");
    EXPECT_EQ(mProject->GetNameLabel()->GetText(), "Friday Night");
    EXPECT_NE(mProject->GetNameLabel()->GetText(), ProjectComponent::kUnsavedName);
    EXPECT_EQ(mProject->GetDescriptionLabel()->GetText().rfind("Last updated on ", 0), 0u);
    Projects().SetProjectChanged(true);
    EXPECT_EQ(mProject->GetNameLabel()->GetText(), "Friday Night*");
    EXPECT_TRUE(mProject->GetSaveIndicator()->isVisible());
}

TEST_F(StageProjects, ConcertMenuItemsAndTheNameEditorsLimits)
{
    NewConcert("Gig");
    ASSERT_NO_FATAL_FAILURE(Songs({{"One", 2}}));
    EXPECT_EQ(MenuItems(mProject->BuildConcertMenu()),
              (std::vector<std::string>{"1 Save Playlist As", "2 Rename Playlist", "3 Revert changes on Playlist",
                                        "4 Import Preset", "5 Export Playlist", "6 Delete Playlist", "-",
                                        "9 Revert changes when switching Preset [x]", "10 Update Preset"}));
    // One entry selected in the playlist view adds item 7; 9 chosen unticks it and hides 10.
    auto* view = dynamic_cast<PlaylistComponent*>(mBuilder.GetComponent("Playlists Filter"));
    ASSERT_NE(view, nullptr);
    const std::vector<PlaylistItem>& rows = Playlists().GetItems();
    const auto entry = std::find_if(rows.begin(), rows.end(), [](const PlaylistItem& row) { return !row.isPlaylist; });
    ASSERT_NE(entry, rows.end());
    Playlists().SelectItem(static_cast<int32_t>(entry - rows.begin()));
    ASSERT_TRUE(view->IsSinglePresetEntrySelected())
        << view->GetSelection().size() << " selected of " << Playlists().GetItems().size() << " rows";
    mProject->ConcertMenuChosen(9);
    EXPECT_EQ(MenuItems(mProject->BuildConcertMenu()),
              (std::vector<std::string>{"1 Save Playlist As", "2 Rename Playlist", "3 Revert changes on Playlist",
                                        "4 Import Preset", "5 Export Playlist", "6 Delete Playlist", "-",
                                        "7 Save Preset As", "-", "9 Revert changes when switching Preset"}));
    mProject->ConcertMenuChosen(9);
    EXPECT_EQ(mManager.mStored.at(ProjectComponent::kAutosavePreference), 1.0f);

    // The name dialog: at most 40 characters of the allowed set, Escape creates nothing.
    mProject->New();
    TextBox& editor = *mSave->GetNameEditor();
    EXPECT_EQ(mSave->GetTitle()->GetText(), "New Playlist");
    mSave->FireFocusTimer();
    editor.GetEditor().setText("");
    editor.GetEditor().insertTextAtCaret(juce::String(std::string(41, 'n')));
    EXPECT_EQ(editor.GetEditor().getText().length(), 40);
    editor.GetEditor().setText("");
    editor.GetEditor().insertTextAtCaret("a/b:c");
    EXPECT_EQ(editor.GetEditor().getText(), "abc");
    mSave->onSmartComponentTextCommitted(&editor, false);
    EXPECT_FALSE(mSave->isVisible());
    EXPECT_EQ(Projects().GetProjectNames(), (std::vector<std::string>{"Gig"}));

    // A name the manager refuses never reaches it: the error popup names the reason.
    mProject->New();
    editor.SetText("gig");
    mSave->onSmartComponentClicked(mSave->GetOkButton(), FakeMouse());
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetTitle(), "Action canceled");
    EXPECT_EQ(Projects().GetProjectNames(), (std::vector<std::string>{"Gig"}));

    // A document's "project-word" names the project in the panel's menu, titles and errors.
    mProject->SetWord("Concert");
    EXPECT_EQ(MenuItems(mProject->BuildConcertMenu()).front(), "1 Save Concert As");
    mProject->New();
    EXPECT_EQ(mSave->GetTitle()->GetText(), "New Concert");
    mSave->Close("");
    EXPECT_EQ(MenuItems(mList->BuildRowMenu()), (std::vector<std::string>{"1 Export Playlist", "2 Delete Playlist"}));
    mList->SetWord("Concert");
    EXPECT_EQ(MenuItems(mList->BuildRowMenu()), (std::vector<std::string>{"1 Export Concert", "2 Delete Concert"}));
}

TEST_F(StageProjects, TheListRowsTheDeleteQuestionAndDraggedPresets)
{
    NewConcert("First");
    ASSERT_NO_FATAL_FAILURE(Songs({{"Song A", 1}}));
    Projects().SaveProject();
    NewConcert("Second");
    ASSERT_NO_FATAL_FAILURE(Songs({{"Song B", 1}, {"Song C", 1}}));
    Projects().SaveProject();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"First", "Second*"}));
    for (float scale : {1.0f, 0.6f})
    {
        GLRenderContext render;
        render.mRenderScale = scale;
        mList->SetRenderContext(&render);
        mList->Refresh();
        for (int i = 0; i < mList->CountProjectRows(); ++i)
            EXPECT_EQ(mList->GetProjectRow(i)->getHeight(), static_cast<int>(scale * 80.0f)) << scale;
        mList->SetRenderContext(nullptr);
    }
    mList->Refresh();

    mList->ConfirmDelete("First", false);
    EXPECT_EQ(mPopup->GetTitle(), "Warning");
    EXPECT_EQ(mPopup->GetMessage(), "Are you sure you want to delete Playlist \"First\" ? This will delete any presets "
                                    "it contains. This process cannot be undone.");
    mPopup->onSmartComponentClicked(mPopup->GetButton(0), FakeMouse());
    EXPECT_EQ(Projects().GetProjectNames().size(), 2u);

    // A preset file to drag.
    PresetData dragged = PlaylistRecord("Dragged");
    const std::string file = (mTemp / "Dragged").string();
    ASSERT_TRUE(PresetData::WritePresetFile(file, dragged));
    DraggedRows source;
    PresetRow row;
    row.mId = dragged.mId;
    row.mFilePath = file;
    source.mRows = {row};
    mRoot.addChildComponent(source);
    const auto details = [&](int rowIndex) {
        const juce::Point<int> at = mList->GetProjectRow(rowIndex)->getBounds().getCentre();
        return juce::DragAndDropTarget::SourceDetails(juce::var("ROW_PRESET_DRAG"), &source, at);
    };

    // Resting 400 ms on "First" opens it once; moving on that row does not open it again.
    EXPECT_TRUE(mList->isInterestedInDragSource(details(0)));
    mList->itemDragEnter(details(0));
    mList->itemDragMove(details(0));
    EXPECT_TRUE(mList->IsDragTimerRunning());
    mList->FireDragTimer();
    PumpMessages(50);
    EXPECT_EQ(Projects().GetCurrentProjectName(), "First");
    mList->itemDragMove(details(0));
    EXPECT_FALSE(mList->IsDragTimerRunning());
    mList->itemDragExit(details(0));

    // Dropped on the other concert's row: it loads, and the preset ends its last song.
    mList->itemDragEnter(details(1));
    mList->itemDragMove(details(1));
    mList->itemDropped(details(1));
    PumpMessages(80);
    EXPECT_EQ(Projects().GetCurrentProjectName(), "Second");
    ASSERT_FALSE(Playlists().GetPlaylists().empty());
    const Playlist& last = Playlists().GetPlaylists().back();
    EXPECT_EQ(last.name, "Song C");
    ASSERT_EQ(last.presets.size(), 2u);
    EXPECT_EQ(last.presets.back().name, "Dragged");
    EXPECT_TRUE(mList->GetPendingPresets().empty());
    mRoot.removeChildComponent(&source);
}

// A preset dropped on "+ New concert" starts a concert through the same name dialog; its first
// song holds the preset. The file is read at the drop: here it is an entry of the concert being
// closed, whose copies the new concert removes. Unreadable files start nothing.
TEST_F(StageProjects, APresetDroppedOnNewConcertStartsAConcertHoldingIt)
{
    NewConcert("First");
    ASSERT_NO_FATAL_FAILURE(Songs({{"Song A", 1}}));
    Projects().SaveProject();
    NewConcert("Second");
    ASSERT_NO_FATAL_FAILURE(Songs({{"Song B", 2}}));
    ASSERT_TRUE(Projects().IsProjectChanged());

    mProject->NewWithPreset((mTemp / "missing.preset").string());
    EXPECT_EQ(mPopup->GetTitle(), "Action canceled");
    EXPECT_EQ(mPopup->GetMessage(), "The preset could not be read.");
    EXPECT_FALSE(mSave->isVisible());
    mPopup->onSmartComponentClicked(mPopup->GetButton(0), FakeMouse());
    EXPECT_EQ(Projects().GetCurrentProjectName(), "Second");

    const std::string entry = Playlists().GetPlaylists().back().presets.back().path;
    mProject->NewWithPreset(entry);
    ASSERT_TRUE(mSave->isVisible());
    mSave->GetNameEditor()->SetText("Third");
    mSave->onSmartComponentClicked(mSave->GetOkButton(), FakeMouse());
    PumpMessages(20);
    // "Second" has unsaved changes: the question first; "No" goes on without saving it.
    EXPECT_EQ(mPopup->GetTitle(), "Warning");
    EXPECT_EQ(Projects().GetCurrentProjectName(), "Second");
    mPopup->onSmartComponentClicked(mPopup->GetButton(0), FakeMouse());
    PumpMessages(20);
    EXPECT_EQ(Projects().GetCurrentProjectName(), "Third");
    ASSERT_EQ(Playlists().GetPlaylists().size(), 1u);
    const Playlist& song = Playlists().GetPlaylists().front();
    ASSERT_EQ(song.presets.size(), 1u);
    EXPECT_EQ(song.presets.front().name, "Song B 2");
    EXPECT_NE(song.presets.front().path, entry);
    EXPECT_TRUE(std::filesystem::exists(song.presets.front().path));
    // Saved with it: the concert is not left changed.
    EXPECT_FALSE(Projects().IsProjectChanged());
    EXPECT_TRUE(std::filesystem::exists(Projects().GetProjectFilePath("Third")));
}

// The manager and the browser outlive the editor: once the views are gone a new concert and a
// hardware browse step must reach none of them (the sanitizer catches a stale call).
TEST_F(StageProjects, DestroyedViewsAreNeverCalledAgain)
{
    NewConcert("Kept");
    ASSERT_NO_FATAL_FAILURE(Songs({{"Song", 2}}));
    EXPECT_EQ(mController->GetPlaylistListView(), mList);
    // Shown with its concerts marked, the list is what hardware browsing acts on.
    mRoot.setVisible(true);
    mRoot.addToDesktop(0);
    EXPECT_TRUE(mList->isShowing());
    EXPECT_TRUE(mController->IsPlaylistActive());
    mList->SetDisplayActive(false);
    EXPECT_FALSE(mController->IsPlaylistActive());
    mRoot.removeFromDesktop();

    // The browse knob onto the concert's songs, one step along them, then pressed: the list
    // follows the walk while it lives.
    const auto walk = [this] {
        mController->BuildLibraryTree();
        mController->AddPlaylistsNode();
        LibraryNode& root = mController->GetLibraryRoot();
        int songs = -1;
        for (std::size_t i = 0; i < root.GetChildCount(); ++i)
            if (root.GetChild(i).mKind == LibraryNode::kPlaylists)
                songs = static_cast<int>(i);
        ASSERT_GE(songs, 0);
        mController->BrowseLibrary({0, 0.0f});
        ASSERT_NE(mController->GetCurrentLibraryNode(), nullptr);
        mController->StepLibrary(songs - root.mSelected);
        ASSERT_NE(mController->GetCurrentLibraryNode(), nullptr);
        ASSERT_EQ(mController->GetCurrentLibraryNode()->mKind, LibraryNode::kPlaylists);
        mController->BrowseLibrary({1, 0.0f});
        mController->ConfirmLibrary(1);
    };
    mList->ClearSelection();
    ASSERT_NO_FATAL_FAILURE(walk());
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{0});
    PumpMessages(30);

    mRoot.DeleteAllSmartChildren();
    mPanel = nullptr;
    mList = nullptr;
    mProject = nullptr;
    EXPECT_EQ(mController->GetPlaylistListView(), nullptr);
    EXPECT_FALSE(mController->IsPlaylistActive());
    EXPECT_TRUE(Projects().NewProject("After"));
    EXPECT_EQ(Projects().GetCurrentProjectName(), "After");
    Playlists().CreatePlaylist("Late", 0, false);
    Playlists().AddPresetsToPlaylist({PlaylistRecord("Late 1")}, 0, -1);
    EXPECT_TRUE(Playlists().LoadPresetInPlaylist(0, 0));
    ASSERT_NO_FATAL_FAILURE(walk());
    mController->ResetBrowse(true);
    PumpMessages(30);
}
