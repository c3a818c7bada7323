/* A host of the bridge built the way a Microsoft-toolchain host is built: a C
 * program compiled for the MSVC ABI and linked with lld-link against the
 * Microsoft-format import library made from Kelvara.def. It uses no C runtime
 * and no MinGW header or library; it talks to the bridge through zemlogin.h
 * only, and to the SDK test double (quonzem.dll beside Kelvara.dll) through
 * its control interface, to script the SDK's side.
 *
 * It runs one wrapper through its whole life: handlers for every event kind,
 * initialisation, a password login whose packets cross the host, the rows of
 * tests/deliveries/deliveries.txt, the queries, disposal and destruction. One line
 * per check; the exit code is the number of failed checks (0: all passed). */
#include "host_checks.h"

static void run(void) {
  zemlogin_wrapper* w;
  host_version_and_null_wrapper();
  w = host_create_and_initialise();
  if (w == NULL) return;
  host_connection_state(w);
  host_password_login(w);
  host_relay_and_sink_entry_points(w);
  host_deliveries(w);
  host_handler_failures(w);
  host_other_requests(w);
  host_queries(w);
  host_request_then_dispose(w);
  host_initialise_again_and_destroy(w);
}

void mainCRTStartup(void) {
  text_buffer summary;
  summary.length = 0;
  summary.data[0] = 0;
  run();
  put_i32(&summary, checks_run);
  put_text(&summary, " checks, ");
  put_i32(&summary, checks_failed);
  put_text(&summary, " failed\n");
  write_out(summary.data, summary.length);
  ExitProcess(checks_failed == 0 ? 0u : (unsigned int)(checks_failed < 100 ? checks_failed : 100));
}
