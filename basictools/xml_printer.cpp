/*
 * Turns a RapidXML tree back into text by walking it recursively. PrintNode picks the output form
 * by node type and hands elements to WriteElement, which calls PrintNode again for children one
 * level deeper. Text and attribute values pass through CopyAndExpandChars for escaping, while
 * names and the contents of comments, CDATA sections, doctypes and processing instructions are
 * copied unchanged. The output iterator is taken by value and handed back, so a caller continues
 * with the returned one.
 */
#include "basictools/xml_printer.h"

#include <algorithm>
#include <cstdint>

#include <utf8.h>

namespace xml_tools
{
namespace
{
using Node = rapidxml::xml_node<char>;

PrintOutput WriteText(PrintOutput out, const char* text)
{
    for (; *text; ++text)
        *out++ = *text;
    return out;
}

// The size sets the end, so begin needs no terminating NUL. Nothing is escaped here.
PrintOutput WriteVerbatim(PrintOutput out, const char* begin, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        *out++ = begin[i];
    return out;
}

PrintOutput WriteIndent(PrintOutput out, int indent)
{
    for (int i = 0; i < indent; ++i)
        *out++ = '\t';
    return out;
}

// The digits come out lowest first, so they are stored and then written backwards: U+00E9 stores
// 9, then e, and prints as &#xe9;. Eight digits hold any 32-bit value, so the buffer cannot
// overflow.
PrintOutput WriteCodePoint(PrintOutput out, std::uint32_t codePoint)
{
    static const char kHex[] = "0123456789abcdef";
    char digits[8];
    int count = 0;
    do
    {
        digits[count++] = kHex[codePoint & 0xF];
        codePoint >>= 4;
    } while (codePoint != 0 && count < 8);
    out = WriteText(out, "&#x");
    while (count > 0)
        *out++ = digits[--count];
    *out++ = ';';
    return out;
}

// The value writer: markup characters and line feeds become references, other ASCII stays,
// and each UTF-8 sequence becomes one hexadecimal character reference. kept is the quote that
// needs no escaping inside the current quoting (0 for text).
PrintOutput CopyAndExpandChars(const char* begin, const char* end, char kept, PrintOutput out)
{
    const char* it = begin;
    while (it != end)
    {
        const unsigned char c = static_cast<unsigned char>(*it);
        // Tested before the switch so that the kept quote stays raw. With kept 0 the test is off
        // and both kinds of quote are escaped.
        if (kept != 0 && *it == kept)
        {
            *out++ = *it++;
            continue;
        }
        if (c >= 0x80)
        {
            // utf8::next moves it past the whole sequence, hence the continue that skips the ++it
            // below. A malformed or truncated sequence throws before any part of it is written.
            const std::uint32_t codePoint = utf8::next(it, end);
            out = WriteCodePoint(out, codePoint);
            continue;
        }
        switch (c)
        {
        case '<': out = WriteText(out, "&lt;"); break;
        case '>': out = WriteText(out, "&gt;"); break;
        case '\'': out = WriteText(out, "&apos;"); break;
        case '"': out = WriteText(out, "&quot;"); break;
        case '&': out = WriteText(out, "&amp;"); break;
        // ReadFileJoiningLines drops raw line breaks on loading, so a line feed in a value
        // survives a save and reload only as a reference.
        case '\n': out = WriteText(out, "&#10;"); break;
        default: *out++ = *it; break;
        }
        ++it;
    }
    return out;
}

PrintOutput WriteValue(PrintOutput out, const rapidxml::xml_base<char>* base, char kept)
{
    return CopyAndExpandChars(base->value(), base->value() + base->value_size(), kept, out);
}

PrintOutput WriteAttributes(PrintOutput out, const Node* node)
{
    for (const auto* attribute = node->first_attribute(); attribute; attribute = attribute->next_attribute())
    {
        *out++ = ' ';
        out = WriteVerbatim(out, attribute->name(), attribute->name_size());
        *out++ = '=';
        const char* value = attribute->value();
        const char* valueEnd = value + attribute->value_size();
        // A double quote inside the value picks apostrophes, so the value needs no &quot;.
        const bool hasDoubleQuote = std::find(value, valueEnd, '"') != valueEnd;
        // The value it's is put between double quotes unchanged. A value holding both kinds of
        // quote is put between apostrophes: its double quotes stay raw and its own apostrophes
        // become &apos;, so the delimiter cannot occur inside.
        const char quote = hasDoubleQuote ? '\'' : '"';
        *out++ = quote;
        out = WriteValue(out, attribute, hasDoubleQuote ? '"' : '\'');
        *out++ = quote;
    }
    return out;
}

PrintOutput WriteElement(PrintOutput out, const Node* node, int indent)
{
    out = WriteIndent(out, indent);
    *out++ = '<';
    out = WriteVerbatim(out, node->name(), node->name_size());
    out = WriteAttributes(out, node);

    const Node* firstChild = node->first_node();
    if (node->value_size() == 0 && !firstChild)
    {
        out = WriteText(out, "/>");
    }
    else
    {
        *out++ = '>';
        // RapidXML's parser stores an element's first text both as the element's value and as a
        // data child. The value is therefore written only when there are no children; otherwise
        // the same text would appear twice. A lone data child stays on the tag's line and gains no
        // indentation.
        if (!firstChild)
        {
            out = WriteValue(out, node, 0);
        }
        else if (!firstChild->next_sibling() && firstChild->type() == rapidxml::node_data)
        {
            out = WriteValue(out, firstChild, 0);
        }
        else
        {
            *out++ = '\n';
            for (const Node* child = firstChild; child; child = child->next_sibling())
                out = PrintNode(out, child, indent + 1);
            out = WriteIndent(out, indent);
        }
        out = WriteText(out, "</");
        out = WriteVerbatim(out, node->name(), node->name_size());
        *out++ = '>';
    }
    *out++ = '\n';
    return out;
}
}

PrintOutput PrintNode(PrintOutput out, const Node* node, int indent)
{
    switch (node->type())
    {
    case rapidxml::node_document:
        // The document has no tag of its own, so its children keep the given indent. They end
        // their own lines, and the extra line feed leaves an empty line at the end of the output.
        for (const Node* child = node->first_node(); child; child = child->next_sibling())
            out = PrintNode(out, child, indent);
        *out++ = '\n';
        return out;
    case rapidxml::node_element:
        // Returns at once because WriteElement has already ended the line; the shared line feed
        // below would add an empty one.
        return WriteElement(out, node, indent);
    case rapidxml::node_data:
        out = WriteIndent(out, indent);
        out = WriteValue(out, node, 0);
        break;
    case rapidxml::node_cdata:
        out = WriteIndent(out, indent);
        out = WriteText(out, "<![CDATA[");
        out = WriteVerbatim(out, node->value(), node->value_size());
        out = WriteText(out, "]]>");
        break;
    case rapidxml::node_comment:
        out = WriteIndent(out, indent);
        out = WriteText(out, "<!--");
        out = WriteVerbatim(out, node->value(), node->value_size());
        out = WriteText(out, "-->");
        break;
    case rapidxml::node_declaration:
        out = WriteIndent(out, indent);
        out = WriteText(out, "<?xml");
        out = WriteAttributes(out, node);
        out = WriteText(out, "?>");
        break;
    case rapidxml::node_doctype:
        out = WriteIndent(out, indent);
        out = WriteText(out, "<!DOCTYPE ");
        out = WriteVerbatim(out, node->value(), node->value_size());
        *out++ = '>';
        break;
    case rapidxml::node_pi:
        out = WriteIndent(out, indent);
        out = WriteText(out, "<?");
        out = WriteVerbatim(out, node->name(), node->name_size());
        *out++ = ' ';
        out = WriteVerbatim(out, node->value(), node->value_size());
        out = WriteText(out, "?>");
        break;
    }
    *out++ = '\n';
    return out;
}
}
