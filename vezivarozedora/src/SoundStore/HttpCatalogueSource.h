#pragma once

#include "vezivarozedora/src/SoundStore/CatalogueEntry.h"
#include "vezivarozedora/src/SoundStore/HttpFetcher.h"
#include "vezivarozedora/src/SoundStore/ICatalogueSource.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace Velmora::VeziVarozedOra::SoundStore
{
// The catalogue fetched from a URL on a worker thread and delivered to the store on the
// message thread. It keeps the entries of the last delivery, where the pack transport finds
// each archive. Destroy it before the store it delivers to.
class HttpCatalogueSource : public ICatalogueSource
{
public:
    // The name of the preference that holds the catalogue's URL.
    static constexpr const char* kUrlPreference = "SoundStoreCatalogueUrl";

    explicit HttpCatalogueSource(std::string url, HttpFetcher::Options options = {});
    ~HttpCatalogueSource() override;
    HttpCatalogueSource(const HttpCatalogueSource&) = delete;
    HttpCatalogueSource& operator=(const HttpCatalogueSource&) = delete;

    // A request while one is on its way is dropped: that one delivers.
    void RequestCatalogue(SoundStoreController& store) override;
    bool IsFetching() const { return mFetching; }
    // The entry of the last delivery with that product id; null when there is none.
    const CatalogueEntry* FindEntry(int32_t productId) const;
    size_t GetDeliveries() const { return mDeliveries; }

private:
    struct Shared
    {
        std::atomic<bool> mAlive{true};
        std::atomic<bool> mCancel{false};
    };
    void Deliver(SoundStoreController& store, std::vector<CatalogueEntry> entries);

    std::string mUrl;
    HttpFetcher::Options mOptions;
    std::shared_ptr<Shared> mShared = std::make_shared<Shared>();
    std::thread mWorker;
    bool mFetching = false;
    size_t mDeliveries = 0;
    std::map<int32_t, CatalogueEntry> mEntries;
};
}
