#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/IKeyboard.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A music keyboard drawn from four stretched images ("soft-keyboard"), one parameter per note:
// a press writes velocity / 127 to the note's parameter, a release 0, a drag moves the note
// from key to key. A key shows pressed while its parameter is above 0, whoever set it. Keys
// below the first active note are dimmed and do not play; the displayed range can shift by a
// note offset. Message thread only.
class SoftKeyboard : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public IKeyboard
{
public:
    struct KeyExtent
    {
        int mStart = 0;
        int mEnd = 0;
    };
    struct Settings
    {
        int mNbKeys = 0;
        int mNbKeysHandled = 0;
        int mFirstMidiNote = 0;
        int mFirstActiveMidiNote = 0;
        int mStartNoteOffset = 0;
        int mWhiteMargin = 0;
    };
    // The largest keyboard a document may ask for: every MIDI note.
    static constexpr int kMaxKeys = 128;

    // firstParam is the parameter of note mFirstMidiNote; the following ids follow in note order.
    SoftKeyboard(const std::string& name, const Settings& settings,
                 DeclarativeUI::IParameterControllerGenerator* generator, int32_t firstParam);
    ~SoftKeyboard() override;
    SoftKeyboard(const SoftKeyboard&) = delete;
    SoftKeyboard& operator=(const SoftKeyboard&) = delete;

    // Errors are CExceptions (and the standard errors for a required integer that is none).
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    int ComputeVelocity(bool isBlackKey, bool sameRuleForAllKeys, int y, int height) override;
    // The parameter position of the key under a point, or -1.
    int KeyAt(int x, int y) const;
    bool IsPlayable(int position) const;
    void SetStartNoteOffset(int offset);
    void ComputeLayout();

    const std::vector<KeyExtent>& GetExtents() const { return mExtents; }
    int GetBlackKeyHeight() const { return mBlackKeyHeight; }
    bool IsPressed(int displayed) const;
    int GetStartNoteOffset() const { return mSettings.mStartNoteOffset; }
    int32_t GetFirstParam() const { return mFirstParam; }

    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // Hidden while a key is held (the host closed the editor, the page changed): no release will
    // come, so the note ends here.
    void NotifyVisibilityChanged(bool showing) override;

private:
    void ReleaseSoundingKeys();
    int NoteAtDisplayed(int i) const { return mSettings.mFirstMidiNote + mSettings.mStartNoteOffset + i; }
    void Send(int position, int velocity);
    juce::Image KeyImage(bool black, bool pressed) const;
    // Every key, as the keyboard shows them, into g (the widget's own coordinates).
    void DrawKeys(juce::Graphics& g);

    // The keys drawn once at the device's pixel scale and kept until a key, the layout or the
    // scale changes: a frame then copies one picture instead of scaling every key's.
    juce::Image mKeysImage;
    float mKeysScale = 0.0f;
    std::vector<bool> mKeysPressed;

    Settings mSettings;
    int32_t mFirstParam;
    float mInverseLoadWidth = 1.0f;
    int mWhiteCount = 0;
    int mBlackCount = 0;
    std::vector<bool> mPressed;
    std::vector<KeyExtent> mExtents;
    int mBlackKeyHeight = 0;
    std::map<int, int> mSoundingNotes;
    // The position the press played, -1 when none: the layout may change before the release.
    int mPressedPosition = -1;
};
}
