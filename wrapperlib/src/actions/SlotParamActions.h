#pragma once

#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <memory>
#include <vector>

namespace Velmora::WrapperLib
{
// The parameter actions one engine slot owns, as its actions file declared them.
struct SlotParamActions
{
    // Actions kept in a list, in the order of their elements.
    std::vector<std::unique_ptr<IParamAction>> mActions;
    // The slot's engine cache settings; a later engine_cache element replaces an earlier one.
    std::unique_ptr<EngineCache> mEngineCache;
    // The slot's samples manager; a later samplesmanager element replaces an earlier one.
    std::unique_ptr<SamplesManager> mSamplesManager;

    // Destroys every action; done before a slot's actions are read again.
    void Clear()
    {
        mSamplesManager.reset();
        mActions.clear();
        mEngineCache.reset();
    }
};
}
