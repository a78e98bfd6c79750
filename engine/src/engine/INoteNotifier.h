#pragma once

namespace Velmora::Processor
{
// Told of every note the engine accepts, as it arrives (before the next block plays it).
class INoteNotifier
{
public:
    virtual void OnNote(int key, bool on, int velocity) noexcept = 0;

protected:
    ~INoteNotifier() = default;
};
}
