#pragma once

namespace Velmora::Processor
{
// Told when a global value it listens to changes; id is the value's id.
class IGlobalValueListener
{
public:
    virtual void OnGlobalValueChanged(int id) noexcept = 0;

protected:
    ~IGlobalValueListener() = default;
};
}
