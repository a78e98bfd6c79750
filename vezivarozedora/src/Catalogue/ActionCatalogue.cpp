/*
 * Ties the element names of a GUI document's actions to the functions that create them. Each row
 * pairs one name with one creator; a creator takes an ActionRequest and hands back a new listener
 * that the caller owns. Most rows point straight at the action class's own Create, while the two
 * adapters below unpack the request for classes whose Create wants separate arguments. Discrete
 * converters and tabbed groups use a shared creator each, which picks the concrete class from the
 * element. The table is constant data; InstallEditorCatalogue reads it through ActionCatalogueRows
 * and gives it to the action factory.
 */
#include "vezivarozedora/src/Catalogue/ActionCatalogue.h"
#include "vezivarozedora/src/Catalogue/DiscreteConverterRows.h"
#include "vezivarozedora/src/Catalogue/TabbedGroupRows.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/actions/ABComparison.h"
#include "vezivarozedora/src/actions/AnimatedLayout.h"
#include "vezivarozedora/src/actions/Animation.h"
#include "vezivarozedora/src/actions/ClickAndDragSelector.h"
#include "vezivarozedora/src/actions/ComponentAnimator.h"
#include "vezivarozedora/src/widgets/ComponentFlasher.h"
#include "vezivarozedora/src/actions/CopySelector.h"
#include "vezivarozedora/src/actions/DataDispatcher.h"
#include "vezivarozedora/src/actions/EnvelopePanelManager.h"
#include "vezivarozedora/src/actions/EnvelopeTabbedGroup.h"
#include "vezivarozedora/src/actions/ExclusiveComboboxValue.h"
#include "vezivarozedora/src/actions/FunctionGenerator.h"
#include "vezivarozedora/src/actions/GroupDispatcher.h"
#include "vezivarozedora/src/actions/GroupVoiceManager.h"
#include "vezivarozedora/src/actions/KnobMover.h"
#include "vezivarozedora/src/actions/Layout.h"
#include "vezivarozedora/src/actions/LinkedComponentParamDispatcher.h"
#include "vezivarozedora/src/actions/LocalPresetManager.h"
#include "vezivarozedora/src/actions/ModulationManager.h"
#include "vezivarozedora/src/actions/MouseBoundsScroll.h"
#include "vezivarozedora/src/actions/MouseDispatcher.h"
#include "vezivarozedora/src/actions/MsegPanelManager.h"
#include "vezivarozedora/src/actions/MultiComponentListener.h"
#include "vezivarozedora/src/actions/MultiEnvAutoZoom.h"
#include "vezivarozedora/src/actions/MultipleStepComponentAnimator.h"
#include "vezivarozedora/src/actions/ParamBlockModifier.h"
#include "vezivarozedora/src/actions/ParamBlockSelector.h"
#include "vezivarozedora/src/actions/ParamCopier.h"
#include "vezivarozedora/src/actions/Positionner.h"
#include "vezivarozedora/src/actions/RelativePositionner.h"
#include "vezivarozedora/src/actions/SignalDispatcher.h"
#include "vezivarozedora/src/actions/SlidingTabbedGroupControlled.h"
#include "vezivarozedora/src/actions/UnisonPolyConstrainer.h"
#include "vezivarozedora/src/Tutorials/TutorialAction.h"
#include "vezivarozedora/src/actions/ViewLinked.h"
#include "vezivarozedora/src/actions/ViewLinkedControlled.h"
#include "vezivarozedora/src/actions/ViewLinkedGroup.h"


namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
// Bridges the table's one-argument creator form and SignalDispatcher::Create, which takes three. A
// row can hold only a function that accepts the whole request, so the address of
// SignalDispatcher::Create would not fit there directly.
std::unique_ptr<ISmartComponentListener> CreateSignalDispatcher(const ActionRequest& request)
{
    // The request's builder is not passed on, so the dispatcher gets no more than the element, its
    // action name and the read context.
    return SignalDispatcher::Create(request.mElement, request.mActionName, request.mContext);
}

// The same bridge for the "multicomponentlistener" row. An action whose Create already accepts an
// ActionRequest needs no such function and goes into the table by its own address.
std::unique_ptr<ISmartComponentListener> CreateMultiComponentListener(const ActionRequest& request)
{
    // The result is returned as a pointer to the listener base, so the factory's caller can hold
    // it beside actions of other classes.
    return MultiComponentListener::Create(request.mElement, request.mActionName, request.mContext);
}

// Sorted by name; names of one row share its creator.
constexpr ActionFactory::Row kActionRows[] = {
    {"abcomparison", &ABComparison::Create},
    {"animated-layout", &AnimatedLayout::Create},
    {"animation", &Animation::Create},
    {"click_and_drag_selector", &ClickAndDragSelector::Create},
    {"component-animator", &ComponentAnimator::Create},
    {"component-flasher", &ComponentFlasher::Create},
    {"copyselector", &CopySelector::Create},
    {"data_dispatcher", &DataDispatcher::Create},
    {"discrete_constant_converter", &CreateDiscreteConverter},
    {"discrete_param_converter", &CreateDiscreteConverter},
    {"discrete_signal_converter", &CreateDiscreteConverter},
    {"env_tabbed_group", &EnvelopeTabbedGroup::Create},
    {"envelopepanelmanager", &EnvelopePanelManager::Create},
    {"exclusive_combobox", &ExclusiveComboboxValue::Create},
    {"function-generator", &FunctionGenerator::Create},
    {"group_dispatcher", &GroupDispatcher::Create},
    {"groupvoicemanager", &GroupVoiceManager::Create},
    {"knob-mover", &KnobMover::Create},
    {"layout", &Layout::Create},
    {"linkedcompparamdispatcher", &LinkedComponentParamDispatcher::Create},
    {"localpresetmanager", &LocalPresetManager::Create},
    {"modulationmanager", &ModulationManager::Create},
    {"mouse_dispatcher", &MouseDispatcher::Create},
    {"mouseboundsscroll", &MouseBoundsScroll::Create},
    {"ms-component-animator", &MultipleStepComponentAnimator::Create},
    {"msegpanelmanager", &MsegPanelManager::Create},
    {"multicomponentlistener", &CreateMultiComponentListener},
    {"multienvautozoom", &MultiEnvAutoZoom::Create},
    {"param_block_modifier", &ParamBlockModifier::Create},
    {"param_block_selector", &ParamBlockSelector::Create},
    {"param_copier", &ParamCopier::Create},
    {"positionner", &Positionner::Create},
    {"relative-positionner", &RelativePositionner::Create},
    {"resizable_tabbed_group", &CreateTabbedGroup},
    {"signal_dispatcher", &CreateSignalDispatcher},
    {"sliding_tabbed_group", &SlidingTabbedGroupControlled::Create},
    {"tabbed_group", &CreateTabbedGroup},
    {"tuto_action", &TutorialAction::Create},
    {"unisonpolyconstrainer", &UnisonPolyConstrainer::Create},
    {"view_linked", &ViewLinked::Create},
    {"view_linked_controlled", &ViewLinkedControlled::Create},
    {"view_linked_group", &ViewLinkedGroup::Create},
};
}

// A new action needs a row placed in byte order, where '_' sorts before the lowercase letters:
// "env_tabbed_group" stands before "envelopepanelmanager", and "mouse_dispatcher" before
// "mouseboundsscroll". A hyphen sorts before both, so "ms-component-animator" precedes
// "msegpanelmanager".
std::span<const ActionFactory::Row> ActionCatalogueRows()
{
    // The span takes its length from the array, so adding a row needs no count to be updated. The
    // array has static storage, which keeps the span valid for the whole run of the program.
    return kActionRows;
}
}
