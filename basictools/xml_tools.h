#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <rapidxml.hpp>

#include "basictools/XMLReadContext.h"

// Reading, building and saving the system's XML documents. RapidXML parses in place, so every
// document lives together with the text buffer it was parsed from.
namespace xml_tools
{
using Document = rapidxml::xml_document<char>;
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;
using NumericConstants = XMLReadContext::NumericConstants;
using TextConstants = XMLReadContext::TextConstants;

// The top-level element every document of the system has.
inline constexpr const char* kRootNodeName = "rootnode";

// Reads a text file line by line into text, dropping every line break. False when the file
// cannot be opened; text is replaced either way.
bool ReadFileJoiningLines(const std::string& path, std::string& text);

// Reads the file into buffer and parses it into doc. False when the file cannot be opened or
// holds no text; a parse error throws CException. buffer must outlive doc's use.
bool LoadFile(const std::string& path, Document& doc, std::string& buffer);

// LoadFile, then the first top-level element named exactly "rootnode"; null when there is none
// or the file could not be loaded.
Node* GetRootNode(const std::string& path, Document& doc, std::string& buffer);

// Appends an XML declaration (version 1.0, utf-8) and the "rootnode" element; returns the
// element, or null without a document.
Node* CreateDocument(Document* doc);

// The declaration a save writes (version 1.0, utf-8), allocated in doc and not yet placed in it.
Node* CreateDeclaration(Document& doc);

// Prints the document and writes it safely (SafeFile::Write): the temporary file beside path
// must read back exactly as printed before it is renamed over path. False, with the reason in
// error, when it could not be written or read back; an existing file then stays as it was. A
// value that is no valid UTF-8 throws utf8::exception before anything is written.
bool SaveFileChecked(const std::string& path, const Document& doc, std::string& error);

// SaveFileChecked that logs "Could not save XML file <path>: <reason>" on "common" instead of
// throwing. Any failure (no document, file not writable, invalid UTF-8 in a value) returns
// false and leaves an existing file untouched.
bool SaveFile(const std::string& path, const Document* doc);

// Name and value are copied into the document's pool, so the arguments may be temporaries.
Node* AppendNode(Document& doc, std::string_view name, Node* parent);
void AppendAttribute(Document& doc, Node* node, std::string_view name, std::string_view value);

// Deep copy of source's element tree under parent, named name; attribute values go through
// SubstituteConstants when constants are given. Text children are not copied.
Node* CopyNodeWithSubstitution(Document& doc, std::string_view name, Node* parent, const Node* source,
                               const TextConstants& constants);

// A text equal to a constant name becomes its value; otherwise every occurrence of every name
// (in key order) is replaced, and a result that is itself a name becomes that name's value.
std::string SubstituteConstants(const std::string& text, const TextConstants& constants);

// 0 "item", 1 "path", 2 "id", 3 "name".
std::string GetAttributeName(int kind);

// The element's name and an attribute's value as text.
std::string NameOf(const Node* node);
bool IsNamed(const Node* node, std::string_view name);
std::string AttributeValue(const Attribute* attribute);

// Calls visit with every child element of node (text, comments and the like are skipped), in
// document order. Works on const and non-const nodes alike.
template <typename NodeType, typename Visit>
void ForEachChildElement(NodeType* node, Visit&& visit)
{
    for (NodeType* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
            visit(child);
    }
}

// The value of the node's first attribute of that name, or none.
std::optional<std::string> OptionalAttribute(const Node* node, std::string_view name);

// "Attribute (" + name + ") required not defined": what every reader reports for a missing
// required attribute.
std::string MissingAttributeMessage(std::string_view name);

// The value of the node's first attribute of that name (exact match); a missing one throws
// CException with MissingAttributeMessage. GetRequiredAttribute logs the error on "common"
// first; RequiredAttributeValue leaves reporting to its caller.
std::string GetRequiredAttribute(const Node* node, std::string_view name);
std::string RequiredAttributeValue(const Node* node, std::string_view name);

// "major.minor.patch" from the attribute "version". Parts are read by StringToInt, whose
// std::invalid_argument and std::out_of_range pass through.
bool ReadVersion(const Node* node, int& major, int& minor, int& patch);

// Strict 0/1 booleans; nodeName and attributeName only serve the error texts.
bool GetBoolAttribute(const std::string& value, const std::string& nodeName, const std::string& attributeName);
bool GetAttribute(const Attribute* attribute, const std::string& nodeName);
bool GetAttributeOrDefault(const Attribute* attribute, const std::string& nodeName, const NumericConstants& constants);
bool ReadAttributeValue(const Attribute* attribute, const std::string& nodeName, const XMLReadContext& context,
                        const TextConstants& textConstants);

// The parser descends one call per element level, so a hostile file of deeply nested
// elements would exhaust the stack. Documents nested deeper than this are refused before
// parsing with the parse error's message.
inline constexpr std::size_t kMaxElementDepth = 256;

// Parses buffer in place into doc after the depth check; errors throw CException naming
// fileName.
void ParseBuffer(Document& doc, std::string& buffer, const std::string& fileName);

// Throws CException describing where in buffer the parser stopped.
[[noreturn]] void ThrowParseError(const rapidxml::parse_error& error, const std::string& buffer,
                                  const std::string& fileName);
}
