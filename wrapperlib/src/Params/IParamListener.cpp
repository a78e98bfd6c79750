/*
 * Keeps the listener's side of a registration: the set of parameters it follows.
 */
#include "wrapperlib/src/Params/IParamListener.h"

#include "wrapperlib/src/Params/ParamInterface.h"

namespace Velmora::WrapperLib
{
IParamListener::IParamListener() : mParams(8)
{
    mParams.max_load_factor(1.0f);
}

IParamListener::~IParamListener()
{
    mDestroying = true;
    for (ParamInterface* param : mParams)
        param->RemoveListener(this);
    mParams.clear();
}

void IParamListener::AddParam(ParamInterface* param)
{
    mParams.insert(param);
}

void IParamListener::RemoveParam(ParamInterface* param)
{
    // RemoveListener() calls back here during the destructor's loop; erasing then would invalidate
    // the loop's iterator.
    if (!mDestroying)
        mParams.erase(param);
}
}
