/*
 * Fetches the catalogue document on a worker thread, parses it there and posts the outcome to the
 * message thread, where the entries are kept and their records handed to the store. The worker
 * uses copies of the URL and options, so mFetching, mDeliveries and mEntries need no lock as long
 * as callers stay on the message thread. The block behind mShared outlives the source when a
 * delivery is still queued.
 */
#include "vezivarozedora/src/SoundStore/HttpCatalogueSource.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/SoundStore/CatalogueReader.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"

#include <juce_events/juce_events.h>

#include <sstream>

namespace Velmora::VeziVarozedOra::SoundStore
{
HttpCatalogueSource::HttpCatalogueSource(std::string url, HttpFetcher::Options options)
    : mUrl(std::move(url)), mOptions(std::move(options))
{
    mOptions.mMaxBytes = CatalogueReader::kMaxDocumentSize;
    mOptions.mProgress = nullptr;
    mOptions.mCancel = &mShared->mCancel;
}

HttpCatalogueSource::~HttpCatalogueSource()
{
    // Cancel comes before the join, which would otherwise wait for the whole transfer.
    mShared->mCancel = true;
    if (mWorker.joinable())
        mWorker.join();
    // A delivery already posted finds the source gone.
    mShared->mAlive = false;
}

void HttpCatalogueSource::RequestCatalogue(SoundStoreController& store)
{
    if (mFetching)
        return;
    // The last worker has already posted its delivery, so this is brief; assigning to a joinable
    // std::thread would end the process.
    if (mWorker.joinable())
        mWorker.join();
    mFetching = true;
    mWorker = std::thread([this, &store, shared = mShared, url = mUrl, options = mOptions] {
        std::ostringstream body;
        std::string failure;
        std::vector<CatalogueEntry> entries;
        std::vector<std::string> skipped;
        bool ok = HttpFetcher::Fetch(url, body, options, failure);
        if (ok)
        {
            std::istringstream in(body.str());
            ok = CatalogueReader::Read(in, entries, skipped, failure);
        }
        juce::MessageManager::callAsync([this, &store, shared, ok, url, failure, skipped,
                                         entries = std::move(entries)]() mutable {
            if (!shared->mAlive)
                return;
            mFetching = false;
            for (const std::string& why : skipped)
                CLog::GetInstance()->Log("gui", CLog::kWarning, "Store catalogue ", url, ": left out ", why);
            if (!ok)
            {
                // A failed fetch keeps the entries of the last delivery, and a new request may
                // follow.
                CLog::GetInstance()->Log("gui", CLog::kError, "Store catalogue not read: ", failure);
                return;
            }
            Deliver(store, std::move(entries));
        });
    });
}

void HttpCatalogueSource::Deliver(SoundStoreController& store, std::vector<CatalogueEntry> entries)
{
    // The entries are replaced before the store is told, so FindEntry already answers for the new
    // records during DeliverCatalogue.
    ++mDeliveries;
    mEntries.clear();
    std::vector<PackInfo> records;
    for (CatalogueEntry& entry : entries)
    {
        records.push_back(entry.mRecord);
        const int32_t id = entry.mRecord.mProductId;
        mEntries.emplace(id, std::move(entry));
    }
    store.DeliverCatalogue(records);
}

const CatalogueEntry* HttpCatalogueSource::FindEntry(int32_t productId) const
{
    const auto found = mEntries.find(productId);
    return found == mEntries.end() ? nullptr : &found->second;
}
}
