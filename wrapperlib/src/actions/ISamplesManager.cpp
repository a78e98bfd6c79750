#include "wrapperlib/src/actions/ISamplesManager.h"

#include "wrapperlib/src/actions/PortableBinaryWriter.h"

namespace Velmora::WrapperLib
{
std::string ISamplesManager::AudioSample::SaveToString() const
{
    PortableBinaryWriter writer;
    writer.WritePreamble();
    writer.WriteRaw(mPath.data(), mPath.size());
    writer.WriteCompact(static_cast<int64_t>(mLength));
    writer.WriteCompact(mIndexerId);
    writer.WriteCompact(mNodeIndex);
    return writer.GetBytes();
}
}
