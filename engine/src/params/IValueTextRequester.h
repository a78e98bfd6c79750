#pragma once

namespace Velmora::Processor
{
// Receives the parameter TOOLTIP_UPDATE: prepares the value text of the parameter with that id.
class IValueTextRequester
{
public:
    virtual void RequestValueText(int id) noexcept = 0;

protected:
    ~IValueTextRequester() = default;
};
}
