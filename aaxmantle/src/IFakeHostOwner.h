#pragma once

#include <string>

// What a fake host needs of the AAX object that owns it: the AAX controller's sample rate and
// latency, and the AAX parameters named by their decimal identifier.
class IFakeHostOwner
{
public:
    virtual ~IFakeHostOwner() = default;

    // False while the owner has no AAX controller yet.
    virtual bool GetSampleRate(double& rate) = 0;
    virtual void SetSignalLatency(int samples) = 0;

    virtual void TouchParameter(const std::string& identifier) = 0;
    virtual void ReleaseParameter(const std::string& identifier) = 0;
    virtual void SetParameterNormalizedValue(const std::string& identifier, double value) = 0;
    // Whether host changes of a parameter are passed on to the plug-in; cleared while the
    // plug-in edits that parameter.
    virtual void SetForwardChanges(const std::string& identifier, bool forward) = 0;
    virtual void RefreshParameters() = 0;
};
