/*
 * Ties a loaded library to one holder: LoadLib stores the handle, and Release, also run by the
 * destructor and by move assignment, closes it.
 */
#include "basictools/SharedLibrary.h"

#include "platform/DynamicLibrary.h"

#include <utility>

SharedLibrary::~SharedLibrary()
{
    Release();
}

// The source's handle becomes null, so its destructor does not close the library a second time.
SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : mModule(std::exchange(other.mModule, nullptr)), mErrorText(std::move(other.mErrorText))
{
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept
{
    if (this != &other)
    {
        // The library held so far is closed first, since the next line overwrites its handle.
        Release();
        mModule = std::exchange(other.mModule, nullptr);
        mErrorText = std::move(other.mErrorText);
    }
    return *this;
}

bool SharedLibrary::LoadLib(const std::string& path)
{
    std::string error;
    void* module = Platform::DynamicLibrary::Open(path, error);
    if (!module)
    {
        mErrorText = error;
        return false;
    }
    mModule = module;
    return true;
}

void SharedLibrary::Release()
{
    if (mModule)
    {
        Platform::DynamicLibrary::Close(mModule);
        mModule = nullptr;
    }
    mErrorText.clear();
}

void* SharedLibrary::GetFunction(const char* name) const
{
    return Platform::DynamicLibrary::Symbol(mModule, name);
}
