#pragma once

// Sample files written through the bound sample-file library, a recorder of a widget's typed
// signals, and the document of a sample memory with its viewers and zoom ruler.
#include "vezivarozedora/src/DeclarativeUI/SignalSlotRecord.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/SndFileLibrary.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/signals2.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace SolvaneTest::Samples
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;
using Velmora::VeziVarozedOra::SndFileLibrary;

// The library's WAV container with 32-bit float frames.
constexpr int32_t kWavFloat = 0x010000 | 0x0006;

// A decaying sine of its own frequency per channel: the outline shows where every frame lies.
inline float Tone(int64_t frame, int32_t channel, int32_t rate)
{
    const double frequency = 110.0 * (channel + 1);
    const double t = static_cast<double>(frame) / rate;
    return static_cast<float>((0.9 - 0.4 * channel) * std::exp(-0.5 * t) * std::sin(2.0 * std::numbers::pi * frequency * t));
}

// Writes frames of sample(frame, channel) as a float WAV; the file is complete on return.
inline void WriteWav(const std::filesystem::path& path, int32_t channels, int32_t rate, int64_t frames,
                     const std::function<float(int64_t, int32_t)>& sample)
{
    SndFileLibrary& library = SndFileLibrary::GetInstance();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = kWavFloat;
    SNDFILE* file = library.sf_open(path.c_str(), SndFileLibrary::kModeWrite, &info);
    ASSERT_NE(file, nullptr) << library.sf_strerror(nullptr);
    std::vector<float> block(static_cast<std::size_t>(4096 * channels));
    for (int64_t at = 0; at < frames; at += 4096)
    {
        const int64_t count = std::min<int64_t>(4096, frames - at);
        for (int64_t n = 0; n < count; ++n)
            for (int32_t c = 0; c < channels; ++c)
                block[static_cast<std::size_t>(n * channels + c)] = sample(at + n, c);
        ASSERT_EQ(library.sf_writef_float(file, block.data(), count), count);
    }
    ASSERT_EQ(library.sf_close(file), 0);
}

inline void WriteToneWav(const std::filesystem::path& path, int32_t channels, int32_t rate, int64_t frames)
{
    WriteWav(path, channels, rate, frames, [rate](int64_t n, int32_t c) { return Tone(n, c, rate); });
}

// Every emission of one named signal of a widget, its arguments as doubles.
class TypedSignalLog
{
public:
    TypedSignalLog(DUI::SmartComponent& widget, const std::string& name)
    {
        DUI::SignalSlotRecord record;
        EXPECT_TRUE(widget.GetSignal(name, record)) << name;
        switch (record.mType)
        {
        case DUI::e_void_void:
            mConnection = Cast<DUI::e_void_void>(record)->connect(0, [this] { mCalls.push_back({}); });
            break;
        case DUI::e_void_int:
            mConnection = Cast<DUI::e_void_int>(record)->connect(0, [this](int v) { mCalls.push_back({double(v)}); });
            break;
        case DUI::e_void_double:
            mConnection = Cast<DUI::e_void_double>(record)->connect(0, [this](double v) { mCalls.push_back({v}); });
            break;
        case DUI::e_void_double_double:
            mConnection = Cast<DUI::e_void_double_double>(record)->connect(
                0, [this](double a, double b) { mCalls.push_back({a, b}); });
            break;
        default:
            ADD_FAILURE() << name << " has a signature this log does not take";
        }
    }
    std::vector<std::vector<double>> mCalls;

private:
    template <DUI::SignalType K>
    static DUI::SignalOf<K>* Cast(const DUI::SignalSlotRecord& record)
    {
        EXPECT_EQ(record.mType, K);
        return boost::any_cast<DUI::SignalOf<K>*>(record.mHandle);
    }
    boost::signals2::scoped_connection mConnection;
};

// A message popup the memory finds by its name "MessagePopup".
inline std::string PopupDocument()
{
    const std::string p = "MessagePopup";
    std::string text = "<message-popup title=\"" + p + "\" x=\"50\" y=\"50\" w=\"300\" h=\"150\" bg-color=\"FF2A2A30\">"
                       "<button title=\"" + p + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\" monostable=\"1\"/>"
                       "<label title=\"" + p + " Message\" x=\"10\" y=\"35\" w=\"280\" h=\"40\" text-multiline=\"1\"/>";
    for (int i = 1; i <= 3; ++i)
        text += "<button title=\"" + p + " Buttons " + std::to_string(i) + "\" x=\"" + std::to_string(300 - 90 * i) +
                "\" y=\"115\" w=\"80\" h=\"25\" monostable=\"1\"/>";
    return text + "</message-popup>";
}
}
