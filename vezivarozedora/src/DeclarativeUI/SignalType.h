#pragma once

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// The call signatures a signal and a slot may have; both ends of a connection must share one.
// Every signature returns nothing.
enum SignalType : int32_t
{
    e_void_void = 0,
    e_void_int = 1,
    e_void_int_int = 2,
    e_void_int_float = 3,
    e_void_string = 4,
    e_void_string_string = 5,
    e_void_string_int = 6,
    e_void_string_int_int = 7,
    e_void_double = 8,
    e_void_double_double = 9,
    e_void_double_int = 10,
};

inline constexpr int kSignalTypeCount = 11;

// The enumerator's name, as the connector's messages print it; "unknown" outside the table.
const char* SignalTypeName(SignalType type);

template <SignalType K>
struct SignalSignature;
template <> struct SignalSignature<e_void_void> { using Type = void(); };
template <> struct SignalSignature<e_void_int> { using Type = void(int); };
template <> struct SignalSignature<e_void_int_int> { using Type = void(int, int); };
template <> struct SignalSignature<e_void_int_float> { using Type = void(int, float); };
template <> struct SignalSignature<e_void_string> { using Type = void(const std::string&); };
template <> struct SignalSignature<e_void_string_string> { using Type = void(const std::string&, const std::string&); };
template <> struct SignalSignature<e_void_string_int> { using Type = void(const std::string&, int); };
template <> struct SignalSignature<e_void_string_int_int> { using Type = void(const std::string&, int, int); };
template <> struct SignalSignature<e_void_double> { using Type = void(double); };
template <> struct SignalSignature<e_void_double_double> { using Type = void(double, double); };
template <> struct SignalSignature<e_void_double_int> { using Type = void(double, int); };

// The signal object and the slot callable of a kind.
template <SignalType K>
using SignalOf = boost::signals2::signal<typename SignalSignature<K>::Type>;
template <SignalType K>
using SlotOf = std::function<typename SignalSignature<K>::Type>;

namespace Detail
{
template <typename Signature, int K = 0>
constexpr int KindOfSignature()
{
    if constexpr (K == kSignalTypeCount)
        return -1;
    else if constexpr (std::is_same_v<Signature, typename SignalSignature<static_cast<SignalType>(K)>::Type>)
        return K;
    else
        return KindOfSignature<Signature, K + 1>();
}
}

// The kind of a call signature; only the eleven signatures above have one.
template <typename Signature>
inline constexpr int kKindOf = Detail::KindOfSignature<Signature>();
}
