#pragma once

#include "base/source/fobject.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstattributes.h"

namespace Steinberg::Vst
{
// A read-only stream over bytes the caller keeps alive, with an attribute list (IStreamAttributes)
// so that a host can say what kind of state it hands over ("StateType" = "Project", ...).
// Writes are refused.
class ReadOnlyStateStream : public FObject, public IBStream, public IStreamAttributes
{
public:
    ReadOnlyStateStream(const void* data, int64 size);
    ~ReadOnlyStateStream() override;

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) SMTG_OVERRIDE;
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) SMTG_OVERRIDE;
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) SMTG_OVERRIDE;
    tresult PLUGIN_API tell(int64* pos) SMTG_OVERRIDE;

    tresult PLUGIN_API getFileName(String128 name) SMTG_OVERRIDE;
    IAttributeList* PLUGIN_API getAttributes() SMTG_OVERRIDE { return mAttributes; }

    OBJ_METHODS(ReadOnlyStateStream, FObject)
    DEFINE_INTERFACES
        DEF_INTERFACE(IBStream)
        DEF_INTERFACE(IStreamAttributes)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)

private:
    const char* mData;
    int64 mSize;
    int64 mPosition = 0;
    IAttributeList* mAttributes;
};
}
