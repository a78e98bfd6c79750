/*
 * Lists the slider types as compile-time data and declares, for each view, a run-time table that
 * pairs a type name with a creator function. SliderComposer.h turns an entry of BuiltSliderTypes
 * into one class per view, with the listed features as base classes, and MakeSliderCompositions
 * collects their Create functions into a SliderCompositionList. The features are only named here,
 * so this header does not depend on their definitions.
 */
#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/widgets/sliders/SliderTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// Both appear here only behind a pointer or as a template argument, so a declaration is enough.
// Code that destroys a returned slider needs the full ISlider.
class IMidiAssignmentManager;
class ISlider;
// A new feature has to be declared here before BuiltSliderTypes can name it. A unit that
// instantiates SliderComposer with it needs the full class, because the composer derives from it.
class WithCustomResetValue;
class WithDiscretization;
class WithFader;
class WithFeedback;
class WithGhost;
class WithHideOnDefaultValue;
class WithHighlightedRegion;
class WithMagnetism;
class WithMappedSensitivity;
class WithModulationDisplay;
class WithMouseDownParam;
class WithNoFeature;
class WithNotifyOnMouseUp;
class WithParamConstrainer;
class WithSecondaryParam;
class WithSwitch;
class WithVaryingColor;

// Holds nothing: the tag and the features travel in the type itself. MakeSliderCompositions
// creates a value of each entry just so that MakeSliderComposition can deduce the pack from it, so
// this must stay default-constructible. For example, SliderType<FaderFeedback, WithFeedback,
// WithFader> asks WithFeedback about a mouse event first, and WithFader only if the event was not
// taken. Painting runs through both, so what WithFader draws lands on top.
template <typename Tag, typename... Features>
struct SliderType
{
};

// Every type, each with its features in their order: the order decides which feature sees an
// event, and which parameter index, first. A type not listed here is unknown to the factory.
using BuiltSliderTypes = std::tuple<SliderType<NoFeature, WithNoFeature>,
                                    SliderType<Fader, WithFader>,
                                    SliderType<Double, WithSecondaryParam>,
                                    SliderType<Modulation, WithModulationDisplay>,
                                    SliderType<Feedback, WithFeedback>,
                                    SliderType<FaderFeedback, WithFeedback, WithFader>,
                                    SliderType<Magnetic, WithMagnetism>,
                                    SliderType<DoubleMagnetic, WithSecondaryParam, WithMagnetism>,
                                    SliderType<MagneticFader, WithMagnetism, WithFader>,
                                    SliderType<MagneticModulation, WithMagnetism, WithModulationDisplay>,
                                    SliderType<MappedSensitivity, WithMappedSensitivity>,
                                    SliderType<DoubleAndModulation, WithModulationDisplay, WithSecondaryParam>,
                                    SliderType<ModulationFader, WithModulationDisplay, WithFader>,
                                    SliderType<DoubleModulationFader, WithModulationDisplay, WithFader,
                                               WithSecondaryParam>,
                                    SliderType<Switch, WithSwitch>,
                                    SliderType<Constrained, WithParamConstrainer>,
                                    SliderType<CustomReset, WithCustomResetValue>,
                                    SliderType<MouseUpNotifier, WithNotifyOnMouseUp>,
                                    SliderType<MouseDownParam, WithMouseDownParam>,
                                    SliderType<Ghost, WithGhost>,
                                    SliderType<GhostFader, WithGhost, WithFader, WithDiscretization>,
                                    SliderType<HiddenAndVarying, WithHideOnDefaultValue, WithVaryingColor>,
                                    SliderType<Discretized, WithDiscretization>,
                                    SliderType<DiscretizedMappedSensitivity, WithDiscretization,
                                               WithMappedSensitivity>,
                                    SliderType<ModulationDiscretized, WithModulationDisplay, WithDiscretization>,
                                    SliderType<Highlight, WithHighlightedRegion>,
                                    SliderType<ModulationHighlight, WithModulationDisplay, WithHighlightedRegion>,
                                    SliderType<ModulationHighlightDiscretized, WithModulationDisplay,
                                               WithHighlightedRegion, WithDiscretization>,
                                    SliderType<MagneticModulationHighlightDiscretized, WithMagnetism,
                                               WithModulationDisplay, WithHighlightedRegion, WithDiscretization>,
                                    SliderType<MagneticModulationHighlight, WithMagnetism, WithModulationDisplay,
                                               WithHighlightedRegion>,
                                    SliderType<MagneticSwitch, WithMagnetism, WithSwitch>,
                                    SliderType<MagneticFaderSwitch, WithMagnetism, WithFader, WithSwitch>>;

// One composition of a view: its type name and its Create.
struct SliderComposition
{
    using Creator = std::unique_ptr<ISlider> (*)(rapidxml::xml_node<char>* element, const std::string& title,
                                                 IMidiAssignmentManager* manager, XMLReadContext& context);
    // Filled from the tag's kName. A string_view does not own its characters, so the name has to
    // outlive the list.
    std::string_view mType;
    // A plain pointer to the static SliderComposer::Create, so it carries no state and everything
    // a slider needs comes in through the arguments. The caller owns the result. Failure is
    // reported by an exception, for example when context.mBuilder is null, and not by a null
    // pointer.
    Creator mCreate;
};

// The compositions of one view, one per built type; each view's are made in a unit of its own
// (SliderCompositions<View>.cpp).
using SliderCompositionList = std::vector<SliderComposition>;
// These functions return references, so callers share the list and must not expect a copy of their
// own. The same type name occurs in the list of each view, so a creator is identified by view and
// type together: the view selects the function, and mType selects the entry.
const SliderCompositionList& GetISliderCompositions();
const SliderCompositionList& GetSoftBarCompositions();
const SliderCompositionList& GetSoftKnobCompositions();
const SliderCompositionList& GetSoftImageKnobCompositions();
const SliderCompositionList& GetSlidingKnobCompositions();
const SliderCompositionList& GetImageSliderCompositions();
const SliderCompositionList& GetTextSliderCompositions();
const SliderCompositionList& GetImageTextSliderCompositions();
}
