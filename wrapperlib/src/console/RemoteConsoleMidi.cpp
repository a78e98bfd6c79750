// The console's MIDI commands (midi, note, cc), which play into the instrument's input as a
// VST 3 host delivers MIDI, and the import of exported files.
#include "wrapperlib/src/console/RemoteConsole.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace Velmora::WrapperLib
{
namespace
{
// An edit the host is told of by a refresh of its values, never as its own automation.
constexpr uint32_t kQuietWrite = 8;
// VST 3 controller numbers of the two messages that are not controllers in MIDI.
constexpr int32_t kAfterTouchController = 128;
constexpr int32_t kPitchBendController = 129;
// These two are ordinary controllers within 0..127. SendMidiMessage plays them as triggers, and
// Note builds its "all" message from 123.
constexpr int32_t kAllSoundsOffController = 120;
constexpr int32_t kAllNotesOffController = 123;

// Indexed by note % 12. Only sharps are spelled, so a flat such as "Db3" matches no name and is
// then refused as a number.
const char* const kPitchClasses[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

enum class MidiSend
{
    kSent,
    kFull,
    kSysEx,
    kSystem,
    kNoInput,
};

// Changes A to Z only, whatever the locale; bytes above 0x7F in a path or name stay as they are.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Knows lower-case digits only and gives -1 for anything else, so callers lower the text first.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
}

// Reads as std::stoi does: leading blanks are skipped and text behind the digits is ignored, so
// "12x" gives 12. The exception text becomes the end of the caller's error reply.
int RemoteConsole::ParseRangedInt(const std::string& text, int highest)
{
    // Channels pass 15 and the data bytes 127; the cap keeps results within seven bits even if a
    // caller asks for more.
    const int limit = std::min(highest, 127);
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin)
        throw std::invalid_argument("invalid stoi argument");
    // Where long has 64 bits, a number can overflow int without ERANGE, hence the two extra
    // comparisons.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        throw std::out_of_range("stoi argument out of range");
    if (value < 0 || value > limit)
        throw std::out_of_range("must be between 0 and " + std::to_string(limit) + ".");
    return static_cast<int>(value);
}

// The caller's vector is touched only after the whole text has passed, so an error leaves it
// unchanged. "903C40" gives the bytes 0x90, 0x3C, 0x40.
std::string RemoteConsole::ParseMidiHex(const std::string& text, std::vector<uint8_t>& bytes)
{
    const std::string lower = LowerAscii(text);
    if (lower.empty())
        return "Error: empty midi message.";
    // Checked before the conversion below, which would otherwise calculate with the -1 of a bad
    // digit.
    for (char c : lower)
        if (HexDigit(c) < 0)
            return "Error: bad midi message: " + lower;
    if (lower.size() % 2 != 0)
        return "Error: bad midi message size (should be even): " + lower;
    bytes.clear();
    for (std::size_t i = 0; i < lower.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(HexDigit(lower[i]) * 16 + HexDigit(lower[i + 1])));
    return {};
}

// Reads bytes[0] unasked, so size must be at least 1. Running status is not supported: a message
// that starts with a data byte is an error.
std::string RemoteConsole::MidiMessageLength(const uint8_t* bytes, std::size_t size, std::size_t& length)
{
    const uint8_t status = bytes[0];
    if (status < 0x80)
        return "Error: bad midi message : should start with a status byte";
    // SysEx has no fixed length; it runs up to and including the first F7, so f0 01 02 f7 has
    // length 4.
    if (status == 0xF0)
    {
        for (std::size_t i = 1; i < size; ++i)
            if (bytes[i] == 0xF7)
            {
                length = i + 1;
                return {};
            }
        return "Error: Unfinished SysEx: missing F7.";
    }
    // Note, pressure per key, controller, pitch bend and F2 messages take two data bytes; C0, D0,
    // F1 and F3 kinds take one; the other system messages take none.
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2)
        length = 3;
    else if (status < 0xE0 || status == 0xF1 || status == 0xF3)
        length = 2;
    else
        length = 1;
    // Catches a message cut off at the end of the input: 90 3c needs three bytes and has two.
    if (length > size)
        return "Error: bad midi message: length does not match status byte.";
    return {};
}

std::string RemoteConsole::SendMidiBytes(const std::vector<uint8_t>& bytes)
{
    // The whole string is read first, so a full input can say how much of it went.
    std::vector<std::pair<std::size_t, std::size_t>> messages;
    // A read error is kept until the end, so the complete messages before the broken one are still
    // sent. With 90 3c 40 90 the note is played and the length error is returned.
    std::string readError;
    // Advances on every pass, because a length that was read without error is at least 1 and fits
    // in what remains.
    for (std::size_t at = 0; at < bytes.size();)
    {
        std::size_t length = 0;
        readError = MidiMessageLength(bytes.data() + at, bytes.size() - at, length);
        if (!readError.empty())
            break;
        messages.emplace_back(at, length);
        at += length;
    }
    for (std::size_t i = 0; i < messages.size(); ++i)
    {
        const auto [at, length] = messages[i];
        const uint8_t status = bytes[at];
        // The refusal comes when its turn is reached, so channel messages ahead of it have already
        // been played.
        if (status == 0xF0)
            return "Error: SysEx is not accepted by the plug-in's MIDI input.";
        if (status > 0xF0)
            return "Error: system messages are not accepted by the plug-in's MIDI input.";
        // The index equals the number of messages already accepted: if the third of five fails,
        // the reply says "2 of 5".
        if (!SendMidiMessage(bytes.data() + at, length))
            return "Error: the MIDI input is full: " + std::to_string(i) + " of " + std::to_string(messages.size()) +
                   " messages sent.";
    }
    return readError;
}

// Takes channel messages only, since SendMidiBytes has refused 0xF0 and above. False is returned
// just on the note and key pressure path; a program change or controller that the plug-in has no
// parameter for counts as sent.
bool RemoteConsole::SendMidiMessage(const uint8_t* message, std::size_t length)
{
    // The high half of the status byte is the kind and the low half the channel: 0x93 is a note on
    // for channel 3.
    const uint8_t kind = message[0] & 0xF0;
    const int32_t channel = message[0] & 0x0F;
    // The hex text may hold data bytes above 0x7F, which nothing has checked so far; the mask
    // brings them into 0..127. A byte that the message does not have reads as 0.
    const uint8_t first = length > 1 ? (message[1] & 0x7F) : 0;
    const uint8_t second = length > 2 ? (message[2] & 0x7F) : 0;
    if (kind == 0x80 || kind == 0x90 || kind == 0xA0)
    {
        // Notes and key pressure are the host's events: they go to every slot's input, where the
        // audio thread plays them with the host's own.
        ProcessDataManager* exchange = mController->GetProcessDataManager();
        if (exchange == nullptr)
            return false;
        Processor::VelmoraMIDIPacket packet{};
        // The three kinds handled here all have two data bytes, so the length is fixed and the
        // status goes on with its channel.
        packet.mStatus = message[0];
        packet.mData1 = first;
        packet.mData2 = second;
        packet.mLength = 3;
        return exchange->PushHostMidi(packet);
    }
    if (kind == 0xC0)
    {
        // A host turns program changes into the program change parameter of the channel.
        const int32_t programs = mController->GetReservedIds().GetVst(ReservedIdTables::Vst::kVSTProgramChange0);
        // An id of -1 means there is no such parameter. Otherwise the channels' ids follow one
        // another, and program 0..127 is spread over 0..1.
        if (programs != -1)
            mController->setParamNormalized(static_cast<uint32_t>(programs + channel), first / 127.0);
        return true;
    }
    // These are the values for a real controller message: b0 4a 40 gives controller 74 and 64 /
    // 127, about 0.504. The next two branches replace them.
    int32_t controller = first;
    float value = second / 127.0f;
    if (kind == 0xD0)
    {
        controller = kAfterTouchController;
        value = first / 127.0f;
    }
    else if (kind == 0xE0)
    {
        controller = kPitchBendController;
        // Pitch bend sends its low seven bits first. The centre, e0 00 40, becomes 64 << 7 = 8192,
        // and 8192 / 16383 is about 0.5.
        value = static_cast<float>((second << 7) | first) / 16383.0f;
    }
    Steinberg::Vst::ParamID id = 0;
    // Asks the controller's own MIDI mapping, as a host does. Without an assignment id holds no
    // useful value, so the message ends here.
    if (mController->getMidiControllerAssignment(0, static_cast<Steinberg::int16>(channel),
                                                 static_cast<Steinberg::Vst::CtrlNumber>(controller),
                                                 id) != Steinberg::kResultOk)
        return true;
    // Tested for kNoParam first, because without helper parameters there is no range to compare
    // the id with.
    const uint32_t firstHelper = mController->GetParamDescriptors().GetFirstMIDICCHelperVstIndex();
    if (firstHelper != ParamIds::kNoParam && ParamIds::IsInMidiCCHelperRange(firstHelper, id))
    {
        // A controller without a parameter of its own: its MIDI assignments move their targets.
        mController->setParamNormalized(id, value);
        return true;
    }
    // The parameter moves as the host's controller would move it: stored quietly (the host reads
    // the value back), and the engine told through the exchange's queue.
    mController->performEdit(kQuietWrite, id, ParamValue::FromFloat(value));
    // A parameter that the engine does not use has only its stored value changed.
    if (mController->GetParamDescriptors().GetDescriptor(id).mSendToEngine)
    {
        // The value in the message does not matter to the engine here: "note off 0 all" sends 0,
        // and the engine still gets 1 and then 0. Returning to 0 makes the next trigger a change
        // again.
        if (controller == kAllNotesOffController || controller == kAllSoundsOffController)
        {
            // Triggers: heard on the way up, then ready again.
            mController->SendInternalParamDataToProcessor(id, ParamValue::FromFloat(1.0f));
            mController->performEdit(kQuietWrite, id, ParamValue::FromFloat(0.0f));
            mController->SendInternalParamDataToProcessor(id, ParamValue::FromFloat(0.0f));
        }
        else
        {
            mController->SendInternalParamDataToProcessor(id, ParamValue::FromFloat(value));
        }
    }
    return true;
}

// Bad digits or an odd count stop the command before anything is played; a malformed message
// further along does not hold back the ones before it.
std::string RemoteConsole::Midi(const std::string& hexDigits)
{
    std::vector<uint8_t> bytes;
    std::string error = ParseMidiHex(hexDigits, bytes);
    if (!error.empty())
        return error;
    return SendMidiBytes(bytes);
}

// Token 0 is the command, 1 is on or off, 2 the channel, and the pairs start at 3. All pairs are
// read before the first is sent, so one bad note means that none is played.
std::string RemoteConsole::Note(const std::vector<std::string>& tokens)
{
    const std::string countError =
        "Error: incorrect number of arguments in command 'note'.\nusage:\n" + GetHelpTable().at("note").mUsage;
    // Four tokens is the shortest valid form, "note off 0 all".
    if (tokens.size() < 4)
        return countError;
    const bool on = tokens[1] == "on";
    if (!on && tokens[1] != "off")
        return "Error: expected 'on' or 'off' after 'note'";
    int channel = 0;
    try
    {
        channel = ParseRangedInt(tokens[2], 15);
    }
    catch (const std::exception& e)
    {
        return std::string("Error: bad channel: ") + e.what();
    }
    // Sent as a controller message, not as 128 note offs: on channel 2 the bytes are b2 7b 00.
    if (tokens[3] == "all")
    {
        if (on)
            return "Error: can't use 'all' for note on. Only note off.";
        if (tokens.size() != 4)
            return countError;
        return SendMidiBytes({static_cast<uint8_t>(0xB0 + channel), static_cast<uint8_t>(kAllNotesOffController), 0});
    }
    // Three leading tokens plus pairs make an odd count: "note on 0 C3 100" has 5 and a second
    // pair makes 7.
    if (tokens.size() < 5 || tokens.size() % 2 == 0)
        return countError;
    // Filled on first use and kept. Octaves start at -2, so 0 is "C-2", 60 is 60 / 12 - 2 = 3 and
    // thus "C3", and 127 is "G8".
    if (mNoteNames.empty())
        for (int note = 0; note < 128; ++note)
            mNoteNames.emplace(std::string(kPitchClasses[note % 12]) + std::to_string(note / 12 - 2),
                               static_cast<uint8_t>(note));
    std::vector<uint8_t> bytes;
    const auto status = static_cast<uint8_t>((on ? 0x90 : 0x80) + channel);
    try
    {
        for (std::size_t i = 3; i + 1 < tokens.size(); i += 2)
        {
            // Names are tried first, with exact case. They begin with a letter, so a plain number
            // cannot be mistaken for one.
            const auto named = mNoteNames.find(tokens[i]);
            const int note = named != mNoteNames.end() ? named->second : ParseRangedInt(tokens[i], 127);
            const int velocity = ParseRangedInt(tokens[i + 1], 127);
            // Each pair repeats the status byte, since MidiMessageLength refuses a message without
            // one.
            bytes.insert(bytes.end(), {status, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)});
        }
    }
    catch (const std::exception& e)
    {
        return std::string("Error: bad note/velo : ") + e.what();
    }
    return SendMidiBytes(bytes);
}

// The command and channel plus pairs make an even count. "cc 0 74 64 71 0" has 6 tokens and
// becomes b0 4a 40 b0 47 00, sent only if all the pairs are valid.
std::string RemoteConsole::ControlChange(const std::vector<std::string>& tokens)
{
    if (tokens.size() < 4 || tokens.size() % 2 != 0)
        return "Error: incorrect number of arguments in command 'cc'.\nusage:\n" + GetHelpTable().at("cc").mUsage;
    int channel = 0;
    try
    {
        channel = ParseRangedInt(tokens[1], 15);
    }
    catch (const std::exception& e)
    {
        return std::string("Error: bad channel: ") + e.what();
    }
    std::vector<uint8_t> bytes;
    try
    {
        for (std::size_t i = 2; i + 1 < tokens.size(); i += 2)
        {
            const int number = ParseRangedInt(tokens[i], 127);
            const int value = ParseRangedInt(tokens[i + 1], 127);
            bytes.insert(bytes.end(), {static_cast<uint8_t>(0xB0 + channel), static_cast<uint8_t>(number),
                                       static_cast<uint8_t>(value)});
        }
    }
    catch (const std::exception& e)
    {
        return std::string("Error: bad cc/value: ") + e.what();
    }
    return SendMidiBytes(bytes);
}

// The extension, in any case, picks the importer. Success is the empty string.
std::string RemoteConsole::Import(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path file(path);
    // A relative path would be resolved against the working directory of the host process, which
    // the client does not know.
    if (!file.is_absolute())
        return "Error: import needs an absolute path: " + path;
    // Links are followed; anything but a regular file (a folder, a FIFO, a device) is refused
    // before it is opened, so nothing here can wait on it.
    std::error_code error;
    // With the error code overload a missing file gives another type instead of an exception, and
    // so gets this same reply.
    if (fs::status(file, error).type() != fs::file_type::regular)
        return "Error: not a file: " + path;
    const std::string failed = "Error: An error occured while importing " + path;
    const std::string extension = LowerAscii(file.extension().string());
    VeziVarozedOra::Preset::IPresetManager* presets = mController->GetPresetManager();
    if (extension == ".syx")
    {
        // Counted as tried; no converter of SysEx dumps into presets exists.
        if (presets != nullptr)
            presets->AddUsageKey("Preset", "Import Sysex", 1);
        return "Error: The Sysex file could not be converted.";
    }
    if (extension == ".vplst" || extension == ".tnconcert" || extension == ".tnplaylist")
    {
        auto* browser = presets != nullptr ? presets->FindBrowserController() : nullptr;
        if (browser == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        // Playlists have an importer of their own; the other two extensions both go in as
        // projects.
        const bool imported = extension == ".tnplaylist" ? browser->GetPlaylistController().ImportPlaylistBundle(path)
                                                         : browser->GetProjectManager().ImportProject(file);
        return imported ? std::string() : failed;
    }
    if (presets == nullptr)
        return failed;
    presets->AddUsageKey("Preset", "Import Files", 1);
    // Any other extension ends up here, and ImportBundle decides whether it can read the file.
    std::vector<VeziVarozedOra::PresetData> records;
    const bool imported = presets->ImportBundle(path, records);
    // What was read goes into the library even when another member was refused; a preset that
    // could not be written (a full disk) fails the import as a refused one does.
    const bool stored = records.empty() || presets->AddPresetsToDataBase(std::move(records), true);
    if (!imported)
        CLog::GetInstance()->Log("external", CLog::kWarning, "Remote console: import of ", path, " refused");
    else if (!stored)
        CLog::GetInstance()->Log("external", CLog::kWarning, "Remote console: presets of ", path, " not saved");
    return imported && stored ? std::string() : failed;
}
}
