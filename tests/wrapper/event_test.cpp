// Subscriber lists: delegate identity, subscribe and unsubscribe, raising.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "zemlogin/event.h"
#include "zemlogin/events.h"

namespace ZemLogin::testing {
namespace {

// Owns an event the way LoginWrapper does, so the test may raise it.
struct Owner {
  // Declared before the event, which is constructed with it: members are initialised in this order
  // and destroyed in reverse, so the mutex exists for the event's whole life.
  std::mutex lock;
  Event<Owner, EventSDKLogMsg> event{lock};
  void Raise(const char16_t* text) { event.Raise(HostString(text)); }
};

// Both a and b are made from the same lambda object, yet only the copy equals a. Identity comes
// from the construction and travels with copies, so a host that wants to unsubscribe a lambda must
// keep the delegate it subscribed.
TEST(DelegateTest, CopiesAreEqualSeparateConstructionsAreNot) {
  auto function = [](const HostString&) {};
  const EventSDKLogMsg a(function);
  const EventSDKLogMsg copy = a;
  const EventSDKLogMsg b(function);
  EXPECT_EQ(a, copy);
  EXPECT_NE(a, b);
  EXPECT_TRUE(static_cast<bool>(a));
  EXPECT_FALSE(static_cast<bool>(EventSDKLogMsg()));
  // The cast gives the null pointer its function type. A delegate made from a null function counts
  // as empty, like a default-constructed one.
  EXPECT_FALSE(
      static_cast<bool>(EventSDKLogMsg(static_cast<void (*)(const HostString&)>(nullptr))));
}

// The list is not a set: the delegate added twice is called twice, at both of its places.
TEST(EventTest, SubscribersAreCalledInOrderOncePerEntry) {
  Owner owner;
  std::vector<std::string> heard;
  const EventSDKLogMsg first([&](const HostString&) { heard.push_back("first"); });
  const EventSDKLogMsg second([&](const HostString&) { heard.push_back("second"); });
  owner.event += first;
  owner.event += second;
  owner.event += first;
  owner.Raise(u"x");
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "first"}));
}

// From first, second, first the last entry goes, leaving first, second. Removing from the front
// would leave second, first, so the order heard tells the two apart.
TEST(EventTest, UnsubscribeRemovesTheLastEqualEntry) {
  Owner owner;
  std::vector<std::string> heard;
  const EventSDKLogMsg first([&](const HostString&) { heard.push_back("first"); });
  const EventSDKLogMsg second([&](const HostString&) { heard.push_back("second"); });
  owner.event += first;
  owner.event += second;
  owner.event += first;
  owner.event -= first;
  owner.Raise(u"x");
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));

  heard.clear();
  // Removing a delegate that is not in the list, here and in the second removal of the same one
  // below, must leave the other entries alone.
  owner.event -= EventSDKLogMsg([](const HostString&) {});  // never subscribed
  owner.event -= second;
  owner.event -= second;  // no longer there
  owner.Raise(u"x");
  EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
}

TEST(EventTest, RaisingAnEmptyListDoesNothing) {
  Owner owner;
  EXPECT_FALSE(owner.event.HasSubscribers());
  owner.event += EventSDKLogMsg();  // an empty subscriber is not added
  EXPECT_FALSE(owner.event.HasSubscribers());
  EXPECT_NO_THROW(owner.Raise(u"x"));
}

// The first raise walks the editing subscriber and second, and leaves the editor and
// lateSubscriber in the list. The second raise calls lateSubscriber once and adds it again, but
// that new entry has to wait for a third raise, so late is 1 and not 2.
TEST(EventTest, ARaiseWorksOnTheListAsItWasWhenItBegan) {
  Owner owner;
  int late = 0;
  int removedDuringRaise = 0;
  const EventSDKLogMsg lateSubscriber([&](const HostString&) { ++late; });
  EventSDKLogMsg second([&](const HostString&) { ++removedDuringRaise; });
  owner.event += [&](const HostString&) {
    owner.event += lateSubscriber;
    owner.event -= second;
  };
  owner.event += second;
  owner.Raise(u"x");
  EXPECT_EQ(late, 0) << "a subscriber added during a raise is not called by it";
  EXPECT_EQ(removedDuringRaise, 1) << "one removed during a raise is still called by it";
  owner.Raise(u"x");
  EXPECT_EQ(late, 1);
  EXPECT_EQ(removedDuringRaise, 1);
}

TEST(EventTest, ArgumentsReachEverySubscriber) {
  Owner owner;
  std::vector<HostString> heard;
  owner.event += [&](const HostString& msg) { heard.push_back(msg); };
  owner.event += [&](const HostString& msg) { heard.push_back(msg); };
  owner.Raise(u"line");
  EXPECT_EQ(heard, (std::vector<HostString>{u"line", u"line"}));
}

// The exception reaches whoever raised the event, and the subscribers after the throwing one are
// skipped.
TEST(EventTest, AThrowingSubscriberEndsTheRaise) {
  Owner owner;
  int after = 0;
  owner.event += [](const HostString&) { throw std::runtime_error("host failure"); };
  owner.event += [&](const HostString&) { ++after; };
  EXPECT_THROW(owner.Raise(u"x"), std::runtime_error);
  EXPECT_EQ(after, 0);
}

// A subscriber that holds `token` for as long as it exists.
EventSDKLogMsg Holding(std::shared_ptr<int> token) {
  // The lambda holds its own copy of the shared_ptr and the parameter ends with the call, so
  // afterwards the int lives exactly as long as the delegate and its copies.
  return EventSDKLogMsg([token](const HostString&) {});
}

TEST(EventTest, AnUnsubscribedSubscriberIsDestroyedAtOnceWhenNoRaiseRuns) {
  Owner owner;
  auto token = std::make_shared<int>(0);
  // Watches the subscriber's lifetime without extending it; the token itself is moved into the
  // delegate below, so the test keeps no other owner.
  const std::weak_ptr<int> alive = token;
  EventSDKLogMsg subscriber = Holding(std::move(token));
  owner.event += subscriber;
  // A second entry, so that the removal below leaves a shorter list and not an empty one.
  owner.event += EventSDKLogMsg([](const HostString&) {});
  owner.Raise(u"x");
  owner.event -= subscriber;
  // The test's own copy has to go as well, or the token would stay alive whatever the event did.
  subscriber = EventSDKLogMsg();
  EXPECT_TRUE(alive.expired()) << "the list it was removed from was kept";
}

TEST(EventTest, AListARaiseOnAnotherThreadReadsOutlivesItsReplacement) {
  // Raises are counted per stripe of threads: by the stripe's first thread
  // on a count of its own, by later ones on a count they share. Sixteen
  // threads that raised first take every stripe, so the next one shares.
  for (const int threadsBefore : {0, 16}) {
    SCOPED_TRACE(threadsBefore == 0 ? "the raising thread owns its stripe"
                                    : "the raising thread shares its stripe");
    Owner owner;
    const EventSDKLogMsg earlier([](const HostString&) {});
    owner.event += earlier;
    // Each thread is joined before the next one starts, so the raises run one after another, each
    // from a new thread.
    for (int i = 0; i < threadsBefore; ++i) std::thread([&] { owner.Raise(u"x"); }).join();
    owner.event -= earlier;

    // The value 7 differs from the initial 0 of heldDuringRaise, so reading 7 later proves that
    // the blocked subscriber reached its captured token.
    auto token = std::make_shared<int>(7);
    const std::weak_ptr<int> alive = token;
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<int> heldDuringRaise{0};
    EventSDKLogMsg blocking([token, &inside, &release, &heldDuringRaise](const HostString&) {
      inside = true;
      while (!release) std::this_thread::yield();
      heldDuringRaise = *token;  // the subscriber itself must still exist here
    });
    // From here only copies of the blocking delegate own the token.
    token.reset();
    owner.event += blocking;
    std::thread raiser([&] { owner.Raise(u"x"); });
    while (!inside) std::this_thread::yield();
    // This must return while the raise is still blocked, since release is set only further down; a
    // removal that waited for running raises would hang here.
    owner.event -= blocking;
    // Now the list the raising thread is still reading is the only thing left that can keep the
    // subscriber alive.
    blocking = EventSDKLogMsg();
    owner.event += EventSDKLogMsg([](const HostString&) {});  // another change, same raise
    EXPECT_FALSE(alive.expired()) << "destroyed while a raise was calling it";
    // Must come before the join: the subscriber spins until it sees this.
    release = true;
    raiser.join();
    EXPECT_EQ(heldDuringRaise, 7);
    // Nothing changes the list after the join, so the old list must have been freed by the time
    // the raise ended, not at some later subscribe or unsubscribe.
    EXPECT_TRUE(alive.expired()) << "the raise that read the old list last left it behind";
  }
}

// Plain functions cannot capture, so HearFirst and HearSecond reach the test's vector through this
// pointer. It must be set before either is called, and the test clears it again because the vector
// is local.
std::vector<std::string>* g_heard = nullptr;
void HearFirst(const HostString&) { g_heard->push_back("first"); }
void HearSecond(const HostString&) { g_heard->push_back("second"); }

TEST(DelegateTest, SubscribersMadeFromOneFunctionAreEqual) {
  std::vector<std::string> heard;
  g_heard = &heard;
  // A function's name and its address give the same pointer. Unlike lambdas, functions compare by
  // that pointer, so two separate constructions are equal.
  EXPECT_EQ(EventSDKLogMsg(&HearFirst), EventSDKLogMsg(HearFirst));
  EXPECT_NE(EventSDKLogMsg(&HearFirst), EventSDKLogMsg(&HearSecond));
  // A lambda never equals a function, even one that does the same.
  EXPECT_NE(EventSDKLogMsg(&HearFirst), EventSDKLogMsg([](const HostString& m) { HearFirst(m); }));

  Owner owner;
  owner.event += &HearFirst;
  owner.event += &HearSecond;
  owner.event += HearFirst;
  owner.event -= &HearFirst;  // the last equal entry
  owner.Raise(u"x");
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
  heard.clear();
  // Works without a stored delegate: the one made here from the function equals the entry still in
  // the list.
  owner.event -= HearFirst;
  owner.event -= &HearSecond;
  owner.Raise(u"x");
  EXPECT_TRUE(heard.empty());
  g_heard = nullptr;
}

// The hook runs only when the list goes from empty to one entry or back. Here adding a reports
// true, adding b and removing a report nothing, removing b reports false, and adding b again
// reports true.
TEST(EventTest, TheOwnerHearsWhenTheListGainsItsFirstAndLosesItsLastSubscriber) {
  std::mutex lock;
  // Declared before the event, whose hook refers to it, so it outlives the event.
  std::vector<bool> changes;
  struct HookOwner {};
  Event<HookOwner, EventSDKLogMsg> event{lock,
                                         [&](bool listening) { changes.push_back(listening); }};
  const EventSDKLogMsg a([](const HostString&) {});
  const EventSDKLogMsg b([](const HostString&) {});
  event += a;
  event += b;
  event -= a;
  event -= a;  // not subscribed any more: no change
  event -= b;
  event += EventSDKLogMsg();  // empty: ignored
  event += b;
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace ZemLogin::testing
