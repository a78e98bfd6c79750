// The AAX wrapper's state chunk on arbitrary bytes, with the small test instrument module loaded
// as the wrapper loads a plug-in: a chunk is refused as too short for its blocks or its two
// blocks reach the component and controller (which may refuse them). The state saved afterwards must be a chunk the
// wrapper takes back.
#include "aaxmantle/src/IFakeHostOwner.h"
#include "aaxmantle/src/vst3/AAXStateChunk.h"
#include "aaxmantle/src/vst3/CFakeHostVST3.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
class QuietOwner : public IFakeHostOwner
{
public:
    bool GetSampleRate(double& rate) override
    {
        rate = 48000.0;
        return true;
    }
    void SetSignalLatency(int) override {}
    void TouchParameter(const std::string&) override {}
    void ReleaseParameter(const std::string&) override {}
    void SetParameterNormalizedValue(const std::string&, double) override {}
    void SetForwardChanges(const std::string&, bool) override {}
    void RefreshParameters() override {}
};

CFakeHostVST3& Host()
{
    static QuietOwner owner;
    static const std::unique_ptr<CFakeHostVST3> host = [] {
        auto made = std::make_unique<CFakeHostVST3>(&owner, SOLVANE_FUZZ_SYNTH_MODULE);
        made->Init();
        made->Setup();
        return made;
    }();
    return *host;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFakeHostVST3& host = Host();
    AAXStateChunk::Blocks blocks;
    std::string error;
    const bool fits = AAXStateChunk::Parse(data, size, blocks, error);
    if (!fits && error.empty())
        std::abort();
    // A chunk that does not hold its blocks is refused as such; one that does reaches the
    // plug-in, which may still refuse the states inside.
    const AAX_Result result = host.SetState(static_cast<uint32_t>(size), data);
    if (!fits && result != AAX_ERROR_INCORRECT_CHUNK_SIZE)
        std::abort();
    if (fits && result != AAX_SUCCESS && result != AAX_ERROR_INVALID_ARGUMENT)
        std::abort();

    int32_t declared = 0;
    if (host.GetState(declared, nullptr) != AAX_SUCCESS || declared <= 0)
        std::abort();
    std::vector<std::uint8_t> saved(static_cast<std::size_t>(declared));
    if (host.GetState(declared, saved.data()) != AAX_SUCCESS)
        std::abort();
    if (host.SetState(static_cast<uint32_t>(saved.size()), saved.data()) != AAX_SUCCESS)
        std::abort();
    return 0;
}
