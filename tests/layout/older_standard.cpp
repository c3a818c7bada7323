// A host that includes the C++ API with a standard older than C++17: the
// compilation must stop at the first header with the message that says so.
#include <zemlogin/login_wrapper.h>
