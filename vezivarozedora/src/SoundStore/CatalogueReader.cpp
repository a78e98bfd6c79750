/*
 * Reads a downloaded JSON catalogue into a list of packs. Read checks the size and nesting of the
 * text before parsing it, then takes the packs one at a time through ReadEntry and Check. A fault
 * in the document as a whole ends the read with a failure text and no entries, while a fault in
 * one pack only adds a line to the skipped list.
 */
#include "vezivarozedora/src/SoundStore/CatalogueReader.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <set>
#include <sstream>

namespace Velmora::VeziVarozedOra::SoundStore
{
namespace pt = boost::property_tree;

namespace
{
// A missing optional field gives an empty text instead of an exception.
std::string Text(const pt::ptree& tree, const char* key) { return tree.get_optional<std::string>(key).value_or(""); }

std::vector<std::string> TextList(const pt::ptree& tree, const char* key)
{
    std::vector<std::string> list;
    // The property tree stores array elements as children with empty names. Named members and
    // elements with children of their own are passed over, so a list may come out shorter than in
    // the document.
    if (const auto child = tree.get_child_optional(key))
        for (const auto& [name, item] : *child)
            if (name.empty() && item.empty())
                list.push_back(item.data());
    return list;
}

// A whole decimal number of bytes; 0 (refused later) for anything else.
uint64_t Size(const std::string& text)
{
    uint64_t size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    // The end check refuses trailing characters: "120" gives 120, but "120kB" stops after the
    // digits and gives 0. A number too big for 64 bits sets error and gives 0 as well.
    return error == std::errc() && end == text.data() + text.size() ? size : 0;
}

bool IsSha256(const std::string& text)
{
    // The cast matters because isxdigit is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Throws ptree_error for a required field that is missing or of the wrong kind.
CatalogueEntry ReadEntry(const pt::ptree& pack)
{
    CatalogueEntry entry;
    PackInfo& record = entry.mRecord;
    // A plain get throws and so drops the whole pack, while the optional reads below fall back to
    // an empty text, false or 0.
    record.mProductId = pack.get<int32_t>("product_id");
    record.mName = pack.get<std::string>("name");
    record.mPrice = Text(pack, "price");
    record.mBasePrice = Text(pack, "base_price");
    record.mIsFree = pack.get_optional<bool>("is_free").value_or(false);
    record.mIsCurrentlyFree = pack.get_optional<bool>("is_currently_free").value_or(false);
    record.mDiscount = Text(pack, "discount");
    record.mPresetCount = pack.get_optional<int32_t>("preset_count").value_or(0);
    record.mIconsFolder = Text(pack, "icons_folder");
    record.mBaseline = Text(pack, "baseline");
    record.mOfferLabel = Text(pack, "offer_label");
    record.mSoundDesigner = Text(pack, "sound_designer");
    record.mDescription = Text(pack, "description");
    // The list may be absent, but a parent without a usable id or name throws, and the pack is
    // skipped with it.
    if (const auto parents = pack.get_child_optional("parents"))
        for (const auto& [key, parent] : *parents)
            record.mParents.push_back({parent.get<int32_t>("id"), parent.get<std::string>("name")});
    record.mPreviewNames = TextList(pack, "preview_names");
    record.mPresetNames = TextList(pack, "preset_names");
    entry.mArchiveUrl = pack.get<std::string>("archive_url");
    entry.mArchiveSize = Size(pack.get<std::string>("archive_size"));
    entry.mArchiveSha256 = pack.get<std::string>("archive_sha256");
    // Digits in either case are accepted, but the entry keeps them in lower case, as its field
    // promises.
    std::transform(entry.mArchiveSha256.begin(), entry.mArchiveSha256.end(), entry.mArchiveSha256.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return entry;
}

// The parser recurses once per level: a document nested deeper than any catalogue is refused
// before it can exhaust the stack.
bool NestingWithin(const std::string& text, int limit)
{
    // Depth counts open arrays and objects together, without matching their kinds; unbalanced
    // brackets are left for the parser to refuse. With limit 2, "[{" passes and "[{[" fails at the
    // third bracket.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string, which would make brackets in the remaining text count as nesting.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > limit)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

std::string Check(const CatalogueEntry& entry)
{
    // The first failed rule gives the reason, so a pack with several faults is reported once. An
    // empty result means that the entry can be used.
    if (entry.mRecord.mProductId <= 0)
        return "the product id is not positive";
    if (entry.mRecord.mName.empty())
        return "the name is empty";
    if (entry.mArchiveUrl.empty())
        return "the archive URL is empty";
    if (entry.mArchiveSize == 0 || entry.mArchiveSize > CatalogueReader::kMaxArchiveSize)
        return "the archive size is 0 or too big";
    if (!IsSha256(entry.mArchiveSha256))
        return "the archive SHA-256 is not 64 hexadecimal digits";
    return {};
}
}

bool CatalogueReader::Read(std::istream& json, std::vector<CatalogueEntry>& entries,
                           std::vector<std::string>& skipped, std::string& failure)
{
    // Both lists start empty, so results of an earlier read never mix with these. The failure text
    // is set only when the result is false.
    entries.clear();
    skipped.clear();
    const std::string text(std::istreambuf_iterator<char>(json), {});
    if (text.size() > kMaxDocumentSize)
    {
        failure = "the document is bigger than " + std::to_string(kMaxDocumentSize) + " bytes";
        return false;
    }
    if (!NestingWithin(text, 32))
    {
        failure = "the document is nested too deeply";
        return false;
    }
    pt::ptree tree;
    try
    {
        // The stream was already used up by the checks, so the parser gets a new one over the same
        // text.
        std::istringstream in(text);
        pt::read_json(in, tree);
        const int format = tree.get<int>("format");
        if (format != kFormat)
        {
            failure = "unknown catalogue format " + std::to_string(format);
            return false;
        }
        const pt::ptree& packs = tree.get_child("packs");
        // An array node has children and no text of its own, so text here means that a single
        // value was given.
        if (!packs.data().empty())
        {
            failure = "\"packs\" is not an array";
            return false;
        }
        std::set<int32_t> seen;
        int index = 0;
        for (const auto& [key, pack] : packs)
        {
            const std::string where = "pack " + std::to_string(index++) + ": ";
            // A named child shows that "packs" is an object. Entries gathered before it are
            // dropped, since a failed read returns none.
            if (!key.empty())
            {
                failure = "\"packs\" is not an array";
                entries.clear();
                return false;
            }
            // This inner try keeps a bad pack from reaching the outer handler, which would give up
            // the whole catalogue.
            try
            {
                CatalogueEntry entry = ReadEntry(pack);
                // Check runs before the id is recorded, so an invalid pack does not use up its id.
                // If pack 0 with id 7 is invalid and pack 1 has id 7 too, pack 1 is kept; of two
                // valid ones, the first wins.
                if (const std::string why = Check(entry); !why.empty())
                    skipped.push_back(where + why);
                else if (!seen.insert(entry.mRecord.mProductId).second)
                    skipped.push_back(where + "product id " + std::to_string(entry.mRecord.mProductId) +
                                      " given twice");
                else
                    entries.push_back(std::move(entry));
            }
            catch (const pt::ptree_error& error)
            {
                skipped.push_back(where + error.what());
            }
        }
        return true;
    }
    catch (const pt::ptree_error& error)
    {
        // Malformed JSON arrives here, as does a missing "format" or "packs", because the parser's
        // errors derive from ptree_error.
        failure = error.what();
        entries.clear();
        return false;
    }
}
}
