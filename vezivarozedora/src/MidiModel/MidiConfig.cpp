/*
 * Keeps one configuration as two views that have to agree: maps from a cell or RPN key to its
 * assignment, and a map from a parameter back to the one place that drives it. Assigning goes
 * through MoveParamReference, which frees the parameter's old place first, so a parameter is
 * driven by one cell, RPN or NRPN at a time. Removing erases the entry and then its back
 * reference. Ranges come in as 0..1 floats, are stored as integers by RoundBound and are scaled
 * back when read. None of the edits here touches the modified flag, which is left to the caller.
 */
#include "vezivarozedora/src/MidiModel/MidiConfig.h"

#include "vezivarozedora/src/MidiModel/MidiAssignmentConfig.h"

#include <cmath>
#include <iterator>

#include <utf8.h>

namespace Velmora::VeziVarozedOra
{
namespace
{
using Dims = MidiAssignmentConfig;

constexpr float kByteScale = 1.0f / 127.0f;

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}
}

void MidiConfig::SetName(std::string_view name)
{
    // A name that is not valid UTF-8 could never be saved again, and the save would take every
    // other configuration down with it: bad sequences become replacement characters.
    std::string text;
    if (utf8::is_valid(name.begin(), name.end()))
        text.assign(name);
    else
        utf8::replace_invalid(name.begin(), name.end(), std::back_inserter(text));
    // The length is checked after the repair because replacement characters can make the text
    // longer than the name passed in.
    if (text.size() > kMaxNameBytes)
    {
        // text[cut] is the first byte to be dropped, so a continuation byte there means the cut
        // splits a character. With a three-byte character at 126 to 128, cut moves from 127 to
        // 126, where the lead byte stops the loop, and 126 bytes remain.
        std::size_t cut = kMaxNameBytes;
        // Nor may the cut fall inside a multi-byte character.
        while (cut > 0 && IsUtf8Continuation(text[cut]))
            --cut;
        text.resize(cut);
    }
    mName = std::move(text);
}

uint32_t MidiConfig::RoundBound(float x, uint32_t scale)
{
    const float product = x * static_cast<float>(scale);
    // Written as a negated test because comparisons with NaN are false: product <= 0 would let NaN
    // through to the integer conversion below.
    if (!(product > 0.0f))
        return 0; // negative, zero or NaN
    const float rounded = std::trunc(product + 0.5f);
    // Comparing as float before converting keeps large or infinite values out of the cast. For
    // scale 127, 0.5 gives 63.5, then 64, while 1.2 gives 152 and is held to 127.
    return rounded >= static_cast<float>(scale) ? scale : static_cast<uint32_t>(rounded);
}

const ControllerAssignment* MidiConfig::FindAssignment(int32_t controller, int32_t channel) const
{
    // Checked before the key is built, since an out-of-range controller would yield the key of
    // another cell: controller 130 on channel 0 has the same key as controller 0 on channel 1.
    if (!Dims::IsValidCell(controller, channel))
        return nullptr;
    const auto it = mAssignments.find(Dims::CellKey(controller, channel));
    // The pointer goes into the map: growth of the map leaves it valid, erasing the entry does
    // not.
    return it == mAssignments.end() ? nullptr : &it->second;
}

int32_t MidiConfig::GetAssignedParam(int32_t controller, int32_t channel) const
{
    const ControllerAssignment* assignment = FindAssignment(controller, channel);
    return assignment ? assignment->paramId : kNoParam;
}

float MidiConfig::GetAssignmentMin(int32_t controller, int32_t channel) const
{
    const ControllerAssignment* assignment = FindAssignment(controller, channel);
    return assignment ? static_cast<float>(assignment->min) * kByteScale : 0.0f;
}

float MidiConfig::GetAssignmentMax(int32_t controller, int32_t channel) const
{
    const ControllerAssignment* assignment = FindAssignment(controller, channel);
    return assignment ? static_cast<float>(assignment->max) * kByteScale : 1.0f;
}

bool MidiConfig::IsAssignmentRelative(int32_t controller, int32_t channel) const
{
    const ControllerAssignment* assignment = FindAssignment(controller, channel);
    return assignment && assignment->relative == 1;
}

TakeoverMode MidiConfig::GetTakeoverMode(int32_t controller, int32_t channel) const
{
    const ControllerAssignment* assignment = FindAssignment(controller, channel);
    return assignment ? assignment->takeover : TakeoverMode::None;
}

void MidiConfig::MoveParamReference(int32_t paramId, int32_t key, int32_t kind)
{
    if (paramId == kNoParam)
        return;
    if (const auto it = mParamAssignments.find(paramId); it != mParamAssignments.end())
    {
        // A copy, since the removal below erases the map entry it comes from; for the same reason
        // the final erase goes by parameter number rather than by iterator.
        const ParamAssignmentRef previous = it->second;
        // A key is the number plus the channel times the numbers per channel, so remainder and
        // quotient give both back: with 130 controllers, key 267 is controller 7 on channel 2.
        if (previous.kind == ParamAssignmentRef::kController)
            RemoveControllerAssignment(previous.key % Dims::kNbControllersPerChannel,
                                       previous.key / Dims::kNbControllersPerChannel);
        else
            RemoveRpnAssignment(previous.key % Dims::kNbRpnNumbers, previous.key / Dims::kNbRpnNumbers,
                                previous.kind == ParamAssignmentRef::kNrpn);
        // The entry it pointed at may name another parameter by now; the reference goes anyway.
        mParamAssignments.erase(paramId);
    }
    mParamAssignments[paramId] = ParamAssignmentRef{.key = key, .kind = kind};
}

void MidiConfig::AssignController(int32_t controller, int32_t channel, int32_t paramId)
{
    if (!Dims::IsValidCell(controller, channel))
        return;
    const uint32_t key = Dims::CellKey(controller, channel);
    // Has to come before the cell is looked up or inserted: it may erase entries, this very cell
    // included when the parameter is already assigned here, and an iterator taken earlier would
    // dangle.
    MoveParamReference(paramId, static_cast<int32_t>(key), ParamAssignmentRef::kController);

    const auto [it, inserted] = mAssignments.try_emplace(key);
    ControllerAssignment& assignment = it->second;
    // A parameter that still held this cell loses its reference with it, so every reference
    // keeps naming a cell that names its parameter.
    if (!inserted && assignment.paramId != paramId)
    {
        // Reassigning a cell from parameter 5 to 9 drops the reference of 5 here; kind and key are
        // compared so that a reference of 5 to some other place is left alone.
        const auto owner = mParamAssignments.find(assignment.paramId);
        if (owner != mParamAssignments.end() && owner->second.kind == ParamAssignmentRef::kController &&
            owner->second.key == static_cast<int32_t>(key))
            mParamAssignments.erase(owner);
    }
    assignment.paramId = paramId;
    assignment.relative = 0;
    SetAssignmentRange(controller, channel, 0.0f, 1.0f);
}

void MidiConfig::RemoveControllerAssignment(int32_t controller, int32_t channel)
{
    if (!Dims::IsValidCell(controller, channel))
        return;
    const uint32_t key = Dims::CellKey(controller, channel);
    const auto it = mAssignments.find(key);
    if (it == mAssignments.end())
        return;
    const int32_t paramId = it->second.paramId;
    mAssignments.erase(it);
    const auto ref = mParamAssignments.find(paramId);
    if (ref != mParamAssignments.end() && ref->second.kind == ParamAssignmentRef::kController &&
        ref->second.key == static_cast<int32_t>(key))
        mParamAssignments.erase(ref);
}

void MidiConfig::SetAssignmentRange(int32_t controller, int32_t channel, float min, float max)
{
    if (!Dims::IsValidCell(controller, channel))
        return;
    const auto it = mAssignments.find(Dims::CellKey(controller, channel));
    if (it == mAssignments.end())
        return;
    // The bounds are not compared with each other: min above max is stored as given.
    it->second.min = static_cast<uint8_t>(RoundBound(min, 127));
    it->second.max = static_cast<uint8_t>(RoundBound(max, 127));
}

void MidiConfig::SetAssignmentRelative(int32_t controller, int32_t channel, bool relative)
{
    if (!Dims::IsValidCell(controller, channel))
        return;
    const auto it = mAssignments.find(Dims::CellKey(controller, channel));
    if (it != mAssignments.end())
        it->second.relative = relative ? 1 : 0;
}

void MidiConfig::SetTakeoverMode(int32_t controller, int32_t channel, TakeoverMode mode)
{
    if (!Dims::IsValidCell(controller, channel))
        return;
    const auto it = mAssignments.find(Dims::CellKey(controller, channel));
    if (it != mAssignments.end())
        it->second.takeover = mode;
}

void MidiConfig::AssignRpn(int32_t number, int32_t channel, int32_t paramId, bool sendRpnByAction, bool isNrpn)
{
    if (!Dims::IsValidRpnNumber(number) || !Dims::IsValidChannel(channel))
        return;
    const uint32_t key = Dims::RpnKey(number, channel);
    MoveParamReference(paramId, static_cast<int32_t>(key),
                       isNrpn ? ParamAssignmentRef::kNrpn : ParamAssignmentRef::kRpn);

    // A new entry starts with both bounds at 0 and a reused one keeps its bounds, so the range is
    // set separately through SetRpnAssignmentRange.
    const auto [it, inserted] = RpnMapFor(isNrpn).try_emplace(key);
    RpnAssignment& assignment = it->second;
    if (!inserted && assignment.paramId != paramId)
    {
        // RPN and NRPN share the same key numbers, so the kind is what tells number 5 on channel 0
        // in one map from the same pair in the other.
        const int32_t kind = isNrpn ? ParamAssignmentRef::kNrpn : ParamAssignmentRef::kRpn;
        const auto owner = mParamAssignments.find(assignment.paramId);
        if (owner != mParamAssignments.end() && owner->second.kind == kind &&
            owner->second.key == static_cast<int32_t>(key))
            mParamAssignments.erase(owner);
    }
    assignment.paramId = paramId;
    assignment.sendRpnByAction = sendRpnByAction;
}

void MidiConfig::RemoveRpnAssignment(int32_t number, int32_t channel, bool isNrpn)
{
    if (!Dims::IsValidRpnNumber(number) || !Dims::IsValidChannel(channel))
        return;
    const uint32_t key = Dims::RpnKey(number, channel);
    RpnMap& map = RpnMapFor(isNrpn);
    const auto it = map.find(key);
    if (it == map.end())
        return;
    const int32_t paramId = it->second.paramId;
    map.erase(it);
    const int32_t kind = isNrpn ? ParamAssignmentRef::kNrpn : ParamAssignmentRef::kRpn;
    const auto ref = mParamAssignments.find(paramId);
    if (ref != mParamAssignments.end() && ref->second.kind == kind && ref->second.key == static_cast<int32_t>(key))
        mParamAssignments.erase(ref);
}

void MidiConfig::SetRpnAssignmentRange(int32_t number, int32_t channel, float min, float max, bool isNrpn)
{
    if (!Dims::IsValidRpnNumber(number) || !Dims::IsValidChannel(channel))
        return;
    RpnMap& map = RpnMapFor(isNrpn);
    const auto it = map.find(Dims::RpnKey(number, channel));
    if (it == map.end())
        return;
    // Full scale is 16383 here rather than 127: 0.5 gives 8191.5 and is stored as 8192.
    it->second.min = static_cast<uint16_t>(RoundBound(min, Dims::kNbRpnNumbers - 1));
    it->second.max = static_cast<uint16_t>(RoundBound(max, Dims::kNbRpnNumbers - 1));
}

const RpnAssignment* MidiConfig::FindRpnAssignment(int32_t number, int32_t channel, bool isNrpn) const
{
    if (!Dims::IsValidRpnNumber(number) || !Dims::IsValidChannel(channel))
        return nullptr;
    const RpnMap& map = RpnMapFor(isNrpn);
    const auto it = map.find(Dims::RpnKey(number, channel));
    return it == map.end() ? nullptr : &it->second;
}

const ParamAssignmentRef* MidiConfig::FindParamAssignment(int32_t paramId) const
{
    const auto it = mParamAssignments.find(paramId);
    return it == mParamAssignments.end() ? nullptr : &it->second;
}

void MidiConfig::Reserve(std::size_t controllers, std::size_t rpns, std::size_t nrpns)
{
    mAssignments.reserve(controllers);
    mRpnAssignments.reserve(rpns);
    mNrpnAssignments.reserve(nrpns);
    mParamAssignments.reserve(controllers + rpns + nrpns);
}
}
