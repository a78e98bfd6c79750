/*
 * Supplies named string constants and one small array, and contains no functions or types. Each
 * constant is static, so every source file that includes this header gets its own copies,
 * constructed during that file's static initialization. They must therefore be compared by value
 * and not by address, and a static object in another source file must not reach them through a
 * function call while it is being constructed. A changed text changes what is matched, so the XML
 * or signal connections that spell it must change with it, while a renamed constant only affects
 * C++ code.
 */
#pragma once

#include <array>
#include <string>

// Keywords of the widget units: XML attribute names, signal and slot names and other texts
// those widgets compare with. One namespace per owning widget; the same text may appear in
// several, and all of them compare equal.
namespace Velmora::VeziVarozedOra
{
// BasicCurveEditor and VelocityCurveEditor.
namespace CurveEditorKeywords
{
// The spelling differs inside this group: the three axis words run together without a separator,
// while "gap-size" has a hyphen. std::string comparison is exact, so "seq-x-axis-constraint" would
// not equal this text.
static const std::string kSeqxaxisconstraint = "seqxaxisconstraint";
static const std::string kFirstxaxisfixed = "firstxaxisfixed";
static const std::string kLastxaxisfixed = "lastxaxisfixed";
static const std::string kGapSize = "gap-size";
}
// CableInput and StackableCableInput.
namespace CableInputKeywords
{
// CableManagerKeywords defines the same two names with the same texts. Code that opens both
// namespaces with using-directives cannot write kNoneIndex unqualified, because the name becomes
// ambiguous there.
static const std::string kNoneIndex = "none-index";
static const std::string kBypassIndex = "bypass-index";
}
// CableManager ("input-submenu" and "output-submenu" are also read by the builder).
namespace CableManagerKeywords
{
// This group mixes four spellings: hyphens for the submenu, count and index words, underscores
// from "spring_damping" to "cable_tension", capitalised words for the Set names, and spaces around
// " In " and " Out ". Copy the form of the text itself, because the constant names look alike in
// all four cases.
static const std::string kInputSubmenu = "input-submenu";
static const std::string kOutputSubmenu = "output-submenu";
static const std::string kNbInputs = "nb-inputs";
static const std::string kNbOutputs = "nb-outputs";
// A separate object from CableInputKeywords::kNoneIndex that happens to hold the same text.
// Editing one leaves the other as it was, so a change of the shared word has to be made in both
// namespaces.
static const std::string kNoneIndex = "none-index";
static const std::string kBypassIndex = "bypass-index";
static const std::string kGravity = "gravity";
// Underscore, not hyphen: "spring-damping" does not compare equal to this text, although the
// neighbouring "nb-inputs" is hyphenated.
static const std::string kSpringDamping = "spring_damping";
static const std::string kAirDamping = "air_damping";
static const std::string kSpringStrength = "spring_strength";
static const std::string kDeltaTime = "delta_time";
static const std::string kFingerActive = "finger_active";
static const std::string kFingerSize = "finger_size";
static const std::string kFingerStrength = "finger_strength";
static const std::string kCableTension = "cable_tension";
static const std::string kMass = "mass";
// The four Set names differ only in In or Out and in MenuItem or SubMenu. A mix-up still compiles,
// since they are all plain strings, and shows only when the name is compared at run time.
static const std::string kSetInputMenuItemEnabled = "SetInputMenuItemEnabled";
static const std::string kSetInputSubMenuEnabled = "SetInputSubMenuEnabled";
static const std::string kSetOutputMenuItemEnabled = "SetOutputMenuItemEnabled";
static const std::string kSetOutputSubMenuEnabled = "SetOutputSubMenuEnabled";
// The spaces on both sides are part of the text: " In " has four characters and " Out " has five,
// so neither equals the bare word. Trimming them changes the results of comparisons, searches and
// joined names.
static const std::string kIn = " In ";
static const std::string kOut = " Out ";
}
// CableOutput and StackableCableOutput.
namespace CableOutputKeywords
{
static const std::string kOutTarget = "out-target";
static const std::string kCableColor = "cable-color";
}
// CurveEditor.
namespace CurveEditorToolKeywords
{
// These three are capitalised like function names, while the attributes after them are lower case
// with hyphens. Comparison respects case, so "undo" does not match "Undo".
static const std::string kSetActive = "SetActive";
static const std::string kUndo = "Undo";
static const std::string kRedo = "Redo";
static const std::string kGlowSize = "glow-size";
static const std::string kAlphaValue = "alpha-value";
// Five namespaces in this header define kColor with the text "color". Qualify the name wherever
// more than one of them is in scope.
static const std::string kColor = "color";
}
// CurveSmallView: parameter roles (any other is logged as invalid) and attributes.
namespace CurveSmallViewKeywords
{
// The role texts start with a capital, unlike the ADSR envelope roles, which start in lower case.
// A parameter given the role "curve" therefore does not match "Curve" and counts as one of the
// invalid roles.
static const std::string kRoleCurve = "Curve";
static const std::string kRoleRemanence = "Remanence";
static const std::string kRoleTracking = "Tracking";
static const std::string kRoleActive = "Active";
static const std::string kRoleQuantization = "Quantization";
static const std::string kColor = "color";
}
// effect pedals.
namespace EffectPedalKeywords
{
// Several of these paths differ by a single word, such as "cable-nostomp-img-path" and
// "cable-nostomp-direct-img-path". They have to be compared whole, since a search for a fragment
// such as "direct" would match two of them.
static const std::string kCableInImgPath = "cable-in-img-path";
static const std::string kCableOutImgPath = "cable-out-img-path";
static const std::string kCableDirectOutImgPath = "cable-direct-out-img-path";
static const std::string kCableLinkImgPath = "cable-link-img-path";
static const std::string kCableNostompImgPath = "cable-nostomp-img-path";
static const std::string kCableNostompDirectImgPath = "cable-nostomp-direct-img-path";
static const std::string kNbSlots = "nb-slots";
static const std::string kSlotWidth = "slot-width";
}
// stomps view and stomp cables: the messages the view compares with, and attributes.
namespace StompsViewKeywords
{
// The two messages are sentences with spaces and capitals, not attribute names. They differ only
// in Start and Stop, and sender and receiver must agree on them character for character.
static const std::string kStartLoadingStomps = "Start Loading Stomps";
static const std::string kStopLoadingStomps = "Stop Loading Stomps";
static const std::string kFromSlot = "from-slot";
static const std::string kToSlot = "to-slot";
static const std::string kNbEffects = "nb-effects";
static const std::string kEmptyIndex = "empty-index";
}
// EnvelopeEditor.
namespace EnvelopeEditorKeywords
{
static const std::string kLineColor = "line-color";
// This text is also the beginning of "mouse-precision-finetune", so a prefix test would confuse
// the two attributes. Only a comparison of the whole text tells them apart.
static const std::string kMousePrecision = "mouse-precision";
static const std::string kMousePrecisionFinetune = "mouse-precision-finetune";
static const std::string kY5Locked = "y5-locked";
}
// envelope mixer.
namespace EnvelopeMixerKeywords
{
static const std::string kImgPath = "img-path";
// The same two precision words exist in EnvelopeEditorKeywords as separate constants, and changing
// them here does not affect that group.
static const std::string kMousePrecision = "mouse-precision";
static const std::string kMousePrecisionFinetune = "mouse-precision-finetune";
static const std::string kComputeCoeff = "compute-coeff";
static const std::string kLineColor = "line-color";
static const std::string kHlLineColor = "hl-line-color";
// Segments are numbered from 1 to 4, not from 0. Code that builds the name from a zero-based index
// has to add one: index 0 gives "segment-1-hl" and index 3 gives "segment-4-hl".
static const std::string kSegment1Hl = "segment-1-hl";
static const std::string kSegment2Hl = "segment-2-hl";
static const std::string kSegment3Hl = "segment-3-hl";
static const std::string kSegment4Hl = "segment-4-hl";
// The second set of four has "no-hl" at the end, so each of these texts also ends in "hl". A
// suffix test for "-hl" would accept both sets.
static const std::string kSegment1NoHl = "segment-1-no-hl";
static const std::string kSegment2NoHl = "segment-2-no-hl";
static const std::string kSegment3NoHl = "segment-3-no-hl";
static const std::string kSegment4NoHl = "segment-4-no-hl";
}
// graduation component: attributes and the values of "style".
namespace GraduationKeywords
{
static const std::string kPadding = "padding";
static const std::string kMappingType = "mapping-type";
// JoystickKeywords repeats the three words for minimum, maximum and precision, but its plain
// "mapping" stands in place of the "mapping-type" used here.
static const std::string kMappingMin = "mapping-min";
static const std::string kMappingMax = "mapping-max";
static const std::string kMappingPrecision = "mapping-precision";
static const std::string kParam = "param";
static const std::string kMinDistance = "min-distance";
static const std::string kGraduationStep = "graduation-step";
static const std::string kGraduationLineWidth = "graduation-line-width";
static const std::string kFactor = "factor";
static const std::string kStyle = "style";
static const std::string kDrawText = "draw-text";
// From here on the constants are values of the "style" attribute and not attribute names, although
// their names begin with kStyle like the attribute's own constant. Looking one of them up as an
// attribute would find nothing of that meaning.
static const std::string kStyleBottomToTop = "bottom-to-top";
static const std::string kStyleTopToBottom = "top-to-bottom";
static const std::string kStyleLeftToRight = "left-to-right";
static const std::string kStyleRightToLeft = "right-to-left";
}
// Joystick.
namespace JoystickKeywords
{
static const std::string kImage = "image";
static const std::string kImageNb = "image-nb";
// "mapping" is an attribute of its own and also the start of the three texts below it, so lookups
// must compare the complete name.
static const std::string kMapping = "mapping";
static const std::string kMappingMin = "mapping-min";
static const std::string kMappingMax = "mapping-max";
static const std::string kMappingPrecision = "mapping-precision";
static const std::string kRotate = "rotate";
}
// matrix highlight.
namespace MatrixHighlightKeywords
{
static const std::string kColumns = "columns";
static const std::string kHlColor = "hl-color";
static const std::string kColor = "color";
}
// matrix line.
namespace MatrixLineKeywords
{
// The on and off images have separate attributes, and "img-path" is a third one. It has the same
// text as in the envelope mixer's group but is a separate constant.
static const std::string kImgOn = "img-on";
static const std::string kImgOff = "img-off";
static const std::string kImgPath = "img-path";
static const std::string kMask = "mask";
static const std::string kMouseToParent = "mouse-to-parent";
static const std::string kNbColumn = "nb-column";
}
// ModulationCurve.
namespace ModulationCurveKeywords
{
static const std::string kLineColor = "line-color";
static const std::string kBackgroundColor = "background-color";
static const std::string kArrowColor = "arrow-color";
}
// module manager ("empty-index" is read when the factory builds it).
namespace ModuleManagerKeywords
{
static const std::string kModuleChanged = "ModuleChanged";
// StompsViewKeywords holds the same text under the same name. The two constants are independent,
// so a new spelling has to be entered twice.
static const std::string kEmptyIndex = "empty-index";
}
// NoteCurveEditor.
namespace NoteCurveEditorKeywords
{
static const std::string kSendToProcessor = "send-to-processor";
}
// ParamEQ.
namespace ParamEQKeywords
{
static const std::string kColor = "color";
static const std::string kPointSize = "point-size";
// The capital B is part of the text: "db-lines" does not match. The other texts of this group are
// entirely in lower case, including "inverted-q", whose constant is written with a capital Q.
static const std::string kDBLines = "dB-lines";
static const std::string kFreqLines = "freq-lines";
static const std::string kDrawGrid = "draw-grid";
static const std::string kDrawGlow = "draw-glow";
static const std::string kPinImage = "pin-image";
static const std::string kInvertedQ = "inverted-q";
}
// range selector.
namespace RangeSelectorKeywords
{
static const std::string kSelectorColor = "selector-color";
}
// ReverbScreen.
namespace ReverbScreenKeywords
{
static const std::string kColor = "color";
}
// StepSequencer.
namespace StepSequencerKeywords
{
// The first three texts are capitalised names without separators, and the attributes follow from
// "max-step" on. The two kinds go through different lookups, so exchanging them compiles but finds
// no match.
static const std::string kSelectCurrentTool = "SelectCurrentTool";
static const std::string kEraseAll = "EraseAll";
static const std::string kRandomize = "Randomize";
static const std::string kMaxStep = "max-step";
static const std::string kMinStep = "min-step";
static const std::string kAccentColor = "accent-color";
static const std::string kCurrentColor = "current-color";
static const std::string kAxisColor = "axis-color";
static const std::string kGlowOnAxis = "glow-on-axis";
static const std::string kDrawGradient = "draw-gradient";
static const std::string kGradientAlpha = "gradient-alpha";
static const std::string kLink = "link";
// "accent" is a complete attribute name and at the same time the beginning of "accent-color"
// above, so neither may be found by prefix.
static const std::string kAccent = "accent";
static const std::string kUniformStepsColor = "uniform-steps-color";
}
// LocalPresetComboboxBrowser ("target-id-offset" is its parameter-controlled variant's).
namespace LocalPresetComboboxBrowserKeywords
{
// "target-id" is the beginning of "target-id-offset", and the two are different attributes. Both
// must be matched by their full text.
static const std::string kTargetId = "target-id";
static const std::string kBrowserHeader = "browser-header";
static const std::string kBrowserTextColor = "browser-text-color";
static const std::string kBrowserHoverColor = "browser-hover-color";
static const std::string kShowPresetName = "show-preset-name";
static const std::string kShowSave = "show-save";
static const std::string kNoneText = "none-text";
static const std::string kCustomItem = "custom-item";
static const std::string kDisplayDropDown = "display-drop-down";
static const std::string kDropDownColor = "drop-down-color";
static const std::string kCustomDropdownIcon = "custom-dropdown-icon";
static const std::string kDropDownSize = "drop-down-size";
static const std::string kDropDownFont = "drop-down-font";
static const std::string kTargetIdOffset = "target-id-offset";
static const std::string kCustomItemClicked = "CustomItemClicked";
static const std::string kUnselectPreset = "UnselectPreset";
static const std::string kCloseSavePopup = "CloseSavePopup";
static const std::string kReloadCurrentPreset = "ReloadCurrentPreset";
}
// vocal filter XY pad.
namespace VocalFilterPadKeywords
{
// Written as one lower-case word, without the hyphens that most attributes in this header have.
static const std::string kInitcurrentxy = "initcurrentxy";
}
// XY parameter pin timer.
namespace XYParameterPinTimerKeywords
{
// XYParameterPin::Create looks up "time-ms" through a literal of its own. A change of this text
// alone does not change the attribute that the pin reads, so both places must be kept the same.
static const std::string kTimeMs = "time-ms";
}
// ADSR envelope view: attributes, signal, slot, status name and the parameter roles in order.
namespace ADSREnvelopeKeywords
{
static const std::string kIndex = "index";
static const std::string kSustainStyle = "sustain-style";
static const std::string kSustainSize = "sustain-size";
static const std::string kUsingRates = "using-rates";
static const std::string kLinearTime = "linear-time";
static const std::string kDefaultColor = "default-color";
static const std::string kHlColor = "hl-color";
static const std::string kDrawGlow = "draw-glow";
static const std::string kFillBelow = "fill-below";
static const std::string kPrettyAlpha = "pretty-alpha";
static const std::string kShiftDragEnable = "shift-drag-enable";
static const std::string kBipolar = "bipolar";
static const std::string kFakeDecayReleaseCurve = "fake-decay-release-curve";
static const std::string kSendLastPtPosition = "SendLastPtPosition";
static const std::string kLastPtPositionAsked = "LastPtPositionAsked";
// The text carries the widget's name as a prefix, which the constant's name does not show:
// searching the XML for "status" alone finds more than this entry.
static const std::string kStatus = "adsrenvelope_status";
// The order is only the order of these declarations; no array ties the roles to positions. Code
// that relies on an index needs its own table, and that table has to be kept in step by hand.
static const std::string kRoleAttack = "attack";
static const std::string kRoleDecay = "decay";
static const std::string kRoleSustain = "sustain";
static const std::string kRoleRelease = "release";
static const std::string kRoleDelay = "delay";
// The role texts change style from here on: "att_curve" has an underscore, while "initialPeak" and
// "releaseLevel" have an inner capital. The constant names flatten these differences, so read the
// text and not the name when writing XML.
static const std::string kRoleAttcurve = "att_curve";
static const std::string kRoleDeccurve = "dec_curve";
static const std::string kRoleRelcurve = "rel_curve";
static const std::string kRolePeak = "peak";
static const std::string kRoleInitialPeak = "initialPeak";
static const std::string kRoleReleaseLevel = "releaseLevel";
static const std::string kRoleFeedbackcurrentphase = "feedback_current_phase";
static const std::string kRoleFeedbackphaseposition = "feedback_phase_position";
static const std::string kRoleEditedpoint = "edited_point";
}
// VoiceModulator.
namespace VoiceModulatorKeywords
{
static const std::string kActiveColor = "active-color";
}
// DynaList: its XML words, the display modes by index and its slots ("signals" is also a child
// element name the builder's component reader knows).
namespace DynaListKeywords
{
static const std::string kTemplateComp = "template-comp";
static const std::string kPadding = "padding";
static const std::string kInitialNbElem = "initial-nb-elem";
static const std::string kDisplay = "display";
// The position is the meaning: kDisplayModes[0] is "vertical" and kDisplayModes[1] is "grid", so
// reordering the entries changes what a stored index stands for. A third mode also needs the array
// size raised to 3, or the initializer does not compile. A size larger than the list would leave
// empty strings at the end.
static const std::array<std::string, 2> kDisplayModes = {"vertical", "grid"};
static const std::string kResize = "Resize";
static const std::string kEmplaceBack = "EmplaceBack";
static const std::string kDeleteBack = "DeleteBack";
static const std::string kSignals = "signals";
}
}
