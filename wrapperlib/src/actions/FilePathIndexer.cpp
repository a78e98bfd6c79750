/*
 * Keeps paths in a table of fixed-size nodes, where a path is known by its index and can name a
 * parent. AddPath returns the index of a matching node or fills the first empty one, and SetPath
 * replaces a node in use; both store normalised text. An empty text marks a free node, which is
 * how AddPath finds room. SaveToString and FromString carry the table to bytes and back and must
 * agree on the field order.
 */
#include "wrapperlib/src/actions/FilePathIndexer.h"

#include "basictools/CLog.h"
#include "basictools/PortableBinaryReader.h"
#include "basictools/PortableBinaryWriter.h"
#include "wrapperlib/src/actions/SamplePaths.h"

#include <cstring>
#include <exception>

namespace Velmora::WrapperLib
{
namespace
{
// A stored node is at least its parent (one byte) and its path bytes.
constexpr std::size_t kMinStoredNodeSize = 1 + FilePathIndexer::kPathSize;

// The caller must have checked that the text fits kPathSize. Clearing first removes the tail of a
// longer old path, which would otherwise be read as part of the new one.
void StoreText(FilePathIndexer::PathNode& node, const std::string& text, int32_t parent)
{
    node.mPath.fill('\0');
    std::memcpy(node.mPath.data(), text.data(), text.size());
    node.mParent = parent;
}

// The normalised generic form a node stores.
std::string NormalizedText(const std::string& text)
{
    return SamplePaths::ToGenericUtf8(SamplePaths::NormalizePathLexically(SamplePaths::FromUtf8(text)));
}
}

// The length is bounded because a node read from stored bytes may fill its array with no closing
// zero.
std::string FilePathIndexer::PathNode::GetText() const
{
    return std::string(mPath.data(), strnlen(mPath.data(), mPath.size()));
}

// mNodes is sized from mCapacity, so mCapacity has to stay declared before it in the class.
FilePathIndexer::FilePathIndexer(int32_t id, int32_t capacity)
    : mId(id), mCapacity(capacity > 0 ? capacity : kDefaultCapacity),
      mNodes(static_cast<std::size_t>(mCapacity))
{
}

// The copy gets as many nodes as the capacity says, not as many as the source holds: a source with
// capacity 100 and 20 nodes gives 100 nodes, the first 20 of them copied.
FilePathIndexer::FilePathIndexer(const FilePathIndexer& other)
    : mCount(other.mCount), mId(other.mId), mParentIndexerId(other.mParentIndexerId), mCapacity(other.mCapacity),
      mNodes(static_cast<std::size_t>(other.mCapacity > 0 ? other.mCapacity : 0))
{
    for (std::size_t i = 0; i < mNodes.size() && i < other.mNodes.size(); ++i)
        mNodes[i] = other.mNodes[i];
}

FilePathIndexer& FilePathIndexer::operator=(const FilePathIndexer& other)
{
    if (this != &other)
    {
        // Copying first means a failed allocation leaves this object as it was.
        FilePathIndexer copy(other);
        mCount = copy.mCount;
        mId = copy.mId;
        mParentIndexerId = copy.mParentIndexerId;
        mCapacity = copy.mCapacity;
        mNodes.swap(copy.mNodes);
    }
    return *this;
}

FilePathIndexer::~FilePathIndexer() = default;

FilePathIndexer FilePathIndexer::FromString(const std::string& bytes, std::string* error)
{
    FilePathIndexer indexer(-1, kDefaultCapacity);
    std::string reason;
    try
    {
        PortableBinaryReader reader(bytes);
        reader.ReadPreamble();
        indexer.mCount = reader.ReadInt32();
        indexer.mId = reader.ReadInt32();
        indexer.mParentIndexerId = reader.ReadInt32();
        indexer.mCapacity = reader.ReadInt32();
        reader.ReadPreamble();
        const uint64_t size = reader.ReadUInt64();
        if (reader.GetLibraryVersion() >= 4)
            reader.ReadInt32(); // item version
        // Nothing is allocated for nodes the bytes cannot hold.
        if (size > reader.GetRemaining() / kMinStoredNodeSize)
            throw PortableBinaryReader::Error("node count " + std::to_string(size) + " exceeds the data");
        // Filled apart and swapped in at the end, so data that breaks off midway leaves the
        // indexer's own nodes in place.
        std::vector<PathNode> nodes(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            if (i == 0)
                reader.ReadPreamble();
            nodes[i].mParent = reader.ReadInt32();
            reader.ReadRaw(nodes[i].mPath.data(), kPathSize);
        }
        indexer.mNodes.swap(nodes);
    }
    catch (const PortableBinaryReader::Error& e)
    {
        reason = e.what();
        CLog::GetInstance()->Log("parameters", CLog::kError,
                                 "[FILE PATH INDEXER]: Unable to deserialize indexer data, boost exception: ",
                                 e.what());
    }
    catch (const std::exception& e)
    {
        reason = e.what();
        CLog::GetInstance()->Log("parameters", CLog::kError,
                                 "[FILE PATH INDEXER]: Unable to deserialize indexer data with error : ", e.what());
    }
    catch (...)
    {
        reason = "unknown error";
        CLog::GetInstance()->Log("parameters", CLog::kError, "[FILE PATH INDEXER]: Unable to deserialize indexer data");
    }
    const auto nodes = static_cast<int64_t>(indexer.mNodes.size());
    // Also tested after a failed read, as header fields may have been taken in before it. A count
    // of 12 with capacity 10 is refused, and the caller gets an empty default indexer with id -1.
    if (indexer.mCapacity < 0 || indexer.mCapacity > kMaxCapacity || indexer.mCount < 0 ||
        indexer.mCount > indexer.mCapacity || nodes > indexer.mCapacity)
    {
        if (reason.empty())
        {
            reason = "count " + std::to_string(indexer.mCount) + ", " + std::to_string(nodes) + " nodes, capacity " +
                     std::to_string(indexer.mCapacity);
            CLog::GetInstance()->Log("parameters", CLog::kError,
                                     "[FILE PATH INDEXER]: Unable to deserialize indexer data with error : ", reason);
        }
        indexer = FilePathIndexer(-1, kDefaultCapacity);
    }
    if (error != nullptr)
        *error = reason;
    return indexer;
}

std::string FilePathIndexer::SaveToString() const
{
    PortableBinaryWriter writer;
    writer.WritePreamble();
    writer.WriteCompact(mCount);
    writer.WriteCompact(mId);
    writer.WriteCompact(mParentIndexerId);
    writer.WriteCompact(mCapacity);
    // The node vector: its own preamble, element count, item version, then the nodes with the
    // node class's preamble before the first.
    writer.WritePreamble();
    writer.WriteCompact(static_cast<int64_t>(mNodes.size()));
    writer.WriteCompact(0);
    // The node preamble goes out with the first node only, so an empty table has none; FromString
    // makes the same test.
    for (std::size_t i = 0; i < mNodes.size(); ++i)
    {
        if (i == 0)
            writer.WritePreamble();
        writer.WriteCompact(mNodes[i].mParent);
        writer.WriteRaw(mNodes[i].mPath.data(), mNodes[i].mPath.size());
    }
    return writer.GetBytes();
}

// Compares with the stored form, so the text must already be normalised. The search covers all
// nodes, beyond mCount too, and the first match wins; "" finds the first free node.
int32_t FilePathIndexer::FindPath(const std::string& text) const
{
    if (text.size() > kPathSize)
        return -1;
    for (std::size_t i = 0; i < mNodes.size(); ++i)
    {
        if (mNodes[i].GetText() == text)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool FilePathIndexer::AddPath(const std::string& text, int32_t& index, int32_t parent)
{
    if (text.size() > kMaxAddedPathSize || mCount >= kMaxNodesInUse)
    {
        index = -1;
        return false;
    }
    const std::string normalized = NormalizedText(text);
    // Tested on the text that will be stored; staying below kPathSize leaves at least one closing
    // zero byte.
    if (normalized.size() >= kPathSize)
    {
        index = -1;
        return false;
    }
    const int32_t found = FindPath(normalized);
    // A match under another parent does not count as found, so the path then gets a node of its
    // own.
    if (found >= 0 && mNodes[static_cast<std::size_t>(found)].mParent == parent)
    {
        index = found;
        return true;
    }
    const int32_t empty = FindPath("");
    if (empty < 0)
        return false;
    StoreText(mNodes[static_cast<std::size_t>(empty)], normalized, parent);
    index = empty;
    // A stored count may disagree with the texts (a node left empty); it never passes the
    // slots, so the indexer still reads back once written.
    if (mCount < static_cast<int32_t>(mNodes.size()))
        ++mCount;
    return true;
}

// Replaces only a node in use, and unlike AddPath does not look for the same path elsewhere.
bool FilePathIndexer::SetPath(int32_t index, const std::string& text, int32_t parent)
{
    if (text.size() > kPathSize || index < 0 || index >= mCount || static_cast<std::size_t>(index) >= mNodes.size())
        return false;
    if (text.empty() && mCount > 0)
        --mCount;
    const std::string normalized = NormalizedText(text);
    if (normalized.size() >= kPathSize)
        return false;
    StoreText(mNodes[static_cast<std::size_t>(index)], normalized, parent);
    return true;
}

// Swapping with an empty vector gives the memory back, which clear() would not. mCount and
// mCapacity stay, so index checks have to test the vector's size as well.
void FilePathIndexer::ReleaseNodes()
{
    std::vector<PathNode>().swap(mNodes);
}

// The pointer goes into the node vector and is no longer valid once the indexer is assigned to or
// its nodes are released.
const FilePathIndexer::PathNode* FilePathIndexer::GetNode(int32_t index) const
{
    if (index < 0 || index >= mCount || static_cast<std::size_t>(index) >= mNodes.size())
        return nullptr;
    return &mNodes[static_cast<std::size_t>(index)];
}
}
