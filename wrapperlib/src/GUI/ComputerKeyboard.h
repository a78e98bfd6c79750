#pragma once

#include "wrapperlib/src/GUI/GlobalMouseHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

namespace Velmora::WrapperLib
{
class BaseController;
class IParamManager;

// Notes played on the computer keyboard (standalone application only): the keys A W S E D F T
// G Y H U J K O L of a US layout play a chromatic octave and a fifth from C3, Z and X shift it by
// octaves. Held keys are tracked so that no note hangs when the release never reaches the editor
// (modal windows, focus moving away). Message thread only.
class ComputerKeyboard : public juce::Timer
{
public:
    struct Key
    {
        int32_t mScanCode = 0;
        int32_t mNote = 0;
        bool mHeld = false;
        int32_t mKeyCode = -1; // of the press that holds it
    };

    static constexpr int32_t kOctaveDownScanCode = 44; // Z
    static constexpr int32_t kOctaveUpScanCode = 45;   // X
    static constexpr int32_t kMinOctaveShift = -3;
    static constexpr int32_t kMaxOctaveShift = 2;
    static constexpr int kTimerMilliseconds = 50;

    // Enabled when the controller runs in the standalone application.
    explicit ComputerKeyboard(BaseController* controller);
    // Enabled when there is a manager and standalone is set.
    ComputerKeyboard(IParamManager* controller, bool standalone);
    ~ComputerKeyboard() override;
    ComputerKeyboard(const ComputerKeyboard&) = delete;
    ComputerKeyboard& operator=(const ComputerKeyboard&) = delete;

    // The editor's key press; true when it played, held or shifted.
    bool HandleKeyPress(const juce::KeyPress& key);
    // The same with the key's PC scan code given (-1: none).
    bool HandleKeyPress(int keyCode, int32_t scanCode);
    // Note-off for every held key that is no longer down.
    void ReleaseKeysUp();
    // Note-off for every held key.
    void ReleaseAllKeys();

    void timerCallback() override;

    // The scan code of the key on a US layout that a JUCE key code stands for; -1 for keys the
    // keyboard does not use. JUCE's key presses on X11 carry no scan code.
    static int32_t ScanCodeFromKeyCode(int keyCode);

    bool IsEnabled() const { return mEnabled; }
    int32_t GetOctaveShift() const { return mOctaveShift; }
    const std::array<Key, 15>& GetKeys() const { return mKeys; }
    // Where "is this key down" is asked; JUCE's key state by default.
    void SetKeyDownQuery(std::function<bool(int keyCode)> query) { mIsKeyDown = std::move(query); }

private:
    bool ModifierHeld() const;
    void NoteOff(int32_t note);

    IParamManager* mController; // not owned
    int32_t mOctaveShift = 0;
    std::array<Key, 15> mKeys;
    bool mEnabled;
    GlobalMouseHandler mFocusListener{this};
    std::function<bool(int)> mIsKeyDown;
};
}
