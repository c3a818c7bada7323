// Initialisation, unbinding, disposal and finalization, and SDK threads that
// deliver notifications while the collector runs.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Threading;
using Xunit;

namespace ZemLogin.Tests
{
    public sealed class LifetimeTests : IDisposable
    {
        public LifetimeTests() { SdkDouble.Reset(); }

        public void Dispose() { SdkDouble.Reset(); }

        [Fact]
        public void LibraryVersionIsReported()
        {
            Assert.Equal(new Version(1, 0, 0), LoginWrapper.LibraryVersion);
        }

        [Theory]
        [InlineData("", "id", "key")]
        [InlineData(null, "id", "key")]
        [InlineData("1", "", "key")]
        [InlineData("1", null, "key")]
        [InlineData("1", "id", "")]
        [InlineData("1", "id", null)]
        public void AbsentOrEmptyArgumentBindsNothing(string? version, string? appId, string? appKey)
        {
            using (var wrapper = new LoginWrapper())
            {
                Assert.False(wrapper.InitWrapper(version, appId, appKey, false, false));
                Assert.False(wrapper.InitWrapperEx(version, appId, appKey, false, false, true));
                Assert.Equal(0, SdkDouble.sdkdouble_created_objects());
                Assert.Empty(SdkDouble.Calls());
            }
        }

        [Fact]
        public void InitialisationCallsInOrder()
        {
            string sink = Expect.Call(Slot.SetCallBack, "sink");
            using (var wrapper = new LoginWrapper())
            {
                Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", true, true));
                Assert.Equal(new[]
                {
                    sink, Expect.Call(Slot.Init, "appid", "appkey", "PC", "1.0", "true"), Expect.Call(Slot.SetTestEnv, "true"),
                }, SdkDouble.Calls());
            }
            SdkDouble.Reset();
            using (var wrapper = new LoginWrapper())
            {
                Assert.True(wrapper.InitWrapperEx("1.0", "appid", "appkey", false, true, true));
                Assert.Equal(new[]
                {
                    sink, Expect.Call(Slot.Init, "appid", "appkey", "PC", "1.0", "false"),
                    Expect.Call(Slot.SetUseAPPNetRequest, "true"), Expect.Call(Slot.SetTestEnv, "true"),
                }, SdkDouble.Calls());
            }
        }

        [Fact]
        public void FalseInitStillBinds()
        {
            SdkDouble.sdkdouble_set_init_result(0);
            using (var wrapper = new LoginWrapper())
            {
                Assert.False(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                wrapper.SendAnonymousRequest();
                Assert.Contains(Expect.Call(Slot.SendAnonymousRequest, "Anonymou_Login"), SdkDouble.Calls());
            }
        }

        [Fact]
        public void NoSdkObjectMeansUnbound()
        {
            SdkDouble.sdkdouble_set_factory_null(1);
            using (var wrapper = new LoginWrapper())
            {
                Assert.False(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                wrapper.SendAnonymousRequest();
                Assert.Equal("", wrapper.GetWebToken());
                Assert.Empty(SdkDouble.Calls());
            }
        }

        [Fact]
        public void EachInitialisationReplacesTheResultOfTheLastOne()
        {
            using (var wrapper = new LoginWrapper())
            {
                Assert.Equal(InitStep.NotRun, wrapper.LastInitResult().Step);

                Assert.True(wrapper.InitWrapper("1.0", "appid", "secret-app-key", false, false));
                InitResult result = wrapper.LastInitResult();
                Assert.Equal(InitStep.Succeeded, result.Step);
                Assert.Equal(LibraryProblem.None, result.Problem);
                Assert.False(result.BareName);
                Assert.EndsWith(Path.DirectorySeparatorChar + TestPlatform.SdkFileName, result.Path);
                Assert.Equal(0u, result.ErrorCode);
                Assert.Equal("", result.ErrorText);
                Assert.NotEmpty(result.Summary);
                Assert.DoesNotContain("secret-app-key", result.Summary);

                SdkDouble.sdkdouble_set_init_result(0);
                Assert.False(wrapper.InitWrapperEx("1.0", "appid", "appkey", false, false, true));
                Assert.Equal(InitStep.InitReturnedFalse, wrapper.LastInitResult().Step);

                SdkDouble.sdkdouble_set_factory_null(1);
                Assert.False(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                Assert.Equal(InitStep.FactoryReturnedNull, wrapper.LastInitResult().Step);

                Assert.False(wrapper.InitWrapper(null, "appid", "appkey", false, false));
                result = wrapper.LastInitResult();
                Assert.Equal(InitStep.ArgumentMissing, result.Step);
                Assert.Equal("", result.Path);
                Assert.Equal(0u, result.ErrorCode);
            }
        }

        [Fact]
        public void DisposeReleasesOnceAndEndsTheWrapper()
        {
            var wrapper = new LoginWrapper();
            Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            int heard = 0;
            wrapper.OnSendToServer += (id, data) => ++heard;
            Assert.Equal(1, SdkDouble.sdkdouble_live_objects());

            wrapper.Dispose();
            wrapper.Dispose();
            Assert.Equal(0, SdkDouble.sdkdouble_live_objects());
            Assert.Equal(1, SdkDouble.CountAt(Slot.Release));
            Assert.Equal(0, SdkDouble.SendToServer(1, "p"));
            Assert.Equal(0, heard);

            Assert.Throws<ObjectDisposedException>(() => wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            Assert.Throws<ObjectDisposedException>(() => wrapper.Unbind());
            Assert.Throws<ObjectDisposedException>(() => wrapper.LastInitResult());
            Assert.Throws<ObjectDisposedException>(() => wrapper.LoginSdkSendToServer(1, "p"));
            wrapper.OnSDKLogMsg += msg => { };  // subscribing stays possible
            Assert.Equal(1, SdkDouble.sdkdouble_created_objects());
        }

        [Fact]
        public void UnbindReleasesAndTheWrapperCanBeInitialisedAgain()
        {
            using (var wrapper = new LoginWrapper())
            {
                Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                wrapper.Unbind();
                wrapper.Unbind();
                Assert.Equal(0, SdkDouble.sdkdouble_live_objects());
                Assert.Equal(1, SdkDouble.CountAt(Slot.Release));
                Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                Assert.Equal(1, SdkDouble.sdkdouble_live_objects());
                Assert.Equal(2, SdkDouble.sdkdouble_created_objects());
            }
            Assert.Equal(0, SdkDouble.sdkdouble_live_objects());
        }

        [Fact]
        public void SecondInitialisationTearsTheFirstBindingDown()
        {
            using (var wrapper = new LoginWrapper())
            {
                Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                Assert.Equal(2, SdkDouble.sdkdouble_created_objects());
                Assert.Equal(1, SdkDouble.sdkdouble_live_objects());
                int heard = 0;
                wrapper.OnSDKLogMsg += msg => ++heard;
                Assert.Equal(1, SdkDouble.CallbackLog("line"));
                Assert.Equal(1, heard);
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
            Assert.True(bound);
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

        [Fact]
        public void DroppedWrapperIsDestroyedByItsFinalizer()
        {
            BindAndDropAWrapper(w => w.OnSendToServer += (id, data) => { });
            Assert.Equal(1, SdkDouble.sdkdouble_live_objects());
            Assert.True(CollectUntil(() => SdkDouble.sdkdouble_live_objects() == 0, 20), "the finalizer released the SDK object");
            Assert.Equal(1, SdkDouble.CountAt(Slot.Release));
            Assert.Equal(0, SdkDouble.SendToServer(1, "p"));
        }

        [Fact]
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
            Assert.True(released, "the finalizer released the SDK object");
            Assert.Equal(0, SdkDouble.sdkdouble_live_objects());
            Assert.Equal(heardAtRelease, heard);
            Assert.True(sinkCalls > 0);
            Assert.Equal(0, SdkDouble.SendToServer(1, "p"));
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        private static void SubscribeThroughClosuresOnly(LoginWrapper wrapper, int[] counts)
        {
            // The lambdas (and their closure) are reachable through the wrapper only.
            wrapper.OnAnonymousLoginFinish += uid =>
            {
                var garbage = new byte[256];  // keeps the collector busy
                garbage[0] = 1;
                Interlocked.Increment(ref counts[int.Parse(uid!)]);
            };
            wrapper.OnSDKLogMsg += msg => Interlocked.Increment(ref counts[counts.Length - 1]);
        }

        [Fact]
        public void SdkThreadsDeliverWhileTheCollectorRuns()
        {
            const int threads = 4, notificationsPerThread = 500, collections = 60;
            var counts = new int[threads + 1];  // one per thread, the last for log lines
            using (var wrapper = new LoginWrapper())
            {
                Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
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

                Assert.Equal(threads * notificationsPerThread, delivered);
                for (int t = 0; t < threads; ++t)
                    Assert.Equal(notificationsPerThread, counts[t]);
                Assert.Equal(threads * notificationsPerThread / 10, counts[threads]);
            }
        }
    }
}
