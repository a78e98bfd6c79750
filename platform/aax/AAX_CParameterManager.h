#pragma once

#include "platform/aax/AAX_IParameter.h"

#include <memory>
#include <vector>

// The parameters of one effect, in the order they were added.
class AAX_CParameterManager
{
public:
    // Takes ownership; a parameter whose identifier is already there is refused (and deleted).
    bool AddParameter(AAX_IParameter* parameter);
    void RemoveParameterByID(AAX_CParamID identifier);
    AAX_IParameter* GetParameterByID(AAX_CParamID identifier) const;
    AAX_IParameter* GetParameter(int32_t index) const;
    int32_t GetParameterIndex(AAX_CParamID identifier) const;
    int32_t NumParameters() const { return static_cast<int32_t>(mParameters.size()); }
    void RemoveAllParameters() { mParameters.clear(); }

private:
    std::vector<std::unique_ptr<AAX_IParameter>> mParameters;
};
