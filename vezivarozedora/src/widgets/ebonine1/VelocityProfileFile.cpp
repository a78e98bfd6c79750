/*
 * Converts curve points to and from XML text. Load passes a file's joined text to Parse, which
 * gathers the points in a local list and hands it over at the end; Format builds the opposite
 * document. A missing attribute comes back as a result code, while a malformed number leaves as an
 * exception.
 */
#include "vezivarozedora/src/widgets/ebonine1/VelocityProfileFile.h"

#include "basictools/TextNumbers.h"
#include "basictools/xml_printer.h"
#include "basictools/xml_tools.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kPointNode = "velocity-curve-point";

// NaN counts as no number in a profile.
float ToFloat(const std::string& text)
{
    const float value = StringToFloat(text);
    if (std::isnan(value))
        throw std::invalid_argument("invalid stof argument");
    return value;
}

std::string Number(float value)
{
    // Large enough for any float: the longest has a sign, 39 digits, the point and six decimals.
    // Six decimals also round the value, so 1/3 is stored as 0.333333.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    return buffer;
}
}

VelocityProfileFile::Result VelocityProfileFile::Parse(std::string text, const std::string& fileName, Points& points)
{
    if (text.empty())
        return Result::kUnreadable;
    xml_tools::Document document;
    xml_tools::ParseBuffer(document, text, fileName);
    const xml_tools::Node* root = document.first_node(xml_tools::kRootNodeName);
    if (root == nullptr)
        return Result::kUnreadable;
    Points read;
    // Elements of other names are skipped. A root without any points still gives kRead, with an
    // empty list.
    for (const xml_tools::Node* point = root->first_node(kPointNode); point != nullptr;
         point = point->next_sibling(kPointNode))
    {
        const auto* x = point->first_attribute("x");
        const auto* y = point->first_attribute("y");
        // Points read so far are dropped with the local list, and the caller's list keeps its old
        // content.
        if (x == nullptr || y == nullptr)
            return Result::kIncomplete;
        const float fy = ToFloat(xml_tools::AttributeValue(y));
        const float fx = ToFloat(xml_tools::AttributeValue(x));
        read.emplace_back(fx, fy);
    }
    points = std::move(read);
    return Result::kRead;
}

VelocityProfileFile::Result VelocityProfileFile::Load(const std::string& path, Points& points)
{
    // As every XML file of the system is read: the lines joined without their breaks.
    std::string text;
    if (!xml_tools::ReadFileJoiningLines(path, text))
        return Result::kUnreadable;
    return Parse(std::move(text), path, points);
}

std::string VelocityProfileFile::Format(const Points& points)
{
    xml_tools::Document document;
    xml_tools::Node* root = xml_tools::CreateDocument(&document);
    for (const auto& [x, y] : points)
    {
        // Nodes are appended in list order, the order in which Parse reads them back.
        xml_tools::Node* node = xml_tools::AppendNode(document, kPointNode, root);
        xml_tools::AppendAttribute(document, node, "x", Number(x));
        xml_tools::AppendAttribute(document, node, "y", Number(y));
    }
    std::ostringstream out;
    xml_tools::PrintNode(xml_tools::PrintOutput(out), &document, 0);
    return out.str();
}
}
