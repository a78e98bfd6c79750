// The output peaks the audio side raises and the message thread takes.
#include "wrapperlib/src/VelmoraProcessor/OutputLevelMeter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using Velmora::WrapperLib::OutputLevelMeter;

// The larger absolute sample of all blocks since the last take, per channel and slot; a take
// clears; NaN, missing channels and bad slots change nothing.
TEST(OutputLevelMeter, PeaksSinceTheLastTake)
{
    OutputLevelMeter meter;
    std::vector<float> l{0.1f, -0.7f, 0.3f};
    std::vector<float> r{0.2f, std::nanf(""), -0.25f};
    const float* channels[2] = {l.data(), r.data()};
    meter.Note(1, channels, 2, 3);
    l = {0.5f, 0.0f, 0.0f};
    meter.Note(1, channels, 2, 3);
    EXPECT_FLOAT_EQ(meter.Take(1, 0), 0.7f);
    EXPECT_FLOAT_EQ(meter.Take(1, 1), 0.25f);
    EXPECT_EQ(meter.Take(1, 0), 0.0f);
    EXPECT_EQ(meter.Take(0, 0), 0.0f) << "another slot";

    const float* oneChannel[2] = {l.data(), nullptr};
    meter.Note(2, oneChannel, 2, 3);
    meter.Note(2, channels, 1, 3);
    meter.Note(7, channels, 2, 3);
    meter.Note(0, nullptr, 2, 3);
    meter.Note(0, channels, 2, 0);
    EXPECT_FLOAT_EQ(meter.Take(2, 0), 0.5f);
    EXPECT_EQ(meter.Take(2, 1), 0.0f);
    EXPECT_EQ(meter.Take(0, 0), 0.0f);
    EXPECT_EQ(meter.Take(7, 0), 0.0f);
    EXPECT_EQ(meter.Take(0, 5), 0.0f);
}

// An audio thread noting blocks while the message thread takes: no block's peak is lost, so the
// largest value taken is the largest noted.
TEST(OutputLevelMeter, NoPeakIsLostToAConcurrentTake)
{
    OutputLevelMeter meter;
    std::atomic<bool> done{false};
    float largest = 0.0f;
    std::thread audio([&] {
        std::vector<float> block(64, 0.0f);
        const float* channels[2] = {block.data(), block.data()};
        for (int i = 1; i <= 20000; ++i)
        {
            block[static_cast<std::size_t>(i % 64)] = static_cast<float>(i) / 20000.0f;
            meter.Note(0, channels, 2, 64);
            block[static_cast<std::size_t>(i % 64)] = 0.0f;
        }
        done = true;
    });
    while (!done)
        largest = std::max(largest, meter.Take(0, 0));
    audio.join();
    largest = std::max(largest, meter.Take(0, 0));
    EXPECT_FLOAT_EQ(largest, 1.0f);
}
