// Initialisation, unbinding, disposal and finalization, and SDK threads that
// deliver notifications while the collector runs.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Threading;
using NUnit.Framework;

namespace ZemLogin.Tests
{
    [TestFixture]
    public class LifetimeTests
    {
        [SetUp]
        public void ResetDouble() { SdkDouble.Reset(); }

        [TearDown]
        public void ResetAgain() { SdkDouble.Reset(); }

        [Test]
        public void LibraryVersionIsReported()
        {
            Assert.AreEqual(new Version(1, 0, 0), LoginWrapper.LibraryVersion);
        }

        [TestCase("", "id", "key")]
        [TestCase(null, "id", "key")]
        [TestCase("1", "", "key")]
        [TestCase("1", null, "key")]
        [TestCase("1", "id", "")]
        [TestCase("1", "id", null)]
        public void AbsentOrEmptyArgumentBindsNothing(string version, string appId, string appKey)
        {
            using (var wrapper = new LoginWrapper())
            {
                Assert.IsFalse(wrapper.InitWrapper(version, appId, appKey, false, false));
                Assert.IsFalse(wrapper.InitWrapperEx(version, appId, appKey, false, false, true));
                Assert.AreEqual(0, SdkDouble.sdkdouble_created_objects());
                CollectionAssert.IsEmpty(SdkDouble.Calls());
            }
        }

        [Test]
        public void InitialisationCallsInOrder()
        {
            string sink = Expect.Call(Slot.SetCallBack, "sink");
            using (var wrapper = new LoginWrapper())
            {
                Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", true, true));
                CollectionAssert.AreEqual(new[]
                {
                    sink, Expect.Call(Slot.Init, "appid", "appkey", "PC", "1.0", "true"), Expect.Call(Slot.SetTestEnv, "true"),
                }, SdkDouble.Calls());
            }
            SdkDouble.Reset();
            using (var wrapper = new LoginWrapper())
            {
                Assert.IsTrue(wrapper.InitWrapperEx("1.0", "appid", "appkey", false, true, true));
                CollectionAssert.AreEqual(new[]
                {
                    sink, Expect.Call(Slot.Init, "appid", "appkey", "PC", "1.0", "false"),
                    Expect.Call(Slot.SetUseAPPNetRequest, "true"), Expect.Call(Slot.SetTestEnv, "true"),
                }, SdkDouble.Calls());
            }
        }

        [Test]
        public void FalseInitStillBinds()
        {
            SdkDouble.sdkdouble_set_init_result(0);
            using (var wrapper = new LoginWrapper())
            {
                Assert.IsFalse(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                wrapper.SendAnonymousRequest();
                CollectionAssert.Contains(SdkDouble.Calls(), Expect.Call(Slot.SendAnonymousRequest, "Anonymou_Login"));
            }
        }

        [Test]
        public void NoSdkObjectMeansUnbound()
        {
            SdkDouble.sdkdouble_set_factory_null(1);
            using (var wrapper = new LoginWrapper())
            {
                Assert.IsFalse(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                wrapper.SendAnonymousRequest();
                Assert.AreEqual("", wrapper.GetWebToken());
                CollectionAssert.IsEmpty(SdkDouble.Calls());
            }
        }

        [Test]
        public void EachInitialisationReplacesTheResultOfTheLastOne()
        {
            using (var wrapper = new LoginWrapper())
            {
                Assert.AreEqual(InitStep.NotRun, wrapper.LastInitResult().Step);

                Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "secret-app-key", false, false));
                InitResult result = wrapper.LastInitResult();
                Assert.AreEqual(InitStep.Succeeded, result.Step);
                Assert.AreEqual(LibraryProblem.None, result.Problem);
                Assert.IsFalse(result.BareName);
                StringAssert.EndsWith("/libquonzem.so", result.Path);
                Assert.AreEqual(0u, result.ErrorCode);
                Assert.AreEqual("", result.ErrorText);
                Assert.IsNotEmpty(result.Summary);
                StringAssert.DoesNotContain("secret-app-key", result.Summary);

                SdkDouble.sdkdouble_set_init_result(0);
                Assert.IsFalse(wrapper.InitWrapperEx("1.0", "appid", "appkey", false, false, true));
                Assert.AreEqual(InitStep.InitReturnedFalse, wrapper.LastInitResult().Step);

                SdkDouble.sdkdouble_set_factory_null(1);
                Assert.IsFalse(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                Assert.AreEqual(InitStep.FactoryReturnedNull, wrapper.LastInitResult().Step);

                Assert.IsFalse(wrapper.InitWrapper(null, "appid", "appkey", false, false));
                result = wrapper.LastInitResult();
                Assert.AreEqual(InitStep.ArgumentMissing, result.Step);
                Assert.AreEqual("", result.Path);
                Assert.AreEqual(0u, result.ErrorCode);
            }
        }

        [Test]
        public void DisposeReleasesOnceAndEndsTheWrapper()
        {
            var wrapper = new LoginWrapper();
            Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            int heard = 0;
            wrapper.OnSendToServer += (id, data) => ++heard;
            Assert.AreEqual(1, SdkDouble.sdkdouble_live_objects());

            wrapper.Dispose();
            wrapper.Dispose();
            Assert.AreEqual(0, SdkDouble.sdkdouble_live_objects());
            Assert.AreEqual(1, SdkDouble.CountAt(Slot.Release));
            Assert.AreEqual(0, SdkDouble.SendToServer(1, "p"), "the released object's sink is gone");
            Assert.AreEqual(0, heard);

            Assert.Throws<ObjectDisposedException>(() => wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            Assert.Throws<ObjectDisposedException>(() => wrapper.Unbind());
            Assert.Throws<ObjectDisposedException>(() => wrapper.LastInitResult());
            Assert.Throws<ObjectDisposedException>(() => wrapper.LoginSdkSendToServer(1, "p"));
            Assert.DoesNotThrow(() => wrapper.OnSDKLogMsg += msg => { }, "subscribing stays possible");
            Assert.AreEqual(1, SdkDouble.sdkdouble_created_objects());
        }

        [Test]
        public void UnbindReleasesAndTheWrapperCanBeInitialisedAgain()
        {
            using (var wrapper = new LoginWrapper())
            {
                Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                wrapper.Unbind();
                wrapper.Unbind();
                Assert.AreEqual(0, SdkDouble.sdkdouble_live_objects());
                Assert.AreEqual(1, SdkDouble.CountAt(Slot.Release));
                Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                Assert.AreEqual(1, SdkDouble.sdkdouble_live_objects());
                Assert.AreEqual(2, SdkDouble.sdkdouble_created_objects());
            }
            Assert.AreEqual(0, SdkDouble.sdkdouble_live_objects());
        }

        [Test]
        public void SecondInitialisationTearsTheFirstBindingDown()
        {
            using (var wrapper = new LoginWrapper())
            {
                Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                Assert.AreEqual(2, SdkDouble.sdkdouble_created_objects());
                Assert.AreEqual(1, SdkDouble.sdkdouble_live_objects());
                int heard = 0;
                wrapper.OnSDKLogMsg += msg => ++heard;
                Assert.AreEqual(1, SdkDouble.CallbackLog("line"));
                Assert.AreEqual(1, heard);
            }
        }

        // Made on a thread of its own, so no stale stack slot keeps it reachable.
        private static void BindAndDropAWrapper(Action<LoginWrapper> subscribe)
        {
            bool bound = false;
            var thread = new Thread(() =>
            {
                var wrapper = new LoginWrapper();
                subscribe(wrapper);
                bound = wrapper.InitWrapper("1.0", "appid", "appkey", false, false);
            });
            thread.Start();
            thread.Join();
            Assert.IsTrue(bound);
        }

        private static bool CollectUntil(Func<bool> done, int rounds)
        {
            for (int i = 0; i < rounds && !done(); ++i)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
            return done();
        }

        [Test]
        public void DroppedWrapperIsDestroyedByItsFinalizer()
        {
            BindAndDropAWrapper(w => w.OnSendToServer += (id, data) => { });
            Assert.AreEqual(1, SdkDouble.sdkdouble_live_objects());
            Assert.IsTrue(CollectUntil(() => SdkDouble.sdkdouble_live_objects() == 0, 20),
                          "the finalizer released the SDK object");
            Assert.AreEqual(1, SdkDouble.CountAt(Slot.Release));
            Assert.AreEqual(0, SdkDouble.SendToServer(1, "p"));
        }

        [Test]
        public void SdkThreadsCallingADroppedWrapperWhileItIsFinalizedAreSafe()
        {
            int heard = 0;
            BindAndDropAWrapper(w =>
            {
                w.OnSendToServer += (id, data) => Interlocked.Increment(ref heard);
                w.OnSDKLogMsg += msg => Interlocked.Increment(ref heard);
            });
            int sinkCalls = 0, stop = 0;
            var sdkThreads = new List<Thread>();
            for (int t = 0; t < 3; ++t)
            {
                var thread = new Thread(() =>
                {
                    // Until well after the release, within a bound.
                    for (int i = 0; i < 200000 && Volatile.Read(ref stop) < 1000; ++i)
                    {
                        Interlocked.Add(ref sinkCalls, SdkDouble.SendToServer((ulong)i, "packet") + SdkDouble.CallbackLog("l"));
                        if (SdkDouble.sdkdouble_live_objects() == 0)
                            Interlocked.Increment(ref stop);
                    }
                });
                sdkThreads.Add(thread);
                thread.Start();
            }
            for (int spin = 0; spin < 1000000 && Volatile.Read(ref sinkCalls) == 0; ++spin)
                Thread.Yield();  // the SDK threads are inside the sink before the collector starts
            bool released = CollectUntil(() => SdkDouble.sdkdouble_live_objects() == 0, 50);
            int heardAtRelease = Volatile.Read(ref heard);
            foreach (Thread thread in sdkThreads)
                thread.Join();
            Assert.IsTrue(released, "the finalizer released the SDK object");
            Assert.AreEqual(0, SdkDouble.sdkdouble_live_objects());
            Assert.AreEqual(heardAtRelease, heard, "no event once the SDK object is released");
            Assert.Greater(sinkCalls, 0, "the SDK threads reached the sink");
            Assert.AreEqual(0, SdkDouble.SendToServer(1, "p"));
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        private static void SubscribeThroughClosuresOnly(LoginWrapper wrapper, int[] counts)
        {
            // The lambdas (and their closure) are reachable through the wrapper only.
            wrapper.OnAnonymousLoginFinish += uid =>
            {
                var garbage = new byte[256];  // keeps the collector busy
                garbage[0] = 1;
                Interlocked.Increment(ref counts[int.Parse(uid)]);
            };
            wrapper.OnSDKLogMsg += msg => Interlocked.Increment(ref counts[counts.Length - 1]);
        }

        [Test]
        public void SdkThreadsDeliverWhileTheCollectorRuns()
        {
            const int threads = 4, notificationsPerThread = 500, collections = 60;
            var counts = new int[threads + 1];  // one per thread, the last for log lines
            using (var wrapper = new LoginWrapper())
            {
                Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                SubscribeThroughClosuresOnly(wrapper, counts);
                var sdkThreads = new List<Thread>();
                int delivered = 0;
                for (int t = 0; t < threads; ++t)
                {
                    int id = t;
                    var thread = new Thread(() =>
                    {
                        string notification = "{\"op_cmd\":\"5\",\"anonymous_res\":{\"uid\":\"" + id + "\"}}";
                        for (int i = 0; i < notificationsPerThread; ++i)
                        {
                            Interlocked.Add(ref delivered, SdkDouble.SendToApp(notification));
                            if (i % 10 == 0)
                                SdkDouble.CallbackLog("log " + i);
                        }
                    });
                    sdkThreads.Add(thread);
                    thread.Start();
                }
                for (int i = 0; i < collections; ++i)
                {
                    GC.Collect();
                    GC.WaitForPendingFinalizers();
                }
                foreach (Thread thread in sdkThreads)
                    thread.Join();

                Assert.AreEqual(threads * notificationsPerThread, delivered);
                for (int t = 0; t < threads; ++t)
                    Assert.AreEqual(notificationsPerThread, counts[t], "thread " + t);
                Assert.AreEqual(threads * notificationsPerThread / 10, counts[threads]);
            }
        }
    }
}
