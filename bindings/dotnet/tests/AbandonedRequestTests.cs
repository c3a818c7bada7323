// A request given up on (time-out or cancellation) may still be answered: its
// late outcome must never complete the next request of its kind.
using System;
using System.Threading;
using System.Threading.Tasks;
using Xunit;

namespace ZemLogin.Tests
{
    public class AbandonedRequestTests : BoundWrapperFixture
    {
        private static readonly TimeSpan Long = TimeSpan.FromSeconds(10);
        private const string AliceSucceeded =
            "{\"op_cmd\":\"1\",\"login_res\":{\"context\":\"UP_Login\",\"uiaction\":\"0\",\"uid\":\"10001\"}}";
        private const string SdkTimedOut =
            "{\"op_cmd\":\"6\",\"timeout\":{\"context\":\"UP_Login\",\"description\":\"request timed out\"}}";
        private const string BobFailed =
            "{\"op_cmd\":\"1\",\"login_res\":{\"context\":\"UP_Login\",\"uiaction\":\"1\",\"errcode\":\"5\"}}";

        // Gives up on an awaited password login, one way or the other, after it went out.
        private async Task GiveUp(string how)
        {
            if (how == "time-out")
            {
                await Assert.ThrowsAsync<TimeoutException>(
                    () => Wrapper.SendLoginRequestAsync("alice", "alice-pass", TimeSpan.FromMilliseconds(20)));
                return;
            }
            using var cancel = new CancellationTokenSource();
            Task<LoginOutcome> login = Wrapper.SendLoginRequestAsync("alice", "alice-pass", cancel.Token);
            cancel.Cancel();
            await Assert.ThrowsAnyAsync<OperationCanceledException>(() => login);
        }

        [Theory]
        [InlineData("time-out", AliceSucceeded)]
        [InlineData("time-out", SdkTimedOut)]
        [InlineData("cancellation", AliceSucceeded)]
        [InlineData("cancellation", SdkTimedOut)]
        public async Task TheLateOutcomeIsConsumedAndTheNextRequestGetsItsOwn(string how, string lateOutcome)
        {
            int raised = 0;
            Wrapper.OnLoginSuccess += (type, action, vqid, passport, uid) => ++raised;
            Wrapper.OnLoginFailed += (type, description, code) => ++raised;
            await GiveUp(how);
            Mark();
            var refused = Assert.Throws<InvalidOperationException>(
                () => { _ = Wrapper.SendLoginRequestAsync("bob", "wrong", Long); });
            Assert.Contains("gave up on", refused.Message);
            Assert.Contains("at most", refused.Message);
            Assert.Empty(Calls());  // refused before anything went out

            SdkDouble.SendToApp(lateOutcome);
            Assert.Equal(1, raised);  // still an event for the subscribers
            Task<LoginOutcome> bob = Wrapper.SendLoginRequestAsync("bob", "wrong", Long);
            Assert.False(bob.IsCompleted);
            SdkDouble.SendToApp(BobFailed);
            LoginOutcome outcome = await bob;
            Assert.Equal(LoginOutcomeKind.Failed, outcome.Kind);
            Assert.Equal(5, outcome.Code);
        }

        [Fact]
        public async Task TheHoldEndsAfterItsBoundWithoutAnOutcome()
        {
            Wrapper.AbandonedHold = TimeSpan.FromMilliseconds(100);
            await GiveUp("time-out");
            Assert.Throws<InvalidOperationException>(() => { _ = Wrapper.SendLoginRequestAsync("bob", "wrong", Long); });
            Thread.Sleep(150);
            Task<LoginOutcome> bob = Wrapper.SendLoginRequestAsync("bob", "wrong", Long);
            SdkDouble.SendToApp(BobFailed);
            Assert.Equal(5, (await bob).Code);
        }

        [Fact]
        public async Task OtherKindsAndUnsentRequestsAreNotHeld()
        {
            await GiveUp("time-out");
            // Another login type and registrations stay free.
            Task<LoginOutcome> mobile = Wrapper.SendMobileLoginReqAsync("13800000001", "1234", "", Long);
            SdkDouble.SendToApp("{\"op_cmd\":\"1\",\"login_res\":{\"context\":\"Mobile_Login\",\"uiaction\":\"0\",\"uid\":\"7\"}}");
            Assert.Equal("7", (await mobile).Uid);
            // A mobile login without a number sends nothing, so no late outcome can follow it.
            await Assert.ThrowsAsync<TimeoutException>(
                () => Wrapper.SendMobileLoginReqAsync("", "1234", "", TimeSpan.FromMilliseconds(20)));
            Task<LoginOutcome> again = Wrapper.SendMobileLoginReqAsync("13800000001", "1234", "", Long);
            SdkDouble.SendToApp("{\"op_cmd\":\"1\",\"login_res\":{\"context\":\"Mobile_Login\",\"uiaction\":\"0\",\"uid\":\"8\"}}");
            Assert.Equal("8", (await again).Uid);
        }

        [Fact]
        public async Task ARegistrationGivenUpOnHoldsRegistrationsToo()
        {
            await Assert.ThrowsAsync<TimeoutException>(
                () => Wrapper.RegisterAsync("13800000001", "1234", "pa55word", TimeSpan.FromMilliseconds(20)));
            Assert.Throws<InvalidOperationException>(
                () => { _ = Wrapper.RegisterAsync("13800000002", "1234", "pa55word", Long); });
            SdkDouble.SendToApp("{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"0\",\"uid\":\"77\"}}");
            Task<RegisterOutcome> next = Wrapper.RegisterAsync("13800000002", "1234", "pa55word", Long);
            SdkDouble.SendToApp("{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"0\",\"uid\":\"78\"}}");
            Assert.Equal("78", (await next).Uid);
        }

        [Fact]
        public async Task DisposalFreesEveryHeldKind()
        {
            await GiveUp("time-out");
            Wrapper.Dispose();
            Assert.Throws<ObjectDisposedException>(() => { _ = Wrapper.SendLoginRequestAsync("bob", "wrong", Long); });
        }
    }
}
