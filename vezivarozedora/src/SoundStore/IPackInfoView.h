#pragma once

#include "vezivarozedora/src/SoundStore/CurrentPackStage.h"

namespace Velmora::VeziVarozedOra::SoundStore
{
// What the store controller tells the view of the current pack's details.
class IPackInfoView
{
public:
    virtual ~IPackInfoView() = default;

    // The current pack's state changed; the view reads the record again.
    virtual void ShowPackState(int state) = 0;
    virtual void ShowStage(CurrentPackStage stage) = 0;
    // The download status bar: a fraction shown, or stopped.
    virtual void ShowProgress(float fraction) = 0;
    virtual void StopProgress() = 0;
};
}
