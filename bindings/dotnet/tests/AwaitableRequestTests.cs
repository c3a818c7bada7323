// The Task forms of the requests: each completes with the outcome event of its
// own kind, and refuses what the events could not tell apart.
using System;
using System.Threading;
using System.Threading.Tasks;
using Xunit;

namespace ZemLogin.Tests
{
    public class AwaitableRequestTests : BoundWrapperFixture
    {
        private static readonly TimeSpan Long = TimeSpan.FromSeconds(10);

        private static string LoginNotification(string context, string members)
        {
            return "{\"op_cmd\":\"1\",\"login_res\":{\"context\":\"" + context + "\"," + members + "}}";
        }

        private static string Show(LoginOutcome o)
        {
            return o.Kind + " " + o.LoginType + " " + o.Action + " " + o.Vqid + " " + o.Passport + " " + o.Uid + " " +
                   o.Description + " " + o.Code + " " + o.Url;
        }

        // The SDK answers the request at `slot` with these notifications, on the caller's thread.
        private static void AnswerWith(int slot, params string[] notifications)
        {
            SdkDouble.SetHook(slot, () =>
            {
                foreach (string notification in notifications)
                    SdkDouble.SendToApp(notification);
            });
        }

        [Theory]
        [InlineData("\"uiaction\":\"0\",\"uid\":\"123\",\"vqid\":\"456\",\"passport\":\"alice\"",
                    "Succeeded UP_Login 0 456 alice 123  0 ")]
        [InlineData("\"uiaction\":\"1\",\"errcode\":\"5\",\"description\":\"bad password\"",
                    "Failed UP_Login 0    bad password 5 ")]
        [InlineData("\"uiaction\":\"6\",\"description\":\"https://verify\"", "JumpUrl UP_Login 0     0 https://verify")]
        public async Task PasswordLoginCompletesWithItsOutcome(string members, string outcome)
        {
            AnswerWith(Slot.SendLoginRequest, LoginNotification("Mobile_Login", "\"uiaction\":\"0\",\"uid\":\"9\""),
                       LoginNotification("UP_Login", members));
            LoginOutcome result = await Wrapper.SendLoginRequestAsync("alice", "secret", Long);
            Assert.Equal(outcome, Show(result));
            Assert.Equal(Expect.Call(Slot.SendLoginRequest, "alice", Expect.Digest("secret"), "UP_Login"), Calls()[0]);
        }

        [Fact]
        public async Task EachLoginTypeCompletesItsOwnRequest()
        {
            Task<LoginOutcome> password = Wrapper.SendLoginRequestAsync("alice", "secret", Long);
            Task<LoginOutcome> mobile = Wrapper.SendMobileLoginReqAsync("13800000001", "1234", "", Long);
            Task<LoginOutcome> third = Wrapper.SendThirdLoginRequestAsync(
                (int)ThirdLoginType.quonThirdLoginQQ, "code", "", "QQ_Login", Long);
            SdkDouble.SendToApp(LoginNotification("QQ_Login", "\"uiaction\":\"0\",\"uid\":\"3\""));
            SdkDouble.SendToApp("{\"op_cmd\":\"6\",\"timeout\":{\"context\":\"Mobile_Login\",\"description\":\"late\"}}");
            SdkDouble.SendToApp(LoginNotification("UP_Login", "\"uiaction\":\"0\",\"uid\":\"1\""));
            Assert.Equal("1", (await password).Uid);
            Assert.Equal(-2, (await mobile).Code);
            Assert.Equal("3", (await third).Uid);
        }

        [Fact]
        public async Task ASecondRequestOfTheSameKindIsRefusedWhileOneIsPending()
        {
            Task<LoginOutcome> first = Wrapper.SendLoginRequestAsync("alice", "secret", Long);
            Task<RegisterOutcome> register = Wrapper.RegisterAsync("13800000001", "1234", "pw", Long);
            Mark();
            Assert.Throws<InvalidOperationException>(() => { _ = Wrapper.SendLoginRequestAsync("bob", "x", Long); });
            Assert.Throws<InvalidOperationException>(() => { _ = Wrapper.RegisterAsync("13800000002", "1", "pw", Long); });
            Assert.Throws<InvalidOperationException>(() => { _ = Wrapper.SendThirdLoginRequestAsync(0, "code", "", "UP_Login", Long); });
            Assert.Empty(Calls());  // nothing refused reached the SDK

            SdkDouble.SendToApp(LoginNotification("UP_Login", "\"uiaction\":\"0\",\"uid\":\"1\""));
            SdkDouble.SendToApp("{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"0\",\"uid\":\"77\"}}");
            await first;
            Assert.Equal("77", (await register).Uid);
            // Once completed, the kind is free again.
            Task<LoginOutcome> again = Wrapper.SendLoginRequestAsync("bob", "x", Long);
            SdkDouble.SendToApp(LoginNotification("UP_Login", "\"uiaction\":\"1\",\"errcode\":\"5\""));
            Assert.Equal(LoginOutcomeKind.Failed, (await again).Kind);
        }

        [Fact]
        public async Task RegistrationCompletesWithItsOutcome()
        {
            // A password with a NUL is refused by the bridge on this thread, with -3.
            RegisterOutcome refused = await Wrapper.RegisterAsync("13800000001", "1234", "a\0b", Long);
            Assert.False(refused.Succeeded);
            Assert.Equal(-3, refused.Code);
            AnswerWith(Slot.Register, "{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"0\",\"uid\":\"123\"}}");
            RegisterOutcome made = await Wrapper.RegisterAsync("13800000001", "1234", "pa55word", Long);
            Assert.True(made.Succeeded);
            Assert.Equal("123", made.Uid);
        }

        [Fact]
        public async Task ThrowingSubscribersDoNotKeepTheRequestFromCompleting()
        {
            int heard = 0;
            Wrapper.OnLoginSuccess += (type, action, vqid, passport, uid) => throw new InvalidOperationException();
            Wrapper.OnLoginSuccess += (type, action, vqid, passport, uid) => ++heard;
            AnswerWith(Slot.SendLoginRequest, LoginNotification("UP_Login", "\"uiaction\":\"0\",\"uid\":\"1\""));
            Assert.Equal("1", (await Wrapper.SendLoginRequestAsync("alice", "secret", Long)).Uid);
            Assert.Equal(0, heard);  // the throw ended that raise, as for any event
        }

        [Fact]
        public async Task NoOutcomeEndsInATimeOutAndHoldsTheKindUntilTheLateOutcome()
        {
            var timedOut = await Assert.ThrowsAsync<TimeoutException>(
                () => Wrapper.SendLoginRequestAsync("alice", "secret", TimeSpan.FromMilliseconds(50)));
            Assert.Contains("SendLoginRequestAsync", timedOut.Message);
            Assert.Contains("at most 30 s", timedOut.Message);
            Assert.Throws<InvalidOperationException>(() => { _ = Wrapper.SendLoginRequestAsync("bob", "x", Long); });
            SdkDouble.SendToApp(LoginNotification("UP_Login", "\"uiaction\":\"0\",\"uid\":\"1\""));  // alice's, late
            AnswerWith(Slot.SendLoginRequest, LoginNotification("UP_Login", "\"uiaction\":\"0\",\"uid\":\"2\""));
            Assert.Equal("2", (await Wrapper.SendLoginRequestAsync("bob", "x", Long)).Uid);
        }

        [Fact]
        public async Task CancellationAndDisposalEndThePendingRequest()
        {
            using (var cancel = new CancellationTokenSource())
            {
                Task<LoginOutcome> login = Wrapper.SendLoginRequestAsync("alice", "secret", Long, cancel.Token);
                cancel.Cancel();
                await Assert.ThrowsAnyAsync<OperationCanceledException>(() => login);
            }
            Task<LoginOutcome> pending = Wrapper.SendMobileLoginReqAsync("13800000001", "1234", "", Long);
            Wrapper.Dispose();
            await Assert.ThrowsAsync<ObjectDisposedException>(() => pending);
            Assert.Throws<ObjectDisposedException>(() => { _ = Wrapper.SendLoginRequestAsync("alice", "secret", Long); });
        }

        [Fact]
        public void TheRequestIsSentOnceAndOnlyWhenAccepted()
        {
            Assert.Throws<ArgumentOutOfRangeException>(
                () => { _ = Wrapper.SendLoginRequestAsync("alice", "secret", TimeSpan.FromSeconds(-2)); });
            Assert.Throws<ArgumentException>(() => { _ = Wrapper.SendThirdLoginRequestAsync(0, "code", "", "", Long); });
            Assert.Empty(Calls());
            _ = Wrapper.SendThirdLoginRequestAsync(4, "code", null, "QQ_Login", Long);
            Assert.Equal(1, SdkDouble.CountAt(Slot.SendThirdLoginRequest));
        }
    }
}
