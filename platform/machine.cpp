// The machine: devices on one bus, one virtual clock, and the rules by which time passes.
//
// Time moves only inside machine calls (every Pc call), and only so:
// - each port access costs one PIT input clock; everything else is free;
// - a read of input status 1 (0x3DA) straight after another one, with no machine call between,
//   is a program polling the retrace bit: the clock first jumps to one PIT clock before the bit
//   next changes, or before the next timer interrupt is raised if that comes first and could be
//   delivered (interrupts allowed, none in service), so the read itself lands on that moment;
// - idle() moves to the next timer interrupt and runs it.
// A timer interrupt is raised at every period (the PIT's exact rate) and delivered at the
// start of a machine call, at most one per call, while interrupts are allowed and none is in
// service; its handler runs inside that call with interrupts held off. At equal times a timer
// period comes before a retrace edge.
#include "platform/machine.h"

#include <algorithm>

#include "platform/bios.h"
#include "platform/device_registry.h"
#include "platform/dos_files.h"
#include "platform/dos_memory.h"
#include "platform/dos_process.h"
#include "platform/expansion_cards.h"
#include "platform/game_port.h"
#include "platform/handler_table.h"
#include "platform/io_bus.h"
#include "platform/machine_clock.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/text_console.h"
#include "platform/vga.h"

struct Machine::Impl {
    Impl(Machine& machine, MachineConfig configuration)
        : config(std::move(configuration)),
          pit(clock),
          vga(machine),
          keyboard(config.key_script),
          bios(machine),
          text_console(machine, vga),
          arena(machine, DosProcess::FIRST_MCB, DosProcess::ARENA_END),
          process(machine, arena, config.environment, config.program_path),
          files(config.dos_directory) {
        devices.claim_ports(Pic::COMMAND_PORT, Pic::PORT_COUNT, pic);
        devices.claim_ports(Pit::FIRST_PORT, Pit::PORT_COUNT, pit);
        devices.claim_ports(Keyboard::DATA_PORT, 1, keyboard);
        devices.claim_ports(GamePort::FIRST_PORT, GamePort::PORT_COUNT, game_port);
        devices.claim_ports(Vga::PEL_MASK_PORT, 4, vga);  // the PEL mask and the DAC's three ports
        devices.claim_ports(Vga::INPUT_STATUS_PORT, 1, vga);
        // A card reads the time from `clock`, brings its own output up to date and asks
        // `devices` for what else it needs of the machine.
        cards.fit(config, clock, devices);
        next_event_at = next_event();
    }

    // --- Time.
    //
    // The clock moves at every port access, millions of times a virtual minute, while timer
    // periods and retrace edges come about every hundred accesses. So the next of them is kept
    // in `next_event_at`, a move that stays before it is a compare and a store, inline, and
    // the events are handled out of line. It is worked out again wherever the events move:
    // after each one is handled and after every write that reaches the PIT.

    // The next moment something happens by itself: a timer period or a retrace edge.
    VirtualTime next_event() const { return std::min(pit.next_period(), vga.next_edge()); }

    void advance_to(VirtualTime time) {
        if (time < next_event_at) {
            clock.set(time);
            return;
        }
        advance_through_events(time);
    }

    // Raises every timer period and crosses every retrace edge up to `time`, in time order.
    // At equal times the period comes first.
    [[gnu::noinline]] void advance_through_events(VirtualTime time) {
        while (next_event_at <= time) {
            if (pit.next_period() == next_event_at) {
                raise_period();
            } else {
                clock.set(next_event_at);
                const bool retrace_begins = vga.cross_edge();
                // Kept up to date first: a frame sink may end the run by throwing.
                next_event_at = next_event();
                if (retrace_begins) retrace_started();
            }
        }
        clock.set(time);
    }

    // The timer period at next_event_at, which comes before the next retrace edge.
    void raise_period() {
        const VirtualTime period = pit.next_period();
        clock.set(period);
        pit.period_raised();
        next_event_at = next_event();
        ++raised;
        pic.raise_timer();
        // Raised periods follow the rate exactly, delivered or not, so a device paced by them
        // (a DAC sampled at each) stays steady even when the program loses interrupts.
        devices.timer_period_raised(period);
    }

    void charge_port_access() { advance_to(clock.now() + PIT_CLOCK_UNITS); }

    void retrace_started() {
        uint64_t number = vga.retraces() - 1;
        keyboard.retrace_started(number);
        if (!frame_sink) return;
        frame->number = number;
        frame->time = clock.now();
        vga.capture(*frame);
        frame_sink(*frame);
    }

    // --- Ports.
    //
    // Nearly every access only lets time pass: no interrupt is waiting to be delivered and the
    // access ends before the next event. Then it is a store to the clock and the device's own
    // work, with nothing to save or restore around it; any other access goes the long way.

    bool quiet_access(VirtualTime end) const { return !timer_due() && end < next_event_at; }

    uint8_t in(uint16_t port) {
        const VirtualTime end = clock.now() + PIT_CLOCK_UNITS;
        // Input status has its own rules (the retrace poll), so it always goes the long way.
        if (port == Vga::INPUT_STATUS_PORT || !quiet_access(end)) return in_the_long_way(port);
        polling_status = false;
        clock.set(end);
        return route_read(port);
    }

    [[gnu::noinline]] uint8_t in_the_long_way(uint16_t port) {
        if (port == Vga::INPUT_STATUS_PORT) return read_input_status();
        begin_call();
        charge_port_access();
        return route_read(port);
    }

    // A write to the timer moves the next event, so it goes the long way, which works that out
    // again. A 16-bit write reaches it with either byte.
    static bool reaches_timer(uint16_t port, uint16_t bytes) {
        const uint16_t last = uint16_t(port + bytes - 1);
        return last >= Pit::FIRST_PORT && port < Pit::FIRST_PORT + Pit::PORT_COUNT;
    }

    void out(uint16_t port, uint8_t value) {
        const VirtualTime end = clock.now() + PIT_CLOCK_UNITS;
        if (!quiet_access(end)) return out_the_long_way(port, value);
        // The busiest ports, the fast ones and the PIC's command port, are told apart first:
        // none of them reaches the timer.
        const FastPort* fast = devices.fast_port(port);
        if (!fast && port != Pic::COMMAND_PORT && reaches_timer(port, 1))
            return out_the_long_way(port, value);
        polling_status = false;
        clock.set(end);
        if (fast) return fast->write(fast->device, end, value);
        route_ordinary_write(port, value);
    }

    [[gnu::noinline]] void out_the_long_way(uint16_t port, uint8_t value) {
        begin_call();
        charge_port_access();
        route_write(port, value);
        next_event_at = next_event();
    }

    void out16(uint16_t port, uint16_t value) {
        const VirtualTime end = clock.now() + PIT_CLOCK_UNITS;
        if (!quiet_access(end) || reaches_timer(port, 2)) return out16_the_long_way(port, value);
        polling_status = false;
        clock.set(end);
        bus.write16(port, value);
    }

    [[gnu::noinline]] void out16_the_long_way(uint16_t port, uint16_t value) {
        begin_call();
        charge_port_access();
        bus.write16(port, value);
        next_event_at = next_event();
    }

    // A device's fast ports (device_registry.h) and the PIC's command port, which every
    // interrupt handler writes, are told by number, ahead of the bus's look-up and indirect
    // call; a busy flag among the fast ports is read in place, and the PIC's hot path is
    // inline.
    uint8_t route_read(uint16_t port) {
        if (const auto* status = devices.status_port(port)) return status->at(clock.now());
        if (const FastPort* fast = devices.fast_port(port))
            return fast->read(fast->device, clock.now());
        return bus.read(port);
    }

    void route_write(uint16_t port, uint8_t value) {
        if (const FastPort* fast = devices.fast_port(port))
            return fast->write(fast->device, clock.now(), value);
        route_ordinary_write(port, value);
    }

    void route_ordinary_write(uint16_t port, uint8_t value) {
        if (port == Pic::COMMAND_PORT) return pic.write(port, value);
        bus.write(port, value);
    }

    // --- Interrupts.

    void begin_call() {
        polling_status = false;
        deliver_pending();
    }

    // A timer request the processor would take now.
    bool timer_due() const { return interrupts_allowed && pic.timer_deliverable(); }

    // Asked at the start of every machine call. Nearly always there is nothing to deliver (the
    // handler itself runs with interrupts held off), so the test is inline, the delivery not.
    bool deliver_pending() {
        if (!timer_due()) return false;
        deliver_timer();
        return true;
    }

    [[gnu::noinline]] void deliver_timer() { take_timer_interrupt(); }

    // Inline where idle() delivers the interrupt it has just raised, nearly every time.
    [[gnu::always_inline]] void take_timer_interrupt() {
        pic.acknowledge_timer();
        ++delivered;
        interrupts_allowed = false;
        call_handler(bios.vector(Pic::TIMER_VECTOR));
        interrupts_allowed = true;  // IRET: the flags as they were when it was taken
        polling_status = false;
    }

    void call_as_interrupt(FarPtr handler) {
        bool saved = interrupts_allowed;
        interrupts_allowed = false;
        call_handler(handler);
        interrupts_allowed = saved;
    }

    void call_handler(FarPtr handler) {
        if (handlers.call(handler)) return;
        if (handler == Bios::TIMER_HANDLER) {
            bios.count_tick();
            call_as_interrupt(bios.vector(Bios::USER_TICK_VECTOR));
            pic.end_of_interrupt();
        }
        // Anything else is taken to be an IRET.
    }

    uint8_t read_input_status() {
        bool polling = polling_status;
        polling_status = false;
        if (deliver_pending()) polling = false;
        if (polling) {
            VirtualTime target = vga.next_edge();
            if (interrupts_allowed && pic.timer_can_be_delivered()) {
                target = std::min(target, pit.next_period());
            }
            target -= PIT_CLOCK_UNITS;
            if (target > clock.now()) advance_to(target);
        }
        charge_port_access();
        polling_status = true;
        return vga.input_status();
    }

    void idle() {
        polling_status = false;
        if (deliver_pending()) return;
        // With the timer held off nothing will wake the machine, but time still passes, so
        // frames keep coming and the host can end the run.
        VirtualTime next = pit.next_period();
        if (next == Pit::NEVER) next = vga.next_edge();
        // Nearly always the machine wakes at the very next event, a timer period.
        if (next == next_event_at && next < vga.next_edge()) {
            raise_period();
            if (timer_due()) take_timer_interrupt();
            return;
        }
        advance_to(next);
        deliver_pending();
    }

    // --- DOS.

    // Console output goes to the host stream as printed, and onto the text screen.
    void print(std::ostream* stream, const char* text, size_t count) {
        if (vga.mode() == 3) {
            for (size_t i = 0; i < count; ++i) text_console.put(uint8_t(text[i]));
        }
        if (!stream) return;
        stream->write(text, std::streamsize(count));
        stream->flush();
    }

    void end_process() {
        process_ended = true;
        arena.free_owned_by(process.psp());
        files.reset();
        if (config.standard_output) config.standard_output->flush();
        if (config.standard_error) config.standard_error->flush();
    }

    MachineConfig config;
    MachineClock clock;
    IoBus bus;
    Pic pic;
    Pit pit;
    Vga vga;
    Keyboard keyboard;
    Bios bios;
    TextConsole text_console;
    HandlerTable handlers;
    DosMemory arena;
    DosProcess process;
    DosFiles files;
    DosFaults faults;

    bool interrupts_allowed = true;
    VirtualTime next_event_at = 0;  // next_event(), kept (see advance_to)
    bool process_ended = false;
    bool polling_status = false;  // the last machine call was a read of 0x3DA
    uint64_t raised = 0;
    uint64_t delivered = 0;

    std::function<void(const Frame&)> frame_sink;
    std::unique_ptr<Frame> frame;
    std::vector<uint8_t> read_buffer;

    GamePort game_port{clock};
    DeviceRegistry devices{bus};
    // Last, so the cards go before the registry, bus and clock they hold on to.
    ExpansionCards cards;
};

Machine::Machine(MachineConfig config) : impl_(std::make_unique<Impl>(*this, std::move(config))) {}

Machine::~Machine() = default;

int Machine::run(const std::function<void(Pc&)>& program) {
    Impl& m = *impl_;
    if (m.process_ended) {
        // Another program on the same hardware: DOS starts it as it started the first.
        m.process = DosProcess(*this, m.arena, m.config.environment, m.config.program_path);
        m.interrupts_allowed = true;
        m.process_ended = false;
    }
    struct EndProcess {
        Impl& machine;
        ~EndProcess() { machine.end_process(); }
    } end_process{m};
    try {
        program(*this);
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
    return 0;
}

void Machine::on_frame(std::function<void(const Frame&)> sink) {
    if (!impl_->frame) impl_->frame = std::make_unique<Frame>();
    impl_->frame_sink = std::move(sink);
}

VirtualTime Machine::now() const {
    return impl_->clock.now();
}
const MachineConfig& Machine::config() const {
    return impl_->config;
}
Keyboard& Machine::keyboard() {
    return impl_->keyboard;
}
GamePort* Machine::game_port() {
    return &impl_->game_port;
}
SoundBlaster* Machine::sound_blaster() {
    return impl_->cards.sound_blaster.get();
}
Gf1* Machine::gf1() {
    return impl_->cards.gf1.get();
}
uint32_t Machine::bios_tick_count() const {
    return impl_->bios.tick_count();
}
bool Machine::bios_midnight_flag() const {
    return impl_->bios.midnight_flag();
}
uint64_t Machine::timer_interrupts_raised() const {
    return impl_->raised;
}
uint64_t Machine::timer_interrupts_delivered() const {
    return impl_->delivered;
}
uint64_t Machine::unclaimed_port_accesses() const {
    return impl_->bus.unclaimed_accesses();
}
DosFaults& Machine::dos_faults() {
    return impl_->faults;
}

// --- Ports.

uint8_t Machine::in(uint16_t port) {
    return impl_->in(port);
}

void Machine::out(uint16_t port, uint8_t value) {
    impl_->out(port, value);
}

void Machine::out16(uint16_t port, uint16_t value) {
    impl_->out16(port, value);
}

// --- Interrupts.

void Machine::cli() {
    impl_->begin_call();
    impl_->interrupts_allowed = false;
}

void Machine::sti() {
    impl_->begin_call();
    impl_->interrupts_allowed = true;
}

bool Machine::interrupts_allowed() {
    impl_->begin_call();
    return impl_->interrupts_allowed;
}

void Machine::idle() {
    impl_->idle();
}

FarPtr Machine::get_vector(uint8_t number) {
    impl_->begin_call();
    return impl_->bios.vector(number);
}

void Machine::set_vector(uint8_t number, FarPtr handler) {
    impl_->begin_call();
    impl_->bios.set_vector(number, handler);
}

FarPtr Machine::far_address(InterruptRoutine routine, void* context) {
    impl_->begin_call();
    return impl_->handlers.address_of(routine, context);
}

void Machine::call_as_interrupt(FarPtr handler) {
    impl_->begin_call();
    impl_->call_as_interrupt(handler);
}

// --- DOS.

uint16_t Machine::psp_segment() {
    impl_->begin_call();
    return impl_->process.psp();
}

void Machine::dos_print_char(uint8_t ch) {
    impl_->begin_call();
    char c = char(ch);
    impl_->print(impl_->config.standard_output, &c, 1);
}

void Machine::dos_print_string(const char* text) {
    impl_->begin_call();
    size_t length = 0;
    while (text[length] != '$') ++length;
    impl_->print(impl_->config.standard_output, text, length);
}

DosResult Machine::dos_open(const char* name, uint8_t access) {
    impl_->begin_call();
    if (auto refused = impl_->faults.take(DosCall::Open)) return *refused;
    return impl_->files.open(name, access);
}

DosResult Machine::dos_close(uint16_t handle) {
    impl_->begin_call();
    if (auto refused = impl_->faults.take(DosCall::Close)) return *refused;
    return impl_->files.close(handle);
}

DosResult Machine::dos_read(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count) {
    Impl& m = *impl_;
    m.begin_call();
    if (auto refused = m.faults.take(DosCall::Read)) return *refused;
    m.read_buffer.resize(count);
    DosResult result = m.files.read(handle, m.read_buffer.data(), count);
    if (!result.carry) copy_to_memory(segment, offset, m.read_buffer.data(), result.ax);
    return result;
}

DosResult Machine::dos_read(uint16_t handle, void* buffer, uint16_t count) {
    impl_->begin_call();
    if (auto refused = impl_->faults.take(DosCall::Read)) return *refused;
    return impl_->files.read(handle, buffer, count);
}

DosResult Machine::dos_write(uint16_t handle, const void* buffer, uint16_t count) {
    Impl& m = *impl_;
    m.begin_call();
    if (!m.files.is_open(handle)) return DosResult{true, DOS_INVALID_HANDLE, 0, 0};
    auto device = m.files.device(handle);
    if (!device) return DosResult{true, DOS_ACCESS_DENIED, 0, 0};  // files are read-only
    const auto* text = static_cast<const char*>(buffer);
    if (*device == DosFiles::STDIN || *device == DosFiles::STDOUT) {
        m.print(m.config.standard_output, text, count);
    } else if (*device == DosFiles::STDERR) {
        m.print(m.config.standard_error, text, count);
    }
    return DosResult{false, count, 0, 0};
}

DosResult Machine::dos_seek(uint16_t handle, uint8_t origin, uint16_t offset_high,
                            uint16_t offset_low) {
    impl_->begin_call();
    if (auto refused = impl_->faults.take(DosCall::Seek)) return *refused;
    return impl_->files.seek(handle, origin, uint32_t(offset_high) << 16 | offset_low);
}

DosResult Machine::dos_allocate(uint16_t paragraphs) {
    impl_->begin_call();
    if (auto refused = impl_->faults.take(DosCall::Allocate)) return *refused;
    return impl_->arena.allocate(paragraphs, impl_->process.psp());
}

DosResult Machine::dos_free(uint16_t segment) {
    impl_->begin_call();
    if (auto refused = impl_->faults.take(DosCall::Free)) return *refused;
    return impl_->arena.free(segment);
}

DosResult Machine::dos_resize(uint16_t segment, uint16_t paragraphs) {
    impl_->begin_call();
    if (auto refused = impl_->faults.take(DosCall::Resize)) return *refused;
    return impl_->arena.resize(segment, paragraphs);
}

void Machine::dos_exit(uint8_t code) {
    impl_->begin_call();
    impl_->end_process();
    throw ProgramExit{code};
}

// --- Video BIOS.

void Machine::bios_set_video_mode(uint8_t mode) {
    impl_->begin_call();
    impl_->vga.set_mode(mode);
    impl_->bios.record_video_mode(impl_->vga.mode());
    impl_->text_console.home();
}
