/*
 * Holds the names by which markup selects a slider's type and view. Each tag carries its text as a
 * compile-time constant, and the two arrays gather the type and view names for code that needs
 * them all. The order of the view names matters: Sliders.cpp pairs them with composition functions
 * by index, and IsSliderViewName skips the first entry. The type array has a fixed size of 32, so
 * a dropped entry would still compile and leave an empty name at the end, equal to that of
 * NoFeature.
 */
#pragma once

#include <array>
#include <string_view>

namespace Velmora::VeziVarozedOra
{
// The slider types: one empty tag per type, named by what the "type" attribute of a slider
// element holds (exact and case-sensitive). The features each type composes, in their order,
// are listed beside the compositions (SliderCompositions.h).
struct NoFeature { static constexpr std::string_view kName = ""; };
// The text has to differ from that of the other tags, since FindType in Sliders.cpp stops at the
// first match.
struct Fader { static constexpr std::string_view kName = "fader"; };
struct Double { static constexpr std::string_view kName = "double"; };
struct Modulation { static constexpr std::string_view kName = "modulation"; };
struct Feedback { static constexpr std::string_view kName = "feedback"; };
// Names are compared whole, so this one is not mistaken for "fader" or "feedback".
struct FaderFeedback { static constexpr std::string_view kName = "faderfeedback"; };
struct Ghost { static constexpr std::string_view kName = "ghost"; };
struct GhostFader { static constexpr std::string_view kName = "ghostfader"; };
struct Magnetic { static constexpr std::string_view kName = "magnetic"; };
struct DoubleMagnetic { static constexpr std::string_view kName = "doublemagnetic"; };
struct MagneticFader { static constexpr std::string_view kName = "magneticfader"; };
struct MagneticModulation { static constexpr std::string_view kName = "magneticmodulation"; };
struct HiddenAndVarying { static constexpr std::string_view kName = "hiddenandvarying"; };
// The underscore is part of the name. MakeSlider records used elements as type, underscore, view,
// so "mapped_sensitivity_softbar" cannot be split at its first underscore.
struct MappedSensitivity { static constexpr std::string_view kName = "mapped_sensitivity"; };
// The text shortens the last word: "doubleandmodulation" matches no name here. The next two tags
// shorten it in the same way.
struct DoubleAndModulation { static constexpr std::string_view kName = "doubleandmod"; };
struct ModulationFader { static constexpr std::string_view kName = "modfader"; };
struct DoubleModulationFader { static constexpr std::string_view kName = "doublemodfader"; };
struct Constrained { static constexpr std::string_view kName = "constrained"; };
struct CustomReset { static constexpr std::string_view kName = "customreset"; };
struct Switch { static constexpr std::string_view kName = "switch"; };
struct Discretized { static constexpr std::string_view kName = "discretized"; };
// Unlike the plain mapped sensitivity name, this one has no underscore.
struct DiscretizedMappedSensitivity { static constexpr std::string_view kName = "discretizedmappedsensitivity"; };
// Word order counts: modulation comes first here, whereas the previous name begins with
// "discretized".
struct ModulationDiscretized { static constexpr std::string_view kName = "modulationdiscretized"; };
struct Highlight { static constexpr std::string_view kName = "highlight"; };
struct ModulationHighlight { static constexpr std::string_view kName = "modulationhighlight"; };
struct ModulationHighlightDiscretized { static constexpr std::string_view kName = "modulationhighlightdiscretized"; };
struct MagneticModulationHighlightDiscretized
{
    static constexpr std::string_view kName = "magneticmodulationhighlightdiscretized";
};
struct MagneticModulationHighlight { static constexpr std::string_view kName = "magneticmodulationhighlight"; };
struct MouseUpNotifier { static constexpr std::string_view kName = "mouseupnotifier"; };
struct MagneticSwitch { static constexpr std::string_view kName = "magneticswitch"; };
struct MagneticFaderSwitch { static constexpr std::string_view kName = "magneticfaderswitch"; };
// A tag added after this one also needs an entry in kSliderTypeNames and a larger array size.
struct MouseDownParam { static constexpr std::string_view kName = "mousedownparam"; };

// Every type name, the empty one of the plain views first.
inline constexpr std::array<std::string_view, 32> kSliderTypeNames = {
    NoFeature::kName, Fader::kName, Double::kName, Modulation::kName, Feedback::kName, FaderFeedback::kName,
    Ghost::kName, GhostFader::kName, Magnetic::kName, DoubleMagnetic::kName, MagneticFader::kName,
    MagneticModulation::kName, HiddenAndVarying::kName, MappedSensitivity::kName, DoubleAndModulation::kName,
    ModulationFader::kName, DoubleModulationFader::kName, Constrained::kName, CustomReset::kName, Switch::kName,
    Discretized::kName, DiscretizedMappedSensitivity::kName, ModulationDiscretized::kName, Highlight::kName,
    ModulationHighlight::kName, ModulationHighlightDiscretized::kName, MagneticModulationHighlightDiscretized::kName,
    MagneticModulationHighlight::kName, MouseUpNotifier::kName, MagneticSwitch::kName, MagneticFaderSwitch::kName,
    MouseDownParam::kName,
};

// The element names of the eight views, "slider" (the base's own) first.
inline constexpr std::array<std::string_view, 8> kSliderViewNames = {
    "slider", "softbar", "softknob", "softimageknob", "slidingknob", "imageslider", "textslider", "imagetextslider",
};
}
