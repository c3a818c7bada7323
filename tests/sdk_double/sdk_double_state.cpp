// The double's shared state and the control interface tests use to script it,
// read it back and drive the installed sink. One mutex guards everything; it is
// never held while foreign code (a hook or a sink) runs.
#include "sdk_double_state.h"
#include "sdk_double.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>

namespace sdkdouble {
namespace {

// Records the calls made on SDK objects, answers them with scripted values and carries sends into
// the installed sinks. Tests write the script through the C functions at the end, while the
// object's side records calls, reads answers and creates or ends objects through the functions in
// the middle. Sends go through DriveSinkOf, which picks a sink and marks the calling thread under
// the lock, then makes the call unlocked. EndObject relies on those marks to know when an object
// can be freed. An object's own threads need the same lock to finish a call, so they are joined
// only while it is free.
struct Call {
  int slot;
  std::vector<std::string> args;
};

// Entries are shared: a sink call or a thread may still use one after EndObject has removed it
// from `live` and deleted the SdkObject.
struct ObjectEntry {
  SdkObject* object;
  // Not owned. Null means that no new call is made for this object.
  SinkObject* sink = nullptr;
  // One entry per sink call in flight, naming the thread that makes it; a
  // Release from inside such a call must not wait for that call to end.
  std::vector<std::thread::id> sinkCallers;
  // The object's own threads and the texts they send (see sdkdouble_set_native_threads).
  std::vector<std::thread> nativeThreads;
  // Atomic because the object's threads read it without the mutex.
  std::atomic<bool> nativeStop{false};
  // Copies taken before the threads start, so the threads can read them unlocked while a test
  // changes the script.
  std::optional<std::string> nativeNotification, nativeLogLine;
};

// A null `fn` means no hook. The context is handed back as given, so it must stay valid for as
// long as the hook can run.
struct Hook {
  sdkdouble_hook fn = nullptr;
  void* context = nullptr;
};

struct State {
  std::mutex mutex;
  // Shared by all objects, so each waiter checks its own entry again after waking.
  std::condition_variable sinkCallEnded;

  // Deques keep element addresses stable, so argument bytes handed out stay put.
  std::deque<Call> calls;
  // Indexed by slot number. The setters ignore numbers out of range, but RecordCall indexes
  // directly and needs a slot from 0 to kSlotCount - 1.
  Hook hooks[kSlotCount];
  int throws[kSlotCount] = {};

  bool factoryNull = false;
  int releaseFailure = 0;
  int created = 0;
  // Objects not yet released, oldest first; the sink of the newest one is driven.
  std::vector<std::shared_ptr<ObjectEntry>> live;

  bool initResult = true;
  bool h5Result = true;
  // The pointers lead into `keptTexts`, so both have to be cleared together.
  std::map<int, const char*> textResults;
  std::deque<std::string> keptTexts;
  bool credPresent = false;
  // Points into the newest element of `keptOtps`, or is null when no record is scripted.
  unsigned char* otp = nullptr;
  std::deque<std::unique_ptr<unsigned char[]>> keptOtps;
  std::int32_t onceCount = 0;
  std::string onceBytes;

  int nativeThreadCount = 0;
  std::optional<std::string> nativeNotification, nativeLogLine;
  // Raised by the objects' threads after they have given up the lock and read without it, hence
  // atomic.
  std::atomic<std::int64_t> nativeSendsToApp{0}, nativeLogCalls{0};
};

// Never destroyed: a sink call may still arrive from a thread during exit.
State& TheState() {
  static State* state = new State;
  return *state;
}

// Stops the whole test program on misuse of an object. Callers may hold the mutex, since control
// does not come back to them.
[[noreturn]] void Fail(const char* what, int slot) {
  std::fprintf(stderr, "SDK double: %s (slot %d)\n", what, slot);
  std::fflush(stderr);
  std::abort();
}

// Call with the lock held; the iterator is good only until `live` changes.
std::vector<std::shared_ptr<ObjectEntry>>::iterator FindLive(State& s, const SdkObject* object) {
  return std::find_if(s.live.begin(), s.live.end(),
                      [object](const auto& entry) { return entry->object == object; });
}

// Calls `call(sink)` on the sink of the live object `pick(live)` chooses (null
// for none), without the lock.
template <typename Pick, typename CallSink>
int DriveSinkOf(Pick pick, CallSink call) {
  State& s = TheState();
  std::shared_ptr<ObjectEntry> entry;
  SinkObject* sink = nullptr;
  {
    // Choosing the sink and marking the caller happen in one locked step. EndObject thus either
    // clears the sink first, and this returns 0, or finds the mark and waits for the call.
    std::lock_guard<std::mutex> lock(s.mutex);
    entry = pick(s.live);
    if (entry == nullptr || entry->sink == nullptr) return 0;
    sink = entry->sink;
    entry->sinkCallers.push_back(std::this_thread::get_id());
  }
  // A destructor removes the mark, so it goes away even if the sink throws; a mark left behind
  // would make a later EndObject wait forever. It is destroyed before the local `entry`, which
  // keeps its reference valid even if the object ended during the call.
  struct EndOfCall {
    State& s;
    ObjectEntry& entry;
    ~EndOfCall() {
      std::lock_guard<std::mutex> lock(s.mutex);
      auto& callers = entry.sinkCallers;
      // Removes this thread's latest mark, as nested calls leave several. With marks {A, B, A} and
      // thread A, the reverse search stops at index 2, base() gives 3, and 3 - 1 erases index 2.
      callers.erase(std::find(callers.rbegin(), callers.rend(), std::this_thread::get_id()).base() -
                    1);
      // Threads ending different objects may wait here together, so waking just one could pick the
      // wrong one.
      s.sinkCallEnded.notify_all();
    }
  } endOfCall{s, *entry};
  call(sink);
  return 1;
}

// Calls `call(sink)` on the sink of the newest live object, without the lock.
template <typename CallSink>
int DriveSink(CallSink call) {
  return DriveSinkOf(
      [](const std::vector<std::shared_ptr<ObjectEntry>>& live) {
        // CreateObject appends, so the newest object is at the back.
        return live.empty() ? nullptr : live.back();
      },
      call);
}

// `Fn` has to be the exact type of the operation in that slot, because the table holds untyped
// function pointers and nothing checks the cast.
template <typename Fn>
Fn SinkOperation(SinkObject* sink, int slot) {
  return reinterpret_cast<Fn>(sink->slots[slot]);
}

// One of an object's own threads: calls its sink until the object ends.
void RunNativeThread(const std::shared_ptr<ObjectEntry>& entry) {
  State& s = TheState();
  // Its own object, ended or not: an ended one has no sink.
  const auto own = [&entry](const std::vector<std::shared_ptr<ObjectEntry>>&) { return entry; };
  // Checked once per round, so a thread may finish its current round after the stop. Once
  // EndObject has cleared the sink, those last attempts return 0 and are not counted.
  while (!entry->nativeStop.load()) {
    if (const auto& text = entry->nativeNotification) {
      // The length leaves out the final NUL: "note" is sent with 4.
      const auto size = static_cast<std::uint32_t>(text->size());
      // Counted only after the sink has returned, so the counter can trail the sink's own record
      // until the threads are joined.
      if (DriveSinkOf(own, [&](SinkObject* sink) {
            SinkOperation<SendToAppFn>(sink, kSinkSendToApp)(sink, text->c_str(), size);
          }))
        ++s.nativeSendsToApp;
    }
    if (const auto& text = entry->nativeLogLine) {
      const auto size = static_cast<std::uint32_t>(text->size());
      if (DriveSinkOf(own, [&](SinkObject* sink) {
            SinkOperation<CallbackLogFn>(sink, kSinkCallbackLog)(sink, text->c_str(), size);
          }))
        ++s.nativeLogCalls;
    }
    // Also keeps the loop polite when neither text is set and it has nothing to do but watch the
    // flag.
    std::this_thread::yield();
  }
}

// Tells the entry's own threads to stop and hands them over; call with the lock held.
std::vector<std::thread> StopNativeThreads(ObjectEntry& entry) {
  entry.nativeStop = true;
  // Moving the vector out leaves the entry with none, so no thread can be joined twice.
  return std::move(entry.nativeThreads);
}

// Joins stopped threads, without the lock. A thread of the object that ends
// its own object cannot wait for itself: it finishes on its own.
void JoinNativeThreads(std::vector<std::thread>& threads) {
  // Holding the lock here would deadlock: a thread in the middle of a sink call needs it to remove
  // its mark before it can end.
  for (std::thread& thread : threads) {
    // Happens when a sink called by one of these threads releases the object. Joining itself would
    // throw, and the detached thread still holds its own reference to the entry.
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
}

}  // namespace

// The call is stored first, so it is in the record even when the hook or the scripted exception
// cuts it short. Hook and exception are copied under the lock; a hook that rescripts its slot
// therefore affects the next call, not this one.
void RecordCall(int slot, std::vector<std::string> args) {
  State& s = TheState();
  Hook hook;
  int thrown = SDKDOUBLE_THROW_NOTHING;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.push_back(Call{slot, std::move(args)});
    hook = s.hooks[slot];
    thrown = s.throws[slot];
  }
  if (hook.fn != nullptr) hook.fn(slot, hook.context);
  // The three kinds differ for the catcher: one carries a text, one is an allocation failure, and
  // the int is not a std::exception, so only a handler for int or a catch-all stops it.
  switch (thrown) {
    case SDKDOUBLE_THROW_RUNTIME_ERROR:
      throw std::runtime_error("SECRET text of the SDK's exception");
    case SDKDOUBLE_THROW_BAD_ALLOC:
      throw std::bad_alloc();
    case SDKDOUBLE_THROW_INT:
      throw slot;
    default:
      break;
  }
}

// `created` counts successes only: a null answer does not raise it, and ending an object does not
// lower it.
SdkObject* CreateObject(const AnyFn* slots) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.factoryNull) return nullptr;
  auto entry = std::make_shared<ObjectEntry>();
  entry->object = new SdkObject{slots};
  // Appending keeps `live` ordered by age, which the choice of the newest sink depends on.
  s.live.push_back(entry);
  ++s.created;
  return entry->object;
}

// Does not wait for calls in flight: another thread may still be inside the previous sink when
// this returns. Only EndObject waits.
void SetSink(SdkObject* object, SinkObject* sink) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = FindLive(s, object);
  if (it == s.live.end()) Fail("SetCallBack on an object that is not live", kSetCallBack);
  (*it)->sink = sink;
}

void StartNativeThreads(SdkObject* object) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = FindLive(s, object);
  if (it == s.live.end()) Fail("Init on an object that is not live", kInit);
  const std::shared_ptr<ObjectEntry>& entry = *it;
  // A repeated Init keeps the running threads and the texts they started with.
  if (!entry->nativeThreads.empty()) return;
  // Must precede the thread start below, because the threads read these copies without the lock.
  entry->nativeNotification = s.nativeNotification;
  entry->nativeLogLine = s.nativeLogLine;
  // `entry` refers to an element of `live`, but the lambda captures a copy of the shared pointer,
  // so the thread keeps the entry alive after its removal. A new thread that wants to send waits
  // for the lock held here.
  for (int i = 0; i < s.nativeThreadCount; ++i)
    entry->nativeThreads.emplace_back([entry] { RunNativeThread(entry); });
}

// Works in a fixed order: unregister and cut off the sink, join the object's threads, wait for
// other callers, then free. Freeing earlier could pull the object away from a sink call that is
// still running.
void EndObject(SdkObject* object) {
  State& s = TheState();
  std::shared_ptr<ObjectEntry> entry;
  std::vector<std::thread> natives;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = FindLive(s, object);
    if (it == s.live.end()) Fail("Release on an object that is not live", kRelease);
    entry = *it;
    s.live.erase(it);
    // Taking the entry out of `live` is not enough, since the object's own threads reach it
    // directly; the null sink is what turns them away.
    entry->sink = nullptr;
    natives = StopNativeThreads(*entry);
  }
  JoinNativeThreads(natives);
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    const auto& callers = entry->sinkCallers;
    // Calls of this thread further up the stack cannot end before this returns, so they are left
    // out of the wait. With marks {A, B} and A releasing, `mine` is 1, and the wait ends when B
    // leaves and the size drops from 2 to 1.
    const auto mine = std::count(callers.begin(), callers.end(), std::this_thread::get_id());
    // No mark can be added now that the sink is null, so the number only falls.
    s.sinkCallEnded.wait(lock, [&] { return static_cast<std::ptrdiff_t>(callers.size()) <= mine; });
  }
  // A call through a released object now faults instead of quietly working.
  object->slots = nullptr;
  delete object;
}

int ReleaseFailure() {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.releaseFailure;
}

bool InitResult() {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.initResult;
}

bool H5Result() {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.h5Result;
}

// The lock is gone when the caller reads the text; the pointer holds because `keptTexts` keeps
// each text until the reset. A slot without a script answers "".
const char* TextResult(int slot) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.textResults.find(slot);
  return it == s.textResults.end() ? "" : it->second;
}

void* CredRecord() {
  // Zero-filled and never written; the caller only tests it for null.
  alignas(8) static unsigned char record[kCredRecordSize];
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.credPresent ? record : nullptr;
}

void* OtpRecord() {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.otp;
}

// The count is scripted apart from the bytes, so it may disagree with what was copied. With
// "abcdef" and capacity 4, "abcd" is written without a NUL and the scripted count is returned. A
// null buffer or a capacity of zero or less copies nothing.
std::int32_t WriteOnceToken(char* buffer, std::int32_t capacity) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  const std::size_t room = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
  const std::size_t n = std::min(s.onceBytes.size(), room);
  if (buffer != nullptr && n > 0) std::memcpy(buffer, s.onceBytes.data(), n);
  return s.onceCount;
}

}  // namespace sdkdouble

using sdkdouble::TheState;

extern "C" {

// Takes the lock twice, since the threads must be joined between stopping them and clearing the
// state. Live objects stay registered and still need their Release.
void sdkdouble_reset(void) {
  auto& s = TheState();
  std::vector<std::thread> natives;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto& entry : s.live) {
      std::vector<std::thread> threads = sdkdouble::StopNativeThreads(*entry);
      std::move(threads.begin(), threads.end(), std::back_inserter(natives));
    }
  }
  // Comes before the clearing, so that no thread can raise the counters again after they are
  // zeroed.
  sdkdouble::JoinNativeThreads(natives);
  std::lock_guard<std::mutex> lock(s.mutex);
  s.calls.clear();
  for (auto& hook : s.hooks) hook = {};
  for (int& thrown : s.throws) thrown = SDKDOUBLE_THROW_NOTHING;
  s.factoryNull = false;
  s.releaseFailure = 0;
  s.created = 0;
  for (auto& entry : s.live) entry->sink = nullptr;
  s.initResult = true;
  s.h5Result = true;
  // From here on, text pointers handed out earlier are invalid, as are the token records cleared
  // further down.
  s.textResults.clear();
  s.keptTexts.clear();
  s.credPresent = false;
  s.otp = nullptr;
  s.keptOtps.clear();
  s.onceCount = 0;
  s.onceBytes.clear();
  s.nativeThreadCount = 0;
  s.nativeNotification.reset();
  s.nativeLogLine.reset();
  s.nativeSendsToApp = 0;
  s.nativeLogCalls = 0;
}

// Affects objects whose threads start later; running ones keep their texts. A negative count means
// none, and a null text leaves out that sink operation.
void sdkdouble_set_native_threads(int threads, const char* notification, const char* log_line) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.nativeThreadCount = threads > 0 ? threads : 0;
  s.nativeNotification.reset();
  s.nativeLogLine.reset();
  if (notification != nullptr) s.nativeNotification.emplace(notification);
  if (log_line != nullptr) s.nativeLogLine.emplace(log_line);
}

// Covers only calls by the objects' own threads, not sends made through the functions below. The
// two counters are read separately, so they are not one snapshot while threads run.
std::int64_t sdkdouble_native_sink_calls(int sink_slot) {
  using namespace sdkdouble;
  auto& s = TheState();
  if (sink_slot == kSinkSendToApp) return s.nativeSendsToApp.load();
  if (sink_slot == kSinkCallbackLog) return s.nativeLogCalls.load();
  return 0;
}

void sdkdouble_set_release_fails(int mode) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.releaseFailure = mode;
}

void sdkdouble_set_factory_null(int on) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.factoryNull = on != 0;
}

int sdkdouble_live_objects(void) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<int>(s.live.size());
}

// The reset zeroes this but not the live list: with two objects live, a reset and one creation
// give 1 here and 3 in sdkdouble_live_objects.
int sdkdouble_created_objects(void) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.created;
}

int sdkdouble_call_count(void) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<int>(s.calls.size());
}

// Out-of-range indexes answer -1 (slot, argument count) or null (argument bytes).
int sdkdouble_call_slot(int call) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (call < 0 || static_cast<std::size_t>(call) >= s.calls.size()) return -1;
  return s.calls[call].slot;
}

int sdkdouble_call_arg_count(int call) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (call < 0 || static_cast<std::size_t>(call) >= s.calls.size()) return -1;
  return static_cast<int>(s.calls[call].args.size());
}

const char* sdkdouble_call_arg(int call, int arg, size_t* size) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Set before the checks, so a failed lookup leaves 0 and not an old size. The size matters
  // because an argument may contain NUL bytes.
  if (size != nullptr) *size = 0;
  if (call < 0 || static_cast<std::size_t>(call) >= s.calls.size()) return nullptr;
  const auto& args = s.calls[call].args;
  if (arg < 0 || static_cast<std::size_t>(arg) >= args.size()) return nullptr;
  if (size != nullptr) *size = args[arg].size();
  return args[arg].data();
}

void sdkdouble_set_init_result(int ok) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.initResult = ok != 0;
}

void sdkdouble_set_h5_result(int ok) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.h5Result = ok != 0;
}

// A null text scripts the default "": the SDK's text answers are never null.
// Earlier texts stay valid until the next reset, since a caller may still hold one.
void sdkdouble_set_text_result(int slot, const char* text) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Appending to a deque does not move earlier strings. In a vector, growth would move short texts
  // stored inside the string objects and break the pointers already given out.
  s.keptTexts.emplace_back(text != nullptr ? text : "");
  s.textResults[slot] = s.keptTexts.back().c_str();
}

void sdkdouble_set_cred_present(int present) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.credPresent = present != 0;
}

// A token longer than the record's text field is cut so it still ends with a NUL.
void sdkdouble_set_otp(int present, std::int32_t type, const char* token) {
  using namespace sdkdouble;
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (present == 0) {
    // Only the current answer changes; the earlier record stays in `keptOtps` for callers that
    // still hold it.
    s.otp = nullptr;
    return;
  }
  // The trailing parentheses zero the record, which supplies the NUL after a shorter token.
  std::unique_ptr<unsigned char[]> record(new unsigned char[kOtpRecordSize]());
  // Copied as bytes, so the offset need not be aligned for an int32.
  std::memcpy(record.get() + kOtpTypeOffset, &type, sizeof type);
  if (token != nullptr) {
    const std::size_t room = kOtpRecordSize - kOtpTokenOffset - 1;
    std::memcpy(record.get() + kOtpTokenOffset, token, std::min(std::strlen(token), room));
  }
  s.otp = record.get();
  s.keptOtps.push_back(std::move(record));
}

// Unlike sdkdouble_set_otp, this can fill the text field to its last byte with no NUL. The 'X'
// bytes that follow belong to the same allocation, so a reader that runs past the field picks up
// visible characters.
void sdkdouble_set_otp_bytes(std::int32_t type, const char* bytes, size_t size) {
  using namespace sdkdouble;
  constexpr std::size_t kTrail = 64;
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::unique_ptr<unsigned char[]> record(new unsigned char[kOtpRecordSize + kTrail]());
  std::memset(record.get() + kOtpRecordSize, 'X', kTrail);
  std::memcpy(record.get() + kOtpTypeOffset, &type, sizeof type);
  if (bytes != nullptr) {
    // Longer input is cut to the field, shorter input leaves zeros behind it, and NUL bytes inside
    // are kept.
    std::memcpy(record.get() + kOtpTokenOffset, bytes,
                std::min(size, kOtpRecordSize - kOtpTokenOffset));
  }
  s.otp = record.get();
  s.keptOtps.push_back(std::move(record));
}

// Count and bytes are independent, so a test can script a pair that disagrees. Null bytes store
// nothing, whatever the size says.
void sdkdouble_set_once_token(std::int32_t count, const char* bytes, size_t size) {
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.onceCount = count;
  s.onceBytes.assign(bytes != nullptr ? bytes : "", bytes != nullptr ? size : 0);
}

// Slots out of range are ignored without a sign, and a null hook removes the old one. A call that
// has already copied its hook still runs that one.
void sdkdouble_set_hook(int slot, sdkdouble_hook hook, void* context) {
  if (slot < 0 || slot >= sdkdouble::kSlotCount) return;
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.hooks[slot] = {hook, context};
}

// A value that RecordCall does not recognize throws nothing.
void sdkdouble_set_throw(int slot, int what) {
  if (slot < 0 || slot >= sdkdouble::kSlotCount) return;
  auto& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.throws[slot] = what;
}

void* sdkdouble_sink() {
  using namespace sdkdouble;
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.live.empty() ? nullptr : s.live.back()->sink;
}

// Pointer and length go to the sink as given, uncopied and unchecked, so a test can send a null
// text or a length that does not match.
int sdkdouble_send_to_app(const char* data, std::uint32_t length) {
  using namespace sdkdouble;
  return DriveSink([&](SinkObject* sink) {
    SinkOperation<SendToAppFn>(sink, kSinkSendToApp)(sink, data, length);
  });
}

int sdkdouble_send_to_server(std::uint64_t request_id, const char* data) {
  using namespace sdkdouble;
  return DriveSink([&](SinkObject* sink) {
    SinkOperation<SendToServerFn>(sink, kSinkSendToServer)(sink, request_id, data);
  });
}

int sdkdouble_refresh_token(std::uint64_t uid, const char* token, std::uint32_t length) {
  using namespace sdkdouble;
  return DriveSink([&](SinkObject* sink) {
    SinkOperation<RefreshTokenFn>(sink, kSinkRefreshToken)(sink, uid, token, length);
  });
}

int sdkdouble_callback_log(const char* data, std::uint32_t length) {
  using namespace sdkdouble;
  return DriveSink([&](SinkObject* sink) {
    SinkOperation<CallbackLogFn>(sink, kSinkCallbackLog)(sink, data, length);
  });
}

int sdkdouble_callback_log_every_sink(const char* data, std::uint32_t length) {
  using namespace sdkdouble;
  int called = 0;
  // Each step takes the lock anew, because the sink in between is called without it.
  for (std::size_t i = 0;; ++i) {
    bool past_end = false;
    called += DriveSinkOf(
        [&](const std::vector<std::shared_ptr<ObjectEntry>>& live) {
          // DriveSinkOf returns 0 both for an object without a sink and for the end of the list;
          // this flag tells them apart, so the walk skips the first and stops at the second.
          past_end = i >= live.size();
          return past_end ? nullptr : live[i];
        },
        [&](SinkObject* sink) {
          SinkOperation<CallbackLogFn>(sink, kSinkCallbackLog)(sink, data, length);
        });
    if (past_end) return called;
  }
}

}  // extern "C"
