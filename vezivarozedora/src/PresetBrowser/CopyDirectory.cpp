/*
 * Copies a folder tree into a newly made destination, refusing to merge with anything already
 * there.
 */
#include "vezivarozedora/src/PresetBrowser/CopyDirectory.h"

#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::PresetBrowser
{
void CopyDirectory(const fs::path& source, const fs::path& destination)
{
    std::error_code error;
    if (!fs::is_directory(source, error))
        throw std::runtime_error("Source directory " + source.string() + " does not exist or is not a directory");
    // symlink_status looks at the name itself, so a dangling link at the destination counts as
    // existing too.
    if (fs::exists(fs::symlink_status(destination, error)))
        throw std::runtime_error("Destination directory " + destination.string() +
                                 " already exists or is not empty");
    // Makes one level only: the parent must exist. It returns false without an error if the folder
    // appeared in the meantime, hence both tests.
    if (!fs::create_directory(destination, error) || error)
        throw std::runtime_error("Cannot create destination directory " + destination.string());
    // Links are copied as links, never followed: a link in a copied folder must not pull in
    // what lies outside it.
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(source))
    {
        // source/a/b goes to destination/a/b. The walk yields a folder before its contents, so the
        // parent of each target is already there.
        const fs::path target = destination / item.path().lexically_relative(source);
        const fs::file_status status = item.symlink_status();
        if (fs::is_directory(status))
            fs::create_directories(target);
        else if (fs::is_symlink(status))
            fs::copy_symlink(item.path(), target);
        else
            fs::copy_file(item.path(), target, fs::copy_options::none);
    }
}
}
