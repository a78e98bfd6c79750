#pragma once

// Stream data parameters for tests: a generator whose listed parameters get controllers that
// name a given sample stream (or none) and keep one reader per stream.
#include "ParamControllerFakes.h"
#include "vezivarozedora/src/DeclarativeUI/IStreamParameterController.h"

#include <map>
#include <string>

namespace Velmora::VeziVarozedOra
{
class SampleHistoryBuffer;
}

namespace SolvaneTest
{
class StreamGenerator : public FakeGenerator
{
public:
    DUI::IParameterController* CreateParameterController(int32_t id, DUI::SmartComponent* owner,
                                                         DUI::IViewControlled* view) override;

    // Stream parameters and the stream each names (null: a handle that resolves to none).
    std::map<int32_t, Velmora::VeziVarozedOra::SampleHistoryBuffer*> mStreamOf;
    // Readers per stream parameter.
    std::map<int32_t, int> mStreamReaders;
};

class FakeStreamController : public FakeController, public DUI::IStreamParameterController
{
public:
    FakeStreamController(StreamGenerator& generator, int32_t id, DUI::IViewControlled* view)
        : FakeController(generator, id, view), mStreams(generator)
    {
    }
    ~FakeStreamController() override
    {
        if (mClaimed)
            --mStreams.mStreamReaders[mId];
    }
    bool IsStreamData() const override { return true; }
    Velmora::VeziVarozedOra::SampleHistoryBuffer* GetStream() const override { return mStreams.mStreamOf[mId]; }
    bool ClaimStream() override
    {
        if (mClaimed)
            return true;
        if (mStreams.mStreamReaders[mId] > 0)
            return false;
        ++mStreams.mStreamReaders[mId];
        mClaimed = true;
        return true;
    }

private:
    StreamGenerator& mStreams;
    bool mClaimed = false;
};

inline DUI::IParameterController* StreamGenerator::CreateParameterController(int32_t id, DUI::SmartComponent* owner,
                                                                             DUI::IViewControlled* view)
{
    if (mStreamOf.count(id) == 0)
        return FakeGenerator::CreateParameterController(id, owner, view);
    Note("create", id, "");
    ++mLive;
    if (mParams.count(id) == 0)
        mParams[id].mName = "P" + std::to_string(id);
    return new FakeStreamController(*this, id, view);
}
}
