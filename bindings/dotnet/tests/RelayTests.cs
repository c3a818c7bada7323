// Packets, network status and log lines between the SDK and the host, and the
// texts that cross on the way.
using System.Collections.Generic;
using NUnit.Framework;

namespace ZemLogin.Tests
{
    [TestFixture]
    public class RelayTests : BoundWrapperFixture
    {
        [Test]
        public void PacketRoundTripBetweenSdkAndServer()
        {
            var heard = new List<string>();
            Wrapper.OnSendToServer += (id, data) => heard.Add(id + " " + EventLog.Show(data));

            Assert.AreEqual(1, SdkDouble.SendToServer(7, "{\"cmd\":\"login\"}"));
            Assert.AreEqual(1, SdkDouble.SendToServer(ulong.MaxValue, null));
            CollectionAssert.AreEqual(new[] { "7 {\"cmd\":\"login\"}", "18446744073709551615 " }, heard,
                                      "a null packet arrives as the empty string");

            Wrapper.ServerSendToLoginSdk(42, "{\"reply\":1}");
            Wrapper.ServerSendToLoginSdk(ulong.MaxValue, "");
            Wrapper.ServerSendToLoginSdk(0, null);
            CollectionAssert.AreEqual(new[]
            {
                Expect.Call(Slot.ServerSendToLoginSdk, "42", "{\"reply\":1}"),
                Expect.Call(Slot.ServerSendToLoginSdk, "18446744073709551615", ""),
                Expect.Call(Slot.ServerSendToLoginSdk, "0", ""),
            }, Calls());
        }

        [Test]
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

            CollectionAssert.AreEqual(new[] { Expect.Call(Slot.ServerSendToLoginSdk, "1", text) }, Calls());
            CollectionAssert.AreEqual(new[] { text, text }, heard);
        }

        [Test]
        public void EmbeddedNulEndsTheSdkText()
        {
            Wrapper.ServerSendToLoginSdk(3, "ab\0cd");
            Wrapper.SendMobileSMS("13\0 8");
            CollectionAssert.AreEqual(new[]
            {
                Expect.Call(Slot.ServerSendToLoginSdk, "3", "ab"),
                Expect.Call(Slot.SendMobileSMS, "13", ""),
            }, Calls());
        }

        [Test]
        public void NetworkStatusReachesTheSdkThenTheHost()
        {
            var heard = new List<bool>();
            Wrapper.OnEventWSSeted += connected => heard.Add(connected);
            Wrapper.SetCurrentNetStatus(true, 3, "login.example:443", false);
            Wrapper.SetCurrentNetStatus(false, -1, "", true);
            Wrapper.SetUseAPPNetRequest(true);
            Wrapper.SetUseAPPNetRequest(false);
            CollectionAssert.AreEqual(new[]
            {
                Expect.Call(Slot.SetCurrentNetStatus, "true", "3", "login.example:443"),
                Expect.Call(Slot.SetCurrentNetStatus, "false", "-1", ""),
                Expect.Call(Slot.SetTestEnv, "true"),
                Expect.Call(Slot.SetUseAPPNetRequest, "true"),
                Expect.Call(Slot.SetUseAPPNetRequest, "false"),
            }, Calls());
            CollectionAssert.AreEqual(new[] { true, false }, heard);
        }

        [Test]
        public void SdkLogLineReachesTheHost()
        {
            var heard = new List<string>();
            Wrapper.OnSDKLogMsg += msg => heard.Add(msg);
            Assert.AreEqual(1, SdkDouble.CallbackLog("connecting to server"));
            Assert.AreEqual(1, SdkDouble.CallbackLog(null));
            CollectionAssert.AreEqual(new[] { "connecting to server", "" }, heard);
        }

        [Test]
        public void HostCanPlayTheSinkItself()
        {
            var log = new EventLog(Wrapper);
            Wrapper.LoginSdkSendToServer(9, "packet");
            Wrapper.LoginSdkSendToServer(10, null);
            Wrapper.OnSDKLogCallback("line\0 after the NUL", 100);
            Wrapper.LoginSdkSendToApp("{\"op_cmd\":\"5\",\"anonymous_res\":{\"errcode\":\"0\",\"uid\":\"777\"}}", 0);
            Wrapper.LoginSdkSendToApp(null, 0);
            CollectionAssert.AreEqual(new[]
            {
                "OnSendToServer(9, packet)",
                "OnSendToServer(10, )",
                "OnSDKLogMsg(line)",
                "OnAnonymousLoginFinish(777)",
            }, log.Take());
            CollectionAssert.IsEmpty(Calls());
        }
    }

    [TestFixture]
    public class UnboundRelayTests
    {
        [Test]
        public void UnboundWrapperIgnoresTheHostSideButRaisesTheSinkSide()
        {
            SdkDouble.Reset();
            using (var wrapper = new LoginWrapper())
            {
                var log = new EventLog(wrapper);
                wrapper.SetCurrentNetStatus(true, 1, "h", true);
                wrapper.ServerSendToLoginSdk(1, "p");
                wrapper.SetUseAPPNetRequest(true);
                CollectionAssert.IsEmpty(log.Take());
                CollectionAssert.IsEmpty(SdkDouble.Calls());

                wrapper.LoginSdkSendToServer(9, "packet");
                CollectionAssert.AreEqual(new[] { "OnSendToServer(9, packet)" }, log.Take());
            }
        }
    }
}
