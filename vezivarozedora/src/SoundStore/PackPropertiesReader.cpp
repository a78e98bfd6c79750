/*
 * Turns a JSON document into fields of a PackInfo, in two stages: Boost's parser builds a property
 * tree, then ReadTree copies the known keys out of it. ReadFile only opens the file and passes the
 * stream to Read. Parser and tree errors are caught at their stage and come back as false with a
 * message.
 */
#include "vezivarozedora/src/SoundStore/PackPropertiesReader.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <fstream>

namespace Velmora::VeziVarozedOra::SoundStore
{
namespace pt = boost::property_tree;

namespace
{
bool ReadTree(const pt::ptree& tree, PackInfo& record, std::string& failure)
{
    try
    {
        // All work is done on a copy that replaces the record only at the end, so an exception
        // halfway leaves the caller's record whole. Fields that have no key here keep the value
        // they came with.
        PackInfo read = record;
        const auto text = [&tree](const char* key) { return tree.get_optional<std::string>(key).value_or(""); };
        read.mBaseline = text("baseline");
        read.mDescription = text("description");
        read.mPrice = text("price");
        read.mBasePrice = text("base_price");
        read.mOfferLabel = text("offer_label");
        read.mDiscount = text("discount");
        // get_optional is empty for a missing key as well as for a failed conversion: "12" gives
        // 12, while "many" or no key at all gives 0.
        read.mPresetCount = tree.get_optional<int32_t>("preset_count").value_or(0);
        read.mIsFree = tree.get_optional<bool>("is_free").value_or(false);
        read.mIsCurrentlyFree = tree.get_optional<bool>("is_currently_free").value_or(false);
        if (const auto parents = tree.get_child_optional("parents"))
            for (const auto& [key, parent] : *parents)
            {
                PackInfo::Parent entry;
                // Unlike get_optional, get throws when the key is missing or does not convert.
                // Both exceptions derive from ptree_error and end in the catch below, so one bad
                // parent fails the read.
                entry.mName = parent.get<std::string>("name");
                entry.mId = parent.get<int32_t>("id");
                // Parents are added behind those the record already holds.
                read.mParents.push_back(std::move(entry));
            }
        record = std::move(read);
        return true;
    }
    catch (const pt::ptree_error& error)
    {
        failure = error.what();
        return false;
    }
}
}

bool PackPropertiesReader::Read(std::istream& json, PackInfo& record, std::string& failure)
{
    pt::ptree tree;
    try
    {
        pt::read_json(json, tree);
    }
    catch (const pt::ptree_error& error)
    {
        failure = error.what();
        return false;
    }
    return ReadTree(tree, record, failure);
}

bool PackPropertiesReader::ReadFile(const std::string& path, PackInfo& record, std::string& failure)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        failure = "cannot open the file";
        return false;
    }
    return Read(file, record, failure);
}
}
