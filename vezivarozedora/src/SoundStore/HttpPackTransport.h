#pragma once

#include "vezivarozedora/src/SoundStore/CatalogueEntry.h"
#include "vezivarozedora/src/SoundStore/HttpFetcher.h"
#include "vezivarozedora/src/SoundStore/IPackTransport.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace Velmora::VeziVarozedOra::SoundStore
{
class HttpCatalogueSource;
class SoundStoreController;

// Downloads a pack's archive from the URL its catalogue entry gives, on a worker thread per
// request, checks its size and SHA-256, and unpacks it into the pack's download folder.
// Progress (rising from 0 to 1) and the one completion of every accepted request reach the
// store on the message thread. The archive is kept in the pack's work folder (keyed by its
// product id) only while the request runs. Destroy it before the store and the catalogue source.
class HttpPackTransport : public IPackTransport
{
public:
    HttpPackTransport(SoundStoreController& store, const HttpCatalogueSource& catalogue,
                      HttpFetcher::Options options = {});
    ~HttpPackTransport() override;
    HttpPackTransport(const HttpPackTransport&) = delete;
    HttpPackTransport& operator=(const HttpPackTransport&) = delete;

    // Refused for a pack without a catalogue entry, a URL that may not be fetched, a folder not
    // named after the pack, and while a request for the pack runs.
    bool RequestDownload(int32_t productId, const std::string& downloadFolder) override;
    bool IsRunning(int32_t productId) const { return mWorkers.count(productId) != 0; }

    // Where the archive is written while it arrives.
    static std::filesystem::path ArchivePath(const std::filesystem::path& downloadFolder, int32_t productId);

private:
    struct Shared
    {
        std::atomic<bool> mAlive{true};
        std::atomic<bool> mCancel{false};
    };
    // Worker side: everything a request does; the reason when it fails, empty on success.
    static std::string Download(int32_t productId, const CatalogueEntry& entry, const std::filesystem::path& folder,
                                HttpFetcher::Options options, const std::function<void(float)>& progress);
    void Finish(int32_t productId, const std::string& failure);

    SoundStoreController& mStore;
    const HttpCatalogueSource& mCatalogue;
    HttpFetcher::Options mOptions;
    std::shared_ptr<Shared> mShared = std::make_shared<Shared>();
    std::map<int32_t, std::thread> mWorkers;
};
}
