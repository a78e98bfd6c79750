#pragma once

#include <type_traits>

namespace Velmora::Processor
{
// Reads a voice gate block the way every gate-following module does: the first four samples in
// order, above 0.4 on, below 0.1 off, in between unchanged. Each change is an edge, handled
// before the next sample is looked at.
class CGateReader
{
public:
    static constexpr float kOnAbove = 0.4f;
    static constexpr float kOffBelow = 0.1f;
    static constexpr int kSamplesRead = 4;

    // onEdge(bool on, int frame) runs once per edge, in frame order. An onEdge that returns bool
    // may refuse an edge by returning false: the state stays as it was, the rest of the block is
    // not read, and Read returns false, so the same edge comes again with the next block. A null
    // gate changes nothing.
    template <typename OnEdge>
    bool Read(const float* gate, OnEdge&& onEdge) noexcept(noexcept(onEdge(true, 0)))
    {
        if (gate == nullptr)
            return true;
        for (int i = 0; i < kSamplesRead; ++i)
        {
            const float s = gate[i];
            const bool on = s > kOnAbove ? true : (s < kOffBelow ? false : mOn);
            if (on == mOn)
                continue;
            if constexpr (std::is_same_v<decltype(onEdge(on, i)), bool>)
            {
                if (!onEdge(on, i))
                    return false;
                mOn = on;
            }
            else
            {
                mOn = on;
                onEdge(on, i);
            }
        }
        return true;
    }

    bool IsOn() const noexcept { return mOn; }
    void Reset(bool on = false) noexcept { mOn = on; }

private:
    bool mOn = false;
};
}
