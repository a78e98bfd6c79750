// The file navigator's reader of the folder kept in its data parameter, which comes back from
// the host's state: any bytes give either nothing or an absolute UTF-8 path made of the bytes
// before the first zero.
#include "vezivarozedora/src/widgets/FileNavigator.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

using Velmora::VeziVarozedOra::FileNavigator;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<std::string> folder = FileNavigator::ReadStoredFolder(data, size);
    if (!folder)
        return 0;
    if (folder->empty() || folder->front() != '/' || folder->size() > size ||
        std::memcmp(folder->data(), data, folder->size()) != 0 || folder->find('\0') != std::string::npos ||
        !juce::CharPointer_UTF8::isValidString(folder->c_str(), static_cast<int>(folder->size())))
        std::abort();
    if (folder->size() < size && data[folder->size()] != 0)
        std::abort();
    return 0;
}
