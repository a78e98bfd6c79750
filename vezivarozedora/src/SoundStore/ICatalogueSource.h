#pragma once

namespace Velmora::VeziVarozedOra::SoundStore
{
class SoundStoreController;

// Where the store's catalogue comes from. A delivery hands every entry to the controller with
// SoundStoreController::DeliverCatalogue, on the message thread.
class ICatalogueSource
{
public:
    virtual ~ICatalogueSource() = default;

    // Starts fetching the catalogue for the controller; it may deliver at once or later.
    virtual void RequestCatalogue(SoundStoreController& store) = 0;
};
}
