#pragma once

#include "vezivarozedora/src/MidiModel/MidiConfig.h"

#include "basictools/xml_tools.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// Turns a parameter name into its id; -1 when no parameter bears the name.
using ParamNameResolver = std::function<int32_t(const std::string&)>;

// Element and attribute names of MIDI configuration files.
namespace MidiConfigXmlNames
{
inline constexpr const char* kDefaultConfig = "defaultmidiconfig";
inline constexpr const char* kConfig = "midiconfig";
inline constexpr const char* kAssignment = "assignment";
inline constexpr const char* kName = "name";
inline constexpr const char* kController = "controller";
inline constexpr const char* kChannel = "channel";
inline constexpr const char* kParamId = "paramid";
inline constexpr const char* kParam = "param";
inline constexpr const char* kMin = "min";
inline constexpr const char* kMax = "max";
inline constexpr const char* kIsRelative = "isrelative";
inline constexpr const char* kTakeover = "takeover";
inline constexpr const char* kRpn = "rpn";
inline constexpr const char* kNrpn = "nrpn";
inline constexpr const char* kSendRpnByAction = "sendrpnbyaction";
}

// Appends one configuration per "midiconfig" child of parent (those without "name" are
// skipped). A bad assignment is logged on "midi" and skipped; reading goes on with the next.
// "param" names need a resolver; without one they are refused.
void GetMidiConfigsFromXmlDocument(std::vector<MidiConfig>& configs, const xml_tools::Node* parent,
                                   ParamNameResolver resolver);

// Appends a "midiconfig" element for config under parent: its name and its controller
// assignments, channel by channel and controller by controller. RPN/NRPN assignments and
// takeover modes are not written.
void WriteMidiConfigNode(xml_tools::Document& doc, xml_tools::Node* parent, const MidiConfig& config);

// Decimal numbers as C's atoi and atof read them (leading blanks, optional sign, as far as the
// text fits, 0 when nothing fits), but never dependent on the process locale. Integers
// saturate at the int32 range.
int32_t ReadDecimalInt(std::string_view text);
float ReadDecimalFloat(std::string_view text);
// "%f" of value in the C locale.
std::string FormatFixed6(float value);
}
