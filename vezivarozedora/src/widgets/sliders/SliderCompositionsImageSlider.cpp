// Every composition of the ImageSlider view: its classes are made (instantiated) in this unit only.
#include "vezivarozedora/src/widgets/sliders/ImageSlider.h"
#include "vezivarozedora/src/widgets/sliders/SliderComposer.h"
#include "vezivarozedora/src/widgets/sliders/SliderCompositions.h"
#include "vezivarozedora/src/widgets/sliders/WithCustomResetValue.h"
#include "vezivarozedora/src/widgets/sliders/WithDiscretization.h"
#include "vezivarozedora/src/widgets/sliders/WithFader.h"
#include "vezivarozedora/src/widgets/sliders/WithFeedback.h"
#include "vezivarozedora/src/widgets/sliders/WithGhost.h"
#include "vezivarozedora/src/widgets/sliders/WithHideOnDefaultValue.h"
#include "vezivarozedora/src/widgets/sliders/WithHighlightedRegion.h"
#include "vezivarozedora/src/widgets/sliders/WithMagnetism.h"
#include "vezivarozedora/src/widgets/sliders/WithMappedSensitivity.h"
#include "vezivarozedora/src/widgets/sliders/WithModulationDisplay.h"
#include "vezivarozedora/src/widgets/sliders/WithMouseDownParam.h"
#include "vezivarozedora/src/widgets/sliders/WithNoFeature.h"
#include "vezivarozedora/src/widgets/sliders/WithNotifyOnMouseUp.h"
#include "vezivarozedora/src/widgets/sliders/WithParamConstrainer.h"
#include "vezivarozedora/src/widgets/sliders/WithSecondaryParam.h"
#include "vezivarozedora/src/widgets/sliders/WithSwitch.h"
#include "vezivarozedora/src/widgets/sliders/WithVaryingColor.h"

namespace Velmora::VeziVarozedOra
{
// The returned reference stays valid until the program exits, so a caller may keep a pointer to
// the list. FindView in Sliders.cpp relies on this when it takes the address of the result and
// hands it on.
const SliderCompositionList& GetImageSliderCompositions()
{
    // A function-local static is built on the first call, which keeps it clear of initialisation
    // order between units. The language lets one thread build it while others wait, and later
    // calls skip the construction.
    static const SliderCompositionList list = MakeSliderCompositions<ImageSlider>(BuiltSliderTypes{});
    return list;
}
}
