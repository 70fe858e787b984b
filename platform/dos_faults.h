// A test knob of the emulated DOS: makes the n-th call of one kind fail as if DOS had refused
// it, so tests can walk a program through each of its failure paths in turn. A refused call
// changes nothing and answers with the carry set and the given error code in ax (bx 0: for a
// refused allocation, no memory left at all).
//
// It also counts the calls of each kind, so a test can learn how many there are to refuse.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/pc.h"

enum class DosCall : uint8_t { Open, Close, Read, Seek, Allocate, Free, Resize };

class DosFaults {
  public:
    static constexpr size_t KINDS = 7;

    // The `nth` call of `call` from now on fails with `error` (1 = the very next one); 0 takes a
    // pending refusal back. One refusal per kind is pending at a time.
    void refuse(DosCall call, uint32_t nth, uint16_t error) {
        kind(countdown_, call) = nth;
        kind(error_, call) = error;
    }

    // Calls of `call` made since the machine was built.
    uint64_t calls(DosCall call) const { return calls_[size_t(call)]; }

    // Counts the call; the refusal it must give, if this is the one.
    std::optional<DosResult> take(DosCall call) {
        ++kind(calls_, call);
        uint32_t& countdown = kind(countdown_, call);
        if (countdown == 0 || --countdown != 0) return std::nullopt;
        return DosResult{true, kind(error_, call), 0, 0};
    }

  private:
    template <class T>
    static T& kind(std::array<T, KINDS>& values, DosCall call) {
        return values[size_t(call)];
    }

    std::array<uint64_t, KINDS> calls_{};
    std::array<uint32_t, KINDS> countdown_{};
    std::array<uint16_t, KINDS> error_{};
};
