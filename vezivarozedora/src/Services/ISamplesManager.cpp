/*
 * Turns sample records into bytes and back, and finds the folder of an instrument's factory
 * samples. SetPath keeps the fixed path field terminated, and SaveToString and FromString share
 * one field order, so a change to either needs the same change in the other. FindSamplesFolder
 * tries two places through the local folder test and logs the outcome.
 */
#include "vezivarozedora/src/Services/ISamplesManager.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/pathutils.h"
#include "platform/KnownFolders.h"
#include "basictools/PortableBinaryReader.h"
#include "basictools/PortableBinaryWriter.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

namespace Velmora::WrapperLib
{
namespace
{
namespace fs = std::filesystem;

// A folder that cannot serve: missing, empty (no entries, or a file of size 0) or without any
// permission bits.
bool IsUnusable(const std::string& folder)
{
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (error || !fs::exists(status) || status.permissions() == fs::perms::none)
        return true;
    // A failed is_empty answers false and sets error, so the second test is what makes an
    // unreadable folder count as unusable.
    if (fs::is_directory(status))
        return fs::is_empty(folder, error) || error;
    return fs::file_size(folder, error) == 0 || error;
}
}

void ISamplesManager::AudioSample::SetPath(const std::string& text)
{
    // Clearing the whole field first removes the tail of a longer earlier path and provides the
    // terminator: for a 300-byte text, 255 bytes are copied and the last byte stays zero.
    mPath.fill('\0');
    const std::size_t size = std::min(strnlen(text.c_str(), text.size()), kMaxTextSize);
    std::memcpy(mPath.data(), text.data(), size);
    mLength = size;
}

ISamplesManager::AudioSample ISamplesManager::AudioSample::FromString(const std::string& bytes, std::string* error)
{
    AudioSample sample;
    std::string reason;
    try
    {
        // Fields are read straight into the record in stored order, so when a read throws, those
        // already read stay and the later ones keep their defaults, such as -1 for both ids.
        PortableBinaryReader reader(bytes);
        reader.ReadPreamble();
        reader.ReadRaw(sample.mPath.data(), kPathSize);
        // Never beyond the stored bytes.
        sample.mLength = std::min<uint64_t>(reader.ReadUInt64(), kPathSize);
        sample.mIndexerId = reader.ReadInt32();
        sample.mNodeIndex = reader.ReadInt32();
    }
    catch (const PortableBinaryReader::Error& e)
    {
        reason = e.what();
        CLog::GetInstance()->Log("parameters", CLog::kError,
                                 "[AudioSample]: Unable to deserialize audio sample data, boost exception: ", e.what());
    }
    catch (const std::exception& e)
    {
        reason = e.what();
        CLog::GetInstance()->Log("parameters", CLog::kError,
                                 "[AudioSample]: Unable to deserialize audio sample data with error : ", e.what());
    }
    catch (...)
    {
        reason = "unknown error";
        CLog::GetInstance()->Log("parameters", CLog::kError, "[AudioSample]: Unable to deserialize audio sample data");
    }
    // Written on success too, as an empty string, so a caller can take an empty reason to mean
    // that the bytes were read.
    if (error != nullptr)
        *error = reason;
    return sample;
}

std::string ISamplesManager::AudioSample::SaveToString() const
{
    PortableBinaryWriter writer;
    writer.WritePreamble();
    // The path goes out as the full 256-byte field, not just its text, because FromString reads
    // exactly that many raw bytes before the length.
    writer.WriteRaw(mPath.data(), mPath.size());
    writer.WriteCompact(static_cast<int64_t>(mLength));
    writer.WriteCompact(mIndexerId);
    writer.WriteCompact(mNodeIndex);
    return writer.GetBytes();
}

std::string ISamplesManager::FindSamplesFolder(const std::string& instrumentName)
{
    const std::string namePart = instrumentName.empty() ? std::string() : "/" + instrumentName;
    const std::string programData = Platform::KnownFolders::ProgramData();
    std::string folder = programData.empty() ? std::string() : programData + "/Velmora/Samples" + namePart;
    // An empty path, left when there is no program data folder, also counts as unusable and leads
    // to the second place.
    if (IsUnusable(folder))
    {
        std::string install = Resources::GetModuleFilePath();
        // The first step drops the module's file name and the next two climb folders:
        // /a/b/c/lib.so gives /a, and so /a/data/sample/<name>.
        for (int i = 0; i < 3; ++i)
            install = pathutils::GetParentFolder(install);
        const std::string second = install + "/data/sample" + namePart;
        std::error_code error;
        if (fs::exists(second, error))
            folder = second;
    }
    // The first folder is tested again only for existence. One that is there but empty is
    // therefore still returned when the second place does not exist.
    std::error_code error;
    if (folder.empty() || !fs::exists(folder, error))
    {
        CLog::GetInstance()->Log("description", CLog::kInfo, "[CONF] No samples folder defined.");
        return {};
    }
    CLog::GetInstance()->Log("description", CLog::kInfo, "[CONF] Samples located on ", folder);
    return folder;
}
}
