#pragma once

#include "vezivarozedora/src/Services/IStandaloneHostListener.h"

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// What tells the standalone application: the listener the application set, or none (every
// plug-in host). Message thread only.
class StandaloneHostNotifier
{
public:
    virtual ~StandaloneHostNotifier() = default;
    virtual void SetListener(IStandaloneHostListener* listener) { mListener = listener; }
    virtual void ClearListener() { mListener = nullptr; }
    // The application's settings page; nothing without an application.
    virtual void OpenAudioSettings(int32_t a, int32_t b)
    {
        if (mListener != nullptr)
            mListener->ShowAudioSettings(a, b);
    }
    IStandaloneHostListener* GetListener() const { return mListener; }

protected:
    IStandaloneHostListener* mListener = nullptr;
};
}
