/*
 * Owns the parameters in a vector and finds them by position or by a linear search on identifier
 * text.
 */
#include "platform/aax/AAX_CParameterManager.h"

#include <cstring>

bool AAX_CParameterManager::AddParameter(AAX_IParameter* parameter)
{
    // Owned from the first line, so a refused parameter is deleted on return.
    std::unique_ptr<AAX_IParameter> owned(parameter);
    if (!owned || GetParameterIndex(owned->Identifier()) >= 0)
        return false;
    mParameters.push_back(std::move(owned));
    return true;
}

void AAX_CParameterManager::RemoveParameterByID(AAX_CParamID identifier)
{
    const int32_t index = GetParameterIndex(identifier);
    // Erasing destroys the parameter and moves later ones down: removing index 1 turns index 2
    // into 1. Pointers to the removed one become invalid.
    if (index >= 0)
        mParameters.erase(mParameters.begin() + index);
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID identifier) const
{
    // An unknown identifier gives index -1, which GetParameter turns into null.
    return GetParameter(GetParameterIndex(identifier));
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index) const
{
    if (index < 0 || index >= NumParameters())
        return nullptr;
    return mParameters[static_cast<size_t>(index)].get();
}

int32_t AAX_CParameterManager::GetParameterIndex(AAX_CParamID identifier) const
{
    if (!identifier)
        return -1;
    for (size_t i = 0; i < mParameters.size(); ++i)
        if (std::strcmp(mParameters[i]->Identifier(), identifier) == 0)
            return static_cast<int32_t>(i);
    return -1;
}
