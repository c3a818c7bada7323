// Subscribing, unsubscribing, throwing subscribers and the event context.
using System;
using System.Collections.Generic;
using System.Threading;
using NUnit.Framework;

namespace ZemLogin.Tests
{
    [TestFixture]
    public class SubscriptionTests : BoundWrapperFixture
    {
        [Test]
        public void SubscribersAreCalledInOrderAndRemovedOneEntryAtATime()
        {
            var heard = new List<string>();
            EventSDKLogMsg first = msg => heard.Add("first " + msg);
            EventSDKLogMsg second = msg => heard.Add("second " + msg);
            Wrapper.OnSDKLogMsg += first;
            Wrapper.OnSDKLogMsg += second;
            Wrapper.OnSDKLogMsg += first;
            SdkDouble.CallbackLog("a");
            CollectionAssert.AreEqual(new[] { "first a", "second a", "first a" }, heard);

            heard.Clear();
            Wrapper.OnSDKLogMsg -= first;
            Wrapper.OnSDKLogMsg -= msg => heard.Add("never subscribed");
            SdkDouble.CallbackLog("b");
            CollectionAssert.AreEqual(new[] { "first b", "second b" }, heard);

            heard.Clear();
            Wrapper.OnSDKLogMsg -= first;
            Wrapper.OnSDKLogMsg -= second;
            Wrapper.OnSDKLogMsg -= second;
            Assert.AreEqual(1, SdkDouble.CallbackLog("c"));
            CollectionAssert.IsEmpty(heard);

            Wrapper.OnSDKLogMsg += second;
            SdkDouble.CallbackLog("d");
            CollectionAssert.AreEqual(new[] { "second d" }, heard, "subscribing again after the last left");
        }

        [Test]
        public void EachEventHasItsOwnSubscribers()
        {
            int logs = 0, packets = 0;
            EventSDKLogMsg onLog = msg => ++logs;
            Wrapper.OnSDKLogMsg += onLog;
            Wrapper.OnSendToServer += (id, data) => ++packets;
            SdkDouble.CallbackLog("line");
            SdkDouble.SendToServer(1, "p");
            Wrapper.OnSDKLogMsg -= onLog;
            SdkDouble.CallbackLog("line");
            SdkDouble.SendToServer(2, "p");
            Assert.AreEqual(1, logs);
            Assert.AreEqual(2, packets);
        }

        [Test]
        public void SubscriptionsSurviveUnbindAndInitialisation()
        {
            var log = new EventLog(Wrapper);
            Wrapper.Unbind();
            Assert.AreEqual(0, SdkDouble.SendToServer(1, "p"), "no sink while unbound");
            Assert.IsTrue(Wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            Assert.AreEqual(1, SdkDouble.SendToServer(2, "p"));
            CollectionAssert.AreEqual(new[] { "OnSendToServer(2, p)" }, log.Take());
        }

        [Test]
        public void ARaiseWorksOnTheListAsItWasWhenItBegan()
        {
            int late = 0, removedDuringRaise = 0;
            EventSDKLogMsg lateSubscriber = msg => ++late;
            EventSDKLogMsg second = msg => ++removedDuringRaise;
            EventSDKLogMsg first = null;
            first = msg =>
            {
                Wrapper.OnSDKLogMsg += lateSubscriber;
                Wrapper.OnSDKLogMsg -= second;
                Wrapper.OnSDKLogMsg -= first;
            };
            Wrapper.OnSDKLogMsg += first;
            Wrapper.OnSDKLogMsg += second;
            SdkDouble.CallbackLog("x");
            Assert.AreEqual(0, late, "a subscriber added during a raise is not called by it");
            Assert.AreEqual(1, removedDuringRaise, "one removed during a raise is still called by it");
            SdkDouble.CallbackLog("x");
            Assert.AreEqual(1, late);
            Assert.AreEqual(1, removedDuringRaise);
        }

        [Test]
        public void SubscribingWhileSdkThreadsRaise()
        {
            // The first subscriber installs the native handler and the last removes
            // it, over and over, while the SDK keeps calling.
            int steady = 0, raised = 0;
            Wrapper.OnSendToServer += (id, data) => Interlocked.Increment(ref steady);
            EventSDKLogMsg toggled = msg => { };
            var sdk = new Thread(() =>
            {
                for (int i = 0; i < 5000; ++i)
                    raised += SdkDouble.SendToServer((ulong)i, "p") + SdkDouble.CallbackLog("l");
            });
            sdk.Start();
            for (int i = 0; i < 5000; ++i)
            {
                Wrapper.OnSDKLogMsg += toggled;
                Wrapper.OnSDKLogMsg -= toggled;
            }
            sdk.Join();
            Assert.AreEqual(10000, raised);
            Assert.AreEqual(5000, steady);
        }

        [Test]
        public void SubscribingFromManyThreadsLosesNoEntry()
        {
            int heard = 0;
            EventSDKLogMsg counter = msg => Interlocked.Increment(ref heard);
            var threads = new List<Thread>();
            for (int t = 0; t < 4; ++t)
            {
                var thread = new Thread(() =>
                {
                    for (int i = 0; i < 200; ++i)
                    {
                        Wrapper.OnSDKLogMsg += counter;
                        Wrapper.OnSDKLogMsg += counter;
                        Wrapper.OnSDKLogMsg -= counter;
                    }
                });
                threads.Add(thread);
                thread.Start();
            }
            foreach (Thread thread in threads)
                thread.Join();
            SdkDouble.CallbackLog("count me");
            Assert.AreEqual(800, heard);
        }
    }

    [TestFixture]
    public class ThrowingSubscriberTests : BoundWrapperFixture
    {
        [Test]
        public void ThrowingSubscriberEndsThatRaiseOnly()
        {
            int later = 0;
            EventLoginSendToServer thrower = (id, data) => { throw new InvalidOperationException("host failure"); };
            Wrapper.OnSendToServer += thrower;
            Wrapper.OnSendToServer += (id, data) => ++later;

            Assert.AreEqual(1, SdkDouble.SendToServer(1, "p"), "the SDK's call returns normally");
            Assert.AreEqual(0, later, "a later subscriber of that raise is not called");
            Assert.AreEqual(1, SdkDouble.SendToServer(2, "p"));
            Assert.AreEqual(0, later);

            Wrapper.OnSendToServer -= thrower;
            SdkDouble.SendToServer(3, "p");
            Assert.AreEqual(1, later, "the next raise without the thrower reaches everyone");
        }

        [Test]
        public void NoThrowReachesTheSdkOrTheHostFromAnyEvent()
        {
            Wrapper.OnEventWSSeted += connected => { throw new Exception("ws"); };
            Wrapper.OnSDKLogMsg += msg => { throw new OutOfMemoryException("log"); };
            Wrapper.OnLoginSuccess += (type, action, vqid, passport, uid) => { throw new ArgumentException("success"); };
            Wrapper.OnKickOff += (uid, type, tip) => { throw new NullReferenceException(); };
            Wrapper.OnJumpUrl += (type, url) => { throw new ThreadInterruptedException(); };

            Assert.DoesNotThrow(() => Wrapper.SetCurrentNetStatus(true, 1, "h", false));
            Assert.AreEqual(1, SdkDouble.CallbackLog("l"));
            Assert.AreEqual(1, SdkDouble.SendToApp("{\"op_cmd\":\"1\",\"login_res\":{\"uiaction\":\"0\"}}"));
            Assert.AreEqual(1, SdkDouble.SendToApp("{\"op_cmd\":\"102\",\"kickoff\":{\"uid\":\"1\",\"type\":\"2\"}}"));
            Assert.AreEqual(1, SdkDouble.SendToApp(
                "{\"op_cmd\":\"1\",\"login_res\":{\"uiaction\":\"6\",\"context\":\"c\",\"description\":\"u\"}}"));

            // The wrapper and the SDK carry on.
            SdkDouble.SetTextResult(Slot.GetWebToken, "token");
            Assert.AreEqual("token", Wrapper.GetWebToken());
            int heard = 0;
            Wrapper.OnAnonymousLoginFinish += uid => ++heard;
            SdkDouble.SendToApp("{\"op_cmd\":\"5\",\"anonymous_res\":{\"uid\":\"7\"}}");
            Assert.AreEqual(1, heard);
        }

        [Test]
        public void ThrowDuringARequestLeavesTheRequestIntact()
        {
            // The SDK calls back while the host's request is in progress on the host's thread.
            SdkDouble.SetHook(Slot.SendAnonymousRequest, () => SdkDouble.SendToServer(5, "p"));
            Wrapper.OnSendToServer += (id, data) => { throw new InvalidOperationException(); };
            Assert.DoesNotThrow(() => Wrapper.SendAnonymousRequest());
            Wrapper.Logout();
            CollectionAssert.AreEqual(new[]
            {
                Expect.Call(Slot.SendAnonymousRequest, "Anonymou_Login"), Expect.Call(Slot.Logout),
            }, Calls());
        }

        [Test]
        public void DisposeFromInsideAHandlerIsRefused()
        {
            Exception refused = null;
            Wrapper.OnSendToServer += (id, data) =>
            {
                try
                {
                    Wrapper.Dispose();
                }
                catch (Exception e)
                {
                    refused = e;
                }
            };
            Assert.AreEqual(1, SdkDouble.SendToServer(1, "p"));
            Assert.IsInstanceOf<InvalidOperationException>(refused);
            SdkDouble.SetTextResult(Slot.GetWebToken, "still bound");
            Assert.AreEqual("still bound", Wrapper.GetWebToken());
        }
    }

    // Runs posted callbacks when the test says so, on the test's thread; refuses Send.
    internal sealed class QueueContext : SynchronizationContext
    {
        private readonly Queue<KeyValuePair<SendOrPostCallback, object>> m_queue =
            new Queue<KeyValuePair<SendOrPostCallback, object>>();

        public override void Post(SendOrPostCallback d, object state)
        {
            lock (m_queue)
                m_queue.Enqueue(new KeyValuePair<SendOrPostCallback, object>(d, state));
        }

        public override void Send(SendOrPostCallback d, object state)
        {
            throw new InvalidOperationException("events must be posted");
        }

        public int Pending
        {
            get { lock (m_queue) return m_queue.Count; }
        }

        // Runs the next posted callback; false when there is none.
        public bool RunOne()
        {
            KeyValuePair<SendOrPostCallback, object> next;
            lock (m_queue)
            {
                if (m_queue.Count == 0)
                    return false;
                next = m_queue.Dequeue();
            }
            next.Key(next.Value);
            return true;
        }

        public void RunAll()
        {
            while (RunOne()) { }
        }
    }

    [TestFixture]
    public class EventContextTests
    {
        [SetUp]
        public void ResetDouble()
        {
            SdkDouble.Reset();
            s_testThread = Thread.CurrentThread.ManagedThreadId;
        }

        [TearDown]
        public void ResetAgain() { SdkDouble.Reset(); }

        private static void OnOtherThread(Action action)
        {
            var thread = new Thread(() => action());
            thread.Start();
            thread.Join();
        }

        [Test]
        public void WithoutAContextEventsRunOnTheSdkThread()
        {
            using (var wrapper = new LoginWrapper())
            {
                Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                int sdkThread = -1, handlerThread = -2;
                wrapper.OnSendToServer += (id, data) => handlerThread = Thread.CurrentThread.ManagedThreadId;
                OnOtherThread(() =>
                {
                    sdkThread = Thread.CurrentThread.ManagedThreadId;
                    SdkDouble.SendToServer(1, "p");
                });
                Assert.AreEqual(sdkThread, handlerThread);
                Assert.AreNotEqual(Thread.CurrentThread.ManagedThreadId, sdkThread);
            }
        }

        [Test]
        public void EventsArePostedToTheContextWithTheirArgumentsInOrder()
        {
            var context = new QueueContext();
            using (var wrapper = new LoginWrapper(context))
            {
                Assert.AreSame(context, wrapper.EventContext);
                Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                var heard = new List<string>();
                wrapper.OnSendToServer += (id, data) =>
                    heard.Add(id + " " + data + " on test thread: " + (Thread.CurrentThread.ManagedThreadId == TestThread));
                wrapper.OnLoginFailed += (type, desc, code) => heard.Add(type + " " + desc + " " + code);
                wrapper.OnEventWSSeted += connected => heard.Add("connected " + connected);

                int returned = 0;
                OnOtherThread(() =>
                {
                    returned += SdkDouble.SendToServer(1, "first");
                    returned += SdkDouble.SendToApp(
                        "{\"op_cmd\":\"6\",\"timeout\":{\"context\":\"UP_Login\",\"description\":\"no answer\"}}");
                    returned += SdkDouble.SendToServer(2, "second");
                });
                wrapper.SetCurrentNetStatus(true, 1, "h", false);
                Assert.AreEqual(3, returned, "the SDK's thread goes on at once");
                CollectionAssert.IsEmpty(heard, "nothing runs before the context runs it");
                Assert.AreEqual(4, context.Pending);

                context.RunAll();
                CollectionAssert.AreEqual(new[]
                {
                    "1 first on test thread: True", "UP_Login no answer -2", "2 second on test thread: True",
                    "connected True",
                }, heard);
            }
        }

        private static int s_testThread;

        private static int TestThread
        {
            get { return s_testThread; }
        }

        [Test]
        public void ContextCanBeSetAndClearedAtAnyTime()
        {
            var context = new QueueContext();
            using (var wrapper = new LoginWrapper())
            {
                Assert.IsNull(wrapper.EventContext);
                Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                var heard = new List<string>();
                wrapper.OnSDKLogMsg += msg => heard.Add(msg);
                SdkDouble.CallbackLog("inline");
                wrapper.EventContext = context;
                SdkDouble.CallbackLog("posted");
                wrapper.EventContext = null;
                SdkDouble.CallbackLog("inline again");
                CollectionAssert.AreEqual(new[] { "inline", "inline again" }, heard);
                context.RunAll();
                CollectionAssert.AreEqual(new[] { "inline", "inline again", "posted" }, heard);
            }
        }

        [Test]
        public void ThrowingSubscriberSurfacesOnTheContextAndEndsThatRaise()
        {
            var context = new QueueContext();
            using (var wrapper = new LoginWrapper(context))
            {
                Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                int later = 0;
                wrapper.OnSDKLogMsg += msg => { if (msg == "throw") throw new InvalidOperationException(msg); };
                wrapper.OnSDKLogMsg += msg => ++later;
                Assert.AreEqual(1, SdkDouble.CallbackLog("throw"));
                Assert.AreEqual(1, SdkDouble.CallbackLog("fine"));
                Assert.Throws<InvalidOperationException>(() => context.RunOne());
                Assert.AreEqual(0, later);
                Assert.IsTrue(context.RunOne());
                Assert.AreEqual(1, later);
            }
        }

        [Test]
        public void PostedHandlerMayDisposeTheWrapper()
        {
            var context = new QueueContext();
            var wrapper = new LoginWrapper(context);
            Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            wrapper.OnSendToServer += (id, data) => wrapper.Dispose();
            SdkDouble.SendToServer(1, "p");
            Assert.AreEqual(1, SdkDouble.sdkdouble_live_objects());
            context.RunAll();
            Assert.AreEqual(0, SdkDouble.sdkdouble_live_objects());
            Assert.AreEqual(0, SdkDouble.SendToServer(2, "p"), "the sink is gone");
        }
    }
}
