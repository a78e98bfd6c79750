#pragma once

#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamItemList.h"

#include <string>
#include <unordered_set>

namespace Velmora::WrapperLib
{
// When SetValue tells the listeners.
enum class NotifyPolicy : int32_t
{
    Never = 0,
    Always = 1,
    IfChanged = 2, // only when the value changed since the listeners were last told
};

// State and listener handling shared by VST and internal parameters. Parameter objects are
// used on the message thread only.
class BaseParameter : public ParamInterface
{
public:
    BaseParameter(uint32_t id, std::string name, bool isList, const ParamItemList* itemList, std::string unit,
                  float defaultValue);
    // Copies every field, listeners included; the listeners learn of the copy, so whichever of
    // them is destroyed first still unregisters cleanly.
    BaseParameter(const BaseParameter& other);
    BaseParameter& operator=(const BaseParameter&) = delete;
    ~BaseParameter() override;

    void AddListener(IParamListener* listener) override;
    bool RemoveListener(IParamListener* listener) override;
    const std::string& GetName() const override { return mName; }
    uint32_t GetId() const override { return mId; }
    float GetDefaultValue() const override { return mDefault; }
    bool IsList() const override { return mIsList; }
    std::size_t GetItemCount() const override { return mItemList->GetItemCount(); }

    // Clears the changed flag and calls every listener with the current value.
    virtual void NotifyListeners(uint32_t source);
    virtual void RegisterListener(IParamListener* listener) { AddListener(listener); }
    virtual void UnregisterListener(IParamListener* listener) { RemoveListener(listener); }
    // Called after every stored value.
    virtual void OnValueSet(const ParamValue& value, uint32_t source) = 0;
    virtual void SetName(const std::string& name) { mName = name; }
    virtual void SetDefaultValue(float value) { mDefault = value; }
    // Calls every listener with the given value; the stored value and changed flag stay.
    virtual void NotifyListenersWith(const ParamValue& value, uint32_t source);

    // Takes the value over (the source becomes the float 0.0), then notifies by the policy.
    void SetValue(ParamValue&& value, uint32_t source, NotifyPolicy policy);
    // Stores a copy and always notifies.
    void SetValueCopy(const ParamValue& value, uint32_t source);

    const std::string& GetUnit() const { return mUnit; }
    void SetUnit(const std::string& unit) { mUnit = unit; }
    const ParamItemList& GetItemList() const { return *mItemList; }
    // Whether the value changed since the listeners were last notified.
    bool IsChanged() const { return mChanged; }
    bool IsNotifying() const { return mNotifying; }
    std::size_t GetListenerCount() const { return mListeners.size(); }

protected:
    uint32_t mId;
    std::string mName;
    bool mIsList;
    std::unordered_set<IParamListener*> mListeners;
    const ParamItemList* mItemList; // never null; owned by the description
    std::string mUnit;
    bool mNotifying = false;
    bool mChanged = false;
    // Mutable: a VST parameter refreshes it from the host-side value whenever it is read.
    mutable ParamValue mValue;
    float mDefault;

private:
    void StoreChanged(const ParamValue& value);
    template <typename Call>
    void ForEachListener(Call&& call);
};
}
