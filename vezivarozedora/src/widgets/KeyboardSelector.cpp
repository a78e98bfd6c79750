/*
 * Shows a keyboard with a note zone, a root note and two fades, which the mouse can drag, or plays
 * its keys when it is set to be a real one. The values live in parameters: a drag writes them, and
 * UpdateViewFromModel reads them back into the zone members and applies the limits between them.
 * LayoutKeys fills mKeyRects, indexed by MIDI note, and hit tests, root marker and painting rely
 * on it. ChooseMode picks what a press grabs: 0 to 4 are the role indices, 7 is the whole zone.
 */
#include "vezivarozedora/src/widgets/KeyboardSelector.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/BuildParamListDescription.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/graphics/VDrawable.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
// Offsets of the black keys from the C below, in white-key widths, by pitch class.
float BlackOffset(int pitchClass)
{
    // These are centres, not left edges: with white keys 20 wide, the black key after C is centred
    // 19 to the right of C's left edge.
    switch (pitchClass)
    {
    case 1: return 0.95f;
    case 3: return 2.05f;
    case 6: return 3.9f;
    case 8: return 5.0f;
    case 10: return 6.1f;
    default: return 0.0f;
    }
}
}

// The position in this list is the role index used for mRoleIds and for the drag modes, so the
// order must not change alone.
const std::vector<std::string>& KeyboardSelector::RoleNames()
{
    static const std::vector<std::string> names = {"FirstNote", "LastNote", "RootNote",
                                                   "LowFading", "HighFading", "NotePressed"};
    return names;
}

bool KeyboardSelector::IsWhite(int note)
{
    const int degree = ((note % 12) + 12) % 12;
    // Bits 0, 2, 4, 5, 7, 9 and 11 of the mask are set, the white degrees counted from C. Note 61
    // has degree 1, whose bit is clear, so it is black.
    return ((0xAB5 >> degree) & 1) != 0;
}

int KeyboardSelector::ValueToNote(float value)
{
    // Each note covers 1/128 of the range: 0.5 gives 64. A value of 1 would give 128 and is held
    // at 127.
    return std::clamp(static_cast<int>(value * 128.0f), 0, 127);
}

KeyboardSelector::KeyboardSelector(const std::string& name, IParameterControllerGenerator* generator,
                                   ParamListDescription description, const KeyboardSelectorAttributes& attributes)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, std::move(description)),
      KeyboardSelectorAttributes(attributes)
{
    // The top fifth of the widget becomes the fade band, and just when both fades have a
    // parameter.
    if (Bound(kLowFading) && Bound(kHighFading))
        mFadeShare = 0.2f;
    // The number of white keys sets the width of one key in LayoutKeys.
    for (int k = 0; k < mNbKeys; ++k)
        if (IsWhite(mFirstKey + k))
            ++mWhiteKeyCount;
    // The mouse code calls through both pointers without a check, so they must exist from here on.
    mZoneDragged = std::make_unique<SignalOf<e_void_int_int>>();
    mRootDragged = std::make_unique<SignalOf<e_void_int>>();
    RegisterSignal("ActiveZoneDragged", mZoneDragged.get());
    RegisterSignal("RootNoteDragged", mRootDragged.get());
    RegisterSlot<e_void_int_int>("SetActiveZone", [this](int first, int last) { SetNotes(first, last); });
    RegisterSlot<e_void_int>("SetActiveNote", [this](int n) { SetNotes(n, n); });
    RegisterSlot<e_void_string>("SetWhiteActiveColor",
                                [this](const std::string& text)
                                {
                                    mWhiteActive = ColourFromHexString(text);
                                    repaint();
                                });
    RegisterSlot<e_void_string>("SetBlackActiveColor",
                                [this](const std::string& text)
                                {
                                    mBlackActive = ColourFromHexString(text);
                                    repaint();
                                });
    RegisterSlot<e_void_string>("SetAllPressedColor",
                                [this](const std::string& text)
                                {
                                    const juce::Colour colour = ColourFromHexString(text);
                                    mWhitePressedActive = mWhitePressedInactive = colour;
                                    mBlackPressedActive = mBlackPressedInactive = colour;
                                    repaint();
                                });
    // Role order reads the zone's ends before the fades, which are distances from them.
    // NotePressed is left out; its keys are read when their parameters change.
    for (std::size_t role = 0; role < kRoleCount; ++role)
        if (Bound(role) && role != kNotePressed)
            UpdateViewFromModel(mRoleIds[role]);
}

std::unique_ptr<SmartComponent> KeyboardSelector::Create(const WidgetRequest& request)
{
    const std::string& name = request.mComponentName;
    const KeyboardSelectorAttributes attributes = KeyboardSelectorAttributes::Read(request.mElement, name, request.mContext);
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(request.mElement, name, request.mContext);
    const auto fail = [&](const std::string& text) { VELMORA_THROW(name + text); };
    // The rectangles are indexed by MIDI note: first key 108 with 21 keys would end at 128, and
    // the sum of 129 is refused.
    if (attributes.mFirstKey + attributes.mNbKeys > 128)
        fail(": keys must be in [0,127]");
    // White keys at both ends let KeyAtX step down from a black key to a white one, and let it
    // tell when a point lies past the last key.
    if (!IsWhite(attributes.mFirstKey))
        fail(": first key must be white");
    if (!IsWhite(attributes.mFirstKey + attributes.mNbKeys - 1))
        fail(": last key must be white");
    const auto given = [&](const char* role)
    { return std::find(parameters.mNames.begin(), parameters.mNames.end(), role) != parameters.mNames.end(); };
    if (attributes.mIsRealKbd && !given("NotePressed"))
        fail(": Can't be real kbd if no note linked");
    if (given("LowFading") != given("HighFading"))
        fail(": You need to provide both 2 fading parameters or none");
    // The ids of the further keys are appended behind NotePressed's, which works just when it ends
    // the list.
    if (given("NotePressed") && parameters.mNames.back() != "NotePressed")
        fail(": NotePressed must be the last parameter.");
    if (given("FirstNote") != given("LastNote"))
        fail(": KeyboardSelector require both FirstNote and LastNote parameters, or none of them.");
    ParamListDescription source{{}, parameters.mNames, parameters.mIds};
    if (given("NotePressed") && !source.mNodeIds.empty())
    {
        // One parameter per key: the ones whose ids follow NotePressed's.
        const int32_t first = source.mNodeIds[parameters.mNames.size() - 1];
        // Cuts the ids to one per name, then appends the other keys: a NotePressed id of 40 with
        // three keys ends the list with 40, 41, 42.
        source.mNodeIds.resize(parameters.mNames.size());
        for (int k = 1; k < attributes.mNbKeys; ++k)
            source.mNodeIds.push_back(first + k);
    }
    return std::make_unique<KeyboardSelector>(name, &request.mBuilder, BuildParamListDescription(source, RoleNames()),
                                              attributes);
}

// An unbound role reads as 0, the same as a parameter at its lowest value.
float KeyboardSelector::RoleValue(std::size_t role)
{
    IParameterController* controller = Bound(role) ? GetController(mRoleIds[role]) : nullptr;
    return controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
}

// Does nothing for an unbound role, so callers need no check of their own. The value is a note, or
// a number of notes for a fade.
void KeyboardSelector::WriteRole(std::size_t role, int value, bool notify)
{
    if (Bound(role))
        SetParamNormalizedValue(mRoleIds[role], NoteToValue(value), notify);
}

// With NotePressed at id 40 and first key 36, note 38 has id 42. Notes without a key give -1.
int KeyboardSelector::KeyParamId(int note) const
{
    if (!Bound(kNotePressed) || note < mFirstKey || note >= mFirstKey + mNbKeys)
        return -1;
    return mRoleIds[kNotePressed] + (note - mFirstKey);
}

void KeyboardSelector::SetNotes(int first, int last)
{
    // Bit 7 marks a value as no note. 255 or -1 becomes 127 for the first and 0 for the last, so
    // SetActiveNote with 255 gives the empty zone 127 to 0.
    if ((first & 0x80) != 0)
        first = 127;
    if ((last & 0x80) != 0)
        last = 0;
    mZoneFirst = first & 127;
    mZoneLast = last & 127;
    WriteRole(kFirstNote, mZoneFirst, true);
    WriteRole(kLastNote, mZoneLast, true);
    repaint();
}

// A fade is stored as a distance in notes from its end of the zone. The low one is limited by the
// high one's parameter, the high one by the low fade's note.
void KeyboardSelector::ReadFading(std::size_t role)
{
    if (!Bound(role))
        return;
    const int fade = ValueToNote(RoleValue(role));
    if (role == kLowFading)
    {
        const int high = Bound(kHighFading) ? ValueToNote(RoleValue(kHighFading)) : 0;
        mLowFadeNote = mZoneFirst + fade;
        // Zone 40 to 80 with a high fade of 10 leaves the low fade up to note 70: a fade of 35
        // would reach 75, is set to 70 and is written back as 30.
        if (mLowFadeNote > mZoneLast - high)
        {
            mLowFadeNote = mZoneLast - high;
            SetParamNormalizedValue(mRoleIds[kLowFading], NoteToValue(std::max(0, mLowFadeNote - mZoneFirst)), false);
        }
        // Happens when the high fade alone is longer than the zone: 40 to 50 with a high fade of
        // 20 puts the limit at 30, so the low fade becomes 0.
        if (mLowFadeNote < mZoneFirst)
        {
            mLowFadeNote = mZoneFirst;
            SetParamNormalizedValue(mRoleIds[kLowFading], 0.0, false);
        }
        return;
    }
    mHighFadeNote = mZoneLast - fade;
    // Zone 40 to 80 with the low fade at note 60: a high fade of 30 would reach 50, stops at 60
    // and is written back as 20.
    if (mHighFadeNote < mLowFadeNote)
    {
        mHighFadeNote = mLowFadeNote;
        SetParamNormalizedValue(mRoleIds[kHighFading], NoteToValue(mZoneLast - mLowFadeNote), false);
    }
    // The low fade's note can still lie above a zone end that just moved down; the high fade is
    // then 0.
    if (mHighFadeNote > mZoneLast)
    {
        mHighFadeNote = mZoneLast;
        SetParamNormalizedValue(mRoleIds[kHighFading], 0.0, false);
    }
}

void KeyboardSelector::UpdateViewFromModel(int32_t paramId)
{
    // mHandling holds the id being read, so a write below that comes back for the same id ends
    // here and does not recurse.
    if (paramId == -1 || paramId == mHandling)
        return;
    const int32_t previous = mHandling;
    mHandling = paramId;
    int role = -1;
    // NotePressed is left out of the search, so the first key's id falls through to the key branch
    // like those of the other keys.
    for (std::size_t r = 0; r < kRoleCount && role < 0; ++r)
        if (mRoleIds[r] == paramId && r != kNotePressed)
            role = static_cast<int>(r);
    if (role == kFirstNote || role == kLastNote)
    {
        const int note = ValueToNote(RoleValue(static_cast<std::size_t>(role)));
        if (role == kFirstNote)
        {
            mZoneFirst = note;
            // An end that passes the other pushes it along: zone 40 to 60 with a new first note of
            // 70 becomes 70 to 70.
            if (Bound(kLastNote) && ValueToNote(RoleValue(kLastNote)) < note)
            {
                WriteRole(kLastNote, note, true);
                mZoneLast = note;
            }
            // Both fade notes depend on the zone, so a moved end has both read again, its own side
            // first.
            ReadFading(kLowFading);
            ReadFading(kHighFading);
        }
        else
        {
            mZoneLast = note;
            if (Bound(kFirstNote) && ValueToNote(RoleValue(kFirstNote)) > note)
            {
                WriteRole(kFirstNote, note, true);
                mZoneFirst = note;
            }
            ReadFading(kHighFading);
            ReadFading(kLowFading);
        }
    }
    else if (role == kRootNote)
    {
        mRootNote = ValueToNote(RoleValue(kRootNote));
        LayoutRootMarker();
    }
    else if (role == kLowFading || role == kHighFading)
        ReadFading(static_cast<std::size_t>(role));
    else if (Bound(kNotePressed))
    {
        // The distance from NotePressed's id is the key's index: id 42 with a first id of 40 is
        // the third key. Ids outside the keyboard change nothing.
        const int k = paramId - mRoleIds[kNotePressed];
        if (k >= 0 && k < mNbKeys)
            if (IParameterController* controller = GetController(paramId))
                mPressed.set(static_cast<std::size_t>(mFirstKey + k), controller->GetNormalizedValue() > 0.0f);
    }
    // Puts back the outer id, since this call may itself be nested in the handling of another
    // parameter.
    mHandling = previous;
    repaint();
    TellKeyboardListeners();
}

void KeyboardSelector::AddKeyboardListener(KeyboardListener* listener)
{
    // Null and a listener already in the list are ignored, so each listener is called once per
    // round.
    if (listener != nullptr && std::find(mKeyboardListeners.begin(), mKeyboardListeners.end(), listener) ==
                                   mKeyboardListeners.end())
        mKeyboardListeners.push_back(listener);
}

void KeyboardSelector::RemoveKeyboardListener(KeyboardListener* listener)
{
    mKeyboardListeners.erase(std::remove(mKeyboardListeners.begin(), mKeyboardListeners.end(), listener),
                             mKeyboardListeners.end());
}

void KeyboardSelector::TellKeyboardListeners()
{
    // A listener may remove itself from inside its call.
    const std::vector<KeyboardListener*> listeners = mKeyboardListeners;
    // Walks the copy but asks the live list before each call: a listener removed earlier in the
    // round is skipped, and one added meanwhile waits for the next round.
    for (KeyboardListener* listener : listeners)
        if (std::find(mKeyboardListeners.begin(), mKeyboardListeners.end(), listener) != mKeyboardListeners.end())
            listener->KeyboardButtonState(mButtonDown);
}

void KeyboardSelector::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The root marker is placed from the key rectangles, so the keys come first.
    LayoutKeys();
    LayoutRootMarker();
    repaint();
}

void KeyboardSelector::LayoutKeys()
{
    mKeyRects.fill({});
    mVisibleWhite.fill({});
    const int width = getWidth();
    // The keys get the height below the fade band, yet their rectangles start at y 0; the painting
    // code adds the band's height.
    const int keyHeight = static_cast<int>(static_cast<float>(getHeight()) * (1.0f - mFadeShare));
    if (mNbKeys <= 0 || width <= 0)
        return;
    if (mConstantSpacedNotes)
    {
        for (int i = 0; i < mNbKeys; ++i)
        {
            // Multiplying before dividing spreads the rounding: three keys in a width of 100 start
            // at 0, 33 and 66 and end at 100, each touching the next.
            const int x = i * width / mNbKeys;
            const int next = (i + 1) * width / mNbKeys;
            mKeyRects[static_cast<std::size_t>(mFirstKey + i)] = {x, 0, next - x, keyHeight};
            mVisibleWhite[static_cast<std::size_t>(mFirstKey + i)] = mKeyRects[static_cast<std::size_t>(mFirstKey + i)];
        }
        return;
    }
    const float a = static_cast<float>(width) / static_cast<float>(std::max(1, mWhiteKeyCount));
    // One pixel less than the rounded step leaves room for the line between two white keys.
    const int whiteWidth = std::max(1, juce::roundToInt(a) - 1);
    const int blackWidth = static_cast<int>(a * mBlackWidth);
    const int blackHeight = static_cast<int>(static_cast<float>(keyHeight) * mBlackHeight);
    int white = 0;
    for (int i = 0; i < mNbKeys; ++i)
    {
        const int note = mFirstKey + i;
        if (IsWhite(note))
        {
            mKeyRects[static_cast<std::size_t>(note)] = {juce::roundToInt(a * static_cast<float>(white)), 0, whiteWidth,
                                                          keyHeight};
            ++white;
            continue;
        }
        // The C below, in white keys from the first one (negative before the keyboard).
        const int c = note - note % 12;
        // The C may lie before the first key. With first key 41 and note 42, the C is 36 with
        // three white keys between, so the index is -3 and the centre is (-3 + 3.9) = 0.9 white
        // keys.
        int whitesToC = 0;
        for (int n = std::min(c, mFirstKey); n < std::max(c, mFirstKey); ++n)
            if (IsWhite(n))
                ++whitesToC;
        const float cIndex = c < mFirstKey ? -static_cast<float>(whitesToC) : static_cast<float>(whitesToC);
        const float centre = (cIndex + BlackOffset(note % 12)) * a;
        mKeyRects[static_cast<std::size_t>(note)] = {juce::roundToInt(centre) - blackWidth / 2, 0, blackWidth, blackHeight};
    }
    // A second pass, because it needs the black keys on both sides. Each white key is cut back to
    // one pixel short of its black neighbours.
    for (int i = 0; i < mNbKeys; ++i)
    {
        const int note = mFirstKey + i;
        if (!IsWhite(note))
            continue;
        juce::Rectangle<int> visible = mKeyRects[static_cast<std::size_t>(note)];
        if (note + 1 < mFirstKey + mNbKeys && !IsWhite(note + 1))
            visible.setRight(std::min(visible.getRight(), mKeyRects[static_cast<std::size_t>(note + 1)].getX() - 1));
        if (note - 1 >= mFirstKey && !IsWhite(note - 1))
            visible.setLeft(std::max(visible.getX(), mKeyRects[static_cast<std::size_t>(note - 1)].getRight() + 1));
        mVisibleWhite[static_cast<std::size_t>(note)] = visible;
    }
}

void KeyboardSelector::LayoutRootMarker()
{
    // An empty marker means none: ChooseMode does not grab it and DrawRootMarker does not draw it.
    mRootMarker = {};
    if (!Bound(kRootNote) || mRootNote < mFirstKey || mRootNote >= mFirstKey + mNbKeys || mWhiteKeyCount == 0)
        return;
    const float keyHeight = static_cast<float>(getHeight()) * (1.0f - mFadeShare);
    const float width = 0.7f * static_cast<float>(getWidth()) / static_cast<float>(mWhiteKeyCount);
    const float height = 0.15f * keyHeight;
    const juce::Rectangle<int> key = mKeyRects[static_cast<std::size_t>(mRootNote)];
    float top = 0.0f;
    float centre = static_cast<float>(key.getCentreX());
    // Short black keys leave room below them, and the marker is centred there: key height 100,
    // black height 0.4 and marker height 15 give 40 + (60 - 15) / 2 = 62.5.
    if (mBlackHeight <= 0.5f)
        top = mBlackHeight * keyHeight + ((1.0f - mBlackHeight) * keyHeight - height) / 2.0f;
    else
    {
        top = (mFadeShare * keyHeight + mBlackHeight * keyHeight - height) / 2.0f;
        // Beside tall black keys a white key shows just a strip, so the marker is centred between
        // the neighbours' facing edges and not on the full key.
        if (IsWhite(mRootNote))
        {
            const int before = mRootNote > mFirstKey ? mKeyRects[static_cast<std::size_t>(mRootNote - 1)].getRight() : key.getX();
            const int after = mRootNote + 1 < mFirstKey + mNbKeys ? mKeyRects[static_cast<std::size_t>(mRootNote + 1)].getX()
                                                                  : key.getRight();
            centre = static_cast<float>(before + after) / 2.0f;
        }
    }
    mRootMarker = juce::Rectangle<float>(centre - width / 2.0f, top, width, height).toNearestInt();
}

// Looks at x alone, so a black key wins over its whole column, also below its lower edge.
int KeyboardSelector::KeyAtX(int x) const
{
    if (mNbKeys <= 0)
        return 127;
    // A black key over the point wins; else the white key whose column holds it.
    for (int i = 0; i < mNbKeys; ++i)
    {
        const int note = mFirstKey + i;
        const juce::Rectangle<int>& r = mKeyRects[static_cast<std::size_t>(note)];
        if (!IsWhite(note) && x >= r.getX() && x < r.getRight())
            return note;
    }
    // Binary search for the last key whose left edge is not right of x. It relies on the left
    // edges rising with the note.
    int lo = 0;
    int hi = mNbKeys - 1;
    int found = -1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        if (mKeyRects[static_cast<std::size_t>(mFirstKey + mid)].getX() <= x)
        {
            found = mid;
            lo = mid + 1;
        }
        else
            hi = mid - 1;
    }
    // Left of the keyboard the first key is the answer.
    if (found < 0)
        return mFirstKey;
    int note = mFirstKey + found;
    // The black key found here does not contain x, as the loop above would have returned it, so
    // the white key below is taken.
    while (!IsWhite(note) && note > mFirstKey)
        --note;
    const juce::Rectangle<int>& r = mKeyRects[static_cast<std::size_t>(note)];
    // Past the right end of the last key the result is 127, so a drag off that side can take a
    // zone to the top note even on a short keyboard.
    if (x >= r.getRight() + 1 && note == mFirstKey + mNbKeys - 1)
        return 127;
    return note;
}

// Returns -1 without mouse interaction. The root marker comes before the zone it lies over and can
// be grabbed from 5 pixels around it.
int KeyboardSelector::ChooseMode(juce::Point<int> p) const
{
    if (!mSelectorMouseInteraction)
        return -1;
    if (Bound(kRootNote) && !mRootMarker.isEmpty() && mRootMarker.expanded(5).contains(p))
        return 2;
    const int band = static_cast<int>(static_cast<float>(getHeight()) * mFadeShare);
    const int k = KeyAtX(p.x);
    if (mFadeShare > 0.0f && p.y < band)
    {
        // In the band the nearer edge of the bar that DrawFading paints is taken; at equal
        // distance it is the high one.
        const int lowLeft = mKeyRects[static_cast<std::size_t>(mLowFadeNote)].getX();
        const int highRight = mKeyRects[static_cast<std::size_t>(mHighFadeNote)].getRight();
        return std::abs(p.x - lowLeft) < std::abs(p.x - highRight) ? 3 : 4;
    }
    // A press outside the zone takes the end on that side, which then jumps to the key.
    if (k < mZoneFirst)
        return 0;
    if (k > mZoneLast)
        return 1;
    const int m = std::max(mFirstKey, mZoneFirst);
    const int v = std::min(mZoneLast, mFirstKey + mNbKeys);
    // In a long zone about seven keys at each end grab that end, and the rest moves the zone: for
    // 40 to 80, key 43 gives 0, key 60 gives 7 and key 76 gives 1.
    if (k - m > 6)
        return v - k < 7 ? 1 : 7;
    // A short zone is split in thirds: 60 to 66 has t = 2, so 60 to 62 take the first note, 63
    // moves the zone and 64 to 66 take the last note.
    const int t = (mZoneLast - mZoneFirst) / 3;
    if (v - k > 6 || t >= k - mZoneFirst)
        return 0;
    return t < mZoneLast - k ? 7 : 1;
}

void KeyboardSelector::DragToKey(int key)
{
    if (mMode == 7)
    {
        int d = key - mLastDragKey;
        // Keeps both ends in 0-127 and so the zone's length: 100 to 120 dragged up by 10 moves by
        // 7 to 107 to 127.
        d = std::clamp(d, -mZoneFirst, 127 - mZoneLast);
        // Stored even when the step was cut, so turning back moves the zone at once.
        mLastDragKey = key;
        if (d == 0)
            return;
        mZoneFirst += d;
        mZoneLast += d;
        WriteRole(kFirstNote, mZoneFirst, true);
        WriteRole(kLastNote, mZoneLast, true);
        (*mZoneDragged)(mZoneFirst, mZoneLast);
        repaint();
        return;
    }
    if (mMode < 0 || mMode > 4 || !Bound(static_cast<std::size_t>(mMode)))
        return;
    int value = key;
    // Fades are written as distances from their end: in zone 40 to 80, key 50 gives 10 for the low
    // fade and 30 for the high one.
    if (mMode == 3)
        value = std::max(0, key - mZoneFirst);
    else if (mMode == 4)
        value = std::max(0, mZoneLast - key);
    const auto role = static_cast<std::size_t>(mMode);
    // A drag sends many events within one key; without a change nothing is written or signalled.
    if (ValueToNote(RoleValue(role)) == value)
        return;
    WriteRole(role, value, true);
    // Read back as any change is, so the zone rules apply.
    UpdateViewFromModel(mRoleIds[role]);
    // Fired after the read back, so receivers get the zone with the limits applied.
    if (mMode <= 1)
        (*mZoneDragged)(mZoneFirst, mZoneLast);
    else if (mMode == 2)
        (*mRootDragged)(mRootNote);
}

// One key is held at a time. A drag onto the held key, or to a place without a key parameter,
// leaves the held note on.
void KeyboardSelector::Play(int key)
{
    if (key == mHeldKey || KeyParamId(key) == -1)
        return;
    if (mHeldKey != kNone)
        SetParamNormalizedValue(KeyParamId(mHeldKey), 0.0, true);
    SetParamNormalizedValue(KeyParamId(key), 1.0, true);
    mHeldKey = key;
}

void KeyboardSelector::ReleaseHeldKey()
{
    // The member is cleared before the write, so code reached from the write finds no held key,
    // and a second call does nothing.
    const int held = std::exchange(mHeldKey, kNone);
    if (held != kNone)
        SetParamNormalizedValue(KeyParamId(held), 0.0, true);
}

void KeyboardSelector::NotifyVisibilityChanged(bool showing)
{
    // The mouse release may not arrive once the widget is hidden, and the note would stay on.
    if (!showing)
        ReleaseHeldKey();
    SmartComponent::NotifyVisibilityChanged(showing);
}

KeyboardSelector::~KeyboardSelector()
{
    // The release writes a parameter and may throw; an exception that left the destructor would
    // end the program.
    try
    {
        ReleaseHeldKey();
    }
    catch (...)
    {
    }
}

void KeyboardSelector::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    mButtonDown = false;
    TellKeyboardListeners();
    if (mIsRealKbd || !mSelectorMouseInteraction)
        return;
    // Remembered because DrawFading lightens its bar in the two fade modes; a repaint is needed
    // just when that changes.
    const bool wasFade = mMode == 3 || mMode == 4;
    mMode = ChooseMode(e.getPosition());
    static const juce::MouseCursor::StandardCursorType kCursors[] = {
        juce::MouseCursor::RightEdgeResizeCursor, juce::MouseCursor::LeftEdgeResizeCursor,
        juce::MouseCursor::PointingHandCursor,    juce::MouseCursor::RightEdgeResizeCursor,
        juce::MouseCursor::LeftEdgeResizeCursor};
    // The cursors are indexed by the mode, so their order follows the roles. Mode 7 lies outside
    // the table and gets the move cursor.
    setMouseCursor(mMode >= 0 && mMode <= 4 ? kCursors[mMode] : juce::MouseCursor::UpDownLeftRightResizeCursor);
    if (wasFade != (mMode == 3 || mMode == 4))
        repaint();
}

void KeyboardSelector::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    // Leaving the widget ends a fade mode, and the repaint takes the lightened bar back.
    mMode = 7;
    repaint();
    TellKeyboardListeners();
}

void KeyboardSelector::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    mButtonDown = true;
    const int key = KeyAtX(e.x);
    if (mIsRealKbd)
        Play(key);
    else if (mSelectorMouseInteraction)
    {
        // The mode is settled at the press and kept for the whole drag, so a grabbed end stays
        // grabbed when the pointer crosses the zone.
        mMode = ChooseMode(e.getPosition());
        // Must be set before DragToKey: the step in mode 7 is then 0 and a plain press leaves the
        // zone in place. In the other modes the value jumps to the pressed key.
        mLastDragKey = key;
        mZoneDragArmed = mMode == 7;
        DragToKey(key);
    }
    TellKeyboardListeners();
}

void KeyboardSelector::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    mButtonDown = true;
    if (mIsRealKbd)
        Play(KeyAtX(e.x));
    else if (mSelectorMouseInteraction)
        DragToKey(KeyAtX(e.x));
    TellKeyboardListeners();
}

void KeyboardSelector::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    mButtonDown = false;
    // A finished zone drag signals the empty zone 127 to 0, a finished root drag 255, which
    // SetActiveNote also turns into an empty zone. The fade modes signal nothing.
    if (mIsRealKbd)
        ReleaseHeldKey();
    else if (mMode == 0 || mMode == 1 || mMode == 7)
    {
        (*mZoneDragged)(127, 0);
        mZoneDragArmed = false;
    }
    else if (mMode == 2)
        (*mRootDragged)(255);
    TellKeyboardListeners();
}

void KeyboardSelector::InitAfterAllGUILoaded()
{
    // Sends the empty zone once, so connected receivers start as they are after a drag.
    SmartComponent::InitAfterAllGUILoaded();
    (*mZoneDragged)(127, 0);
}

juce::Colour KeyboardSelector::KeyColour(int note) const
{
    const bool white = IsWhite(note);
    const bool inside = InZone(note);
    // Pressed comes before the zone, which then just picks between the active and inactive
    // variant.
    if (IsPressed(note))
        return white ? (inside ? mWhitePressedActive : mWhitePressedInactive)
                     : (inside ? mBlackPressedActive : mBlackPressedInactive);
    return white ? (inside ? mWhiteActive : mWhiteInactive) : (inside ? mBlackActive : mBlackInactive);
}

void KeyboardSelector::PaintBackground(juce::Graphics& g)
{
    g.setColour(GetBackgroundColour());
    g.fillRect(g.getClipBounds());
    if (mDontDisplayIfAllRangeAvailable && mZoneFirst <= mFirstKey && mZoneLast >= mFirstKey + mNbKeys)
        return;
    const int band = static_cast<int>(static_cast<float>(getHeight()) * mFadeShare);
    {
        // The shifted origin and the clip regions taken out below end with this block, as the
        // fades and the root marker are drawn in widget coordinates.
        juce::Graphics::ScopedSaveState save(g);
        if (band > 0)
            g.excludeClipRegion({0, band - 2, getWidth(), 2});
        g.setOrigin(0, band);
        // Black keys go first: each takes its rectangle out of the clip region, so the white keys
        // can be filled as full rectangles without covering them.
        DrawBlackKeys(g);
        DrawWhiteKeys(g);
    }
    DrawFading(g);
    DrawRootMarker(g);
}

void KeyboardSelector::DrawBlackKeys(juce::Graphics& g)
{
    for (int i = 0; i < mNbKeys; ++i)
    {
        const int note = mFirstKey + i;
        if (IsWhite(note))
            continue;
        const juce::Rectangle<int> r = mKeyRects[static_cast<std::size_t>(note)];
        const bool inside = InZone(note);
        if (mFillBlackNotes)
        {
            g.setColour(KeyColour(note));
            g.fillRect(r);
        }
        else
        {
            // Without filling, the key is an outline with the white keys' colour inside, unless it
            // is pressed.
            g.setColour(inside ? mBlackActive : mBlackInactive);
            g.drawRect(r, 1);
            g.setColour(IsPressed(note) ? KeyColour(note) : (inside ? mWhiteActive : mWhiteInactive));
            g.fillRect(r.reduced(1, 0).withTrimmedTop(mBlackHReduc).withTrimmedBottom(mBlackHReduc));
        }
        // Black keys at most one note from either end get the contour: for zone 60 to 72 these are
        // 61 and 73.
        const bool atEdge = std::abs(note - mZoneFirst) <= 1 || std::abs(note - mZoneLast) <= 1;
        if (mBlackActiveContour && atEdge)
        {
            g.setColour(inside ? mWhiteActive : mWhiteInactive);
            g.drawRect(r, 1);
        }
        g.excludeClipRegion(r);
    }
}

void KeyboardSelector::DrawWhiteKeys(juce::Graphics& g)
{
    const int keyHeight = static_cast<int>(static_cast<float>(getHeight()) * (1.0f - mFadeShare));
    int lastRight = 0;
    for (int i = 0; i < mNbKeys; ++i)
    {
        const int note = mFirstKey + i;
        if (!IsWhite(note) && !mConstantSpacedNotes)
            continue;
        const juce::Rectangle<int> r = mKeyRects[static_cast<std::size_t>(note)];
        g.setColour(KeyColour(note));
        // The leftmost pixel stays free for the border line drawn next.
        g.fillRect(r.withTrimmedLeft(1));
        const bool cBorder = note % 12 == 0 && !mCBorderColour.isTransparent();
        // The line belongs to both keys it parts, so it is active when either of them is in the
        // zone. A C takes its own colour unless that is transparent.
        g.setColour(cBorder ? mCBorderColour : (InZone(note) || InZone(note - 1) ? mBlackActive : mBlackInactive));
        g.fillRect(r.getX(), 0, 1, keyHeight);
        lastRight = std::max(lastRight, r.getRight());
    }
    const int last = mFirstKey + mNbKeys - 1;
    g.setColour(InZone(last) ? mBlackActive : mBlackInactive);
    // Closes the last key on the right; the minimum keeps the line inside the widget when the keys
    // fill its width.
    g.fillRect(std::min(lastRight, getWidth() - 1), 0, 1, keyHeight);
    g.setColour(mBlackInactive);
    g.fillRect(0, 0, getWidth(), 1);
    g.fillRect(0, keyHeight - 1, getWidth(), 1);
    // Draws the zone's top and bottom edge over its visible part: zone 20 to 50 on a keyboard from
    // 36 starts at key 36. A zone wholly beside the keys is skipped.
    if (mZoneFirst <= last && mZoneLast >= mFirstKey)
    {
        const int from = mKeyRects[static_cast<std::size_t>(std::max(mZoneFirst, mFirstKey))].getX();
        const int to = mKeyRects[static_cast<std::size_t>(std::min(mZoneLast, last))].getRight();
        g.setColour(mBlackActive);
        g.fillRect(from, 0, to - from, 1);
        g.fillRect(from, keyHeight - 1, to - from, 1);
    }
}

void KeyboardSelector::DrawFading(juce::Graphics& g)
{
    if (!Bound(kLowFading))
        return;
    const float band = static_cast<float>(getHeight()) * mFadeShare;
    const float bottom = static_cast<float>(getHeight());
    // The clamp keeps the index within the 128 rectangles whatever the fade note is.
    const auto x = [this](int note, bool right)
    {
        const juce::Rectangle<int> r = mKeyRects[static_cast<std::size_t>(std::clamp(note, 0, 127))];
        return static_cast<float>(right ? r.getRight() : r.getX());
    };
    g.setColour(mFadingColour);
    juce::Path low;
    // Each triangle has its right angle at the zone's end, just below the band, and narrows from
    // the fade's width there to nothing at the bottom.
    low.addTriangle(x(mZoneFirst, false), band, x(mLowFadeNote, false), band, x(mZoneFirst, false), bottom);
    juce::Path high;
    high.addTriangle(x(mHighFadeNote, true), band, x(mZoneLast, true), band, x(mZoneLast, true), bottom);
    g.fillPath(low);
    g.fillPath(high);
    const bool fading = mMode == 3 || mMode == 4;
    g.setColour(fading ? mFadingBarColour.interpolatedWith(juce::Colours::white, 0.2f) : mFadingBarColour);
    // The bar runs between the outer edges of the two fade notes, the same edges ChooseMode
    // measures the pointer's distance from.
    g.fillRect(juce::Rectangle<float>(x(mLowFadeNote, false), 0.0f, x(mHighFadeNote, true) - x(mLowFadeNote, false), band));
}

void KeyboardSelector::DrawRootMarker(juce::Graphics& g)
{
    if (!Bound(kRootNote) || mRootMarker.isEmpty())
        return;
    const auto colourOver = [this](int note) { return InZone(note) ? mRootActive : mRootInactive; };
    // The whole marker is filled first, so pixels over no key, such as the lines between keys,
    // have the root's colour.
    g.setColour(colourOver(mRootNote));
    g.fillRect(mRootMarker);
    // Each part takes the colour of the key it lies over, of the root and its two neighbours;
    // the keys are drawn below the fade band, and a black key lies over the white ones.
    const int band = static_cast<int>(static_cast<float>(getHeight()) * mFadeShare);
    // White keys first and black ones second, so the black key's colour wins where both lie under
    // the marker.
    for (const bool black : {false, true})
        for (int note = mRootNote - 1; note <= mRootNote + 1; ++note)
        {
            if (note < mFirstKey || note >= mFirstKey + mNbKeys || IsWhite(note) == black)
                continue;
            const juce::Rectangle<int> part =
                mRootMarker.getIntersection(mKeyRects[static_cast<std::size_t>(note)].translated(0, band));
            if (part.isEmpty())
                continue;
            g.setColour(colourOver(note));
            g.fillRect(part);
        }
}
}
