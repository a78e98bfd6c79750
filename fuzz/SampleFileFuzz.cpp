// Sample files as the sample widgets read them (files a user drops or a bundle brings): any
// bytes open or are refused, and a whole-file read stays within what the file holds.
#include "FuzzFolder.h"
#include "vezivarozedora/src/widgets/SampleFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using Velmora::VeziVarozedOra::SampleFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = SolvaneFuzz::FuzzFolder("samplefile");
    const std::string path = folder + "/input.wav";
    SolvaneFuzz::WriteInput(path, data, size);

    SampleFile file;
    if (!file.Open(path))
    {
        if (file.LastErrorText().empty())
            std::abort();
        return 0;
    }
    std::vector<float> left;
    std::vector<float> right;
    const bool whole = file.ReadAll(left, right);
    if (whole && static_cast<int64_t>(left.size()) != file.GetFrames())
        std::abort();
    if (file.GetChannels() == 2 && left.size() != right.size())
        std::abort();
    if (file.GetChannels() > 2 && file.GetChannels() <= 64)
    {
        std::vector<float> frames(static_cast<std::size_t>(file.GetChannels()) * 256);
        for (int block = 0; block < 64 && file.ReadFrames(frames.data(), 256) > 0; ++block)
        {
        }
    }
    file.Close();
    return 0;
}
