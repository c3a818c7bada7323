// The time-outs the awaitables take, their forms without one, and where the
// awaiting code continues.
using System;
using System.Collections.Generic;
using System.Threading;
using System.Threading.Tasks;
using Xunit;

namespace ZemLogin.Tests
{
    public class AwaitableTimeoutTests : BoundWrapperFixture
    {
        private static readonly TimeSpan Longest = TimeSpan.FromMilliseconds(int.MaxValue);

        private static string Success(string context, string uid)
        {
            return "{\"op_cmd\":\"1\",\"login_res\":{\"context\":\"" + context + "\",\"uiaction\":\"0\",\"uid\":\"" +
                   uid + "\"}}";
        }

        private const string Registered = "{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"0\",\"uid\":\"5\"}}";

        // Each awaitable with the time-out given, and the notification that answers it.
        private IEnumerable<(Func<Task> Start, string Answer)> Awaitables(TimeSpan timeout)
        {
            yield return (() => Wrapper.SendLoginRequestAsync("alice", "secret", timeout),
                          Success("UP_Login", "1"));
            yield return (() => Wrapper.SendMobileLoginReqAsync("13800000001", "1234", "", timeout),
                          Success("Mobile_Login", "2"));
            yield return (() => Wrapper.SendThirdLoginRequestAsync(4, "code", "", "QQ_Login", timeout),
                          Success("QQ_Login", "3"));
            yield return (() => Wrapper.SendThirdLoginRequestAsync(ThirdLoginType.quonThirdLoginWX, "code", "",
                                                                   "WeChat_Login", timeout),
                          Success("WeChat_Login", "4"));
            yield return (() => Wrapper.RegisterAsync("13800000001", "1234", "pa55word", timeout),
                          Registered);
        }

        public static TheoryData<string> RefusedTimeouts()
        {
            return new TheoryData<string> { "-00:00:02", "-00:00:00.0000001", "24.20:31:23.6470001", "100.00:00:00",
                                            "10675199.02:48:05.4775807" };
        }

        [Theory]
        [MemberData(nameof(RefusedTimeouts))]
        public async Task ATimeOutNoTimerTakesIsRefusedBeforeAnythingIsSent(string timeout)
        {
            foreach (var (start, _) in Awaitables(TimeSpan.Parse(timeout)))
            {
                var refused = Assert.Throws<ArgumentOutOfRangeException>(() => { _ = start(); });
                Assert.Equal("timeout", refused.ParamName);
            }
            Assert.Empty(Calls());
            // Nothing was registered either: each kind is free.
            foreach (var (start, answer) in Awaitables(TimeSpan.FromSeconds(10)))
            {
                Task task = start();
                SdkDouble.SendToApp(answer);
                await task;
            }
        }

        [Fact]
        public async Task EveryTimeOutAcceptedWorks()
        {
            Wrapper.AbandonedHold = TimeSpan.Zero;  // the shortest ones may give up first: hold nothing after them
            foreach (TimeSpan timeout in new[] { TimeSpan.Zero, TimeSpan.FromTicks(1), TimeSpan.FromSeconds(10),
                                                 Longest, Timeout.InfiniteTimeSpan })
            {
                foreach (var (start, answer) in Awaitables(timeout))
                {
                    Task task = start();
                    SdkDouble.SendToApp(answer);
                    if (timeout > TimeSpan.FromTicks(1) || timeout == Timeout.InfiniteTimeSpan)
                    {
                        await task;  // its outcome
                        continue;
                    }
                    try
                    {
                        await task;
                    }
                    catch (TimeoutException)
                    {
                        // ran out before the outcome: the only other ending allowed
                    }
                }
            }
        }

        [Fact]
        public async Task TheFormsWithoutATimeOutEndWithTheOutcomeOrTheToken()
        {
            SdkDouble.SetHook(Slot.SendLoginRequest, () => SdkDouble.SendToApp(Success("UP_Login", "1")));
            Assert.Equal("1", (await Wrapper.SendLoginRequestAsync("alice", "secret")).Uid);
            SdkDouble.SetHook(Slot.SendLoginRequest, () => { });

            // The SDK's own time-out is an outcome.
            Task<LoginOutcome> mobile = Wrapper.SendMobileLoginReqAsync("13800000001", "1234", "");
            SdkDouble.SendToApp("{\"op_cmd\":\"6\",\"timeout\":{\"context\":\"Mobile_Login\",\"description\":\"late\"}}");
            Assert.Equal(-2, (await mobile).Code);

            Task<LoginOutcome> third = Wrapper.SendThirdLoginRequestAsync(ThirdLoginType.quonThirdLoginQQ, "code", "",
                                                                          "QQ_Login");
            SdkDouble.SendToApp(Success("QQ_Login", "3"));
            Assert.Equal("3", (await third).Uid);
            Assert.Contains(Expect.Call(Slot.SendThirdLoginRequest, "code", "4", "", "", "", "", "0", "", ""), Calls());

            using var cancel = new CancellationTokenSource();
            Task<RegisterOutcome> register = Wrapper.RegisterAsync("13800000001", "1234", "pa55word", cancel.Token);
            Task<LoginOutcome> password = Wrapper.SendLoginRequestAsync("alice", "secret", cancel.Token);
            cancel.Cancel();
            await Assert.ThrowsAnyAsync<OperationCanceledException>(() => register);
            await Assert.ThrowsAnyAsync<OperationCanceledException>(() => password);
        }

        [Fact]
        public async Task AnOutcomeDuringTheSendCompletesTheTaskBeforeTheCallReturns()
        {
            SdkDouble.SetHook(Slot.SendLoginRequest, () => SdkDouble.SendToApp(Success("UP_Login", "1")));
            Task<LoginOutcome> login = Wrapper.SendLoginRequestAsync("alice", "secret", TimeSpan.FromSeconds(10));
            Assert.True(login.IsCompleted);
            Assert.Equal("1", (await login).Uid);
        }

        [Fact]
        public async Task TheAwaitingCodeNeverContinuesInsideTheSdksCallback()
        {
            Task<LoginOutcome> login = Wrapper.SendLoginRequestAsync("alice", "secret", TimeSpan.FromSeconds(10));
            int deliveringThread = 0, continuingThread = 0;
            Task continued = login.ContinueWith(_ => continuingThread = Environment.CurrentManagedThreadId,
                                                TaskContinuationOptions.ExecuteSynchronously);
            var sdkThread = new Thread(() =>
            {
                deliveringThread = Environment.CurrentManagedThreadId;
                SdkDouble.SendToApp(Success("UP_Login", "1"));
            });
            sdkThread.Start();
            sdkThread.Join();
            await continued;
            Assert.NotEqual(deliveringThread, continuingThread);
        }
    }
}
