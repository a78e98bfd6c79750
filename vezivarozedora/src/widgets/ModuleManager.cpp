/*
 * Keeps a row of panels in step with one index parameter per slot. UpdateViewFromModel does the
 * work for a changed slot: it empties other slots that name the same module, hides the module that
 * left, then places and shows the modules that are named. It needs the module list, so
 * UpdateAfterChildrenLoading fills that first and then runs it for each slot. ModuleChanged
 * reports a module number with 1 for shown or 0 for hidden.
 */
#include "vezivarozedora/src/widgets/ModuleManager.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

ModuleManager::ModuleManager(const std::string& name, IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& paramIds, int emptyIndex)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mEmptyIndex(emptyIndex)
{
    if (paramIds.size() < 2)
        VELMORA_THROW("Module Manager - This component must contain at least two modules");
    // Slots start as empty, so the first update of a slot finds no earlier module to hide.
    mShown.assign(paramIds.size(), mEmptyIndex);
    mSlotFraction = 1.0f / static_cast<float>(paramIds.size());
    RegisterSignal("ModuleChanged", &mModuleChanged);
}

std::unique_ptr<SmartComponent> ModuleManager::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    if (parameters.mIds.size() < 2)
        VELMORA_THROW("Module Manager - This component must contain at least two modules");
    int empty = 0;
    if (const auto* a = request.mElement->first_attribute("empty-index"))
    {
        const std::string text = xml_tools::AttributeValue(a);
        long value = 0;
        // Reads leading digits only: "12a" gives 12, and "-1" gives 0. The limit stops the loop
        // before the number can outgrow an int, as the largest result is 1000000009.
        for (const char c : text)
        {
            if (c < '0' || c > '9' || value > 100000000)
                break;
            value = value * 10 + (c - '0');
        }
        empty = static_cast<int>(value);
    }
    return std::make_unique<ModuleManager>(request.mComponentName, &request.mBuilder, parameters.mIds, empty);
}

// Reads the live parameter, which can already differ from mShown until the update for that slot
// has run.
int ModuleManager::IndexOf(std::size_t slot)
{
    return GetController(GetParamIdFromIdx(static_cast<unsigned int>(slot)))->GetDiscreteIndex();
}

bool ModuleManager::IsNamed(int module)
{
    // The empty index names no module, even when a module has that number.
    if (module == mEmptyIndex)
        return false;
    for (std::size_t slot = 0; slot < GetNbParams(); ++slot)
        if (IndexOf(slot) == module)
            return true;
    return false;
}

void ModuleManager::UpdateViewFromModel(int32_t paramId)
{
    const int position = GetParamIdxFromId(paramId);
    const int count = static_cast<int>(mModules.size());
    const int a = position >= 0 ? IndexOf(static_cast<std::size_t>(position)) : -1;
    // The empty index is accepted even when it lies outside the module list. A refused value
    // leaves mShown and the panels as they were.
    if (position < 0 || ((a < 0 || a >= count) && a != mEmptyIndex))
    {
        VELMORA_LOG("parameters", CLog::kError, "Module Manager - Incorrect index value");
        return;
    }
    const auto n = static_cast<std::size_t>(position);
    const int previous = mShown[n];
    mShown[n] = a;
    // A module picked here is taken from any other slot that names it. That slot gets the empty
    // index as a normalised value: with 5 modules and empty index 2 it is 2 / 4 = 0.5. A single
    // module would divide by zero, hence the 0.0.
    if (a != mEmptyIndex && a != previous)
        for (std::size_t slot = 0; slot < GetNbParams(); ++slot)
            if (slot != n && IndexOf(slot) == a)
                SetParamNormalizedValue(GetParamIdFromIdx(static_cast<unsigned int>(slot)),
                                        count > 1 ? static_cast<double>(mEmptyIndex) / (count - 1) : 0.0, false);
    // Hiding must come before the loop below: if another slot now names the previous module, as
    // after a swap, the loop shows it again there.
    if (previous != mEmptyIndex && previous != a && previous >= 0 && previous < count)
    {
        mModules[static_cast<std::size_t>(previous)]->setVisible(false);
        mModuleChanged(previous, 0);
    }
    for (std::size_t slot = 0; slot < GetNbParams(); ++slot)
    {
        const int d = IndexOf(slot);
        if (d == mEmptyIndex || d < 0 || d >= count)
            continue;
        SmartComponent* module = mModules[static_cast<std::size_t>(d)];
        // With a width of 800 and 4 slots, slot 3 starts at 800 x 0.25 x 3 = 600. Only x changes;
        // the module keeps its own y and size.
        const int x = static_cast<int>(static_cast<float>(getWidth()) * mSlotFraction * static_cast<float>(slot));
        module->setBounds(x, module->getY(), module->getWidth(), module->getHeight());
        SetChildRelativeBounds(module, x, module->getY(), module->getWidth(), module->getHeight());
        module->setVisible(true);
        mModuleChanged(d, 1);
    }
    repaint();
}

void ModuleManager::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mModules.clear();
    for (int i = 0; i < GetNumSmartChildren(); ++i)
        if (SmartComponent* child = GetChild(i))
        {
            child->setAlwaysOnTop(true);
            mModules.push_back(child);
        }
    for (std::size_t slot = 0; slot < GetNbParams(); ++slot)
        UpdateViewFromModel(GetParamIdFromIdx(static_cast<unsigned int>(slot)));
    // The updates above hide only a module that leaves a slot, so modules that were never placed
    // are hidden here.
    for (int module = 0; module < static_cast<int>(mModules.size()); ++module)
        if (!IsNamed(module))
        {
            mModules[static_cast<std::size_t>(module)]->setVisible(false);
            mModuleChanged(module, 0);
        }
    mSlotFraction = 1.0f / static_cast<float>(GetNbParams());
}

// Sends the state of each module again without touching visibility, so that a receiver connected
// since the children were loaded also learns it.
void ModuleManager::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    for (int module = 0; module < static_cast<int>(mModules.size()); ++module)
        mModuleChanged(module, IsNamed(module) ? 1 : 0);
}
}
