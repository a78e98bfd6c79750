/*
 * Builds a named relay from an XML element: a signal sent to one of its slots is fanned out,
 * routed by index, renumbered, combined with others or stripped of its arguments, then sent on to
 * the slots of target components and actions. Create reads the attributes and the target children,
 * and RegisterModeSlots then checks them against the mode, binds the targets and registers the
 * incoming slots. At run time those slots reach the targets through CallAll, CallFirst or CallAt,
 * which all end in Call. The targets must be complete before the binding, which resolves them in
 * one go.
 */
#include "vezivarozedora/src/actions/SignalDispatcher.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/StringSplit.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace SigDK = SignalDispatcherKeywords;

namespace
{
const std::string kQuote = "\"";

// A placeholder's callable: the mode's target signature, doing nothing.
boost::any NoOp(SignalType kind)
{
    switch (kind)
    {
    case e_void_void: return SlotOf<e_void_void>([] {});
    case e_void_int: return SlotOf<e_void_int>([](int) {});
    case e_void_int_int: return SlotOf<e_void_int_int>([](int, int) {});
    case e_void_string: return SlotOf<e_void_string>([](const std::string&) {});
    case e_void_string_int: return SlotOf<e_void_string_int>([](const std::string&, int) {});
    case e_void_double: return SlotOf<e_void_double>([](double) {});
    case e_void_double_double: return SlotOf<e_void_double_double>([](double, double) {});
    case e_void_double_int: return SlotOf<e_void_double_int>([](double, int) {});
    // The pointer form of any_cast in Call gives null for an empty any, so such a target is
    // skipped.
    default: return {};
    }
}

// A sign, a space or an empty item is refused. "-1" therefore cannot be written in the XML, which
// leaves -1 free as the internal mark for "_".
bool IsIndexItem(const std::string& item)
{
    return item == "_" ||
           (!item.empty() && std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }));
}
}

// Nothing is validated here: an unknown mode or a wrong number of targets is reported by
// RegisterModeSlots.
SignalDispatcher::SignalDispatcher(const std::string& name, std::string mode, uint32_t generatedCount,
                                   std::vector<std::string> arguments)
    : ISmartComponentListener(name), mMode(std::move(mode)), mGeneratedCount(generatedCount),
      mArguments(std::move(arguments))
{
}

SignalDispatcher::~SignalDispatcher() = default;

std::vector<std::string> SignalDispatcher::SplitArguments(const std::string& text)
{
    // One leading comma is dropped, so ",2,0" is split as "2,0" and the first item is 2, not an
    // empty one that CheckArguments would refuse.
    const std::string_view arguments(text);
    return StringSplit::Split(arguments.substr(!text.empty() && text.front() == ',' ? 1 : 0), ',');
}

std::unique_ptr<SignalDispatcher> SignalDispatcher::Create(rapidxml::xml_node<char>* element, const std::string& name,
                                                           XMLReadContext& context)
{
    const std::string mode = xml_tools::RequiredAttributeValue(element, SigDK::kSlotTransfered.c_str());

    uint32_t count = 0;
    if (const auto* attribute = element->first_attribute(SigDK::kNbGeneratedSlots.c_str()))
    {
        const double value = ArithmeticExpression::evaluate(xml_tools::AttributeValue(attribute),
                                                            context.mNumericConstants);
        // The count is unsigned: a negative value would ask for some four billion slots.
        const double truncated = std::trunc(value);
        // The negated range also refuses NaN, for which both comparisons are false. A value of 3.9
        // counts as 3, and -0.5 truncates to zero and is accepted.
        if (!(truncated >= 0.0 && truncated <= static_cast<double>(kMaxGeneratedSlots)))
            VELMORA_THROW("SignalDispatcher " + name + ": attribute " + SigDK::kNbGeneratedSlots + " must be between 0 and " +
                          std::to_string(kMaxGeneratedSlots) + " instead of " + xml_tools::AttributeValue(attribute));
        count = static_cast<uint32_t>(truncated);
    }

    std::vector<std::string> arguments;
    if (const auto* attribute = element->first_attribute(SigDK::kArguments.c_str()))
        arguments = SplitArguments(xml_tools::AttributeValue(attribute));

    // The unique_ptr owns the dispatcher while the children are read, so a throw from here on
    // destroys it with whatever it had gathered.
    auto dispatcher = std::make_unique<SignalDispatcher>(name, mode, count, std::move(arguments));

    UIBuilderUtils::ExpandMacroNodes(
        element, context,
        [&](rapidxml::xml_node<char>* child) {
            const std::string childName = xml_tools::NameOf(child);
            if (childName != SigDK::kTarget)
                VELMORA_THROW("[SIGNAL DISPATCHER] Unknown node " + childName);
            DispatchTarget target;
            const auto* title = child->first_attribute("title");
            if (title == nullptr)
            {
                // A bare child is a placeholder: it takes up a place among the targets, so its
                // index is valid but does nothing, and it counts in the checks on the number of
                // children.
                if (child->first_attribute() != nullptr)
                    VELMORA_THROW("SignalDispatcher : a child with no title can't have any attributes");
                dispatcher->AddTarget(std::move(target));
                return;
            }
            target.mComponent =
                UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(title), context.mTextConstants);
            // Components come before actions: an action is looked up only when no component of
            // that name exists or its entry is null.
            if (const auto found = context.mComponents.find(target.mComponent);
                found != context.mComponents.end() && found->second != nullptr)
                target.mRegistry = found->second;
            else
            {
                const auto action = context.mActions.find(target.mComponent);
                if (action == context.mActions.end() || action->second == nullptr)
                    VELMORA_THROW("The SignalDispatcher target component " + target.mComponent + " has not been found.");
                // An action need not have slots, hence the cast. A null result must be refused
                // here, because BindTargets takes a null registry for a placeholder and the target
                // would silently do nothing.
                target.mRegistry = dynamic_cast<Slots*>(action->second);
                if (target.mRegistry == nullptr)
                    VELMORA_THROW("The SignalDispatcher target component " + target.mComponent + " has no slots.");
            }
            // Just the slot's name is kept at this point; BindTargets looks it up and checks its
            // signature.
            target.mSlot = UIBuilderUtils::GetRequiredAttribute("slot", child, nullptr, context.mTextConstants, "");
            dispatcher->AddTarget(std::move(target));
        },
        0);

    // Has to follow the loop over the children: the number of targets is checked and their slots
    // are resolved here, so a target added later would stay unbound.
    dispatcher->RegisterModeSlots();
    return dispatcher;
}

// ---- Build checks ----

void SignalDispatcher::CheckNoArguments() const
{
    // The modes that call this never read the list, so giving one is reported instead of being
    // ignored.
    if (!mArguments.empty())
        VELMORA_THROW("SignalDispatcher " + GetName() + ": " + kQuote + SigDK::kArguments + kQuote +
                      " are useless for slot " + mMode);
}

void SignalDispatcher::CheckAtMostOneTarget() const
{
    // No target at all is accepted: CallFirst then does nothing.
    if (mTargets.size() > 1)
        VELMORA_THROW("The SignalDispatcher " + GetName() + " cannot have more than one child for slot " + mMode);
}

void SignalDispatcher::CheckGeneratedAndTargets() const
{
    // Without a count no input slot would be registered, and without a target the combined result
    // would go nowhere.
    if (mGeneratedCount == 0)
        VELMORA_THROW("SignalDispatcher " + GetName() + ": slot " + mMode + " requires a 'nb-generated-slots' attribute");
    if (mTargets.empty())
        VELMORA_THROW("The SignalDispatcher " + GetName() + " must have at least one child for slot " + mMode);
}

void SignalDispatcher::CheckArguments()
{
    if (mArguments.empty())
        VELMORA_THROW("SignalDispatcher " + GetName() + ": must have an " + kQuote + SigDK::kArguments + kQuote +
                      " attribute for slot " + mMode);
    // Besides checking, this fills the table that MapIndex reads, so the reindex modes must call
    // it before their slot can be used.
    mMappedArguments.clear();
    for (const std::string& item : mArguments)
    {
        if (!IsIndexItem(item))
            VELMORA_THROW("SignalDispatcher " + GetName() + ": bad argument " + kQuote + item + kQuote + "  for " +
                          mMode + ". Expected integer or " + kQuote + "_" + kQuote + ".");
        // The position is the incoming index and the item the outgoing one: "2,_,0" gives {2, -1,
        // 0}, so 0 becomes 2, 1 is swallowed and 2 becomes 0. A number too big for an int is
        // clamped to INT_MAX, since strtoll itself stops at the largest long long.
        if (item == "_")
            mMappedArguments.push_back(-1);
        else
            mMappedArguments.push_back(
                static_cast<int>(std::min<long long>(std::strtoll(item.c_str(), nullptr, 10), INT_MAX)));
    }
}

void SignalDispatcher::CheckExactlyOneTarget() const
{
    // A placeholder counts as the one child.
    if (mTargets.size() != 1)
        VELMORA_THROW("The SignalDispatcher " + GetName() + " must have exactly one child for slot " + mMode);
}

void SignalDispatcher::CheckNoGeneratedCount() const
{
    // These modes register their slot under the bare mode name, with no numbered variants for a
    // count to act on.
    if (mGeneratedCount != 0)
        VELMORA_THROW("SignalDispatcher " + GetName() + ": slot " + mMode + " doesn't use 'nb-generated-slots' attribute.");
}

void SignalDispatcher::BindTargets(SignalType kind, const char* text)
{
    // Resolves each real target to a callable and insists on the one signature the mode sends. The
    // text argument serves the error message alone; kind decides.
    for (DispatchTarget& target : mTargets)
    {
        if (target.mRegistry == nullptr)
            continue;
        SignalSlotRecord record;
        if (!target.mRegistry->GetSlot(target.mSlot, record))
            VELMORA_THROW("The SignalDispatcher " + GetName() + " cannot connect to unknown slot " + target.mSlot +
                          " for component " + target.mComponent);
        target.mKind = record.mType;
        target.mCallable = record.mHandle;
        // Kept beside the callable so that Call can tell whether the target still exists, as the
        // dispatcher does not own it.
        target.mAlive = target.mRegistry->GetLifetime();
        if (record.mType != kind)
            VELMORA_THROW("The SignalDispatcher " + GetName() + " should connect to a slot " + text + " for component " +
                          target.mComponent);
    }
    for (DispatchTarget& target : mTargets)
        if (target.mRegistry == nullptr)
        {
            // Placeholders get the expected kind and a callable that does nothing, so they pass
            // through Call like a bound target.
            target.mKind = kind;
            target.mCallable = NoOp(kind);
        }
}

// ---- Calls ----

template <SignalType Kind, typename... Args>
void SignalDispatcher::Call(const DispatchTarget& target, Args&&... args)
{
    // The lifetime is tested before the callable is touched, as the callable may refer to the
    // deleted target. A placeholder has no registry and so no lifetime to test.
    if (target.mKind != Kind || (target.mRegistry != nullptr && target.mAlive.expired()))
        return;
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, and the
    // second test keeps an empty function from being called.
    if (const auto* callable = boost::any_cast<SlotOf<Kind>>(&target.mCallable); callable != nullptr && *callable)
        (*callable)(std::forward<Args>(args)...);
}

template <SignalType Kind, typename... Args>
void SignalDispatcher::CallAll(Args&&... args) const
{
    // The arguments are deliberately passed as they are, not forwarded: a forwarded temporary
    // could be moved from by the first target and reach the next one empty.
    for (const DispatchTarget& target : mTargets)
        Call<Kind>(target, args...);
}

template <SignalType Kind, typename... Args>
void SignalDispatcher::CallFirst(Args&&... args) const
{
    // Without a target nothing is called.
    if (!mTargets.empty())
        Call<Kind>(mTargets.front(), std::forward<Args>(args)...);
}

template <SignalType Kind, typename... Args>
void SignalDispatcher::CallAt(int index, Args&&... args) const
{
    // The sign is tested first, because a negative index cast to size_t would turn into a huge
    // one. A bad index is logged and the signal dropped, as this runs when a signal arrives and
    // not at build time.
    if (index < 0 || static_cast<std::size_t>(index) >= mTargets.size())
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "The SignalDispatcher ", GetName(), " doesnt have children index ",
                                 std::to_string(index));
        return;
    }
    Call<Kind>(mTargets[static_cast<std::size_t>(index)], std::forward<Args>(args)...);
}

bool SignalDispatcher::MapIndex(int index, int& mapped) const
{
    // Widened as unsigned, so a negative index is out of range too.
    const uint64_t wide = static_cast<uint64_t>(static_cast<int64_t>(index));
    const auto outOfRange = [&] {
        CLog::GetInstance()->Log("gui", CLog::kError, "Index ", std::to_string(wide), " out of range for SignalDispatcher ",
                                 GetName(), mMode == SigDK::kReindexInt1 ? " in Reindex_IdxFirst mode." : " in Reindex mode.");
        return false;
    };
    // An index of -1 widens to 18446744073709551615, fails this test and appears in the log as
    // that number.
    if (wide >= mMappedArguments.size())
        return outOfRange();
    mapped = mMappedArguments[static_cast<std::size_t>(wide)];
    // A "_" item drops the signal on purpose, so nothing is logged, unlike for an index past the
    // table.
    if (mapped < 0)
        return false;
    if (mTargets.empty())
        return outOfRange();
    // The mapped number is an argument for the single target, not a position in mTargets, so it is
    // not compared with the number of targets.
    return true;
}

void SignalDispatcher::SetInput(std::size_t input, int value, bool isAnd, bool withValue)
{
    mInputs[input] = value;
    // The last cell holds the previous result and not an input, so it is left out of the test.
    const auto end = mInputs.end() - 1;
    const bool result = isAnd ? std::all_of(mInputs.begin(), end, [](int32_t v) { return v > 0; })
                              : std::any_of(mInputs.begin(), end, [](int32_t v) { return v > 0; });
    const int32_t last = mInputs.back();
    // Signals go out on a change of result only. INT32_MIN means that nothing has been computed
    // yet, so the first input always gets past this test, even with a false result.
    if (result == (last > 0) && last != INT32_MIN)
        return;
    // Stored before the calls, so a target that feeds an input back is compared with the new
    // result. With two inputs in "and" mode, setting input 0 to 1 sends 0, setting input 1 to 1
    // sends 1, and setting input 1 to 5 sends nothing.
    mInputs.back() = result ? 1 : 0;
    if (withValue)
        CallAll<e_void_int>(result ? 1 : 0);
    else if (result)
        CallAll<e_void_void>();
}

void SignalDispatcher::RegisterCombination(const std::string& prefix, bool isAnd, bool withValue)
{
    // One cell per input plus a last one for the previous result: a count of 3 gives 4 cells. The
    // inputs start at 0, that is false.
    mInputs.assign(mGeneratedCount + 1u, 0);
    mInputs.back() = INT32_MIN;
    for (uint32_t i = 0; i < mGeneratedCount; ++i)
    {
        const std::size_t input = i;
        RegisterSlot<e_void_int>(prefix + "_" + std::to_string(i),
                                 [this, input, isAnd, withValue](int v) { SetInput(input, v, isAnd, withValue); });
        // The inverted slot writes the same cell as the plain one with the same number, so the
        // later call wins. Here 0 gives 1 and any other value, negative ones included, gives 0.
        RegisterSlot<e_void_int>(prefix + "Not_" + std::to_string(i), [this, input, isAnd, withValue](int v) {
            SetInput(input, v == 0 ? 1 : 0, isAnd, withValue);
        });
    }
}

template <SignalType Kind>
void SignalDispatcher::RegisterReemit()
{
    RegisterSlot<e_void_void>(SigDK::kReemit, [this] {
        // Before the first value there is nothing to repeat, and sending the initial contents
        // would look like a real signal.
        if (!mHasValue)
            return;
        if constexpr (Kind == e_void_int)
            CallAll<e_void_int>(mLastInt);
        else if constexpr (Kind == e_void_string)
            CallAll<e_void_string>(mLastString);
        else if constexpr (Kind == e_void_double)
            CallAll<e_void_double>(mLastDouble);
        else
            CallAll<e_void_double_double>(mLastDouble1, mLastDouble2);
    });
}

void SignalDispatcher::RegisterModeSlots()
{
    // Each branch checks, binds and registers for one mode or family of modes. The lambdas look at
    // mTargets when they are called, not when they are registered, and capture this, so they must
    // not outlive the dispatcher.
    const std::string& m = mMode;
    if (m == SigDK::kTransfertVoidToChildren)
    {
        CheckNoArguments();
        BindTargets(e_void_void, "void(void)");
        RegisterSlot<e_void_int>(m, [this](int index) { CallAt<e_void_void>(index); });
    }
    else if (m == SigDK::kTransfertIntToChildren)
    {
        CheckNoArguments();
        BindTargets(e_void_int, "void(int)");
        // The slot receives the value first and the index second; CallAt wants the index first.
        RegisterSlot<e_void_int_int>(m, [this](int value, int index) { CallAt<e_void_int>(index, value); });
    }
    else if (m == SigDK::kTransfertStringToChildren)
    {
        CheckNoArguments();
        BindTargets(e_void_string, "void(string)");
        RegisterSlot<e_void_string_int>(m, [this](const std::string& text, int index) {
            CallAt<e_void_string>(index, text);
        });
    }
    else if (m == SigDK::kSignalAllVoid)
    {
        CheckNoArguments();
        BindTargets(e_void_void, "void(void)");
        RegisterSlot<e_void_void>(m, [this] { CallAll<e_void_void>(); });
    }
    else if (m == SigDK::kSignalAllInt)
    {
        CheckNoArguments();
        BindTargets(e_void_int, "void(int)");
        // The value is stored before the calls, so a re-emission set off by one of the targets
        // already repeats the new value.
        RegisterSlot<e_void_int>(m, [this](int value) {
            mLastInt = value;
            mHasValue = true;
            CallAll<e_void_int>(value);
        });
        RegisterReemit<e_void_int>();
    }
    else if (m == SigDK::kSignalAllString)
    {
        CheckNoArguments();
        BindTargets(e_void_string, "void(string)");
        RegisterSlot<e_void_string>(m, [this](const std::string& text) {
            mLastString = text;
            mHasValue = true;
            CallAll<e_void_string>(mLastString);
        });
        RegisterReemit<e_void_string>();
    }
    else if (m == SigDK::kSignalAllDouble)
    {
        CheckNoArguments();
        BindTargets(e_void_double, "void(double)");
        RegisterSlot<e_void_double>(m, [this](double value) {
            mLastDouble = value;
            mHasValue = true;
            CallAll<e_void_double>(value);
        });
        RegisterReemit<e_void_double>();
    }
    else if (m == SigDK::kSignalAllDoubleDouble)
    {
        CheckNoArguments();
        BindTargets(e_void_double_double, "void(double, double)");
        // Both numbers are stored together, since a re-emission sends them as a pair.
        RegisterSlot<e_void_double_double>(m, [this](double a, double b) {
            mLastDouble1 = a;
            mLastDouble2 = b;
            mHasValue = true;
            CallAll<e_void_double_double>(a, b);
        });
        RegisterReemit<e_void_double_double>();
    }
    else if (m == SigDK::kVoidAddIdx || m == SigDK::kStringAddIdx || m == SigDK::kDoubleAddIdx)
    {
        CheckNoArguments();
        CheckAtMostOneTarget();
        // A count of 3 registers three slots, the mode name followed by _0, _1 and _2, each adding
        // its own number to the call. A count of 0 registers none.
        for (uint32_t i = 0; i < mGeneratedCount; ++i)
        {
            const int index = static_cast<int>(i);
            const std::string name = m + "_" + std::to_string(i);
            if (m == SigDK::kVoidAddIdx)
                RegisterSlot<e_void_void>(name, [this, index] { CallFirst<e_void_int>(index); });
            else if (m == SigDK::kStringAddIdx)
                RegisterSlot<e_void_string>(name, [this, index](const std::string& text) {
                    CallFirst<e_void_string_int>(text, index);
                });
            else
                RegisterSlot<e_void_double>(name, [this, index](double x) { CallFirst<e_void_double_int>(x, index); });
        }
        // The target receives the index on top of what the slot was given, so its signature has
        // one int more than the incoming one. Binding after the registration works because the
        // lambdas read the target at call time.
        if (m == SigDK::kVoidAddIdx)
            BindTargets(e_void_int, "void(int)");
        else if (m == SigDK::kStringAddIdx)
            BindTargets(e_void_string_int, "void(string,int)");
        else
            BindTargets(e_void_double_int, "void(double,int)");
    }
    else if (m == SigDK::kAnd || m == SigDK::kAndVoid || m == SigDK::kOr || m == SigDK::kOrVoid)
    {
        const bool isAnd = m == SigDK::kAnd || m == SigDK::kAndVoid;
        const bool withValue = m == SigDK::kAnd || m == SigDK::kOr;
        CheckNoArguments();
        if (withValue)
            BindTargets(e_void_int, "void(int)");
        else
            BindTargets(e_void_void, "void(void)");
        CheckGeneratedAndTargets();
        // The void modes take the prefix of their counterparts with a value, so their slots are
        // not named after the mode itself.
        RegisterCombination(isAnd ? SigDK::kAnd : SigDK::kOr, isAnd, withValue);
    }
    else if (m == SigDK::kReindexVoid || m == SigDK::kReindexInt1 || m == SigDK::kReindexInt2 || m == SigDK::kReindexString)
    {
        // One target is enough, because the renumbered index is handed to it as an argument and
        // does not choose between children.
        CheckAtMostOneTarget();
        CheckArguments();
        if (m == SigDK::kReindexVoid)
        {
            BindTargets(e_void_int, "void(int)");
            RegisterSlot<e_void_int>(m, [this](int index) {
                int mapped = 0;
                if (MapIndex(index, mapped))
                    CallFirst<e_void_int>(mapped);
            });
        }
        else if (m == SigDK::kReindexInt1)
        {
            BindTargets(e_void_int_int, "void(int,int)");
            // The index comes first here and is renumbered, while the value passes unchanged.
            RegisterSlot<e_void_int_int>(m, [this](int index, int value) {
                int mapped = 0;
                if (MapIndex(index, mapped))
                    CallFirst<e_void_int_int>(mapped, value);
            });
        }
        else if (m == SigDK::kReindexInt2)
        {
            BindTargets(e_void_int_int, "void(int,int)");
            // The same signature as above, but the second argument is the index to renumber.
            RegisterSlot<e_void_int_int>(m, [this](int value, int index) {
                int mapped = 0;
                if (MapIndex(index, mapped))
                    CallFirst<e_void_int_int>(value, mapped);
            });
        }
        else
        {
            BindTargets(e_void_string_int, "void(string,int)");
            RegisterSlot<e_void_string_int>(m, [this](const std::string& text, int index) {
                int mapped = 0;
                if (MapIndex(index, mapped))
                    CallFirst<e_void_string_int>(text, mapped);
            });
        }
    }
    else if (m == SigDK::kDropInt || m == SigDK::kDropIntInt || m == SigDK::kDropString)
    {
        CheckNoArguments();
        CheckExactlyOneTarget();
        BindTargets(e_void_void, "void()");
        CheckNoGeneratedCount();
        // The arguments are discarded, which lets a signal that carries data drive a slot that
        // takes none.
        if (m == SigDK::kDropInt)
            RegisterSlot<e_void_int>(m, [this](int) { CallFirst<e_void_void>(); });
        else if (m == SigDK::kDropIntInt)
            RegisterSlot<e_void_int_int>(m, [this](int, int) { CallFirst<e_void_void>(); });
        else
            RegisterSlot<e_void_string>(m, [this](const std::string&) { CallFirst<e_void_void>(); });
    }
    else if (m == SigDK::kDropStringInt)
    {
        // Every target must take no arguments, as the string and the int are both dropped before
        // the call.
        BindTargets(e_void_void, "void()");
        CheckNoGeneratedCount();
        // One registration per target: the registry keeps the first and refuses the others.
        for (std::size_t i = 0; i < mTargets.size(); ++i)
            RegisterSlot<e_void_string_int>(m, [this, i](const std::string&, int) { Call<e_void_void>(mTargets[i]); });
    }
    else
        VELMORA_THROW("The SignalDispatcher " + GetName() + " cannot handle slot " + mMode);
}
}
