#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/KeyboardSelectorAttributes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A piano keyboard ("keyboardselector") on which the mouse chooses a zone of notes, a root
// note and two fade lengths, all kept in parameters (a note n is written n / 127 and read
// int(v x 128)); it shows the held notes. As a real keyboard it plays instead: one parameter
// per key, the one after "NotePressed" for each following key, set to 1 while the key is held.
// Message thread only.
class KeyboardSelector : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::IViewControlledWithParamList,
                         public KeyboardSelectorAttributes
{
public:
    enum Role : std::size_t
    {
        kFirstNote,
        kLastNote,
        kRootNote,
        kLowFading,
        kHighFading,
        kNotePressed,
        kRoleCount,
    };
    static const std::vector<std::string>& RoleNames();
    static constexpr uint8_t kNone = 255;

    // Told after every mouse event and parameter change whether a mouse button is down on the
    // keyboard. Not owned; a listener removes itself before it goes.
    class KeyboardListener
    {
    public:
        virtual ~KeyboardListener() = default;
        virtual void KeyboardButtonState(bool buttonDown) = 0;
    };
    void AddKeyboardListener(KeyboardListener* listener);
    void RemoveKeyboardListener(KeyboardListener* listener);

    // The description's ids already hold the key parameters after NotePressed.
    KeyboardSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     DeclarativeUI::ParamListDescription description, const KeyboardSelectorAttributes& attributes);
    // Errors are CExceptions with the widget's name in front.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    static float NoteToValue(int note) { return static_cast<float>(note) / 127.0f; }
    static int ValueToNote(float value);
    static bool IsWhite(int note);

    virtual void LayoutKeys();
    virtual void LayoutRootMarker();
    virtual void DrawWhiteKeys(juce::Graphics& g);
    virtual void DrawBlackKeys(juce::Graphics& g);
    virtual void DrawRootMarker(juce::Graphics& g);
    virtual void DrawFading(juce::Graphics& g);

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // Hidden or gone while a key is held (the host closed the editor): no release will come, so
    // the note ends here.
    void NotifyVisibilityChanged(bool showing) override;
    ~KeyboardSelector() override;
    void InitAfterAllGUILoaded() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;

    void SetNotes(int first, int last);
    // The note under an x; 127 past the end.
    int KeyAtX(int x) const;
    // The mouse mode for a point (0-4, 7; -1 when the mouse does not edit).
    int ChooseMode(juce::Point<int> p) const;
    // What a drag to the key does in the current mode.
    void DragToKey(int key);

    juce::Rectangle<int> GetKeyBounds(int note) const { return mKeyRects[static_cast<std::size_t>(note & 127)]; }
    juce::Rectangle<int> GetRootMarker() const { return mRootMarker; }
    int GetZoneFirst() const { return mZoneFirst; }
    int GetZoneLast() const { return mZoneLast; }
    int GetRootNote() const { return mRootNote; }
    int GetLowFadeNote() const { return mLowFadeNote; }
    int GetHighFadeNote() const { return mHighFadeNote; }
    int GetMode() const { return mMode; }
    int GetHeldKey() const { return mHeldKey; }
    bool IsPressed(int note) const { return mPressed.test(static_cast<std::size_t>(note & 127)); }
    int GetWhiteKeyCount() const { return mWhiteKeyCount; }

private:
    bool Bound(std::size_t role) const { return mRoleIds[role] != -1; }
    float RoleValue(std::size_t role);
    void WriteRole(std::size_t role, int value, bool notify);
    int KeyParamId(int note) const;
    void Play(int key);
    juce::Colour KeyColour(int note) const;
    bool InZone(int note) const { return note >= mZoneFirst && note <= mZoneLast; }
    void ReadFading(std::size_t role);
    void TellKeyboardListeners();

    int mZoneFirst = 0;
    int mZoneLast = 127;
    int mLowFadeNote = 0;
    int mHighFadeNote = 127;
    int mRootNote = kNone;
    int mWhiteKeyCount = 0;
    float mFadeShare = 0.0f;
    int mMode = 7;
    bool mZoneDragArmed = false;
    int mLastDragKey = 0;
    void ReleaseHeldKey();

    int mHeldKey = kNone;
    std::bitset<128> mPressed;
    std::array<juce::Rectangle<int>, 128> mKeyRects{};
    std::array<juce::Rectangle<int>, 128> mVisibleWhite{};
    juce::Rectangle<int> mRootMarker;
    int32_t mHandling = -1;
    bool mButtonDown = false;
    std::vector<KeyboardListener*> mKeyboardListeners;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int_int>> mZoneDragged;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mRootDragged;
};
}
