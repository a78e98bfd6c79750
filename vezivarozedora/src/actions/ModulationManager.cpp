/*
 * Runs a modulation matrix of sources against destinations, with one parameter for each pair in
 * each bound role, such as amount or sidechain. The readers below turn the XML children into
 * records, Create builds the manager from them, and Construct checks the parameters and hooks up
 * the widgets. From then on parameter changes, hover timers and clicks meet in ShowSourceOnDests
 * and ShowDest, which point the widgets at the cells of one source or one destination. Selecting a
 * current source clears the current destination and the other way round. Indices are 0-based with
 * -1 for none inside, while the selector parameters and the outgoing signals use 0 for none and
 * index + 1 otherwise.
 */
#include "vezivarozedora/src/actions/ModulationManager.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/StringSplit.h"
#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/BuildParamListDescription.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/actions/SignalDispatcher.h"
#include "vezivarozedora/src/widgets/ButtonControlled.h"
#include "vezivarozedora/src/widgets/sliders/ModulationManagerDest.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace MMK = ModulationManagerKeywords;
namespace SD = SignalDispatcherKeywords;

namespace
{
using Node = rapidxml::xml_node<char>;

std::string NameOfWidget(const SmartComponent* widget)
{
    // The cast states which base supplies the name, so error texts and dispatcher targets use the
    // IDrawable name.
    return static_cast<const IDrawable*>(widget)->GetName();
}

// Every occurrence of a repeatable attribute, in attribute order, constants substituted.
std::vector<std::string> Occurrences(const Node* node, const std::string& name, const XMLReadContext& context)
{
    std::vector<std::string> values;
    // RapidXML names need not end in a zero byte, so the comparison builds the string from the
    // pointer and the stored length.
    for (const auto* attribute = node->first_attribute(); attribute != nullptr; attribute = attribute->next_attribute())
        if (std::string(attribute->name(), attribute->name_size()) == name)
            values.push_back(
                UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(attribute), context.mTextConstants));
    return values;
}

// Answers null for an unknown name and leaves the error to the caller, which can say what role the
// component was meant to play.
SmartComponent* Lookup(const XMLReadContext& context, const std::string& name)
{
    const auto found = context.mComponents.find(name);
    return found != context.mComponents.end() ? found->second : nullptr;
}

void ReadDest(const Node* child, ModulationManagerAttributes& attributes, const std::string& name,
              const XMLReadContext& context)
{
    // All records made from one dest node share this index. It is the column of the matrix, not a
    // position in mDests, because one node can name several components.
    const std::size_t index = attributes.mNbDests;
    const bool onlyOne =
        UIBuilderUtils::GetAttribute<bool>(MMK::kOnlyOneSrc, child, nullptr, false, context.mNumericConstants, true);
    std::array<int, 3> groups{0, 0, 0};
    if (const auto* attribute = child->first_attribute(MMK::kGroup.c_str()))
    {
        const std::vector<int> list = UIBuilderUtils::ReadIntList(
            UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(attribute), context.mTextConstants));
        if (list.size() > groups.size())
            VELMORA_THROW(name + ": dests are currently limited to " + std::to_string(groups.size()) +
                          " groups maximum.");
        // Places not given stay 0, so a dest with fewer than three groups also matches group 0 in
        // GroupMembers. For example, the list "2" is stored as 2, 0, 0.
        std::copy(list.begin(), list.end(), groups.begin());
    }
    const auto find = [&](const std::string& component) {
        SmartComponent* widget = Lookup(context, component);
        if (widget == nullptr)
            VELMORA_THROW(name + ": Component " + component + " not found.");
        return widget;
    };
    // Select buttons are paired with the title components in the order read. With titles A;B and
    // selects X, Y, Z, the records are A with X, B with Y, and Z alone from the loop further down.
    const std::vector<std::string> selects = Occurrences(child, MMK::kSelect, context);
    std::size_t nextSelect = 0;
    for (const std::string& title : Occurrences(child, MMK::kTitle, context))
        for (const std::string& component : StringSplit::Split(title, ';'))
        {
            if (component.empty())
                continue;
            ModulationDest record;
            record.mIndex = index;
            record.mComponent = Lookup(context, component);
            record.mDest = &ModulationManagerDest::Accept(record.mComponent, name, component);
            record.mView = dynamic_cast<IViewControlled*>(record.mComponent);
            record.mOnlyOneSrc = onlyOne;
            record.mGroups = groups;
            if (nextSelect < selects.size())
                record.mSelect = find(selects[nextSelect++]);
            record.mDest->SetDestinationIndex(static_cast<int32_t>(index));
            attributes.mDests.push_back(record);
        }
    // Left-over selects get records without a slider. Code that walks mDests therefore has to
    // allow for null mComponent, mView and mDest.
    for (; nextSelect < selects.size(); ++nextSelect)
    {
        ModulationDest record;
        record.mIndex = index;
        record.mSelect = find(selects[nextSelect]);
        attributes.mDests.push_back(record);
    }
    // Counted once for the node, however many records it produced, since the count sets the matrix
    // size and the number of values expected from the destination parameter.
    ++attributes.mNbDests;
}

void ReadSrc(const Node* child, ModulationManagerAttributes& attributes, const std::string& name,
             const XMLReadContext& context)
{
    const std::size_t index = attributes.mNbSrcs;
    const int group = UIBuilderUtils::GetAttribute<int>(MMK::kGroup, child, nullptr, 0, context.mNumericConstants, INT_MAX);
    const int scPosition =
        UIBuilderUtils::GetAttribute<int>(MMK::kScAmountParamIndex, child, nullptr, 0, context.mNumericConstants, INT_MAX);
    const std::vector<std::string> titles = Occurrences(child, MMK::kTitle, context);
    const std::vector<std::string> amounts = Occurrences(child, MMK::kAmount, context);
    const std::vector<std::string> scAmounts = Occurrences(child, MMK::kScAmount, context);
    const std::vector<std::string> sidechains = Occurrences(child, MMK::kSidechain, context);
    const std::vector<std::string> activated = Occurrences(child, MMK::kActivated, context);
    // The lists are read in parallel: row k takes the k-th entry of each, and the longest list
    // sets the number of rows. Two titles and one amount give two rows, the second without an
    // amount control, both with the same source index.
    const std::size_t rows =
        std::max({titles.size(), amounts.size(), scAmounts.size(), sidechains.size(), activated.size()});
    // Resolves entry k of a list. A list that is too short leaves the widget untouched and answers
    // null, while a name that is unknown or does not control a parameter is an error. The widget
    // comes back through the reference, the parameter view as the result.
    const auto bound = [&](const std::vector<std::string>& list, std::size_t k, const std::string& role,
                           SmartComponent*& widget) -> IViewControlled* {
        if (k >= list.size())
            return nullptr;
        widget = Lookup(context, list[k]);
        if (widget == nullptr)
            VELMORA_THROW(name + ": " + role + " Component " + list[k] + " not found.");
        auto* view = dynamic_cast<IViewControlled*>(widget);
        if (view == nullptr)
            VELMORA_THROW(name + ": " + role + " Component " + list[k] + " doesn't control a parameter.");
        return view;
    };
    for (std::size_t k = 0; k < rows; ++k)
    {
        ModulationSrc row;
        row.mIndex = index;
        row.mGroup = group;
        row.mScAmountPosition = scPosition;
        if (k < titles.size())
        {
            SmartComponent* widget = Lookup(context, titles[k]);
            if (widget == nullptr)
                VELMORA_THROW(name + ": src: Component " + titles[k] + " not found.");
            row.mTitle = dynamic_cast<ButtonControlled*>(widget);
            if (row.mTitle == nullptr)
                VELMORA_THROW(name + ": src: Component " + titles[k] + " not a buttoncontrolled.");
        }
        // The returned view is dropped here. The call still enforces that the amount component
        // controls a parameter, and ShowDest casts mAmount again when it needs the view.
        bound(amounts, k, "Amount", row.mAmount);
        row.mScAmount = bound(scAmounts, k, MMK::kScAmount, row.mScAmountComponent);
        row.mSidechain = bound(sidechains, k, MMK::kSidechain, row.mSidechainComponent);
        row.mActivated = bound(activated, k, MMK::kActivated, row.mActivatedComponent);
        attributes.mSrcs.push_back(row);
    }
    ++attributes.mNbSrcs;
}

void ReadMisc(const Node* child, ModulationManagerAttributes& attributes, const std::string& name,
              const XMLReadContext& context)
{
    const std::string title = UIBuilderUtils::GetRequiredAttribute(MMK::kTitle, child, nullptr, context.mTextConstants, name);
    ModulationMisc misc;
    misc.mGroup = UIBuilderUtils::GetRequiredAttribute<int>(MMK::kGroup, child, nullptr, context.mNumericConstants, name,
                                                            INT_MAX);
    misc.mComponent = Lookup(context, title);
    if (misc.mComponent == nullptr)
        VELMORA_THROW(name + ": misc: Component " + title + " not found.");
    attributes.mMiscs.push_back(misc);
}

// The "dest", "src" and "misc" children of one node; answers how many destinations and
// sources it added.
std::pair<std::size_t, std::size_t> ReadChildren(Node* node, ModulationManagerAttributes& attributes,
                                                 const std::string& name, XMLReadContext& context)
{
    // The counts before reading are subtracted at the end, so Create can tell what the element
    // itself added from what its predefined style added.
    const std::size_t dests = attributes.mNbDests;
    const std::size_t srcs = attributes.mNbSrcs;
    UIBuilderUtils::ExpandMacroNodes(
        node, context,
        [&](Node* child) {
            const std::string kind = xml_tools::NameOf(child);
            if (kind == MMK::kDest)
                ReadDest(child, attributes, name, context);
            else if (kind == MMK::kSrc)
                ReadSrc(child, attributes, name, context);
            else if (kind == MMK::kMisc)
                ReadMisc(child, attributes, name, context);
        },
        0);
    return {attributes.mNbDests - dests, attributes.mNbSrcs - srcs};
}

void ShowWithoutModalLoop(const juce::PopupMenu& menu, juce::Component* target, std::function<void(int)> done)
{
    // Never a nested modal loop inside a host: the host's own message loop would stop under it.
    juce::PopupMenu shown(menu);
    // Returns at once. The callback runs later with the chosen item id, or with 0 when the menu is
    // dismissed.
    shown.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target), std::move(done));
}
}

const std::vector<std::string>& ModulationManager::RoleNames()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> names(MMK::kFirstStateAttributes.begin(), MMK::kFirstStateAttributes.end());
    return names;
}

// The signals and slots are registered before Construct runs, because Construct connects widget
// signals to these slots by name and then emits the first focus value through UpdateViewFromModel.
ModulationManager::ModulationManager(const std::string& name, IParameterControllerGenerator* generator,
                                     ParamListDescription description, const ModulationManagerAttributes& attributes)
    : ModulationManagerAttributes(attributes), ISmartComponentListener(name),
      IViewControlledWithParamList(generator, nullptr, std::move(description)),
      mShowMenu(&ShowWithoutModalLoop)
{
    RegisterSignal(MMK::kFocusedSrc, &mFocusedSrc);
    RegisterSignal(MMK::kHoveredDest, &mHoveredDestSignal);
    // Sends the focus again on request, with a hovered source taking precedence over the selected
    // one. Hovering source 2 sends 3; with nothing hovered and nothing selected it sends 0.
    RegisterSlot<e_void_void>(MMK::kNotifyFocusedSrc,
                              [this] { mFocusedSrc((mHoveredSrc != -1 ? mHoveredSrc : mCurrentSrc) + 1); });
    RegisterSlot<e_void_void>(MMK::kUnselectModSrc, [this] { WriteRole(kCurrentSrcRole, 0.0f); });
    RegisterSlot<e_void_int_float>(MMK::kSrcAmountChanged,
                                   [this](int id, float v) { CellChanged(mBaseAmount, id, v, true); });
    RegisterSlot<e_void_int_float>(MMK::kSrcSCChanged,
                                   [this](int id, float v) { CellChanged(mBaseSidechain, id, v, false); });
    RegisterSlot<e_void_int_float>(MMK::kSrcSCAmountChanged,
                                   [this](int id, float v) { CellChanged(mBaseSidechainAmount, id, v, false); });
    if (mSignalAssignedToDst)
        RegisterSignal(MMK::kSrcAssignedToCurrentDst, &mSrcAssignedToCurrentDst);
    // A construction error unwinds through the listener base, which detaches from every widget.
    Construct();
}

ModulationManager::~ModulationManager()
{
    *mAlive = false;
    // The timers are stopped before the members they use are torn down, so no callback can arrive
    // halfway through.
    for (int id : {kSrcHoverTimer, kDestHoverTimer, kAmountHoverTimer})
        stopTimer(id);
    // The dispatchers go before the group signals, because they call slots that hold raw pointers
    // to those signals.
    mDispatchers.clear();
    mGroupSignals.clear();
}

// A widget may appear in several records, so the listener is added once. Reacting is additive: a
// later call with reacts false does not take away what an earlier call granted.
void ModulationManager::Watch(SmartComponent* widget, bool reacts)
{
    if (widget == nullptr)
        return;
    if (!IsWatching(widget))
        SmartComponent::AddListener(widget, this);
    if (reacts)
        mReacting.insert(widget);
}

// Takes away the reaction to the mouse and nothing else; the listener registration is left as it
// is.
void ModulationManager::Unwatch(SmartComponent* widget)
{
    mReacting.erase(widget);
}

// Connects the widget's value signal, which carries the parameter id, to one of the slots from the
// constructor. The id matters because these controls are re-pointed from cell to cell. A missing
// widget is accepted; one without the signal is an error with the given text.
void ModulationManager::ConnectCellSignal(SmartComponent* widget, const std::string& slot, const std::string& error)
{
    if (widget == nullptr)
        return;
    SignalConnector connector(widget, this);
    if (!connector.Connect(MMK::kParameterValueChangedWithParamId, slot))
        VELMORA_THROW(error);
}

// The order counts: the role ids are read first, then the parameter sizes are checked, then the
// widgets are connected, and the first display update comes last because it already needs all of
// these.
void ModulationManager::Construct()
{
    const std::string& name = GetName();
    CheckRequiredParameter(name, kCurrentSrcRole);
    CheckRequiredParameter(name, kAmountRole);
    // These are the ids of the first cell of each block, with -1 for a block that is not bound.
    // They are kept apart from the bindings because OwnCell moves the bindings to other cells.
    mBaseAmount = mRoleIds[kAmountRole];
    mSrcParam = mRoleIds[kCurrentSrcRole];
    mDestParam = mRoleIds[kCurrentDestRole];
    mBaseActivated = mRoleIds[kActivatedRole];
    mBaseSidechain = mRoleIds[kSidechainRole];
    mBaseSidechainAmount = mRoleIds[kSidechainAmountRole];

    // The source selector needs one value more than there are sources, since value 0 means no
    // source. Four sources need five values; any other number would make the buttons and the
    // matrix disagree about which source is meant.
    const int srcValues = GetController(mSrcParam)->GetNbDiscreteValues();
    if (static_cast<std::size_t>(srcValues) != mNbSrcs + 1 || srcValues < 1)
        VELMORA_THROW(name + ": modulationmanager has " + std::to_string(mNbSrcs) +
                      " sources, but the param for current mod source has " + std::to_string(srcValues) +
                      " discrete values. It should have " + std::to_string(mNbSrcs + 1) +
                      " values. (counting the value 0 for no src)");
    if (mDestParam != -1)
    {
        const int destValues = GetController(mDestParam)->GetNbDiscreteValues();
        if (static_cast<std::size_t>(destValues) != mNbDests + 1 || destValues < 1)
            VELMORA_THROW(name + ": modulationmanager has " + std::to_string(mNbDests) +
                          " destinations, but the param for current mod dest has " + std::to_string(destValues) +
                          " discrete values. It should have " + std::to_string(mNbDests + 1) +
                          " values. (counting the value 0 for no dest)");
    }

    for (const ModulationSrc& row : mSrcs)
    {
        if (row.mTitle != nullptr)
        {
            // The button must have the selector as its first binding, because its on-value below
            // is computed for that parameter.
            if (row.mTitle->GetBindings().empty() || row.mTitle->GetParamIdFromIdx(0) != mSrcParam)
                VELMORA_THROW(name + ": src " + std::to_string(row.mIndex) + ": component " + NameOfWidget(row.mTitle) +
                              " should be a buttoncontrolled" + " connected to the current-mod-src param.");
            const int n = row.mTitle->GetController(mSrcParam)->GetNbDiscreteValues();
            // The normalised selector value for this source. With five values, source 0 gets 1/4 =
            // 0.25 and source 3 gets 4/4 = 1.0, leaving 0 for no source. CurrentIndex turns these
            // values back into the index.
            row.mTitle->SetOnValue(n > 1 ? static_cast<float>(row.mIndex + 1) / static_cast<float>(n - 1) : 0.0f);
            Watch(row.mTitle, mHoverOnSrc);
        }
        if (row.mAmount != nullptr)
        {
            ConnectCellSignal(row.mAmount, MMK::kSrcAmountChanged,
                              "ModulationManager: Src Amount component should have a signal " +
                                  MMK::kParameterValueChangedWithParamId);
            Watch(row.mAmount, true);
        }
        // Without a sidechain amount block the connection is left out, as CellChanged would drop
        // the message anyway.
        if (mBaseSidechainAmount != -1)
            ConnectCellSignal(row.mScAmountComponent, MMK::kSrcSCAmountChanged,
                              "ModulationManager: Src SC Amount component should have a signal " +
                                  MMK::kParameterValueChangedWithParamId);
        if (mBaseSidechain != -1)
            ConnectCellSignal(row.mSidechainComponent, MMK::kSrcSCChanged,
                              "ModulationManager: Src Sidechain component should have a signal " +
                                  MMK::kParameterValueChangedWithParamId);
        if (mBaseActivated != -1)
            ConnectCellSignal(row.mActivatedComponent, MMK::kSrcSCAmountChanged,
                              "ModulationManager: Src Activated component should have a signal " +
                                  MMK::kParameterValueChangedWithParamId);
        // Kept so that a deleted control is forgotten; they get no hover or click behaviour.
        Watch(row.mScAmountComponent, false);
        Watch(row.mSidechainComponent, false);
        Watch(row.mActivatedComponent, false);
    }

    for (const ModulationDest& record : mDests)
    {
        // One switch covers hover and click. A destination limited to one source has to react to
        // clicks, so it gets the hover handling too, even when hovering on sources is not enabled.
        Watch(record.mComponent, mHoverOnSrc || record.mOnlyOneSrc);
        if (mDestParam != -1 && record.mSelect != nullptr)
        {
            if (auto* button = dynamic_cast<ButtonControlled*>(record.mSelect))
            {
                if (button->GetBindings().empty() || button->GetParamIdFromIdx(0) != mDestParam)
                    VELMORA_THROW(name + ": dest " + std::to_string(record.mIndex) + ": 'select' component " +
                                  NameOfWidget(button) + " should be a buttoncontrolled" +
                                  " connected to the current-mod-dest param.");
                const int n = button->GetController(mDestParam)->GetNbDiscreteValues();
                // The same scale as for the source buttons: the destination index plus one, over
                // the number of steps, so 0 remains for no destination.
                button->SetOnValue(n > 1 ? static_cast<float>(record.mIndex + 1) / static_cast<float>(n - 1) : 0.0f);
            }
            Watch(record.mSelect, true);
        }
        else
            Watch(record.mSelect, false);
    }
    for (const ModulationMisc& misc : mMiscs)
        Watch(misc.mComponent, false);

    // This block holds one parameter for each destination rather than one for each pair. With a
    // base of 200, destination 3 is pointed at 203, and that binding does not change with the
    // selected source.
    if (HasRole(kDestAssignedRole))
        for (const ModulationDest& record : mDests)
            if (record.mView != nullptr && record.mDest != nullptr && record.mDest->GetAssignedParamPosition() >= 0)
                Repoint(record.mView, record.mDest->GetAssignedParamPosition(),
                        mRoleIds[kDestAssignedRole] + static_cast<int32_t>(record.mIndex));

    // The source is read first and the destination second. If the stored state has both selected,
    // the second call sets the source back to none, so the destination wins.
    UpdateViewFromModel(mSrcParam);
    if (mDestParam != -1)
        UpdateViewFromModel(mDestParam);
}

// All children are read before the manager exists, because its constructor needs the final source
// and destination counts. Group slots and signals come afterwards, as they are registered on the
// finished object and look up its records.
std::unique_ptr<ISmartComponentListener> ModulationManager::Create(const ActionRequest& request)
{
    Node* element = request.mElement;
    const std::string& name = request.mActionName;
    XMLReadContext& context = request.mContext;

    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(element, name, context);
    ModulationManagerAttributes attributes;
    const Node* style = UIBuilderUtils::FindPredefinedStyle(
        UIBuilderUtils::FindAttribute(MMK::kPredefinedStyle, element, nullptr), context.mPredefinedStyles,
        context.mTextConstants);

    for (const auto& [attributeName, colour] :
         {std::pair<const std::string&, juce::Colour*>{MMK::kSrcColorAssigned, &attributes.mColourAssigned},
          {MMK::kSrcColorDefault, &attributes.mColourDefault}})
    {
        const auto* attribute = UIBuilderUtils::FindAttribute(attributeName, element, style);
        if (attribute == nullptr)
            continue;
        *colour = VColour::GetColourFromAttribute(attribute, context);
        // Transparent white doubles as the mark for "not given", so a document that asks for it
        // could not be told from one that leaves the attribute out.
        if (colour->getARGB() == ModulationManagerAttributes::kTransparentWhite)
            VELMORA_THROW("Cannot use transparentwhite colour for attribute " + attributeName + " on component " +
                          xml_tools::NameOf(element) + "as it is the default value");
    }
    // One given colour is enough to switch the painting on for both states.
    attributes.mColoursOn = attributes.mColourAssigned.getARGB() != ModulationManagerAttributes::kTransparentWhite ||
                            attributes.mColourDefault.getARGB() != ModulationManagerAttributes::kTransparentWhite;

    if (parameters.mIds.size() < 2)
        VELMORA_THROW(name + ": ModulationManager requires at least 2 parameters: first mod amount and current mod src");

    const auto flag = [&](const std::string& attributeName) {
        return UIBuilderUtils::GetAttribute<bool>(attributeName, element, style, false, context.mNumericConstants, true);
    };
    attributes.mHoverOnSrc = flag(MMK::kHoverOnSrc);
    attributes.mSignalAssignedToDst = flag(MMK::kSignalAssignedToDst);
    attributes.mAllowRmPopup = flag(MMK::kAllowRmPopup);

    // The element's own nodes are read first, and those of the style continue the same numbering.
    // Since the index decides which parameters a node gets, sources or destinations may come from
    // one of the two places but not from both.
    const auto own = ReadChildren(element, attributes, name, context);
    if (style != nullptr)
    {
        const auto styled = ReadChildren(const_cast<Node*>(style), attributes, name, context);
        if (own.first > 0 && styled.first > 0)
            VELMORA_THROW(name + ": can't have dest nodes in the predefined-style if there are dests in the "
                                 "modulationmanager node. (the order would be ambiguous)");
        if (own.second > 0 && styled.second > 0)
            VELMORA_THROW(name + ": can't have src nodes in the predefined-style if there are srcs in the "
                                 "modulationmanager node. (the order would be ambiguous)");
    }

    // The parameters are handed over as names and ids and matched against the role names, so the
    // constructor receives a description arranged by role.
    const ParamListDescription source{{}, parameters.mNames, parameters.mIds};
    auto manager = std::make_unique<ModulationManager>(name, &request.mBuilder,
                                                       BuildParamListDescription(source, RoleNames()), attributes);
    UIBuilderUtils::ExpandArrayNodes(
        element, context, MMK::kSlot, [&](Node* child) { manager->AddGroupSlot(child, context); }, 0);
    UIBuilderUtils::ExpandArrayNodes(
        element, context, MMK::kSignal, [&](Node* child) { manager->AddGroupSignal(child, context); }, 0);
    return manager;
}

// ---- Matrix ----

int32_t ModulationManager::GetMatrixParamId(int32_t base, std::size_t s, std::size_t d) const
{
    // An unbound block is a normal case and answers -1 without a log entry. An index out of range
    // is logged, and also answers -1, which OwnCell and Repoint take as nothing to do.
    if (base == -1)
        return -1;
    if (s >= mNbSrcs)
    {
        CLog::GetInstance()->Log("param", CLog::kError, "ModulationManager: out of range src index.");
        return -1;
    }
    if (d >= mNbDests)
    {
        CLog::GetInstance()->Log("param", CLog::kError, "ModulationManager: out of range dest index.");
        return -1;
    }
    // The sources of one destination lie next to each other. With a base of 100 and 4 sources,
    // source 3 on destination 2 is 100 + 2 * 4 + 3 = 111. CellChanged does the reverse and must
    // follow any change made here.
    return base + static_cast<int32_t>(d * mNbSrcs + s);
}

// Each role has a single binding that serves as a movable window on its block, which avoids a
// controller for each cell. The returned controller stands for this cell until the next call for
// the same role, so do not keep it across such a call. Null means the role or the cell is not
// available.
IParameterController* ModulationManager::OwnCell(std::size_t role, int32_t cellId)
{
    if (cellId == -1 || !HasRole(role))
        return nullptr;
    const auto position = static_cast<std::size_t>(mRolePositions[role]);
    std::vector<ParamBinding>& bindings = GetBindings();
    if (position >= bindings.size() || bindings[position].mController == nullptr)
        return nullptr;
    // Rebinding is skipped when the window is already on the cell. Otherwise the id, the
    // controller and the MIDI learn state move together, so that the binding describes one cell.
    if (bindings[position].mParamId != cellId)
    {
        bindings[position].mParamId = cellId;
        GetGenerator()->RebindParameterController(bindings[position].mController.get(), cellId);
        bindings[position].mMidiLearn.SetMidiLearnState(bindings[position].mController.get());
    }
    return bindings[position].mController.get();
}

// Answers the normalised value, or 0 when the cell cannot be reached. That 0 is not the same as
// neutral, which may lie elsewhere, such as at 0.5.
float ModulationManager::ReadCell(std::size_t role, int32_t base, std::size_t s, std::size_t d)
{
    IParameterController* controller = OwnCell(role, GetMatrixParamId(base, s, d));
    return controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
}

// Each write is its own begin and end of an edit. A cell of an unbound role is silently skipped,
// which lets RemoveChosenSources write all roles without asking which exist.
void ModulationManager::WriteCell(std::size_t role, int32_t base, std::size_t s, std::size_t d, float value)
{
    if (IParameterController* controller = OwnCell(role, GetMatrixParamId(base, s, d)))
    {
        controller->BeginEdit();
        controller->SetNormalizedValue(value, false);
        controller->EndEdit();
    }
}

// Writes one of the selector parameters; 0 selects nothing. Unlike WriteCell it addresses the
// parameter by its fixed id and moves no window. An unbound role is ignored.
void ModulationManager::WriteRole(std::size_t role, float value)
{
    if (!HasRole(role))
        return;
    IParameterController* controller = GetController(mRoleIds[role]);
    controller->BeginEdit();
    controller->SetNormalizedValue(value, true);
    controller->EndEdit();
}

// Turns a selector's normalised value into a 0-based index, with -1 for none.
int ModulationManager::CurrentIndex(int32_t paramId)
{
    IParameterController* controller = GetController(paramId);
    const int n = controller->GetNbDiscreteValues();
    if (n < 1)
        return -1;
    const float value = controller->GetNormalizedValue();
    // With five values, 0.25 gives 1.25, cut to 1, so index 0. A value of 1.0 gives 5, which the
    // clamp brings back to 4, so index 3. Without the clamp the top value would point past the
    // last entry.
    const int index = std::clamp(static_cast<int>(static_cast<float>(n) * value), 0, n - 1);
    return index < 1 ? -1 : index - 1;
}

// Searches by index because positions in mDests do not match it: a node may have several records
// and deletions remove some. Null means no record is left for that destination.
const ModulationDest* ModulationManager::FirstDest(std::size_t d) const
{
    for (const ModulationDest& record : mDests)
        if (record.mIndex == d)
            return &record;
    return nullptr;
}

// The amount at which a source counts as not assigned, taken from the first record of the
// destination. The fallback is used when that record has no slider or no record exists; the
// callers here pass 0.5, the middle of the normalised range.
float ModulationManager::NeutralOf(std::size_t d, float none) const
{
    const ModulationDest* record = FirstDest(d);
    // A destination given by select buttons only has no slider to ask.
    return record != nullptr && record->mDest != nullptr ? record->mDest->GetNeutralAmount() : none;
}

// Moves one of the widget's own bindings to another parameter, which is separate from the
// manager's window in OwnCell.
void ModulationManager::Repoint(IViewControlled* view, int position, int32_t paramId)
{
    // An unset block leaves the control where it is rather than on no parameter.
    if (view == nullptr || paramId == -1 || position < 0 || view->GetOwner() == nullptr)
        return;
    // The widget's own slot re-points, records and redraws in one go.
    SignalSlotRecord record;
    // The slot type is checked before the cast because any_cast throws when the stored type
    // differs. A widget without the slot keeps its parameter.
    if (view->GetOwner()->GetSlot(MMK::kSetParamIdForIndex, record) && record.mType == e_void_int_int)
        boost::any_cast<SlotOf<e_void_int_int>>(record.mHandle)(position, paramId);
}

// Sets the colour of the off state, so a button that is on keeps its own look. Callers check
// mColoursOn first, as the colours mean nothing when none was given.
void ModulationManager::PaintSrcButton(ButtonControlled* button, bool assigned)
{
    if (button == nullptr)
        return;
    button->SetBackgroundColourOff(assigned ? mColourAssigned : mColourDefault);
    button->repaint();
}

// ---- Showing ----

void ModulationManager::ShowSourceOnDests(int s, int only)
{
    // Shows source s on the destinations, or on a single one when only is not -1. With s at -1 the
    // sliders leave assign mode and keep their last cell.
    for (const ModulationDest& record : mDests)
    {
        if (only != -1 && record.mIndex != static_cast<std::size_t>(only))
            continue;
        if (s == -1)
        {
            if (record.mDest != nullptr)
                record.mDest->SetAssignMode(false);
            continue;
        }
        if (record.mComponent == nullptr || record.mView == nullptr || record.mDest == nullptr)
            continue;
        const auto src = static_cast<std::size_t>(s);
        // The column comes from the record's index, so two sliders of one destination show the
        // same cell.
        Repoint(record.mView, record.mDest->GetAmountParamPosition(), GetMatrixParamId(mBaseAmount, src, record.mIndex));
        if (mBaseActivated != -1 && record.mDest->GetActivatedParamPosition() != -1)
            Repoint(record.mView, record.mDest->GetActivatedParamPosition(),
                    GetMatrixParamId(mBaseActivated, src, record.mIndex));
        // Assign mode goes on after the re-pointing, when the slider is already bound to the cells
        // of the new source.
        record.mDest->SetAssignMode(true);
    }
}

void ModulationManager::ShowDest(int d)
{
    // Hover is announced as index + 1, and only while no destination is selected. Hovering
    // destination 2 sends 3; once a destination is selected this sends 0.
    mHoveredDestSignal(mHoveredDest != -1 && mCurrentDest == -1 ? mHoveredDest + 1 : 0);
    if (d == -1)
    {
        // With no destination the buttons and signals go back to unassigned. The controls in the
        // source rows are not re-pointed and stay on the cells of the last destination shown.
        if (mColoursOn)
            for (const ModulationSrc& row : mSrcs)
                PaintSrcButton(row.mTitle, false);
        if (mSignalAssignedToDst)
            for (std::size_t s = 0; s < mNbSrcs; ++s)
                mSrcAssignedToCurrentDst(0, static_cast<int>(s));
        return;
    }
    const auto dest = static_cast<std::size_t>(d);
    // The records of a destination can disappear with their widgets, after which there is nothing
    // to show.
    if (FirstDest(dest) == nullptr)
        return;
    const float neutral = NeutralOf(dest, 0.5f);
    for (const ModulationSrc& row : mSrcs)
    {
        const float v = ReadCell(kAmountRole, mBaseAmount, row.mIndex, dest);
        // The comparison is exact, so the smallest step away from neutral already marks the source
        // as assigned.
        if (mColoursOn)
            PaintSrcButton(row.mTitle, v != neutral);
        // Amount, sidechain and activation use the first binding of their widgets, while the
        // sidechain amount uses the position read from the src node. Blocks that are not bound
        // yield -1, which leaves the control as it was.
        Repoint(dynamic_cast<IViewControlled*>(row.mAmount), 0, GetMatrixParamId(mBaseAmount, row.mIndex, dest));
        Repoint(row.mScAmount, row.mScAmountPosition, GetMatrixParamId(mBaseSidechainAmount, row.mIndex, dest));
        Repoint(row.mSidechain, 0, GetMatrixParamId(mBaseSidechain, row.mIndex, dest));
        Repoint(row.mActivated, 0, GetMatrixParamId(mBaseActivated, row.mIndex, dest));
    }
    if (mSignalAssignedToDst)
        UpdateAssignedSignals(dest, neutral);
}

// Recomputes for each source whether destination d uses it, either directly through its amount or
// indirectly as the sidechain of another source.
void ModulationManager::UpdateAssignedSignals(std::size_t d, float neutral)
{
    std::vector<bool> flags(mNbSrcs, false);
    for (std::size_t s = 0; s < mNbSrcs; ++s)
    {
        if (ReadCell(kAmountRole, mBaseAmount, s, d) != neutral)
            flags[s] = true;
        if (mBaseSidechain == -1 || mBaseSidechainAmount == -1)
            continue;
        IParameterController* sidechain = OwnCell(kSidechainRole, GetMatrixParamId(mBaseSidechain, s, d));
        if (sidechain == nullptr)
            continue;
        const int n = sidechain->GetNbDiscreteValues();
        // The sidechain selector has the same layout as the source selector. With five values, 0.5
        // gives 2.5, cut to 2, which means source 1. Zero is no sidechain, and a value beyond the
        // number of sources is skipped to stay inside flags.
        const int k = n < 1 ? 0 : std::clamp(static_cast<int>(static_cast<float>(n) * sidechain->GetNormalizedValue()), 0, n - 1);
        if (k == 0 || static_cast<std::size_t>(k) > mNbSrcs)
            continue;
        IParameterController* amount = OwnCell(kSidechainAmountRole, GetMatrixParamId(mBaseSidechainAmount, s, d));
        // Tested in plain units, because the normalised value of a plain zero depends on the
        // mapping: in a symmetric range it is 0.5. The flag goes to the sidechain source, not to
        // the source whose row is being read.
        if (amount != nullptr && amount->GetValueMapping().ToPlain(amount->GetNormalizedValue()) != 0.0)
            flags[static_cast<std::size_t>(k - 1)] = true;
    }
    // Sent after the whole pass, since a later row can still flag an earlier source through its
    // sidechain.
    for (std::size_t s = 0; s < mNbSrcs; ++s)
        mSrcAssignedToCurrentDst(flags[s] ? 1 : 0, static_cast<int>(s));
}

// ---- Parameter changes ----

void ModulationManager::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == mSrcParam)
    {
        mCurrentSrc = CurrentIndex(mSrcParam);
        ShowSourceOnDests(mCurrentSrc, -1);
        // Choosing a source drops the selected destination. Should this write lead back into this
        // method, the destination branch finds none selected and writes nothing, so the two
        // selectors do not chase each other.
        if (mCurrentSrc != -1 && mCurrentDest != -1 && mDestParam != -1)
            WriteRole(kCurrentDestRole, 0.0f);
        mFocusedSrc(mCurrentSrc + 1);
    }
    else if (paramId == mDestParam && mDestParam != -1 && GetBindings().size() > 2)
    {
        mCurrentDest = CurrentIndex(mDestParam);
        ShowDest(mCurrentDest);
        if (mCurrentDest != -1)
        {
            // Hover is forgotten once a destination is selected. The exit handler does not clear
            // it in that state, so it would be announced again when the selection is dropped.
            mHoveredDest = -1;
            stopTimer(kDestHoverTimer);
            if (mCurrentSrc != -1)
                WriteRole(kCurrentSrcRole, 0.0f);
        }
    }
}

// Receives a value from a control in the source rows and works out its cell from the parameter id.
// The last argument tells an amount from a sidechain value.
void ModulationManager::CellChanged(int32_t base, int32_t paramId, float value, bool amount)
{
    // The id must lie inside the block. The check comes before the unsigned arithmetic, and it
    // also rejects the case of no sources, which would otherwise divide by zero below.
    if (base == -1 || paramId < base || static_cast<std::size_t>(paramId - base) >= mNbSrcs * mNbDests)
        return;
    const auto offset = static_cast<std::size_t>(paramId - base);
    // The reverse of GetMatrixParamId: with a base of 100 and 4 sources, id 111 has offset 11, so
    // destination 11 / 4 = 2 and source 11 % 4 = 3.
    const std::size_t d = offset / mNbSrcs;
    const std::size_t s = offset % mNbSrcs;
    const float neutral = NeutralOf(d, 0.5f);
    if (amount && mColoursOn)
        for (const ModulationSrc& row : mSrcs)
            if (row.mIndex == s)
                PaintSrcButton(row.mTitle, value != neutral);
    if (!mSignalAssignedToDst || mCurrentDest == -1 || d != static_cast<std::size_t>(mCurrentDest))
        return;
    // A sidechain change can alter the flag of a different source, and with sidechains bound even
    // an amount of neutral may leave its source in use. Both need the full pass; without
    // sidechains the one changed source is enough.
    if (!amount || (mBaseSidechain != -1 && mBaseSidechainAmount != -1))
        UpdateAssignedSignals(d, neutral);
    else
        mSrcAssignedToCurrentDst(value != neutral ? 1 : 0, static_cast<int>(s));
}

// ---- Hover ----

void ModulationManager::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    if (!Reacts(widget))
        return;
    for (const ModulationSrc& row : mSrcs)
        if (row.mTitle == widget)
        {
            // Restarting a running timer resets its countdown, so sweeping quickly across several
            // sources updates the display once, for the last one.
            mHoveredSrc = static_cast<int>(row.mIndex);
            startTimer(kSrcHoverTimer, kHoverDelayMs);
            return;
        }
    for (const ModulationSrc& row : mSrcs)
        if (row.mAmount == widget)
        {
            // Hovering an amount control makes sense with a selected destination, since it then
            // stands for one cell. That destination is noted as hovered too, because the timer
            // limits the display to it.
            if (mCurrentDest != -1)
            {
                mHoveredDest = mCurrentDest;
                mHoveredSrc = static_cast<int>(row.mIndex);
                startTimer(kAmountHoverTimer, kHoverDelayMs);
            }
            return;
        }
    for (const ModulationDest& record : mDests)
        if (record.mComponent == widget || record.mSelect == widget)
        {
            // A selected destination takes precedence over hovering, so no timer is started while
            // there is one.
            if (mCurrentDest == -1)
            {
                mHoveredDest = static_cast<int>(record.mIndex);
                startTimer(kDestHoverTimer, kHoverDelayMs);
            }
            return;
        }
}

void ModulationManager::onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent&)
{
    if (!Reacts(widget))
        return;
    for (const ModulationSrc& row : mSrcs)
        if (row.mTitle == widget)
        {
            // Leaving is delayed like entering. If the mouse reaches another source before the
            // timer fires, the new index replaces the -1 and the display does not flicker back in
            // between.
            if (mHoveredSrc != -1)
            {
                mHoveredSrc = -1;
                startTimer(kSrcHoverTimer, kHoverDelayMs);
            }
            return;
        }
    for (const ModulationSrc& row : mSrcs)
        if (row.mAmount == widget)
        {
            // The source timer brings back the selected source. An amount timer that is still
            // pending finds mHoveredSrc at -1 and does nothing.
            mHoveredSrc = -1;
            startTimer(kSrcHoverTimer, kHoverDelayMs);
            return;
        }
    for (const ModulationDest& record : mDests)
        if (record.mComponent == widget || record.mSelect == widget)
        {
            if (mCurrentDest == -1 && mHoveredDest != -1)
            {
                mHoveredDest = -1;
                startTimer(kDestHoverTimer, kHoverDelayMs);
            }
            return;
        }
}

void ModulationManager::timerCallback(int timerId)
{
    // JUCE timers repeat until stopped, while each hover delay should act once.
    stopTimer(timerId);
    if (timerId == kSrcHoverTimer)
    {
        // The hover is over, so the display is rebuilt from the selector parameter. With no source
        // selected this takes the destinations out of assign mode.
        if (mHoveredSrc == -1)
        {
            mFocusedSrc(mCurrentSrc + 1);
            UpdateViewFromModel(mSrcParam);
        }
        else
        {
            mFocusedSrc(mHoveredSrc + 1);
            ShowSourceOnDests(mHoveredSrc, -1);
        }
    }
    else if (timerId == kDestHoverTimer)
        ShowDest(mCurrentDest != -1 ? mCurrentDest : mHoveredDest);
    else if (timerId == kAmountHoverTimer && mHoveredSrc != -1 && mHoveredDest != -1)
    {
        // Shows the hovered source on the selected destination alone and leaves the other sliders
        // as they are.
        mFocusedSrc(mHoveredSrc + 1);
        ShowSourceOnDests(mHoveredSrc, mHoveredDest);
    }
}

// ---- Clicks and the remove menu ----

void ModulationManager::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    if (!Reacts(widget))
        return;
    for (const ModulationDest& record : mDests)
    {
        if (record.mComponent != widget)
            continue;
        // Keeps a destination to one source: clicking it while a source is selected resets the
        // other sources. With four sources and source 1 selected, the cells of 0, 2 and 3 go to
        // neutral and that of 1 is untouched.
        if (record.mOnlyOneSrc && mCurrentSrc != -1)
        {
            const float neutral = NeutralOf(record.mIndex, 0.5f);
            for (std::size_t s = 0; s < mNbSrcs; ++s)
                if (s != static_cast<std::size_t>(mCurrentSrc))
                    WriteCell(kAmountRole, mBaseAmount, s, record.mIndex, neutral);
        }
        return;
    }
    if (!mAllowRmPopup || mDestParam == -1 || !event.mods.isRightButtonDown())
        return;
    for (const ModulationDest& record : mDests)
        if (record.mSelect == widget)
        {
            // A copy rather than a reference into mDests, because opening the menu writes a
            // parameter, and a widget deleted in response would remove records from that vector.
            const ModulationDest copy = record;
            OpenRemovePopup(copy);
            return;
        }
}

// Fills assigned with the sources in use on destination d and builds the matching menu. Item ids
// are positions in assigned plus one, so RemoveChosenSources must be given the same list.
juce::PopupMenu ModulationManager::BuildRemoveMenu(std::size_t d, float neutral, std::vector<std::size_t>& assigned)
{
    assigned.clear();
    // A source with several rows is listed once, and the check for duplicates comes first, which
    // saves reading its cell again.
    for (const ModulationSrc& row : mSrcs)
        if (std::find(assigned.begin(), assigned.end(), row.mIndex) == assigned.end() &&
            ReadCell(kAmountRole, mBaseAmount, row.mIndex, d) != neutral)
            assigned.push_back(row.mIndex);
    juce::PopupMenu menu;
    if (assigned.empty())
    {
        // A disabled line in place of an empty menu. It cannot be chosen, and the empty list makes
        // RemoveChosenSources return in any case.
        menu.addItem(1, MMK::kNoModulationAssigned, false);
        return menu;
    }
    const std::vector<std::string> names = GetController(mSrcParam)->GetTextArray();
    menu.addSectionHeader(MMK::kModulators);
    for (std::size_t i = 0; i < assigned.size(); ++i)
    {
        // The selector's texts begin with the one for no source, hence the shift by one. A missing
        // text leaves the item without a name instead of reading past the end.
        const std::size_t entry = assigned[i] + 1;
        menu.addItem(static_cast<int>(i + 1), MMK::kRemove + (entry < names.size() ? names[entry] : std::string()));
    }
    if (assigned.size() >= 2)
    {
        menu.addSeparator();
        // Offered from two sources on, with the id after the last source. For sources 0 and 3 the
        // ids are 1 and 2, and 3 removes both.
        menu.addItem(static_cast<int>(assigned.size() + 1), MMK::kRemoveAll);
    }
    return menu;
}

void ModulationManager::OpenRemovePopup(const ModulationDest& record)
{
    const std::size_t d = record.mIndex;
    // Makes the clicked destination current before the menu opens. The selector has mNbDests steps
    // above none, so with 8 destinations, index 1 is written as 2 / 8 = 0.25.
    WriteRole(kCurrentDestRole, mNbDests > 0 ? static_cast<float>(d + 1) / static_cast<float>(mNbDests) : 0.0f);
    const float neutral = NeutralOf(d, 0.5f);
    std::vector<std::size_t> assigned;
    juce::PopupMenu menu = BuildRemoveMenu(d, neutral, assigned);
    juce::Component* target = record.mSelect;
    if (target != nullptr)
        menu.setLookAndFeel(&target->getLookAndFeel());

    // The menu answers after this method has returned, so the callback holds its own copies of the
    // values and a weak pointer that expires with the manager.
    const std::weak_ptr<bool> alive = mAlive;
    mShowMenu(menu, target, [this, alive, d, neutral, assigned](int result) {
        // The editor may have closed while the menu was up.
        if (!alive.expired())
            RemoveChosenSources(d, neutral, assigned, result);
    });
}

void ModulationManager::RemoveChosenSources(std::size_t d, float neutral, const std::vector<std::size_t>& assigned,
                                            int result)
{
    // Zero is a dismissed menu and changes nothing.
    if (result <= 0 || assigned.empty())
        return;
    std::vector<std::size_t> removed;
    // The id after the last source means all of them; a smaller one picks the entry at id - 1. An
    // id beyond both leaves removed empty, and nothing is written.
    if (static_cast<std::size_t>(result) == assigned.size() + 1 && assigned.size() >= 2)
        removed = assigned;
    else if (static_cast<std::size_t>(result) <= assigned.size())
        removed.push_back(assigned[static_cast<std::size_t>(result - 1)]);
    if (removed.empty())
        return;

    WrapperLib::IUndoSystem* undo = nullptr;
    if (Preset::IPresetManager* presets = GetGenerator()->GetPresetManager())
        undo = presets->GetUndoSystem();
    // A transaction is opened only when there is an undo system and none is already open. The
    // writes below then undo as one step, or become part of the surrounding transaction, which its
    // owner closes.
    const bool transaction = undo != nullptr && !undo->IsTransactionOpen();
    if (transaction)
        undo->BeginTransaction(MMK::kRemoveTransaction, true);
    for (const std::size_t s : removed)
    {
        WriteCell(kAmountRole, mBaseAmount, s, d, neutral);
        WriteCell(kActivatedRole, mBaseActivated, s, d, 1.0f);
        WriteCell(kSidechainRole, mBaseSidechain, s, d, 0.0f);
        WriteCell(kSidechainAmountRole, mBaseSidechainAmount, s, d, neutral);
    }
    if (transaction)
        undo->EndTransaction(false);
    // The cells were written directly, so the destination is shown again to bring the button
    // colours and assignment signals up to date.
    ShowDest(static_cast<int>(d));
}

// ---- Deletion ----

void ModulationManager::onSmartComponentDeleted(SmartComponent* widget)
{
    // The counts mNbSrcs and mNbDests stay as they are when records go. They define the layout of
    // the matrix, so lowering them would shift the parameter ids of the remaining cells.
    Unwatch(widget);
    const auto dest = std::find_if(mDests.begin(), mDests.end(), [&](const ModulationDest& record) {
        return record.mComponent == widget || record.mSelect == widget;
    });
    if (dest != mDests.end())
        mDests.erase(dest);
    const auto src =
        std::find_if(mSrcs.begin(), mSrcs.end(), [&](const ModulationSrc& row) { return row.mTitle == widget; });
    if (src != mSrcs.end())
        mSrcs.erase(src);
    // Records that still name the widget elsewhere lose it.
    for (ModulationDest& record : mDests)
    {
        if (record.mComponent == widget)
        {
            // The view and the destination interface are other faces of the same widget, so they
            // have to be cleared along with it.
            record.mComponent = nullptr;
            record.mView = nullptr;
            record.mDest = nullptr;
        }
        if (record.mSelect == widget)
            record.mSelect = nullptr;
    }
    for (ModulationSrc& row : mSrcs)
    {
        if (row.mTitle == widget)
            row.mTitle = nullptr;
        if (row.mAmount == widget)
            row.mAmount = nullptr;
        if (row.mScAmountComponent == widget)
        {
            row.mScAmount = nullptr;
            row.mScAmountComponent = nullptr;
        }
        if (row.mSidechainComponent == widget)
        {
            row.mSidechain = nullptr;
            row.mSidechainComponent = nullptr;
        }
        if (row.mActivatedComponent == widget)
        {
            row.mActivated = nullptr;
            row.mActivatedComponent = nullptr;
        }
    }
    for (ModulationMisc& misc : mMiscs)
        if (misc.mComponent == widget)
            misc.mComponent = nullptr;
}

// ---- Groups ----

std::vector<int> ModulationManager::ReadGroupList(const std::string& text, const XMLReadContext& context)
{
    std::vector<int> groups;
    for (const std::string& item : StringSplit::Split(text, ','))
    {
        // Each item may be an expression with named constants, so "1,1+1" gives groups 1 and 2. A
        // result that is not finite is reported as an error, and fractions are cut off.
        const double value = ArithmeticExpression::evaluate(item, context.mNumericConstants);
        if (!std::isfinite(value))
            VELMORA_THROW("Unknown character in expression " + item);
        groups.push_back(UIBuilderUtils::TruncateToInt(value));
    }
    return groups;
}

// Collects source titles, then destination components, then the misc ones. AddGroupSignal numbers
// its inputs by this order. A component named in several matching records appears several times,
// and select buttons are not included.
std::vector<SmartComponent*> ModulationManager::GroupMembers(const std::vector<int>& groups) const
{
    const auto in = [&](int group) { return std::find(groups.begin(), groups.end(), group) != groups.end(); };
    std::vector<SmartComponent*> members;
    for (const ModulationSrc& row : mSrcs)
        if (row.mTitle != nullptr && in(row.mGroup))
            members.push_back(row.mTitle);
    for (const ModulationDest& record : mDests)
        if (record.mComponent != nullptr && std::any_of(record.mGroups.begin(), record.mGroups.end(), in))
            members.push_back(record.mComponent);
    for (const ModulationMisc& misc : mMiscs)
        if (misc.mComponent != nullptr && in(misc.mGroup))
            members.push_back(misc.mComponent);
    return members;
}

// Adds a slot to the manager that passes its call on to the named slot of each group member,
// through an internal dispatcher. The members are collected now, so records have to be complete by
// this point.
void ModulationManager::AddGroupSlot(Node* child, XMLReadContext& context)
{
    const std::string title = UIBuilderUtils::GetRequiredAttribute(MMK::kTitle, child, nullptr, context.mTextConstants, "");
    const std::string groups =
        UIBuilderUtils::GetRequiredAttribute(MMK::kTransferToGroup, child, nullptr, context.mTextConstants, title);
    const std::vector<int> list = ReadGroupList(groups, context);
    const std::string slot = UIBuilderUtils::GetRequiredAttribute(MMK::kExprSlot, child, nullptr, context.mTextConstants, title);
    const std::string type = UIBuilderUtils::GetRequiredAttribute(MMK::kType, child, nullptr, context.mTextConstants, title);
    std::string mode;
    // The type picks the dispatcher mode, and with it the signature of the slot that is fetched
    // and registered below. The two chains of conditions have to agree, or the any_cast would
    // throw.
    if (type == MMK::kTypeVoid)
        mode = SD::kSignalAllVoid;
    else if (type == MMK::kTypeInt)
        mode = SD::kSignalAllInt;
    else if (type == MMK::kTypeString)
        mode = SD::kSignalAllString;
    else
        VELMORA_THROW(GetName() + ": slot \"type\" must be \"string\", \"int\" or \"void\".");

    auto dispatcher = std::make_unique<SignalDispatcher>(GetName() + MMK::kInternalDispatcherSuffix, mode, 0u,
                                                         std::vector<std::string>{});
    for (SmartComponent* member : GroupMembers(list))
    {
        SignalDispatcher::DispatchTarget target;
        target.mRegistry = member;
        target.mComponent = NameOfWidget(member);
        target.mSlot = slot;
        dispatcher->AddTarget(std::move(target));
    }
    // The mode slots must be registered before GetSlot can find the one named after the mode.
    dispatcher->RegisterModeSlots();
    SignalSlotRecord record;
    dispatcher->GetSlot(mode, record);
    // The manager keeps the dispatcher for as long as its slot can be called. Moving the pointer
    // does not move the object, so the handle just fetched stays good.
    mDispatchers.push_back(std::move(dispatcher));
    if (type == MMK::kTypeVoid)
        RegisterSlot<e_void_void>(title, boost::any_cast<SlotOf<e_void_void>>(record.mHandle));
    else if (type == MMK::kTypeInt)
        RegisterSlot<e_void_int>(title, boost::any_cast<SlotOf<e_void_int>>(record.mHandle));
    else
        RegisterSlot<e_void_string>(title, boost::any_cast<SlotOf<e_void_string>>(record.mHandle));
}

// Combines an int signal of the group members into one signal of the manager. The path is member
// signal, numbered dispatcher slot, combined value, the manager's slot called title, and finally
// the emitted signal.
void ModulationManager::AddGroupSignal(Node* child, XMLReadContext& context)
{
    const std::string title = UIBuilderUtils::GetRequiredAttribute(MMK::kTitle, child, nullptr, context.mTextConstants, "");
    const std::string groups =
        UIBuilderUtils::GetRequiredAttribute(MMK::kFromGroup, child, nullptr, context.mTextConstants, title);
    const std::vector<int> list = ReadGroupList(groups, context);
    const std::string signal =
        UIBuilderUtils::GetRequiredAttribute(MMK::kExprSignal, child, nullptr, context.mTextConstants, title);
    const std::string type = UIBuilderUtils::GetRequiredAttribute(MMK::kType, child, nullptr, context.mTextConstants, title);
    const std::string combine =
        UIBuilderUtils::GetRequiredAttribute(MMK::kCombine, child, nullptr, context.mTextConstants, title);
    if (type != MMK::kTypeInt)
        VELMORA_THROW(GetName() + ": signal \"type\" only supports \"int\".");
    if (combine != SD::kOr && combine != SD::kAnd)
        VELMORA_THROW(GetName() + ": signal \"combine\" method must be \"Or\" or \"And\".");

    const std::vector<SmartComponent*> members = GroupMembers(list);
    // Nodes with the same title share one signal, which is created and registered the first time.
    // Each node still gets its own dispatcher, and all of those feed the shared signal.
    auto& emitted = mGroupSignals[title];
    if (emitted == nullptr)
    {
        emitted = std::make_unique<SignalOf<e_void_int>>();
        RegisterSignal(title, emitted.get());
        SignalOf<e_void_int>* raw = emitted.get();
        // A dispatcher target is named by a slot, so the signal gets a slot of the same name that
        // emits it. The raw pointer stays valid because the map owns the signal through a
        // unique_ptr.
        RegisterSlot<e_void_int>(title, [raw](int value) { (*raw)(value); });
    }

    auto dispatcher = std::make_unique<SignalDispatcher>(GetName() + MMK::kInternalDispatcherSuffix, combine,
                                                         static_cast<uint32_t>(members.size()), std::vector<std::string>{});
    SignalDispatcher::DispatchTarget target;
    target.mRegistry = this;
    target.mComponent = GetName();
    target.mSlot = title;
    dispatcher->AddTarget(std::move(target));
    dispatcher->RegisterModeSlots();
    // Taken before the move, which leaves the local pointer empty; the connections below still
    // need the object.
    SignalDispatcher* raw = dispatcher.get();
    mDispatchers.push_back(std::move(dispatcher));
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        // A member without that int signal simply does not take part.
        SignalSlotRecord found;
        if (!members[i]->GetSignal(signal, found) || found.mType != e_void_int)
            continue;
        // The slot number is the member's position, counting those that are skipped. With Or, the
        // third member connects to Or_2 even if the second has no such signal.
        SignalConnector(members[i], raw).Connect(signal, combine + "_" + std::to_string(i));
    }
}
}
