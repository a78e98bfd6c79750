#pragma once

#include <array>
#include <string>
#include <unordered_map>

// Keywords of the action units: XML element and attribute names, attribute values and the
// names their signals and slots are registered under. One namespace per owning action; the
// same text may appear in several, and all of them compare equal. Comparisons are exact
// (letter case included). The core words (SmartComponent, IViewControlled, "title") and the
// flex tables live with their classes.
namespace Velmora::VeziVarozedOra
{
// GroupVoiceManager.
namespace GroupVoiceManagerKeywords
{
static const std::string kNbVoices = "nb-voices";
static const std::string kGroupPrefix = "group-prefix";
static const std::string kCurrentEditedGroupChanged = "CurrentEditedGroupChanged";
static const std::string kEditGroup1 = "EditGroup1";
static const std::string kChildren = "children";
static const std::string kGroupComponent = "group_component";
static const std::string kEditComponent = "edit_component";
static const std::string kAssignTo = "Assign To";
static const std::string kCreateNewGroup = "Create New group";
}
// MouseDispatcher.
namespace MouseDispatcherKeywords
{
static const std::string kMaskName = "mask-name";
static const std::string kEventType = "event_type";
}
// MultiComponentListener: its one signal.
namespace MultiComponentListenerKeywords
{
static const std::string kSendFirstVisible = "sendfirstvisible";
}
// SignalDispatcher: XML words, the modes (values of "slot_transfered"; most register a slot of
// the same name, the AddIdx, And and Or families numbered slots) and "Reemit".
namespace SignalDispatcherKeywords
{
static const std::string kTarget = "target";
static const std::string kSlotTransfered = "slot_transfered";
static const std::string kNbGeneratedSlots = "nb-generated-slots";
static const std::string kArguments = "arguments";
static const std::string kTransfertVoidToChildren = "TransfertVoidToChildren";
static const std::string kTransfertIntToChildren = "TransfertIntToChildren";
static const std::string kTransfertStringToChildren = "TransfertStringToChildren";
static const std::string kSignalAllVoid = "SignalAllVoid";
static const std::string kSignalAllInt = "SignalAllInt";
static const std::string kSignalAllString = "SignalAllString";
static const std::string kSignalAllDoubleDouble = "SignalAllDoubleDouble";
static const std::string kSignalAllDouble = "SignalAllDouble";
static const std::string kVoidAddIdx = "Void_AddIdx";
static const std::string kStringAddIdx = "String_AddIdx";
static const std::string kDoubleAddIdx = "Double_AddIdx";
static const std::string kReindexVoid = "ReindexVoid";
static const std::string kReindexInt1 = "ReindexInt1";
static const std::string kReindexInt2 = "ReindexInt2";
static const std::string kReindexString = "ReindexString";
static const std::string kAnd = "And";
static const std::string kOr = "Or";
static const std::string kDropInt = "DropInt";
static const std::string kDropIntInt = "DropIntInt";
static const std::string kDropString = "DropString";
static const std::string kDropStringInt = "DropStringInt";
static const std::string kAndVoid = "AndVoid";
static const std::string kOrVoid = "OrVoid";
static const std::string kReemit = "Reemit";
}
// DataDispatcher.
namespace DataDispatcherKeywords
{
static const std::string kBlockSize = "block_size";
static const std::string kForwardTo = "forward_to";
static const std::string kDestOffset = "dest_offset";
static const std::string kIfDestEquals = "if_dest_equals";
static const std::string kSkip = "skip";
static const std::string kBuildDataWhenChildrenChanged = "build_data_when_children_changed";
}
// DiscreteSignalConverter; its signal names serve the parameter and constant converters too.
namespace DiscreteSignalConverterKeywords
{
static const std::string kType = "type";
static const std::string kChild = "child";
static const std::string kString = "string";
static const std::string kStringInt = "string_int";
static const std::string kColor = "color";
static const std::string kInt = "int";
static const std::string kInt1 = "int1";
static const std::string kInt2 = "int2";
static const std::string kIntInt = "int_int";
static const std::string kIgnore = "ignore";
static const std::string kConvert = "Convert";
static const std::string kConvertVoid = "ConvertVoid";
static const std::string kChangeChildValue = "ChangeChildValue";
static const std::string kStringChanged = "StringChanged";
static const std::string kStringIntChanged = "StringIntChanged";
static const std::string kColorChanged = "ColorChanged";
static const std::string kIntChanged = "IntChanged";
static const std::string kIntIntChanged = "IntIntChanged";
}
// DiscreteParamConverter.
namespace DiscreteParamConverterKeywords
{
static const std::string kSignalOnParamChanged = "signal_on_param_changed";
static const std::string kConvertAndSignalParam = "ConvertAndSignalParam";
static const std::string kSetParamValue = "SetParamValue";
}
// DiscreteConstantConverter.
namespace DiscreteConstantConverterKeywords
{
static const std::string kConstant = "constant";
}
// LinkedComponentParamDispatcher.
namespace LinkedComponentParamDispatcherKeywords
{
static const std::string kUpdateMode = "update-mode";
static const std::string kParamPrefix = "param_prefix";
static const std::string kParamSuffix = "param_suffix";
static const std::string kParamsCount = "params_count";
static const std::string kAbsoluteLink = "absolute_link";
static const std::string kKeepDiff = "keep_diff";
static const std::string kStatus = "LinkedComponentParamDispatcherStatus";
static const std::string kParamChanged = "lcpdParamChanged";
static const std::string kUpdateParam = "lcpd_updateparam";
}
// ParamCopier.
namespace ParamCopierKeywords
{
static const std::string kSelectorsCount = "selectors_count";
static const std::string kIsData = "is_data";
static const std::string kReset = "reset";
static const std::string kPasteInSelected = "paste-in-selected";
static const std::string kNotEmpty = "not-empty";
static const std::string kJump = "jump";
static const std::string kTransactionName = "transaction_name";
static const std::string kCopySignal = "CopySignal";
static const std::string kPasteSignal = "PasteSignal";
static const std::string kCopySignalVoid = "CopySignalVoid";
static const std::string kPasteSignalVoid = "PasteSignalVoid";
static const std::string kCopy = "Copy";
static const std::string kPaste = "Paste";
static const std::string kPasteFirst = "PasteFirst";
static const std::string kPasteLast = "PasteLast";
static const std::string kCopyAtIndex = "CopyAtIndex";
static const std::string kPasteAtIndex = "PasteAtIndex";
static const std::string kCopyAsReset = "CopyAsReset";
static const std::string kCopyAtIndexAsReset = "CopyAtIndexAsReset";
}
// ExclusiveComboboxValue.
namespace ExclusiveComboboxValueKeywords
{
static const std::string kNonExclValues = "non-excl-values";
}
// ViewLinked.
namespace ViewLinkedKeywords
{
static const std::string kStartAsUnlinked = "start-as-unlinked";
static const std::string kLinkAffinity = "link-affinity";
static const std::string kIgnoreUpdatesCondition = "ignore-updates-condition";
static const std::string kRstOnUnlink = "rst-on-unlink";
static const std::string kToggleLinkedViewActive = "ToggleLinkedViewActive";
static const std::string kCheckLink = "CheckLink";
static const std::string kIsLinkedAlready = "IsLinkedAlready";
static const std::string kMode = "mode";
static const std::string kIdx = "idx";
static const std::string kParameterNotifyIdx = "Parameter_NotifyIdx";
static const std::string kNotified = "notified";
static const std::string kIncreasing = "increasing";
static const std::string kDiscreteIncreasing = "discrete-increasing";
static const std::string kMin = "min";
static const std::string kMax = "max";
static const std::string kReset = "reset";
static const std::string kOffset = "offset";
static const std::string kSuspendLink = "suspend-link";
static const std::string kAlt = "alt";
static const std::string kCtrlCmd = "ctrlcmd";
static const std::string kShift = "shift";
static const std::string kChangeGroupValue = "ChangeGroupValue";
static const std::string kSuspendLinks = "SuspendLinks";
}
// ModulationManager and the expression readers it uses (their "slot" and "signal" are the
// kExpr... ones). The first-state list copies the seven single words, so it comes after them.
namespace ModulationManagerKeywords
{
static const std::string kFirstAmount = "first-amount";
static const std::string kCurrentModSrc = "current-mod-src";
static const std::string kCurrentModDest = "current-mod-dest";
static const std::string kFirstActivated = "first-activated";
static const std::string kFirstDestAssigned = "first-dest-assigned";
static const std::string kFirstSidechain = "first-sidechain";
static const std::string kFirstSidechainAmount = "first-sidechain-amount";
static const std::array<std::string, 7> kFirstStateAttributes = {
    kFirstAmount, kCurrentModSrc, kCurrentModDest, kFirstActivated, kFirstDestAssigned, kFirstSidechain,
    kFirstSidechainAmount};
static const std::string kHoverOnSrc = "hover-on-src";
static const std::string kSignalAssignedToDst = "signal-assigned-to-dst";
static const std::string kSrcColorAssigned = "src-color-assigned";
static const std::string kSrcColorDefault = "src-color-default";
static const std::string kAllowRmPopup = "allow-rm-popup";
static const std::string kDest = "dest";
static const std::string kSrc = "src";
static const std::string kMisc = "misc";
static const std::string kSlot = "slot";
static const std::string kSignal = "signal";
static const std::string kSelect = "select";
static const std::string kOnlyOneSrc = "only-one-src";
static const std::string kGroup = "group";
static const std::string kTransferToGroup = "transfer-to-group";
static const std::string kType = "type";
static const std::string kExprSlot = "slot";
static const std::string kFromGroup = "from-group";
static const std::string kCombine = "combine";
static const std::string kExprSignal = "signal";
static const std::string kFocusedSrc = "FocusedSrc";
static const std::string kHoveredDest = "HoveredDest";
static const std::string kSrcAssignedToCurrentDst = "SrcAssignedToCurrentDst";
static const std::string kNotifyFocusedSrc = "NotifyFocusedSrc";
static const std::string kUnselectModSrc = "UnselectModSrc";
static const std::string kSrcAmountChanged = "SrcAmountChanged";
static const std::string kSrcSCAmountChanged = "SrcSCAmountChanged";
static const std::string kSrcSCChanged = "SrcSCChanged";
static const std::string kPredefinedStyle = "predefined-style";
static const std::string kTitle = "title";
static const std::string kAmount = "amount";
static const std::string kScAmount = "sc-amount";
static const std::string kSidechain = "sidechain";
static const std::string kActivated = "activated";
static const std::string kScAmountParamIndex = "sc-amount-param-index";
static const std::string kTypeVoid = "void";
static const std::string kTypeInt = "int";
static const std::string kTypeString = "string";
static const std::string kParameterValueChangedWithParamId = "ParameterValueChangedWithParamId";
static const std::string kInternalDispatcherSuffix = "_internal_dispatcher";
static const std::string kNoModulationAssigned = "No modulation assigned";
static const std::string kModulators = "Modulators";
static const std::string kRemove = "Remove ";
static const std::string kRemoveAll = "Remove All";
static const std::string kRemoveTransaction = "Remove modulation";
static const std::string kSetParamIdForIndex = "SetParamIdForIndex";
}
// LocalPresetManager.
namespace LocalPresetManagerKeywords
{
static const std::string kExtension = "extension";
static const std::string kPath = "path";
static const std::string kHandler = "handler";
static const std::string kPrioritaryParam = "prioritary-param";
static const std::string kShowSubfolders = "show-subfolders";
static const std::string kSaveOnlyShownTargets = "save-only-shown-targets";
static const std::string kSaveAllTargets = "save-all-targets";
static const std::string kHistoryDescription = "history-description";
static const std::string kReverseUndo = "reverse-undo";
static const std::string kVerboseSave = "verbose-save";
static const std::string kLoadPrevious = "LoadPrevious";
static const std::string kLoadNext = "LoadNext";
static const std::string kLoadIdx = "LoadIdx";
static const std::string kControlled = "controlled";
static const std::string kControlledBlock = "controlled-block";
static const std::string kPresetNameParam = "preset-name-param";
static const std::string kProtection = "protection";
static const std::string kFlag = "flag";
static const std::string kSize = "size";
static const std::string kNbParams = "nb-params";
static const std::string kParam = "param";
static const std::string kParamName = "param-name";
static const std::string kMappedValue = "mapped-value";
}
// ParamBlockSelector.
namespace ParamBlockSelectorKeywords
{
static const std::string kBlockStartParam = "block-start-param";
static const std::string kBlockUpdated = "BlockUpdated";
static const std::string kBlockUpdating = "BlockUpdating";
static const std::string kBlockIdx = "BLOCK_IDX";
static const std::string kStartValue = "start-value";
static const std::string kMaxBlock = "max-block";
static const std::string kParamFirstItemNone = "param-first-item-none";
static const std::string kSmartComponent = "smartcomponent";
static const std::string kAction = "action";
static const std::string kIncludeChildren = "include-children";
static const std::string kExclude = "exclude";
static const std::string kUpdatingParamBlock = "UpdatingParamBlock";
}
// ParamBlockModifier.
namespace ParamBlockModifierKeywords
{
static const std::string kCopyIgnore = "copy_ignore";
static const std::string kSwapIgnore = "swap_ignore";
static const std::string kBlockStartParam = "block-start-param";
static const std::string kBlockIdx = "BLOCK_IDX";
static const std::string kMaxBlock = "max-block";
static const std::string kStartValue = "start-value";
static const std::string kBlockSize = "block-size";
static const std::string kBeforePaste = "BeforePaste";
static const std::string kAfterPaste = "AfterPaste";
static const std::string kResetBlock = "ResetBlock";
static const std::string kCutPasteBlock = "CutPasteBlock";
static const std::string kCopyPasteBlock = "CopyPasteBlock";
static const std::string kSwapBlock = "SwapBlock";
static const std::string kMultipleParams = "multiple_params";
static const std::string kParam = "param";
static const std::string kPredefinedStyle = "predefined-style";
}
// MouseBoundsScroll.
namespace MouseBoundsScrollKeywords
{
static const std::string kDraggedComp = "dragged-comp";
static const std::string kTimeRuler = "time-ruler";
}
// MultiEnvAutoZoom.
namespace MultiEnvAutoZoomKeywords
{
static const std::string kComp = "comp";
static const std::string kLastPtPositionAsked = "LastPtPositionAsked";
static const std::string kSendLastPtPosition = "SendLastPtPosition";
}
// CopySelector.
namespace CopySelectorKeywords
{
static const std::string kComponent = "component";
static const std::string kNbComponents = "nb-components";
static const std::string kCopyText = "copy-text";
static const std::string kCopiedText = "copied-text";
static const std::string kPasteText = "paste-text";
static const std::string kShowOnCopy = "show-on-copy";
static const std::string kTransactionName = "transaction_name";
static const std::string kResetToFirstIndex = "reset-to-first-index";
static const std::string kPasteDone = "PasteDone";
static const std::string kTrigCopy = "TrigCopy";
static const std::string kTrigPaste = "TrigPaste";
}
// TutorialAction: the step conditions ("next" 0, the empty word 1), then its words ("image" as
// a body's "style" makes the body an image read from "path"; the two "hide" are separate).
namespace TutorialActionKeywords
{
static const std::unordered_map<std::string, int> kStepConditions = {{"next", 0}, {"", 1}};
static const std::string kSignalPrefix = "__Internal_PreAction";
static const std::string kCloseTutoHelp = "CloseTutoHelp";
static const std::string kCloseTuto = "CloseTuto";
static const std::string kLoadTutoHelp = "LoadTutoHelp";
static const std::string kCategory = "category";
static const std::string kSet = "set";
static const std::string kScreen = "screen";
static const std::string kZone = "zone";
static const std::string kX = "x";
static const std::string kY = "y";
static const std::string kW = "w";
static const std::string kH = "h";
static const std::string kHide = "hide";
static const std::string kBody = "body";
static const std::string kImage = "image";
static const std::string kScreenHide = "hide";
static const std::string kPath = "path";
static const std::string kPreset = "preset";
static const std::string kTitle = "title";
static const std::string kSkip = "skip";
static const std::string kText = "text";
static const std::string kStyle = "style";
static const std::string kCond = "cond";
static const std::string kComponents = "components";
static const std::string kSignal = "signal";
static const std::string kDest = "dest";
static const std::string kSlot = "slot";
static const std::string kValue = "value";
static const std::string kLaunchFirstTime = "launch-first-time";
static const std::string kTutoLaunched = "TutoLaunched";
static const std::string kTutoLaunchedVoid = "TutoLaunchedVoid";
static const std::string kTutoClosedVoid = "TutoClosedVoid";
static const std::string kTutoHelpLaunched = "TutoHelpLaunched";
static const std::string kStartTutoOnLaunch = "StartTutoOnLaunch";
}
// EnvelopePanelManager.
namespace EnvelopePanelManagerKeywords
{
static const std::string kPanel = "panel";
static const std::string kNbEnv = "nb-env";
}
// EnvelopeTabbedGroup.
namespace EnvelopeTabbedGroupKeywords
{
static const std::string kEnvelope = "envelope";
static const std::string kSyncedParam = "synced-param";
}
// MsegPanelManager.
namespace MsegPanelManagerKeywords
{
static const std::string kPanel = "panel";
static const std::string kPresets = "presets";
static const std::string kNbEnvs = "nb-envs";
}
// UnisonPolyConstrainer.
namespace UnisonPolyConstrainerKeywords
{
static const std::string kInvertPolyMode = "invert-poly-mode";
static const std::string kPolyVoices = "poly-voices";
static const std::string kDisableItem = "DisableItem";
}
// ABComparison.
namespace ABComparisonKeywords
{
static const std::string kStartSwitchingStates = "StartSwitchingStates";
static const std::string kSwitchStates = "SwitchStates";
static const std::string kDuplicateState = "DuplicateState";
static const std::string kLastVSTParam = "LastVSTParam";
static const std::string kLastInternalParam = "LastInternalParam";
static const std::string kABView = "ABView";
}
// The tabbed-group family: TabbedGroup, TabbedGroupControlled, ResizableTabbedGroup and
// SlidingTabbedGroupControlled ("ChangeFinished" and "ChangeFinishedForComponent" are also
// registered by Layout and ComponentAnimator).
namespace TabbedGroupKeywords
{
static const std::string kSelectOnMouseEntry = "select-on-mouse-entry";
static const std::string kSetActiveOnShow = "set-active-on-show";
static const std::string kAllOffIdx = "all-off-idx";
static const std::string kNoChangeAfterInit = "no-change-after-init";
static const std::string kSwitchVisible = "SwitchVisible";
static const std::string kSwitchVisibleByClick = "SwitchVisibleByClick";
static const std::string kChangeFinished = "ChangeFinished";
static const std::string kChangeFinishedForComponent = "ChangeFinishedForComponent";
static const std::string kAllVisible = "AllVisible";
static const std::string kShowPage = "ShowPage";
static const std::string kHidePage = "HidePage";
static const std::string kHidePagePrefix = "HidePage_";
static const std::string kSetActive = "SetActive";
static const std::string kSetActivePagePrefix = "SetActivePage_";
static const std::string kSetPrevious = "SetPrevious";
static const std::string kResetActive = "ResetActive";
static const std::string kActivateParameter = "ActivateParameter";
static const std::string kActivateParameterIdxPrefix = "ActivateParameterIdx_";
static const std::string kResetParameter = "ResetParameter";
static const std::string kRefreshParameter = "RefreshParameter";
static const std::string kBaseComponent = "base-component";
static const std::string kBaseW = "base-w";
static const std::string kBaseH = "base-h";
static const std::string kResizeFlags = "resize-flags";
static const std::string kCircularOrder = "circular-order";
static const std::string kHorizontalSliding = "horizontal-sliding";
static const std::string kTimeMs = "time-ms";
static const std::string kEasing = "easing";
}
// ClickAndDragSelector.
namespace ClickAndDragSelectorKeywords
{
static const std::string kParentName = "parent-name";
}
// ComponentFlasher.
namespace ComponentFlasherKeywords
{
static const std::string kFlashColor = "flash-color";
static const std::string kFadeIn = "fade-in";
static const std::string kFadeOut = "fade-out";
static const std::string kRefreshRate = "refresh-rate";
static const std::string kFlashType = "flash-type";
static const std::string kFinishFlash = "FinishFlash";
static const std::string kFlashComponents = "FlashComponents";
static const std::string kFlashComponentsInt = "FlashComponentsInt";
}
// MultipleStepComponentAnimator.
namespace MultipleStepComponentAnimatorKeywords
{
static const std::string kIsRunning = "mscompanim_isrunning";
static const std::string kEnded = "mscompanim_ended";
static const std::string kDirection = "mscompanim_direction";
static const std::string kAnimate = "animate";
static const std::string kAnimateVoid = "animateVoid";
static const std::string kInitialWidth = "initial-width";
static const std::string kInitialHeight = "initial-height";
static const std::string kFinalWidth = "final-width";
static const std::string kFinalHeight = "final-height";
static const std::string kToFront = "to-front";
static const std::string kInitialPosX = "initial-pos-x";
static const std::string kFinalPosX = "final-pos-x";
static const std::string kInitialPosY = "initial-pos-y";
static const std::string kFinalPosY = "final-pos-y";
static const std::string kDrawAsImage = "draw-as-image";
static const std::string kInitStep = "init-step";
static const std::string kIsOneWay = "is-one-way";
}
// ComponentAnimator.
namespace ComponentAnimatorKeywords
{
static const std::string kAnimate = "animate";
static const std::string kInitialPosX = "initial-pos-x";
static const std::string kFinalPosX = "final-pos-x";
static const std::string kInitialPosY = "initial-pos-y";
static const std::string kFinalPosY = "final-pos-y";
}
// KnobMover ("component" is read by the action factory when it builds one).
namespace KnobMoverKeywords
{
static const std::string kComponent = "component";
static const std::string kType = "type";
static const std::string kTimeMs = "time-ms";
static const std::string kNbStep = "nb-step";
static const std::string kStartAnimation = "StartAnimation";
static const std::string kStopAnimation = "StopAnimation";
static const std::string kAnimationEnded = "AnimationEnded";
static const std::string kAnimationLastStep = "AnimationLastStep";
}
// Animation ("component" is read by the action factory when it builds one).
namespace AnimationKeywords
{
static const std::string kComponent = "component";
static const std::string kType = "type";
static const std::string kShow = "show";
static const std::string kHide = "hide";
static const std::string kOn = "on";
static const std::string kOff = "off";
static const std::string kTimeMs = "time-ms";
static const std::string kNbStep = "nb-step";
static const std::string kImgPath = "img-path";
static const std::string kImgExt = "img-ext";
static const std::string kReverse = "reverse";
static const std::string kDrawAsImage = "draw-as-image";
static const std::string kAlphaFading = "alpha-fading";
static const std::string kAlphaBegin = "alpha-begin";
static const std::string kAlphaEnd = "alpha-end";
static const std::string kEasing = "easing";
static const std::string kTrigOnSignal = "trig-on-signal";
static const std::string kTrigEvenOnFirstTime = "trig-even-on-first-time";
static const std::string kLoop = "loop";
static const std::string kRealTime = "real-time";
static const std::string kAnimationStarted = "AnimationStarted";
static const std::string kAnimationEnded = "AnimationEnded";
static const std::string kAnimationLastStep = "AnimationLastStep";
static const std::string kTrigAnimation = "TrigAnimation";
static const std::string kCancelAnimation = "CancelAnimation";
static const std::string kResetAnimationCancelled = "ResetAnimationCancelled";
}
// FunctionGenerator.
namespace FunctionGeneratorKeywords
{
static const std::string kFunctionType = "function-type";
static const std::string kIncrementTime = "increment-time";
static const std::string kFunctionTime = "function-time";
static const std::string kReverse = "reverse";
static const std::string kMinVal = "min-val";
static const std::string kMaxVal = "max-val";
static const std::string kMaxTime = "max-time";
}
// Layout ("resize-end" is both an item attribute and a slot).
namespace LayoutKeywords
{
static const std::string kHorizontal = "horizontal";
static const std::string kComponent = "component";
static const std::string kFixedWidth = "fixed-width";
static const std::string kFixedHeight = "fixed-height";
static const std::string kListenComps = "listen-comps";
static const std::string kIgnoreIfHosted = "ignore-if-hosted";
static const std::string kTabbedGroup = "tabbed-group";
static const std::string kFitToScreen = "fit-to-screen";
static const std::string kFixedLength = "fixed-length";
static const std::string kKeepRatio = "keep-ratio";
static const std::string kMinLength = "min-length";
static const std::string kMaxLength = "max-length";
static const std::string kMinWidth = "min-width";
static const std::string kMinHeight = "min-height";
static const std::string kForceUpdate = "force-update";
static const std::string kNeverResize = "never-resize";
static const std::string kResizeLayout = "resizelayout";
static const std::string kResizeEnd = "resize-end";
}
// GroupDispatcher.
namespace GroupDispatcherKeywords
{
static const std::string kNode = "node";
static const std::string kComponent = "component";
static const std::string kGroupChanged = "GroupChanged";
static const std::string kSelectGroup = "SelectGroup";
static const std::string kGroupIsEmpty = "GroupIsEmpty";
static const std::string kGroupIsNonEmpty = "GroupIsNonEmpty";
static const std::string kCurrentGroupNumberChanged = "CurrentGroupNumberChanged";
static const std::string kClearGroup = "ClearGroup";
static const std::string kClearGroupInt = "ClearGroupInt";
static const std::string kEditModeChanged = "EditModeChanged";
static const std::string kRefreshGroup = "RefreshGroup";
static const std::string kRefreshEmptyness = "RefreshEmptyness";
}
}
