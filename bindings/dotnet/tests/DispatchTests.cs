// Notifications of the SDK as the host hears them: every event kind, with its
// arguments in their places.
using NUnit.Framework;

namespace ZemLogin.Tests
{
    [TestFixture]
    public class DispatchTests : BoundWrapperFixture
    {
        private static string LoginResult(string members)
        {
            return "{\"op_cmd\":\"1\",\"json_ver\":\"1\",\"login_res\":{" + members + "}}";
        }

        [TestCase("{\"op_cmd\":\"1\",\"login_res\":{\"errcode\":\"0\",\"uiaction\":\"0\",\"uid\":\"123\",\"vqid\":\"456\"," +
                  "\"context\":\"UP_Login\",\"passport\":\"J\\u00fcrgen \\ud83d\\ude00\"}}",
                  "OnLoginSuccess(UP_Login, 0, 456, J\u00fcrgen \U0001F600, 123)")]
        [TestCase("{\"op_cmd\":\"1\",\"login_res\":{\"errcode\":\"5\",\"uiaction\":\"1\",\"context\":\"UP_Login\"," +
                  "\"description\":\"bad password\"}}",
                  "OnLoginFailed(UP_Login, bad password, 5)")]
        [TestCase("{\"op_cmd\":\"1\",\"login_res\":{\"uiaction\":\"6\",\"context\":\"c\",\"description\":\"https://jump\"}}",
                  "OnJumpUrl(c, https://jump)")]
        [TestCase("{\"op_cmd\":\"2\",\"sendsms_res\":{\"errcode\":\"3\",\"description\":\"too often\"}}",
                  "OnSendSmsFailed(too often, 3)")]
        [TestCase("{\"op_cmd\":\"5\",\"anonymous_res\":{\"errcode\":\"4\",\"uid\":\"777\"}}",
                  "OnAnonymousLoginFinish(777)")]
        [TestCase("{\"op_cmd\":\"6\",\"timeout\":{\"context\":\"UP_Login\",\"description\":\"no answer\",\"op_cmd\":\"1\"}}",
                  "OnLoginFailed(UP_Login, no answer, -2)")]
        [TestCase("{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"0\",\"uid\":\"123\"}}", "OnRegisterSuccess(123)")]
        [TestCase("{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"7\",\"description\":\"taken\"}}",
                  "OnRegisterFailed(taken, 7)")]
        [TestCase("{\"op_cmd\":\"102\",\"kickoff\":{\"uid\":\"123\",\"type\":\"2\",\"text\":\"elsewhere\",\"title\":\"t\"}}",
                  "OnKickOff(123, 2, elsewhere)")]
        public void NotificationRaisesItsEvent(string notification, string heard)
        {
            var log = new EventLog(Wrapper);
            Assert.AreEqual(1, SdkDouble.SendToApp(notification));
            CollectionAssert.AreEqual(new[] { heard }, log.Take());
        }

        [Test]
        public void MissingTextsArriveEmptyNotNull()
        {
            var log = new EventLog(Wrapper);
            string passport = "unset";
            Wrapper.OnLoginSuccess += (type, action, vqid, p, uid) => passport = p;
            SdkDouble.SendToApp(LoginResult("\"uiaction\":\"0\",\"uid\":\"1\",\"vqid\":\"2\",\"context\":\"QR_Login\""));
            SdkDouble.SendToApp("{\"op_cmd\":\"6\"}");
            CollectionAssert.AreEqual(new[] { "OnLoginSuccess(QR_Login, 0, 2, , 1)", "OnLoginFailed(, , -2)" },
                                      log.Take());
            Assert.AreEqual("", passport);
        }

        [Test]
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
                Assert.AreEqual(1, SdkDouble.SendToApp(text), text);
            CollectionAssert.IsEmpty(log.Take());
        }

        [Test]
        public void WrongMemberKindIsReportedOnTheLogEventWithoutTheValue()
        {
            var log = new EventLog(Wrapper);
            SdkDouble.SendToApp(LoginResult("\"uiaction\":\"1\",\"errcode\":987654321,\"context\":\"c\""));
            var heard = log.Take();
            Assert.AreEqual(1, heard.Count);
            StringAssert.StartsWith("OnSDKLogMsg(", heard[0]);
            StringAssert.Contains("errcode", heard[0]);
            StringAssert.DoesNotContain("987654321", heard[0]);
        }
    }
}
