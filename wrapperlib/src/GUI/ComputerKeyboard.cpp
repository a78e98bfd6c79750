/*
 * Turns computer key presses into notes sent through the parameter manager and tracks which keys
 * are held. A press maps to a scan code, then to a note of the key table, moved by the octave
 * shift. Notes end when ReleaseKeysUp finds their key up, or all together before an octave shift
 * and when a popup menu takes the focus.
 */
#include "wrapperlib/src/GUI/ComputerKeyboard.h"

#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"

namespace Velmora::WrapperLib
{
namespace
{
// PC scan code and MIDI note at octave shift 0. The shift range of -3 to 2 keeps the played notes
// between 12 and 86, inside MIDI's 0 to 127. The entry count must match the size of mKeys.
constexpr std::array<std::pair<int32_t, int32_t>, 15> kKeyTable = {{
    {30, 48}, // A
    {17, 49}, // W
    {31, 50}, // S
    {18, 51}, // E
    {32, 52}, // D
    {33, 53}, // F
    {20, 54}, // T
    {34, 55}, // G
    {21, 56}, // Y
    {35, 57}, // H
    {22, 58}, // U
    {36, 59}, // J
    {37, 60}, // K
    {24, 61}, // O
    {38, 62}, // L
}};
}

ComputerKeyboard::ComputerKeyboard(BaseController* controller)
    : ComputerKeyboard(controller, controller != nullptr && controller->IsStandaloneHost())
{
}

// Without a controller mEnabled is false, and that flag is what keeps the key handling from using
// the null pointer.
ComputerKeyboard::ComputerKeyboard(IParamManager* controller, bool standalone)
    : mController(controller), mEnabled(controller != nullptr && standalone),
      mIsKeyDown([](int keyCode) { return juce::KeyPress::isKeyCurrentlyDown(keyCode); })
{
    for (std::size_t i = 0; i < kKeyTable.size(); ++i)
        mKeys[i] = Key{kKeyTable[i].first, kKeyTable[i].second, false, -1};
    juce::Desktop::getInstance().addFocusChangeListener(&mFocusListener);
    startTimer(kTimerMilliseconds);
}

ComputerKeyboard::~ComputerKeyboard()
{
    mFocusListener.Forget();
    // The desktop holds a pointer to mFocusListener, so it must be unregistered before the member
    // is destroyed.
    juce::Desktop::getInstance().removeFocusChangeListener(&mFocusListener);
    stopTimer();
}

int32_t ComputerKeyboard::ScanCodeFromKeyCode(int keyCode)
{
    // Letters arrive in either case; the row of a US layout gives their scan codes.
    if (keyCode >= 'a' && keyCode <= 'z')
        keyCode -= 'a' - 'A';
    switch (keyCode)
    {
    case 'Q': return 16;
    case 'W': return 17;
    case 'E': return 18;
    case 'R': return 19;
    case 'T': return 20;
    case 'Y': return 21;
    case 'U': return 22;
    case 'I': return 23;
    case 'O': return 24;
    case 'P': return 25;
    case 'A': return 30;
    case 'S': return 31;
    case 'D': return 32;
    case 'F': return 33;
    case 'G': return 34;
    case 'H': return 35;
    case 'J': return 36;
    case 'K': return 37;
    case 'L': return 38;
    case 'Z': return 44;
    case 'X': return 45;
    case 'C': return 46;
    case 'V': return 47;
    case 'B': return 48;
    case 'N': return 49;
    case 'M': return 50;
    default: return -1;
    }
}

bool ComputerKeyboard::ModifierHeld() const
{
    // Keeps Ctrl+S, for example, from playing the note of S.
    const juce::ModifierKeys modifiers = juce::ModifierKeys::currentModifiers;
    return modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown();
}

bool ComputerKeyboard::HandleKeyPress(const juce::KeyPress& key)
{
    return HandleKeyPress(key.getKeyCode(), ScanCodeFromKeyCode(key.getKeyCode()));
}

bool ComputerKeyboard::HandleKeyPress(int keyCode, int32_t scanCode)
{
    if (!mEnabled || ModifierHeld() || scanCode == -1)
        return false;
    // At the lowest shift Z falls through, matches no table entry and is returned as unhandled.
    if (scanCode == kOctaveDownScanCode && mOctaveShift != kMinOctaveShift)
    {
        // NoteOff computes the pitch from the current shift, so it must run before the change: A
        // pressed at shift 0 plays 48, but after the decrement its note-off would go to 36.
        ReleaseAllKeys();
        --mOctaveShift;
        return true;
    }
    if (scanCode == kOctaveUpScanCode && mOctaveShift != kMaxOctaveShift)
    {
        ReleaseAllKeys();
        ++mOctaveShift;
        return true;
    }
    for (Key& key : mKeys)
    {
        if (key.mScanCode != scanCode)
            continue;
        // Auto-repeat presses of a held key play nothing more.
        if (!key.mHeld)
        {
            key.mHeld = true;
            key.mKeyCode = keyCode;
            mController->PlayKeyboardNote(key.mNote + 12 * mOctaveShift, true, false);
        }
        return true;
    }
    return false;
}

void ComputerKeyboard::NoteOff(int32_t note)
{
    const int32_t first =
        mController->GetReservedTableId(ReservedIdTables::kReserved, ReservedIdTables::General::kKeyboardNote1, 0);
    if (first == -1)
        return;
    // Relies on consecutive ids, one per note: S at shift 1 gives first + 50 + 12, which is first
    // + 62.
    const auto id = static_cast<uint32_t>(first + note + 12 * mOctaveShift);
    mController->BeginEdit(ChangeSource::kSystem, id);
    mController->performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(0.0f));
    mController->EndEdit(ChangeSource::kSystem, id);
}

void ComputerKeyboard::ReleaseKeysUp()
{
    if (!mEnabled || ModifierHeld())
        return;
    for (Key& key : mKeys)
    {
        // Asks about the key code stored by the press, since no release event names the key here.
        if (key.mHeld && !mIsKeyDown(key.mKeyCode))
        {
            key.mHeld = false;
            key.mKeyCode = -1;
            NoteOff(key.mNote);
        }
    }
}

void ComputerKeyboard::ReleaseAllKeys()
{
    if (!mEnabled || ModifierHeld())
        return;
    for (Key& key : mKeys)
    {
        if (key.mHeld)
        {
            key.mHeld = false;
            key.mKeyCode = -1;
            NoteOff(key.mNote);
        }
    }
}

// Polls about every 50 ms, so a key let go under a modal window sounds only about that much
// longer.
void ComputerKeyboard::timerCallback()
{
    // While a modal window runs the editor receives no key events, releases included.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        ReleaseKeysUp();
}
}
