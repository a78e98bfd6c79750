#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

namespace Velmora::VeziVarozedOra
{
// The feature of the plain views (the empty type): every hook keeps its default.
class WithNoFeature : public SliderFeature
{
};
}
