/*
 * Runs the stage: a column of song buttons on this panel, and the presets of one song,
 * mCurrentSong, in the live component. Clicks, slots and arrow keys ask the playlist controller to
 * load, and as its view the panel brings buttons and signals in line in ItemLoaded,
 * CurrentItemChanged and SelectionChanged. The song on stage and the song that is loaded can
 * differ, so several methods compare the two. Rebuild deletes and recreates the buttons, so
 * listeners come off first and no button pointer may be kept across it.
 */
#include "vezivarozedora/src/PresetBrowser/PlaylistLivePanel.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistLiveComponent.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistLiveItem.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetLiveComponent.h"
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"
#include "vezivarozedora/src/PresetBrowser/ViewPartners.h"
#include "vezivarozedora/src/Services/IProjectPanel.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;

// Members are initialised in the order they are declared, so mBrowserController must be declared
// before mPlaylistController, whose initialiser reads it.
PlaylistLivePanel::PlaylistLivePanel(const std::string& name, Preset::IPresetManager* presetManager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager),
      mBrowserController(RequireBrowserController(presetManager)),
      mPlaylistController(mBrowserController->FindPlaylistController())
{
    // A browser without playlists (a tool's) gets an empty stage.
    if (mPlaylistController == nullptr)
    {
        // With a controller of its own the panel never has to test mPlaylistController for null;
        // the raw pointer is the one used everywhere, whoever owns the object.
        mOwnController = std::make_unique<PlaylistController>();
        mPlaylistController = mOwnController.get();
    }
    RegisterSignal("song-name-changed", &mSongNameChanged);
    RegisterSignal("song-notes-changed", &mSongNotesChanged);
    RegisterSignal("preset-name-changed", &mPresetNameChanged);
    RegisterSignal("preset-comments-changed", &mPresetCommentsChanged);
    RegisterSignal("song-preset-name-changed", &mSongPresetNameChanged);
    RegisterSignal("songs-hint-changed", &mSongsHintChanged);
    RegisterSignal("presets-hint-changed", &mPresetsHintChanged);
    RegisterSignal("now-playing-hint-changed", &mNowPlayingHintChanged);
    RegisterSlot<e_void_void>("previous-preset", [this] { mPlaylistController->LoadPreviousPreset(); });
    RegisterSlot<e_void_void>("next-preset", [this] { mPlaylistController->LoadNextPreset(); });
    RegisterSlot<e_void_void>("previous-song", [this] { PreviousSong(); });
    RegisterSlot<e_void_void>("next-song", [this] { NextSong(); });
    RegisterSlot<e_void_void>("new-song", [this] { NewSong(); });
    RegisterSlot<e_void_void>("rename-song", [this] { RenameSong(); });
    setWantsKeyboardFocus(true);
}

// The panel leaves the controller's views first, so no view call can reach it half torn down. Its
// listeners then come off the partners and buttons before the song buttons, which it owns, are
// deleted.
PlaylistLivePanel::~PlaylistLivePanel()
{
    mPlaylistController->RemoveView(this);
    StopListeningToPresets();
    if (mLiveComponent != nullptr)
        RemoveListener(mLiveComponent, this);
    if (mConcertMenuButton != nullptr)
        RemoveListener(mConcertMenuButton, this);
    for (PlaylistLiveItem* button : mSongButtons)
    {
        RemoveListener(button, this);
        removeChildComponent(button);
        delete button;
    }
}

std::unique_ptr<SmartComponent> PlaylistLivePanel::Create(const WidgetRequest& request)
{
    auto panel = std::make_unique<PlaylistLivePanel>(request.mComponentName, request.mBuilder.GetPresetManager());
    panel->ReadAttributes(request.mElement, request.mContext);
    return panel;
}

// Turns an index in the flat item list, where each song's header is followed by its presets, into
// a song and a preset within it. The preset is -1 for a header. With songs of 2 and 3 presets,
// item 3 is the second header and gives {1, -1}, and item 4 gives {1, 0}. No songs gives {-1, -1};
// an index past the end gives the last song and preset 0.
std::pair<int32_t, int32_t> PlaylistLivePanel::LocateItem(const std::vector<Playlist>& songs, int32_t flatIndex)
{
    if (songs.empty())
        return {-1, -1};
    int32_t last = -1;
    for (std::size_t s = 0; s < songs.size(); ++s)
    {
        // Here last is the flat index of the previous song's final item, so this song's header is
        // at last + 1 and its first preset at last + 2. For the two songs above, next is 2 and
        // then 6.
        const int32_t next = last + static_cast<int32_t>(songs[s].presets.size()) + 1;
        if (next >= flatIndex)
            return {static_cast<int32_t>(s), flatIndex - (last + 2)};
        last = next;
    }
    return {static_cast<int32_t>(songs.size()) - 1, 0};
}

// Finds the partner widgets by name and throws when one is missing. The panel joins the
// controller's views last, so that view calls find the viewport, the live component and the menu
// button in place.
void PlaylistLivePanel::InitAfterAllGUILoaded()
{
    setVisible(true);
    mSongViewport = FindViewPartner<ZoomableComponent>(*this, "Playlist Live Viewport");
    if (mSongViewport == nullptr)
        throw CException("Cannot find zoomable parent of PlaylistLivePanel.", "PresetBrowser/PlaylistLivePanel", __LINE__);
    mLiveComponent = FindViewPartner<PlaylistLiveComponent>(*this, "Live Playlist Component");
    if (mLiveComponent == nullptr)
        throw CException("Cannot find \"Live Playlist Component\" for PlaylistLivePanel.", "PresetBrowser/PlaylistLivePanel",
                         __LINE__);
    AddListener(mLiveComponent, this);
    mConcertMenuButton = FindViewPartner<SmartComponent>(*this, "Stage Choose Concert Menu Button");
    if (mConcertMenuButton == nullptr)
        throw CException("Cannot find \"Stage Choose Concert Menu Button\" button for PlaylistLivePanel.",
                         "PresetBrowser/PlaylistLivePanel", __LINE__);
    AddListener(mConcertMenuButton, this);
    mPlaylistController->AddView(this);
}

// Must run before the live component gets another playlist, because SetPlaylist deletes the
// buttons this loop walks.
void PlaylistLivePanel::StopListeningToPresets()
{
    if (mLiveComponent == nullptr)
        return;
    for (PresetLiveComponent* button : mLiveComponent->GetPresetButtons())
        RemoveListener(button, this);
}

// The song that holds the controller's current item, which need not be the one on stage.
int32_t PlaylistLivePanel::LoadedSong() const
{
    return mPlaylistController->GetPlaylistIndexOfItem(mPlaylistController->GetCurrentIndex());
}

// Makes both columns afresh from the controller's playlists and mCurrentSong, then sends the
// signals for the names, notes and hints. The order matters: listeners off, old buttons deleted,
// new ones made, listeners on, and last CurrentItemChanged, which needs the new preset buttons to
// mark the loaded one.
void PlaylistLivePanel::Rebuild()
{
    for (PlaylistLiveItem* button : mSongButtons)
        RemoveListener(button, this);
    StopListeningToPresets();
    for (PlaylistLiveItem* button : mSongButtons)
    {
        removeChildComponent(button);
        delete button;
    }
    mSongButtons.clear();

    const float scale = GetRenderScale();
    // Every button has this height and the font follows it: 60 at scale 1.5 gives 90 and a font
    // height of 39.6. Three songs then start at 0, 90 and 180, and total ends at 270.
    const int h = ScaledHeight(scale);
    const std::vector<Playlist>& songs = mPlaylistController->GetPlaylists();
    int total = 0;
    for (const Playlist& song : songs)
    {
        auto* button = new PlaylistLiveItem(song.name);
        button->setVisible(true);
        button->setBounds(0, total, getWidth(), h);
        button->SetBackgroundColourOff(GetBackgroundColour());
        button->SetBackgroundColour(GetBackgroundColour());
        juce::Font font = GetFont();
        font.setHeight(0.44f * static_cast<float>(h));
        button->SetFont(font);
        ApplyTo(*button, scale);
        button->setLookAndFeel(&getLookAndFeel());
        // The toggle marks the song on stage, not the song that is loaded.
        button->SetToggleState(song.index == mCurrentSong);
        button->SetText(song.name);
        button->SetTextOn(song.name);
        button->repaint();
        AddListener(button, this);
        total += h;
        addChildComponent(button);
        mSongButtons.push_back(button);
    }

    if (mLiveComponent != nullptr)
    {
        // mCurrentSong can be negative, or too large once songs have been removed. Both count as
        // no song on stage and lead to the empty column below.
        if (mCurrentSong >= 0 && mCurrentSong < static_cast<int32_t>(songs.size()))
        {
            const Playlist& song = songs[static_cast<std::size_t>(mCurrentSong)];
            mLiveComponent->SetPlaylist(song.name, song.index, song.presets);
            mSongNameChanged(song.name);
            mSongNotesChanged(song.notes);
            mPresetsHintChanged(std::string(song.presets.empty() ? kNoPresetsHint : ""));
            if (mSelectionPending)
            {
                // Cleared before the call, because SelectionChanged sets it again if the selection
                // still lies in another song.
                mSelectionPending = false;
                SelectionChanged(mPlaylistController->GetSelectedIndex());
            }
        }
        else
        {
            mLiveComponent->SetPlaylist({}, -1, {});
            mSongNameChanged(std::string());
            mSongNotesChanged(std::string());
            mPresetsHintChanged(std::string(kNoSongOnStageHint));
        }
        // SetPlaylist has just replaced the preset buttons, so the listener goes on the new ones,
        // in both branches.
        for (PresetLiveComponent* button : mLiveComponent->GetPresetButtons())
            AddListener(button, this);
    }
    mSongsHintChanged(std::string(songs.empty() ? kNoSongsHint : ""));
    CurrentItemChanged(mPlaylistController->GetCurrentIndex());
    if (total > 0)
    {
        setBounds(0, 0, getWidth(), total);
        setVisible(true);
    }
    else
    {
        setBounds(0, 0, getParentComponent() != nullptr ? getParentComponent()->getWidth() : getWidth(), 1);
        setVisible(false);
    }
    repaint();
}

// Shows what is playing. A preset is marked, named and commented only when its song is the one on
// stage; otherwise the preset name goes out empty, along with the hint that nothing is playing.
void PlaylistLivePanel::CurrentItemChanged(int32_t index)
{
    const std::vector<Playlist>& songs = mPlaylistController->GetPlaylists();
    const int32_t song = mPlaylistController->GetPlaylistIndexOfItem(index);
    const std::vector<PlaylistItem>& items = mPlaylistController->GetItems();
    int32_t preset = -1;
    // A header or an index outside the list leaves preset at -1, so no button is marked.
    if (index >= 0 && index < static_cast<int32_t>(items.size()) && !items[static_cast<std::size_t>(index)].isPlaylist)
        preset = LocateItem(songs, index).second;
    std::string presetName;
    std::string songName;
    if (mLiveComponent != nullptr)
    {
        // All marks go first, so the button matched by its preset index below ends up as the one
        // marked.
        for (PresetLiveComponent* button : mLiveComponent->GetPresetButtons())
            if (button->GetToggleState())
                button->SetToggleState(false);
        if (song != mCurrentSong || preset == -1)
            mPresetCommentsChanged(std::string());
        else
        {
            for (PresetLiveComponent* button : mLiveComponent->GetPresetButtons())
                if (button->GetPresetIndex() == preset)
                    button->SetToggleState(true);
            presetName = mPlaylistController->GetCurrentPreset().name;
            mPresetCommentsChanged(mPresetManager != nullptr ? mPresetManager->GetCurrentPreset().mId.mComment
                                                             : std::string());
        }
    }
    mPresetNameChanged(presetName);
    if (mCurrentSong >= 0 && mCurrentSong < static_cast<int32_t>(songs.size()))
        songName = songs[static_cast<std::size_t>(mCurrentSong)].name;
    // The stage song's name is sent even when nothing in it plays: "Intro" with "Pad" loaded gives
    // "Intro : Pad", and without a loaded preset "Intro : ".
    mSongPresetNameChanged(songName + " : " + presetName);
    mNowPlayingHintChanged(std::string(presetName.empty() ? kNothingPlayingHint : ""));
}

// Paints the selection, which is separate from the loaded preset: every button first gets back its
// plain on or off colour, then the selected one is tinted. A selected header only clears the old
// tint.
void PlaylistLivePanel::SelectionChanged(int32_t index)
{
    const std::vector<Playlist>& songs = mPlaylistController->GetPlaylists();
    const auto [song, preset] = LocateItem(songs, index);
    if (mLiveComponent == nullptr)
        return;
    const std::vector<PresetLiveComponent*>& buttons = mLiveComponent->GetPresetButtons();
    for (PresetLiveComponent* button : buttons)
    {
        button->SetBackgroundColour(button->GetToggleState() ? button->GetBackgroundColourOn()
                                                             : button->GetBackgroundColourOff());
        button->repaint();
    }
    if (songs.empty() || preset == -1)
        return;
    // The selected song's buttons do not exist yet. The flag makes Rebuild paint the selection
    // again once a song has been put on stage.
    if (song != mCurrentSong)
        mSelectionPending = true;
    if (preset >= 0 && preset < static_cast<int32_t>(buttons.size()))
    {
        PresetLiveComponent& button = *buttons[static_cast<std::size_t>(preset)];
        // A button that is already on keeps the active colour, so selecting the loaded preset does
        // not hide that it is loaded.
        button.SetBackgroundColour(button.GetToggleState() ? mBackgroundColourActive : PlaylistLiveItemAttributes::mHoverColour);
        button.repaint();
    }
}

// Leaves the view alone when the button is fully visible, and otherwise centres it. A button at y
// 900 of height 90 in a viewport 400 high gives 900 + 45 - 200 = 745. The viewport itself limits
// the position to its content.
void PlaylistLivePanel::ScrollIntoView(ZoomableComponent& viewport, juce::Component& button)
{
    juce::Viewport& view = viewport.GetViewport();
    const juce::Rectangle<int> bounds = button.getBoundsInParent();
    if (view.getViewArea().contains(bounds))
        return;
    view.setViewPosition(0, bounds.getY() + bounds.getHeight() / 2 - viewport.getHeight() / 2);
}

// Brings the loaded item's song on stage and scrolls both columns to it. The work goes through
// Post with indexes rather than button pointers, since a Rebuild in between would delete the
// buttons.
void PlaylistLivePanel::ItemLoaded(int32_t index)
{
    const std::vector<Playlist>& songs = mPlaylistController->GetPlaylists();
    if (mSongViewport == nullptr || songs.empty())
        return;
    const auto [song, preset] = LocateItem(songs, index);
    if (song < 0 || song >= static_cast<int32_t>(mSongButtons.size()))
        return;
    Post([song = song, preset = preset](PlaylistLivePanel& panel) {
        // The songs may have changed since the check outside the lambda, so the index is tested
        // again.
        if (song >= static_cast<int32_t>(panel.mSongButtons.size()))
            return;
        if (song != panel.mCurrentSong)
            panel.PutOnStage(song);
        // PutOnStage has rebuilt the buttons from the controller's present list, which may be
        // shorter.
        if (song >= static_cast<int32_t>(panel.mSongButtons.size()))
            return;
        panel.ScrollIntoView(*panel.mSongViewport, *panel.mSongButtons[static_cast<std::size_t>(song)]);
        if (panel.mLiveComponent == nullptr || panel.mLiveComponent->GetContentViewport() == nullptr)
            return;
        const auto& buttons = panel.mLiveComponent->GetPresetButtons();
        if (preset >= 1 && preset < static_cast<int32_t>(buttons.size()))
            panel.ScrollIntoView(*panel.mLiveComponent->GetContentViewport(),
                                 *buttons[static_cast<std::size_t>(preset)]);
    });
}

// Only stores the index and rebuilds; it loads nothing. An index outside the list empties the
// stage.
void PlaylistLivePanel::PutOnStage(int32_t song)
{
    mCurrentSong = song;
    Rebuild();
}

// Stops at the first song. A target that is not loaded yet is loaded from its first preset.
void PlaylistLivePanel::PreviousSong()
{
    const int32_t target = mCurrentSong - 1;
    if (mCurrentSong <= 0)
        return;
    if (LoadedSong() != target)
        mPlaylistController->LoadPresetInPlaylist(target, 0);
    // Loading may already have put the target on stage through the view calls; the test saves a
    // second rebuild. A song that loads nothing still gets on stage here.
    if (mCurrentSong != target)
        PutOnStage(target);
}

// With no song on stage, mCurrentSong at -1 makes the target 0, so the first press goes to the
// first song. The last song is the end; there is no wrap.
void PlaylistLivePanel::NextSong()
{
    const int32_t target = mCurrentSong + 1;
    if (target >= static_cast<int32_t>(mPlaylistController->GetPlaylists().size()))
        return;
    if (LoadedSong() != target)
        mPlaylistController->LoadPresetInPlaylist(target, 0);
    if (mCurrentSong != target)
        PutOnStage(target);
}

// Concerts get the ids 1 to n in the order of their names, and "New concert..." gets n + 1, which
// ConcertMenuChosen relies on. With 3 concerts that is 4. With none it is 1, and the disabled note
// takes 2 to stay clear of it.
juce::PopupMenu PlaylistLivePanel::BuildConcertMenu() const
{
    Project::ProjectManager& projects = mBrowserController->GetProjectManager();
    const std::vector<std::string> names = projects.GetProjectNames();
    juce::PopupMenu menu;
    int id = 1;
    for (const std::string& name : names)
        menu.addItem(id++, juce::String::fromUTF8(name.c_str()), true, name == projects.GetCurrentProjectName());
    // An empty menu would open as nothing at all: say so, and offer the way to make one.
    if (names.empty())
        menu.addItem(id + 1, "No concerts yet", false);
    else
        menu.addSeparator();
    menu.addItem(id, "New concert...");
    return menu;
}

IProjectPanel* PlaylistLivePanel::FindConcertPanel()
{
    return FindViewPartner<IProjectPanel>(*this, "Project Main Panel");
}

void PlaylistLivePanel::ShowError(const std::string& text)
{
    if (IProjectPanel* panel = FindConcertPanel())
        panel->ShowError(text);
}

void PlaylistLivePanel::StartNewConcert()
{
    if (IProjectPanel* panel = FindConcertPanel())
        panel->New();
}

// Without a concert panel there is no dialog to ask for a name: an untitled song is added,
// provided a concert is open, and goes on stage. Otherwise AddNamedSong carries on with the name
// entered.
void PlaylistLivePanel::NewSong()
{
    IProjectPanel* panel = FindConcertPanel();
    if (panel == nullptr)
    {
        if (mBrowserController->GetProjectManager().GetCurrentProjectName().empty() ||
            !mPlaylistController->CreateUntitledPlaylist())
            return;
        PutOnStage(static_cast<int32_t>(mPlaylistController->GetPlaylists().size()) - 1);
        return;
    }
    // The dialog names what the button makes: the song, whether or not a concert is made first.
    panel->AskName("", "New " + mPlaylistController->GetPlaylistWord(false),
                   [self = juce::Component::SafePointer<PlaylistLivePanel>(this)](const std::string& name) {
                       if (self != nullptr)
                           self->AddNamedSong(name);
                   });
}

// Returns an empty string for a usable name, else the text to show. The song at index except is
// not compared, so a rename from "intro" to "Intro" is not refused because of itself; -1 compares
// with all songs.
std::string PlaylistLivePanel::CheckSongName(const std::string& name, int32_t except) const
{
    const std::string kind = juce::String(mPlaylistController->GetPlaylistWord(false)).toLowerCase().toStdString();
    if (const int32_t code = ValidateName(name); code != NameValidation::kValid)
        return GetNameValidationError(kind, code);
    // As the database compares names: A to Z folded, nothing else.
    const auto folded = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    const std::vector<Playlist>& songs = mPlaylistController->GetPlaylists();
    for (std::size_t i = 0; i < songs.size(); ++i)
        if (static_cast<int32_t>(i) != except && folded(songs[i].name) == folded(name))
            return GetNameValidationError(kind, NameValidation::kAlreadyExists);
    return {};
}

// Checks the name before anything is made. If no concert is open it then makes one: with an empty
// stage the new concert's own first song takes the name, while songs already there are saved as
// the new concert and the named song is added after that.
void PlaylistLivePanel::AddNamedSong(const std::string& name)
{
    Project::ProjectManager& projects = mBrowserController->GetProjectManager();
    if (const std::string error = CheckSongName(name, -1); !error.empty())
    {
        ShowError(error);
        return;
    }
    const std::string word = mPlaylistController->GetPlaylistWord(false);
    if (projects.GetCurrentProjectName().empty())
    {
        // The concert the song needs, under the name a concert has until it is given one.
        std::string concert = kNewConcertName;
        std::string refused;
        // Tries the plain name first, then adds (1), (2) and so on until the project manager
        // accepts one.
        for (int n = 1; !projects.ValidateProjectName(concert, projects.GetProjectWord(), refused); ++n)
            concert = std::string(kNewConcertName) + " (" + std::to_string(n) + ")";
        if (mPlaylistController->GetPlaylists().empty())
        {
            // A new concert starts with one untitled song: it becomes the one named.
            std::string error;
            // The chain stops at the first failure. A song that already has the wanted name is not
            // renamed, as there is nothing to change. Saving and staging come only when no step
            // has failed.
            if (!projects.NewProject(concert))
                ShowError("The concert for the " + word + " " + name + " could not be made.");
            else if (mPlaylistController->GetPlaylists().size() == 1 &&
                     mPlaylistController->GetPlaylists()[0].name != name &&
                     !mPlaylistController->RenamePlaylist(0, name, error))
                ShowError(error);
            else
            {
                projects.SaveProject();
                PutOnStage(0);
            }
            return;
        }
        // Songs on stage without a concert (theirs was deleted) are kept in the new one.
        if (!projects.SaveProjectAs(concert))
        {
            ShowError("The concert for the " + word + " " + name + " could not be made.");
            return;
        }
    }
    if (!mPlaylistController->CreatePlaylist(name, -1, false))
    {
        ShowError("The " + word + " " + name + " could not be added.");
        return;
    }
    // The list is read again after the song is added, so its last index is the one put on stage.
    PutOnStage(static_cast<int32_t>(mPlaylistController->GetPlaylists().size()) - 1);
}

void PlaylistLivePanel::RenameSong()
{
    const std::vector<Playlist>& songs = mPlaylistController->GetPlaylists();
    IProjectPanel* panel = FindConcertPanel();
    if (panel == nullptr || mCurrentSong < 0 || mCurrentSong >= static_cast<int32_t>(songs.size()))
        return;
    // Opens the dialog with the present name. The answer goes to RenameSongOnStage, which looks
    // the song up afresh.
    panel->AskName(songs[static_cast<std::size_t>(mCurrentSong)].name,
                   "Rename " + mPlaylistController->GetPlaylistWord(false),
                   [self = juce::Component::SafePointer<PlaylistLivePanel>(this)](const std::string& name) {
                       if (self != nullptr)
                           self->RenameSongOnStage(name);
                   });
}

void PlaylistLivePanel::RenameSongOnStage(const std::string& name)
{
    // The stage may have changed while the dialog was open, so the index is checked again. An
    // unchanged name ends here without an error.
    const std::vector<Playlist>& songs = mPlaylistController->GetPlaylists();
    if (mCurrentSong < 0 || mCurrentSong >= static_cast<int32_t>(songs.size()) ||
        songs[static_cast<std::size_t>(mCurrentSong)].name == name)
        return;
    std::string error = CheckSongName(name, mCurrentSong);
    // RenamePlaylist runs only for a name that passed the check, and shares error with it, so the
    // single test below reports a refusal from either.
    if (error.empty())
        mPlaylistController->RenamePlaylist(mCurrentSong, name, error);
    if (!error.empty())
        ShowError(error);
}

// Reads an id as BuildConcertMenu gave it out: n + 1 starts a new concert, and 1 to n pick a name
// at id - 1. A menu closed without a choice sends 0, which the range test drops.
void PlaylistLivePanel::ConcertMenuChosen(int id)
{
    Project::ProjectManager& projects = mBrowserController->GetProjectManager();
    const std::vector<std::string> names = projects.GetProjectNames();
    if (id == static_cast<int>(names.size()) + 1)
    {
        StartNewConcert();
        return;
    }
    if (id < 1 || id > static_cast<int>(names.size()))
        return;
    // Refers into the local copy of the names, so it stays valid while the switch changes the
    // project manager's state.
    const std::string& name = names[static_cast<std::size_t>(id - 1)];
    if (name != projects.GetCurrentProjectName())
        projects.SwitchToProject(name, false, false, true);
}

// Sorts the clicks of the preset buttons, the song buttons and the concert menu button, all of
// which report to this one listener.
void PlaylistLivePanel::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    // The stage keeps the keyboard once played: Up and Down step through the presets.
    if (isShowing() && widget != mConcertMenuButton)
        grabKeyboardFocus();
    if (auto* preset = dynamic_cast<PresetLiveComponent*>(widget))
    {
        // The button toggled itself; what is loaded decides its state.
        preset->SetToggleState(false);
        mPlaylistController->LoadPresetInPlaylist(preset->GetPlaylistIndex(), preset->GetPresetIndex());
        // Called directly because the toggle was just cleared: a click on the preset already
        // loaded needs its mark back, even if the load changes nothing.
        CurrentItemChanged(mPlaylistController->GetCurrentIndex());
        return;
    }
    for (std::size_t t = 0; t < mSongButtons.size(); ++t)
        if (mSongButtons[t] == widget)
        {
            const int32_t song = static_cast<int32_t>(t);
            // Undoes the button's own toggle; the mark moves only when the song is really on
            // stage.
            mSongButtons[t]->SetToggleState(song == mCurrentSong);
            // PutOnStage deletes the very button that is reporting this click, so the change goes
            // through Post, with only the song's index captured.
            Post([song](PlaylistLivePanel& panel) {
                if (panel.LoadedSong() != song)
                    panel.mPlaylistController->LoadPresetInPlaylist(song, 0);
                if (panel.mCurrentSong != song)
                    panel.PutOnStage(song);
            });
            return;
        }
    if (widget != nullptr && widget == mConcertMenuButton)
    {
        // Shown without a modal loop: inside a host that loop would wait on the host's locks.
        BuildConcertMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(widget),
                                         [self = juce::Component::SafePointer<PlaylistLivePanel>(this)](int chosen) {
                                             if (self != nullptr)
                                                 self->ConcertMenuChosen(chosen);
                                         });
    }
}

// Forgets a partner that is going away. The null tests in Rebuild, SelectionChanged and the
// destructor then skip it instead of using a dead pointer.
void PlaylistLivePanel::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == mLiveComponent)
    {
        StopListeningToPresets();
        mLiveComponent = nullptr;
    }
    else if (widget == mConcertMenuButton)
        mConcertMenuButton = nullptr;
}

bool PlaylistLivePanel::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    // A key with Shift, Ctrl or Alt is left unhandled, so JUCE can offer it to the parent
    // components.
    if (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;
    if (key.getKeyCode() == juce::KeyPress::upKey)
    {
        mPlaylistController->LoadPreviousPreset();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::downKey)
    {
        mPlaylistController->LoadNextPreset();
        return true;
    }
    return false;
}

// Button bounds, fonts and text offsets depend on the width and the render scale, so a new layout
// remakes all buttons rather than moving them. Button pointers held from before are dead
// afterwards.
void PlaylistLivePanel::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    Rebuild();
}
}
