/*
 * Turns changes of four parameters, told apart by their position in the id list, into a cached
 * state and derives a polyphony limit from it. UpdateViewFromModel finds the position, ReadParam
 * refreshes the cache, and ApplyConstraint asks FindLimit for the limit, writes the polyphony
 * parameter if it is too high and emits the item flags. mUserPolyphony remembers the setting from
 * before a lowering so that it can be written back later. While a preset is being applied the
 * cache still follows the parameters, but only a change of position 3 goes on to the constraint.
 */
#include "vezivarozedora/src/actions/UnisonPolyConstrainer.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace UPCK = UnisonPolyConstrainerKeywords;

namespace
{
const std::string kPrefix = "[UnisonPolyConstrainer] ";

// Called from the initializer list, so a wrong count throws before IViewControlled is built. The
// rest of the class relies on this when it indexes bindings 0 to 3.
std::vector<int32_t> CheckedIds(const std::vector<int32_t>& ids)
{
    if (ids.size() != 4)
        VELMORA_THROW(kPrefix + "Wrong number of parameters, expected : 4, actual : " + std::to_string(ids.size()));
    return ids;
}

// A whole decimal number (base 10); false for any other text.
bool ParseCount(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol reports overflow only through errno and never clears it, so a value left by an
    // earlier call would look like a failure. The int bounds matter where long is wider than int.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || parsed > INT_MAX || parsed < INT_MIN)
        return false;
    value = static_cast<int>(parsed);
    return true;
}
}

UnisonPolyConstrainer::UnisonPolyConstrainer(const std::string& name, IParameterControllerGenerator* generator,
                                             const std::vector<int32_t>& paramIds, bool invertPolyMode,
                                             std::vector<int> polyphonies)
    : ISmartComponentListener(name), IViewControlled(generator, CheckedIds(paramIds), nullptr),
      mInvertPolyMode(invertPolyMode), mPolyphonies(std::move(polyphonies))
{
    RegisterSignal(UPCK::kDisableItem, &mDisableItem);
    if (mPolyphonies.empty())
        VELMORA_THROW(kPrefix + "The polyphony list is empty.");
    // FindLimit takes front() as the smallest entry and back() as the largest, and compares
    // neighbours, so the list must be ascending.
    std::sort(mPolyphonies.begin(), mPolyphonies.end());

    IParameterController* unison = GetBindings()[1].mController.get();
    // A missing controller and a parameter without discrete values both end in the same exception.
    const int count = unison != nullptr ? unison->GetNbDiscreteValues() : 0;
    if (count == 0)
        VELMORA_THROW(kPrefix + "Unison voices parameter must be discrete.");
    const std::vector<std::string> names = unison->GetTextArray();
    // One name per value makes the parameter's discrete index a direct index into mUnisonCounts.
    if (names.size() != static_cast<std::size_t>(count))
        VELMORA_THROW(kPrefix +
                      "Unison voices list must have as many elements as unison voices parameters discrete values.");
    for (const std::string& text : names)
    {
        int value = 0;
        if (!ParseCount(text, value))
            VELMORA_THROW(kPrefix + "Error converting unison voices parameter list to number, ensure strings can be cast "
                                    "to integers.");
        mUnisonCounts.push_back(value);
    }
}

std::vector<int> UnisonPolyConstrainer::ReadPolyphonies(const std::string& text)
{
    std::vector<int> values = UIBuilderUtils::ReadIntList(text);
    std::sort(values.begin(), values.end());
    return values;
}

std::unique_ptr<ISmartComponentListener> UnisonPolyConstrainer::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    const ParametersAttributes record =
        ParametersAttributes::ReadParameterAttributes(element, request.mActionName, request.mContext);
    std::vector<int32_t> ids = record.mIds;
    // A lone "param" gives a list of one id, which the constructor then rejects with its count in
    // the message.
    if (ids.empty() && element->first_attribute("param") != nullptr)
        ids.push_back(record.mId);
    bool invert = false;
    if (const auto* attribute = element->first_attribute(UPCK::kInvertPolyMode.c_str()))
        invert = xml_tools::GetBoolAttribute(xml_tools::AttributeValue(attribute), xml_tools::NameOf(element),
                                             UPCK::kInvertPolyMode);
    std::vector<int> polyphonies = DefaultPolyphonies();
    if (const auto* attribute = element->first_attribute(UPCK::kPolyVoices.c_str()))
        polyphonies = ReadPolyphonies(xml_tools::AttributeValue(attribute));
    return std::make_unique<UnisonPolyConstrainer>(request.mActionName, &request.mBuilder, ids, invert,
                                                   std::move(polyphonies));
}

bool UnisonPolyConstrainer::IsLoading()
{
    // Without a generator or a preset manager nothing can be loading, so the answer is false.
    Preset::IPresetManager* manager = GetGenerator() != nullptr ? GetGenerator()->GetPresetManager() : nullptr;
    return manager != nullptr && manager->IsBusy();
}

void UnisonPolyConstrainer::SetPolyphonyIndex(int index)
{
    if (GetBindings()[2].mController == nullptr)
        return;
    const int n = static_cast<int>(mPolyphonies.size());
    // The inverse of the parameter's index: in the default list of ten, 8 voices sit at index 7
    // and are written as 7 / 9. A list of one entry would divide by zero.
    const float value = n == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
    SetParamNormalizedValue(GetBindings()[2].mParamId, value, false);
}

// On false the cached state is unchanged, and UpdateViewFromModel stops there without applying a
// constraint.
bool UnisonPolyConstrainer::ReadParam(std::size_t position)
{
    IParameterController* controller = GetBindings()[position].mController.get();
    if (controller == nullptr)
        return false;
    switch (position)
    {
    case 0:
    {
        const float value = controller->GetNormalizedValue();
        // Normally every value above 0 counts as poly; inverted, every value below one half does.
        mPolyActive = mInvertPolyMode ? value < 0.5f : value > 0.0f;
        return true;
    }
    case 1:
    {
        const int index = controller->GetDiscreteIndex();
        if (index < 0 || static_cast<std::size_t>(index) >= mUnisonCounts.size())
        {
            VELMORA_LOG("gui", CLog::kError, kPrefix, GetName(), ": unison index ", index, " beyond its ",
                        mUnisonCounts.size(), " counts");
            return false;
        }
        mUnisonVoices = mUnisonCounts[static_cast<std::size_t>(index)];
        return true;
    }
    case 2:
    {
        const int index = controller->GetDiscreteIndex();
        // The constructor does not compare the list with the parameter's items, so an index past
        // the end is possible and must be caught here.
        if (index < 0 || static_cast<std::size_t>(index) >= mPolyphonies.size())
        {
            VELMORA_LOG("gui", CLog::kError, kPrefix, GetName(), ": polyphony index ", index, " beyond its list of ",
                        mPolyphonies.size());
            return false;
        }
        // A value coming from the parameter counts as the user's own choice, so both fields take
        // it. A later lowering changes mPolyphony and keeps the old setting in mUserPolyphony.
        mPolyphony = mUserPolyphony = mPolyphonies[static_cast<std::size_t>(index)];
        mPolyphonyUntouched = false;
        return true;
    }
    default:
        mConstrain = controller->GetNormalizedValue() > 0.5f;
        return true;
    }
}

void UnisonPolyConstrainer::UpdateViewFromModel(int32_t paramId)
{
    const std::vector<ParamBinding>& bindings = GetBindings();
    std::size_t position = 0;
    // Stops at the first binding with this id; an id that is not bound leaves position at the end
    // and is ignored.
    while (position < bindings.size() && bindings[position].mParamId != paramId)
        ++position;
    if (position == bindings.size() || !ReadParam(position))
        return;
    // Restores what a lowering took away. With the default list, polyphony 16 and 4 unison voices
    // the limit is 8; switching unison off writes 16 back. Nothing is restored during loading,
    // before a polyphony has been read, or when both values agree already.
    if (position == 3 && !mConstrain && !IsLoading() && !mPolyphonyUntouched && mUserPolyphony != mPolyphony)
    {
        mPolyphony = mUserPolyphony;
        const auto found = std::find(mPolyphonies.begin(), mPolyphonies.end(), mUserPolyphony);
        SetPolyphonyIndex(found != mPolyphonies.end() ? static_cast<int>(found - mPolyphonies.begin())
                                                      : static_cast<int>(mPolyphonies.size()) - 1);
    }
    // Switching unison on or off must refresh the item flags even in mono mode or during loading,
    // so position 3 is forced.
    ApplyConstraint(position == 3);
}

void UnisonPolyConstrainer::onAllGUILoaded()
{
    // Without this the state would start as unison on with one voice, whatever the parameters say.
    for (std::size_t i = 0; i < GetBindings().size(); ++i)
        (void)ReadParam(i);
    if (!mPolyActive || IsLoading())
        return;
    int limit = 0;
    int index = 0;
    if (FindLimit(limit, index))
        EmitItemFlags(index);
}

bool UnisonPolyConstrainer::FindLimit(int& limit, int& index)
{
    // Guards the division below, as a value name may well parse as 0 or less.
    if (mUnisonVoices <= 0)
    {
        VELMORA_LOG("gui", CLog::kError, kPrefix, GetName(), ": unison voice count ", mUnisonVoices,
                    " is no divisor, the polyphony is left as it is");
        return false;
    }
    const int n = static_cast<int>(mPolyphonies.size());
    // Rounds down: 32 / 3 gives 10, which lies between the entries 8 and 16, so the limit becomes
    // 8 at index 7.
    const int max = mPolyphonies.back() / mUnisonVoices;
    // These starting values stand when the loop finds no pair, as with one unison voice, where max
    // equals the last entry.
    limit = max;
    index = n - 1;
    if (max < mPolyphonies.front())
    {
        // More unison voices than the largest polyphony holds: one note at the smallest setting.
        limit = mPolyphonies.front();
        // With the default list, 64 unison voices give 32 / 64 = 0, below the smallest entry 1.
        index = 0;
        return true;
    }
    for (int i = 0; i + 1 < n; ++i)
        if (max < mPolyphonies[static_cast<std::size_t>(i) + 1] && max >= mPolyphonies[static_cast<std::size_t>(i)])
        {
            limit = mPolyphonies[static_cast<std::size_t>(i)];
            index = i;
            break;
        }
    return true;
}

void UnisonPolyConstrainer::EmitItemFlags(int index)
{
    // Every item gets a flag each time, so items disabled earlier are released again. With index 7
    // in the default list, items 8 and 9 get 1; with unison off all get 0.
    for (int j = 0; j < static_cast<int>(mPolyphonies.size()); ++j)
        mDisableItem(j, mConstrain && j > index ? 1 : 0);
}

void UnisonPolyConstrainer::ApplyConstraint(bool forced)
{
    if (!forced && (!mPolyActive || IsLoading()))
        return;
    int limit = 0;
    int index = 0;
    if (!FindLimit(limit, index))
        return;
    if (mConstrain && mPolyphony > limit)
    {
        // Must be stored before mPolyphony is overwritten, since UpdateViewFromModel restores from
        // this field.
        mUserPolyphony = mPolyphony;
        mPolyphony = limit;
        SetPolyphonyIndex(index);
    }
    // Sent even if the polyphony was low enough, because a new unison count moves the limit and
    // with it the disabled items.
    EmitItemFlags(index);
}
}
