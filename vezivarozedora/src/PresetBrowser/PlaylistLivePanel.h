#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistLiveItemAttributes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class IProjectPanel;
class ZoomableComponent;
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Preset
{
class IPresetManager;
}
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PlaylistLiveComponent;
class PlaylistLiveItem;
class PresetBrowserController;

// The stage ("liveplaylistpanel"): the songs of the current concert as a column of large
// toggle buttons, beside the preset column of the song on stage. A song click loads its first
// preset, a preset click loads that preset, Up and Down step through the presets; five signals
// publish the song and preset texts for the displays. It follows the playlist controller as one
// of its views and leaves it when destroyed. Message thread only.
class PlaylistLivePanel : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public PlaylistController::IView,
                          public PlaylistLiveItemAttributes
{
public:
    // Throws std::runtime_error without a browser controller behind the preset manager.
    PlaylistLivePanel(const std::string& name, Preset::IPresetManager* presetManager);
    ~PlaylistLivePanel() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // (song position, preset index in it; -1 for the song's header) of a flat index.
    static std::pair<int32_t, int32_t> LocateItem(const std::vector<Playlist>& songs, int32_t flatIndex);

    void Rebuild();
    void PreviousSong();
    void NextSong();
    // The name dialog ("New Song"), then a song of that name at the end, put on stage. Without a
    // concert one is made first under a name of its own ("New Concert", numbered when taken),
    // its first song the one named. Without the concert panel (a document of the stage alone) an
    // untitled song is added to the concert there is.
    void NewSong();
    // The name dialog ("Rename Song") for the song on stage.
    void RenameSong();
    // What the dialogs hand over: the song of that name added, or the song on stage renamed; a
    // name refused shows why.
    void AddNamedSong(const std::string& name);
    void RenameSongOnStage(const std::string& name);
    // Why that name cannot be a new name of a song ("" when it can): the name check, or another
    // song of that name (letter case aside) other than the one at except.
    std::string CheckSongName(const std::string& name, int32_t except) const;
    static constexpr const char* kNewConcertName = "New Concert";
    // The one-line hints of empty columns, as the stage shows them.
    static constexpr const char* kNoSongsHint = "No songs yet: + New song, or add a preset from BROWSE";
    static constexpr const char* kNoSongOnStageHint = "The presets of the song on stage show here";
    static constexpr const char* kNoPresetsHint = "No presets in this song: add some from BROWSE";
    static constexpr const char* kNothingPlayingHint = "Nothing playing yet: click a song or a preset";
    int32_t GetCurrentSong() const { return mCurrentSong; }
    bool IsSelectionPending() const { return mSelectionPending; }
    const std::vector<PlaylistLiveItem*>& GetSongButtons() const { return mSongButtons; }
    PlaylistLiveComponent* GetLiveComponent() const { return mLiveComponent; }
    // The concert menu's items: (project name, ticked), ids counting from 1, then "New
    // concert..." (and a disabled line saying there is none yet while the list is empty).
    juce::PopupMenu BuildConcertMenu() const;
    void ConcertMenuChosen(int id);

    // ---- SmartComponent ----
    bool keyPressed(const juce::KeyPress& key) override;
    void InitAfterAllGUILoaded() override;
    void LayoutChildren() override;

    // ---- ISmartComponentListener ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    // ---- PlaylistController::IView ----
    void PlaylistsChanged() override { Rebuild(); }
    void CurrentItemChanged(int32_t index) override;
    void ItemLoaded(int32_t index) override;
    void SelectionChanged(int32_t index) override;

private:
    template <typename Function>
    void Post(Function job)
    {
        juce::MessageManager::callAsync(
            [self = juce::Component::SafePointer<PlaylistLivePanel>(this), job]() mutable
            {
                if (self != nullptr)
                    job(*self);
            });
    }
    int32_t LoadedSong() const;
    void PutOnStage(int32_t song);
    void StopListeningToPresets();
    void ScrollIntoView(ZoomableComponent& viewport, juce::Component& button);
    void StartNewConcert();
    // The concert panel the stage's dialogs go through, if the document has one.
    IProjectPanel* FindConcertPanel();
    void ShowError(const std::string& text);

    Preset::IPresetManager* mPresetManager;
    PresetBrowserController* mBrowserController;
    std::unique_ptr<PlaylistController> mOwnController;
    PlaylistController* mPlaylistController;
    ZoomableComponent* mSongViewport = nullptr;
    DeclarativeUI::SmartComponent* mConcertMenuButton = nullptr;
    PlaylistLiveComponent* mLiveComponent = nullptr;
    int32_t mCurrentSong = 0;
    bool mSelectionPending = false;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mSongNameChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mSongNotesChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mPresetNameChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mPresetCommentsChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mSongPresetNameChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mSongsHintChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mPresetsHintChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mNowPlayingHintChanged;
    std::vector<PlaylistLiveItem*> mSongButtons;
};
}
