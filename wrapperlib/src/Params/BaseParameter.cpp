/*
 * Keeps a parameter's current value and the set of listeners that follow it. A setter first
 * records whether the value differs, then stores it, lets the derived class react through
 * OnValueSet, and last tells the listeners. Membership is held on both sides, so registering,
 * unregistering, copying and destroying update the listener's own set as well.
 */
#include "wrapperlib/src/Params/BaseParameter.h"

#include "basictools/CLog.h"
#include "wrapperlib/src/Params/IParamListener.h"

#include <vector>

namespace Velmora::WrapperLib
{
// A null item list becomes the empty one, so mItemList can be dereferenced without a check.
BaseParameter::BaseParameter(uint32_t id, std::string name, bool isList, const ParamItemList* itemList,
                             std::string unit, float defaultValue)
    : mId(id), mName(std::move(name)), mIsList(isList),
      mItemList(itemList != nullptr ? itemList : &ParamItemList::Empty()), mUnit(std::move(unit)),
      mDefault(defaultValue)
{
}

BaseParameter::BaseParameter(const BaseParameter& other)
    : ParamInterface(other), mId(other.mId), mName(other.mName), mIsList(other.mIsList),
      mListeners(other.mListeners), mItemList(other.mItemList), mUnit(other.mUnit), mChanged(other.mChanged),
      mValue(other.mValue), mDefault(other.mDefault)
{
    for (IParamListener* listener : mListeners)
        listener->AddParam(this);
}

BaseParameter::~BaseParameter()
{
    for (IParamListener* listener : mListeners)
        listener->RemoveParam(this);
}

void BaseParameter::AddListener(IParamListener* listener)
{
    if (listener == nullptr)
        return;
    mListeners.insert(listener);
    listener->AddParam(this);
}

bool BaseParameter::RemoveListener(IParamListener* listener)
{
    const auto it = mListeners.find(listener);
    if (it == mListeners.end())
    {
        VELMORA_LOG("internal", CLog::kWarning, "Param ", mName, " :could not find listener to remove ");
        return false;
    }
    mListeners.erase(it);
    if (listener != nullptr)
        listener->RemoveParam(this);
    return true;
}

// Listeners may register or unregister others (even themselves) from inside a notification:
// walk a snapshot and skip whoever left meanwhile.
template <typename Call>
void BaseParameter::ForEachListener(Call&& call)
{
    const std::vector<IParamListener*> snapshot(mListeners.begin(), mListeners.end());
    for (IParamListener* listener : snapshot)
    {
        if (mListeners.count(listener) != 0)
            call(listener);
    }
}

void BaseParameter::NotifyListeners(uint32_t source)
{
    // Only the outermost call resets mNotifying, so it stays true until nested notifications have
    // unwound.
    const bool outer = !mNotifying;
    mNotifying = true;
    // Cleared before the calls, not after: a listener that stores a new value from inside its
    // notification may raise the flag again, and that must survive.
    mChanged = false;
    ForEachListener([&](IParamListener* listener) { listener->ParamChangedNotification(mId, GetValue(), source); });
    if (outer)
        mNotifying = false;
}

void BaseParameter::NotifyListenersWith(const ParamValue& value, uint32_t source)
{
    const bool outer = !mNotifying;
    mNotifying = true;
    ForEachListener([&](IParamListener* listener) { listener->ParamChangedNotification(mId, &value, source); });
    if (outer)
        mNotifying = false;
}

void BaseParameter::StoreChanged(const ParamValue& value)
{
    // Has to run before the store, since it compares with the old value. The flag is sticky: going
    // from 0.2 to 0.5 with Never leaves it true, so a later 0.5 with IfChanged still notifies. A
    // value that is not a float counts as changed without a comparison.
    mChanged = mChanged || !value.IsFloat() || !(value == *GetValue());
}

void BaseParameter::SetValue(ParamValue&& value, uint32_t source, NotifyPolicy policy)
{
    StoreChanged(value);
    if (&value != &mValue)
        mValue = std::move(value);
    OnValueSet(mValue, source);
    if (policy == NotifyPolicy::Always || (policy == NotifyPolicy::IfChanged && mChanged))
        NotifyListeners(source);
}

void BaseParameter::SetValueCopy(const ParamValue& value, uint32_t source)
{
    StoreChanged(value);
    if (&value != &mValue)
        mValue = value;
    OnValueSet(mValue, source);
    NotifyListeners(source);
}
}
