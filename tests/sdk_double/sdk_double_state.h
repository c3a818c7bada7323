// The double's shared state as its SDK object sees it: the call record, the
// scripted answers, the hooks and the registry of objects and their sinks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk_double_abi.h"

namespace sdkdouble {

// Appends one call to the record (under the lock), then runs the slot's hook
// without the lock, so the hook may drive the sink or call back into the double.
void RecordCall(int slot, std::vector<std::string> args);

// A new registered object whose first word points at `slots`, or null while
// the factory is scripted to fail.
SdkObject* CreateObject(const AnyFn* slots);
// Installs (or, with null, removes) the sink of a live object.
void SetSink(SdkObject* object, SinkObject* sink);
// Starts the object's own threads, as sdkdouble_set_native_threads scripts
// them, unless they run already.
void StartNativeThreads(SdkObject* object);
// Ends the object: its sink is never called again once this returns, and the
// object is freed. Waits for sink calls other threads have in flight on it.
void EndObject(SdkObject* object);

// Scripted answers; returned texts and records stay valid until the next reset.
int ReleaseFailure();  // see sdkdouble_set_release_fails
bool InitResult();
bool H5Result();
const char* TextResult(int slot);
void* CredRecord();
void* OtpRecord();
// Copies the scripted token bytes into `buffer` (at most `capacity`) and returns the scripted
// count.
std::int32_t WriteOnceToken(char* buffer, std::int32_t capacity);

}  // namespace sdkdouble
