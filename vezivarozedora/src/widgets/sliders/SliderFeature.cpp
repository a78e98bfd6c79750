#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

namespace Velmora::VeziVarozedOra
{
int32_t SliderFeature::FindTitledParam(const DeclarativeUI::ParametersAttributes& parameters, const std::string& title)
{
    for (std::size_t i = 0; i < parameters.mNames.size(); ++i)
        if (parameters.mNames[i] == title)
            return static_cast<int32_t>(i);
    return -1;
}
}
