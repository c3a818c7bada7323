/* One raised event as a line of text, "OnKickOff(123, 2, elsewhere)", as both C
 * hosts write what their handlers hear and as tests/deliveries/deliveries.txt
 * writes what they should hear. Plain C without a C runtime, so that the
 * Microsoft-ABI host builds it too. */
#ifndef ZEMLOGIN_TESTS_C_API_EVENT_LINE_H
#define ZEMLOGIN_TESTS_C_API_EVENT_LINE_H

#include <stddef.h>
#include <stdint.h>

#include "zemlogin/zemlogin.h"

/* A line being built; a longer one is cut. Under a page in all: no stack probe
 * in the frame of a handler without a C runtime. */
struct event_line {
  char text[2000];
  size_t length;
  int args;
};

/* Starts the line of the event named `member`. */
void event_line_begin(struct event_line* line, const char* member);
/* A text argument: UTF-8, an empty text as nothing, an absent one (null) as
 * <absent>; '\', control characters and lone surrogates as \uXXXX. */
void event_line_text(struct event_line* line, const zemlogin_char16* text, size_t length);
/* Number arguments in decimal. */
void event_line_int32(struct event_line* line, int32_t value);
void event_line_uint64(struct event_line* line, uint64_t value);
/* Closes the line and returns it, valid as long as `line`. */
const char* event_line_end(struct event_line* line);

/* Appends `text` to the NUL-terminated `out` of `capacity` bytes, cutting it if needed. */
void append_text(char* out, size_t capacity, const char* text);

/* `text` matches `pattern`, where '*' in the pattern stands for any run of characters. */
int line_matches(const char* text, const char* pattern);

#endif /* ZEMLOGIN_TESTS_C_API_EVENT_LINE_H */
