/*
 * Keeps the open panel in step with a selector parameter and one further parameter for each
 * envelope. A parameter change enters UpdateViewFromModel, which finds the parameter's position in
 * the bindings, works out which binding decides, and passes that controller to PanelOf; the
 * resulting panel number goes to OpenPanel. Both of those come from the derived manager. Once the
 * GUI is loaded, the same path runs for the selector. The static helpers read ids, counts and
 * components from an action's element.
 */
#include "vezivarozedora/src/actions/EnvelopeSwitchedPanels.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
std::vector<int32_t> CheckedIds(const std::vector<int32_t>& ids, int envelopeCount)
{
    // The message adds 1 in 64 bits because ReadCount can saturate the count to INT_MAX. Three
    // envelopes need four ids: the selector and one each.
    if (envelopeCount < 0 || ids.size() != static_cast<std::size_t>(envelopeCount) + 1)
        VELMORA_THROW("[Envelope Panel Manager] Wrong number of parameters, expected : " +
                      std::to_string(static_cast<int64_t>(envelopeCount) + 1) + ", actual : " +
                      std::to_string(ids.size()));
    return ids;
}
}

EnvelopeSwitchedPanels::EnvelopeSwitchedPanels(const std::string& name, IParameterControllerGenerator* generator,
                                               const std::vector<int32_t>& paramIds, int envelopeCount,
                                               const char* logName)
    : IViewControlled(generator, CheckedIds(paramIds, envelopeCount), nullptr), ISmartComponentListener(name),
      mEnvelopeCount(envelopeCount), mLogName(logName)
{
}

std::vector<int32_t> EnvelopeSwitchedPanels::ReadIds(const ActionRequest& request)
{
    const ParametersAttributes record =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mActionName, request.mContext);
    std::vector<int32_t> ids = record.mIds;
    // An element with neither attribute yields an empty list, which the constructor then refuses.
    if (ids.empty() && request.mElement->first_attribute("param") != nullptr)
        ids.push_back(record.mId);
    return ids;
}

int EnvelopeSwitchedPanels::ReadCount(const std::string& text)
{
    // strtol leaves errno alone on success, so an old ERANGE would pass for an overflow if it were
    // not cleared here. Text that does not begin with a number reads as 0.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return value < 0 ? INT_MIN : INT_MAX;
    return static_cast<int>(value);
}

SmartComponent* EnvelopeSwitchedPanels::NamedComponent(const ActionRequest& request, const std::string& name,
                                                       const char* who)
{
    const auto found = request.mContext.mComponents.find(name);
    if (found == request.mContext.mComponents.end() || found->second == nullptr)
        VELMORA_THROW(std::string(who) + " Component " + name + " does not exist.");
    return found->second;
}

void EnvelopeSwitchedPanels::UpdateViewFromModel(int32_t paramId)
{
    const std::vector<ParamBinding>& bindings = GetBindings();
    std::size_t position = 0;
    while (position < bindings.size() && bindings[position].mParamId != paramId)
        ++position;
    if (position == bindings.size())
        return;
    std::size_t deciding = position;
    // The selector's index is also the position of the deciding binding: index 2 sets
    // mCurrentEnvelope to 1 and takes bindings[2].
    if (position == 0)
    {
        const int selected = bindings[0].mController != nullptr ? bindings[0].mController->GetDiscreteIndex() : 0;
        if (selected < 0 || selected > mEnvelopeCount)
        {
            VELMORA_LOG("gui", CLog::kError, mLogName, " ", GetName(), ": selector index ", selected, " beyond the ",
                        mEnvelopeCount, " envelopes");
            return;
        }
        mCurrentEnvelope = selected - 1;
        deciding = static_cast<std::size_t>(selected);
    }
    else if (static_cast<int>(position) > mEnvelopeCount || static_cast<int>(position) != mCurrentEnvelope + 1)
        return;
    // Reached after a selector change, or when the envelope on display changes its own parameter;
    // a change to another envelope has already returned. mCurrentPanel moves only if OpenPanel
    // reports success.
    const int panel = PanelOf(bindings[deciding].mController.get());
    if (OpenPanel(panel))
        mCurrentPanel = panel;
}

void EnvelopeSwitchedPanels::onAllGUILoaded()
{
    UpdateViewFromModel(GetBindings().front().mParamId);
}
}
