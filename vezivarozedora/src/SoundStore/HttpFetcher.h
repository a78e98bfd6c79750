#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace Velmora::VeziVarozedOra::SoundStore
{
// One blocking HTTP(S) GET into a stream, for the store's worker threads. HTTPS peers are
// verified against the system's certificates (or a certificate file given instead); plain
// HTTP is only allowed to this machine. Redirects are not followed.
class HttpFetcher
{
public:
    struct Options
    {
        // Certificates to trust instead of the system's; empty: the system's.
        std::string mCertificateFile;
        // A body bigger than this fails; 0: no limit.
        uint64_t mMaxBytes = 0;
        // Bytes received so far and the total the peer announced (0 when unknown).
        std::function<void(uint64_t received, uint64_t total)> mProgress;
        // Set from another thread to stop the transfer.
        const std::atomic<bool>* mCancel = nullptr;
    };

    // Whether the URL may be fetched at all: "https" to any host, "http" only to 127.0.0.1,
    // [::1] or localhost. False with the reason in failure.
    static bool IsAllowedUrl(const std::string& url, std::string& failure);

    // False with the reason in failure: a refused URL, a peer that cannot be reached or
    // verified, an HTTP error status, a body over the limit or shorter than announced.
    static bool Fetch(const std::string& url, std::ostream& body, const Options& options, std::string& failure);
};
}
