/*
 * Plays scripted key events into last_, the single byte the port returns, as retraces start; each
 * new byte replaces the one before.
 */
#include "platform/keyboard.h"

#include <algorithm>

Keyboard::Keyboard(std::vector<KeyEvent> script) : script_(std::move(script)) {
    // Sorted so that next_event_ can move through the script once, never going back.
    std::stable_sort(script_.begin(), script_.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.retrace < b.retrace; });
}

void Keyboard::retrace_started(uint64_t number) {
    // Due breaks go before new events; otherwise an old break would hide the make code of a key
    // pressed at this retrace.
    if (!pending_breaks_.empty()) {
        std::vector<PendingBreak> later;
        for (const PendingBreak& pending : pending_breaks_) {
            if (pending.retrace <= number) {
                key_up(pending.scan_code);
            } else {
                later.push_back(pending);
            }
        }
        pending_breaks_ = std::move(later);
    }
    for (; next_event_ < script_.size() && script_[next_event_].retrace <= number; ++next_event_) {
        const KeyEvent& event = script_[next_event_];
        switch (event.kind) {
            case KeyEvent::Kind::Press:
                key_down(event.scan_code);
                // A press at retrace 5 queues its break for 6, leaving the program time to read
                // the make code.
                pending_breaks_.push_back({number + 1, event.scan_code});
                break;
            case KeyEvent::Kind::Hold:
                key_down(event.scan_code);
                break;
            case KeyEvent::Kind::Release:
                key_up(event.scan_code);
                break;
        }
    }
}

uint8_t Keyboard::read(uint16_t) {
    return last_;
}

void Keyboard::write(uint16_t, uint8_t) {}
