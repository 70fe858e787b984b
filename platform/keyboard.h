// Keyboard controller data port: the last scan code received.
//
// Ports:
//   0x60  read: the last byte the keyboard sent (set 1: make code, break = make | 0x80).
//         Reading does not remove it; every read returns it until the next byte arrives.
//         0 before any key.
//
// Bytes come from the host: live keys (key_down / key_up, or raw bytes for E0 prefixes) or a
// script of key events at retrace numbers, applied at the start of those retraces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/port_device.h"

// A key event of a script: at retrace number `retrace`, a press (make, then break one retrace
// later), a hold (make only) or a release (break only) of the key with set-1 code `scan_code`.
struct KeyEvent {
    enum class Kind { Press, Hold, Release };
    uint64_t retrace = 0;
    uint8_t scan_code = 0;
    Kind kind = Kind::Press;
};

class Keyboard : public PortDevice {
  public:
    static constexpr uint16_t DATA_PORT = 0x60;
    static constexpr uint8_t BREAK_BIT = 0x80;

    explicit Keyboard(std::vector<KeyEvent> script = {});

    void key_down(uint8_t scan_code) { receive(uint8_t(scan_code & ~BREAK_BIT)); }
    void key_up(uint8_t scan_code) { receive(uint8_t(scan_code | BREAK_BIT)); }
    void receive(uint8_t byte) { last_ = byte; }
    uint8_t last_scan_code() const { return last_; }

    // The machine calls this at the start of retrace `number`: breaks of presses made one
    // retrace earlier, then the script's events for this retrace in their order.
    void retrace_started(uint64_t number);

    uint8_t read(uint16_t port) override;
    void write(uint16_t port, uint8_t value) override;

  private:
    struct PendingBreak {
        uint64_t retrace;
        uint8_t scan_code;
    };

    std::vector<KeyEvent> script_;  // sorted by retrace, stable
    size_t next_event_ = 0;
    std::vector<PendingBreak> pending_breaks_;
    uint8_t last_ = 0;
};
