/*
 * Ties the widget names of a GUI document to the functions that build the widgets. A creator
 * receives a WidgetRequest with the element, the component name, the read context and the builder,
 * and returns a new component that the caller owns. Many widgets accept the request themselves;
 * the adapters here serve those that take other arguments, choose between two classes, depend on
 * the editor's slot or must be made known to the builder. A creator can also clear the request's
 * mChildren to say that the element's children are not to be built. InstallEditorCatalogue hands
 * the finished table to the widget factory.
 */
#include "vezivarozedora/src/Catalogue/WidgetCatalogue.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/DropComponentMouseGroup.h"
#include "vezivarozedora/src/widgets/MsegRegenDrawingFeature.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponentMouseGroup.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponentOver.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Midi/MidiAssignmentResultList.h"
#include "vezivarozedora/src/Tutorials/TutoFocusComponent.h"
#include "vezivarozedora/src/Tutorials/TutoListComponent.h"
#include "vezivarozedora/src/Tutorials/TutoTextDisplay.h"
#include "vezivarozedora/src/Tutorials/TutoZoneSelection.h"
#include "vezivarozedora/src/Midi/MidiAssignmentResultListHeader.h"
#include "vezivarozedora/src/Midi/VelmoraToolbarMidiConfig.h"
#include "vezivarozedora/src/PresetBrowser/ActiveFiltersComponent.h"
#include "vezivarozedora/src/PresetBrowser/BrowserCombobox.h"
#include "vezivarozedora/src/PresetBrowser/DropPresetComponent.h"
#include "vezivarozedora/src/PresetBrowser/EditableButton.h"
#include "vezivarozedora/src/PresetBrowser/FilterItem.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowser.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistComponent.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistLiveComponent.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistLivePanel.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultList.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultListHeader.h"
#include "vezivarozedora/src/PresetBrowser/PresetInfoViewer.h"
#include "vezivarozedora/src/PresetBrowser/PresetSavePopup.h"
#include "vezivarozedora/src/PresetBrowser/BrowserToolbarPreset.h"
#include "vezivarozedora/src/PresetBrowser/SimpleBrowserToolbarPreset.h"
#include "vezivarozedora/src/PresetBrowser/SearchResultDialog.h"
#include "vezivarozedora/src/PresetBrowser/SimpleFilledComponent.h"
#include "vezivarozedora/src/PresetBrowser/SmartFilledComponent.h"
#include "vezivarozedora/src/PresetBrowser/SmartSearchBar.h"
#include "vezivarozedora/src/Project/ProjectComponent.h"
#include "vezivarozedora/src/Project/ProjectList.h"
#include "vezivarozedora/src/Project/ProjectSavePopup.h"
#include "vezivarozedora/src/SampleBrowser/SampleBankList.h"
#include "vezivarozedora/src/SampleBrowser/SampleBrowser.h"
#include "vezivarozedora/src/SampleBrowser/SampleList.h"
#include "vezivarozedora/src/SoundStore/PackInfoViewer.h"
#include "vezivarozedora/src/SoundStore/PurchasablePacksFilter.h"
#include "vezivarozedora/src/SoundStore/SoundStore.h"
#include "vezivarozedora/src/SoundStore/StoreResultList.h"
#include "vezivarozedora/src/SoundStore/StoreResultListHeader.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/dialogs/OkCancelDialog.h"
#include "vezivarozedora/src/dialogs/SampleMissingPopup.h"
#include "vezivarozedora/src/dialogs/VelmoraDialog.h"
#include "vezivarozedora/src/widgets/ADSREnvelope.h"
#include "vezivarozedora/src/widgets/PresetLoaderComponent.h"
#include "vezivarozedora/src/widgets/PresetMultiLoaderComponent.h"
#include "vezivarozedora/src/widgets/AboutPanel.h"
#include "vezivarozedora/src/widgets/BasicCurveEditor.h"
#include "vezivarozedora/src/widgets/BasicMultiPointEnvelopEditor.h"
#include "vezivarozedora/src/widgets/BlurableComponent.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ButtonControlled.h"
#include "vezivarozedora/src/widgets/CableInput.h"
#include "vezivarozedora/src/widgets/CableManager.h"
#include "vezivarozedora/src/widgets/CableOutput.h"
#include "vezivarozedora/src/widgets/CircularBandsViewer.h"
#include "vezivarozedora/src/widgets/CircularButton.h"
#include "vezivarozedora/src/widgets/CircularStatusBar.h"
#include "vezivarozedora/src/widgets/Combobox.h"
#include "vezivarozedora/src/widgets/ComboboxCustom.h"
#include "vezivarozedora/src/widgets/ConfirmationButton.h"
#include "vezivarozedora/src/widgets/CopyBlockComponent.h"
#include "vezivarozedora/src/widgets/CopyIcon.h"
#include "vezivarozedora/src/widgets/CpuMeter.h"
#include "vezivarozedora/src/widgets/CurveEditor.h"
#include "vezivarozedora/src/widgets/CurveSmallView.h"
#include "vezivarozedora/src/widgets/CustomShapedComponent.h"
#include "vezivarozedora/src/widgets/DispersionPanel.h"
#include "vezivarozedora/src/widgets/DistortionScreen.h"
#include "vezivarozedora/src/widgets/DoubleSlider.h"
#include "vezivarozedora/src/widgets/DravellaWaveDrawer.h"
#include "vezivarozedora/src/widgets/DynaList.h"
#include "vezivarozedora/src/widgets/EQSpectrum.h"
#include "vezivarozedora/src/widgets/EffectPedals.h"
#include "vezivarozedora/src/widgets/EightPositionsKeyboard.h"
#include "vezivarozedora/src/widgets/EnvelopeEditor.h"
#include "vezivarozedora/src/widgets/EnvelopeMixer.h"
#include "vezivarozedora/src/widgets/FeedbackTracer.h"
#include "vezivarozedora/src/widgets/FileDropTarget.h"
#include "vezivarozedora/src/widgets/FileNavigator.h"
#include "vezivarozedora/src/widgets/Flex.h"
#include "vezivarozedora/src/widgets/Glower.h"
#include "vezivarozedora/src/widgets/GraduationComponent.h"
#include "vezivarozedora/src/widgets/HighlightContainer.h"
#include "vezivarozedora/src/widgets/HighlightMenu.h"
#include "vezivarozedora/src/widgets/HighlightOverlay.h"
#include "vezivarozedora/src/widgets/Histogram.h"
#include "vezivarozedora/src/widgets/HoverableSlider.h"
#include "vezivarozedora/src/widgets/ImageVuMeter.h"
#include "vezivarozedora/src/widgets/Joystick.h"
#include "vezivarozedora/src/widgets/Keyboard.h"
#include "vezivarozedora/src/widgets/KeyboardSelector.h"
#include "vezivarozedora/src/widgets/Led.h"
#include "vezivarozedora/src/widgets/LfoMixScreen.h"
#include "vezivarozedora/src/widgets/LfoShapeScreen.h"
#include "vezivarozedora/src/widgets/LiveClock.h"
#include "vezivarozedora/src/widgets/LocalPresetComboboxBrowser.h"
#include "vezivarozedora/src/widgets/LocalPresetComboboxBrowserControlled.h"
#include "vezivarozedora/src/widgets/LoggerOutputView.h"
#include "vezivarozedora/src/widgets/LoopableMultipointEnvelopEditor.h"
#include "vezivarozedora/src/widgets/MsegRegenDrawingFeature.h"
#include "vezivarozedora/src/widgets/MatrixHighlight.h"
#include "vezivarozedora/src/widgets/MatrixLine.h"
#include "vezivarozedora/src/widgets/ModulableButton.h"
#include "vezivarozedora/src/widgets/ModulationCurve.h"
#include "vezivarozedora/src/widgets/ModuleManager.h"
#include "vezivarozedora/src/widgets/MsegPresetBrowser.h"
#include "vezivarozedora/src/widgets/MultiBandEQ.h"
#include "vezivarozedora/src/widgets/NoteCurveEditor.h"
#include "vezivarozedora/src/widgets/OpenGLOscilloscope.h"
#include "vezivarozedora/src/widgets/OpenGLRenderedSmartComponent.h"
#include "vezivarozedora/src/widgets/OpenGLSlider.h"
#include "vezivarozedora/src/widgets/Oscilloscope.h"
#include "vezivarozedora/src/widgets/ParamEQ.h"
#include "vezivarozedora/src/widgets/ParamLabel.h"
#include "vezivarozedora/src/widgets/ParamTextDisplay.h"
#include "vezivarozedora/src/widgets/PartialSelector.h"
#include "vezivarozedora/src/widgets/PianoRoll.h"
#include "vezivarozedora/src/widgets/ProgressBar.h"
#include "vezivarozedora/src/widgets/RangeSelector.h"
#include "vezivarozedora/src/widgets/ResizableCornerComponent.h"
#include "vezivarozedora/src/widgets/ReverbScreen.h"
#include "vezivarozedora/src/widgets/Ribbon.h"
#include "vezivarozedora/src/widgets/SCList.h"
#include "vezivarozedora/src/widgets/Shadower.h"
#include "vezivarozedora/src/widgets/SampleLoader.h"
#include "vezivarozedora/src/widgets/SampleMarker.h"
#include "vezivarozedora/src/widgets/SampleViewer.h"
#include "vezivarozedora/src/widgets/SampleWaveformViewer.h"
#include "vezivarozedora/src/widgets/Slider.h"
#include "vezivarozedora/src/widgets/SoftKeyboard.h"
#include "vezivarozedora/src/widgets/SoftVuMeter.h"
#include "vezivarozedora/src/widgets/Spectrum.h"
#include "vezivarozedora/src/widgets/Spinner.h"
#include "vezivarozedora/src/widgets/StackableCableInput.h"
#include "vezivarozedora/src/widgets/StackableCableOutput.h"
#include "vezivarozedora/src/widgets/StatusBar.h"
#include "vezivarozedora/src/widgets/StepSequencer.h"
#include "vezivarozedora/src/widgets/Stomps.h"
#include "vezivarozedora/src/widgets/StreamFeedbackTracer.h"
#include "vezivarozedora/src/widgets/SyncedTimeRuler.h"
#include "vezivarozedora/src/widgets/TextBox.h"
#include "vezivarozedora/src/widgets/TimeRuler.h"
#include "vezivarozedora/src/widgets/UndoSystemDisplay.h"
#include "vezivarozedora/src/widgets/UndoSystemDisplayList.h"
#include "vezivarozedora/src/widgets/VTopLevelComponent.h"
#include "vezivarozedora/src/widgets/VWindow.h"
#include "vezivarozedora/src/widgets/VelocityCurveEditor.h"
#include "vezivarozedora/src/widgets/VocalFilterComponentXY.h"
#include "vezivarozedora/src/widgets/VoiceModulator.h"
#include "vezivarozedora/src/widgets/VuMeter.h"
#include "vezivarozedora/src/widgets/VuMeterClip.h"
#include "vezivarozedora/src/widgets/VuMeterPeakDisplay.h"
#include "vezivarozedora/src/widgets/WaveformDisplay.h"
#include "vezivarozedora/src/widgets/WebBrowser.h"
#include "vezivarozedora/src/widgets/WindowResizerButton.h"
#include "vezivarozedora/src/widgets/WindowResizerButtonControlled.h"
#include "vezivarozedora/src/widgets/XYParameterPin.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"
#include "vezivarozedora/src/widgets/ZoomRuler.h"
#include "vezivarozedora/src/Midi/BrowsableVelocityEditor.h"
#include "vezivarozedora/src/widgets/ebonine1/DeprecatedParamEQ.h"
#include "vezivarozedora/src/widgets/ebonine1/DeprecatedVelocityCurveEditor.h"
#include "vezivarozedora/src/widgets/filterScreen/CombFilterScreen.h"
#include "vezivarozedora/src/widgets/filterScreen/MultiModeBiquadScreen.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"


namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
// Creator for widgets that need nothing but their name. The element is not looked at here, so
// whatever it configures has to be applied elsewhere. "label", "smartcomponent" and "tuto_title"
// share one instantiation and therefore start as identical plain components. To use it for another
// class, that class needs a constructor taking the component name and must derive from
// SmartComponent.
template <typename Widget>
std::unique_ptr<SmartComponent> FromName(const WidgetRequest& request)
{
    // The pointer converts to the base type on return; this is where a widget class that is no
    // SmartComponent would stop the build.
    return std::make_unique<Widget>(request.mComponentName);
}

// The widgets made by their Create(element, name, read context).
template <typename Widget>
std::unique_ptr<SmartComponent> FromElement(const WidgetRequest& request)
{
    // Only three parts of the request go on; a widget that needs the builder requires another
    // adapter. "flex-horizontal" and "flex-vertical" both come here with the same class, as do
    // "button" and "icon-button", so a difference between two such names can reach the widget only
    // through the element itself.
    return Widget::Create(request.mElement, request.mComponentName, request.mContext);
}

// The tutorial editor reaches the zone tool through the builder; its element has no children.
std::unique_ptr<SmartComponent> MakeZoneSelection(const WidgetRequest& request)
{
    // Held by its concrete type, because the builder is given that type and not the component
    // base.
    auto selection = TutoZoneSelection::Create(request);
    // The builder gets a plain pointer while ownership goes to the caller with the return. It has
    // to be taken before the return, as afterwards this function no longer holds the object.
    request.mBuilder.SetZoneSelection(selection.get());
    // The request is const, yet this member can be written: it is the creator's answer to its
    // caller about the element's children. Creators that leave it alone keep the value the caller
    // put in.
    request.mChildren = false;
    return selection;
}

// The multi-point editor's Create wants the builder rather than the read context, so FromElement
// does not fit and it gets an adapter of its own. The same holds for the three segment editors
// that follow.
std::unique_ptr<SmartComponent> MakeMultiSegment(const WidgetRequest& request)
{
    // A call through the request's builder reference, so the editor works with the very builder
    // that is building the rest of the view and not with a copy.
    return BasicMultiPointEnvelopEditor::Create(request.mElement, request.mComponentName, request.mBuilder);
}

// Serves "loopablemultisegment". It differs from MakeMultiSegment in the class alone, so a change
// in how the builder is passed belongs in both.
std::unique_ptr<SmartComponent> MakeLoopableMultiSegment(const WidgetRequest& request)
{
    // The returned pointer converts to the component base; the table's callers do not learn which
    // editor they received.
    return LoopableMultipointEnvelopEditor::Create(request.mElement, request.mComponentName, request.mBuilder);
}

// Serves "regen-drawing_multisegment": the editor of "multisegment" as the template argument of
// the drawing feature. The arguments are those of the plain editor, so what sets the two names
// apart is the class that is created.
std::unique_ptr<SmartComponent> MakeRegenMultiSegment(const WidgetRequest& request)
{
    // The result type is spelled out because a unique_ptr does not convert silently from a raw
    // pointer; written like this, ownership is taken over at this point whatever pointer form
    // Create hands back.
    return std::unique_ptr<SmartComponent>(MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>::Create(
        request.mElement, request.mComponentName, request.mBuilder));
}

// The same feature around the loopable editor, for "regen-drawing_loopablemultisegment". Together
// with the three adapters above it covers both editors, with and without the feature.
std::unique_ptr<SmartComponent> MakeRegenLoopableMultiSegment(const WidgetRequest& request)
{
    // The template argument is the one difference from MakeRegenMultiSegment. If the wrong editor
    // were named here, the code would still build and the document would simply show an editor
    // without its own class's behaviour.
    return std::unique_ptr<SmartComponent>(MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>::Create(
        request.mElement, request.mComponentName, request.mBuilder));
}

// The logger has one listener: the last log view built.
std::unique_ptr<SmartComponent> MakeLoggerOutput(const WidgetRequest& request)
{
    // Only the name is passed on. Attributes on the element and the read context play no part in
    // creating the view at this point.
    return LoggerOutputView::Create(request.mComponentName);
}

// The one older product keeps its older editors in the further slots it is loaded into.
bool BuildsOlderEditors(const WidgetRequest& request)
{
    // Both conditions must hold. Slot 0 gives false even for "Ebonine", slot 1 with "Ebonine"
    // gives true, and slot 1 with another name gives false. The name is compared exactly,
    // including case. The index is tested first, so the name is not asked for in slot 0.
    return request.mBuilder.GetSlotIndex() != 0 && request.mBuilder.GetSlotName() == "Ebonine";
}

// Lets one document name, "param-eq", stand for two classes, so the same document element works in
// either kind of slot. The decision is made anew for each element from the builder's current slot.
std::unique_ptr<SmartComponent> MakeParamEq(const WidgetRequest& request)
{
    // Both classes are given the whole request, and the two results must have a common type for
    // the conditional to compile. Slot 1 named "Ebonine" takes the left branch; the main view
    // takes the right one.
    return BuildsOlderEditors(request) ? DeprecatedParamEQ::Create(request) : ParamEQ::Create(request);
}

// Two widgets answer to "vumeterpeak": the peak display of a level meter, and the circular
// bands viewer, which alone reads "nb-bands" (on the element or its predefined style).
std::unique_ptr<SmartComponent> MakeVuMeterPeak(const WidgetRequest& request)
{
    // The style is looked up first, because the attribute may stand there instead of on the
    // element. The inner search passes null as its style, since the style is just what is still
    // being looked for. The name goes through the predefined styles and text constants of the
    // context.
    const UIBuilderUtils::Node* style =
        UIBuilderUtils::FindPredefinedStyle(UIBuilderUtils::FindAttribute("predefined-style", request.mElement, nullptr),
                                            request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    // Only the presence of the attribute counts, not its value: nb-bands="0" still selects the
    // bands viewer. An attribute found on the style has the same effect as one on the element.
    if (UIBuilderUtils::FindAttribute("nb-bands", request.mElement, style) != nullptr)
        return CircularBandsViewer::Create(request);
    // Reached when neither place has the attribute. A document that wants the bands viewer
    // whatever its attributes are can use "circular-bands-view", whose row leads to that class
    // directly without this test.
    return VuMeterPeakDisplay::Create(request);
}

// Chooses by the same slot rule as MakeParamEq. Both go through BuildsOlderEditors, so the two
// editors of one slot change over together; a separate condition here could leave a view with a
// mixed pair.
std::unique_ptr<SmartComponent> MakeVelocityCurveEditor(const WidgetRequest& request)
{
    // Whichever class is chosen receives the request unchanged, and the caller gets it as a plain
    // component, so code that needs one of the classes has to cast and allow for the other.
    return BuildsOlderEditors(request) ? DeprecatedVelocityCurveEditor::Create(request)
                                       : VelocityCurveEditor::Create(request);
}

// The preset browser, the project panels and the MIDI configuration strip belong to the main
// view: a further slot's view gets a plain component of that name without children, so that
// connections to it still find one.
template <WidgetFactory::Creator Make>
std::unique_ptr<SmartComponent> MainViewOnly(const WidgetRequest& request)
{
    // Slot 0 is the main view. The test is made when the widget is created and not when the table
    // is installed, so one installed table serves views of different slots.
    if (request.mBuilder.GetSlotIndex() != 0)
    {
        request.mChildren = false;
        // The requested name is kept, which is what lets a lookup by name succeed. A caller that
        // casts the result to the real class, such as the preset browser, gets null in a further
        // slot and has to expect that.
        return std::make_unique<SmartComponent>(request.mComponentName);
    }
    // Make is a template argument, so each wrapped widget gets a function of its own that fits a
    // table row and carries no stored state. In slot 0 the result is exactly what the wrapped
    // creator returns.
    return Make(request);
}

// That product's further-slot documents carry a toolbar whose buttons the main view already has.
std::unique_ptr<SmartComponent> MakeBrowserToolbarPreset(const WidgetRequest& request)
{
    // The toolbar is created in each slot, unlike the widgets behind MainViewOnly, so a connection
    // to it finds the real class. Only its children depend on the slot.
    auto toolbar = PresetBrowser::BrowserToolbarPreset::Create(request);
    // The toolbar loses its children when both parts are true: slot 2 with "Corvina" does, while
    // slot 0 with that name or slot 2 with another keeps the caller's setting. This is the exact,
    // case-sensitive comparison used for the other product above, with a different name.
    if (request.mBuilder.GetSlotIndex() != 0 && request.mBuilder.GetSlotName() == "Corvina")
        request.mChildren = false;
    // Create has already run when mChildren is cleared, so the flag acts on the element's children
    // that the caller handles and not on what the toolbar made for itself.
    return toolbar;
}

// The plug-in shell reports missing samples through the last popup built.
std::unique_ptr<SmartComponent> MakeSampleMissingPopup(const WidgetRequest& request)
{
    // Create takes the three separate arguments here, but FromElement would not be enough, because
    // the builder also has to learn about the popup.
    auto popup = SampleMissingPopup::Create(request.mElement, request.mComponentName, request.mContext);
    // Both arguments point to the same object, once as the popup class and once as the general
    // component. The cast gives null if the object is of another class, while the second pointer
    // is still set. Neither takes ownership, so the builder's pointers are good only as long as
    // the component lives.
    request.mBuilder.SetSampleMissingPopup(dynamic_cast<SampleMissingPopup*>(popup.get()), popup.get());
    // Handing the unique_ptr on moves the ownership and not the object, so the addresses given to
    // the builder stay the same.
    return popup;
}

// A resizer button grows the editor again after a resolution has set the editor's size.
template <WidgetFactory::Creator Make>
std::unique_ptr<SmartComponent> ListeningToResolutions(const WidgetRequest& request)
{
    // The wrapped creator runs first and completely; registering needs a finished button. Both
    // resizer buttons go through this template, so the step is written once for the plain and the
    // controlled class.
    auto button = Make(request);
    // The cast goes from the component to the resizer interface, and it needs the object's real
    // class to implement both. A component without the interface gives null and is returned as it
    // was made, with no error, so a button that loses the interface would quietly stop following
    // resolutions.
    if (auto* resizer = dynamic_cast<IWindowResizer*>(button.get()))
        resizer->ListenToResolutions(request.mBuilder);
    // The listening is set up through a plain pointer to the object, which ownership passing to
    // the caller does not change.
    return button;
}

// Sorted by name; names of one row share its creator.
constexpr WidgetFactory::Row kWidgetRows[] = {
    {.mName = "aboutpanel", .mCreator = &FromName<AboutPanel>},
    {.mName = "activefilterscomponent", .mCreator = &PresetBrowser::ActiveFiltersComponent::Create},
    {.mName = "adsrenvelope", .mCreator = &ADSREnvelope::Create},
    {.mName = "basiccurveeditor", .mCreator = &BasicCurveEditor::Create},
    {.mName = "blurable-component", .mCreator = &FromName<BlurableComponent>},
    {.mName = "browsablevelocityeditor", .mCreator = &BrowsableVelocityEditor::Create},
    {.mName = "browser_toolbar_preset", .mCreator = &MakeBrowserToolbarPreset},
    {.mName = "browsercombobox", .mCreator = &PresetBrowser::BrowserCombobox::Create},
    {.mName = "button", .mCreator = &FromElement<Button>},
    {.mName = "buttoncontrolled", .mCreator = &ButtonControlled::Create},
    {.mName = "cableinput", .mCreator = &CableInput::Create},
    {.mName = "cablemanager", .mCreator = &CableManager::Create},
    {.mName = "cableoutput", .mCreator = &CableOutput::Create},
    {.mName = "circular-bands-view", .mCreator = &CircularBandsViewer::Create},
    {.mName = "circularbutton", .mCreator = &CircularButton::Create},
    {.mName = "circularstatusbar", .mCreator = &CircularStatusBar::Create},
    {.mName = "combobox", .mCreator = &Combobox::Create},
    {.mName = "combobox-custom", .mCreator = &ComboboxCustom::Create},
    {.mName = "confirmationbutton", .mCreator = &ConfirmationButton::Create},
    {.mName = "copyblockcomp", .mCreator = &CopyBlockComponent::Create},
    {.mName = "copyicon", .mCreator = &CopyIcon::Create},
    {.mName = "cpumeter", .mCreator = &CpuMeter::Create},
    {.mName = "curve-editor", .mCreator = &CurveEditor::Create},
    {.mName = "curve-small-view", .mCreator = &CurveSmallView::Create},
    {.mName = "custom-shaped-component", .mCreator = &CustomShapedComponent::Create},
    {.mName = "data_message_textbox", .mCreator = &TextBox::Create},
    {.mName = "dialog", .mCreator = &FromElement<VelmoraDialog>},
    {.mName = "dispersion_panel", .mCreator = &DispersionPanel::Create},
    {.mName = "distortion-screen", .mCreator = &DistortionScreen::Create},
    {.mName = "double_fader", .mCreator = &DoubleSlider::Create},
    {.mName = "double_knob", .mCreator = &DoubleSlider::Create},
    {.mName = "dravella-wavedrawer", .mCreator = &DravellaWaveDrawer::Create},
    {.mName = "dropcomponentmousegroup", .mCreator = &FromName<DropComponentMouseGroup>},
    {.mName = "droppresetcomponent", .mCreator = &PresetBrowser::DropPresetComponent::Create},
    {.mName = "dynalist", .mCreator = &DynaList::Create},
    {.mName = "editablebutton", .mCreator = &EditableButton::Create},
    {.mName = "editablesmartfilledcomponent", .mCreator = &PresetBrowser::EditableSmartFilledComponent::Create},
    {.mName = "effect-pedals", .mCreator = &EffectPedals::Create},
    {.mName = "eight-positions-keyboard", .mCreator = &EightPositionsKeyboard::Create},
    {.mName = "envelopeeditor", .mCreator = &EnvelopeEditor::Create},
    {.mName = "envelopemixer", .mCreator = &EnvelopeMixer::Create},
    {.mName = "eq_spectrum", .mCreator = &EQSpectrum::Create},
    {.mName = "fader", .mCreator = &Slider::Create},
    {.mName = "feedbacktracer", .mCreator = &FeedbackTracer::Create},
    {.mName = "file_navigator", .mCreator = &FileNavigator::Create},
    {.mName = "filedroptarget", .mCreator = &FileDropTarget::Create},
    {.mName = "filteritem", .mCreator = &FilterItem::Create},
    {.mName = "filterscreen_comb", .mCreator = &CombFilterScreen::Create},
    {.mName = "filterscreen_multimode", .mCreator = &MultiModeBiquadScreen::Create},
    {.mName = "flex-horizontal", .mCreator = &FromElement<Flex>},
    {.mName = "flex-vertical", .mCreator = &FromElement<Flex>},
    {.mName = "glower", .mCreator = &Glower::Create},
    {.mName = "graduation", .mCreator = &GraduationComponent::Create},
    {.mName = "highlight_overlay", .mCreator = &HighlightOverlay::Create},
    {.mName = "highlightcontainer", .mCreator = &HighlightContainer::Create},
    {.mName = "highlightmenu", .mCreator = &HighlightMenu::Create},
    {.mName = "histogram", .mCreator = &Histogram::Create},
    {.mName = "hoverable_knob", .mCreator = &HoverableSlider::Create},
    {.mName = "icon-button", .mCreator = &FromElement<Button>},
    {.mName = "icon-buttoncontrolled", .mCreator = &ButtonControlled::Create},
    {.mName = "imageslider", .mCreator = &MakeSliderWidget},
    {.mName = "imagetextslider", .mCreator = &MakeSliderWidget},
    {.mName = "imagevumeter", .mCreator = &ImageVuMeter::Create},
    {.mName = "joystick", .mCreator = &Joystick::Create},
    {.mName = "keyboard", .mCreator = &Keyboard::Create},
    {.mName = "keyboardselector", .mCreator = &KeyboardSelector::Create},
    {.mName = "knob", .mCreator = &Slider::Create},
    {.mName = "label", .mCreator = &FromName<SmartComponent>},
    {.mName = "led", .mCreator = &Led::Create},
    {.mName = "lfomixscreen", .mCreator = &LfoMixScreen::Create},
    {.mName = "lfoscreen", .mCreator = &LfoShapeScreen::Create},
    {.mName = "liveclock", .mCreator = &LiveClock::Create},
    {.mName = "liveplaylistcomponent", .mCreator = &PresetBrowser::PlaylistLiveComponent::Create},
    {.mName = "liveplaylistpanel", .mCreator = &PresetBrowser::PlaylistLivePanel::Create},
    {.mName = "localpresetcombobrowser", .mCreator = &LocalPresetComboboxBrowser::Create},
    {.mName = "localpresetcombobrowser_controlled", .mCreator = &LocalPresetComboboxBrowserControlled::Create},
    {.mName = "logger_output", .mCreator = &MakeLoggerOutput},
    {.mName = "loopablemultisegment", .mCreator = &MakeLoopableMultiSegment},
    {.mName = "matrixhighlight", .mCreator = &MatrixHighlight::Create},
    {.mName = "matrixline", .mCreator = &MatrixLine::Create},
    {.mName = "message-popup", .mCreator = &FromElement<MessagePopup>},
    {.mName = "midiassignmentresultlist", .mCreator = &MidiAssignmentResultList::Create},
    {.mName = "midiassignmentresultlistheader", .mCreator = &MidiAssignmentResultListHeader::Create},
    {.mName = "modbutton", .mCreator = &ModulableButton::Create},
    {.mName = "modulation-curve", .mCreator = &ModulationCurve::Create},
    {.mName = "modulemanager", .mCreator = &ModuleManager::Create},
    {.mName = "msegpresetbrowser", .mCreator = &MsegPresetBrowser::Create},
    {.mName = "multibandeq", .mCreator = &MultiBandEQ::Create},
    {.mName = "multisegment", .mCreator = &MakeMultiSegment},
    {.mName = "notecurveeditor", .mCreator = &NoteCurveEditor::Create},
    {.mName = "okcanceldialog", .mCreator = &FromElement<OkCancelDialog>},
    {.mName = "opengl-smartcomponent", .mCreator = &FromName<OpenGLRenderedSmartComponent>},
    {.mName = "opengl_knob", .mCreator = &OpenGLSlider::Create},
    {.mName = "opengl_oscilloscope", .mCreator = &OpenGLOscilloscope::Create},
    {.mName = "oscilloscope", .mCreator = &Oscilloscope::Create},
    {.mName = "pack-info-viewer", .mCreator = &SoundStore::PackInfoViewer::Create},
    {.mName = "param-eq", .mCreator = &MakeParamEq},
    {.mName = "param-label", .mCreator = &ParamLabel::Create},
    {.mName = "paramtext", .mCreator = &ParamTextDisplay::Create},
    {.mName = "partialselector", .mCreator = &PartialSelector::Create},
    {.mName = "pianoroll", .mCreator = &PianoRoll::Create},
    {.mName = "playlistcomponent", .mCreator = &PresetBrowser::PlaylistComponent::Create},
    {.mName = "preset-save-popup", .mCreator = &PresetBrowser::PresetSavePopup::Create},
    {.mName = "preset-viewer", .mCreator = &MainViewOnly<&PresetBrowser::PresetInfoViewer::Create>},
    {.mName = "presetbrowser", .mCreator = &MainViewOnly<&PresetBrowser::PresetBrowser::Create>},
    {.mName = "presetbrowserresultlist", .mCreator = &PresetBrowser::PresetBrowserResultList::Create},
    {.mName = "presetbrowserresultlistheader", .mCreator = &PresetBrowser::PresetBrowserResultListHeader::Create},
    {.mName = "presetloader", .mCreator = &PresetLoaderComponent::Create},
    {.mName = "presetmultiloader", .mCreator = &PresetMultiLoaderComponent::Create},
    {.mName = "progressbar", .mCreator = &ProgressBar::Create},
    {.mName = "project-list", .mCreator = &Project::ProjectList::Create},
    {.mName = "project-panel", .mCreator = &MainViewOnly<&Project::ProjectComponent::Create>},
    {.mName = "project-save-popup", .mCreator = &MainViewOnly<&Project::ProjectSavePopup::Create>},
    {.mName = "purchasablepacksfilter", .mCreator = &SoundStore::PurchasablePacksFilter::Create},
    {.mName = "rangeselector", .mCreator = &RangeSelector::Create},
    {.mName = "regen-drawing_loopablemultisegment", .mCreator = &MakeRegenLoopableMultiSegment},
    {.mName = "regen-drawing_multisegment", .mCreator = &MakeRegenMultiSegment},
    {.mName = "resizablecornercomponent", .mCreator = &ResizableCornerComponent::Create},
    {.mName = "reverb-screen", .mCreator = &ReverbScreen::Create},
    {.mName = "ribbon", .mCreator = &Ribbon::Create},
    {.mName = "sample-missing-popup", .mCreator = &MakeSampleMissingPopup},
    {.mName = "samplebanklist", .mCreator = &SampleBankList::Create},
    {.mName = "samplebrowser", .mCreator = &SampleBrowser::Create},
    {.mName = "samplelist", .mCreator = &SampleList::Create},
    {.mName = "sampleloader", .mCreator = &SampleLoader::Create},
    {.mName = "samplemarker", .mCreator = &SampleMarker::Create},
    {.mName = "sampleviewer", .mCreator = &SampleViewer::Create},
    {.mName = "samplewaveformviewer", .mCreator = &SampleWaveformViewer::Create},
    {.mName = "sclist", .mCreator = &SCList::Create},
    {.mName = "search-result-dialog", .mCreator = &PresetBrowser::SearchResultDialog::Create},
    {.mName = "shadower", .mCreator = &Shadower::Create},
    {.mName = "simple_browser_toolbar_preset", .mCreator = &PresetBrowser::SimpleBrowserToolbarPreset::Create},
    {.mName = "simplefilledcomponent", .mCreator = &PresetBrowser::SimpleFilledComponent::Create},
    {.mName = "slider", .mCreator = &MakeSliderWidget},
    {.mName = "slidingknob", .mCreator = &MakeSliderWidget},
    {.mName = "smartcomponent", .mCreator = &FromName<SmartComponent>},
    {.mName = "smartcomponentmousegroup", .mCreator = &FromName<SmartComponentMouseGroup>},
    {.mName = "smartcomponentover", .mCreator = &FromName<SmartComponentOver>},
    {.mName = "smartfilledbank", .mCreator = &PresetBrowser::SmartFilledBank::Create},
    {.mName = "smartfilledcomponent", .mCreator = &PresetBrowser::SmartFilledComponent::Create},
    {.mName = "smartfilledicon", .mCreator = &PresetBrowser::SmartFilledIcon::Create},
    {.mName = "smartfilledtypes", .mCreator = &PresetBrowser::SmartFilledTypes::Create},
    {.mName = "smartfilledwithimage", .mCreator = &PresetBrowser::SmartFilledWithImage::Create},
    {.mName = "smartsearchbar", .mCreator = &PresetBrowser::SmartSearchBar::Create},
    {.mName = "smartsearchbarpresetbrowser", .mCreator = &PresetBrowser::SmartSearchBarPresetBrowser::Create},
    {.mName = "soft-keyboard", .mCreator = &SoftKeyboard::Create},
    {.mName = "softbar", .mCreator = &MakeSliderWidget},
    {.mName = "softimageknob", .mCreator = &MakeSliderWidget},
    {.mName = "softknob", .mCreator = &MakeSliderWidget},
    {.mName = "softvumeter", .mCreator = &SoftVuMeter::Create},
    {.mName = "soundstore", .mCreator = &SoundStore::SoundStore::Create},
    {.mName = "spectrum", .mCreator = &Spectrum::Create},
    {.mName = "spinner", .mCreator = &Spinner::Create},
    {.mName = "stackable_cableinput", .mCreator = &StackableCableInput::Create},
    {.mName = "stackable_cableoutput", .mCreator = &StackableCableOutput::Create},
    {.mName = "statusbar", .mCreator = &StatusBar::Create},
    {.mName = "step-sequencer", .mCreator = &StepSequencer::Create},
    {.mName = "stomp-cable", .mCreator = &StompCable::Create},
    {.mName = "stomps", .mCreator = &Stomps::Create},
    {.mName = "storeresultlist", .mCreator = &SoundStore::StoreResultList::Create},
    {.mName = "storeresultlistheader", .mCreator = &SoundStore::StoreResultListHeader::Create},
    {.mName = "streamfeedbacktracer", .mCreator = &StreamFeedbackTracer::Create},
    {.mName = "syncedtimeruler", .mCreator = &SyncedTimeRuler::Create},
    {.mName = "textbox", .mCreator = &TextBox::Create},
    {.mName = "textslider", .mCreator = &MakeSliderWidget},
    {.mName = "timeruler", .mCreator = &TimeRuler::Create},
    {.mName = "toolbar_midiconfig", .mCreator = &MainViewOnly<&VelmoraToolbarMidiConfig::Create>},
    {.mName = "toplevel", .mCreator = &FromElement<VTopLevelComponent>},
    {.mName = "tuto-list", .mCreator = &TutoListComponent::Create},
    {.mName = "tuto_focus_component", .mCreator = &TutoFocusComponent::Create},
    {.mName = "tuto_text_display", .mCreator = &TutoTextDisplay::Create},
    {.mName = "tuto_title", .mCreator = &FromName<SmartComponent>},
    {.mName = "tuto_zones_selection", .mCreator = &MakeZoneSelection},
    {.mName = "undosystemdisplay", .mCreator = &UndoSystemDisplay::Create},
    {.mName = "undosystemdisplaylist", .mCreator = &UndoSystemDisplayList::Create},
    {.mName = "velocitycurveeditor", .mCreator = &MakeVelocityCurveEditor},
    {.mName = "vocalfilter", .mCreator = &VocalFilterComponentXY::Create},
    {.mName = "voicemodulator", .mCreator = &VoiceModulator::Create},
    {.mName = "vumeter", .mCreator = &VuMeter::Create},
    {.mName = "vumeterclip", .mCreator = &VuMeterClip::Create},
    {.mName = "vumeterpeak", .mCreator = &MakeVuMeterPeak},
    {.mName = "waveformdisplay", .mCreator = &WaveformDisplay::Create},
    {.mName = "webbrowser", .mCreator = &WebBrowser::Create},
    {.mName = "window", .mCreator = &FromElement<VWindow>},
    {.mName = "windowresizerbutton", .mCreator = &ListeningToResolutions<&WindowResizerButton::Create>},
    {.mName = "windowresizerbuttoncontrolled",
     .mCreator = &ListeningToResolutions<&WindowResizerButtonControlled::Create>},
    {.mName = "xyparameterpin", .mCreator = &XYParameterPin::Create},
    {.mName = "zoomablecomponent", .mCreator = &ZoomableComponent::Create},
    {.mName = "zoomruler", .mCreator = &ZoomRuler::Create},
};
}

// Gives read access to the table for installing. A new widget needs its header, a creator that
// accepts a WidgetRequest and a row in byte order. In that order a name comes before its own
// extensions ("combobox" before "combobox-custom"), a hyphen before an underscore
// ("opengl-smartcomponent" before "opengl_knob", "tuto-list" before "tuto_focus_component"), and
// both before lowercase letters ("preset-viewer" before "presetbrowser", "file_navigator" before
// "filedroptarget"). Several names may lead to one creator, as "double_fader" and "double_knob"
// do.
std::span<const WidgetFactory::Row> WidgetCatalogueRows()
{
    // The array converts to a span with its length known from the type, so rows can be added or
    // removed without touching this function. Nothing is copied: the span refers to constant data
    // with static storage, which a holder may keep for as long as the program runs.
    return kWidgetRows;
}
}
