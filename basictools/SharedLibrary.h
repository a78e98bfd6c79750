#pragma once

#include <string>

// A shared library loaded by path, released with its holder.
class SharedLibrary
{
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;

    // Loads the library at the path. On failure the module stays null and the error text
    // holds the loader's reason. A module loaded before is not released: functions bound
    // from it may still be in use, so callers that reload call Release first.
    bool LoadLib(const std::string& path);

    // Unloads the library when one is loaded and clears the error text.
    void Release();

    void* GetModule() const { return mModule; }
    bool IsLoaded() const { return mModule != nullptr; }
    const std::string& GetErrorText() const { return mErrorText; }

    // The library's exported function of that name, or null.
    void* GetFunction(const char* name) const;
    template <typename Function>
    Function GetFunction(const char* name) const
    {
        return reinterpret_cast<Function>(GetFunction(name));
    }

private:
    void* mModule = nullptr;
    std::string mErrorText;
};

// The holder's load, in the form callers that keep a holder as a member use.
inline bool LoadSharedLibrary(SharedLibrary& library, const std::string& path)
{
    return library.LoadLib(path);
}
