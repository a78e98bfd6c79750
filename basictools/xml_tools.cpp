/*
 * Loads XML files into RapidXML trees, builds and saves such trees, and reads checked values from
 * attributes. Loading joins the file's lines into a buffer owned by the caller, checks the nesting
 * depth and only then parses in place, so the nodes point into that buffer and it must stay
 * unchanged while they are used. Names and values added later are copied into the document's
 * memory pool instead. Saving prints to memory first, then writes and compares the bytes read
 * back. Attribute values may also name constants, which are substituted as text or, for booleans,
 * rounded to an integer.
 */
#include "basictools/xml_tools.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/SafeFile.h"
#include "basictools/TextNumbers.h"
#include "basictools/ThrowLogged.h"
#include "basictools/xml_printer.h"

namespace xml_tools
{
namespace
{
// The basic tools' channel: format errors are logged there before they are thrown.
constexpr const char* kLogChannel = "common";

// Functions such as GetBoolAttribute end with this macro and no return statement, so it must
// always throw.
#define XML_TOOLS_FAIL(message) VELMORA_THROW_LOGGED(kLogChannel, (message))

// The copy lives as long as the document's pool. The added NUL is needed for empty text: RapidXML
// takes a size of 0 as a request to measure the string, and the NUL makes it measure 0.
char* CopyToPool(Document& doc, std::string_view text)
{
    char* copy = doc.allocate_string(nullptr, text.size() + 1);
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// A null node gives null as well, so callers treat a missing node like a missing attribute.
const Attribute* FindAttribute(const Node* node, std::string_view name)
{
    return node ? node->first_attribute(name.data(), name.size()) : nullptr;
}

// A numeric constant stands for a boolean through its nearest integer (halves away from zero).
std::string RoundedConstantText(double value)
{
    // The magnitude check keeps the cast within long long. The cast also turns a negative zero
    // into plain 0: -0.3 gives "0", which reads as false, while 0.5 gives "1" and 1.5 gives "2",
    // which GetBoolAttribute refuses.
    const double rounded = std::round(value);
    if (std::fabs(rounded) < 1e18)
        return std::to_string(static_cast<long long>(rounded));
    // The largest double has 309 digits before the point, so the buffer is big enough. Huge
    // values, infinities and NaN end up here; their text is neither 0 nor 1 and serves only the
    // error message.
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%.0f", rounded);
    return buffer;
}

bool ReadBoolWithConstants(const std::string& value, const std::string& nodeName,
                           const std::string& attributeName, const NumericConstants& numericConstants)
{
    // The constants are searched before the literals, so a constant whose name is 0 or 1 would win
    // here. ReadAttributeValue tests the literals first to rule that out for the raw value.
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

// Position of the first element start tag nested deeper than limit, or npos. The scan walks
// the text exactly as RapidXML's parse_default tokenises it (same character tables, same
// rules for every kind of markup), so no spelling of a tag can open an element the scan did
// not count. It stops where the parser would report an error, leaving the message to it.
std::size_t FindTooDeepElement(const std::string& text, std::size_t limit)
{
    using Tables = rapidxml::internal::lookup_tables<0>;
    // The parser reads a NUL-terminated buffer: an embedded NUL ends the text for it too.
    const char* const begin = text.c_str();
    const char* p = begin;
    const auto is = [](const unsigned char* table, char c) { return table[static_cast<unsigned char>(c)] != 0; };
    // strncmp stops at the terminating NUL: no look-ahead past the end, no length to compute.
    const auto startsWith = [](const char* at, std::string_view prefix) {
        return std::strncmp(at, prefix.data(), prefix.size()) == 0;
    };
    const auto skipWhitespace = [&] {
        while (is(Tables::lookup_whitespace, *p))
            ++p;
    };
    const auto skipName = [&] {
        while (is(Tables::lookup_node_name, *p))
            ++p;
    };
    // Skips to just past the terminator; false at the end of the text.
    const auto skipPast = [&](std::string_view terminator) {
        // Callers first step past the opening characters, so the dashes that open a comment cannot
        // also count as part of its end.
        for (; *p; ++p)
        {
            if (startsWith(p, terminator))
            {
                p += terminator.size();
                return true;
            }
        }
        return false;
    };

    // Equal to the function's "nothing found" result, so wherever scanning stops early the text is
    // passed on to the parser, which reports the error itself.
    constexpr std::size_t kStop = std::string::npos;
    std::size_t depth = 0;
    // Scans the markup after a '<' that does not close an element; kStop on what the parser
    // refuses, otherwise 0 (done), or 1 (an element was opened).
    const auto scanNode = [&]() -> std::size_t {
        if (*p == '?')
        {
            ++p;
            return skipPast("?>") ? 0 : kStop;
        }
        if (*p == '!')
        {
            if (startsWith(p, "!--"))
            {
                p += 3;
                return skipPast("-->") ? 0 : kStop;
            }
            if (startsWith(p, "![CDATA["))
            {
                p += 8;
                return skipPast("]]>") ? 0 : kStop;
            }
            // p[8] may be read because the eight characters before it have matched; at worst it is
            // the terminating NUL.
            if (startsWith(p, "!DOCTYPE") && is(Tables::lookup_whitespace, p[8]))
            {
                p += 9;
                while (*p != '>')
                {
                    if (*p == '\0')
                        return kStop;
                    // A '>' inside the square brackets of an internal subset does not end the
                    // doctype. The inner loop starts after the first bracket, counts nested ones
                    // and leaves p just past the bracket that closes the first.
                    if (*p++ == '[')
                    {
                        for (int brackets = 1; brackets > 0; ++p)
                        {
                            if (*p == '\0')
                                return kStop;
                            brackets += *p == '[' ? 1 : *p == ']' ? -1 : 0;
                        }
                    }
                }
                ++p;
                return 0;
            }
            // Any other "<!" markup runs to the first '>', whatever it holds.
            return skipPast(">") ? 0 : kStop;
        }
        const char* const name = p;
        skipName();
        if (p == name)
            return kStop;
        skipWhitespace();
        // The loop condition has already accepted the first character of the attribute name, so
        // the body steps over it before skipping the rest.
        while (is(Tables::lookup_attribute_name, *p))
        {
            ++p;
            while (is(Tables::lookup_attribute_name, *p))
                ++p;
            skipWhitespace();
            if (*p++ != '=')
                return kStop;
            skipWhitespace();
            const char quote = *p;
            if (quote != '\'' && quote != '"')
                return kStop;
            // Only the same quote ends the value. A '<' or '>' inside it is plain data and opens
            // or closes nothing.
            for (++p; *p && *p != quote; ++p)
            {
            }
            if (*p++ != quote)
                return kStop;
            skipWhitespace();
        }
        if (*p == '>')
        {
            ++p;
            return 1;
        }
        // A self-closing element has no contents to descend into, so it leaves the depth
        // unchanged.
        if (p[0] == '/' && p[1] == '>')
        {
            p += 2;
            return 0;
        }
        return kStop;
    };

    if (startsWith(p, "\xEF\xBB\xBF"))
        p += 3;
    while (true)
    {
        // Outside the top-level element the parser accepts only whitespace between markup, so any
        // other text ends the scan below.
        if (depth == 0)
            skipWhitespace();
        else
        {
            // Element content: text runs up to the next '<'.
            while (*p && *p != '<')
                ++p;
        }
        if (*p != '<')
            return kStop;
        // The depth test keeps the counter from going below zero; a stray closing tag at top level
        // goes to scanNode, which stops on its empty name. The closing name is not compared with
        // the opening one, since parse_default does not validate it either.
        if (depth > 0 && p[1] == '/')
        {
            p += 2;
            skipName();
            skipWhitespace();
            if (*p++ != '>')
                return kStop;
            --depth;
            continue;
        }
        const char* const start = p++;
        const std::size_t opened = scanNode();
        if (opened == kStop)
            return kStop;
        // With limit 2 and three one-letter elements opened directly after one another, the third
        // raises depth to 3 and its '<' is returned as offset 6.
        if (opened == 1 && ++depth > limit)
            return static_cast<std::size_t>(start - begin);
    }
}

}

// Nothing takes the place of a removed break: the lines "ab" and "cd" give "abcd". Clearing first
// means that text is empty when the file cannot be opened.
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

// A missing file and an empty one both give false, so a caller cannot tell them apart; malformed
// XML throws from ParseBuffer instead.
bool LoadFile(const std::string& path, Document& doc, std::string& buffer)
{
    if (!ReadFileJoiningLines(path, buffer) || buffer.empty())
        return false;
    ParseBuffer(doc, buffer, path);
    return true;
}

// The returned node belongs to doc and its name and values point into buffer, so both must outlive
// it.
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
    // The declaration goes in first because XML allows it only at the very start. Existing
    // children are not removed, so doc should be empty when passed in.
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

bool SaveFileChecked(const std::string& path, const Document& doc, std::string& error)
{
    std::ostringstream text;
    // Printing to memory completes before SafeFile::Write is called, so a value with invalid UTF-8
    // throws while the disk is still untouched.
    PrintNode(PrintOutput(text), &doc, 0);
    const std::string bytes = text.str();
    // The check holds bytes by reference, so it may run only during this call. It reads in binary
    // mode to compare the exact bytes, without line-end translation.
    return Velmora::SafeFile::Write(path, bytes, error, [&bytes](const std::string& temporary, std::string& why) {
        std::ifstream file(temporary, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string back((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (back == bytes)
            return true;
        why = "the written file does not read back as written";
        return false;
    });
}

bool SaveFile(const std::string& path, const Document* doc)
{
    if (!doc)
        return false;
    std::string failure;
    // An exception from printing and a false result both end in the same log line, with the reason
    // in failure.
    try
    {
        if (SaveFileChecked(path, *doc, failure))
            return true;
    }
    catch (const std::exception& printError)
    {
        failure = printError.what();
    }
    VELMORA_LOG(kLogChannel, CLog::kError, "Could not save XML file ", path, ": ", failure);
    return false;
}

// With a null parent the node is returned detached: doc's pool owns its memory, but it is not
// printed until it is placed in the tree.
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

// Names and values are copied into doc's pool, so source may belong to another document that is
// released later. Only attribute values are substituted, never names. The copy is attached to
// parent before source's children are visited, so parent must not be source or lie below it; the
// walk would then meet its own copy and never end.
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
    // A whole match wins over partial ones. With A=1 and AB=2, the text "AB" gives "2", but "AB+"
    // gives "1B+", because A comes first in key order and leaves no AB to find.
    if (const auto whole = constants.find(text); whole != constants.end())
        return whole->second;

    std::string result = text;
    bool replaced = false;
    for (const auto& [name, value] : constants)
    {
        // An empty name is found at every position, so the replacement loop would never end.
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
    // With A5=x and N=5, the text "AN" passes A5 unchanged, becomes "A5" through N, and this
    // second lookup gives "x". Without a replacement the result still equals text, which was
    // already looked up. The value found is returned as it is, without further substitution.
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

// Compares the full length and is case-sensitive, without copying the name.
bool IsNamed(const Node* node, std::string_view name)
{
    return std::string_view(node->name(), node->name_size()) == name;
}

std::string AttributeValue(const Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// A present but empty attribute gives an empty string, not nullopt, so callers can tell it from a
// missing one.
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
    // For "1.2.3" the dots are at 1 and 3, so the parts passed on are "1", "2.3" and "3"; minor
    // relies on StringToInt stopping at the dot. The outputs are set one by one, so an exception
    // can leave the earlier ones changed. The function returns only true; failures throw.
    major = Velmora::StringToInt(version.substr(0, firstDot));
    minor = Velmora::StringToInt(version.substr(firstDot + 1));
    patch = Velmora::StringToInt(version.substr(secondDot + 1));
    return true;
}

// The comparison is on the exact text, so "true", "01" or a value with a space is refused.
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
    // Plain literals are settled before any substitution, so no constant can change the meaning of
    // 0 or 1. Other values go through the text constants first, and the result may then name a
    // numeric constant.
    if (value == "0")
        return false;
    if (value == "1")
        return true;
    return ReadBoolWithConstants(SubstituteConstants(value, textConstants), nodeName,
                                 std::string(attribute->name(), attribute->name_size()), context.mNumericConstants);
}

void ParseBuffer(Document& doc, std::string& buffer, const std::string& fileName)
{
    // This must run before the parse, which recurses per level and writes into buffer. The error
    // is given a pointer into buffer so that ThrowParseError can quote the offending tag.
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
    // The excerpt stays empty when the error position is null or outside buffer. A position equal
    // to end is accepted, but the loop then adds nothing.
    if (where && where >= begin && where <= end)
    {
        for (const char* it = where; it != end && excerpt.size() < kMaxExcerpt; ++it)
        {
            // Parsing in place may already have written NULs into buffer, so one can end the
            // excerpt early. Otherwise it runs through the first '>' or up to 100 characters.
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
