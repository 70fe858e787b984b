/*
 * Keeps a whole small machine in ordinary containers, so a test can set it up, run code on it and
 * look at what happened. Interrupt vectors live in the emulated memory, where code may read or
 * change them directly, and the segment of a vector tells a registered handler from the BIOS. DOS
 * calls look handles up in `open_files_`, which holds a name and a position, while the bytes stay
 * in `files`. The failure switches are tested inside the calls, and their place among the other
 * checks decides what is recorded or changed before the error returns.
 */
#include "tests/support/fake_pc.h"

#include <algorithm>
#include <cctype>

FakePc::FakePc() {
    // A BIOS-like vector 8 that tests can recognise.
    poke16(0, 8 * 4, BIOS_TIMER.offset);
    poke16(0, 8 * 4 + 2, BIOS_TIMER.segment);
    poke16(PSP_SEGMENT, 0x2C, ENVIRONMENT_SEGMENT);
}

void FakePc::set_environment(std::string_view block) {
    // Clearing all 2,336 bytes first removes the tail of a longer earlier block. The new block has
    // to fit the same room, since the PSP follows directly.
    fill_memory(ENVIRONMENT_SEGMENT, 0, 0, size_t(PSP_SEGMENT - ENVIRONMENT_SEGMENT) * 16);
    copy_to_memory(ENVIRONMENT_SEGMENT, 0, block.data(), block.size());
}

std::vector<PortAccess> FakePc::writes() const {
    std::vector<PortAccess> result;
    for (const auto& a : accesses)
        if (a.kind != PortAccess::Kind::In) result.push_back(a);
    return result;
}

uint8_t FakePc::in(uint16_t port) {
    uint8_t value = read_port(port);
    // Logged after the answer is made, so a `read_port` script that looks at `accesses` sees only
    // what came before this read.
    accesses.push_back({PortAccess::Kind::In, port, value});
    return value;
}

void FakePc::out(uint16_t port, uint8_t value) {
    accesses.push_back({PortAccess::Kind::Out, port, value});
}

void FakePc::out16(uint16_t port, uint16_t value) {
    accesses.push_back({PortAccess::Kind::Out16, port, value});
}

FarPtr FakePc::get_vector(uint8_t number) {
    // A vector is four bytes in segment 0, offset word first: vector 8 has its offset at 0x20 and
    // its segment at 0x22.
    return {peek16(0, uint16_t(number * 4)), peek16(0, uint16_t(number * 4 + 2))};
}

void FakePc::set_vector(uint8_t number, FarPtr handler) {
    poke16(0, uint16_t(number * 4), handler.offset);
    poke16(0, uint16_t(number * 4 + 2), handler.segment);
}

// Gives a routine and its context an address that stands for their index in `handlers_`: the third
// pair gets offset 32, and 32 / 16 finds entry 2 again. A known pair gets its old address back, so
// addresses can be compared.
FarPtr FakePc::far_address(InterruptRoutine routine, void* context) {
    for (size_t i = 0; i < handlers_.size(); ++i)
        if (handlers_[i].routine == routine && handlers_[i].context == context)
            return {uint16_t(i * 16), HANDLER_SEGMENT};
    handlers_.push_back({routine, context});
    return {uint16_t((handlers_.size() - 1) * 16), HANDLER_SEGMENT};
}

void FakePc::call_as_interrupt(FarPtr handler) {
    // Recorded before the segment check, so chaining to the BIOS shows up in the list too.
    interrupt_calls.push_back(handler);
    if (handler.segment != HANDLER_SEGMENT) return;  // the BIOS: nothing to run in a fake
    bool saved = interrupt_flag;
    // The processor clears the flag on entry, and the return from interrupt brings the old one
    // back, whatever the handler did with cli or sti.
    interrupt_flag = false;
    const Handler& h = handlers_.at(handler.offset / 16);
    // `h` must not be used after this call: a handler that calls `far_address` may make the vector
    // move its entries.
    h.routine(h.context);
    interrupt_flag = saved;
}

// Unlike `call_as_interrupt`, this leaves no entry in `interrupt_calls`. It does not look at
// `interrupt_flag` either; the test decides when an interrupt arrives.
void FakePc::deliver_interrupt(uint8_t vector) {
    FarPtr handler = get_vector(vector);
    if (handler.segment != HANDLER_SEGMENT) return;
    bool saved = interrupt_flag;
    interrupt_flag = false;
    const Handler& h = handlers_.at(handler.offset / 16);
    h.routine(h.context);
    interrupt_flag = saved;
}

void FakePc::dos_print_string(const char* text) {
    // The '$' is the only end mark; a zero byte is printed like any other.
    for (; *text != '$'; ++text) console.push_back(*text);
}

static std::string upper(const char* name) {
    std::string s(name);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// A failure switch that is set makes this one call fail and clears itself.
static bool take(bool& fail) {
    bool now = fail;
    fail = false;
    return now;
}

DosResult FakePc::dos_open(const char* name, uint8_t) {
    // Comes before the name lookup, so the switch is used up even when the file does not exist.
    if (take(fail_open)) return {true, DOS_ACCESS_DENIED};
    std::string key = upper(name);
    if (!files.count(key)) return {true, DOS_FILE_NOT_FOUND};
    // DOS keeps handles 0 to 4 for its standard devices. The lowest free number is taken: with 5
    // and 6 open, closing 5 makes the next open return 5.
    uint16_t handle = 5;
    while (open_files_.count(handle)) ++handle;
    open_files_[handle] = {key, 0};
    return {false, handle};
}

DosResult FakePc::dos_close(uint16_t handle) {
    // A close that fails through the switch leaves the handle open, and `open_file_count` still
    // counts it.
    if (take(fail_close)) return {true, DOS_INVALID_HANDLE};
    if (!open_files_.erase(handle)) return {true, DOS_INVALID_HANDLE};
    return {};
}

DosResult FakePc::read_into(uint16_t handle, uint16_t count,
                            const std::function<void(size_t, uint8_t)>& put) {
    // Recorded ahead of every check, so failed reads are listed as well.
    read_counts.push_back(count);
    if (take(fail_read)) return {true, DOS_ACCESS_DENIED};
    auto it = open_files_.find(handle);
    if (it == open_files_.end()) return {true, DOS_INVALID_HANDLE};
    const auto& data = files[it->second.name];
    uint32_t pos = it->second.position;
    // Reading at or past the end succeeds with 0 bytes, as in DOS. In a 10-byte file at position
    // 8, a request for 4 gives 2, and the next one gives 0.
    size_t n = pos >= data.size() ? 0 : std::min<size_t>(count, data.size() - pos);
    for (size_t i = 0; i < n; ++i) put(i, data[pos + i]);
    it->second.position = uint32_t(pos + n);
    return {false, uint16_t(n)};
}

DosResult FakePc::dos_read(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count) {
    // The offset wraps within its segment: the byte after 0xFFFF goes to offset 0.
    return read_into(handle, count,
                     [&](size_t i, uint8_t b) { poke8(segment, uint16_t(offset + i), b); });
}

DosResult FakePc::dos_read(uint16_t handle, void* buffer, uint16_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    return read_into(handle, count, [&](size_t i, uint8_t b) { bytes[i] = b; });
}

DosResult FakePc::dos_write(uint16_t handle, const void* buffer, uint16_t count) {
    const char* text = static_cast<const char*>(buffer);
    if (handle == 1)
        console.append(text, count);
    else if (handle == 2)
        error_output.append(text, count);
    else
        return {true, DOS_INVALID_HANDLE};
    return {false, count};
}

DosResult FakePc::dos_seek(uint16_t handle, uint8_t origin, uint16_t offset_high,
                           uint16_t offset_low) {
    auto it = open_files_.find(handle);
    // The handle is tested first, so a seek on a closed handle does not use up `fail_seek`.
    if (it == open_files_.end() || take(fail_seek)) return {true, DOS_INVALID_HANDLE};
    if (origin > 2) return {true, DOS_INVALID_FUNCTION};
    // The two halves form one signed number: 0xFFFF and 0xFFFE make -2, which from the end of a
    // 10-byte file leads to 8. A result below zero becomes 0.
    int64_t offset = int32_t(uint32_t(offset_high) << 16 | offset_low);
    int64_t base = origin == 0   ? 0
                   : origin == 1 ? it->second.position
                                 : int64_t(files[it->second.name].size());
    uint32_t pos = uint32_t(std::max<int64_t>(0, base + offset));
    it->second.position = pos;
    DosResult r;
    r.ax = uint16_t(pos);
    r.dx = uint16_t(pos >> 16);
    return r;
}

DosResult FakePc::dos_allocate(uint16_t paragraphs) {
    // Once the countdown is at 0 it stays there, so every later allocation fails until the test
    // changes it.
    if (fail_allocation_after == 0 || next_free_segment_ + paragraphs + 1 > 0xA000) {
        DosResult r{true, DOS_INSUFFICIENT_MEMORY};
        // The largest request that would still fit, 0x7FFF paragraphs at the start.
        r.bx = uint16_t(std::max(0, 0xA000 - next_free_segment_ - 1));
        return r;
    }
    if (fail_allocation_after > 0) --fail_allocation_after;
    // One paragraph is left before each block, where DOS keeps its control block. The first
    // request for 0x10 paragraphs gets 0x2001, the next block 0x2012.
    uint16_t segment = uint16_t(next_free_segment_ + 1);
    next_free_segment_ = uint16_t(segment + paragraphs);
    allocated_segments.push_back(segment);
    return {false, segment};
}

DosResult FakePc::dos_free(uint16_t segment) {
    if (std::find(allocated_segments.begin(), allocated_segments.end(), segment) ==
        allocated_segments.end())
        return {true, DOS_INVALID_BLOCK};
    // Only noted: the memory is not handed out again, and the segment stays in
    // `allocated_segments` for comparing the two lists.
    freed_segments.push_back(segment);
    return {};
}

DosResult FakePc::dos_resize(uint16_t, uint16_t) {
    return {};
}
