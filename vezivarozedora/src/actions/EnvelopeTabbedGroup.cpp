/*
 * Switches between three or four components as a tab parameter and an optional sync parameter
 * change. Create reads the ids and the synced flag from the element, then adds the named
 * components in document order, and that order is what the tab index refers to.
 * UpdateViewFromModel handles both parameters: the tab picks the slot, while the sync state, kept
 * in mSynced, chooses between slots 2 and 3. The two meet through mCurrentTab, which tells a sync
 * change whether the third tab is on display.
 */
#include "vezivarozedora/src/actions/EnvelopeTabbedGroup.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/actions/EnvelopeSwitchedPanels.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace ETGK = EnvelopeTabbedGroupKeywords;

namespace
{
// Called while the base class is being initialized, so a wrong number of ids throws before the
// base receives the list.
std::vector<int32_t> CheckedIds(const std::vector<int32_t>& ids, bool syncedFlag)
{
    const std::size_t expected = syncedFlag ? 2 : 1;
    if (ids.size() != expected)
        VELMORA_THROW("[Envelope tabbed group] Wrong number of parameters, expected : " + std::to_string(expected) +
                      ", actual : " + std::to_string(ids.size()));
    return ids;
}
}

EnvelopeTabbedGroup::EnvelopeTabbedGroup(const std::string& name, IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& paramIds, bool syncedFlag)
    : IViewControlled(generator, CheckedIds(paramIds, syncedFlag), nullptr), ISmartComponentListener(name),
      mSyncedFlag(syncedFlag), mComponents(this)
{
}

std::unique_ptr<ISmartComponentListener> EnvelopeTabbedGroup::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    const std::vector<int32_t> ids = EnvelopeSwitchedPanels::ReadIds(request);
    // Without the attribute the group counts as synced, and the constructor then demands two ids.
    bool synced = true;
    if (const auto* attribute = element->first_attribute(ETGK::kSyncedParam.c_str()))
        synced = xml_tools::GetBoolAttribute(xml_tools::AttributeValue(attribute), xml_tools::NameOf(element),
                                             ETGK::kSyncedParam);
    auto action = std::make_unique<EnvelopeTabbedGroup>(request.mActionName, &request.mBuilder, ids, synced);

    xml_tools::ForEachChildElement(element, [&](rapidxml::xml_node<char>* child) {
        if (!xml_tools::IsNamed(child, ETGK::kEnvelope))
            return;
        const std::optional<std::string> name = xml_tools::OptionalAttribute(child, "component");
        if (!name)
            VELMORA_THROW("[EnvTabbedGroup] " + request.mActionName + ": an envelope element has no component attribute.");
        // Constants in the name are replaced before the lookup, since the component map is
        // searched by the final name. A name that is not found throws and abandons the whole
        // action.
        const std::string title = UIBuilderUtils::SubstituteConstants(*name, request.mContext.mTextConstants);
        action->AddComponent(EnvelopeSwitchedPanels::NamedComponent(request, title, "[EnvTabbedGroup]"));
    });
    return action;
}

void EnvelopeTabbedGroup::AddComponent(SmartComponent* component)
{
    if (mComponents.size() >= kMaxComponents)
        return;
    mComponents.Add(component);
}

bool EnvelopeTabbedGroup::HasAllComponents() const
{
    const std::size_t needed = mSyncedFlag ? 4 : 3;
    if (mComponents.size() >= needed)
        return true;
    VELMORA_LOG("gui", CLog::kError, "[EnvTabbedGroup] ", GetName(), " switches ", needed, " components but has ",
                mComponents.size());
    return false;
}

// Closes as well as opens, depending on the flag. An empty slot is skipped.
void EnvelopeTabbedGroup::OpenIfPositive(std::size_t index, bool open)
{
    if (SmartComponent* component = mComponents[index])
        component->OpenOrClose(open ? 1 : 0);
}

void EnvelopeTabbedGroup::UpdateViewFromModel(int32_t paramId)
{
    const std::vector<ParamBinding>& bindings = GetBindings();
    if (paramId == bindings[0].mParamId)
    {
        if (!HasAllComponents())
            return;
        const int tab = bindings[0].mController != nullptr ? bindings[0].mController->GetDiscreteIndex() : 0;
        // In a synced group the third tab has two variants, so it cannot go through the plain
        // index loop below. A higher tab index leaves the view and mCurrentTab as they are.
        if (mSyncedFlag && tab >= 2)
        {
            if (tab > 2)
                return;
            if (mComponents[0] != nullptr)
                mComponents[0]->Close("");
            if (mComponents[1] != nullptr)
                mComponents[1]->Close("");
            // Exactly one of the two variants is asked to open: with mSynced true, slot 2 closes,
            // slot 3 opens and mCurrentTab becomes 3.
            OpenIfPositive(2, !mSynced);
            OpenIfPositive(3, mSynced);
            mCurrentTab = mSynced ? 3 : 2;
            return;
        }
        // A synced group gets here only for a tab below 2, so the loop also closes both variants
        // of the third tab. An index that matches no slot closes them all.
        const std::size_t count = mSyncedFlag ? 4 : 3;
        for (std::size_t i = 0; i < count; ++i)
            OpenIfPositive(i, static_cast<int>(i) == tab);
        mCurrentTab = tab;
        return;
    }
    if (!mSyncedFlag || paramId != bindings[1].mParamId)
        return;
    IParameterController* sync = bindings[1].mController.get();
    // The state is stored before the early returns below, so a sync change made while another tab
    // is showing takes effect when the third tab is next selected. A missing controller counts as
    // not synced.
    mSynced = sync != nullptr && sync->GetNormalizedValue() >= 0.5f;
    // The third tab is recorded as 2 or 3 depending on its variant; both pass this test.
    if (mCurrentTab < 2)
        return;
    if (!HasAllComponents())
        return;
    OpenIfPositive(2, !mSynced);
    OpenIfPositive(3, mSynced);
}

void EnvelopeTabbedGroup::onAllGUILoaded()
{
    // Sync goes first so that mSynced is already right when the tab update chooses between slots 2
    // and 3.
    if (mSyncedFlag)
        UpdateViewFromModel(GetBindings()[1].mParamId);
    UpdateViewFromModel(GetBindings()[0].mParamId);
}

void EnvelopeTabbedGroup::onSmartComponentDeleted(SmartComponent* widget)
{
    mComponents.Forget(widget);
}
}
