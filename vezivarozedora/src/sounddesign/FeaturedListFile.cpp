/*
 * Converts between lists of preset paths and their XML files, and derives file names from titles
 * and titles from file names. Read goes from cheap checks to parsing and hands its result over
 * only at the end. It returns the paths as they stand in the file, so a caller must pass each
 * through SafeItemPath before building a file path from it.
 */
#include "vezivarozedora/src/sounddesign/FeaturedListFile.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/Preset/PresetPath.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace fs = std::filesystem;

bool FeaturedListFile::Read(const std::string& file, std::vector<std::string>& items, std::string& error)
{
    std::error_code code;
    // A FIFO or a device would block the message thread or never end.
    if (!fs::is_regular_file(file, code))
    {
        error = "Can't read " + file;
        return false;
    }
    const std::uintmax_t size = fs::file_size(file, code);
    // The error code is tested along with the size because a failed file_size returns the largest
    // value, which would otherwise be reported as a file that is too large.
    if (code || size > kMaxBytes)
    {
        error = code ? "Can't read " + file : file + " is too large for a preset list";
        return false;
    }
    xml_tools::Document doc;
    std::string buffer;
    try
    {
        if (!xml_tools::LoadFile(file, doc, buffer))
        {
            error = "Can't read " + file;
            return false;
        }
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
    // The file may have grown since it was measured.
    if (buffer.size() > kMaxBytes)
    {
        error = file + " is too large for a preset list";
        return false;
    }
    // A declaration or comment may precede the root, so the siblings are walked to the first
    // element. Its name is not checked.
    const xml_tools::Node* root = doc.first_node();
    while (root != nullptr && root->type() != rapidxml::node_element)
        root = root->next_sibling();
    if (root == nullptr)
    {
        error = file + " holds no preset list";
        return false;
    }
    // Collected aside so that items changes only on success.
    std::vector<std::string> read;
    xml_tools::ForEachChildElement(root, [&read](const xml_tools::Node* child) {
        read.push_back(xml_tools::OptionalAttribute(child, "path").value_or(""));
    });
    items = std::move(read);
    return true;
}

bool FeaturedListFile::Write(const std::string& file, const std::vector<std::string>& items)
{
    xml_tools::Document doc;
    xml_tools::Node* root = xml_tools::CreateDocument(&doc);
    // One "item" element per path, in list order; Read goes by the "path" attribute and ignores
    // the element's name.
    for (const std::string& item : items)
        xml_tools::AppendAttribute(doc, xml_tools::AppendNode(doc, "item", root), "path", item);
    return xml_tools::SaveFile(file, &doc);
}

std::string FeaturedListFile::SafeItemPath(const std::string& item)
{
    std::string path = item;
    std::replace(path.begin(), path.end(), '\\', '/');
    std::size_t start = 0;
    // Whole components are compared, so "/a/../b" is refused while "/a..b/c" passes. The bound
    // includes size() for the empty component after a trailing "/"; start then becomes size() + 1
    // and ends the loop.
    while (start <= path.size())
    {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return {};
        start = end + 1;
    }
    return path;
}

std::string FeaturedListFile::ProposedName(const std::string& title, const std::string& fallback)
{
    std::string name = Preset::PresetPath::MakeSafeComponent(title);
    // A name of dots and blanks alone is no file name a chooser can take.
    if (name.find_first_not_of("._ ") == std::string::npos)
        name = Preset::PresetPath::MakeSafeComponent(fallback);
    return name;
}

std::string FeaturedListFile::TitleOfFile(const std::string& file)
{
    // Either separator ends the folder part, and only the last dot counts: "lists/Best.of.xml"
    // gives "Best.of", and ".xml" gives an empty title.
    const std::size_t slash = file.find_last_of("/\\");
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}
}
