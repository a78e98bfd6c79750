#pragma once

#include "basictools/SharedLibrary.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The sample-file library's own types, declared here as its public interface defines them:
// an opaque file handle and the stream record its open call fills.
struct SNDFILE_tag;
using SNDFILE = SNDFILE_tag;
using sf_count_t = int64_t;

struct SF_INFO
{
    sf_count_t frames = 0;
    int32_t samplerate = 0;
    int32_t channels = 0;
    int32_t format = 0;
    int32_t sections = 0;
    int32_t seekable = 0;
};

struct SF_CHUNK_INFO;
struct SF_CHUNK_ITERATOR;
struct SF_VIRTUAL_IO;

namespace Velmora::VeziVarozedOra
{
// The run-time binding of the sample-file library: loaded once per process by path, its
// functions bound by name. A function the library lacks leaves its entry empty; calling
// that entry throws std::bad_function_call.
class SndFileLibrary
{
public:
    static constexpr const char* kLibraryFileName = "libsndfile.so.1";
    static constexpr int32_t kModeRead = 0x10;
    static constexpr int32_t kModeWrite = 0x20;

    // Where the library may be: a copy shipped with the install, then the system's. Never
    // the current folder nor a folder of user data.
    struct SearchPlaces
    {
        std::string mResourcesFolder;
        std::string mModuleFilePath;
        std::string mSystemFolder;
    };

    // The process-wide binding, made on first use. When making it throws, nothing is kept and
    // the next call searches and loads again.
    static SndFileLibrary& GetInstance();

    // Searches the places of this process and binds the library found.
    SndFileLibrary();
    // Loads and binds the library of that folder (kLibraryFileName inside it). Throws
    // std::runtime_error "ERROR : unable to load libsndfile at <path>: <reason>".
    explicit SndFileLibrary(const std::string& folder);
    ~SndFileLibrary();
    SndFileLibrary(const SndFileLibrary&) = delete;
    SndFileLibrary& operator=(const SndFileLibrary&) = delete;

    // The folder of the first candidate that exists: with a resources folder
    // "<resources>/../Shared/x64", without one "<three up>/data/Shared/x64"; then
    // "<three up>/Shared/x64"; then the system folder. Only absolute candidates count.
    // Throws std::runtime_error "ERROR : unable to find libsndfile folder".
    static std::string FindLibraryFolder(const SearchPlaces& places);
    static SearchPlaces ProcessSearchPlaces();

    const SharedLibrary& GetLibrary() const { return mLibrary; }
    const std::string& GetLibraryPath() const { return mLibraryPath; }

    std::function<SNDFILE*(const char*, int32_t, SF_INFO*)> sf_open;
    // Only Windows builds of the library export it; the UTF-8 open above serves here.
    std::function<SNDFILE*(const wchar_t*, int32_t, SF_INFO*)> sf_wchar_open;
    std::function<int32_t(SNDFILE*)> sf_close;
    std::function<sf_count_t(SNDFILE*, float*, sf_count_t)> sf_readf_float;
    std::function<sf_count_t(SNDFILE*, sf_count_t, int32_t)> sf_seek;
    std::function<const char*(SNDFILE*)> sf_strerror;
    std::function<sf_count_t(SNDFILE*, const float*, sf_count_t)> sf_writef_float;
    std::function<void(SNDFILE*)> sf_write_sync;
    std::function<SF_CHUNK_ITERATOR*(SNDFILE*, const SF_CHUNK_INFO*)> sf_get_chunk_iterator;
    std::function<int32_t(const SF_CHUNK_ITERATOR*, SF_CHUNK_INFO*)> sf_get_chunk_size;
    std::function<int32_t(const SF_CHUNK_ITERATOR*, SF_CHUNK_INFO*)> sf_get_chunk_data;
    std::function<SNDFILE*(SF_VIRTUAL_IO*, int32_t, SF_INFO*, void*)> sf_open_virtual;
    std::function<int32_t(SNDFILE*, int32_t, void*, int32_t)> sf_command;
    std::function<sf_count_t(SNDFILE*, int16_t*, sf_count_t)> sf_readf_short;

private:
    void Bind(const std::string& folder);
    template <typename Signature>
    void BindEntry(std::function<Signature>& entry, const char* name);

    SharedLibrary mLibrary;
    std::string mLibraryPath;
};
}
