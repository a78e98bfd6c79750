#pragma once

#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"

#include <cstdint>
#include <string>

// The MIDI configurations of a configuration file for the documents' MIDI views, with MIDI
// learn kept in plain members (no plug-in behind it): the list and toolbar build and fill as in
// the editor. The assignment records go to the parameter SetRecordParamId names (-1: none).
class ToolMidiAssignmentManager : public Velmora::VeziVarozedOra::IMidiAssignmentManager
{
public:
    bool IsAfterTouchController(int32_t controller) const override { return controller == 128; }
    bool IsPitchBendController(int32_t controller) const override { return controller == 129; }
    bool MatchesAssignmentDimensions(int32_t channels, int32_t controllers) const override
    {
        return channels == 16 && controllers == 130;
    }
    bool IsMidiLearnOn() const override { return mLearnOn; }
    void SetMidiLearnOn(bool on) override { mLearnOn = on; }
    int32_t GetSelectedParamForAssignment() const override { return mSelected; }
    void SelectParamForAssignment(int32_t paramId) override
    {
        mSelected = paramId;
        NotifyParamSelectedForAssignment(paramId);
    }
    int32_t GetMidiLearnParamId() const override { return -1; }
    int32_t GetAssignmentChangedParamId() const override { return mRecordParamId; }
    void SetRecordParamId(int32_t id) { mRecordParamId = id; }
    std::string GetParamName(int32_t paramId) const override { return std::to_string(paramId); }

private:
    bool mLearnOn = false;
    int32_t mSelected = -1;
    int32_t mRecordParamId = -1;
};
