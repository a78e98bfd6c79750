#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Velmora::SafeFile
{
// Writes bytes to a temporary file beside path, flushes it to disk, lets check read the
// temporary file (when given) and only then renames it over path. Any failure removes the
// temporary file, keeps what path held and returns false with a reason in error.
bool Write(const std::string& path, const std::string& bytes, std::string& error,
           const std::function<bool(const std::string& temporaryPath, std::string& error)>& check = {});

// The temporary file our writers make beside path: ".<name>.tmp-<pid>-<n>", hidden, so that no
// name of a preset, bank, sample or playlist (none may start with a dot) can take it.
std::string TemporaryPathBeside(const std::string& path);

// Whether name is such a temporary file. Names without the leading dot are users' files, even
// those that look like the temporaries of older versions ("Pad.tmp1-1").
bool IsTemporaryName(const std::string& name);

// A temporary file that has not been written to for this long belongs to no save that still runs.
constexpr int64_t kStaleTemporarySeconds = 60;

// Removes path when it is a regular file (not a link) last written more than
// kStaleTemporarySeconds before nowSeconds (seconds since 1970): what a killed save left.
bool RemoveIfStale(const std::string& path, int64_t nowSeconds);

// Removes what killed saves left in folder (and, when recursive, in the folders below it, without
// following links): regular files with a temporary name last written more than
// kStaleTemporarySeconds before nowSeconds (seconds since 1970). Returns how many went.
int RemoveStaleTemporaries(const std::string& folder, bool recursive, int64_t nowSeconds);
}
