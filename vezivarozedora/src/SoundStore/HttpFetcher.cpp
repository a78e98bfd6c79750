/*
 * Checks a URL, then runs one blocking libcurl transfer that streams the body into the caller's
 * stream. While curl_easy_perform runs, it calls Write for arriving data and Progress for reports
 * and cancellation, both on the calling thread and both sharing one Transfer. The flags that Write
 * leaves there let Fetch name the real reason once curl has returned. What was written before a
 * failure stays in the stream, so the caller has to discard it.
 */
#include "vezivarozedora/src/SoundStore/HttpFetcher.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace Velmora::VeziVarozedOra::SoundStore
{
namespace
{
struct Transfer
{
    std::ostream* mBody = nullptr;
    const HttpFetcher::Options* mOptions = nullptr;
    uint64_t mReceived = 0;
    bool mTooBig = false;
    bool mWriteFailed = false;
};

// Returning fewer bytes than were offered makes curl stop with a write error. The limit is tested
// before writing: with a limit of 100 and 90 bytes received, a block of 16 would make 106, so none
// of it is written.
size_t Write(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (transfer.mOptions->mMaxBytes != 0 && transfer.mReceived + length > transfer.mOptions->mMaxBytes)
    {
        transfer.mTooBig = true;
        return 0;
    }
    transfer.mBody->write(data, static_cast<std::streamsize>(length));
    if (!*transfer.mBody)
    {
        transfer.mWriteFailed = true;
        return 0;
    }
    transfer.mReceived += length;
    return length;
}

// A result other than 0 makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK. Curl also
// calls this while no data arrives, so a stalled transfer can still be cancelled.
int Progress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const HttpFetcher::Options& options = *transfer.mOptions;
    if (options.mCancel != nullptr && options.mCancel->load())
        return 1;
    if (options.mProgress)
        options.mProgress(static_cast<uint64_t>(received), total > 0 ? static_cast<uint64_t>(total) : 0);
    return 0;
}

struct UrlDeleter
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// The text is allocated by curl and has to go back through curl_free, hence the copy. A part the
// URL lacks comes back as an empty string.
std::string Part(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr)
        return {};
    std::string copy(text);
    curl_free(text);
    return copy;
}

// Compares the text exactly and resolves no name; curl gives an IPv6 host with its brackets.
bool IsLoopbackHost(const std::string& host)
{
    return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

std::unique_ptr<CURLU, UrlDeleter> Parse(const std::string& url)
{
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        parsed.reset();
    return parsed;
}

bool IsLoopbackUrl(const std::string& url)
{
    const auto parsed = Parse(url);
    return parsed && IsLoopbackHost(Part(parsed.get(), CURLUPART_HOST));
}
}

bool HttpFetcher::IsAllowedUrl(const std::string& url, std::string& failure)
{
    const auto parsed = Parse(url);
    if (!parsed)
    {
        failure = "not a URL: \"" + url + "\"";
        return false;
    }
    const std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
    const std::string host = Part(parsed.get(), CURLUPART_HOST);
    if (scheme == "https" && !host.empty())
        return true;
    if (scheme == "http" && IsLoopbackHost(host))
        return true;
    failure = scheme == "http" ? "plain HTTP is only allowed to this machine: \"" + url + "\""
                               : "only HTTPS URLs are fetched: \"" + url + "\"";
    return false;
}

bool HttpFetcher::Fetch(const std::string& url, std::ostream& body, const Options& options, std::string& failure)
{
    if (!IsAllowedUrl(url, failure))
        return false;
    static std::once_flag initialised;
    // Fetches can start on several worker threads at once, and curl's global setup must run once
    // before the first handle.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
    {
        failure = "cannot start a transfer";
        return false;
    }
    Transfer transfer;
    transfer.mBody = &body;
    transfer.mOptions = &options;
    char error[CURL_ERROR_SIZE] = {};
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect target would not have passed IsAllowedUrl.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which do not work with several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Without this the page sent with a 404 would be stored as the body and count as a success.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.mCertificateFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, options.mCertificateFile.c_str());
    // A transfer to this machine never goes through a proxy.
    if (IsLoopbackUrl(url))
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 20L);
    // A peer that stops sending for half a minute is given up.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 30L);
    // This stops a body whose announced size is over the limit before it is received; the count in
    // Write covers one sent without a size.
    if (options.mMaxBytes != 0)
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.mMaxBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // Curl leaves the progress callback off by default, and cancelling depends on it.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);

    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK)
    {
        // Bytes still in the stream's buffer may fail to be written only now, after curl has
        // reported success.
        body.flush();
        if (!body)
        {
            failure = "cannot store the body of " + url;
            return false;
        }
        return true;
    }
    // Write's flags are tested first, because curl reports both of its refusals as the same write
    // error.
    if (transfer.mTooBig || result == CURLE_FILESIZE_EXCEEDED)
        failure = url + ": the body is bigger than " + std::to_string(options.mMaxBytes) + " bytes";
    else if (transfer.mWriteFailed)
        failure = "cannot store the body of " + url;
    else if (result == CURLE_ABORTED_BY_CALLBACK)
        failure = url + ": cancelled";
    else
        failure = url + ": " + (error[0] != 0 ? std::string(error) : std::string(curl_easy_strerror(result)));
    return false;
}
}
