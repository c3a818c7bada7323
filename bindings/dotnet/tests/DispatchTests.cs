// Notifications of the SDK as the host hears them: every event kind, with its
// arguments in their places.
using Xunit;

namespace ZemLogin.Tests
{
    public class DispatchTests : BoundWrapperFixture
    {
        private static string LoginResult(string members)
        {
            return "{\"op_cmd\":\"1\",\"json_ver\":\"1\",\"login_res\":{" + members + "}}";
        }

        // The passport is read as ANSI text: its letters beyond ASCII need a UTF-8 code page.
        [Fact(Skip = TestPlatform.NoUtf8Ansi, SkipType = typeof(TestPlatform), SkipUnless = nameof(TestPlatform.AnsiIsUtf8))]
        public void LoginSuccessCarriesLettersBeyondAscii()
        {
            NotificationRaisesItsEvent(
                "{\"op_cmd\":\"1\",\"login_res\":{\"errcode\":\"0\",\"uiaction\":\"0\",\"uid\":\"123\",\"vqid\":\"456\"," +
                "\"context\":\"UP_Login\",\"passport\":\"J\\u00fcrgen \\ud83d\\ude00\"}}",
                "OnLoginSuccess(UP_Login, 0, 456, J\u00fcrgen \U0001F600, 123)");
        }

        [Theory]
        [InlineData("{\"op_cmd\":\"1\",\"login_res\":{\"errcode\":\"5\",\"uiaction\":\"1\",\"context\":\"UP_Login\"," +
                  "\"description\":\"bad password\"}}",
                  "OnLoginFailed(UP_Login, bad password, 5)")]
        [InlineData("{\"op_cmd\":\"1\",\"login_res\":{\"uiaction\":\"6\",\"context\":\"c\",\"description\":\"https://jump\"}}",
                  "OnJumpUrl(c, https://jump)")]
        [InlineData("{\"op_cmd\":\"2\",\"sendsms_res\":{\"errcode\":\"3\",\"description\":\"too often\"}}",
                  "OnSendSmsFailed(too often, 3)")]
        [InlineData("{\"op_cmd\":\"5\",\"anonymous_res\":{\"errcode\":\"4\",\"uid\":\"777\"}}",
                  "OnAnonymousLoginFinish(777)")]
        [InlineData("{\"op_cmd\":\"6\",\"timeout\":{\"context\":\"UP_Login\",\"description\":\"no answer\",\"op_cmd\":\"1\"}}",
                  "OnLoginFailed(UP_Login, no answer, -2)")]
        [InlineData("{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"0\",\"uid\":\"123\"}}", "OnRegisterSuccess(123)")]
        [InlineData("{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"7\",\"description\":\"taken\"}}",
                  "OnRegisterFailed(taken, 7)")]
        [InlineData("{\"op_cmd\":\"102\",\"kickoff\":{\"uid\":\"123\",\"type\":\"2\",\"text\":\"elsewhere\",\"title\":\"t\"}}",
                  "OnKickOff(123, 2, elsewhere)")]
        public void NotificationRaisesItsEvent(string notification, string heard)
        {
            var log = new EventLog(Wrapper);
            Assert.Equal(1, SdkDouble.SendToApp(notification));
            Assert.Equal(new[] { heard }, log.Take());
        }

        [Fact]
        public void MissingTextsArriveEmptyNotNull()
        {
            var log = new EventLog(Wrapper);
            string? passport = "unset";
            Wrapper.OnLoginSuccess += (type, action, vqid, p, uid) => passport = p;
            SdkDouble.SendToApp(LoginResult("\"uiaction\":\"0\",\"uid\":\"1\",\"vqid\":\"2\",\"context\":\"QR_Login\""));
            SdkDouble.SendToApp("{\"op_cmd\":\"6\"}");
            Assert.Equal(new[] { "OnLoginSuccess(QR_Login, 0, 2, , 1)", "OnLoginFailed(, , -2)" }, log.Take());
            Assert.Equal("", passport);
        }

        [Fact]
        public void NotificationsWithoutAnEventRaiseNothing()
        {
            var log = new EventLog(Wrapper);
            foreach (string text in new[]
            {
                "{\"op_cmd\":\"2\",\"sendsms_res\":{\"errcode\":\"0\",\"description\":\"sent\"}}",
                "{\"op_cmd\":\"102\",\"kickoff\":{\"uid\":\"\",\"type\":\"2\",\"text\":\"x\"}}",
                LoginResult("\"uiaction\":\"3\",\"context\":\"c\""),
                "{\"op_cmd\":",
                "",
            })
                Assert.Equal(1, SdkDouble.SendToApp(text));
            Assert.Empty(log.Take());
        }

        [Fact]
        public void WrongMemberKindIsReportedOnTheLogEventWithoutTheValue()
        {
            var log = new EventLog(Wrapper);
            SdkDouble.SendToApp(LoginResult("\"uiaction\":\"1\",\"errcode\":987654321,\"context\":\"c\""));
            var heard = log.Take();
            string line = Assert.Single(heard);
            Assert.StartsWith("OnSDKLogMsg(", line);
            Assert.Contains("errcode", line);
            Assert.DoesNotContain("987654321", line);
        }
    }
}
