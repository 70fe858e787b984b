// The pitch of a stretch of sound that holds one steady note: the period at which it repeats,
// looked for near the period the note should have.
#pragma once

#include <optional>
#include <span>

// The fundamental frequency in Hz of `samples` (at `rate_hz`), searched within a fifth of an
// octave either side of `expected_hz`; nullopt when the stretch holds fewer than two periods or
// does not repeat. The best lag of the average squared difference is found near one period,
// then near the largest multiple of it that fits twice in the stretch, so the error of the
// estimate shrinks with the number of periods measured.
std::optional<double> estimate_frequency(std::span<const double> samples, double rate_hz,
                                         double expected_hz);
