// Subscribing, unsubscribing, throwing subscribers and the event context.
using System;
using System.Collections.Generic;
using System.Threading;
using Xunit;

namespace ZemLogin.Tests
{
    public class SubscriptionTests : BoundWrapperFixture
    {
        [Fact]
        public void SubscribersAreCalledInOrderAndRemovedOneEntryAtATime()
        {
            var heard = new List<string>();
            EventSDKLogMsg first = msg => heard.Add("first " + msg);
            EventSDKLogMsg second = msg => heard.Add("second " + msg);
            Wrapper.OnSDKLogMsg += first;
            Wrapper.OnSDKLogMsg += second;
            Wrapper.OnSDKLogMsg += first;
            SdkDouble.CallbackLog("a");
            Assert.Equal(new[] { "first a", "second a", "first a" }, heard);

            heard.Clear();
            Wrapper.OnSDKLogMsg -= first;
            Wrapper.OnSDKLogMsg -= msg => heard.Add("never subscribed");
            SdkDouble.CallbackLog("b");
            Assert.Equal(new[] { "first b", "second b" }, heard);

            heard.Clear();
            Wrapper.OnSDKLogMsg -= first;
            Wrapper.OnSDKLogMsg -= second;
            Wrapper.OnSDKLogMsg -= second;
            Assert.Equal(1, SdkDouble.CallbackLog("c"));
            Assert.Empty(heard);

            Wrapper.OnSDKLogMsg += second;
            SdkDouble.CallbackLog("d");
            Assert.Equal(new[] { "second d" }, heard);
        }

        [Fact]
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
            Assert.Equal(1, logs);
            Assert.Equal(2, packets);
        }

        [Fact]
        public void SubscriptionsSurviveUnbindAndInitialisation()
        {
            var log = new EventLog(Wrapper);
            Wrapper.Unbind();
            Assert.Equal(0, SdkDouble.SendToServer(1, "p"));
            Assert.True(Wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            Assert.Equal(1, SdkDouble.SendToServer(2, "p"));
            Assert.Equal(new[] { "OnSendToServer(2, p)" }, log.Take());
        }

        [Fact]
        public void ARaiseWorksOnTheListAsItWasWhenItBegan()
        {
            int late = 0, removedDuringRaise = 0;
            EventSDKLogMsg lateSubscriber = msg => ++late;
            EventSDKLogMsg second = msg => ++removedDuringRaise;
            EventSDKLogMsg? first = null;
            first = msg =>
            {
                Wrapper.OnSDKLogMsg += lateSubscriber;
                Wrapper.OnSDKLogMsg -= second;
                Wrapper.OnSDKLogMsg -= first;
            };
            Wrapper.OnSDKLogMsg += first;
            Wrapper.OnSDKLogMsg += second;
            SdkDouble.CallbackLog("x");
            Assert.Equal(0, late);
            Assert.Equal(1, removedDuringRaise);
            SdkDouble.CallbackLog("x");
            Assert.Equal(1, late);
            Assert.Equal(1, removedDuringRaise);
        }

        [Fact]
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
            Assert.Equal(10000, raised);
            Assert.Equal(5000, steady);
        }

        [Fact]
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
            Assert.Equal(800, heard);
        }
    }
    public class ThrowingSubscriberTests : BoundWrapperFixture
    {
        [Fact]
        public void ThrowingSubscriberEndsThatRaiseOnly()
        {
            int later = 0;
            EventLoginSendToServer thrower = (id, data) => { throw new InvalidOperationException("host failure"); };
            Wrapper.OnSendToServer += thrower;
            Wrapper.OnSendToServer += (id, data) => ++later;

            Assert.Equal(1, SdkDouble.SendToServer(1, "p"));
            Assert.Equal(0, later);
            Assert.Equal(1, SdkDouble.SendToServer(2, "p"));
            Assert.Equal(0, later);

            Wrapper.OnSendToServer -= thrower;
            SdkDouble.SendToServer(3, "p");
            Assert.Equal(1, later);
        }

        [Fact]
        public void NoThrowReachesTheSdkOrTheHostFromAnSdkRaise()
        {
            // (An OnEventWSSeted subscriber's reaches SetCurrentNetStatus: FailureTests.)
            Wrapper.OnSDKLogMsg += msg => { throw new OutOfMemoryException("log"); };
            Wrapper.OnLoginSuccess += (type, action, vqid, passport, uid) => { throw new ArgumentException("success"); };
            Wrapper.OnKickOff += (uid, type, tip) => { throw new NullReferenceException(); };
            Wrapper.OnJumpUrl += (type, url) => { throw new ThreadInterruptedException(); };

            Assert.Equal(1, SdkDouble.CallbackLog("l"));
            Assert.Equal(1, SdkDouble.SendToApp("{\"op_cmd\":\"1\",\"login_res\":{\"uiaction\":\"0\"}}"));
            Assert.Equal(1, SdkDouble.SendToApp("{\"op_cmd\":\"102\",\"kickoff\":{\"uid\":\"1\",\"type\":\"2\"}}"));
            Assert.Equal(1, SdkDouble.SendToApp(
                "{\"op_cmd\":\"1\",\"login_res\":{\"uiaction\":\"6\",\"context\":\"c\",\"description\":\"u\"}}"));

            // The wrapper and the SDK carry on.
            SdkDouble.SetTextResult(Slot.GetWebToken, "token");
            Assert.Equal("token", Wrapper.GetWebToken());
            int heard = 0;
            Wrapper.OnAnonymousLoginFinish += uid => ++heard;
            SdkDouble.SendToApp("{\"op_cmd\":\"5\",\"anonymous_res\":{\"uid\":\"7\"}}");
            Assert.Equal(1, heard);
        }

        [Fact]
        public void ThrowDuringARequestLeavesTheRequestIntact()
        {
            // The SDK calls back while the host's request is in progress on the host's thread.
            SdkDouble.SetHook(Slot.SendAnonymousRequest, () => SdkDouble.SendToServer(5, "p"));
            Wrapper.OnSendToServer += (id, data) => { throw new InvalidOperationException(); };
            Wrapper.SendAnonymousRequest();
            Wrapper.Logout();
            Assert.Equal(new[]
            {
                Expect.Call(Slot.SendAnonymousRequest, "Anonymou_Login"), Expect.Call(Slot.Logout),
            }, Calls());
        }

        [Fact]
        public void DisposeFromInsideAHandlerIsRefused()
        {
            Exception? refused = null;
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
            Assert.Equal(1, SdkDouble.SendToServer(1, "p"));
            Assert.IsType<InvalidOperationException>(refused);
            SdkDouble.SetTextResult(Slot.GetWebToken, "still bound");
            Assert.Equal("still bound", Wrapper.GetWebToken());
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
    public sealed class EventContextTests : IDisposable
    {
        public EventContextTests()
        {
            SdkDouble.Reset();
            s_testThread = Thread.CurrentThread.ManagedThreadId;
        }

        public void Dispose() { SdkDouble.Reset(); }

        private static void OnOtherThread(Action action)
        {
            var thread = new Thread(() => action());
            thread.Start();
            thread.Join();
        }

        [Fact]
        public void WithoutAContextEventsRunOnTheSdkThread()
        {
            using (var wrapper = new LoginWrapper())
            {
                Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                int sdkThread = -1, handlerThread = -2;
                wrapper.OnSendToServer += (id, data) => handlerThread = Thread.CurrentThread.ManagedThreadId;
                OnOtherThread(() =>
                {
                    sdkThread = Thread.CurrentThread.ManagedThreadId;
                    SdkDouble.SendToServer(1, "p");
                });
                Assert.Equal(sdkThread, handlerThread);
                Assert.NotEqual(Thread.CurrentThread.ManagedThreadId, sdkThread);
            }
        }

        [Fact]
        public void EventsArePostedToTheContextWithTheirArgumentsInOrder()
        {
            var context = new QueueContext();
            using (var wrapper = new LoginWrapper(context))
            {
                Assert.Same(context, wrapper.EventContext);
                Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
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
                Assert.Equal(3, returned);
                Assert.Empty(heard);
                Assert.Equal(4, context.Pending);

                context.RunAll();
                Assert.Equal(new[]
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

        [Fact]
        public void ContextCanBeSetAndClearedAtAnyTime()
        {
            var context = new QueueContext();
            using (var wrapper = new LoginWrapper())
            {
                Assert.Null(wrapper.EventContext);
                Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                var heard = new List<string>();
                wrapper.OnSDKLogMsg += msg => heard.Add(msg);
                SdkDouble.CallbackLog("inline");
                wrapper.EventContext = context;
                SdkDouble.CallbackLog("posted");
                wrapper.EventContext = null;
                SdkDouble.CallbackLog("inline again");
                Assert.Equal(new[] { "inline", "inline again" }, heard);
                context.RunAll();
                Assert.Equal(new[] { "inline", "inline again", "posted" }, heard);
            }
        }

        [Fact]
        public void ThrowingSubscriberSurfacesOnTheContextAndEndsThatRaise()
        {
            var context = new QueueContext();
            using (var wrapper = new LoginWrapper(context))
            {
                Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                int later = 0;
                wrapper.OnSDKLogMsg += msg => { if (msg == "throw") throw new InvalidOperationException(msg); };
                wrapper.OnSDKLogMsg += msg => ++later;
                Assert.Equal(1, SdkDouble.CallbackLog("throw"));
                Assert.Equal(1, SdkDouble.CallbackLog("fine"));
                Assert.Throws<InvalidOperationException>(() => context.RunOne());
                Assert.Equal(0, later);
                Assert.True(context.RunOne());
                Assert.Equal(1, later);
            }
        }

        [Fact]
        public void PostedHandlerMayDisposeTheWrapper()
        {
            var context = new QueueContext();
            var wrapper = new LoginWrapper(context);
            Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            wrapper.OnSendToServer += (id, data) => wrapper.Dispose();
            SdkDouble.SendToServer(1, "p");
            Assert.Equal(1, SdkDouble.sdkdouble_live_objects());
            context.RunAll();
            Assert.Equal(0, SdkDouble.sdkdouble_live_objects());
            Assert.Equal(0, SdkDouble.SendToServer(2, "p"));
        }
    }
}
