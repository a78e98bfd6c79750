#include "basictools/xml_tools.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/StringToInt.h"
#include "basictools/ThrowLogged.h"
#include "basictools/xml_printer.h"

namespace xml_tools
{
namespace
{
// The basic tools' channel: format errors are logged there before they are thrown.
constexpr const char* kLogChannel = "common";

#define XML_TOOLS_FAIL(message) VELMORA_THROW_LOGGED(kLogChannel, (message))

char* CopyToPool(Document& doc, std::string_view text)
{
    char* copy = doc.allocate_string(nullptr, text.size() + 1);
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

const Attribute* FindAttribute(const Node* node, std::string_view name)
{
    return node ? node->first_attribute(name.data(), name.size()) : nullptr;
}

// A numeric constant stands for a boolean through its nearest integer (halves away from zero).
std::string RoundedConstantText(double value)
{
    const double rounded = std::round(value);
    if (std::fabs(rounded) < 1e18)
        return std::to_string(static_cast<long long>(rounded));
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%.0f", rounded);
    return buffer;
}

bool ReadBoolWithConstants(const std::string& value, const std::string& nodeName,
                           const std::string& attributeName, const NumericConstants& numericConstants)
{
    const auto constant = numericConstants.find(value);
    if (constant != numericConstants.end())
        return GetBoolAttribute(RoundedConstantText(constant->second), nodeName, attributeName);
    return GetBoolAttribute(value, nodeName, attributeName);
}

void RequirePresent(const Attribute* attribute, const std::string& nodeName)
{
    if (!attribute)
        XML_TOOLS_FAIL("Attribute empty for node " + nodeName);
}

// Flushes the written file to the disk before it replaces the old one.
bool SyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// Position of the first element start tag nested deeper than limit, or npos. Markup that holds
// no elements (comments, CDATA, processing instructions, declarations) is skipped; quoted
// attribute values may hold '>'. Malformed text is left for the parser to report.
std::size_t FindTooDeepElement(const std::string& text, std::size_t limit)
{
    const auto skipPast = [&text](std::size_t from, std::string_view end) {
        const std::size_t at = text.find(end, from);
        return at == std::string::npos ? text.size() : at + end.size();
    };
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < text.size())
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        const std::string_view rest(text.data() + i, text.size() - i);
        if (rest.starts_with("<!--"))
            i = skipPast(i + 4, "-->");
        else if (rest.starts_with("<![CDATA["))
            i = skipPast(i + 9, "]]>");
        else if (rest.starts_with("<?"))
            i = skipPast(i + 2, "?>");
        else if (rest.starts_with("<!"))
        {
            // A declaration may hold a bracketed internal subset with '>' inside.
            int brackets = 0;
            for (++i; i < text.size() && !(text[i] == '>' && brackets <= 0); ++i)
                brackets += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
            ++i;
        }
        else if (rest.starts_with("</"))
        {
            if (depth > 0)
                --depth;
            i = skipPast(i + 2, ">");
        }
        else
        {
            const std::size_t start = i;
            char quote = 0;
            for (++i; i < text.size() && (quote || text[i] != '>'); ++i)
            {
                if (quote && text[i] == quote)
                    quote = 0;
                else if (!quote && (text[i] == '"' || text[i] == '\''))
                    quote = text[i];
            }
            const bool selfClosing = i < text.size() && text[i - 1] == '/';
            ++i;
            if (!selfClosing && ++depth > limit)
                return start;
        }
    }
    return std::string::npos;
}

std::string TemporaryPathBeside(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}
}

bool ReadFileJoiningLines(const std::string& path, std::string& text)
{
    text.clear();
    std::ifstream file(path);
    if (!file.is_open())
        return false;
    std::string line;
    while (std::getline(file, line))
    {
        // Files written on Windows keep their carriage returns on this platform; drop them too.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text += line;
    }
    return true;
}

bool LoadFile(const std::string& path, Document& doc, std::string& buffer)
{
    if (!ReadFileJoiningLines(path, buffer) || buffer.empty())
        return false;
    ParseBuffer(doc, buffer, path);
    return true;
}

Node* GetRootNode(const std::string& path, Document& doc, std::string& buffer)
{
    if (!LoadFile(path, doc, buffer))
        return nullptr;
    return doc.first_node(kRootNodeName, std::strlen(kRootNodeName));
}

Node* CreateDocument(Document* doc)
{
    if (!doc)
        return nullptr;
    doc->append_node(CreateDeclaration(*doc));
    return AppendNode(*doc, kRootNodeName, doc);
}

Node* CreateDeclaration(Document& doc)
{
    Node* declaration = doc.allocate_node(rapidxml::node_declaration);
    AppendAttribute(doc, declaration, "version", "1.0");
    AppendAttribute(doc, declaration, "encoding", "utf-8");
    return declaration;
}

bool SaveFile(const std::string& path, const Document* doc)
{
    if (!doc)
        return false;
    const std::string temporary = TemporaryPathBeside(path);
    std::string failure;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.is_open())
        {
            VELMORA_LOG(kLogChannel, CLog::kError, "Could not save XML file ", path, ": cannot create ", temporary);
            return false;
        }
        try
        {
            PrintNode(PrintOutput(file), doc, 0);
            file.flush();
        }
        catch (const std::exception& printError)
        {
            failure = printError.what();
        }
        file.close();
        if (failure.empty() && file.fail())
            failure = "write failed";
    }
    std::error_code error;
    if (failure.empty())
    {
        // A replaced file keeps its permissions.
        const auto previous = std::filesystem::status(path, error);
        if (!error && std::filesystem::exists(previous))
            std::filesystem::permissions(temporary, previous.permissions(), error);
        if (!SyncFile(temporary))
            failure = "write failed";
    }
    if (failure.empty())
    {
        std::filesystem::rename(temporary, path, error);
        if (!error)
            return true;
        failure = error.message();
    }
    VELMORA_LOG(kLogChannel, CLog::kError, "Could not save XML file ", path, ": ", failure);
    std::filesystem::remove(temporary, error);
    return false;
}

Node* AppendNode(Document& doc, std::string_view name, Node* parent)
{
    const char* copy = CopyToPool(doc, name);
    Node* node = doc.allocate_node(rapidxml::node_element, copy, nullptr, name.size(), 0);
    if (parent)
        parent->append_node(node);
    return node;
}

void AppendAttribute(Document& doc, Node* node, std::string_view name, std::string_view value)
{
    const char* nameCopy = CopyToPool(doc, name);
    const char* valueCopy = CopyToPool(doc, value);
    node->append_attribute(doc.allocate_attribute(nameCopy, valueCopy, name.size(), value.size()));
}

Node* CopyNodeWithSubstitution(Document& doc, std::string_view name, Node* parent, const Node* source,
                               const TextConstants& constants)
{
    Node* copy = AppendNode(doc, name, parent);
    for (const Attribute* attribute = source->first_attribute(); attribute; attribute = attribute->next_attribute())
    {
        const std::string_view attributeName(attribute->name(), attribute->name_size());
        const std::string value = AttributeValue(attribute);
        AppendAttribute(doc, copy, attributeName, constants.empty() ? value : SubstituteConstants(value, constants));
    }
    // Only the element tree is copied; the documents copied this way hold no text.
    ForEachChildElement(source, [&](const Node* child) {
        CopyNodeWithSubstitution(doc, std::string_view(child->name(), child->name_size()), copy, child, constants);
    });
    return copy;
}

std::string SubstituteConstants(const std::string& text, const TextConstants& constants)
{
    if (const auto whole = constants.find(text); whole != constants.end())
        return whole->second;

    std::string result = text;
    bool replaced = false;
    for (const auto& [name, value] : constants)
    {
        if (name.empty())
            continue;
        // Searching on after the inserted value keeps a value that contains its own name from
        // being replaced again by the same constant; later constants do see it.
        for (std::size_t pos = result.find(name); pos != std::string::npos; pos = result.find(name, pos))
        {
            result.replace(pos, name.size(), value);
            pos += value.size();
            replaced = true;
        }
    }
    if (replaced)
    {
        if (const auto whole = constants.find(result); whole != constants.end())
            return whole->second;
    }
    return result;
}

std::string GetAttributeName(int kind)
{
    switch (kind)
    {
    case 0: return "item";
    case 1: return "path";
    case 2: return "id";
    case 3: return "name";
    default: break;
    }
    XML_TOOLS_FAIL("Attribute name not defined for id " + std::to_string(kind));
}

std::string NameOf(const Node* node)
{
    return std::string(node->name(), node->name_size());
}

bool IsNamed(const Node* node, std::string_view name)
{
    return std::string_view(node->name(), node->name_size()) == name;
}

std::string AttributeValue(const Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

std::optional<std::string> OptionalAttribute(const Node* node, std::string_view name)
{
    const Attribute* attribute = FindAttribute(node, name);
    if (!attribute)
        return std::nullopt;
    return AttributeValue(attribute);
}

std::string MissingAttributeMessage(std::string_view name)
{
    return "Attribute (" + std::string(name) + ") required not defined";
}

std::string GetRequiredAttribute(const Node* node, std::string_view name)
{
    const Attribute* attribute = FindAttribute(node, name);
    if (!attribute)
        XML_TOOLS_FAIL(MissingAttributeMessage(name));
    return AttributeValue(attribute);
}

std::string RequiredAttributeValue(const Node* node, std::string_view name)
{
    const Attribute* attribute = FindAttribute(node, name);
    if (!attribute)
        VELMORA_THROW(MissingAttributeMessage(name));
    return AttributeValue(attribute);
}

bool ReadVersion(const Node* node, int& major, int& minor, int& patch)
{
    const std::string version = GetRequiredAttribute(node, "version");
    const std::size_t firstDot = version.find('.');
    if (firstDot == std::string::npos)
        XML_TOOLS_FAIL("Version without . : " + version);
    const std::size_t secondDot = version.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        XML_TOOLS_FAIL("Version without 2 . : " + version);
    major = Velmora::StringToInt(version.substr(0, firstDot));
    minor = Velmora::StringToInt(version.substr(firstDot + 1));
    patch = Velmora::StringToInt(version.substr(secondDot + 1));
    return true;
}

bool GetBoolAttribute(const std::string& value, const std::string& nodeName, const std::string& attributeName)
{
    if (value == "0")
        return false;
    if (value == "1")
        return true;
    XML_TOOLS_FAIL("Invalid argument for attribute " + attributeName + " in node " + nodeName +
                   ": required 0 or 1 instead of : " + value);
}

bool GetAttribute(const Attribute* attribute, const std::string& nodeName)
{
    RequirePresent(attribute, nodeName);
    return GetBoolAttribute(AttributeValue(attribute), nodeName, std::string(attribute->name(), attribute->name_size()));
}

bool GetAttributeOrDefault(const Attribute* attribute, const std::string& nodeName, const NumericConstants& constants)
{
    RequirePresent(attribute, nodeName);
    return ReadBoolWithConstants(AttributeValue(attribute), nodeName,
                                 std::string(attribute->name(), attribute->name_size()), constants);
}

bool ReadAttributeValue(const Attribute* attribute, const std::string& nodeName, const XMLReadContext& context,
                        const TextConstants& textConstants)
{
    RequirePresent(attribute, nodeName);
    const std::string value = AttributeValue(attribute);
    if (value == "0")
        return false;
    if (value == "1")
        return true;
    return ReadBoolWithConstants(SubstituteConstants(value, textConstants), nodeName,
                                 std::string(attribute->name(), attribute->name_size()), context.mNumericConstants);
}

void ParseBuffer(Document& doc, std::string& buffer, const std::string& fileName)
{
    const std::size_t tooDeep = FindTooDeepElement(buffer, kMaxElementDepth);
    if (tooDeep != std::string::npos)
        ThrowParseError(rapidxml::parse_error("elements nested too deeply", buffer.data() + tooDeep), buffer, fileName);
    try
    {
        doc.parse<rapidxml::parse_default>(buffer.data());
    }
    catch (const rapidxml::parse_error& error)
    {
        ThrowParseError(error, buffer, fileName);
    }
}

void ThrowParseError(const rapidxml::parse_error& error, const std::string& buffer, const std::string& fileName)
{
    constexpr std::size_t kMaxExcerpt = 100;
    std::string excerpt;
    const char* where = error.where<char>();
    const char* begin = buffer.data();
    const char* end = begin + buffer.size();
    if (where && where >= begin && where <= end)
    {
        for (const char* it = where; it != end && excerpt.size() < kMaxExcerpt; ++it)
        {
            if (*it == '\0' || *it == '\n' || *it == '\r')
                break;
            excerpt += *it;
            if (*it == '>')
                break;
        }
    }
    XML_TOOLS_FAIL("Failed to parse file: " + fileName + "\nwith message: \"" + error.what() + "\"\nat location: " +
                   excerpt);
}
}
