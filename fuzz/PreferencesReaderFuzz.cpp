// The preferences file reader on arbitrary files. A file it takes must save and read back: after
// a first round that settles numbers on what six decimals hold, saving and reading again must
// give the same file, so a reader that loses or changes what was saved shows up as a difference.
#include "FuzzFolder.h"

#include "wrapperlib/src/Params/Preferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
using Velmora::WrapperLib::Preferences;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = SolvaneFuzz::FuzzFolder("preferences");
    SolvaneFuzz::EmptyFolder(folder);
    std::filesystem::create_directories(folder + "/tmp");
    Preferences preferences;
    preferences.SetDataFolder(folder);
    SolvaneFuzz::WriteInput(preferences.GetFilePath(), data, size);
    if (!preferences.Load())
    {
        // Refused: the file is kept aside, never lost, and what stayed loaded (the entries read
        // before an element that stopped the load) is saved and read back whole.
        if (preferences.GetKeptAsidePath().empty() || ReadFile(preferences.GetKeptAsidePath()).size() != size)
            std::abort();
        const std::size_t params = preferences.GetParamValues().size();
        const std::size_t datas = preferences.GetDataValues().size();
        const std::size_t guis = preferences.GuiValues().size() + preferences.GuiTexts().size();
        if (!preferences.Save() || !preferences.Load() || preferences.GetParamValues().size() != params ||
            preferences.GetDataValues().size() != datas ||
            preferences.GuiValues().size() + preferences.GuiTexts().size() != guis)
            std::abort();
        return 0;
    }

    std::string saved[3];
    for (std::string& text : saved)
    {
        if (!preferences.Save())
            std::abort();
        if (!preferences.Load())
            std::abort();
        // Preferences are never renamed aside once they came from our own writer.
        if (!preferences.GetKeptAsidePath().empty())
            std::abort();
        text = ReadFile(preferences.GetFilePath());
    }
    if (saved[1] != saved[2])
        std::abort();
    return 0;
}
