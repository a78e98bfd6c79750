#pragma once

#include "platform/aax/AAX.h"

#include <string>
#include <vector>

class AAX_IController;
class AAX_CParameterManager;

// Posts parameter values to context fields: a registered parameter flagged as changed is sent
// to its field as a 32-bit integer step (0 or 1 for a two-step parameter) on the next Dispatch.
class AAX_CPacketDispatcher
{
public:
    void Initialize(AAX_IController* controller, const AAX_CParameterManager* parameters);
    AAX_Result RegisterPacket(AAX_CParamID identifier, AAX_CFieldIndex field);
    AAX_Result SetDirty(AAX_CParamID identifier);
    AAX_Result Dispatch();

private:
    struct Packet
    {
        std::string mIdentifier;
        AAX_CFieldIndex mField = 0;
        bool mDirty = false;
    };

    AAX_IController* mController = nullptr;
    const AAX_CParameterManager* mParameters = nullptr;
    std::vector<Packet> mPackets;
};
