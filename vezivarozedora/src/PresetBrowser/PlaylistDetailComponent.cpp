/*
 * Hands a validated name to the playlist view, together with the index in the row's own copy of
 * the playlist, taken at construction.
 */
#include "vezivarozedora/src/PresetBrowser/PlaylistDetailComponent.h"

#include "vezivarozedora/src/PresetBrowser/PlaylistComponent.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The view is kept by reference, so it must outlive this row.
PlaylistDetailComponent::PlaylistDetailComponent(const std::string& name, const Playlist& playlist,
                                                 PlaylistComponent& view)
    : PlaylistComponentEditableButton(name, kMaxNameLength), mPlaylist(playlist), mView(view)
{
}

void PlaylistDetailComponent::TextValidated(const std::string& text)
{
    mView.PlaylistButtonTextValidated(mPlaylist.index, text);
}
}
