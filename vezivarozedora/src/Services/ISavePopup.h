#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/Services/SavePopupListener.h"

#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The document's preset save popup as a view that only asks for a name sees it: filled with
// a preset, then shown; the listener hears the identity to save.
class ISavePopup
{
public:
    virtual ~ISavePopup() = default;
    // Fills the popup without showing it; part 0 is the whole preset.
    virtual void Open(const PresetDataId& preset, SavePopupListener* listener, int part) = 0;
    // Shows it.
    virtual void Open(const std::string& text) = 0;
};
}
