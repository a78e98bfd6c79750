#pragma once

#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
struct ContentParseContext;
class ParamItemList;

// Replaces each "IDX_<block>" in text by the number that follows <block> in fullName (the
// first occurrence of <block> directly followed by a digit), plus offset. The block name ends
// at the first '_' or ' ' or the next "IDX_". Errors throw CException naming fullName.
std::string ReplaceBlockIndices(const std::string& text, const std::string& fullName, int32_t offset);

// The registered item list that names the instances of a block; it must hold exactly count
// items.
const ParamItemList& GetBlockItemList(const ContentParseContext& context, const std::string& listName,
                                      const std::string& blockName, int64_t count);
}
