// Disposal and collection while the SDK's own native threads call back: the
// double's threads deliver log lines to every live SDK object's sink, as a
// real SDK's network threads do, on threads the runtime did not create.
using System;
using System.Threading;
using Xunit;

namespace ZemLogin.Tests
{
    public sealed class SdkThreadLifetimeTests : IDisposable
    {
        public SdkThreadLifetimeTests() { SdkDouble.Reset(); }

        public void Dispose()
        {
            SdkDouble.sdkdouble_stop_sink_threads();
            SdkDouble.Reset();
        }

        [Fact]
        public void DisposeWhileAnSdkThreadsHandlerIsInsideAWrapperCall()
        {
            var wrapper = new LoginWrapper();
            Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            var inCall = new ManualResetEventSlim();
            var disposing = new ManualResetEventSlim();
            int first = 1, disposed = 0, heardAfterDispose = 0;
            // The first handler's query is held in the SDK until Dispose has begun.
            SdkDouble.SetHook(Slot.GetWebToken, () =>
            {
                if (Interlocked.Exchange(ref first, 0) != 1)
                    return;
                inCall.Set();
                disposing.Wait(TimeSpan.FromSeconds(10));
                Thread.Sleep(100);
            });
            wrapper.OnSDKLogMsg += msg =>
            {
                if (Volatile.Read(ref disposed) == 1)
                    Interlocked.Increment(ref heardAfterDispose);
                try
                {
                    wrapper.GetWebToken();
                }
                catch (ObjectDisposedException)
                {
                    // Refused once Dispose has begun, as documented. Not thrown on:
                    // the bridge would write a debug line for each of the thousands
                    // of deliveries that race with the disposal.
                }
            };
            SdkDouble.StartSinkThreads(2, "line");
            Assert.True(inCall.Wait(TimeSpan.FromSeconds(10)), "an SDK thread's handler is inside GetWebToken");

            disposing.Set();
            wrapper.Dispose();
            Volatile.Write(ref disposed, 1);
            Thread.Sleep(200);  // the SDK's threads keep calling
            SdkDouble.sdkdouble_stop_sink_threads();

            Assert.Equal(0, SdkDouble.sdkdouble_live_objects());
            Assert.Equal(1, SdkDouble.CountAt(Slot.Release));
            Assert.Equal(0, heardAfterDispose);
            Assert.Equal(0, SdkDouble.CallbackLog("after"));
        }

        // Bound on a thread of its own, so no stale stack slot keeps it reachable.
        private static void BindAndDropAWrapper(int[] heard)
        {
            // Asserted here: a failed assertion on the helper thread would end the process.
            bool bound = false;
            var thread = new Thread(() =>
            {
                var wrapper = new LoginWrapper();
                wrapper.OnSDKLogMsg += msg => Interlocked.Increment(ref heard[0]);
                bound = wrapper.InitWrapper("1.0", "appid", "appkey", false, false);
            });
            thread.Start();
            thread.Join();
            Assert.True(bound);
        }

        [Fact]
        public void DroppedWrappersAreReleasedWhileSdkThreadsDeliver()
        {
            const int wrappers = 20;
            var heard = new int[1];
            for (int i = 0; i < wrappers; ++i)
                BindAndDropAWrapper(heard);
            Assert.Equal(wrappers, SdkDouble.sdkdouble_live_objects());
            SdkDouble.StartSinkThreads(3, "line");
            SpinWait.SpinUntil(() => Volatile.Read(ref heard[0]) >= 100, TimeSpan.FromSeconds(10));

            // A loaded machine can leave a finalizer's release behind a callback
            // still in flight; a wrapper kept alive for good still fails.
            for (int round = 0; round < 200 && SdkDouble.sdkdouble_live_objects() > 0; ++round)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
                if (round >= 40)
                    Thread.Sleep(10);
            }
            int alive = SdkDouble.sdkdouble_live_objects();
            int heardAtRelease = Volatile.Read(ref heard[0]);
            Thread.Sleep(50);
            SdkDouble.sdkdouble_stop_sink_threads();

            Assert.True(heardAtRelease >= 100, "the SDK's threads delivered before the collections");
            Assert.Equal(0, alive);
            Assert.Equal(wrappers, SdkDouble.CountAt(Slot.Release));
            Assert.Equal(heardAtRelease, Volatile.Read(ref heard[0]));
        }
    }
}
