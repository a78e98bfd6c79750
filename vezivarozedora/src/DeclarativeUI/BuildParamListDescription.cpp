/*
 * Fills a fresh description field by field, so source stays untouched and duplicates are kept:
 * class name "a" before source names "a", "b" gives "a", "a", "b".
 */
#include "vezivarozedora/src/DeclarativeUI/BuildParamListDescription.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
ParamListDescription BuildParamListDescription(const ParamListDescription& source,
                                               const std::vector<std::string>& classNames)
{
    ParamListDescription description;
    description.mSupportedNames = classNames;
    description.mSupportedNames.insert(description.mSupportedNames.end(), source.mSupportedNames.begin(),
                                       source.mSupportedNames.end());
    description.mNodeNames = source.mNodeNames;
    description.mNodeIds = source.mNodeIds;
    return description;
}
}
