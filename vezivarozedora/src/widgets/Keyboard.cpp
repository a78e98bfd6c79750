/*
 * Turns a folder of key images into child keys, sizes them to the widget and turns mouse events on
 * them into velocities. Create reads the attributes and LoadKeyImages fills mKeys; later
 * InitAsynchronouslyAtTheEnd makes the child keys and places them, and each layout works out their
 * bounds again. mKeys is sorted by note, and that order ties images, parameters and child keys
 * together. mSoundingNotes maps the key the mouse went down on to the note it sounds now, which a
 * drag can change.
 */
#include "vezivarozedora/src/widgets/Keyboard.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/StringSplit.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/KeyboardKey.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <filesystem>
#include <vector>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
// The white note below a white note: 1 semitone below C and F, 2 below the others.
int PreviousWhite(int note)
{
    // The second modulo keeps the degree in 0-11 for negative notes too: -1 % 12 is -1 in C++, and
    // adding 12 makes it 11.
    const int degree = ((note % 12) + 12) % 12;
    // Meant for white notes: 65 gives 64, 60 gives 59 and 62 gives 60.
    return note - (degree == 0 || degree == 5 ? 1 : 2);
}

bool ImageSize(const std::string& path, int& width, int& height)
{
    VelmoraImageManager& images = *VelmoraImageManager::GetInstance();
    return VelmoraImageManager::ReadImageSize(images.ResolvePath(path), width, height);
}
}

Keyboard::Keyboard(const std::string& name, const Settings& settings, IParameterControllerGenerator* generator,
                   int32_t firstParam)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mSettings(settings), mFirstParam(firstParam),
      mGenerator(generator)
{
}

Keyboard::~Keyboard()
{
    RemoveKeys();
}

// Serves the destructor and a new CreateKeys. Listeners come off and the pointers are cleared
// while the keys still exist; the deletion comes last. The image entries stay in mKeys, so keys
// can be made from them again.
void Keyboard::RemoveKeys()
{
    for (auto& [note, info] : mKeys)
        if (info.mKey != nullptr)
        {
            SmartComponent::RemoveListener(info.mKey, this);
            info.mKey = nullptr;
        }
    mUnplacedKeys.clear();
    DeleteAllSmartChildren();
}

std::unique_ptr<SmartComponent> Keyboard::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const auto* element = request.mElement;
    const auto& texts = request.mContext.mTextConstants;
    const auto& numbers = request.mContext.mNumericConstants;
    const std::string& name = request.mComponentName;
    Settings s;
    s.mImagePath = Utils::GetRequiredAttribute("img-path", element, nullptr, texts, name);
    const std::string size = "__SIZE__";
    // Replaces each placeholder. The search goes on behind the inserted folder name, so a name
    // that held the placeholder itself could not loop forever.
    for (size_t at = s.mImagePath.find(size); at != std::string::npos; at = s.mImagePath.find(size, at))
    {
        const std::string& folder = VelmoraImageManager::GetInstance()->GetSizeFolder();
        s.mImagePath.replace(at, size.size(), folder);
        at += folder.size();
    }
    s.mMidiFirst = std::stoi(Utils::GetRequiredAttribute("midi-first", element, nullptr, texts, name));
    s.mNbKeys = std::stoi(Utils::GetRequiredAttribute("nb-keys", element, nullptr, texts, name));
    s.mScaleKeysPosX = Utils::GetAttribute<float>("scale-keys-pos-x", element, nullptr, 1.0f, numbers, FLT_MAX);
    // The two switches are numbers in the element: above 0 is on, 0 or less is off.
    s.mTransparency = Utils::GetAttribute<int>("transparency", element, nullptr, 0, numbers, INT_MAX) > 0;
    s.mAdjustSpacing = Utils::GetAttribute<int>("adjust-spacing", element, nullptr, 0, numbers, INT_MAX) > 0;
    s.mMinimalSpacing = Utils::GetAttribute<int>("minimal-spacing", element, nullptr, 0, numbers, INT_MAX);
    auto keyboard = std::make_unique<Keyboard>(name, s, &request.mBuilder, parameters.mId);
    // Reading the folder here makes a bad one fail the creation; the child keys wait for
    // InitAsynchronouslyAtTheEnd.
    keyboard->LoadKeyImages();
    return keyboard;
}

void Keyboard::LoadKeyImages()
{
    std::string folder;
    const bool found = Resources::GetInstance()->FindFile(mSettings.mImagePath + "/info.txt", folder);
    // A folder without its info file is no key folder: the listing below fails on the empty path.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // An absolute path is found without a folder of the search list.
    const std::filesystem::path keyFolder = !found ? std::filesystem::path()
                                            : folder.empty() ? std::filesystem::path(mSettings.mImagePath)
                                                             : std::filesystem::path(folder + mSettings.mImagePath);
    // Must run before CreateKeys: clearing the map also drops the key pointers that RemoveKeys
    // needs to take the listeners off.
    mKeys.clear();
    for (const auto& entry : std::filesystem::directory_iterator(keyFolder))
    {
        if (entry.is_directory())
            continue;
        const std::string fileName = entry.path().filename().string();
        // key_up_60_bounds_120_158.png splits into six parts: state in 1, note in 2, left edge in
        // 4. The last part is not read. Names with fewer than five parts, such as info.txt, are
        // passed over.
        const std::vector<std::string> parts = StringSplit::Split(fileName, '_');
        if (parts.size() < 5)
            continue;
        if (parts[0] != "key" || parts[3] != "bounds")
            VELMORA_THROW("Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND " +
                          entry.path().string());
        const int note = std::stoi(parts[2]);
        // A folder may hold more notes than the widget shows: a first note of 48 with 25 keys
        // takes 48 to 72.
        if (note < mSettings.mMidiFirst || note >= mSettings.mMidiFirst + mSettings.mNbKeys)
            continue;
        const int x = static_cast<int>(static_cast<float>(std::stoi(parts[4])) * mSettings.mScaleKeysPosX);
        // The directory gives its files in no fixed order, so whichever image of a note comes
        // first makes the entry and the other completes it.
        KeyImageInfo& info = mKeys[note];
        if (parts[1] == "up")
        {
            info.mUpImage = entry.path().string();
            info.mUpX = x;
        }
        else if (parts[1] == "down")
        {
            info.mDownImage = entry.path().string();
            info.mDownX = x;
        }
        else
        {
            // The lookup above may just have made this entry, so it is taken out again before the
            // throw.
            mKeys.erase(note);
            VELMORA_THROW("Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND " +
                          entry.path().string());
        }
    }
    // Counts notes, not files. As each note lies in the wanted range, a matching count also proves
    // that the notes run without a hole, which CreateKeys needs for its parameter ids.
    if (static_cast<int>(mKeys.size()) != mSettings.mNbKeys)
        VELMORA_THROW("Nb keys in xml (" + std::to_string(mSettings.mNbKeys) + ") is different of nb resources files (" +
                      std::to_string(mKeys.size()) + ")");
}

// A black key reaches ratio 1 at half its height: y 30 of 120 gives 30 / 60 = 0.5. Other keys, and
// black ones under the same rule, use the base formula.
int Keyboard::ComputeVelocity(bool isBlackKey, bool sameRuleForAllKeys, int y, int height)
{
    if (isBlackKey && !sameRuleForAllKeys)
        return VelocityFromRatio(static_cast<float>(y) / (static_cast<float>(height) / 2.0f));
    return IKeyboard::ComputeVelocity(isBlackKey, sameRuleForAllKeys, y, height);
}

// Null for a note outside the keyboard and also for one whose key is not made yet.
KeyboardKey* Keyboard::GetKey(int note) const
{
    const auto found = mKeys.find(note);
    return found != mKeys.end() ? found->second.mKey : nullptr;
}

void Keyboard::InitAsynchronouslyAtTheEnd()
{
    CreateKeys();
    PlaceKeys();
}

// Makes all keys before any pointer is stored. If one throws, the local vector frees the others
// and mKeys still holds the nulls RemoveKeys left.
void Keyboard::CreateKeys()
{
    RemoveKeys();
    // A refused key frees the ones made before it.
    std::vector<std::unique_ptr<KeyboardKey>> made;
    int i = 0;
    for (auto& [note, info] : mKeys)
    {
        // The notes have no holes, so i is the distance from the first note: with first parameter
        // 200 and first note 48, note 50 writes parameter 202.
        auto key = std::make_unique<KeyboardKey>(getName().toStdString() + "_" + std::to_string(note), mGenerator,
                                                 mFirstParam + i, note);
        if (key->GetController(-1)->IsDiscrete())
            VELMORA_THROW("Do not use a discrete parameter for Keyboard keys - it makes the top part of the keys "
                          "inactive due to a velocity < 0.5");
        ButtonToggleAttribute images;
        images.mImageOn = images.mImageHoverOn = info.mDownImage;
        images.mImageOff = images.mImageHoverOff = info.mUpImage;
        images.mTriggerOnMouseDown = true;
        Button::SetToggleAttributes(*key, images);
        key->UpdateViewFromModel(-1);
        made.push_back(std::move(key));
        ++i;
    }
    // The second walk visits the notes in the same order, so index i is the key made for that
    // note.
    i = 0;
    for (auto& [note, info] : mKeys)
        info.mKey = made[static_cast<std::size_t>(i++)].get();
    // Moving the vector moves the owners and not the keys, so the pointers in mKeys stay valid.
    mUnplacedKeys = std::move(made);
}

// Takes over the keys CreateKeys left. A further call without new keys finds none and returns
// before it touches the offsets.
void Keyboard::PlaceKeys()
{
    std::vector<std::unique_ptr<KeyboardKey>> keys = std::move(mUnplacedKeys);
    mUnplacedKeys.clear();
    if (mKeys.empty() || keys.size() != mKeys.size())
        return;
    // Shifts all keys so that the lowest one starts at 0: up at 120 and down at 118 become 2 and
    // 0.
    const KeyImageInfo& lowest = mKeys.begin()->second;
    mXOffset = std::min(lowest.mDownX, lowest.mUpX);
    const int n = static_cast<int>(mKeys.size());
    int i = 0;
    // With transparency and four keys, the order from back to front ends as 3, 2, 0, 1; without
    // it, as 3, 2, 1, 0.
    for (auto& [note, info] : mKeys)
    {
        info.mDownX -= mXOffset;
        info.mUpX -= mXOffset;
        KeyboardKey* key = keys[static_cast<std::size_t>(i)].get();
        SmartComponent::AddListener(key, this);
        // Without transparency each key lies behind the lower ones; with it the lower half is
        // in front of the upper half.
        addAndMakeVisible(key, mSettings.mTransparency && i < n / 2 ? -1 : 0);
        // An unreadable image leaves both sizes at 0, and the key starts with an empty width.
        // Otherwise the key starts at the image's own size, and the layout at the end scales it.
        int w = 0;
        int h = 0;
        ImageSize(info.mUpImage, w, h);
        key->setBounds(info.mUpX, 0, w, h);
        // The component tree owns the key from here on; info.mKey stays as a plain pointer to it.
        AddSmartChild(keys[static_cast<std::size_t>(i)].release());
        ++i;
    }
    LayoutChildren();
}

void Keyboard::LayoutChildren()
{
    // The base places the children first, because ComputeKeyGeometry takes each key's left edge
    // from where it stands.
    SmartComponent::LayoutChildren();
    ComputeKeyGeometry();
}

void Keyboard::ComputeKeyGeometry()
{
    const auto height = static_cast<float>(getHeight());
    for (auto& [note, info] : mKeys)
    {
        KeyboardKey* key = info.mKey;
        if (key == nullptr || key->getWidth() <= 0)
            continue;
        // Pressed and released share one left edge, so a key does not jump sideways when its state
        // changes.
        info.mPressed.mX = info.mReleased.mX = key->getX();
        const auto scaled = [height](const std::string& path, Bounds& bounds) {
            int iw = 0;
            int ih = 0;
            if (!ImageSize(path, iw, ih) || ih <= 0)
                return;
            // Fits the image to the widget's height and keeps its proportions: 40 x 200 in a
            // height of 100 becomes 20 x 100. An unreadable image keeps the earlier bounds.
            const float factor = height / static_cast<float>(ih);
            bounds.mWidth = static_cast<int>(static_cast<float>(iw) * factor);
            bounds.mHeight = static_cast<int>(static_cast<float>(ih) * factor);
        };
        scaled(info.mDownImage, info.mPressed);
        scaled(info.mUpImage, info.mReleased);
        key->setBounds(info.mReleased.mX, 0, info.mReleased.mWidth, info.mReleased.mHeight);
    }
    if (!mSettings.mAdjustSpacing)
        return;
    struct Gap
    {
        KeyImageInfo* mPrevious;
        int mGap;
    };
    std::vector<Gap> gaps;
    int minGap = 1000;
    for (auto& [note, info] : mKeys)
    {
        if (IsBlackNote(note) || info.mKey == nullptr)
            continue;
        const auto previous = mKeys.find(PreviousWhite(note));
        if (previous == mKeys.end() || previous->second.mKey == nullptr)
            continue;
        // Measured from the pressed width of the white key below, the one that must not run into
        // this key.
        const int gap = info.mReleased.mX - (previous->second.mReleased.mX + previous->second.mPressed.mWidth);
        gaps.push_back({&previous->second, gap});
        minGap = std::min(minGap, gap);
    }
    // The smallest gap found, but at least the minimal spacing. Without any pair the start value
    // of 1000 has no effect, as the loop below is empty.
    const int target = std::max(minGap, mSettings.mMinimalSpacing);
    for (const Gap& g : gaps)
        if (g.mGap != target)
        {
            // The lower key of a pair takes up the difference in both states. Gaps of 3, 5 and 4
            // with target 3 widen their keys by 0, 2 and 1; with target 4 the first key shrinks by
            // 1.
            g.mPrevious->mPressed.mWidth += g.mGap - target;
            g.mPrevious->mReleased.mWidth += g.mGap - target;
            const Bounds& released = g.mPrevious->mReleased;
            g.mPrevious->mKey->setBounds(released.mX, 0, released.mWidth, released.mHeight);
        }
}

void Keyboard::SetKeyBoundsForState(KeyboardKey& key)
{
    const auto found = mKeys.find(key.GetNote());
    if (found == mKeys.end())
        return;
    const Bounds& b = key.GetToggleState() ? found->second.mPressed : found->second.mReleased;
    key.setBounds(b.mX, 0, b.mWidth, b.mHeight);
}

// inParentKey is the note of the key the mouse went down on. It differs from note after a drag and
// is what NoteOffMouse later looks up.
void Keyboard::NoteOnMouse(int note, int velocity, int inParentKey)
{
    KeyboardKey* key = GetKey(note);
    if (key == nullptr)
    {
        CLog::GetInstance()->Log("midi", 4, "Midi Note sent not enabled on Keyboard", VELMORA_LOG_VALUE(note),
                                 VELMORA_LOG_VALUE(inParentKey));
        return;
    }
    mSoundingNotes[inParentKey] = note;
    key->SendVelocity(velocity);
}

// Silences the note recorded for the pressed key and not the key itself: press 60, drag to 62, and
// the release on 60 sends 0 to 62.
void Keyboard::NoteOffMouse(int inParentKey)
{
    const auto sounding = mSoundingNotes.find(inParentKey);
    KeyboardKey* key = sounding != mSoundingNotes.end() ? GetKey(sounding->second) : nullptr;
    if (key == nullptr)
    {
        CLog::GetInstance()->Log("midi", 4, "Midi Note sent not enabled on Keyboard", VELMORA_LOG_VALUE(inParentKey));
        return;
    }
    key->SendVelocity(0);
    mSoundingNotes.erase(sounding);
}

void Keyboard::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e)
{
    auto* key = dynamic_cast<KeyboardKey*>(widget);
    if (key == nullptr)
        return;
    const int note = key->GetNote();
    NoteOnMouse(note, ComputeVelocity(IsBlackNote(note), false, e.y, key->getHeight()), note);
}

void Keyboard::onSmartComponentMouseUp(SmartComponent* widget, const juce::MouseEvent&)
{
    if (auto* key = dynamic_cast<KeyboardKey*>(widget))
        NoteOffMouse(key->GetNote());
}

// Mouse events keep going to the pressed key during a drag, so the key under the pointer has to be
// searched for.
void Keyboard::onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent& e)
{
    auto* pressed = dynamic_cast<KeyboardKey*>(widget);
    if (pressed == nullptr)
        return;
    const juce::Point<int> point(e.x + pressed->getX(), e.y + pressed->getY());
    KeyboardKey* under = nullptr;
    // Goes from the front child to the back one; the hit test can let a point pass through to a
    // key behind.
    for (int c = getNumChildComponents() - 1; c >= 0; --c)
    {
        juce::Component* child = getChildComponent(c);
        if (child->isVisible() && child->getBounds().contains(point) &&
            child->hitTest(point.x - child->getX(), point.y - child->getY()))
        {
            under = dynamic_cast<KeyboardKey*>(child);
            break;
        }
    }
    // Between keys, or still over the sounding one, nothing changes, so a note is not struck again
    // within its key.
    const auto sounding = mSoundingNotes.find(pressed->GetNote());
    if (under == nullptr || sounding == mSoundingNotes.end() || under->GetNote() == sounding->second)
        return;
    CLog::GetInstance()->Log("gui_event", 2, "Drag kbd - release note ", sounding->second);
    // The old note ends first, because NoteOnMouse overwrites the same map entry. The erase
    // invalidates the iterator, which is not used again.
    NoteOffMouse(pressed->GetNote());
    // e.y is relative to the pressed key, but the keys stand at y 0, so it fits the new key as
    // well. A drag uses the full height for black keys too.
    const int velocity = VelocityFromRatio(static_cast<float>(e.y) / static_cast<float>(under->getHeight()));
    CLog::GetInstance()->Log("gui_event", 2, "Drag event from ", pressed->GetNote(), " to ", under->GetNote(),
                             "(velo:", velocity, ")");
    NoteOnMouse(under->GetNote(), velocity, pressed->GetNote());
}

void Keyboard::onSmartComponentStateChanged(SmartComponent* widget)
{
    if (auto* key = dynamic_cast<KeyboardKey*>(widget))
        SetKeyBoundsForState(*key);
}
}
