/*
 * Draws a piano keyboard from per-key pictures that depend on a key's own state and on its lower
 * neighbours, and turns mouse gestures into notes. The key folders are read into a table and
 * checked at construction; CreateKeys later makes one or two components per note inside a scaled
 * inner child. State changes of a key come back through the listener methods, which update its
 * bounds and those of the next key up. Mouse events go through Press, Drag and Release, which
 * share mPressed: its entries are filed under the note first pressed and remember the note
 * sounding now.
 */
#include "vezivarozedora/src/widgets/EightPositionsKeyboard.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/StringSplit.h"
#include "basictools/TextNumbers.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/EightPositionsKeyboardKey.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace
{
// Makes a stored path independent of the current picture size, so that CreateKeys can resolve it
// again through SubstituteMacros. With size folder "200", "/a/200/key_60/p.png" becomes
// "/a/__SIZE__/key_60/p.png". The slashes in the search keep "/2000/" from matching, and only the
// first match is replaced.
std::string WithSizeMacro(std::string path, const std::string& sizeFolder)
{
    if (sizeFolder.empty())
        return path;
    const std::string folder = "/" + sizeFolder + "/";
    const std::size_t at = path.find(folder);
    if (at != std::string::npos)
        path.replace(at + 1, sizeFolder.size(), "__SIZE__");
    return path;
}

std::vector<std::filesystem::directory_entry> SortedEntries(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    // With the error code a missing or unreadable folder gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        entries.push_back(entry);
    // Directory iteration has no defined order; sorting makes the reading repeatable, including
    // which file wins when two set the same offset.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}
}

using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

// Takes a finished table and a player callback instead of a picture folder. As long as no key
// components exist, notes go to that callback.
EightPositionsKeyboard::EightPositionsKeyboard(int midiFirst, int nbKeys, KeyTable keys, KeyPlayer player)
    : SmartComponent("EightPositionsKeyboard"), ISmartComponentListener("EightPositionsKeyboard_Listener"),
      mMidiFirst(midiFirst), mKeys(std::move(keys)), mPlayer(std::move(player))
{
    CheckKeyTable(mKeys, nbKeys, midiFirst);
}

EightPositionsKeyboard::EightPositionsKeyboard(const std::string& name, const Settings& settings,
                                               IParameterControllerGenerator* generator, int32_t firstParam)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mSettings(settings), mGenerator(generator),
      mFirstParam(firstParam), mMidiFirst(settings.mMidiFirst)
{
    VelmoraImageManager& images = *VelmoraImageManager::GetInstance();
    const std::string path = images.SubstituteMacros(settings.mImagePath);
    std::string folder;
    const bool found = Resources::GetInstance()->FindFile(path + "/info.txt", folder);
    // The path is appended directly below, so the folder must end in a slash.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // Without its info file there is no key folder: the count check below says so.
    const std::string keyFolder = !found ? std::string() : folder + path;
    mKeys = FillMapKeysInfos(keyFolder, settings.mNbKeys, settings.mMidiFirst, images.GetSizeFolder());
    // Throws from the constructor, so a keyboard whose pictures don't match the settings never
    // comes into being.
    CheckKeyTable(mKeys, settings.mNbKeys, settings.mMidiFirst);
    SetAnchorMode(kRenderScale);
}

EightPositionsKeyboard::~EightPositionsKeyboard()
{
    // Key components report to this object as a listener, so they are detached and deleted while
    // it is still whole.
    RemoveKeys();
}

std::unique_ptr<SmartComponent> EightPositionsKeyboard::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const auto* element = request.mElement;
    const auto& texts = request.mContext.mTextConstants;
    const auto& numbers = request.mContext.mNumericConstants;
    Settings s;
    s.mImagePath = Utils::GetRequiredAttribute("img-path", element, nullptr, texts, "");
    s.mMidiFirst = Utils::GetRequiredAttribute<int>("midi-first", element, nullptr, numbers, "", INT_MAX);
    s.mNbKeys = Utils::GetRequiredAttribute<int>("nb-keys", element, nullptr, numbers, "", INT_MAX);
    s.mScaleKeysPosX = Utils::GetAttribute<float>("scale-keys-pos-x", element, nullptr, 1.0f, numbers, FLT_MAX);
    // Any number above 0 turns transparency on.
    s.mTransparency = Utils::GetAttribute<int>("transparency", element, nullptr, 0, numbers, INT_MAX) > 0;
    // Without the attribute the height is -1, and the ratio of the black keys is measured from a
    // picture at the first press instead.
    s.mBlackKeyHeight = Utils::GetAttribute<int>("black-key-height", element, nullptr, -1, numbers, INT_MAX);
    return std::make_unique<EightPositionsKeyboard>(request.mComponentName, s, &request.mBuilder, parameters.mId);
}

void EightPositionsKeyboard::RemoveKeys()
{
    for (auto& [note, info] : mKeys)
    {
        // The references reach into the table, so setting part to null clears the entry itself.
        // Listeners go first and the components are deleted after the loop; the table then holds
        // no dangling pointers.
        for (EightPositionsKeyboardKey*& part : {std::ref(info.mLowerKey), std::ref(info.mUpperKey)})
            if (part != nullptr)
            {
                SmartComponent::RemoveListener(part, this);
                part = nullptr;
            }
    }
    // The inner child itself is kept, and CreateKeys reuses it.
    if (mTransformed != nullptr)
    {
        mTransformed->DeleteAllSmartChildren();
        removeChildComponent(mTransformed.get());
    }
    DeleteAllSmartChildren();
}

// Null for a note outside the table and also before CreateKeys; the note methods use that to
// choose between key and callback.
EightPositionsKeyboardKey* EightPositionsKeyboard::GetUpperKey(int note) const
{
    const auto found = mKeys.find(note);
    return found != mKeys.end() ? found->second.mUpperKey : nullptr;
}

EightPositionsKeyboardKey* EightPositionsKeyboard::GetLowerKey(int note) const
{
    const auto found = mKeys.find(note);
    return found != mKeys.end() ? found->second.mLowerKey : nullptr;
}

void EightPositionsKeyboard::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // A height of 60 in a keyboard 100 high gives 0.6. Without a height yet there is nothing to
    // divide by, and the ratio stays open.
    if (mSettings.mBlackKeyHeight >= 0 && getHeight() > 0)
        SetBlackKeyRatio(static_cast<float>(mSettings.mBlackKeyHeight) / static_cast<float>(getHeight()));
}

void EightPositionsKeyboard::InitAsynchronouslyAtTheEnd()
{
    CreateKeys();
}

// Can be run again, as it removes the earlier keys first. It works in three passes: make the
// components and read the picture sizes, add them to the inner child, then settle which one lies
// over which.
void EightPositionsKeyboard::CreateKeys()
{
    RemoveKeys();
    if (mTransformed == nullptr)
        mTransformed = std::make_unique<SmartComponent>(getName().toStdString() + "_Transformed");
    // The inner child lets clicks pass through itself but not through the keys in it.
    mTransformed->setInterceptsMouseClicks(false, true);
    const std::string name = getName().toStdString();
    int i = 0;
    mTotalWidth = 0;
    for (auto& [note, info] : mKeys)
    {
        // Keys take consecutive parameter ids in table order, starting at mFirstParam.
        const int32_t param = mFirstParam + i;
        std::unique_ptr<EightPositionsKeyboardKey> lower;
        // Only white notes are split in two parts, and only if there is a lower picture for the
        // resting position; black notes have just the upper part.
        if (IsWhiteNote(note) && !info.mLowerPaths[0].empty())
            lower = std::make_unique<EightPositionsKeyboardKey>(name + "_" + std::to_string(note) + "_Lower", note,
                                                                mGenerator, param);
        auto upper = std::make_unique<EightPositionsKeyboardKey>(name + "_" + std::to_string(note) + "_Upper", note,
                                                                 mGenerator, param);
        VelmoraImageManager& images = *VelmoraImageManager::GetInstance();
        // Stops at the first position without an upper picture, so positions must be filled
        // without gaps: with pictures for 1, 2 and 4, the fourth is not used.
        for (std::size_t j = 0; j < 8 && !info.mUpperPaths[j].empty(); ++j)
        {
            upper->AddPositionPath(info.mUpperPaths[j]);
            int w = 0;
            int h = 0;
            VelmoraImageManager::ReadImageSize(images.ResolvePath(images.SubstituteMacros(info.mUpperPaths[j])), w, h);
            info.mWidth[j] = w;
            info.mUpperHeight[j] = h;
            // Both parts are laid out with the upper picture's size.
            info.mLowerHeight[j] = h;
            if (lower != nullptr && !info.mLowerPaths[j].empty())
                lower->AddPositionPath(info.mLowerPaths[j]);
            // The right-most edge over all keys and positions, in picture pixels: an offset of 300
            // with a width of 40 needs 340.
            mTotalWidth = std::max(mTotalWidth, info.mXOffset[j] + w);
        }
        // Runs before the listeners are attached below, so a state change it reports does not
        // reach this keyboard while the table is half built.
        upper->UpdateViewFromModel(-1);
        if (lower != nullptr)
            lower->UpdateViewFromModel(-1);
        info.mUpperKey = upper.release();
        info.mLowerKey = lower.release();
        ++i;
    }
    mTransformed->setVisible(true);
    addChildComponent(mTransformed.get(), -1);
    const int n = static_cast<int>(mKeys.size());
    i = 0;
    for (auto& [note, info] : mKeys)
    {
        // -1 adds in front of the existing children and 0 behind them. The raising at the end of
        // this method then reorders the parts.
        const int order = mSettings.mTransparency && i < n / 2 ? -1 : 0;
        for (EightPositionsKeyboardKey* part : {info.mUpperKey, info.mLowerKey})
            if (part != nullptr)
            {
                SmartComponent::AddListener(part, this);
                part->setVisible(true);
                mTransformed->addChildComponent(part, order);
            }
        if (info.mLowerKey != nullptr)
            mTransformed->AddSmartChild(info.mLowerKey);
        mTransformed->AddSmartChild(info.mUpperKey);
        UpdateKeyBounds(note);
        ++i;
    }
    const float renderScale = GetRenderScale();
    // The inner child is sized in picture pixels, and RelayoutKeys scales it to the view. A render
    // scale of 0 or less counts as 1.
    mTransformed->setBounds(0, 0, std::max(mTotalWidth, 0),
                            static_cast<int>(static_cast<float>(getHeight()) / (renderScale > 0.0f ? renderScale : 1.0f)));
    RelayoutKeys();

    // From both ends towards the middle, so that each key lies over the right neighbours.
    const auto front = [this](int note, bool upperPart) {
        const auto found = mKeys.find(note);
        if (found == mKeys.end())
            return;
        if (EightPositionsKeyboardKey* part = upperPart ? found->second.mUpperKey : found->second.mLowerKey)
            part->toFront(false);
    };
    const int first = mKeys.empty() ? mMidiFirst : mKeys.begin()->first;
    // Raising a lower part puts it over its neighbour's upper part. Between two white notes the
    // neighbour is therefore raised once more: with 12 keys from 60, k = 4 raises lower 64 and
    // then upper 65 again. A black neighbour is not raised again in that round.
    for (int k = 0; k < n / 2; ++k)
    {
        front(first + k + 1, true);
        front(first + n - k - 2, true);
        front(first + k, false);
        front(first + n - k - 1, false);
        if (IsWhiteNote(first + k) && IsWhiteNote(first + k + 1))
            front(first + k + 1, true);
        if (IsWhiteNote(first + n - k - 1) && IsWhiteNote(first + n - k - 2))
            front(first + n - k - 2, true);
    }
    if (IsWhiteNote(first + n / 2))
        front(first + n / 2, false);
    SetAnchorMode(kRelative);
}

// Called after each change of a key's state or of a neighbour's. The picture is only refreshed if
// the position changed or none is loaded, but the bounds are set each time, because offset and
// size belong to the position.
void EightPositionsKeyboard::UpdateKeyBounds(int note)
{
    const auto found = mKeys.find(note);
    if (found == mKeys.end() || found->second.mUpperKey == nullptr)
        return;
    KeyInfo& info = found->second;
    for (EightPositionsKeyboardKey* part : {info.mUpperKey, info.mLowerKey})
        if (part != nullptr && (part->UpdatePosition() || !part->GetImage().isValid()))
            part->UpdateImage();
    // A position without a picture of its own keeps the resting one's place, as its picture does.
    auto p = static_cast<std::size_t>(info.mUpperKey->GetPosition());
    if (p >= info.mUpperPaths.size() || info.mUpperPaths[p].empty())
        p = 0;
    // Both parts share x and size and stand at y 0; Drag relies on that when it compares heights
    // on different keys.
    info.mUpperKey->setBounds(info.mXOffset[p], 0, info.mWidth[p], info.mUpperHeight[p]);
    if (info.mLowerKey != nullptr)
        info.mLowerKey->setBounds(info.mXOffset[p], 0, info.mWidth[p], info.mLowerHeight[p]);
}

void EightPositionsKeyboard::RelayoutKeys()
{
    // Keeps the division below from a zero width and makes layouts before CreateKeys do nothing.
    if (mTotalWidth <= 0 || mTransformed == nullptr)
        return;
    for (auto& [note, info] : mKeys)
    {
        UpdateKeyBounds(note);
        // Unlike UpdateKeyBounds, this refreshes each picture even if the key's position is
        // unchanged.
        for (EightPositionsKeyboardKey* part : {info.mUpperKey, info.mLowerKey})
            if (part != nullptr)
                part->UpdateImage();
    }
    // Picture pixels to view pixels: a view 680 wide over a total of 1360 gives 0.5. The factor
    // applies to both axes, so the height follows the width.
    mScale = static_cast<float>(getWidth()) / static_cast<float>(mTotalWidth);
    const float factor = mScale * mSettings.mScaleKeysPosX;
    mTransformed->setTransform(juce::AffineTransform::scale(factor));
    mTransformed->repaint();
    repaint();
}

void EightPositionsKeyboard::LayoutChildren()
{
    // The base class goes first, so the keys are scaled to the final size.
    SmartComponent::LayoutChildren();
    RelayoutKeys();
}

void EightPositionsKeyboard::NotifyChildrenRecursively()
{
    SmartComponent::NotifyChildrenRecursively();
    RelayoutKeys();
}

// Tells one key that a neighbour below it in pitch went down or up, then lets it take the matching
// picture and place. A note beyond the keyboard's end is ignored.
void EightPositionsKeyboard::SetBelowDown(int note, bool black, bool down)
{
    const auto found = mKeys.find(note);
    if (found == mKeys.end())
        return;
    for (EightPositionsKeyboardKey* part : {found->second.mUpperKey, found->second.mLowerKey})
        if (part != nullptr)
        {
            if (black)
                part->SetBlackKeyBelowDown(down);
            else
                part->SetWhiteKeyBelowDown(down);
        }
    UpdateKeyBounds(note);
}

void EightPositionsKeyboard::onSmartComponentStateChanged(SmartComponent* widget)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(widget);
    if (key == nullptr)
        return;
    const int n = key->GetNote();
    const bool on = key->GetToggleState();
    UpdateKeyBounds(n);
    // Only the next white key is told. Above a black note that is n + 1; above a white one it is n
    // + 1 if that is white (64 to 65), else n + 2 (60 to 62).
    if (IsBlackNote(n))
        SetBelowDown(n + 1, true, on);
    else
        SetBelowDown(IsWhiteNote(n + 1) ? n + 1 : n + 2, false, on);
}

void EightPositionsKeyboard::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(widget);
    if (key == nullptr)
        return;
    const int n = key->GetNote();
    const juce::Image image = key->GetImage();
    // The event's position is relative to the key; adding the key's origin gives inner
    // coordinates, which stay comparable when a drag moves on to other keys. The picture is passed
    // for black notes only, where Press may measure it.
    Press(n, key->getX() + e.x, key->getY() + e.y, key->getHeight(), IsBlackNote(n) ? &image : nullptr);
}

void EightPositionsKeyboard::onSmartComponentMouseUp(SmartComponent* widget, const juce::MouseEvent&)
{
    // The mouse-up arrives at the key that was pressed first, which is the note mPressed is filed
    // under, even if the drag ended elsewhere.
    if (auto* key = dynamic_cast<EightPositionsKeyboardKey*>(widget))
        Release(key->GetNote());
}

EightPositionsKeyboardKey* EightPositionsKeyboard::KeyAt(juce::Point<int> point)
{
    if (mTransformed == nullptr)
        return nullptr;
    // The keys' own hit tests decide, through the inner child's scale.
    juce::Component* under = getComponentAt(point);
    // The cast gives null for a point outside the keyboard and for one that hits something other
    // than a key.
    return dynamic_cast<EightPositionsKeyboardKey*>(under);
}

void EightPositionsKeyboard::onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent& e)
{
    auto* pressed = dynamic_cast<EightPositionsKeyboardKey*>(widget);
    if (pressed == nullptr)
        return;
    const float factor = mScale * mSettings.mScaleKeysPosX;
    // Drag events keep coming to the key first pressed. For the search its inner position must be
    // scaled to the view: x 200 + 30 at a factor of 0.5 is 115. Drag below gets the unscaled
    // values, like Press.
    const juce::Point<int> point(static_cast<int>(static_cast<float>(pressed->getX() + e.x) * factor),
                                 static_cast<int>(static_cast<float>(pressed->getY() + e.y) * factor));
    EightPositionsKeyboardKey* under = KeyAt(point);
    if (under == nullptr)
        return;
    Drag(pressed->GetNote(), under->GetNote(), pressed->getX() + e.x, pressed->getY() + e.y,
         e.y + pressed->getY() - under->getY(), under->getHeight());
}

// Reads folders named key_<note> and in them files named pos_<n>_x_<offset>, with an optional part
// name in front. "lower_pos_3_x_120.png" fills entry 2 of the lower pictures and sets that
// position's offset to 120; any part name other than "lower" counts as upper.
EightPositionsKeyboard::KeyTable EightPositionsKeyboard::FillMapKeysInfos(const std::string& folder, int nbKeys,
                                                                          int midiFirst, const std::string& sizeFolder)
{
    KeyTable keys;
    for (const auto& entry : SortedEntries(folder))
    {
        std::error_code error;
        // Plain files beside the key folders, such as info.txt, are passed over.
        if (!entry.is_directory(error))
            continue;
        const std::string name = entry.path().filename().string();
        const std::vector<std::string> tokens = StringSplit::Split(name, '_');
        int note = 0;
        // A folder that names no key note ends the reading, as a foreign folder does.
        if (tokens.size() < 2 || tokens[0] != "key" || !ReadWholeInt(tokens[1], note))
        {
            VELMORA_LOG("gui", CLog::kError, "Folder found in EightPositionsKeyboard path is not a key : ", name);
            break;
        }
        // Folders outside the wanted range are skipped before their files are looked at, so a
        // badly named picture there raises no error.
        if (note < midiFirst || note >= midiFirst + nbKeys)
            continue;
        // The entry is created before any picture is found, so an empty key folder still counts in
        // CheckKeyTable.
        KeyInfo& key = keys[note];
        for (const auto& file : SortedEntries(entry.path()))
        {
            if (file.is_directory(error))
                continue;
            const std::string path = file.path().string();
            const std::vector<std::string> parts = StringSplit::Split(file.path().stem().string(), '_');
            int position = 0;
            int x = 0;
            bool lower = false;
            bool formed = false;
            if (parts.size() >= 5 && parts[1] == "pos" && parts[3] == "x")
            {
                formed = ReadWholeInt(parts[2], position) && ReadWholeInt(parts[4], x);
                lower = parts[0] == "lower";
            }
            else if (parts.size() >= 4 && parts[0] == "pos" && parts[2] == "x")
                formed = ReadWholeInt(parts[1], position) && ReadWholeInt(parts[3], x);
            // Positions index eight-entry tables: 1..8 only.
            if (!formed || position < 1 || position > 8)
            {
                keys.clear();
                VELMORA_THROW("EightPositionsKeyboard bitmap name not well formed : "
                              "key_up_MIDI_bounds_POSXSTART_POSXEND " + path);
            }
            const auto index = static_cast<std::size_t>(position - 1);
            (lower ? key.mLowerPaths : key.mUpperPaths)[index] = WithSizeMacro(path, sizeFolder);
            // Both parts write the same offset entry, so the file read last decides; in sorted
            // order "upper_..." follows "lower_...".
            key.mXOffset[index] = x;
        }
    }
    return keys;
}

// For a table read from folders, the right count within the range midiFirst to midiFirst + nbKeys
// - 1 also proves there are no gaps. The first + k steps in CreateKeys build on that.
void EightPositionsKeyboard::CheckKeyTable(const KeyTable& keys, int nbKeys, int midiFirst)
{
    if (static_cast<int>(keys.size()) != nbKeys)
        VELMORA_THROW("Nb keys in xml (" + std::to_string(nbKeys) + ") is different of nb resources files (" +
                      std::to_string(keys.size()) + ")");
    if (!keys.empty() && keys.begin()->first != midiFirst)
        VELMORA_THROW("Midi Note found in xml (" + std::to_string(midiFirst) + ") is not in the file (" +
                      std::to_string(keys.begin()->first) + ")");
}

int EightPositionsKeyboard::PositionIndex(bool on, bool blackBelowDown, bool whiteBelowDown)
{
    // One bit per condition gives 0 to 7, the range of the eight-entry tables: a key that is on,
    // with the white key below down, is 1 + 4 = 5.
    return (on ? 1 : 0) + (blackBelowDown ? 2 : 0) + (whiteBelowDown ? 4 : 0);
}

// Finds how much of the picture's height the black key fills, by looking for the first fully
// transparent row below a visible one. In a picture 200 high that is visible down to row 119, row
// 120 is the first such row and gives 0.6. Without a gap, or without a valid picture, the answer
// is 1, which leaves velocities unscaled.
float EightPositionsKeyboard::DetectBlackKeyRatio(const juce::Image& image)
{
    if (!image.isValid() || image.getHeight() <= 0)
        return 1.0f;
    bool seen = false;
    for (int row = 10; row < image.getHeight(); ++row)
    {
        bool visible = false;
        for (int x = 0; x < image.getWidth() && !visible; ++x)
            visible = image.getPixelAt(x, row).getAlpha() > 0;
        if (visible)
            seen = true;
        else if (seen)
            return static_cast<float>(row) / static_cast<float>(image.getHeight());
    }
    return 1.0f;
}

// Decides if a drag moves from note m to note l. A higher note needs movement to the right and a
// lower one to the left, so 60 to 62 switches when x went from 120 to 130. Failing that, a change
// of colour also counts with vertical movement: down on to a white key, up on to a black one. Two
// keys of one colour need the horizontal movement.
bool EightPositionsKeyboard::ShouldSwitch(int l, int m, int x, int lastX, int y, int lastY)
{
    if ((l > m && x > lastX) || (l < m && x < lastX))
        return true;
    if (IsWhiteNote(l) && !IsWhiteNote(m))
        return y > lastY;
    if (!IsWhiteNote(l) && IsWhiteNote(m))
        return y < lastY;
    return false;
}

int EightPositionsKeyboard::ComputeVelocity(bool isBlackKey, bool sameRuleForAllKeys, int y, int height)
{
    float ratio = static_cast<float>(y) / static_cast<float>(height);
    // The visible key covers only part of its picture, so y is measured against that part: y 60 in
    // a height of 200 with ratio 0.6 gives 0.3 / 0.6 = 0.5.
    if (isBlackKey && !sameRuleForAllKeys)
        ratio /= mBlackKeyRatio;
    return VelocityFromRatio(ratio);
}

void EightPositionsKeyboard::Press(int note, int x, int y, int keyHeight, const juce::Image* blackKeyImage)
{
    const bool black = IsBlackNote(note);
    // Must come before the velocity is computed, which divides by this ratio. Once it is known, no
    // picture is scanned again.
    if (black && !mRatioKnown && blackKeyImage != nullptr)
        SetBlackKeyRatio(DetectBlackKeyRatio(*blackKeyImage));
    NoteOnMouse(note, ComputeVelocity(black, false, y, keyHeight), note);
    PressedKeyState& state = mPressed[note];
    state.mLastX = x;
    state.mLastY = y;
}

// pressedNote names the press, l the key now under the mouse. x and y are in inner coordinates,
// yOnKey is relative to key l; as all keys stand at y 0, it can be compared with the stored
// mLastY.
void EightPositionsKeyboard::Drag(int pressedNote, int l, int x, int y, int yOnKey, int keyHeight)
{
    const auto found = mPressed.find(pressedNote);
    if (found == mPressed.end() || mKeys.count(l) == 0)
        return;
    PressedKeyState& state = found->second;
    const int m = state.mCurrentNote;
    if (l == m || !ShouldSwitch(l, m, x, state.mLastX, yOnKey, state.mLastY))
        return;
    // Updated only when the note switches, so the direction is judged from the last press or
    // switch and not from the previous event.
    state.mLastX = x;
    state.mLastY = y;
    VELMORA_LOG("gui_event", CLog::kNotice, "Drag kbd - release note ", m);
    // The old note has to end first, because NoteOffMouse reads it from mCurrentNote, which
    // NoteOnMouse overwrites. After a press on 60 and a drag to 62, the entry for 60 holds 62, and
    // Release(60) ends 62.
    NoteOffMouse(pressedNote);
    const int velocity = ComputeVelocity(IsBlackNote(l), false, yOnKey, keyHeight);
    VELMORA_LOG("gui_event", CLog::kNotice, "Drag event from ", pressedNote, " to ", l, "(velo:", velocity, ")");
    NoteOnMouse(l, velocity, pressedNote);
}

void EightPositionsKeyboard::Release(int pressedNote)
{
    // Looks up the sounding note in the entry, so the entry may only be erased afterwards.
    NoteOffMouse(pressedNote);
    mPressed.erase(pressedNote);
}

void EightPositionsKeyboard::NoteOnMouse(int inKeyNum, int velocity, int inParentKey)
{
    if (mKeys.count(inKeyNum) == 0)
    {
        VELMORA_LOG("midi", CLog::kError, "Midi Note sent not enabled on EightPositionsKeyboard",
                    VELMORA_LOG_VALUE(inKeyNum), VELMORA_LOG_VALUE(inParentKey));
        return;
    }
    // Written only for notes that have a key, so a refused note leaves the press on the one it
    // played before.
    mPressed[inParentKey].mCurrentNote = inKeyNum;
    if (EightPositionsKeyboardKey* key = GetUpperKey(inKeyNum))
        key->KeyClicked(velocity);
    else if (mPlayer)
        mPlayer(inKeyNum, velocity);
}

void EightPositionsKeyboard::NoteOffMouse(int inParentKey)
{
    const auto found = mPressed.find(inParentKey);
    // The note the press plays now: the one the log names as the key.
    const int inKeyNum = found != mPressed.end() ? found->second.mCurrentNote : -1;
    if (mKeys.count(inKeyNum) == 0)
    {
        VELMORA_LOG("midi", CLog::kError, "Midi Note sent not enabled on EightPositionsKeyboard",
                    VELMORA_LOG_VALUE(inKeyNum), VELMORA_LOG_VALUE(inParentKey));
        return;
    }
    if (EightPositionsKeyboardKey* key = GetUpperKey(inKeyNum))
        key->KeyClicked(0);
    else if (mPlayer)
        mPlayer(inKeyNum, 0);
}
}
