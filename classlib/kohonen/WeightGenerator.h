#pragma once
#include <cstdint>

// The generator of random initial weights: state = state x 214013 + 2531011 (mod 2^32), each
// draw (state >> 16) & 0x7FFF (0..32767). A generator made with the default state draws what a
// fresh thread's generator draws (41, 18467, 6334, ...), so a caller that owns one gets the
// same weights in every run and on every thread, without resetting anything shared.
class WeightGenerator {
  public:
    static constexpr std::uint32_t FIRST_STATE = 1;

    explicit WeightGenerator(std::uint32_t state = FIRST_STATE) : State_(state) {}

    int Next() {
        State_ = State_ * 214013u + 2531011u;
        return static_cast<int>((State_ >> 16) & 0x7FFF);
    }
    std::uint32_t State() const { return State_; }

  private:
    std::uint32_t State_;
};
