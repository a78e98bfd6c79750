#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
class IMidiAssignmentManager;

// What the channel and controller cells of an assignment row share: the cell they stand for
// and the move of its assignment to another cell. The list reads the busy flag: while a cell
// moves its own assignment the row must keep the cell alive. Message thread only.
class MidiAssignementWidgetBase
{
public:
    MidiAssignementWidgetBase(IMidiAssignmentManager* manager, int32_t controller, int32_t channel)
        : mManager(manager), mController(controller), mChannel(channel)
    {
    }
    virtual ~MidiAssignementWidgetBase() = default;
    MidiAssignementWidgetBase(const MidiAssignementWidgetBase&) = delete;
    MidiAssignementWidgetBase& operator=(const MidiAssignementWidgetBase&) = delete;

    // Moves the assignment of this cell to (controller, channel): whoever held that cell loses
    // it; the moved one keeps its parameter, min and max and arrives absolute. False when the
    // cell has nothing to move (its row lost the assignment, or no manager).
    bool MoveAssignment(int32_t controller, int32_t channel);

    int32_t GetController() const { return mController; }
    int32_t GetChannel() const { return mChannel; }
    void SetController(int32_t controller) { mController = controller; }
    bool IsBusy() const { return mBusy; }

protected:
    IMidiAssignmentManager* mManager; // not owned
    int32_t mController;
    int32_t mChannel;
    bool mBusy = false;
};
}
