// The sample record readers on arbitrary bytes (parameter data from presets and host states):
// a record is read as far as it goes, and what it then holds writes and reads back unchanged.
// An indexer that reads keeps its invariants, so a copy and an added path stay in bounds.
#include "vezivarozedora/src/Services/ISamplesManager.h"
#include "wrapperlib/src/actions/FilePathIndexer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using Velmora::WrapperLib::FilePathIndexer;
using Velmora::WrapperLib::ISamplesManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const ISamplesManager::AudioSample sample = ISamplesManager::AudioSample::FromString(bytes);
    if (sample.GetPathText().size() > ISamplesManager::AudioSample::kPathSize || sample.mLength > 256)
        std::abort();
    const std::string written = sample.SaveToString();
    if (ISamplesManager::AudioSample::FromString(written).SaveToString() != written)
        std::abort();

    const FilePathIndexer indexer = FilePathIndexer::FromString(bytes);
    if (indexer.GetCount() < 0 || indexer.GetCount() > indexer.GetCapacity() ||
        indexer.GetCapacity() > FilePathIndexer::kMaxCapacity ||
        indexer.GetNodes().size() > static_cast<std::size_t>(indexer.GetCapacity()))
        std::abort();
    const std::string stored = indexer.SaveToString();
    if (FilePathIndexer::FromString(stored).SaveToString() != stored)
        std::abort();
    FilePathIndexer copy(indexer);
    int32_t index = -1;
    try
    {
        copy.AddPath("/a/./b/../c", index, -1);
    }
    catch (const std::exception&)
    {
    }
    for (int32_t i = 0; i < copy.GetCount(); ++i)
        static_cast<void>(copy.GetNode(i)->GetText());
    return 0;
}
