#pragma once

#include "vezivarozedora/src/widgets/IKeyboard.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

namespace Velmora::VeziVarozedOra
{
// The playing core of the eight-position keyboard ("eight-positions-keyboard"), a keyboard
// drawn from pre-rendered key pictures with up to eight pictures per key: which picture a key
// shows from its own state and its lower neighbours', the key picture folder it reads, the
// velocity of a press from its height on the key, and the glissando bookkeeping of a press
// dragged across keys (the note each press is playing now). The key buttons of the widget are
// not built yet. Message thread only.
class EightPositionsKeyboard : public IKeyboard
{
public:
    struct KeyInfo
    {
        std::array<std::string, 8> mLowerPaths;
        std::array<std::string, 8> mUpperPaths;
        std::array<int, 8> mXOffset{};
        std::array<int, 8> mWidth{};
        std::array<int, 8> mLowerHeight{};
        std::array<int, 8> mUpperHeight{};
    };
    using KeyTable = std::map<int, KeyInfo>;

    struct PressedKeyState
    {
        int mCurrentNote = -1;
        int mLastX = 0;
        int mLastY = 0;
    };

    // Plays a key: its parameter gets velocity / 127 (0 releases).
    using KeyPlayer = std::function<void(int note, int velocity)>;

    EightPositionsKeyboard(int midiFirst, int nbKeys, KeyTable keys, KeyPlayer player);

    // Reads the key folders of folder in name order: "key_<note>" folders in
    // [midiFirst, midiFirst + nbKeys), each file "<part>_pos_<N>_x_<X>..." or "pos_<N>_x_<X>..."
    // with N in 1..8. A first folder that is not a key ends the reading (logged). A file name of
    // neither form, or a position outside 1..8, empties the table and throws. The size folder in
    // a stored path becomes "__SIZE__".
    static KeyTable FillMapKeysInfos(const std::string& folder, int nbKeys, int midiFirst,
                                     const std::string& sizeFolder);
    // Throws the count and first-note messages.
    static void CheckKeyTable(const KeyTable& keys, int nbKeys, int midiFirst);
    static bool IsWhiteNote(int note) { return !IsBlackNote(note); }
    // (on ? 1 : 0) + (black below down ? 2 : 0) + (white below down ? 4 : 0).
    static int PositionIndex(bool on, bool blackBelowDown, bool whiteBelowDown);
    // From row 10 down, the first row without any visible pixel after one with some, over the
    // picture's height; 1 without one.
    static float DetectBlackKeyRatio(const juce::Image& image);
    // Whether a glissando moves from the playing note m to the key l under the pointer.
    static bool ShouldSwitch(int l, int m, int x, int lastX, int y, int lastY);

    // The velocity of a press: a black key divides by its playable ratio unless plain.
    int ComputeVelocity(bool isBlackKey, bool sameRuleForAllKeys, int y, int height) override;
    void SetBlackKeyRatio(float ratio) { mBlackKeyRatio = ratio; mRatioKnown = true; }
    bool IsBlackKeyRatioKnown() const { return mRatioKnown; }
    float GetBlackKeyRatio() const { return mBlackKeyRatio; }

    // A press on note at (x, y) of the keys' space with the key's height.
    void Press(int note, int x, int y, int keyHeight, const juce::Image* blackKeyImage);
    // The pointer of the press that began on pressedNote is over key l at (x, y), y on that key.
    void Drag(int pressedNote, int l, int x, int y, int yOnKey, int keyHeight);
    void Release(int pressedNote);
    void NoteOnMouse(int keyNum, int velocity, int parentKey);
    void NoteOffMouse(int parentKey);

    const KeyTable& GetKeys() const { return mKeys; }
    const std::unordered_map<int, PressedKeyState>& GetPressed() const { return mPressed; }

private:
    int mMidiFirst;
    KeyTable mKeys;
    KeyPlayer mPlayer;
    std::unordered_map<int, PressedKeyState> mPressed;
    float mBlackKeyRatio = 1.0f;
    bool mRatioKnown = false;
};
}
