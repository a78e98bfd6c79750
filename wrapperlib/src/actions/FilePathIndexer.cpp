#include "wrapperlib/src/actions/FilePathIndexer.h"

#include "wrapperlib/src/actions/PortableBinaryWriter.h"

namespace Velmora::WrapperLib
{
FilePathIndexer::FilePathIndexer(int32_t id, int32_t capacity)
    : mId(id), mCapacity(capacity > 0 ? capacity : kDefaultCapacity),
      mNodes(static_cast<std::size_t>(mCapacity))
{
}

FilePathIndexer::~FilePathIndexer() = default;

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
    for (std::size_t i = 0; i < mNodes.size(); ++i)
    {
        if (i == 0)
            writer.WritePreamble();
        writer.WriteCompact(mNodes[i].mParent);
        writer.WriteRaw(mNodes[i].mPath.data(), mNodes[i].mPath.size());
    }
    return writer.GetBytes();
}
}
