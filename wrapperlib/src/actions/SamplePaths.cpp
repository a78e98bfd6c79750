/*
 * Turns sample path texts into paths and back, and brings different spellings of one location to
 * one form. NormalizePathLexically works on the text alone, while MakeCanonicalPath asks the file
 * system about the part that exists and uses the lexical form for the rest. The existence queries
 * share StatusOf, which separates "missing" from real failures, and Exists steers the climb in
 * MakeCanonicalPath.
 */
#include "wrapperlib/src/actions/SamplePaths.h"

#include "basictools/StringSplit.h"

#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace Velmora::WrapperLib::SamplePaths
{
namespace fs = std::filesystem;

namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Errors a query reports as "not there" rather than as a failure.
bool MeansMissing(const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
           error == std::errc::filename_too_long || error == std::errc::invalid_argument ||
           error == std::errc::too_many_symbolic_link_levels;
}

fs::file_status StatusOf(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // Errors that mean "missing" fall through to the returned status, which the callers read as
    // neither existing nor a regular file.
    if (error && !MeansMissing(error))
        throw fs::filesystem_error("cannot read the status of the path", path, error);
    return status;
}
}

fs::path FromUtf8(const std::string& text)
{
    if (!utf8::is_valid(text.begin(), text.end()))
        throw std::range_error("invalid UTF-8 in a sample path");
    std::string generic = text;
    std::replace(generic.begin(), generic.end(), '\\', '/');
    return fs::path(generic);
}

std::string ToGenericUtf8(const fs::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

fs::path NormalizePathLexically(const fs::path& path)
{
    const std::string text = path.string();
    std::size_t start = 0;
    std::string root;
    // A drive name ("C:") and a leading separator are the root: kept in front, never removed.
    if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0])))
    {
        root = text.substr(0, 2);
        start = 2;
    }
    if (start < text.size() && IsSeparator(text[start]))
    {
        root += '/';
        while (start < text.size() && IsSeparator(text[start]))
            ++start;
    }
    const std::vector<std::string> components =
        StringSplit::SplitAtAny(std::string_view(text).substr(start), "/\\", StringSplit::kSkipEmpty);
    if (root.empty() && components.size() == 1 && components[0] == ".")
        return fs::path(".");

    std::vector<std::string> kept;
    std::size_t pending = 0;
    // Walked from the end, so a ".." is counted before the name it removes is met. For
    // a/b/../../c, c is kept, pending rises to 2, and b and a use it up: the result is c.
    for (auto it = components.rbegin(); it != components.rend(); ++it)
    {
        if (*it == ".")
            continue;
        if (*it == "..")
            ++pending;
        else if (pending > 0)
            --pending;
        else
            kept.push_back(*it);
    }
    for (; pending > 0; --pending)
        kept.push_back("..");
    std::string result = root;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    {
        // A root that already ends in "/" gets no second separator.
        if (!result.empty() && result.back() != '/')
            result += '/';
        result += *it;
    }
    return fs::path(result);
}

fs::path MakeCanonicalPath(const fs::path& path)
{
    fs::path head = path;
    fs::path tail;
    // Climbs until something exists. For /data/kits/new/a.wav with only /data/kits present, head
    // ends as /data/kits and tail as new/a.wav.
    while (!head.empty() && !Exists(head))
    {
        const fs::path parent = head.parent_path();
        tail = tail.empty() ? head.filename() : head.filename() / tail;
        // The top of the path is its own parent; without this exit a missing root would keep the
        // loop running.
        if (parent == head)
        {
            head.clear();
            break;
        }
        head = parent;
    }
    tail = NormalizePathLexically(tail);
    if (!head.empty())
    {
        const fs::path canonical = fs::canonical(head);
        return tail.empty() ? canonical : canonical / tail;
    }
    // Reached when no part of the path exists. An empty input comes back empty instead of turning
    // into the current directory.
    if (tail.empty() || tail.is_absolute())
        return tail;
    return fs::canonical(fs::current_path()) / tail;
}

bool Exists(const fs::path& path)
{
    return fs::exists(StatusOf(path));
}

bool IsRegularFile(const fs::path& path)
{
    return fs::is_regular_file(StatusOf(path));
}
}
