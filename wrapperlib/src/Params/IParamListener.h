#pragma once

#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <unordered_set>

namespace Velmora::WrapperLib
{
class ParamInterface;

// Anything that follows parameters. Registration goes through the parameter (AddListener /
// RemoveListener), which keeps both sides' sets in step; a listener destroyed first leaves
// every parameter it still follows.
class IParamListener
{
public:
    IParamListener();
    virtual ~IParamListener();
    IParamListener(const IParamListener&) = delete;
    IParamListener& operator=(const IParamListener&) = delete;

    // A parameter changed. value is valid only during the call; source tells who caused the
    // change (0 host, 2 the system, 3 an engine, 4 a preset, 5 MIDI, 6 shown only, 10 and up
    // one per registered listener).
    virtual void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) = 0;

    // Bookkeeping for parameters only.
    void AddParam(ParamInterface* param);
    // Ignored while the listener is being destroyed (it is walking its own set then).
    void RemoveParam(ParamInterface* param);

    const std::unordered_set<ParamInterface*>& GetParams() const { return mParams; }
    bool IsDestroying() const { return mDestroying; }

private:
    std::unordered_set<ParamInterface*> mParams;
    bool mDestroying = false;
};
}
