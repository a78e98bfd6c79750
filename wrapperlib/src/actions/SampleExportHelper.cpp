/*
 * Gathers the bundle settings of an instrument straight from its XML element, and compares file
 * contents by MD5. GetSampleExportInfo borrows the element parser of SamplesManager but gives it
 * no name resolver, then adds the samples folder. HasSameContent and ComputeStreamMD5 stand apart
 * from that: the bundle import in SamplesManager.cpp uses them to tell whether a file on disk
 * already equals one from the bundle.
 */
#include "wrapperlib/src/actions/SampleExportHelper.h"

#include "basictools/CException.h"
#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <nettle/md5.h>

#include <array>
#include <fstream>

namespace Velmora::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
constexpr std::size_t kBlockSize = 8192;
}

SampleExportInfo SampleExportHelper::GetSampleExportInfo(xml_tools::Node* element, int32_t instrumentId)
{
    XMLReadContext context{};
    return GetSampleExportInfo(element, instrumentId, context);
}

SampleExportInfo SampleExportHelper::GetSampleExportInfo(xml_tools::Node* element, int32_t instrumentId,
                                                         XMLReadContext& context)
{
    if (element == nullptr)
        VELMORA_THROW("No samplesmanager node.");
    // Without a resolver the parser fills the name lists and leaves the id lists empty, so no
    // controller is needed here.
    SamplesManager::Settings settings = SamplesManager::GetAllParametersAndExtensions(element, nullptr, context);
    SampleExportInfo info;
    info.mIndexerParamNames = std::move(settings.mIndexerParamNames);
    info.mSampleParamNames = std::move(settings.mSampleParamNames);
    info.mProcessorParamNames = std::move(settings.mProcessorParamNames);
    info.mIgnoredExtensions = std::move(settings.mIgnoredExtensions);
    info.mIgnoredFolders = std::move(settings.mIgnoredFolders);
    info.mExportSubfolders = std::move(settings.mExportSubfolders);
    info.mFullInAppExport = settings.mFullInAppExport;
    // What a live manager of this element would accept.
    info.mAcceptedExtensions = std::move(settings.mExtensions);
    if (info.mAcceptedExtensions.empty())
        info.mAcceptedExtensions.push_back(".wav");
    namespace InstrumentTable = VeziVarozedOra::Preset::InstrumentTable;
    const std::string name =
        instrumentId < 0 ? std::string() : InstrumentTable::GetInstrumentNameById(static_cast<uint32_t>(instrumentId));
    info.mSamplesFolder = ISamplesManager::FindSamplesFolder(name);
    return info;
}

bool HasSameContent(const fs::path& path, std::istream& stream, std::uintmax_t size)
{
    // The cheap test comes first: on a different size the stream is not read. A missing file makes
    // file_size throw, so callers check for a regular file beforehand.
    if (fs::file_size(path) != size)
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        throw fs::filesystem_error("cannot open for comparison", path,
                                   std::make_error_code(std::errc::permission_denied));
    return ComputeStreamMD5(stream) == ComputeStreamMD5(file);
}

std::string ComputeStreamMD5(std::istream& stream)
{
    md5_ctx context;
    md5_init(&context);
    std::array<char, kBlockSize> block{};
    // A short last read sets the stream's fail state but gcount still reports its bytes, so they
    // are hashed before the loop ends: 10000 bytes come as 8192 and then 1808.
    while (stream)
    {
        stream.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize got = stream.gcount();
        if (got <= 0)
            break;
        md5_update(&context, static_cast<std::size_t>(got), reinterpret_cast<const uint8_t*>(block.data()));
    }
    std::array<uint8_t, MD5_DIGEST_SIZE> digest{};
    md5_digest(&context, digest.size(), digest.data());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : digest)
    {
        // High half first: the byte 0x3a becomes "3a", and the 16 digest bytes give 32 characters.
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 0x0f]);
    }
    return text;
}
}
