/*
 * Descrambles the stored console texts in place and prints texts and numbers through DOS output
 * calls. prepare_messages has to run before print_message, which passes DOS a pointer straight
 * into the same buffer and does not check that it is ready.
 */
#include "sound/hardware/messages.h"

void prepare_messages(SoundContext& sound) {
    SoundState& s = sound.state;
    // A second pass would subtract the key again and spoil the texts.
    if (s.messages_ready == 1) return;
    s.messages_ready = 1;
    uint8_t key = 0;
    // The marker is tested before each byte, so it is never changed itself.
    for (size_t p = 0; p + 4 <= s.console_texts.size(); ++p) {
        // The word is assembled afresh at every byte, so the marker is found at any alignment. The
        // bytes ahead are still scrambled, so it is compared in its stored form.
        uint32_t word = uint32_t(s.console_texts[p]) | uint32_t(s.console_texts[p + 1]) << 8 |
                        uint32_t(s.console_texts[p + 2]) << 16 |
                        uint32_t(s.console_texts[p + 3]) << 24;
        if (word == MESSAGE_END_MARKER) return;
        s.console_texts[p] = uint8_t(s.console_texts[p] - key);
        key = uint8_t(key + MESSAGE_STEP);
    }
}

void print_message(SoundContext& sound, Message message) {
    // DOS function 09h prints up to a '$', so each text needs one.
    const uint8_t* text = sound.state.console_texts.data() + MESSAGE_OFFSETS[message];
    sound.pc.dos_print_string(reinterpret_cast<const char*>(text));
}

void print_port_message(SoundContext& sound, Message message, uint16_t number, uint16_t mode) {
    if (mode == INIT_QUIET) return;
    print_message(sound, message);
    print_decimal(sound, number);
    for (char ch : {'h', ')', '\r', '\n'}) sound.pc.dos_print_char(uint8_t(ch));
}

void print_char(SoundContext& sound, uint8_t ch) {
    sound.pc.dos_print_char(ch);
}

void print_digit(SoundContext& sound, uint8_t digit) {
    sound.pc.dos_print_char(uint8_t('0' + digit));
}

void print_digit_space(SoundContext& sound, uint8_t digit) {
    print_digit(sound, digit);
    sound.pc.dos_print_char(' ');
}

void print_counted_text(SoundContext& sound, const char* text, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) sound.pc.dos_print_char(uint8_t(text[i]));
    sound.pc.dos_print_char('\n');
    sound.pc.dos_print_char('\r');
}

void print_decimal(SoundContext& sound, uint16_t number) {
    // Remainders come out last digit first; a 16-bit number has at most five.
    uint8_t digits[5];
    int count = 0;
    // Testing after the division gives 0 its one digit. 407 is stored as 7, 0, 4 and printed
    // backwards.
    do {
        digits[count++] = uint8_t(number % 10);
        number = uint16_t(number / 10);
    } while (number != 0);
    while (count > 0) print_digit(sound, digits[--count]);
}

void print_decimal10(SoundContext& sound, uint32_t number) {
    for (uint32_t power : POWERS_OF_TEN) {
        if (power == 0) break;
        uint8_t count = 0;
        // Counts subtractions instead of dividing. The remainder is below the previous power, so
        // the count stays within 0..9; 4,294,967,295 starts with 4.
        while (number >= power) {
            number -= power;
            ++count;
        }
        print_digit(sound, count);
    }
    sound.pc.dos_print_char(' ');
}
