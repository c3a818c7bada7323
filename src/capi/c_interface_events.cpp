// C interface: one host handler per event kind, stored in the implementation's
// slot for that kind, which the implementation reads on every delivery (and
// converts an event's texts only while a handler is there).
#include "capi/c_interface.h"
#include "zemlogin/event_table.h"

extern "C" {

#define ZEMLOGIN_HANDLER_SETTER(Member, Name, cname, Subscriber, Arguments)        \
  void ZEMLOGIN_CALL zemlogin_set_##cname##_handler(                               \
      zemlogin_wrapper* wrapper, zemlogin_##cname##_handler handler, void* user) { \
    if (wrapper) wrapper->core.Member.Set(handler, user);                          \
  }
ZEMLOGIN_EVENT_TABLE(ZEMLOGIN_HANDLER_SETTER)
#undef ZEMLOGIN_HANDLER_SETTER

}  // extern "C"
