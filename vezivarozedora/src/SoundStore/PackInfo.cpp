#include "vezivarozedora/src/SoundStore/PackInfo.h"

#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::SoundStore
{
namespace
{
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}
}

std::string PackInfo::FormatParents(const std::vector<Parent>& parents)
{
    std::string text;
    for (const Parent& parent : parents)
        text += (text.empty() ? "" : ";") + std::to_string(parent.mId) + "," + parent.mName;
    return text;
}

std::vector<PackInfo::Parent> PackInfo::ParseParents(const std::string& text)
{
    std::vector<Parent> parents;
    for (const std::string& entry : SplitNonEmpty(text, ';'))
    {
        const std::vector<std::string> parts = SplitNonEmpty(entry, ',');
        if (parts.empty())
            continue;
        Parent parent;
        parent.mId = PresetBrowser::SqlText::ReadLeadingDecimal(parts[0]);
        if (parts.size() >= 2)
            parent.mName = parts[1];
        parents.push_back(std::move(parent));
    }
    std::stable_sort(parents.begin(), parents.end(),
                     [](const Parent& a, const Parent& b) { return a.mName < b.mName; });
    return parents;
}
}
