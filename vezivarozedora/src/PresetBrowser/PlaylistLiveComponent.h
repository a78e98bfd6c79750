#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistLiveItemAttributes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class ZoomableComponent;
namespace DeclarativeUI
{
struct WidgetRequest;
}
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetLiveComponent;

// The preset column of the stage ("liveplaylistcomponent"): one large button per preset of the
// song on stage, in the song's order. The stage panel fills it and listens to its buttons.
// Message thread only.
class PlaylistLiveComponent : public DeclarativeUI::SmartComponent, public PlaylistLiveItemAttributes
{
public:
    explicit PlaylistLiveComponent(const std::string& name);
    ~PlaylistLiveComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Replaces the song shown; entries without a path or a name get no button.
    void SetPlaylist(const std::string& songName, int32_t playlistIndex, const std::vector<PlaylistPreset>& presets);
    const std::vector<PresetLiveComponent*>& GetPresetButtons() const { return mButtons; }
    const std::string& GetSongName() const { return mSongName; }
    ZoomableComponent* GetContentViewport() const { return mViewport; }

    void InitAfterAllGUILoaded() override;
    void LayoutChildren() override;

private:
    void RemoveButtons();
    void FitToButtons();

    std::string mSongName;
    std::vector<PlaylistPreset> mPresets;
    std::vector<PresetLiveComponent*> mButtons;
    ZoomableComponent* mViewport = nullptr;
};
}
