#pragma once

namespace Velmora::VeziVarozedOra
{
class SampleHistoryBuffer;
}

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// What a parameter controller adds for a stream data parameter, whose value is a handle naming
// one of the engine host's sample streams, never an address. Stream widgets find it on their
// controllers by dynamic_cast. Message thread only.
class IStreamParameterController
{
public:
    virtual ~IStreamParameterController() = default;
    // Whether this parameter is a stream data parameter.
    virtual bool IsStreamData() const = 0;
    // The stream the current handle names, once the engine host has checked it; null for a
    // handle that names none (stale, crafted, or not published yet).
    virtual SampleHistoryBuffer* GetStream() const = 0;
    // A stream has one reader: false when another controller already reads it (or the parameter
    // carries no stream). The claim ends with the controller.
    virtual bool ClaimStream() = 0;
};
}
