// What a call that can fail gives back: its value, or the failure that stopped it. The one
// way failures come back, instead of a bool beside an out-parameter.
#pragma once

#include <utility>
#include <variant>

namespace zk_system {

// A failure on its way into a result: `return failed{why};`.
template <class Failure>
struct failed {
    Failure why;
};
template <class Failure>
failed(Failure) -> failed<Failure>;  // spelled out for compilers without deduction for aggregates

template <class Value, class Failure>
class result {
public:
    // Implicit, so that a call returns its value or failed{why} alike.
    result(Value value) : held_(std::in_place_index<0>, std::move(value)) {}
    result(failed<Failure> failure) : held_(std::in_place_index<1>, std::move(failure.why)) {}

    bool succeeded() const { return held_.index() == 0; }
    explicit operator bool() const { return succeeded(); }
    // Only when it succeeded.
    Value& value() { return std::get<0>(held_); }
    // Only when it failed.
    const Failure& failure() const { return std::get<1>(held_); }

private:
    std::variant<Value, Failure> held_;
};

}  // namespace zk_system
