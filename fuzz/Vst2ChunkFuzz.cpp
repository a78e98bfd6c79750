// The VST 2 adapter's host chunk on arbitrary bytes, with the small test instrument behind it:
// a chunk is refused with a reason or handed to the component and controller as two bounded
// streams. Either way the adapter's own chunk afterwards must be one it reads back, and a
// block still runs.
#include "testsynth/TestSynth.h"
#include "wrapperlib/src/VST3/BaseWrapper.h"
#include "wrapperlib/src/VST3/Vst2ChunkLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
using namespace Steinberg;

// No timer thread: queued changes are handed over by the input loop itself.
class FuzzWrapper : public WrapperLib::BaseWrapper
{
public:
    explicit FuzzWrapper(SolvaneTest::TestSynth* synth)
        : BaseWrapper(nullptr, static_cast<Vst::IAudioProcessor*>(synth), static_cast<Vst::IEditController*>(synth),
                      SolvaneTest::TestSynth::cid.toTUID())
    {
    }

protected:
    void StartTimer() override {}
};

struct Adapter
{
    Adapter() : synth(owned(new SolvaneTest::TestSynth)), wrapper(std::make_unique<FuzzWrapper>(synth))
    {
        wrapper->setSampleRate(48000.0);
        wrapper->setBlockSize(64);
        if (!wrapper->init())
            std::abort();
    }
    IPtr<SolvaneTest::TestSynth> synth;
    std::unique_ptr<FuzzWrapper> wrapper;
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Adapter adapter;
    FuzzWrapper& wrapper = *adapter.wrapper;
    const auto byteSize = static_cast<int32>(size > INT32_MAX ? INT32_MAX : size);
    const bool fits = WrapperLib::Vst2ChunkLayout::Parse(data, byteSize).has_value();
    wrapper.setChunk(data, byteSize, size % 2 == 1);
    // A chunk outside the layout is always refused; one inside it may still hold a state the
    // plug-in refuses.
    if (!fits && wrapper.lastChunkError().empty())
        std::abort();
    wrapper.onTimer();
    wrapper.doProcess(16);

    void* own = nullptr;
    const int32 ownSize = wrapper.getChunk(&own, false);
    if (ownSize <= 0 || own == nullptr || !WrapperLib::Vst2ChunkLayout::Parse(own, ownSize).has_value())
        std::abort();
    wrapper.setChunk(own, ownSize, false);
    if (!wrapper.lastChunkError().empty())
        std::abort();
    return 0;
}
