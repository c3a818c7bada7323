/* The C host: every row of tests/deliveries/deliveries.txt, on the calling
 * thread and on a second one. The file is read once, at the first run. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "recorders.h"

/* ---- The rows ----------------------------------------------------------------------- */

/* The channels, as the file names them. */
enum channel {
  NOTIFICATION,      /* sdkdouble_send_to_app(data, number): the SDK's notification */
  HOST_NOTIFICATION, /* zemlogin_login_sdk_send_to_app(data, number) */
  PACKET,            /* sdkdouble_send_to_server(id, data): the SDK's packet */
  HOST_PACKET,       /* zemlogin_login_sdk_send_to_server(id, data) */
  LOG,               /* sdkdouble_callback_log(data, number): the SDK's log line */
  HOST_LOG,          /* zemlogin_on_sdk_log_callback(data, number) */
  REFRESH_TOKEN,     /* sdkdouble_refresh_token(id, data, number) */
  NET_STATUS,        /* zemlogin_set_current_net_status(id, number, data, 0) */
  CHANNEL_COUNT
};
static const char* const kChannels[CHANNEL_COUNT] = {
    "notification", "host-notification", "packet",        "host-packet",
    "log",          "host-log",          "refresh-token", "net-status"};

#define MAX_ROWS 160
#define MAX_LINES 4

struct delivery_row {
  const char* name;
  int channel;
  const char* data; /* null: a null pointer */
  int32_t number;
  uint64_t id;
  const char* heard[MAX_LINES]; /* the events heard, in order */
  const char* otherwise[MAX_LINES];
  int heard_lines;
  int otherwise_lines;
  const char* lacks; /* a text no heard event may contain, or null */
};

static struct delivery_row rows[MAX_ROWS];
static size_t row_count;
/* The file's text, which the rows point into, kept for the rest of the run. */
static char* file_text;

static void file_fault(int line, const char* what) {
  char detail[160];
  sprintf(detail, "line %d: %s", line, what);
  check_fail_at(ZEMLOGIN_DELIVERIES_FILE, line, "the delivery rows", detail);
}

/* Takes one "key value" line into the row being read; 0 for a line it cannot take. */
static int take_line(char* key, char* value) {
  struct delivery_row* row = &rows[row_count - 1];
  int i;
  if (strcmp(key, "channel") == 0) {
    for (i = 0; i < CHANNEL_COUNT && strcmp(value, kChannels[i]) != 0; ++i) continue;
    row->channel = i;
    return i < CHANNEL_COUNT;
  }
  if (strcmp(key, "data") == 0) {
    row->data = value;
  } else if (strcmp(key, "ansi") == 0) {
    row->data = ansi_of(value);
  } else if (strcmp(key, "number") == 0) {
    row->number = (int32_t)strtol(value, NULL, 10);
  } else if (strcmp(key, "id") == 0) {
    row->id = (uint64_t)strtoull(value, NULL, 10);
  } else if (strcmp(key, "lacks") == 0) {
    row->lacks = value;
  } else if (strcmp(key, "heard") == 0 && row->heard_lines < MAX_LINES) {
    row->heard[row->heard_lines++] = value;
  } else if (strcmp(key, "otherwise") == 0 && row->otherwise_lines < MAX_LINES) {
    row->otherwise[row->otherwise_lines++] = value;
  } else {
    return 0;
  }
  return 1;
}

/* Reads the file into `rows`; its text stays for the rest of the run. */
static int load_rows(void) {
  FILE* file = fopen(ZEMLOGIN_DELIVERIES_FILE, "rb");
  char* text;
  char* line;
  long size;
  int number = 0;
  if (!check_true_at(__FILE__, __LINE__, file != NULL, "the delivery rows can be opened")) return 0;
  fseek(file, 0, SEEK_END);
  size = ftell(file);
  fseek(file, 0, SEEK_SET);
  text = (char*)malloc((size_t)size + 1);
  if (text == NULL || fread(text, 1, (size_t)size, file) != (size_t)size) {
    fclose(file);
    file_fault(0, "cannot be read");
    return 0;
  }
  fclose(file);
  text[size] = '\0';
  file_text = text;
  for (line = text; line != NULL && *line != '\0';) {
    char* end = strchr(line, '\n');
    char* space;
    char* next = end != NULL ? end + 1 : NULL;
    ++number;
    if (end != NULL) *end = '\0';
    if (end != NULL && end > line && end[-1] == '\r') end[-1] = '\0';
    space = strchr(line, ' ');
    if (space != NULL) *space = '\0';
    if (*line == '\0' || *line == '#') {
      /* a blank line or a comment */
    } else if (strcmp(line, "case") == 0) {
      if (row_count == MAX_ROWS) {
        file_fault(number, "more rows than MAX_ROWS");
        return 0;
      }
      memset(&rows[row_count], 0, sizeof rows[row_count]);
      rows[row_count++].name = space != NULL ? space + 1 : "";
    } else if (row_count == 0 ||
               !take_line(line, space != NULL ? space + 1 : line + strlen(line))) {
      file_fault(number, "not a line of a delivery row");
      return 0;
    }
    line = next;
  }
  return check_true_at(__FILE__, __LINE__, row_count > 0, "the delivery file has rows");
}

/* ---- Delivering them ------------------------------------------------------------------- */

/* The bound wrapper the deliveries go through. */
zemlogin_wrapper* bound;

static void deliver(const struct delivery_row* row) {
  switch (row->channel) {
    case NOTIFICATION:
      CHECK_INT(sdkdouble_send_to_app(row->data, (uint32_t)row->number), 1);
      break;
    case HOST_NOTIFICATION:
      zemlogin_login_sdk_send_to_app(bound, row->data, (uint32_t)row->number);
      break;
    case PACKET:
      CHECK_INT(sdkdouble_send_to_server(row->id, row->data), 1);
      break;
    case HOST_PACKET:
      zemlogin_login_sdk_send_to_server(bound, row->id, row->data);
      break;
    case LOG:
      CHECK_INT(sdkdouble_callback_log(row->data, (uint32_t)row->number), 1);
      break;
    case HOST_LOG:
      zemlogin_on_sdk_log_callback(bound, row->data, (uint32_t)row->number);
      break;
    case REFRESH_TOKEN:
      CHECK_INT(sdkdouble_refresh_token(row->id, row->data, (uint32_t)row->number), 1);
      break;
    case NET_STATUS:
      zemlogin_set_current_net_status(bound, (int32_t)row->id, row->number, TEXT(row->data), 0);
      break;
    default:
      CHECK(!"a known channel");
  }
}

/* What the row says is heard, " | " between two events: its otherwise lines
 * where the ANSI code page cannot hold the letters of its heard lines. */
static void expected_of(const struct delivery_row* row, char* out, size_t capacity) {
  const char* const* lines = row->heard;
  int count = row->heard_lines;
  int i;
  for (i = 0; i < row->heard_lines && row->otherwise_lines > 0; ++i) {
    if (!ansi_holds(row->heard[i])) {
      lines = row->otherwise;
      count = row->otherwise_lines;
    }
  }
  out[0] = '\0';
  for (i = 0; i < count; ++i) {
    if (i > 0) append_text(out, capacity, " | ");
    append_text(out, capacity, lines[i]);
  }
}

/* Delivers every row and checks what was heard, and that each handler ran on
 * the thread that made the delivery. */
void run_rows(void* context) {
  const struct delivery_run* run = (const struct delivery_run*)context;
  const test_thread_id self = test_current_thread();
  size_t r;
  if (row_count == 0 && !load_rows()) return;
  for (r = 0; r < row_count; ++r) {
    const struct delivery_row* row = &rows[r];
    char what[256];
    char text[8192];
    char expected[8192];
    int i;
    sprintf(what, "%s: %.200s", run->where, row->name);
    expected_of(row, expected, sizeof expected);
    heard_clear();
    deliver(row);
    heard_join(text, sizeof text);
    check_match_at(__FILE__, __LINE__, what, text, run->expect_nothing ? "" : expected);
    if (row->lacks != NULL && strstr(text, row->lacks) != NULL) {
      check_fail_at(__FILE__, __LINE__, what, "the heard line carries the payload's value");
    }
    for (i = 0; i < heard_count && i < MAX_HEARD; ++i) {
      if (!test_same_thread(heard[i].thread, self)) {
        check_fail_at(__FILE__, __LINE__, what, "the handler ran on another thread");
      }
    }
  }
  heard_clear();
}
