/*
 * Turns a pack's list of instruments into one line of text and back. Reading splits on ";" and
 * then on ",", so "7,Bass;3,Alto" comes back as 3 Alto, 7 Bass.
 */
#include "vezivarozedora/src/SoundStore/PackInfo.h"

#include "basictools/StringSplit.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::SoundStore
{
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
    for (const std::string& entry : StringSplit::Split(text, ';', StringSplit::kSkipEmpty))
    {
        const std::vector<std::string> parts = StringSplit::Split(entry, ',', StringSplit::kSkipEmpty);
        // An entry of nothing but commas has no pieces, and parts[0] below must not be read then.
        if (parts.empty())
            continue;
        Parent parent;
        parent.mId = PresetBrowser::SqlText::ReadLeadingDecimal(parts[0]);
        if (parts.size() >= 2)
            parent.mName = parts[1];
        parents.push_back(std::move(parent));
    }
    // Being stable, the sort keeps instruments of the same name in their stored order.
    std::stable_sort(parents.begin(), parents.end(),
                     [](const Parent& a, const Parent& b) { return a.mName < b.mName; });
    return parents;
}
}
