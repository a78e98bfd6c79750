/*
 * Helpers for the MIDI assignment tests: a listener that turns a manager's notifications into
 * short texts, and a manager whose learn state sits in plain members. A test registers the
 * listener by constructing it, acts on the manager, and compares what Take returns with the
 * expected list, so both the content and the order of notifications are checked.
 */
#pragma once

#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SolvaneTest
{
using Velmora::VeziVarozedOra::IMidiAssignmentManager;
using Velmora::VeziVarozedOra::MidiConfigManager;

// Every notification a manager sends, as text, in order.
class RecordingMidiListener : public MidiConfigManager::IListener
{
public:
    // Registers its own address, so the manager must outlive the listener, whose destructor takes
    // the address out again.
    explicit RecordingMidiListener(MidiConfigManager& manager) : mManager(manager)
    {
        mManager.GetListeners().insert(this);
    }
    ~RecordingMidiListener() override { mManager.GetListeners().erase(this); }

    void OnMidiConfigChanged() override { mEvents.push_back("config"); }
    void OnParamSelectedForAssignment(int32_t paramId) override
    {
        mEvents.push_back("select " + std::to_string(paramId));
    }
    void OnAssignmentChanged(int32_t paramId, int32_t controller, int32_t channel, float min, float max) override
    {
        mEvents.push_back("assign " + std::to_string(paramId) + " cc" + std::to_string(controller) + " ch" +
                          std::to_string(channel) + " " + Short(min) + ".." + Short(max));
    }
    void OnAssignmentRangeChanged(int32_t controller, int32_t channel, float min, float max) override
    {
        mEvents.push_back("range cc" + std::to_string(controller) + " ch" + std::to_string(channel) + " " +
                          Short(min) + ".." + Short(max));
    }

    // Hands over the events and leaves the list empty, so the next call returns just what came
    // since.
    std::vector<std::string> Take()
    {
        std::vector<std::string> events;
        events.swap(mEvents);
        return events;
    }

private:
    // Cuts trailing zeros and then a bare point: 0.500000 becomes 0.5, and 1.000000 becomes 1.
    // to_string gives six decimals, so finer differences are lost in the text.
    static std::string Short(float value)
    {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    }

    MidiConfigManager& mManager;
    std::vector<std::string> mEvents;
};

// The learn operations over plain members, as the plug-in controller keeps them in its
// reserved parameters.
class LearnManager : public IMidiAssignmentManager
{
public:
    bool IsAfterTouchController(int32_t controller) const override { return controller == 128; }
    bool IsPitchBendController(int32_t controller) const override { return controller == 129; }
    // Matches the 16 channels and the 130 controllers per channel that include the after touch and
    // pitch bend numbers above.
    bool MatchesAssignmentDimensions(int32_t channels, int32_t controllersPerChannel) const override
    {
        return channels == 16 && controllersPerChannel == 130;
    }
    bool IsMidiLearnOn() const override { return mLearnOn; }
    void SetMidiLearnOn(bool on) override { mLearnOn = on; }
    int32_t GetSelectedParamForAssignment() const override { return mSelected; }
    // The selection is stored before the listeners are told, so one that asks for it during the
    // call gets the new value.
    void SelectParamForAssignment(int32_t paramId) override
    {
        mSelected = paramId;
        NotifyParamSelectedForAssignment(paramId);
    }
    int32_t GetMidiLearnParamId() const override { return 9000; }
    int32_t GetAssignmentChangedParamId() const override { return 9001; }
    std::string GetParamName(int32_t paramId) const override { return "P" + std::to_string(paramId); }
    // Refuses just the one pair a test sets below; the defaults of -1 match no real controller.
    bool AcceptsMidiLearnController(int32_t controller, int32_t channel) override
    {
        return !(controller == mRefusedController && channel == mRefusedChannel);
    }

    // The controller's override: leave learning before the configuration goes.
    int32_t DeleteConfig(const std::string& name) override
    {
        // Sends "select -1" ahead of whatever the deletion itself reports, an order a recording
        // listener makes visible.
        SelectParamForAssignment(-1);
        return MidiConfigManager::DeleteConfig(name);
    }

    // The controller counts the final assignments of learn, which alone ask the host to re-read
    // the mapping.
    bool SetMIDICCAssigned(int32_t paramId, int32_t controller, int32_t channel, bool fromControllerConfig,
                           bool notifyHost) override
    {
        const bool done =
            MidiConfigManager::SetMIDICCAssigned(paramId, controller, channel, fromControllerConfig, notifyHost);
        // Counts after the base call and only if it succeeded, so a refused assignment leaves the
        // number as it was.
        if (done && notifyHost)
            ++mHostNotifications;
        return done;
    }

    int32_t mRefusedController = -1;
    int32_t mRefusedChannel = -1;
    int mHostNotifications = 0;

private:
    bool mLearnOn = false;
    int32_t mSelected = -1;
};
}
