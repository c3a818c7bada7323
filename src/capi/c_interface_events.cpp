// C interface: one host handler per event kind, stored in the implementation's
// slot for that kind, which the implementation reads on every delivery (and
// converts an event's texts only while a handler is there). A setter returns
// once no raise may still call the handler it replaced (see zemlogin.h).
#include <cstdint>

#include "capi/c_interface.h"
#include "zemlogin/event_table.h"

extern "C" {

#define ZEMLOGIN_HANDLER_SETTER(Member, Name, cname, Subscriber, Arguments)        \
  void ZEMLOGIN_CALL zemlogin_set_##cname##_handler(                               \
      zemlogin_wrapper* wrapper, zemlogin_##cname##_handler handler, void* user) { \
    if (!wrapper) return;                                                          \
    wrapper->core.Member.Set(handler, user);                                       \
    wrapper->core.AwaitReplacedHandlers();                                         \
  }
ZEMLOGIN_EVENT_TABLE(ZEMLOGIN_HANDLER_SETTER)
#undef ZEMLOGIN_HANDLER_SETTER

void ZEMLOGIN_CALL zemlogin_set_replacement_waits(zemlogin_wrapper* wrapper, std::int32_t waits) {
  if (wrapper) wrapper->core.SetReplacementWaits(waits != 0);
}

}  // extern "C"
