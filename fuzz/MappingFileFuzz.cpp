// The macro mapping file reader on arbitrary files, as the main file and as an instrument's own
// file (whose default macros a main instrument of 1 reads): every problem ends the read with an
// exception, never a crash, a hang or a leak. A file that reads is written back through the
// writer, which checks its own output by reading it again.
#include "FuzzFolder.h"

#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Macros/ParamMappingConfigFile.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using Velmora::WrapperLib::MappingConfig;
using Velmora::WrapperLib::ParamMappingConfigFile;
using SolvaneFuzz::WriteInput;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = SolvaneFuzz::FuzzFolder("mapping");
    SolvaneFuzz::EmptyFolder(folder);
    WriteInput(folder + ParamMappingConfigFile::kFileName, data, size);
    // The first instrument's own file is the same input: it is read for its default macros.
    const std::string instrument = Velmora::VeziVarozedOra::Preset::InstrumentTable::GetInstrumentNameById(0);
    WriteInput(folder + "/" + instrument + "/resources" + ParamMappingConfigFile::kFileName, data, size);

    for (const std::int32_t mainInstrument : {0, 1})
    {
        MappingConfig config;
        try
        {
            if (!ParamMappingConfigFile::Read(folder, mainInstrument, config))
                continue;
        }
        catch (const std::exception&)
        {
            continue;
        }
        try
        {
            ParamMappingConfigFile::Write(folder + "/written.xml", config, mainInstrument);
        }
        catch (const std::exception&)
        {
            // Records the format cannot express are refused with a reason.
        }
    }
    return 0;
}
