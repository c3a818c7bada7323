/* One raised event as a line of text (see event_line.h), without a C runtime. */
#include "c_api/event_line.h"

void append_text(char* out, size_t capacity, const char* text) {
  size_t used = 0;
  while (out[used] != '\0') ++used;
  while (*text != '\0' && used + 1 < capacity) out[used++] = *text++;
  out[used] = '\0';
}

int line_matches(const char* text, const char* pattern) {
  if (*pattern == '\0') return *text == '\0';
  if (*pattern == '*') {
    for (;;) {
      if (line_matches(text, pattern + 1)) return 1;
      if (*text == '\0') return 0;
      ++text;
    }
  }
  return *text == *pattern && line_matches(text + 1, pattern + 1);
}

static void put_char(struct event_line* line, char c) {
  if (line->length + 1 < sizeof line->text) line->text[line->length++] = c;
  line->text[line->length] = '\0';
}

static void put_text(struct event_line* line, const char* text) {
  while (*text != '\0') put_char(line, *text++);
}

static void put_escape(struct event_line* line, unsigned unit) {
  static const char hex[] = "0123456789abcdef";
  int shift;
  put_text(line, "\\u");
  for (shift = 12; shift >= 0; shift -= 4) put_char(line, hex[(unit >> shift) & 15u]);
}

static void put_code_point(struct event_line* line, unsigned long c) {
  if (c < 0x80) {
    put_char(line, (char)c);
  } else if (c < 0x800) {
    put_char(line, (char)(0xC0 | (c >> 6)));
    put_char(line, (char)(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    put_char(line, (char)(0xE0 | (c >> 12)));
    put_char(line, (char)(0x80 | ((c >> 6) & 0x3F)));
    put_char(line, (char)(0x80 | (c & 0x3F)));
  } else {
    put_char(line, (char)(0xF0 | (c >> 18)));
    put_char(line, (char)(0x80 | ((c >> 12) & 0x3F)));
    put_char(line, (char)(0x80 | ((c >> 6) & 0x3F)));
    put_char(line, (char)(0x80 | (c & 0x3F)));
  }
}

static void separate(struct event_line* line) {
  if (line->args++ > 0) put_text(line, ", ");
}

void event_line_begin(struct event_line* line, const char* member) {
  line->length = 0;
  line->args = 0;
  line->text[0] = '\0';
  put_text(line, member);
  put_char(line, '(');
}

void event_line_text(struct event_line* line, const zemlogin_char16* text, size_t length) {
  size_t i;
  separate(line);
  if (text == NULL) {
    put_text(line, "<absent>");
    return;
  }
  for (i = 0; i < length; ++i) {
    const unsigned unit = text[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      put_code_point(line, 0x10000ul + ((unsigned long)(unit - 0xD800) << 10) +
                               (unsigned long)(text[i + 1] - 0xDC00));
      ++i;
    } else if (unit < 0x20 || unit == 0x7F || unit == '\\' || (unit >= 0xD800 && unit < 0xE000)) {
      put_escape(line, unit);
    } else {
      put_code_point(line, unit);
    }
  }
}

/* Decimal digits by long division of 16-bit pieces: a 32-bit build without a C
 * runtime has no 64-bit division. */
static void put_decimal(struct event_line* line, uint64_t value) {
  uint32_t pieces[4];
  char digits[20];
  int n = 0;
  int i;
  for (i = 0; i < 4; ++i) pieces[i] = (uint32_t)(value >> (16 * (3 - i))) & 0xFFFFu;
  for (;;) {
    uint32_t rest = 0;
    int more = 0;
    for (i = 0; i < 4; ++i) {
      const uint32_t part = (rest << 16) | pieces[i];
      pieces[i] = part / 10;
      rest = part % 10;
      more |= pieces[i] != 0;
    }
    digits[n++] = (char)('0' + rest);
    if (!more) break;
  }
  while (n > 0) put_char(line, digits[--n]);
}

void event_line_int32(struct event_line* line, int32_t value) {
  separate(line);
  if (value < 0) put_char(line, '-');
  put_decimal(line, value < 0 ? 0u - (uint32_t)value : (uint32_t)value);
}

void event_line_uint64(struct event_line* line, uint64_t value) {
  separate(line);
  put_decimal(line, value);
}

const char* event_line_end(struct event_line* line) {
  put_char(line, ')');
  return line->text;
}
