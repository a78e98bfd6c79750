#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// Who saves what the save popup names.
class SavePopupListener
{
public:
    virtual ~SavePopupListener() = default;
    virtual void PopupSaveOk(const PresetDataId& id) = 0;
    virtual void PopupClosed() {}
};
}
