// The bytes a hardware controller receives for an output action and a value.
#include "wrapperlib/src/Midi/HardwareMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::WrapperLib;
using Type = MidiOutputActionType;

// Keeps what a sender puts out, in order and with the message boundaries intact. The span is only
// a view of the sender's bytes, so they are copied; the memory behind it may be gone by the time
// Text() runs.
class RecordingPort : public IMidiOutputPort
{
public:
    void SendMessageNow(std::span<const uint8_t> message) override { mMessages.emplace_back(message.begin(), message.end()); }

    // "F0 00 7F ... F7 | B0 64 34 | ...".
    std::string Text() const
    {
        std::string text;
        for (const auto& message : mMessages)
        {
            if (!text.empty())
                text += " | ";
            for (std::size_t i = 0; i < message.size(); ++i)
            {
                // A blank, two digits and the terminating zero fill the four bytes exactly.
                char hex[4];
                std::snprintf(hex, sizeof(hex), i == 0 ? "%02X" : " %02X", message[i]);
                text += hex;
            }
        }
        return text;
    }

    std::vector<std::vector<uint8_t>> mMessages;
};

// An onValue of -1 stands for none given; the cases then expect 7F as the byte for on. Cases with
// an item list pass 0 as itemId.
MidiOutputAction Action(Type type, int32_t version, uint32_t itemId, std::vector<uint32_t> items = {},
                        int32_t onValue = -1)
{
    MidiOutputAction action;
    action.type = type;
    action.version = version;
    action.paramId = 7;
    action.itemId = itemId;
    action.items = std::move(items);
    action.onValue = onValue;
    return action;
}

// Passes data and length, so a zero byte inside the text still reaches the sender.
ParamValue Text(const std::string& text)
{
    ParamValue value;
    value.SetData(text.data(), text.size());
    return value;
}

// The marker for a missing sender differs from the empty string, which means that a sender ran and
// sent nothing. Cases that expect no bytes therefore also prove that a sender exists.
std::string Send(const MidiOutputAction& action, const ParamValue& value)
{
    RecordingPort port;
    HardwareMessages::Sender sender = HardwareMessages::FindSender(action.type, action.version);
    if (!sender)
        return "<no sender>";
    sender(port, action, value);
    return port.Text();
}

std::string Send(const MidiOutputAction& action, float value)
{
    return Send(action, ParamValue::FromFloat(value));
}

// The bytes of a text, as the display message carries them.
std::string Chars(const std::string& text)
{
    std::string hex;
    for (const char c : text)
    {
        // Without the cast, a character above 0x7F is negative where char is signed and widens to
        // something like FFFFFFC3, which the buffer would cut to FF.
        char byte[4];
        std::snprintf(byte, sizeof(byte), " %02X", static_cast<unsigned char>(c));
        hex += byte;
    }
    return hex;
}

// The first two prefixes end in a blank because the cases append bare digits; kDisplay does not,
// because Chars() puts a blank before each byte.
const std::string kP1 = "F0 00 7F 7F 02 ";
const std::string kP2 = "F0 00 7F 7F 7F 42 02 00 ";
const std::string kDisplay = "F0 00 7F 7F 7F 42 04 00 60 01";
}

TEST(HardwareMessages, ValueLedAndColourMessages)
{
    struct Case
    {
        const char* what;
        MidiOutputAction action;
        float value;
        std::string bytes;
    };
    // The 7-bit values fit value * 128, cut to a whole number and limited to 0 to 127: 0.5 gives
    // 64 (hex 40), 0.99 gives 126.72 and so 7E, 1.0 gives 128 and is limited to 7F. The case at
    // 127/128 tells this from rounding value * 127, which would give 126. LEDs and colours switch
    // on strictly above 0.5. In an item list, 0 is a position without a message of its own, so
    // picking it leaves the others off.
    const Case cases[] = {
        {"p1 value at 1.0", Action(Type::SetValue, 1, 0x15), 1.0f, kP1 + "02 03 15 7F F7"},
        {"p1 value at 0.5", Action(Type::SetValue, 1, 0x15), 0.5f, kP1 + "02 03 15 40 F7"},
        {"p1 value just below the top", Action(Type::SetValue, 1, 0x15), 0.99f, kP1 + "02 03 15 7E F7"},
        {"p1 value at 127/128", Action(Type::SetValue, 1, 0x15), 127.0f / 128.0f, kP1 + "02 03 15 7F F7"},
        {"p1 value negative", Action(Type::SetValue, 1, 0x15), -0.3f, kP1 + "02 03 15 00 F7"},
        {"p1 value NaN", Action(Type::SetValue, 1, 0x15), std::nanf(""), kP1 + "02 03 15 00 F7"},
        {"p1 value huge", Action(Type::SetValue, 1, 0x15), 1e30f, kP1 + "02 03 15 7F F7"},
        {"p1 value onvalue wins", Action(Type::SetValue, 1, 0x15, {}, 9), 0.0f, kP1 + "02 03 15 09 F7"},
        {"p1 masks an item it cannot carry", Action(Type::SetValue, 1, 0x85), 1.0f, kP1 + "02 03 05 7F F7"},
        {"p2 value", Action(Type::SetValue, 2, 0x15), 0.5f, kP2 + "00 15 40 F7"},
        {"p2 item above 127 is not sent", Action(Type::SetValue, 2, 200), 0.5f, ""},
        {"p1 led at exactly 0.5", Action(Type::SetLed, 1, 5), 0.5f, kP1 + "08 03 05 00 F7"},
        {"p1 led above 0.5", Action(Type::SetLed, 1, 5), 0.51f, kP1 + "08 03 05 7F F7"},
        {"p2 led onvalue", Action(Type::SetLed, 2, 5, {}, 3), 0.51f, kP2 + "10 05 03 F7"},
        {"p2 led off", Action(Type::SetLed, 2, 5, {}, 3), 0.5f, kP2 + "10 05 00 F7"},
        {"colour on", Action(Type::SetLedColor, 2, 6, {}, 0x21), 1.0f, kP2 + "11 06 21 F7"},
        {"colour off at 0.5", Action(Type::SetLedColor, 2, 6, {}, 0x21), 0.5f, kP2 + "11 06 00 F7"},
        {"colour without onvalue", Action(Type::SetLedColor, 2, 6), 0.7f, kP2 + "11 06 7F F7"},
        // Item lists: all to 0, then the picked one on.
        {"list picks the middle", Action(Type::SetValue, 2, 0, {3, 5, 7}), 0.5f,
         kP2 + "00 03 00 F7 | " + kP2 + "00 05 00 F7 | " + kP2 + "00 07 00 F7 | " + kP2 + "00 05 7F F7"},
        {"list with onvalue", Action(Type::SetValue, 1, 0, {3, 5, 7}, 0x10), 0.5f,
         kP1 + "02 03 03 00 F7 | " + kP1 + "02 03 05 00 F7 | " + kP1 + "02 03 07 00 F7 | " + kP1 + "02 03 05 10 F7"},
        {"list at 1.0 picks the last", Action(Type::SetLed, 1, 0, {3, 5}), 1.0f,
         kP1 + "08 03 03 00 F7 | " + kP1 + "08 03 05 00 F7 | " + kP1 + "08 03 05 7F F7"},
        {"list at NaN picks the first", Action(Type::SetLed, 1, 0, {3, 5}), std::nanf(""),
         kP1 + "08 03 03 00 F7 | " + kP1 + "08 03 05 00 F7 | " + kP1 + "08 03 03 7F F7"},
        {"list picks all-off", Action(Type::SetLed, 2, 0, {3, 0, 7}), 0.5f, kP2 + "10 03 00 F7 | " + kP2 + "10 07 00 F7"},
        {"colour list colours every item", Action(Type::SetLedColor, 2, 0, {1, 0, 2}, 4), 0.0f,
         kP2 + "11 01 04 F7 | " + kP2 + "11 02 04 F7"},
        {"no item at all", Action(Type::SetValue, 1, 0), 1.0f, ""},
        {"no item for a colour", Action(Type::SetLedColor, 2, 0), 1.0f, ""},
    };
    // Compares the whole recording, so a wrong order fails too. If the picked list item were
    // switched on before the list is cleared, its own clearing message would turn it off again.
    for (const Case& c : cases)
        EXPECT_EQ(Send(c.action, c.value), c.bytes) << c.what;

    // A text value reads as 0.
    EXPECT_EQ(Send(Action(Type::SetValue, 1, 0x15), Text("abc")), kP1 + "02 03 15 00 F7");
}

// Number and value go out as two 7-bit halves, low before high: 0x1234 is 36 * 128 + 52, hence hex
// 34, then 24. The value spans 0 to 16383 and is cut, not rounded: 0.5 gives 8191.5, so 8191,
// which is 63 * 128 + 127, or 7F and 3F. In a key, 5 + 2 * 16384 is number 5 with channel index 2,
// so the status byte is B2. Index 16 does not fit the status byte's low four bits, and nothing is
// sent.
TEST(HardwareMessages, RpnAndNrpnQuartets)
{
    struct Case
    {
        const char* what;
        MidiOutputAction action;
        float value;
        std::string bytes;
    };
    const Case cases[] = {
        {"RPN 0x1234 at 1.0", Action(Type::Rpn, 1, 0x1234), 1.0f, "B0 64 34 | B0 65 24 | B0 26 7F | B0 06 7F"},
        {"NRPN 0x1234 at 0", Action(Type::Nrpn, 2, 0x1234), 0.0f, "B0 62 34 | B0 63 24 | B0 26 00 | B0 06 00"},
        {"RPN at 0.5", Action(Type::Rpn, 1, 0), 0.5f, "B0 64 00 | B0 65 00 | B0 26 7F | B0 06 3F"},
        {"RPN above 1", Action(Type::Rpn, 1, 0x3FFF), 2.0f, "B0 64 7F | B0 65 7F | B0 26 7F | B0 06 7F"},
        {"RPN NaN", Action(Type::Rpn, 1, 1), std::nanf(""), "B0 64 01 | B0 65 00 | B0 26 00 | B0 06 00"},
        {"RPN item list addresses number 0", Action(Type::Rpn, 1, 0, {4, 5}), 1.0f,
         "B0 64 00 | B0 65 00 | B0 26 7F | B0 06 7F"},
        // Configuration keys carry the channel above the number.
        {"RPN key on channel 3", Action(Type::Rpn, 1, 5 + 2 * 16384), 1.0f, "B2 64 05 | B2 65 00 | B2 26 7F | B2 06 7F"},
        {"NRPN key on channel 16", Action(Type::Nrpn, 1, 0x3FFF + 15 * 16384), 0.0f,
         "BF 62 7F | BF 63 7F | BF 26 00 | BF 06 00"},
        {"key beyond channel 16", Action(Type::Rpn, 1, 16 * 16384), 1.0f, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Send(c.action, c.value), c.bytes) << c.what;
}

TEST(HardwareMessages, DisplayLines)
{
    const std::string a40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    struct Case
    {
        const char* what;
        std::string text;
        std::string line1;
        std::string line2;
    };
    const Case cases[] = {
        {"two lines", "Cutoff:\n440 Hz", "Cutoff:", "440 Hz" + std::string(10, ' ')},
        {"40 characters", a40, a40.substr(0, 16), a40.substr(16, 16)},
        {"short", "short", "short", std::string(16, ' ')},
        {"feed after a full line 1", a40.substr(0, 16) + "\nabc", a40.substr(0, 16), "abc" + std::string(13, ' ')},
        {"second feed ends line 2", a40.substr(0, 16) + "\n\nabc", a40.substr(0, 16), std::string(16, ' ')},
        {"line 2 cut at its feed", "a\nbc\nde", "a", "bc" + std::string(14, ' ')},
        {"empty line 1", "\nabc", "", "abc" + std::string(13, ' ')},
        {"ends at a zero byte", std::string("abc\0def", 7), "abc", std::string(16, ' ')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string line1;
        std::string line2;
        HardwareMessages::SplitDisplayText(c.text, line1, line2);
        EXPECT_EQ(line1, c.line1);
        EXPECT_EQ(line2, c.line2);
        // Ties the message to the split: each line's characters close with 00, and 02 comes before
        // the second line. A line that a masked byte ends early is not padded again: further down,
        // x followed by 0x80 sends 78 and then 00.
        EXPECT_EQ(Send(Action(Type::Lcd, 2, 0), Text(c.text)), kDisplay + Chars(c.line1) + " 00 02" + Chars(c.line2) + " 00 F7");
    }

    std::string tenBlanks;
    for (int i = 0; i < 10; ++i)
        tenBlanks += " 20";
    EXPECT_EQ(Send(Action(Type::Lcd, 2, 0), Text("Cutoff:\n440 Hz")),
              kDisplay + " 43 75 74 6F 66 66 3A 00 02 34 34 30 20 48 7A" + tenBlanks + " 00 F7");
    // Bytes of 0x80 and more are masked; one that masks to 0 ends its line.
    EXPECT_EQ(Send(Action(Type::Lcd, 2, 0), Text("\xC3\xA9t\xC3\xA9\nx\x80yz")),
              kDisplay + " 43 29 74 43 29 00 02 78 00 F7");
    // Nothing for a float, an empty text or a text that is only a zero byte.
    EXPECT_EQ(Send(Action(Type::Lcd, 2, 0), 1.0f), "");
    EXPECT_EQ(Send(Action(Type::Lcd, 2, 0), Text("")), "");
    // Built by count, because a literal holding just a zero byte would arrive as an empty string
    // and repeat the check above.
    EXPECT_EQ(Send(Action(Type::Lcd, 2, 0), Text(std::string(1, '\0'))), "");
}

TEST(HardwareMessages, SenderTableFollowsWhatTheHardwareSpeaks)
{
    struct Case
    {
        Type type;
        bool protocol1;
        bool protocol2;
    };
    // Colour and display messages have a sender in version 2 alone; SendCurrentValues and the
    // value 7 have none in either version.
    const Case cases[] = {
        {Type::SetValue, true, true}, {Type::SetLed, true, true}, {Type::SetLedColor, false, true},
        {Type::Lcd, false, true},     {Type::SendCurrentValues, false, false}, {Type::Rpn, true, true},
        {Type::Nrpn, true, true},     {static_cast<Type>(7), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(HardwareMessages::HasSender(c.type, 1), c.protocol1);
        EXPECT_EQ(HardwareMessages::HasSender(c.type, 2), c.protocol2);
        // 0 and 3 lie just outside the two versions and must find nothing, even for types that
        // both versions know.
        EXPECT_FALSE(HardwareMessages::HasSender(c.type, 0));
        EXPECT_FALSE(HardwareMessages::HasSender(c.type, 3));
    }
}
