/*
 * Runs each accepted download on its own worker: fetch the archive into the work folder, compare
 * size and SHA-256 with the catalogue entry, unpack, clean up. The worker touches neither the
 * store nor mWorkers; it posts progress and the final reason to the message thread, where Finish
 * joins it and tells the store. Requests belong on the message thread too, since mWorkers has no
 * lock. Posted calls test mAlive before they use the transport.
 */
#include "vezivarozedora/src/SoundStore/HttpPackTransport.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/SoundStore/HttpCatalogueSource.h"
#include "vezivarozedora/src/SoundStore/PackArchiveExtractor.h"
#include "vezivarozedora/src/SoundStore/Sha256.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"

#include <juce_events/juce_events.h>

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::SoundStore
{
namespace
{
// Shares of the whole request: the transfer, then the checks and the unpacking.
constexpr float kTransferShare = 0.9f;
// The bar runs to 0.9 during the transfer, jumps to 0.95 once the checksum matches and to 1 after
// unpacking.
constexpr float kCheckedShare = 0.95f;
}

HttpPackTransport::HttpPackTransport(SoundStoreController& store, const HttpCatalogueSource& catalogue,
                                     HttpFetcher::Options options)
    : mStore(store), mCatalogue(catalogue), mOptions(std::move(options))
{
    mOptions.mCancel = &mShared->mCancel;
}

HttpPackTransport::~HttpPackTransport()
{
    // This ends a running transfer early; hashing and unpacking do not look at the flag, so the
    // join waits for them to finish.
    mShared->mCancel = true;
    for (auto& [id, worker] : mWorkers)
        worker.join();
    // Reports already posted find the transport gone.
    mShared->mAlive = false;
}

fs::path HttpPackTransport::ArchivePath(const fs::path& downloadFolder, int32_t productId)
{
    return SoundStoreController::GetWorkFolder(downloadFolder, productId) / "archive.zip.part";
}

// The folder's name must match the pack's because unpacking replaces that whole folder.
// IsAllowedUrl is asked here as well as in Fetch, so a bad URL is refused at once instead of
// failing later on the worker.
bool HttpPackTransport::RequestDownload(int32_t productId, const std::string& downloadFolder)
{
    const CatalogueEntry* entry = mCatalogue.FindEntry(productId);
    std::string failure;
    if (entry == nullptr)
        failure = "no catalogue entry";
    else if (fs::path(downloadFolder).filename() != entry->mRecord.mName)
        failure = "the download folder is not named after the pack";
    else if (IsRunning(productId))
        failure = "a download of it runs";
    else
        HttpFetcher::IsAllowedUrl(entry->mArchiveUrl, failure);
    if (!failure.empty())
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "[SoundStore] Download of pack ", productId,
                                 " refused: ", failure);
        return false;
    }
    // The entry is copied because a new catalogue delivery clears the map it points into while the
    // worker may still be running.
    mWorkers.emplace(productId, std::thread([this, productId, entry = *entry, folder = fs::path(downloadFolder),
                                             options = mOptions, shared = mShared] {
        // Below any fraction, so the first report of 0 gets through. After 0.50, a report of 0.505
        // is dropped and one of 0.52 is sent; 1 always passes.
        float shown = -1.0f;
        const auto progress = [&shown, this, productId, shared](float fraction) {
            // Rising only, and in steps of a percent, so the message queue is not flooded.
            if (fraction < 1.0f && fraction < shown + 0.01f)
                return;
            shown = fraction;
            juce::MessageManager::callAsync([this, productId, fraction, shared] {
                if (shared->mAlive)
                    mStore.SetDownloadProgress(productId, fraction);
            });
        };
        std::string why;
        // An exception leaving the thread's function would end the process, so it becomes the
        // reason of a failed download.
        try
        {
            why = Download(productId, entry, folder, options, progress);
        }
        catch (const std::exception& error)
        {
            why = error.what();
        }
        juce::MessageManager::callAsync([this, productId, why, shared] {
            if (shared->mAlive)
                Finish(productId, why);
        });
    }));
    return true;
}

std::string HttpPackTransport::Download(int32_t productId, const CatalogueEntry& entry, const fs::path& folder,
                                        HttpFetcher::Options options, const std::function<void(float)>& progress)
{
    const fs::path work = SoundStoreController::GetWorkFolder(folder, productId);
    const fs::path archive = ArchivePath(folder, productId);
    const auto cleanUp = [&work] {
        std::error_code error;
        fs::remove_all(work, error);
        // The root goes once no other pack works there; it is not empty otherwise.
        fs::remove(work.parent_path(), error);
    };
    progress(0.0f);
    {
        // Clears what an interrupted earlier run may have left in the work folder.
        std::error_code error;
        fs::remove_all(work, error);
        fs::create_directories(work, error);
        if (error)
            return "cannot make " + work.generic_string() + ": " + error.message();
    }
    // The catalogue's size is the limit, so a longer body is stopped during the transfer and a
    // shorter one is found by the size check below.
    options.mMaxBytes = entry.mArchiveSize;
    options.mProgress = [&progress, &entry](uint64_t received, uint64_t) {
        // With 500,000 of 1,000,000 bytes received this reports 0.9 * 0.5 = 0.45.
        progress(kTransferShare * static_cast<float>(static_cast<double>(received) /
                                                     static_cast<double>(entry.mArchiveSize)));
    };
    std::string failure;
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        if (!out)
        {
            cleanUp();
            return "cannot write " + archive.generic_string();
        }
        if (!HttpFetcher::Fetch(entry.mArchiveUrl, out, options, failure))
        {
            // Windows does not delete a file that is still open, so the stream is closed before
            // the clean-up. On success the end of the block closes it, which also writes out its
            // buffer before the size is read.
            out.close();
            cleanUp();
            return failure;
        }
    }
    std::error_code error;
    const uintmax_t size = fs::file_size(archive, error);
    if (error || size != entry.mArchiveSize)
    {
        cleanUp();
        return "the archive has " + std::to_string(error ? 0 : size) + " bytes instead of " +
               std::to_string(entry.mArchiveSize);
    }
    const std::string sum = Sha256::OfFile(archive, failure);
    if (sum != entry.mArchiveSha256)
    {
        cleanUp();
        // An empty sum means the file could not be hashed, and failure then holds the reason.
        return sum.empty() ? failure : "the archive's SHA-256 is " + sum + " instead of " + entry.mArchiveSha256;
    }
    progress(kCheckedShare);
    bool unpacked = false;
    {
        std::ifstream in(archive, std::ios::binary);
        // Extract stages its files in the same work folder, so the clean-up after it removes the
        // archive and any remains together.
        unpacked = PackArchiveExtractor::Extract(in, entry.mRecord.mName, folder, work, failure);
    }
    cleanUp();
    if (!unpacked)
        return failure;
    progress(1.0f);
    return {};
}

void HttpPackTransport::Finish(int32_t productId, const std::string& failure)
{
    if (const auto worker = mWorkers.find(productId); worker != mWorkers.end())
    {
        // It posted this as its last act.
        worker->second.join();
        // Erased before the store is told, so IsRunning is already false and the store may request
        // the same pack again from within OnDownloadFinished.
        mWorkers.erase(worker);
    }
    if (!failure.empty())
        CLog::GetInstance()->Log("internal", CLog::kError, "[SoundStore] Download of pack ", productId,
                                 " failed: ", failure);
    mStore.OnDownloadFinished(productId, failure.empty());
}
}
