/*
 * Turns a parameter value and its output action into MIDI bytes and hands them to the port. A
 * caller gets a function from FindSender by action type and protocol version, and the table behind
 * it leads to the SysEx senders or to the RPN/NRPN sequence. SetValue, SetLed and SetLedColor
 * reduce the value to one 7-bit byte and share SendItem, which picks the protocol layout, while
 * DisplayString builds its own message from text. SysEx messages leave through SendMidiMessage,
 * which also logs their bytes; control changes go straight to the port.
 */
#include "wrapperlib/src/Midi/HardwareMessages.h"

#include "basictools/CLog.h"

#include <array>

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "midi";

constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr uint8_t kDataMask = 0x7F;
constexpr uint8_t kOn = 127;
// Manufacturer identifier that follows F0 in every message.
constexpr std::array<uint8_t, 3> kMaker = {0x00, 0x7F, 0x7F};

constexpr uint8_t kControlChange = 0xB0;
constexpr uint32_t kRpnKeyChannelStride = 16384;
constexpr uint32_t kMidiChannels = 16;
constexpr float kMax14Bit = 16383.0f;

// Message kinds of the two SysEx layouts.
constexpr uint8_t kP1Value = 0x02;
constexpr uint8_t kP1Led = 0x08;
constexpr uint8_t kP2Value = 0x00;
constexpr uint8_t kP2Led = 0x10;
constexpr uint8_t kP2LedColor = 0x11;

// int(v * 128) held to 0..127, NaN as 0.
uint8_t ValueByte(float v)
{
    // 0.5 gives 64; 1.0 gives 128, which the upper test lowers to 127. The tests precede the cast
    // because casting NaN or an out-of-range float to an integer is undefined.
    const float scaled = v * 128.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 127.0f)
        return 127;
    return static_cast<uint8_t>(scaled);
}

// clamp(int(n * v), 0, n - 1), NaN as 0.
std::size_t ItemIndex(std::size_t count, float v)
{
    // With 4 items 0.5 gives 2 and 1.0 gives 3. The count must be at least 1, since count - 1
    // wraps around at 0; SendItemList returns on an empty list before it gets here.
    const float scaled = static_cast<float>(count) * v;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= static_cast<float>(count - 1))
        return count - 1;
    return static_cast<std::size_t>(scaled);
}

uint8_t OnByte(const MidiOutputAction& action)
{
    // A negative onValue means none is set; 0 is a real value and goes out as 0.
    return action.onValue >= 0 ? static_cast<uint8_t>(action.onValue & kDataMask) : kOn;
}

std::string JoinItems(const std::vector<uint32_t>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            text += ",";
        text += std::to_string(items[i]);
    }
    return text;
}

// One item message in the layout of the protocol. Protocol 1 masks id and value to 7 bits;
// protocol 2 carries them as they are, so an item it cannot carry is not sent at all.
void SendItem(IMidiOutputPort& port, int32_t protocol, uint8_t p1Kind, uint8_t kP2Value, uint32_t itemId, uint8_t byte)
{
    if (protocol == 1)
    {
        const std::array<uint8_t, 10> message = {kSysExStart, kMaker[0], kMaker[1], kMaker[2], 0x02, p1Kind, 0x03,
                                                 static_cast<uint8_t>(itemId & kDataMask),
                                                 static_cast<uint8_t>(byte & kDataMask), kSysExEnd};
        HardwareMessages::SendMidiMessage(port, message);
        return;
    }
    if (itemId > kDataMask)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, "Item ", itemId,
                                 " cannot be sent with protocol version 2: items are 0 to 127.");
        return;
    }
    // Inside this function kP2Value is the parameter, which hides the constant of that name, so
    // the ninth byte is the kind the caller passed, such as kP2Led.
    const std::array<uint8_t, 12> message = {kSysExStart, kMaker[0], kMaker[1], kMaker[2], 0x7F, 0x42, 0x02, 0x00,
                                             kP2Value, static_cast<uint8_t>(itemId),
                                             static_cast<uint8_t>(byte & kDataMask), kSysExEnd};
    HardwareMessages::SendMidiMessage(port, message);
}

// Log texts of the list case: "<sender>: set itemids [<items><allOff>" and
// "<sender>: set itemid <item><on><byte>".
struct ListTexts
{
    const char* sender;
    const char* allOff;
    const char* on;
};

// The list case of SetValue and SetLed: every item to 0, then the item the value picks to on
// (an "all_items_off" entry picked leaves them all at 0).
void SendItemList(IMidiOutputPort& port, int32_t protocol, uint8_t p1Kind, uint8_t kP2Value,
                  const MidiOutputAction& action, float v, const ListTexts& texts)
{
    const std::vector<uint32_t>& items = action.items;
    if (items.empty())
        return;
    CLog* log = CLog::GetInstance();
    log->Log(kLogChannel, CLog::kDebug, texts.sender, ": set itemids [", JoinItems(items), texts.allOff);
    // The zeros go first: the other way round, the picked item would be cleared again by its own
    // 0. An entry of 0 stands for all items off and has no hardware item to clear.
    for (const uint32_t item : items)
    {
        if (item != 0)
            SendItem(port, protocol, p1Kind, kP2Value, item, 0);
    }
    // With items {5, 0, 9} a value of 0.2 picks 5, 0.5 picks the 0 entry and so leaves everything
    // off, and 1.0 picks 9.
    const uint32_t selected = items[ItemIndex(items.size(), v)];
    if (selected == 0)
        return;
    const uint8_t on = OnByte(action);
    log->Log(kLogChannel, CLog::kDebug, texts.sender, ": set itemid ", selected, texts.on, static_cast<int>(on));
    SendItem(port, protocol, p1Kind, kP2Value, selected, on);
}

// A Sender has no protocol parameter, so this wrapper and the next three fix it to 1 or 2 to fit
// SetValue and SetLed into the table.
void SetValue1(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value)
{
    HardwareMessages::SetValue(1, port, action, value);
}
void SetValue2(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value)
{
    HardwareMessages::SetValue(2, port, action, value);
}
void SetLed1(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value)
{
    HardwareMessages::SetLed(1, port, action, value);
}
void SetLed2(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value)
{
    HardwareMessages::SetLed(2, port, action, value);
}

// [type][version - 1]; send_current_values is handled by the manager before the table.
constexpr std::array<std::array<HardwareMessages::Sender, 2>, MidiOutputAction::kTypeCount> kSenders = {{
    {SetValue1, SetValue2},
    {SetLed1, SetLed2},
    {nullptr, HardwareMessages::SetLedColor},
    {nullptr, HardwareMessages::DisplayString},
    {nullptr, nullptr},
    {HardwareMessages::SendRpn, HardwareMessages::SendRpn},
    {HardwareMessages::SendNrpn, HardwareMessages::SendNrpn},
}};

void SendParameterNumber(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value, bool nrpn)
{
    const float v = value.GetFloat();
    // Clamped to 0..1, with NaN caught by the negated test and taken as 0, so value14 cannot
    // exceed 16383.
    const float held = !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);
    // 0.5 gives 8191 (8191.5 cut off), sent as MSB 63 and LSB 127, since 63 * 128 + 127 = 8191.
    const auto value14 = static_cast<uint32_t>(held * kMax14Bit);
    // Key 32773 is 2 * 16384 + 5: channel 2 counted from 0, parameter number 5.
    const uint32_t channel = action.itemId / kRpnKeyChannelStride;
    const uint32_t number = action.itemId % kRpnKeyChannelStride;
    // Tested before the status byte is built: 16 or-ed into 0xB0 leaves 0xB0, so the message would
    // go to the first channel.
    if (channel >= kMidiChannels)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, nrpn ? "NRPN" : "RPN", " key ", action.itemId,
                                 " lies beyond MIDI channel 16: nothing sent.");
        return;
    }
    CLog::GetInstance()->Log(kLogChannel, CLog::kNotice, "==> MSB : ", value14 >> 7, " LSB : ", value14 & kDataMask,
                             " / Param : ", action.itemId, " / ValueNorm : ", v, " / Data Sent : ", value14);
    const auto status = static_cast<uint8_t>(kControlChange | channel);
    // The parameter number has to arrive before the data, which applies to the number selected
    // last. 0x62/0x63 select an NRPN and 0x64/0x65 an RPN, LSB first. With the data MSB last, a
    // device that acts on 0x06 already holds the new LSB.
    const std::array<std::array<uint8_t, 3>, 4> messages = {{
        {status, static_cast<uint8_t>(nrpn ? 0x62 : 0x64), static_cast<uint8_t>(number & kDataMask)},
        {status, static_cast<uint8_t>(nrpn ? 0x63 : 0x65), static_cast<uint8_t>(number >> 7)},
        {status, 0x26, static_cast<uint8_t>(value14 & kDataMask)},
        {status, 0x06, static_cast<uint8_t>(value14 >> 7)},
    }};
    for (const auto& message : messages)
        port.SendMessageNow(message);
}
}

HardwareMessages::Sender HardwareMessages::FindSender(MidiOutputActionType type, int32_t version)
{
    // The unsigned cast lets one comparison reject both a type past the table and a negative one.
    // The type's number is the row, so the rows of kSenders must keep the numeric order of
    // MidiOutputActionType.
    const auto index = static_cast<uint64_t>(type);
    if (index >= kSenders.size() || (version != 1 && version != 2))
        return nullptr;
    return kSenders[index][static_cast<std::size_t>(version - 1)];
}

void HardwareMessages::SetValue(int32_t protocol, IMidiOutputPort& port, const MidiOutputAction& action,
                                const ParamValue& value)
{
    const float v = value.GetFloat();
    if (action.itemId != 0)
    {
        // A configured onValue replaces the value: the item then gets the same byte for 0.1 as for
        // 0.9. Otherwise the value is scaled, 0.25 giving 32.
        const uint8_t byte = action.onValue >= 0 ? OnByte(action) : ValueByte(v);
        CLog::GetInstance()->Log(kLogChannel, CLog::kDebug, "SetValue: itemid ", action.itemId, ", value ",
                                 static_cast<int>(byte), " (float val: ", v, ")");
        SendItem(port, protocol, kP1Value, kP2Value, action.itemId, byte);
        return;
    }
    SendItemList(port, protocol, kP1Value, kP2Value, action, v, {"SetValue", "] values to 0.", " value to "});
}

void HardwareMessages::SetLed(int32_t protocol, IMidiOutputPort& port, const MidiOutputAction& action,
                              const ParamValue& value)
{
    const float v = value.GetFloat();
    if (action.itemId != 0)
    {
        // An LED is on strictly above 0.5; exactly 0.5 and NaN turn it off.
        const uint8_t byte = v > 0.5f ? OnByte(action) : 0;
        CLog::GetInstance()->Log(kLogChannel, CLog::kDebug, "SetLed: itemid ", action.itemId, ", LED value ",
                                 static_cast<int>(byte), " (float val: ", v, ")");
        SendItem(port, protocol, kP1Led, kP2Led, action.itemId, byte);
        return;
    }
    SendItemList(port, protocol, kP1Led, kP2Led, action, v, {"SetLed", "] LEDs to 0.", " LED to "});
}

void HardwareMessages::SetLedColor(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value)
{
    const float v = value.GetFloat();
    const uint8_t colour = OnByte(action);
    if (action.itemId != 0)
    {
        const uint8_t byte = v > 0.5f ? colour : 0;
        CLog::GetInstance()->Log(kLogChannel, CLog::kDebug, "SetLedColor: itemid ", action.itemId, ", LED color",
                                 static_cast<int>(byte), " (float val: ", v, ")");
        // The protocol 1 kind is passed as 0 and not read, since protocol 2 is fixed here;
        // kSenders has no version 1 entry for this function.
        SendItem(port, 2, 0, kP2LedColor, action.itemId, byte);
        return;
    }
    if (action.items.empty())
        return;
    // The colour goes to every item of the group; the value picks none.
    CLog::GetInstance()->Log(kLogChannel, CLog::kDebug, "SetLed: set itemids [", JoinItems(action.items),
                             "] LEDs color to ", static_cast<int>(colour));
    for (const uint32_t item : action.items)
    {
        if (item != 0)
            SendItem(port, 2, 0, kP2LedColor, item, colour);
    }
}

void HardwareMessages::SplitDisplayText(std::string_view text, std::string& line1, std::string& line2)
{
    text = text.substr(0, text.find('\0'));
    line1.clear();
    line2.clear();
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] != '\n' && line1.size() < kDisplayLineWidth)
        line1 += text[pos++];
    // The line feed that ends line 1, also one right after a full line 1.
    if (pos < text.size() && text[pos] == '\n')
        ++pos;
    while (pos < text.size() && text[pos] != '\n' && line2.size() < kDisplayLineWidth)
        line2 += text[pos++];
    line2.resize(kDisplayLineWidth, ' ');
}

void HardwareMessages::DisplayString(IMidiOutputPort& port, const MidiOutputAction&, const ParamValue& value)
{
    if (value.IsFloat())
        return;
    // The buffer need not end in a zero byte: the length comes from GetSize, and the search for a
    // zero stays within it.
    const std::string_view bytes(static_cast<const char*>(value.GetData()), static_cast<std::size_t>(value.GetSize()));
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    CLog::GetInstance()->Log(kLogChannel, CLog::kDebug, "DisplayString: value ", text);
    if (text.empty())
        return;
    std::string line1;
    std::string line2;
    SplitDisplayText(text, line1, line2);

    // Header, two lines of at most 16 characters each with its terminator, end.
    std::array<uint8_t, 14 + 2 * kDisplayLineWidth> message{};
    std::size_t size = 0;
    for (const uint8_t byte : {kSysExStart, kMaker[0], kMaker[1], kMaker[2], uint8_t{0x7F}, uint8_t{0x42},
                               uint8_t{0x04}, uint8_t{0x00}, uint8_t{0x60}, uint8_t{0x01}})
        message[size++] = byte;
    // A character that masks to 0 would end the line early on the display, so the line ends there.
    const auto appendLine = [&](const std::string& line) {
        for (std::size_t i = 0; i < line.size() && i < kDisplayLineWidth; ++i)
        {
            // The mask keeps text bytes below 0x80, since a higher byte inside a SysEx message
            // would be read as a status byte. Both 0x00 and 0x80 mask to 0.
            const auto masked = static_cast<uint8_t>(static_cast<uint8_t>(line[i]) & kDataMask);
            if (masked == 0)
                break;
            message[size++] = masked;
        }
    };
    appendLine(line1);
    message[size++] = 0x00;
    message[size++] = 0x02;
    appendLine(line2);
    message[size++] = 0x00;
    message[size++] = kSysExEnd;
    SendMidiMessage(port, std::span<const uint8_t>(message.data(), size));
}

void HardwareMessages::SendRpn(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value)
{
    SendParameterNumber(port, action, value, false);
}

void HardwareMessages::SendNrpn(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value)
{
    SendParameterNumber(port, action, value, true);
}

void HardwareMessages::SendMidiMessage(IMidiOutputPort& port, std::span<const uint8_t> message)
{
    CLog* log = CLog::GetInstance();
    // Asked first so that the hex text is built only when it will be logged.
    if (log->IsEnabled(kLogChannel, CLog::kDebug))
        log->Log(kLogChannel, CLog::kDebug, HexBytes(message));
    port.SendMessageNow(message);
}

std::string HardwareMessages::HexBytes(std::span<const uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const uint8_t byte : bytes)
    {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
        text += ' ';
    }
    return text;
}
}
