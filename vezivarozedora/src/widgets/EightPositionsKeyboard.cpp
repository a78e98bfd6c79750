#include "vezivarozedora/src/widgets/EightPositionsKeyboard.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace
{
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> tokens;
    std::string token;
    for (char c : text)
    {
        if (c == '_')
        {
            tokens.push_back(token);
            token.clear();
        }
        else
            token += c;
    }
    tokens.push_back(token);
    return tokens;
}

// A whole decimal integer, else false.
bool ToInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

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
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}
}

EightPositionsKeyboard::EightPositionsKeyboard(int midiFirst, int nbKeys, KeyTable keys, KeyPlayer player)
    : mMidiFirst(midiFirst), mKeys(std::move(keys)), mPlayer(std::move(player))
{
    CheckKeyTable(mKeys, nbKeys, midiFirst);
}

EightPositionsKeyboard::KeyTable EightPositionsKeyboard::FillMapKeysInfos(const std::string& folder, int nbKeys,
                                                                          int midiFirst, const std::string& sizeFolder)
{
    KeyTable keys;
    for (const auto& entry : SortedEntries(folder))
    {
        std::error_code error;
        if (!entry.is_directory(error))
            continue;
        const std::string name = entry.path().filename().string();
        const std::vector<std::string> tokens = Split(name);
        int note = 0;
        // A folder that names no key note ends the reading, as a foreign folder does.
        if (tokens.size() < 2 || tokens[0] != "key" || !ToInt(tokens[1], note))
        {
            VELMORA_LOG("gui", CLog::kError, "Folder found in EightPositionsKeyboard path is not a key : ", name);
            break;
        }
        if (note < midiFirst || note >= midiFirst + nbKeys)
            continue;
        KeyInfo& key = keys[note];
        for (const auto& file : SortedEntries(entry.path()))
        {
            if (file.is_directory(error))
                continue;
            const std::string path = file.path().string();
            const std::vector<std::string> parts = Split(file.path().stem().string());
            int position = 0;
            int x = 0;
            bool lower = false;
            bool formed = false;
            if (parts.size() >= 5 && parts[1] == "pos" && parts[3] == "x")
            {
                formed = ToInt(parts[2], position) && ToInt(parts[4], x);
                lower = parts[0] == "lower";
            }
            else if (parts.size() >= 4 && parts[0] == "pos" && parts[2] == "x")
                formed = ToInt(parts[1], position) && ToInt(parts[3], x);
            // Positions index eight-entry tables: 1..8 only.
            if (!formed || position < 1 || position > 8)
            {
                keys.clear();
                VELMORA_THROW("EightPositionsKeyboard bitmap name not well formed : "
                              "key_up_MIDI_bounds_POSXSTART_POSXEND " + path);
            }
            const auto index = static_cast<std::size_t>(position - 1);
            (lower ? key.mLowerPaths : key.mUpperPaths)[index] = WithSizeMacro(path, sizeFolder);
            key.mXOffset[index] = x;
        }
    }
    return keys;
}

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
    return (on ? 1 : 0) + (blackBelowDown ? 2 : 0) + (whiteBelowDown ? 4 : 0);
}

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
    if (isBlackKey && !sameRuleForAllKeys)
        ratio /= mBlackKeyRatio;
    return VelocityFromRatio(ratio);
}

void EightPositionsKeyboard::Press(int note, int x, int y, int keyHeight, const juce::Image* blackKeyImage)
{
    const bool black = IsBlackNote(note);
    if (black && !mRatioKnown && blackKeyImage != nullptr)
        SetBlackKeyRatio(DetectBlackKeyRatio(*blackKeyImage));
    NoteOnMouse(note, ComputeVelocity(black, false, y, keyHeight), note);
    PressedKeyState& state = mPressed[note];
    state.mLastX = x;
    state.mLastY = y;
}

void EightPositionsKeyboard::Drag(int pressedNote, int l, int x, int y, int yOnKey, int keyHeight)
{
    const auto found = mPressed.find(pressedNote);
    if (found == mPressed.end() || mKeys.count(l) == 0)
        return;
    PressedKeyState& state = found->second;
    const int m = state.mCurrentNote;
    if (l == m || !ShouldSwitch(l, m, x, state.mLastX, yOnKey, state.mLastY))
        return;
    state.mLastX = x;
    state.mLastY = y;
    VELMORA_LOG("gui_event", CLog::kNotice, "Drag kbd - release note ", m);
    NoteOffMouse(pressedNote);
    const int velocity = ComputeVelocity(IsBlackNote(l), false, yOnKey, keyHeight);
    VELMORA_LOG("gui_event", CLog::kNotice, "Drag event from ", pressedNote, " to ", l, "(velo:", velocity, ")");
    NoteOnMouse(l, velocity, pressedNote);
}

void EightPositionsKeyboard::Release(int pressedNote)
{
    NoteOffMouse(pressedNote);
    mPressed.erase(pressedNote);
}

void EightPositionsKeyboard::NoteOnMouse(int keyNum, int velocity, int parentKey)
{
    if (mKeys.count(keyNum) == 0)
    {
        VELMORA_LOG("midi", CLog::kError, "Midi Note sent not enabled on EightPositionsKeyboard",
                    VELMORA_LOG_VALUE(keyNum), VELMORA_LOG_VALUE(parentKey));
        return;
    }
    mPressed[parentKey].mCurrentNote = keyNum;
    if (mPlayer)
        mPlayer(keyNum, velocity);
}

void EightPositionsKeyboard::NoteOffMouse(int parentKey)
{
    const auto found = mPressed.find(parentKey);
    const int note = found != mPressed.end() ? found->second.mCurrentNote : -1;
    if (mKeys.count(note) == 0)
    {
        VELMORA_LOG("midi", CLog::kError, "Midi Note sent not enabled on EightPositionsKeyboard",
                    VELMORA_LOG_VALUE(note), VELMORA_LOG_VALUE(parentKey));
        return;
    }
    if (mPlayer)
        mPlayer(note, 0);
}
}
