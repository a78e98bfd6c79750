#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::Platform
{
// A single-precision real FFT of size n = 2^order, 2 <= n <= 65536. The forward transform is
// unscaled and gives the n/2 + 1 bins of the non-negative frequencies, packed as (real,
// imaginary) pairs; the imaginary parts of the first and last bin are 0. Every buffer is made by
// Resize, so a transform allocates nothing. One instance per thread.
class RealFft
{
public:
    static constexpr uint64_t kMaxSize = 65536;

    RealFft();
    // Throws std::invalid_argument for a size that is not a power of two within the limits.
    explicit RealFft(uint64_t size);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    static bool IsValidSize(uint64_t size) noexcept;
    // Nothing when size is the current one; otherwise a new plan (see the constructor's throw).
    void Resize(uint64_t size);
    uint64_t GetSize() const noexcept { return mSize; }
    // Floats an output of Forward holds: n + 2.
    uint64_t GetOutputSize() const noexcept { return mSize + 2; }
    // n samples in, n + 2 floats out; input and output may not overlap. Nothing without a plan.
    void Forward(const float* input, float* output) noexcept;

private:
    struct Plan;
    uint64_t mSize = 0;
    std::unique_ptr<Plan> mPlan;
};
}
