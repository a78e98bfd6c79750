/*
 * Keeps a list of packets, each tying a parameter identifier to a context field, and posts the
 * flagged ones as integer steps.
 */
#include "platform/aax/AAX_CPacketDispatcher.h"

#include "platform/aax/AAX_CParameterManager.h"
#include "platform/aax/AAX_IController.h"

#include <cmath>

void AAX_CPacketDispatcher::Initialize(AAX_IController* controller, const AAX_CParameterManager* parameters)
{
    mController = controller;
    mParameters = parameters;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID identifier, AAX_CFieldIndex field)
{
    if (!identifier)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // A new value is owed to the field from the start.
    mPackets.push_back({identifier, field, true});
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::SetDirty(AAX_CParamID identifier)
{
    if (!identifier)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // No early exit, because one parameter may feed several fields. An identifier without packets
    // is not an error.
    for (Packet& packet : mPackets)
        if (packet.mIdentifier == identifier)
            packet.mDirty = true;
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::Dispatch()
{
    if (!mController || !mParameters)
        return AAX_SUCCESS;
    AAX_Result result = AAX_SUCCESS;
    for (Packet& packet : mPackets)
    {
        if (!packet.mDirty)
            continue;
        const AAX_IParameter* parameter = mParameters->GetParameterByID(packet.mIdentifier.c_str());
        // Skipped with its flag still set, so it is posted once a parameter with that identifier
        // exists.
        if (!parameter)
            continue;
        const uint32_t steps = parameter->GetNumberOfSteps();
        // The test also stops the unsigned subtraction from wrapping when steps is 0. With 128
        // steps the span is 127, so 0.5 gives 63.5 and is posted as step 64.
        const double span = steps > 1 ? static_cast<double>(steps - 1) : 1.0;
        const int32_t step = static_cast<int32_t>(std::lround(parameter->GetNormalizedValue() * span));
        packet.mDirty = false;
        const AAX_Result posted = mController->PostPacket(packet.mField, &step, sizeof step);
        // A failed post does not stop the others; the last failure is what the caller gets.
        if (posted != AAX_SUCCESS)
            result = posted;
    }
    return result;
}
