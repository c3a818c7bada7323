// Packets, network status and log lines between the SDK and the host, and the
// texts that cross on the way.
using System.Collections.Generic;
using Xunit;

namespace ZemLogin.Tests
{
    public class RelayTests : BoundWrapperFixture
    {
        [Fact]
        public void PacketRoundTripBetweenSdkAndServer()
        {
            var heard = new List<string>();
            Wrapper.OnSendToServer += (id, data) => heard.Add(id + " " + EventLog.Show(data));

            Assert.Equal(1, SdkDouble.SendToServer(7, "{\"cmd\":\"login\"}"));
            Assert.Equal(1, SdkDouble.SendToServer(ulong.MaxValue, null));
            Assert.Equal(new[] { "7 {\"cmd\":\"login\"}", "18446744073709551615 " }, heard);

            Wrapper.ServerSendToLoginSdk(42, "{\"reply\":1}");
            Wrapper.ServerSendToLoginSdk(ulong.MaxValue, "");
            Wrapper.ServerSendToLoginSdk(0, null);
            Assert.Equal(new[]
            {
                Expect.Call(Slot.ServerSendToLoginSdk, "42", "{\"reply\":1}"),
                Expect.Call(Slot.ServerSendToLoginSdk, "18446744073709551615", ""),
                Expect.Call(Slot.ServerSendToLoginSdk, "0", ""),
            }, Calls());
        }

        [Fact(Skip = TestPlatform.NoUtf8Ansi, SkipType = typeof(TestPlatform), SkipUnless = nameof(TestPlatform.AnsiIsUtf8))]
        public void AnyUtf16TextCrossesWithItsExactLength()
        {
            // Outside the BMP (a surrogate pair), two- and three-byte letters, and a
            // text whose UTF-16 and UTF-8 lengths differ a lot.
            const string text = "J\u00fcrgen \u4e2d\u6587 \U0001F600!";
            var heard = new List<string>();
            Wrapper.OnSendToServer += (id, data) => heard.Add(data);
            Wrapper.OnSDKLogMsg += msg => heard.Add(msg);

            Wrapper.ServerSendToLoginSdk(1, text);
            SdkDouble.SendToServer(2, text);
            SdkDouble.CallbackLog(text);

            Assert.Equal(new[] { Expect.Call(Slot.ServerSendToLoginSdk, "1", text) }, Calls());
            Assert.Equal(new[] { text, text }, heard);
        }

        [Fact]
        public void EmbeddedNulEndsTheSdkText()
        {
            Wrapper.ServerSendToLoginSdk(3, "ab\0cd");
            Wrapper.SendMobileSMS("13\0 8");
            Assert.Equal(new[]
            {
                Expect.Call(Slot.ServerSendToLoginSdk, "3", "ab"),
                Expect.Call(Slot.SendMobileSMS, "13", ""),
            }, Calls());
        }

        [Fact]
        public void NetworkStatusReachesTheSdkThenTheHost()
        {
            var heard = new List<bool>();
            Wrapper.OnEventWSSeted += connected => heard.Add(connected);
            Wrapper.SetCurrentNetStatus(true, 3, "login.example:443", false);
            Wrapper.SetCurrentNetStatus(false, -1, "", true);
            Wrapper.SetUseAPPNetRequest(true);
            Wrapper.SetUseAPPNetRequest(false);
            Assert.Equal(new[]
            {
                Expect.Call(Slot.SetCurrentNetStatus, "true", "3", "login.example:443"),
                Expect.Call(Slot.SetCurrentNetStatus, "false", "-1", ""),
                Expect.Call(Slot.SetTestEnv, "true"),
                Expect.Call(Slot.SetUseAPPNetRequest, "true"),
                Expect.Call(Slot.SetUseAPPNetRequest, "false"),
            }, Calls());
            Assert.Equal(new[] { true, false }, heard);
        }

        [Fact]
        public void SdkLogLineReachesTheHost()
        {
            var heard = new List<string>();
            Wrapper.OnSDKLogMsg += msg => heard.Add(msg);
            Assert.Equal(1, SdkDouble.CallbackLog("connecting to server"));
            Assert.Equal(1, SdkDouble.CallbackLog(null));
            Assert.Equal(new[] { "connecting to server", "" }, heard);
        }

        [Fact]
        public void HostCanPlayTheSinkItself()
        {
            var log = new EventLog(Wrapper);
            Wrapper.LoginSdkSendToServer(9, "packet");
            Wrapper.LoginSdkSendToServer(10, null);
            Wrapper.OnSDKLogCallback("line\0 after the NUL", 100);
            Wrapper.LoginSdkSendToApp("{\"op_cmd\":\"5\",\"anonymous_res\":{\"errcode\":\"0\",\"uid\":\"777\"}}", 0);
            Wrapper.LoginSdkSendToApp(null, 0);
            Assert.Equal(new[]
            {
                "OnSendToServer(9, packet)",
                "OnSendToServer(10, )",
                "OnSDKLogMsg(line)",
                "OnAnonymousLoginFinish(777)",
            }, log.Take());
            Assert.Empty(Calls());
        }
    }
    public class UnboundRelayTests
    {
        [Fact]
        public void UnboundWrapperIgnoresTheHostSideButRaisesTheSinkSide()
        {
            SdkDouble.Reset();
            using (var wrapper = new LoginWrapper())
            {
                var log = new EventLog(wrapper);
                wrapper.SetCurrentNetStatus(true, 1, "h", true);
                wrapper.ServerSendToLoginSdk(1, "p");
                wrapper.SetUseAPPNetRequest(true);
                Assert.Empty(log.Take());
                Assert.Empty(SdkDouble.Calls());

                wrapper.LoginSdkSendToServer(9, "packet");
                Assert.Equal(new[] { "OnSendToServer(9, packet)" }, log.Take());
            }
        }
    }
}
