#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// A short table of folder paths (nodes) that sample records refer to, one table per indexer
// parameter. So far only what the description reader needs: an empty indexer and its byte
// string, the default data of an indexer parameter.
class FilePathIndexer
{
public:
    static constexpr std::size_t kPathSize = 260;
    static constexpr int32_t kDefaultCapacity = 16;

    struct PathNode
    {
        int32_t mParent = -1; // -1: a root node
        std::array<char, kPathSize> mPath{}; // NUL-terminated, generic separators
    };

    // An empty indexer; a capacity of 0 or less becomes kDefaultCapacity.
    FilePathIndexer(int32_t id, int32_t capacity);
    virtual ~FilePathIndexer();

    // The portable binary archive of the indexer.
    std::string SaveToString() const;

    int32_t GetCount() const { return mCount; }
    int32_t GetId() const { return mId; }
    int32_t GetCapacity() const { return mCapacity; }

private:
    int32_t mCount = 0;
    int32_t mId = -1;
    int32_t mParentIndexerId = -1;
    int32_t mCapacity = kDefaultCapacity;
    std::vector<PathNode> mNodes;
};
}
