// Dispatch bodies derived from a C++ member's own signature: the member's
// parameter and result types give the table entry's VARTYPEs and the call
// that reads the (already coerced) arguments and stores the result.
//
//   C++ type                          VARTYPE
//   LONG / int / std::int32_t         VT_I4
//   std::uint32_t / DWORD             VT_I4 (the same 32 bits)
//   short / SHORT                     VT_I2
//   BYTE                              VT_UI1
//   double                            VT_R8
//   bool                              VT_BOOL   (BOOL is an int: VT_I4)
//   const char*, std::string          VT_BSTR   (a result string is copied)
//   LONG*, const LONG*                VT_BYREF | VT_I4 (the caller's storage)
//   void (result)                     VT_EMPTY
//   PfDispStatus (result)             VT_EMPTY; S_OK when done, else S_FALSE
//
// A type without a mapping does not compile.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "pf/dispatch_table.h"

// The result of a member that answers no value but tells its caller whether
// it did what was asked: S_OK when it did, S_FALSE when not.
struct PfDispStatus {
  bool done = false;
};

// How one C++ type travels through dispatch: its VARTYPE, how a coerced
// argument of that type is read and how a result of that type is stored.
template <class T>
struct PfDispType;

// A type that one PfDispCall reader gives and one PfDispCall writer stores.
template <class T, VARTYPE kVarType, auto kRead, auto kStore>
struct PfDispPlainType {
  static constexpr VARTYPE kType = kVarType;
  static T Arg(const PfDispCall& call, UINT i) { return static_cast<T>((call.*kRead)(i)); }
  static HRESULT Return(PfDispCall& call, T value) {
    (call.*kStore)(value);
    return S_OK;
  }
};

template <>
struct PfDispType<std::int32_t> : PfDispPlainType<std::int32_t, VT_I4, &PfDispCall::I4, &PfDispCall::ReturnI4> {};

template <>
struct PfDispType<std::uint32_t> {
  static constexpr VARTYPE kType = VT_I4;
  static std::uint32_t Arg(const PfDispCall& call, UINT i) { return static_cast<std::uint32_t>(call.I4(i)); }
  static HRESULT Return(PfDispCall& call, std::uint32_t value) {
    call.ReturnI4(static_cast<LONG>(value));
    return S_OK;
  }
};

template <>
struct PfDispType<std::int16_t> : PfDispPlainType<std::int16_t, VT_I2, &PfDispCall::I2, &PfDispCall::ReturnI2> {};

template <>
struct PfDispType<std::uint8_t> : PfDispPlainType<std::uint8_t, VT_UI1, &PfDispCall::UI1, &PfDispCall::ReturnUI1> {};

template <>
struct PfDispType<double> : PfDispPlainType<double, VT_R8, &PfDispCall::R8, &PfDispCall::ReturnR8> {};

template <>
struct PfDispType<bool> : PfDispPlainType<bool, VT_BOOL, &PfDispCall::Bool, &PfDispCall::ReturnBool> {};

template <>
struct PfDispType<const char*> : PfDispPlainType<const char*, VT_BSTR, &PfDispCall::Str, &PfDispCall::ReturnStr> {};

template <>
struct PfDispType<std::string> {
  static constexpr VARTYPE kType = VT_BSTR;
  static std::string Arg(const PfDispCall& call, UINT i) { return call.Str(i); }
  static HRESULT Return(PfDispCall& call, const std::string& value) {
    call.ReturnStr(value.c_str());
    return S_OK;
  }
};

template <>
struct PfDispType<std::int32_t*> {
  static constexpr VARTYPE kType = static_cast<VARTYPE>(VT_BYREF | VT_I4);
  static std::int32_t* Arg(const PfDispCall& call, UINT i) { return call.I4Ref(i); }
};

// An array the member only reads.
template <>
struct PfDispType<const std::int32_t*> {
  static constexpr VARTYPE kType = static_cast<VARTYPE>(VT_BYREF | VT_I4);
  static const std::int32_t* Arg(const PfDispCall& call, UINT i) { return call.I4Ref(i); }
};

template <>
struct PfDispType<void> {
  static constexpr VARTYPE kType = VT_EMPTY;
};

template <>
struct PfDispType<PfDispStatus> {
  static constexpr VARTYPE kType = VT_EMPTY;
  static HRESULT Return(PfDispCall&, PfDispStatus status) { return status.done ? S_OK : S_FALSE; }
};

// A parameter or result as the mapping sees it: by value, without const or
// reference (a `const std::string&` parameter travels as std::string).
template <class T>
using PfDispPlain = PfDispType<std::remove_cvref_t<T>>;

// The parts of a member function's type.
template <class M>
struct PfDispSignature;

template <class C, class R, class... A>
struct PfDispSignature<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  using Params = std::tuple<A...>;
};

template <class C, class R, class... A>
struct PfDispSignature<R (C::*)(A...) const> : PfDispSignature<R (C::*)(A...)> {
  using Class = const C;
};

// A function type's parameter VARTYPEs in declaration order and its result
// (a member function's, or a plain signature such as `bool(const char*)`).
template <class F>
struct PfDispParams;

template <class R, class... A>
struct PfDispParams<R(A...)> {
  using Result = R;
  static constexpr VARTYPE kResultType = PfDispPlain<R>::kType;
  static std::vector<VARTYPE> Types() { return {PfDispPlain<A>::kType...}; }
};

template <class C, class R, class... A>
struct PfDispParams<R (C::*)(A...)> : PfDispParams<R(A...)> {};

template <class C, class R, class... A>
struct PfDispParams<R (C::*)(A...) const> : PfDispParams<R(A...)> {};

// Calls `Member` on `object` with the call's arguments and stores its result.
template <auto Member, class Object, std::size_t... I>
HRESULT PfDispCallMember(Object* object, PfDispCall& call, std::index_sequence<I...>) {
  using Sig = PfDispSignature<decltype(Member)>;
  using Result = typename Sig::Result;
  if constexpr (std::is_void_v<Result>) {
    (object->*Member)(PfDispPlain<std::tuple_element_t<I, typename Sig::Params>>::Arg(call, I)...);
    return S_OK;
  } else {
    return PfDispPlain<Result>::Return(
        call, (object->*Member)(PfDispPlain<std::tuple_element_t<I, typename Sig::Params>>::Arg(call, I)...));
  }
}

// A body that calls `Member` on `self`, which Invoke is given as a `Base*`
// to an `Object` (by default the class that declares the member; a class
// derived from it where the member comes from a base other than `Base`).
template <auto Member, class Base = typename PfDispSignature<decltype(Member)>::Class,
          class Object = typename PfDispSignature<decltype(Member)>::Class>
PfDispFn PfDispBody() {
  using Sig = PfDispSignature<decltype(Member)>;
  return [](void* self, PfDispCall& call) {
    auto* object = static_cast<Object*>(static_cast<Base*>(self));
    return PfDispCallMember<Member>(object, call, std::make_index_sequence<std::tuple_size_v<typename Sig::Params>>());
  };
}

// A body that answers `value` whatever its arguments are (the table still
// coerces them to the parameter types of signature F).
template <class F>
PfDispFn PfDispConstantBody(typename PfDispParams<F>::Result value) {
  return [value](void*, PfDispCall& call) { return PfDispPlain<typename PfDispParams<F>::Result>::Return(call, value); };
}
