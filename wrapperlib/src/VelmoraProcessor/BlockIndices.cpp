#include "wrapperlib/src/VelmoraProcessor/BlockIndices.h"

#include "basictools/ThrowLogged.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/VelmoraProcessor/ContentParseContext.h"

#include <algorithm>
#include <limits>

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "description";
constexpr std::string_view kReference = "IDX_";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t BlockNameEnd(const std::string& text, std::size_t begin)
{
    const std::size_t separator = text.find_first_of("_ ", begin);
    const std::size_t nextReference = text.find(kReference, begin);
    return std::min({separator, nextReference, text.size()});
}

int64_t BlockIndexIn(const std::string& fullName, const std::string& blockName)
{
    for (std::size_t at = fullName.find(blockName); at != std::string::npos; at = fullName.find(blockName, at + 1))
    {
        const std::size_t digits = at + blockName.size();
        if (digits >= fullName.size() || !IsDigit(fullName[digits]))
            continue;
        std::size_t end = digits;
        int64_t index = 0;
        bool overflow = false;
        for (; end < fullName.size() && IsDigit(fullName[end]); ++end)
        {
            index = index * 10 + (fullName[end] - '0');
            overflow = overflow || index > std::numeric_limits<int32_t>::max();
            if (overflow)
                index = 0; // keeps reading the run without overflowing the accumulator
        }
        if (overflow)
            VELMORA_THROW_LOGGED(kLogChannel, "Bad block index for parameter " + fullName + ": " +
                                                  fullName.substr(digits, end - digits));
        return index;
    }
    VELMORA_THROW_LOGGED(kLogChannel, "Couldn't find idx in block " + blockName + " for parameter " + fullName);
}
}

std::string ReplaceBlockIndices(const std::string& text, const std::string& fullName, int32_t offset)
{
    std::string result = text;
    for (std::size_t at = result.find(kReference); at != std::string::npos; at = result.find(kReference, at))
    {
        const std::size_t nameBegin = at + kReference.size();
        const std::string blockName = result.substr(nameBegin, BlockNameEnd(result, nameBegin) - nameBegin);
        if (blockName.empty())
            VELMORA_THROW_LOGGED(kLogChannel, "Empty block name in '" + text + "' for parameter " + fullName);
        const std::string number = std::to_string(BlockIndexIn(fullName, blockName) + offset);
        result.replace(at, kReference.size() + blockName.size(), number);
        at += number.size();
    }
    return result;
}

const ParamItemList& GetBlockItemList(const ContentParseContext& context, const std::string& listName,
                                      const std::string& blockName, int64_t count)
{
    const auto entry = context.mItemLists.find(listName);
    if (entry == context.mItemLists.end())
        VELMORA_THROW_LOGGED(kLogChannel, "can't find item_list " + listName + " for block " + blockName);
    const ParamItemList& list = *entry->second;
    if (static_cast<int64_t>(list.GetItemCount()) != count)
        VELMORA_THROW_LOGGED(kLogChannel, "item_list " + listName + " has " + std::to_string(list.GetItemCount()) +
                                              " values but block " + blockName + " expects " + std::to_string(count));
    return list;
}
}
