// Password logins from the host's call to the host's result event, with the
// SDK's packets crossing the host in both directions.
using System.Collections.Generic;
using Xunit;

namespace ZemLogin.Tests
{
    public class LoginFlowTests : BoundWrapperFixture
    {
        private const string LoginSucceeded =
            "{\"op_cmd\":\"1\",\"login_res\":{\"errcode\":\"0\",\"uiaction\":\"0\",\"uid\":\"123\",\"vqid\":\"456\"," +
            "\"passport\":\"alice\",\"context\":\"UP_Login\"}}";

        // The SDK's side: a login request produces two packets, and after both
        // replies the SDK reports the result.
        private void ScriptTwoPacketExchange(int requestSlot)
        {
            SdkDouble.SetHook(requestSlot, () =>
            {
                SdkDouble.SendToServer(101, "{\"step\":\"hello\"}");
                SdkDouble.SendToServer(102, "{\"step\":\"credentials\"}");
            });
            int replies = 0;
            SdkDouble.SetHook(Slot.ServerSendToLoginSdk, () =>
            {
                if (++replies == 2)
                    SdkDouble.SendToApp(LoginSucceeded);
            });
        }

        private List<string> CarryPacketsLikeAServer()
        {
            var outgoing = new List<string>();
            Wrapper.OnSendToServer += (id, data) =>
            {
                outgoing.Add(id + " " + data);
                Wrapper.ServerSendToLoginSdk(id, "reply to " + data);
            };
            return outgoing;
        }

        [Fact]
        public void PasswordLoginFromRequestToSuccess()
        {
            const string password = "correct horse battery staple";
            ScriptTwoPacketExchange(Slot.SendLoginRequest);
            List<string> outgoing = CarryPacketsLikeAServer();
            var heard = new List<string>();
            Wrapper.OnLoginSuccess += (type, action, vqid, passport, uid) =>
                heard.Add(string.Join("|", type, action.ToString(), vqid, passport, uid));
            Wrapper.OnLoginFailed += (type, desc, code) => heard.Add("failed " + desc);

            Wrapper.SendLoginRequest("alice", password);

            Assert.Equal(new[] { "101 {\"step\":\"hello\"}", "102 {\"step\":\"credentials\"}" }, outgoing);
            Assert.Equal(new[]
            {
                Expect.Call(Slot.SendLoginRequest, "alice", Expect.Digest(password), "UP_Login"),
                Expect.Call(Slot.ServerSendToLoginSdk, "101", "reply to {\"step\":\"hello\"}"),
                Expect.Call(Slot.ServerSendToLoginSdk, "102", "reply to {\"step\":\"credentials\"}"),
            }, Calls());
            Assert.Equal(new[] { "UP_Login|0|456|alice|123" }, heard);
        }

        [Fact]
        public void ExtendedPasswordLoginSendsTheSameDigest()
        {
            ScriptTwoPacketExchange(Slot.SendLoginRequestEx);
            CarryPacketsLikeAServer();
            var log = new EventLog(Wrapper);

            Wrapper.SendLoginRequest("alice", "abc", "act", "{\"k\":1}");

            Assert.Equal("a9993e364706816aba3e25717850c26c9cd0d89d", Expect.Digest("abc"));
            Assert.Equal(Expect.Call(Slot.SendLoginRequestEx, "alice", Expect.Digest("abc"), "act", "{\"k\":1}",
                                        "UP_Login"), Calls()[0]);
            Assert.Contains("OnLoginSuccess(UP_Login, 0, 456, alice, 123)", log.Take());
        }

        [Fact]
        public void RegistrationSendsTheDigestOfThePassword()
        {
            Wrapper.Register("13800000001", "1234", "pa55word");
            Wrapper.Register("13800000001", "1234", "");
            Assert.Equal(new[]
            {
                Expect.Call(Slot.Register, "13800000001", "1234", Expect.Digest("pa55word"), ""),
                Expect.Call(Slot.Register, "13800000001", "1234", Expect.Digest(""), ""),
            }, Calls());
        }
    }
}
