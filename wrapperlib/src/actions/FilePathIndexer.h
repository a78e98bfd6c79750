#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// A short table of folder paths (nodes) that sample records are relative to, one table per
// indexer parameter, stored in that parameter's data as a portable binary archive.
class FilePathIndexer
{
public:
    static constexpr std::size_t kPathSize = 260;
    static constexpr int32_t kDefaultCapacity = 16;
    // The most slots an indexer may have: what an instrument description may declare, and what
    // a stored indexer may claim (each slot of a copy is allocated).
    static constexpr int32_t kMaxCapacity = 65536;
    // AddPath never puts more nodes in use than this, whatever the capacity.
    static constexpr int32_t kMaxNodesInUse = 16;
    // Longest text AddPath takes (the node keeps room for normalisation and the terminator).
    static constexpr std::size_t kMaxAddedPathSize = 258;

    struct PathNode
    {
        int32_t mParent = -1; // index in the parent indexer; -1: a root node
        std::array<char, kPathSize> mPath{}; // NUL-terminated UTF-8, "/" separators

        // The text up to the first zero byte, at most the whole field.
        std::string GetText() const;
        bool IsEmpty() const { return mPath[0] == '\0'; }
    };

    // An empty indexer; a capacity of 0 or less becomes kDefaultCapacity.
    FilePathIndexer(int32_t id, int32_t capacity);
    // Slot by slot; slots the source does not have stay empty.
    FilePathIndexer(const FilePathIndexer& other);
    FilePathIndexer& operator=(const FilePathIndexer& other);
    virtual ~FilePathIndexer();

    // The indexer a byte string holds. A damaged string is logged; the result then has id -1
    // (never stored) unless what was read before the damage is whole. The stored node vector
    // may be shorter than the capacity (a copy gives the missing slots). A result whose count,
    // node vector and capacity disagree (0 <= count <= capacity, nodes <= capacity,
    // 0 <= capacity <= kMaxCapacity) is replaced by the empty indexer (id -1, capacity 16). error, when given,
    // receives the reason.
    static FilePathIndexer FromString(const std::string& bytes, std::string* error = nullptr);
    // The portable binary archive of the indexer.
    std::string SaveToString() const;

    // The first slot (used or not) whose text is exactly the text; -1 when none or when the
    // text is longer than a node. "" finds the first empty slot.
    int32_t FindPath(const std::string& text) const;
    // Normalises the text and puts it in the first empty slot, unless the first slot holding
    // it has that parent already (then index is that slot). False (index -1) for a text
    // longer than 258 bytes or 16 nodes in use; false (index untouched) when no slot is free.
    bool AddPath(const std::string& text, int32_t& index, int32_t parent);
    // Overwrites node index (0 .. count - 1) with the normalised text and parent; an empty
    // text first lowers the count. False for a bad index or a text too long for a node.
    bool SetPath(int32_t index, const std::string& text, int32_t parent);
    void ReleaseNodes();

    int32_t GetCount() const { return mCount; }
    int32_t GetId() const { return mId; }
    int32_t GetParentIndexerId() const { return mParentIndexerId; }
    int32_t GetCapacity() const { return mCapacity; }
    const std::vector<PathNode>& GetNodes() const { return mNodes; }
    // Node index if it is within 0 .. count - 1, else null.
    const PathNode* GetNode(int32_t index) const;

private:
    int32_t mCount = 0;
    int32_t mId = -1;
    int32_t mParentIndexerId = -1;
    int32_t mCapacity = kDefaultCapacity;
    std::vector<PathNode> mNodes;
};
}
