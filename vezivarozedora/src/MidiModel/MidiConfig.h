#pragma once

#include "vezivarozedora/src/MidiModel/TakeoverMode.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Velmora::VeziVarozedOra
{
// One controller cell's assignment. The range bounds are 0..1 stored as round(x * 127).
struct ControllerAssignment
{
    int32_t paramId = 0;
    int32_t relative = 0; // 1: relative increments, anything else absolute
    uint8_t min = 0;
    uint8_t max = 0;
    TakeoverMode takeover = TakeoverMode::None;
};

// One RPN or NRPN assignment; bounds stored as round(x * 16383).
struct RpnAssignment
{
    bool sendRpnByAction = false;
    int32_t paramId = 0;
    uint16_t min = 0;
    uint16_t max = 0;
};

// Where a parameter is assigned: a cell key (kind 0) or an RPN key (kind 1 RPN, 2 NRPN).
struct ParamAssignmentRef
{
    static constexpr int32_t kController = 0;
    static constexpr int32_t kRpn = 1;
    static constexpr int32_t kNrpn = 2;

    int32_t key = -1;
    int32_t kind = kController;
};

// One MIDI controller configuration: which controller cell, RPN or NRPN drives which
// parameter. A copy is deep. Every operation checks its controller (0-129), channel (0-15) and
// RPN number (0-16383): out of range reads as a free cell and changes nothing.
class MidiConfig
{
public:
    static constexpr std::size_t kMaxNameBytes = 127;
    static constexpr int32_t kNoParam = -1;

    using CellMap = std::unordered_map<uint32_t, ControllerAssignment>;
    using RpnMap = std::unordered_map<uint32_t, RpnAssignment>;
    using ParamMap = std::unordered_map<int32_t, ParamAssignmentRef>;

    MidiConfig() = default;
    explicit MidiConfig(std::string_view name) { SetName(name); }

    const std::string& GetName() const { return mName; }
    // Keeps the first 127 bytes, cut back to a whole UTF-8 character so the name stays
    // printable in a file.
    void SetName(std::string_view name);

    bool IsModified() const { return mModified; }
    void SetModified(bool modified) { mModified = modified; }

    int32_t GetAssignedParam(int32_t controller, int32_t channel) const;
    float GetAssignmentMin(int32_t controller, int32_t channel) const;
    float GetAssignmentMax(int32_t controller, int32_t channel) const;
    bool IsAssignmentRelative(int32_t controller, int32_t channel) const;
    TakeoverMode GetTakeoverMode(int32_t controller, int32_t channel) const;
    // The cell's entry, or null when the cell is free or out of range.
    const ControllerAssignment* FindAssignment(int32_t controller, int32_t channel) const;

    void AssignController(int32_t controller, int32_t channel, int32_t paramId);
    void RemoveControllerAssignment(int32_t controller, int32_t channel);
    void SetAssignmentRange(int32_t controller, int32_t channel, float min, float max);
    void SetAssignmentRelative(int32_t controller, int32_t channel, bool relative);
    void SetTakeoverMode(int32_t controller, int32_t channel, TakeoverMode mode);

    void AssignRpn(int32_t number, int32_t channel, int32_t paramId, bool sendRpnByAction, bool isNrpn);
    void RemoveRpnAssignment(int32_t number, int32_t channel, bool isNrpn);
    void SetRpnAssignmentRange(int32_t number, int32_t channel, float min, float max, bool isNrpn);
    // The RPN or NRPN entry of number and channel, or null.
    const RpnAssignment* FindRpnAssignment(int32_t number, int32_t channel, bool isNrpn) const;

    // The reference of a parameter, or null when it is assigned nowhere.
    const ParamAssignmentRef* FindParamAssignment(int32_t paramId) const;

    const CellMap& GetAssignments() const { return mAssignments; }
    const RpnMap& GetRpnAssignments() const { return mRpnAssignments; }
    const RpnMap& GetNrpnAssignments() const { return mNrpnAssignments; }
    const ParamMap& GetParamAssignments() const { return mParamAssignments; }

    // Sizes the maps before a reader fills them.
    void Reserve(std::size_t controllers, std::size_t rpns, std::size_t nrpns);

    // round(x * scale) as the stored bound, limited to 0..scale; NaN gives 0.
    static uint32_t RoundBound(float x, uint32_t scale);

private:
    RpnMap& RpnMapFor(bool isNrpn) { return isNrpn ? mNrpnAssignments : mRpnAssignments; }
    const RpnMap& RpnMapFor(bool isNrpn) const { return isNrpn ? mNrpnAssignments : mRpnAssignments; }
    // Frees wherever the parameter is assigned and points its reference at key.
    void MoveParamReference(int32_t paramId, int32_t key, int32_t kind);

    std::string mName;
    CellMap mAssignments;
    RpnMap mRpnAssignments;
    RpnMap mNrpnAssignments;
    ParamMap mParamAssignments;
    bool mModified = false;
};
}
