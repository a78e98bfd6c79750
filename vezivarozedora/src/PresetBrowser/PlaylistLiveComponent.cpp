/*
 * Builds and owns a column of preset buttons for one song. SetPlaylist throws the old buttons away
 * and stacks new ones, and FitToButtons then sizes the column to them. Pointers from
 * GetPresetButtons die with the next SetPlaylist, so listeners must let go of them before that
 * call.
 */
#include "vezivarozedora/src/PresetBrowser/PlaylistLiveComponent.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/PresetBrowser/PresetLiveComponent.h"
#include "vezivarozedora/src/PresetBrowser/ViewPartners.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;

PlaylistLiveComponent::PlaylistLiveComponent(const std::string& name) : SmartComponent(name) {}

PlaylistLiveComponent::~PlaylistLiveComponent() { RemoveButtons(); }

std::unique_ptr<SmartComponent> PlaylistLiveComponent::Create(const WidgetRequest& request)
{
    auto column = std::make_unique<PlaylistLiveComponent>(request.mComponentName);
    column->ReadAttributes(request.mElement, request.mContext);
    return column;
}

// Looks the viewport up by name and throws if it is missing. Until this has run,
// GetContentViewport returns null.
void PlaylistLiveComponent::InitAfterAllGUILoaded()
{
    mViewport = FindViewPartner<ZoomableComponent>(*this, "Playlist Content Viewport");
    if (mViewport == nullptr)
        throw CException("Cannot find zoomable parent of PlaylistLiveComponent(" + getName().toStdString() +
                             ") named Playlist Content Viewport",
                         "PresetBrowser/PlaylistLiveComponent", __LINE__);
}

// The column owns its buttons through raw pointers: each is detached before it is deleted, and the
// list is emptied so that no dead pointer stays in it.
void PlaylistLiveComponent::RemoveButtons()
{
    for (PresetLiveComponent* button : mButtons)
    {
        removeChildComponent(button);
        delete button;
    }
    mButtons.clear();
}

void PlaylistLiveComponent::SetPlaylist(const std::string& songName, int32_t playlistIndex,
                                        const std::vector<PlaylistPreset>& presets)
{
    mSongName = songName;
    mPresets = presets;
    RemoveButtons();
    const float scale = GetRenderScale();
    const int h = ScaledHeight(scale);
    int bottom = 0;
    for (const PlaylistPreset& entry : mPresets)
    {
        if (entry.path.empty() || entry.name.empty())
            continue;
        // The button carries entry.index, not its place in the column, so a skipped entry does not
        // renumber those after it. Nor does it leave a gap, as bottom grows only for buttons made.
        auto* button = new PresetLiveComponent(entry.name, playlistIndex, entry.index);
        button->setVisible(true);
        button->setBounds(0, bottom, getWidth(), h);
        button->SetBackgroundColourOff(GetBackgroundColour());
        button->SetBackgroundColour(GetBackgroundColour());
        button->SetText(entry.name);
        button->SetTextOn(entry.name);
        button->SetToggleState(false);
        button->setLookAndFeel(&getLookAndFeel());
        juce::Font font = GetFont();
        font.setHeight(0.44f * static_cast<float>(h));
        button->SetFont(font);
        ApplyTo(*button, scale);
        addChildComponent(button);
        mButtons.push_back(button);
        bottom += h;
    }
    FitToButtons();
}

// The last button's bottom edge is the full height. With no buttons the column hides at height 1
// and takes its parent's width, if it has a parent.
void PlaylistLiveComponent::FitToButtons()
{
    const int total = mButtons.empty() ? 0 : mButtons.back()->getBottom();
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

void PlaylistLiveComponent::LayoutChildren()
{
    for (PresetLiveComponent* button : mButtons)
        button->LayoutChildren();
    SmartComponent::LayoutChildren();
    FitToButtons();
}
}
