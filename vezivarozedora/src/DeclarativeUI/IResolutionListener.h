#pragma once

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// Told after every resolution change that UIBuilder::SetResolution applies.
class IResolutionListener
{
public:
    virtual ~IResolutionListener() = default;
    virtual void OnResolutionChanged() = 0;
};
}
