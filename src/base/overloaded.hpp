#pragma once
// A visitor from lambdas: std::visit(overloaded{[](const A&) {...}, ...}, v).
// A variant alternative without an arm is a compile error.

namespace vesk {

template <class... F>
struct overloaded : F... {
  using F::operator()...;
};
template <class... F>
overloaded(F...) -> overloaded<F...>;

}  // namespace vesk
