/*
 * Draws a piano keyboard and ties its keys to a run of consecutive parameters. Mouse handlers turn
 * a point into a parameter position with KeyAt, filter it with IsPlayable and write the velocity
 * with Send; they do not touch the pressed marks, which UpdateViewFromModel sets from the
 * parameter values and which painting reads. Two indices run through the code: a displayed index
 * counts keys from the left edge, and a position counts parameters from the first one, being the
 * displayed index plus the start note offset. ComputeLayout must have filled the key extents
 * before hits or drawing mean anything.
 */
#include "vezivarozedora/src/widgets/SoftKeyboard.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
// The two arrays run in parallel: Create loads the picture named by attribute k under state name
// k, and KeyImage asks for these state names, so order and spelling must stay in step.
constexpr const char* kImageStates[] = {"WhitePressed", "WhiteReleased", "BlackPressed", "BlackReleased"};
constexpr const char* kImageAttributes[] = {"white-pressed", "white-released", "black-pressed", "black-released"};

// Ids in note order: first 100 and count 3 give 100, 101, 102. A count of zero or less gives an
// empty list.
std::vector<int32_t> KeyParameters(int32_t first, int count)
{
    std::vector<int32_t> ids;
    for (int j = 0; j < count; ++j)
        ids.push_back(first + j);
    return ids;
}

int Trunc(float value)
{
    return Utils::TruncateToInt(static_cast<double>(value));
}
}

// Controllers are requested for the handled keys, while marks and extents are sized by the
// displayed keys; the two counts may differ. The clamp to 0 keeps a negative count from turning
// into a huge size_t.
SoftKeyboard::SoftKeyboard(const std::string& name, const Settings& settings, IParameterControllerGenerator* generator,
                           int32_t firstParam)
    : SmartComponent(name), IViewControlled(generator, KeyParameters(firstParam, settings.mNbKeysHandled), this),
      mSettings(settings), mFirstParam(firstParam),
      mPressed(static_cast<size_t>(std::max(settings.mNbKeys, 0)), false),
      mExtents(static_cast<size_t>(std::max(settings.mNbKeys, 0)))
{
    for (int i = 0; i < mSettings.mNbKeys; ++i)
        ++(IsBlackNote(NoteAtDisplayed(i)) ? mBlackCount : mWhiteCount);
    RegisterSlot<e_void_int>("SetStartNoteOffset", [this](int offset) { SetStartNoteOffset(offset); });
}

SoftKeyboard::~SoftKeyboard()
{
    // The editor closed while a key was held: no release will come, so the note ends here.
    try
    {
        // An exception leaving a destructor would end the process, so whatever the parameter write
        // throws is swallowed here.
        ReleaseSoundingKeys();
    }
    catch (...)
    {
    }
}

void SoftKeyboard::ReleaseSoundingKeys()
{
    // The map is emptied before the first Send, so a call that comes back into this object while
    // the notes are being ended finds nothing left to release twice.
    const std::map<int, int> sounding = std::exchange(mSoundingNotes, {});
    mPressedPosition = -1;
    for (const auto& [pressed, note] : sounding)
        if (note != -1 && note < mSettings.mNbKeysHandled)
            Send(note, 0);
}

void SoftKeyboard::NotifyVisibilityChanged(bool showing)
{
    if (!showing)
        ReleaseSoundingKeys();
    SmartComponent::NotifyVisibilityChanged(showing);
}

std::unique_ptr<SmartComponent> SoftKeyboard::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const auto* element = request.mElement;
    const auto& texts = request.mContext.mTextConstants;
    const auto& numbers = request.mContext.mNumericConstants;
    const std::string& name = request.mComponentName;
    // std::stoi throws on text that does not start with a number or does not fit an int, and
    // accepts trailing characters: "12abc" reads as 12.
    const auto required = [&](const char* attribute) {
        return std::stoi(Utils::GetRequiredAttribute(attribute, element, nullptr, texts, name));
    };
    Settings s;
    s.mNbKeys = required("nb-keys");
    // Falls back to nb-keys, so without the attribute each displayed key has its own parameter.
    s.mNbKeysHandled = Utils::TruncateToInt(
        Utils::GetAttribute<double>("nb-keys-handled", element, nullptr, s.mNbKeys, numbers, DBL_MAX));
    s.mFirstMidiNote = required("first-midi-note");
    s.mFirstActiveMidiNote = s.mFirstMidiNote;
    // Without the attribute no key lies below the active range. A value under the first note is
    // raised to it: first 36 with active 24 gives 36.
    if (Utils::FindAttribute("first-active-midi-note", element, nullptr) != nullptr)
        s.mFirstActiveMidiNote = std::max(required("first-active-midi-note"), s.mFirstMidiNote);
    s.mStartNoteOffset =
        Utils::TruncateToInt(Utils::GetAttribute<double>("start-note-offset", element, nullptr, 0.0, numbers, DBL_MAX));
    s.mWhiteMargin = required("white-margin");
    // One bit and one extent per key: a document must not make the editor allocate without end.
    if (s.mNbKeys < 1 || s.mNbKeys > kMaxKeys || s.mNbKeysHandled < 1 || s.mNbKeysHandled > kMaxKeys)
        VELMORA_THROW(name + ": nb-keys and nb-keys-handled must lie between 1 and " + std::to_string(kMaxKeys));
    auto keyboard = std::make_unique<SoftKeyboard>(name, s, &request.mBuilder, parameters.mId);
    // All four pictures are mandatory; the layout takes its proportions from the sizes of the
    // released ones.
    for (size_t k = 0; k < 4; ++k)
    {
        const std::string path = Utils::GetRequiredAttribute(kImageAttributes[k], element, nullptr, texts, name);
        if (!keyboard->LoadStateImage(kImageStates[k], path, true))
            VELMORA_THROW("Can't find image " + path + " for soft-keyboard " + name);
    }
    return keyboard;
}

// A black key is shorter than the widget, so its ratio is taken over its own height: y 30 on a key
// 60 high gives 0.5, and its lower edge gives 1. Other cases use the base rule.
int SoftKeyboard::ComputeVelocity(bool isBlackKey, bool sameRuleForAllKeys, int y, int height)
{
    if (isBlackKey && !sameRuleForAllKeys)
        return VelocityFromRatio(static_cast<float>(y) / static_cast<float>(mBlackKeyHeight));
    return IKeyboard::ComputeVelocity(isBlackKey, sameRuleForAllKeys, y, height);
}

juce::Image SoftKeyboard::KeyImage(bool black, bool pressed) const
{
    return GetStateImage(black ? (pressed ? "BlackPressed" : "BlackReleased") : (pressed ? "WhitePressed" : "WhiteReleased"));
}

void SoftKeyboard::UpdateAfterChildrenLoading()
{
    // The width at this moment becomes the reference for scaling the white margin. A width of 0
    // would divide by zero, so the factor then keeps its previous value.
    if (getWidth() > 0)
        mInverseLoadWidth = 1.0f / static_cast<float>(getWidth());
    ComputeLayout();
}

void SoftKeyboard::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    ComputeLayout();
    // The paint test compares scale, size and pressed marks but not the extents, so a new layout
    // has to drop the cached picture itself.
    mKeysImage = {};
}

// White keys are placed from left to right, and each one also places the black key just before it.
void SoftKeyboard::ComputeLayout()
{
    const juce::Image white = KeyImage(false, false);
    const juce::Image black = KeyImage(true, false);
    // Without both pictures, or without a white key, the divisions below have no valid divisor;
    // the earlier extents stay as they are.
    if (!white.isValid() || !black.isValid() || mWhiteCount == 0)
        return;
    const int W = getWidth();
    const int H = getHeight();
    // The black key keeps the pictures' height proportion: with pictures 60 and 120 high, a widget
    // 128 high gets black keys of 64.
    mBlackKeyHeight = Trunc(static_cast<float>(H) * static_cast<float>(black.getHeight()) / static_cast<float>(white.getHeight()));
    // The margin is given in load-time pixels and grows with the widget: 2 at a load width of 512
    // becomes 4 at 1024.
    const int margin = Trunc(static_cast<float>(mSettings.mWhiteMargin) * mInverseLoadWidth * static_cast<float>(W));
    // Kept fractional so that truncation does not add up from key to key: 100 pixels over 7 white
    // keys start at 0, 14, 28, 42, 57 and so on.
    const float keyW = static_cast<float>(W) / static_cast<float>(mWhiteCount);
    const int blackPx = Trunc(static_cast<float>(black.getWidth()) * keyW / static_cast<float>(white.getWidth()));
    // A black key that no white key follows keeps this empty extent, by which KeyAt recognises it
    // as having no place.
    std::fill(mExtents.begin(), mExtents.end(), KeyExtent{});
    int w = 0;
    for (int i = 0; i < mSettings.mNbKeys; ++i)
    {
        const int note = NoteAtDisplayed(i);
        if (IsBlackNote(note))
            continue;
        KeyExtent& key = mExtents[static_cast<size_t>(i)];
        key.mStart = Trunc(static_cast<float>(w) * keyW);
        key.mEnd = std::min(Trunc(static_cast<float>(w + 1) * keyW) - margin, W);
        // The second modulo keeps the degree in 0 to 11 for negative notes too: -1 gives 11.
        const int degree = ((note % 12) + 12) % 12;
        float shift = 0.0f;
        // The shift is the part of the black key lying left of this white key's start. For D at
        // 100 and a black width of 20, -0.6 places it from 88 to 108; for A, -0.5 gives 90 to 110.
        // C and F keep 0, having no black key before them.
        if (degree == 2 || degree == 7)
            shift = -0.6f;
        else if (degree == 4 || degree == 11)
            shift = -0.4f;
        else if (degree == 9)
            shift = -0.5f;
        // When the leftmost displayed key is a D, E, G, A or B there is no entry before it to
        // fill.
        if (i > 0 && shift != 0.0f)
        {
            KeyExtent& before = mExtents[static_cast<size_t>(i - 1)];
            before.mStart = key.mStart + Trunc(shift * static_cast<float>(blackPx));
            before.mEnd = before.mStart + blackPx;
        }
        ++w;
    }
}

bool SoftKeyboard::IsPressed(int displayed) const
{
    return displayed >= 0 && displayed < mSettings.mNbKeys && mPressed[static_cast<size_t>(displayed)];
}

// Black keys overlap their white neighbours, so the first pass tests the black ones and the second
// the white. A point below the black key height falls through to the white key underneath, and one
// in the margin between two white keys gives -1. Extents include both ends, so where two white
// keys touch the left one wins.
int SoftKeyboard::KeyAt(int x, int y) const
{
    if (x < 0 || x > getWidth() || y < 0 || y > getHeight() || mExtents.empty())
        return -1;
    const auto inside = [x](const KeyExtent& key) { return key.mStart <= x && x <= key.mEnd; };
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < mSettings.mNbKeys; ++i)
        {
            const KeyExtent& key = mExtents[static_cast<size_t>(i)];
            const bool black = IsBlackNote(NoteAtDisplayed(i));
            // A black key left without a place (the last one) has no extent.
            if (black != (pass == 0) || (black && key.mStart == key.mEnd) || !inside(key))
                continue;
            if (!black || y <= mBlackKeyHeight)
                return mSettings.mStartNoteOffset + i;
        }
    return -1;
}

// Also rejects the -1 of KeyAt. The active-note test applies while the displayed range starts
// below the first active note: with first note 36, first active 48 and no offset, position 11
// (note 47) is refused and 12 (note 48) plays.
bool SoftKeyboard::IsPlayable(int j) const
{
    if (j < 0 || j >= mSettings.mNbKeysHandled)
        return false;
    const int firstActive = mSettings.mFirstActiveMidiNote;
    return !(mSettings.mFirstMidiNote + mSettings.mStartNoteOffset < firstActive &&
             mSettings.mFirstMidiNote + j < firstActive);
}

// Velocity 127 writes 1.0, 64 about 0.504 and 0 ends the note. Callers pass a position already
// checked against the handled keys, so the id stays within the registered run.
void SoftKeyboard::Send(int position, int velocity)
{
    SetParamNormalizedValue(mFirstParam + position, static_cast<float>(velocity) * (1.0f / 127.0f), true);
}

void SoftKeyboard::mouseDown(const juce::MouseEvent& e)
{
    const juce::Point<int> at = e.getMouseDownPosition();
    const int j = KeyAt(at.x, at.y);
    mPressedPosition = -1;
    if (!IsPlayable(j))
        return;
    mPressedPosition = j;
    const int velocity = ComputeVelocity(IsBlackNote(mSettings.mFirstMidiNote + j), false, at.y, getHeight());
    // Keyed by the position first pressed, with the position now sounding as its value; a drag
    // changes the value and leaves the key. Noted before Send, so a release that arrives during
    // the write finds the note.
    mSoundingNotes[j] = j;
    Send(j, velocity);
}

void SoftKeyboard::mouseDrag(const juce::MouseEvent& e)
{
    const auto entry = mSoundingNotes.find(mPressedPosition);
    // A press that started on an unplayable key has no entry, so dragging from it onto playable
    // keys stays silent.
    if (entry == mSoundingNotes.end())
        return;
    const juce::Point<int> at = e.getPosition();
    // Pressing 5 and dragging to 6 sends 5 off, then 6 on, and the entry goes from 5:5 to 5:6; the
    // release looks up 5 and ends 6.
    const int j = KeyAt(at.x, at.y);
    // Off the keys (-1) the note ends; the next key the drag reaches plays again.
    if (entry->second != j && entry->second != -1)
    {
        Send(entry->second, 0);
        entry->second = -1;
    }
    // Staying on the same key sends nothing, so moving within it does not retrigger the note or
    // change its velocity.
    if (j != entry->second && IsPlayable(j))
    {
        // In a drag the ratio covers the full height for black and white keys alike.
        const int velocity = VelocityFromRatio(static_cast<float>(at.y) / static_cast<float>(getHeight()));
        entry->second = j;
        Send(j, velocity);
    }
}

void SoftKeyboard::mouseUp(const juce::MouseEvent&)
{
    const int j0 = mPressedPosition;
    mPressedPosition = -1;
    // Only playable keys get an entry; one that sounds is released whatever changed since.
    const auto entry = mSoundingNotes.find(j0);
    if (entry == mSoundingNotes.end())
        return;
    const int s = entry->second;
    // Erased before the release is sent, so hiding or destroying the widget afterwards does not
    // end the same note again.
    mSoundingNotes.erase(entry);
    if (s != -1 && s < mSettings.mNbKeysHandled)
        Send(s, 0);
}

void SoftKeyboard::SetStartNoteOffset(int offset)
{
    mSettings.mStartNoteOffset = offset;
    mKeysImage = {};
    repaint();
}

void SoftKeyboard::UpdateViewFromModel(int32_t paramId)
{
    // Inverse of the position mapping: with first parameter 100 and offset 12, id 115 is displayed
    // key 3. Ids outside the displayed range change nothing on screen.
    const int i = paramId - mFirstParam - mSettings.mStartNoteOffset;
    if (i < 0 || i >= mSettings.mNbKeys || GetParamIdxFromId(paramId) < 0)
        return;
    const bool pressed = std::clamp(GetController(paramId)->GetNormalizedValue(), 0.0f, 1.0f) > 0.0f;
    // Most value changes of a held note leave the mark as it is, and returning here spares a
    // repaint.
    if (mPressed[static_cast<size_t>(i)] == pressed)
        return;
    mPressed[static_cast<size_t>(i)] = pressed;
    const KeyExtent& key = mExtents[static_cast<size_t>(i)];
    // Repaints this key's column alone; the extra pixel covers the right edge.
    repaint(key.mStart, 0, std::max(key.mEnd - key.mStart, 0) + 1, getHeight());
}

void SoftKeyboard::PaintBackground(juce::Graphics& g)
{
    DrawFill(g, false, false, juce::Colour(VDrawable::kNoColour), HasBackgroundGradient());
    const int W = getWidth();
    const int H = getHeight();
    if (W <= 0 || H <= 0)
        return;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // At least one pixel, since a tiny widget or scale could round to 0. A width of 333 at scale
    // 1.25 gives 416.
    const int pixelsW = std::max(1, juce::roundToInt(static_cast<float>(W) * scale));
    const int pixelsH = std::max(1, juce::roundToInt(static_cast<float>(H) * scale));
    // Pressed marks are compared with those last drawn, so a key change redraws the whole picture
    // once and later paints reuse it.
    if (!mKeysImage.isValid() || mKeysScale != scale || mKeysImage.getWidth() != pixelsW ||
        mKeysImage.getHeight() != pixelsH || mKeysPressed != mPressed)
    {
        mKeysImage = juce::Image(juce::Image::ARGB, pixelsW, pixelsH, true, juce::SoftwareImageType());
        juce::Graphics keys(mKeysImage);
        // Scales by the rounded pixel size rather than the raw factor, so the keys fill the
        // picture exactly while DrawKeys works in widget coordinates.
        keys.addTransform(juce::AffineTransform::scale(static_cast<float>(pixelsW) / static_cast<float>(W),
                                                       static_cast<float>(pixelsH) / static_cast<float>(H)));
        DrawKeys(keys);
        mKeysScale = scale;
        mKeysPressed = mPressed;
    }
    // An image is drawn with the context's current opacity, which the background fill may have
    // changed.
    g.setOpacity(1.0f);
    g.drawImage(mKeysImage, juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H)));
}

// Paint order matters: white keys, then the dimming veil over them, then the black keys on top of
// both.
void SoftKeyboard::DrawKeys(juce::Graphics& g)
{
    const int H = getHeight();
    const bool dimming = mSettings.mFirstMidiNote + mSettings.mStartNoteOffset < mSettings.mFirstActiveMidiNote;
    int dimEnd = -1;
    int firstStart = 0;
    bool first = true;
    const auto draw = [&g](const juce::Image& image, int x, int w, int h) {
        // Skips the costly scaling of pictures that lie outside the area being drawn.
        if (!image.isValid() || !g.clipRegionIntersects({x, 0, w, h}))
            return;
        // The dimming colour must not fade the keys drawn after it.
        g.setOpacity(1.0f);
        g.drawImage(image, x, 0, w, h, 0, 0, image.getWidth(), image.getHeight());
    };
    for (int i = 0; i < mSettings.mNbKeys; ++i)
    {
        if (IsBlackNote(NoteAtDisplayed(i)))
            continue;
        const KeyExtent& key = mExtents[static_cast<size_t>(i)];
        if (first)
        {
            firstStart = key.mStart;
            first = false;
        }
        draw(KeyImage(false, mPressed[static_cast<size_t>(i)]), key.mStart, key.mEnd - key.mStart, H);
        // Remembers the right end of the last white key to be dimmed. With first note 36, first
        // active 40 and no offset, whites 36 and 38 qualify and the veil ends with 38.
        if (dimming && (i >= mSettings.mNbKeysHandled || NoteAtDisplayed(i) < mSettings.mFirstActiveMidiNote))
            dimEnd = key.mEnd;
    }
    if (dimming && dimEnd > firstStart)
    {
        // Half-transparent black, laid down as one rectangle from the first white key so that the
        // gaps between keys darken too.
        g.setColour(juce::Colour(0x80000000u));
        g.fillRect(firstStart, 0, dimEnd - firstStart, H);
    }
    for (int i = 0; i < mSettings.mNbKeys; ++i)
    {
        if (!IsBlackNote(NoteAtDisplayed(i)))
            continue;
        const KeyExtent& key = mExtents[static_cast<size_t>(i)];
        draw(KeyImage(true, mPressed[static_cast<size_t>(i)]), key.mStart, key.mEnd - key.mStart, mBlackKeyHeight);
    }
}
}
