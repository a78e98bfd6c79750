#pragma once

#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/IKeyboard.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace Velmora::VeziVarozedOra
{
class EightPositionsKeyboardKey;

// The eight-position keyboard ("eight-positions-keyboard"), drawn from pre-rendered key
// pictures with up to eight pictures per key: a key shows the picture of its own state and its
// lower neighbours' (in a perspective picture a pressed neighbour changes what is seen of a
// key). Each key is a button on its own parameter, written velocity / 127 from the press
// height and 0 on the release; a press dragged across keys plays a glissando. The keys lie in
// one inner child scaled to the keyboard's width. Message thread only.
class EightPositionsKeyboard : public DeclarativeUI::SmartComponent,
                               public DeclarativeUI::ISmartComponentListener,
                               public IKeyboard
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
        EightPositionsKeyboardKey* mLowerKey = nullptr; // owned by the inner child
        EightPositionsKeyboardKey* mUpperKey = nullptr; // owned by the inner child
    };
    using KeyTable = std::map<int, KeyInfo>;

    struct PressedKeyState
    {
        int mCurrentNote = -1;
        int mLastX = 0;
        int mLastY = 0;
    };

    // Plays a key whose parts are not built: velocity / 127 for its parameter (0 releases).
    using KeyPlayer = std::function<void(int note, int velocity)>;

    struct Settings
    {
        std::string mImagePath;
        int mMidiFirst = 0;
        int mNbKeys = 0;
        float mScaleKeysPosX = 1.0f;
        bool mTransparency = false;
        int mBlackKeyHeight = -1; // none: detected from the first black key pressed
    };

    // The playing model over a key table, without key parts (they play through the player).
    EightPositionsKeyboard(int midiFirst, int nbKeys, KeyTable keys, KeyPlayer player);
    // The widget: reads the key folder found through the resource search list ("<img-path>/info.txt")
    // and checks its counts (CExceptions); the keys are built at the deferred initialisation.
    EightPositionsKeyboard(const std::string& name, const Settings& settings,
                           DeclarativeUI::IParameterControllerGenerator* generator, int32_t firstParam);
    ~EightPositionsKeyboard() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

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
    void NoteOnMouse(int inKeyNum, int velocity, int inParentKey);
    void NoteOffMouse(int inParentKey);

    const KeyTable& GetKeys() const { return mKeys; }
    const std::unordered_map<int, PressedKeyState>& GetPressed() const { return mPressed; }
    EightPositionsKeyboardKey* GetUpperKey(int note) const;
    EightPositionsKeyboardKey* GetLowerKey(int note) const;
    DeclarativeUI::SmartComponent* GetTransformed() const { return mTransformed.get(); }
    int GetTotalWidth() const { return mTotalWidth; }
    float GetScale() const { return mScale; }

    // Deletes and makes the key parts, stacks and lays them out.
    void CreateKeys();
    void RelayoutKeys();
    // The parts' positions from their flags, their bounds, and their pictures when the position
    // changed or none is loaded.
    void UpdateKeyBounds(int note);

    void UpdateAfterChildrenLoading() override;
    void InitAsynchronouslyAtTheEnd() override;
    void LayoutChildren() override;
    void NotifyChildrenRecursively() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* widget) override;

private:
    void RemoveKeys();
    void SetBelowDown(int note, bool black, bool down);
    EightPositionsKeyboardKey* KeyAt(juce::Point<int> point);

    Settings mSettings;
    DeclarativeUI::IParameterControllerGenerator* mGenerator = nullptr; // not owned
    int32_t mFirstParam = 0;
    std::unique_ptr<DeclarativeUI::SmartComponent> mTransformed;
    int mTotalWidth = -1;
    float mScale = 1.0f;
    int mMidiFirst;
    KeyTable mKeys;
    KeyPlayer mPlayer;
    std::unordered_map<int, PressedKeyState> mPressed;
    float mBlackKeyRatio = 1.0f;
    bool mRatioKnown = false;
};
}
