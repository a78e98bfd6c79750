#pragma once

#include "wrapperlib/src/Midi/IMidiOutputPort.h"
#include "wrapperlib/src/Midi/MidiOutputAction.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Velmora::WrapperLib
{
// The messages a hardware controller understands for one output action and one parameter value:
// SysEx messages of protocol versions 1 and 2 (values, LEDs, LED colours, the two-line display)
// and RPN/NRPN control-change sequences. Every message reaches the port whole; no data byte of a
// SysEx message is ever 0x80 or more.
class HardwareMessages
{
public:
    using Sender = void (*)(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value);

    static constexpr std::size_t kDisplayLineWidth = 16;

    // The sender for the action type and protocol version; null when the pair has none (types 4
    // and above 6, versions other than 1 and 2, and the pairs the hardware does not speak).
    static Sender FindSender(MidiOutputActionType type, int32_t version);
    static bool HasSender(MidiOutputActionType type, int32_t version) { return FindSender(type, version) != nullptr; }

    // The values of set_value, set_led and set_led_color actions: from itemId, or from the item
    // list (the value picks one item, the others go to 0). Nothing without an item.
    static void SetValue(int32_t protocol, IMidiOutputPort& port, const MidiOutputAction& action,
                         const ParamValue& value);
    static void SetLed(int32_t protocol, IMidiOutputPort& port, const MidiOutputAction& action,
                       const ParamValue& value);
    static void SetLedColor(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value);
    // The value's text on the two display lines; a float value or an empty text sends nothing.
    static void DisplayString(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value);
    // Four control changes: parameter number LSB and MSB, data LSB and MSB (value 0..1 as 14
    // bits). itemId is an RPN key, number + channel * 16384.
    static void SendRpn(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value);
    static void SendNrpn(IMidiOutputPort& port, const MidiOutputAction& action, const ParamValue& value);

    // Logs the bytes on "midi" at debug level, then sends the message.
    static void SendMidiMessage(IMidiOutputPort& port, std::span<const uint8_t> message);

    // Splits a display text into its two lines: line 1 up to the first line feed or 16
    // characters, line 2 the next characters up to a line feed or 16, padded with blanks. The
    // text ends at its first zero byte.
    static void SplitDisplayText(std::string_view text, std::string& line1, std::string& line2);

    // "f0 00 7f " ...: each byte as two lowercase hex digits and a blank.
    static std::string HexBytes(std::span<const uint8_t> bytes);
};
}
