// Login and registration requests as the SDK receives them, absent (null) and
// empty ("") strings among them.
using System;
using System.Collections.Generic;
using Xunit;

namespace ZemLogin.Tests
{
    internal sealed class RequestRow
    {
        public string Name;
        public Action<LoginWrapper> Request;
        public string[] Expected; // empty: nothing may reach the SDK

        public static IEnumerable<RequestRow> All()
        {
            string abc = Expect.Digest("abc"), empty = Expect.Digest("");
            return new[]
            {
                Row("password login", w => w.SendLoginRequest("alice", "abc"),
                    Expect.Call(Slot.SendLoginRequest, "alice", abc, "UP_Login")),
                Row("password login, empty password", w => w.SendLoginRequest("bob", ""),
                    Expect.Call(Slot.SendLoginRequest, "bob", empty, "UP_Login")),
                Row("password login, absent user and password", w => w.SendLoginRequest(null, null),
                    Expect.Call(Slot.SendLoginRequest, "", empty, "UP_Login")),
                Row("extended password login, absent extras", w => w.SendLoginRequest("alice", "abc", null, null),
                    Expect.Call(Slot.SendLoginRequestEx, "alice", abc, "", "", "UP_Login")),
                Row("provider login", w => w.SendThirdLoginRequest(3, "code", "zem"),
                    Expect.Call(Slot.SendThirdLoginRequest, "code", "3", "", "", "", "", "0", "", "zem")),
                Row("provider login by name, absent zem code",
                    w => w.SendThirdLoginRequest(ThirdLoginType.quonThridLoginVQ, "code", null),
                    Expect.Call(Slot.SendThirdLoginRequest, "code", "20", "", "", "", "", "0", "", "")),
                Row("provider login, empty zem code", w => w.SendThirdLoginRequest(-1, "code", ""),
                    Expect.Call(Slot.SendThirdLoginRequest, "code", "-1", "", "", "", "", "0", "", "")),
                Row("provider login, empty access code", w => w.SendThirdLoginRequest(3, "", "zem")),
                Row("provider login, absent access code", w => w.SendThirdLoginRequest(3, null, "zem")),
                Row("ticket login", w => w.SendVQTicketLoginRequest(ulong.MaxValue, "tok"),
                    Expect.Call(Slot.SendVQTicketLoginRequest, "18446744073709551615", "0", "tok", "VQ_Login")),
                Row("ticket login, uid 0", w => w.SendVQTicketLoginRequest(0, "tok")),
                Row("ticket login, empty token", w => w.SendVQTicketLoginRequest(9, "")),
                Row("ticket login, absent token", w => w.SendVQTicketLoginRequest(9, null)),
                Row("mobile login", w => w.SendMobileLoginReq("138", "1234", null),
                    Expect.Call(Slot.SendMobileLoginReq, "138", "1234", "", "Mobile_Login")),
                Row("mobile login, empty mobile", w => w.SendMobileLoginReq("", "1234", "a")),
                Row("mobile login, absent mobile", w => w.SendMobileLoginReq(null, "1234", "a")),
                Row("anonymous login", w => w.SendAnonymousRequest(),
                    Expect.Call(Slot.SendAnonymousRequest, "Anonymou_Login")),
                Row("once-token login, uid 0 still sent", w => w.LoginByOnceToken(0, "otp", "src", "dst"),
                    Expect.Call(Slot.LoginByOnceToken, "0", "otp", "src", "dst", "")),
                Row("once-token login, empty otp", w => w.LoginByOnceToken(5, "", "src", "dst")),
                Row("once-token login, absent target", w => w.LoginByOnceToken(5, "otp", "src", null)),
                Row("H5 login", w => w.LoginH5Data("qr-data"), Expect.Call(Slot.LoginH5Data, "qr-data", "QR_Login")),
                Row("H5 login, empty data", w => w.LoginH5Data("")),
                Row("H5 login, absent data", w => w.LoginH5Data(null)),
                Row("registration SMS", w => w.RegisterSendSMS("138"), Expect.Call(Slot.RegisterSendSMS, "138", "")),
                Row("login SMS, absent mobile", w => w.SendMobileSMS(null), Expect.Call(Slot.SendMobileSMS, "", "")),
                Row("kick-off", w => w.KickOff(77, "session"), Expect.Call(Slot.KickOff, "77", "session")),
                Row("kick-off, empty data", w => w.KickOff(77, "")),
                Row("kick-off, absent data", w => w.KickOff(77, null)),
                Row("logout", w => w.Logout(), Expect.Call(Slot.Logout)),
            };
        }

        private static RequestRow Row(string name, Action<LoginWrapper> request, params string[] expected)
        {
            return new RequestRow { Name = name, Request = request, Expected = expected };
        }
    }
    public class RequestTests : BoundWrapperFixture
    {
        [Fact]
        public void EveryRequestAsTheSdkReceivesIt()
        {
            foreach (RequestRow row in RequestRow.All())
            {
                Mark();
                row.Request(Wrapper);
                Assert.Equal(row.Expected, Calls());
            }
        }

        [Fact]
        public void CredentialLoginNeedsAStoredCredential()
        {
            Wrapper.SendCreditLoginReq(5, "QR_Login");
            Assert.Equal(new[] { Expect.Call(Slot.GetCred, "5") }, Calls());

            SdkDouble.sdkdouble_set_cred_present(1);
            foreach (string[] row in new[]
            {
                new[] { "QR_Login", "QR_Login" }, new[] { "", "UP_Login" }, new[] { null, "UP_Login" },
            })
            {
                Mark();
                Wrapper.SendCreditLoginReq(5, row[0]);
                Assert.Equal(new[]
                {
                    Expect.Call(Slot.GetCred, "5"), Expect.Call(Slot.SendCreditLoginReq, "5", row[1]),
                }, Calls());
            }
        }
    }
    public class UnboundRequestTests
    {
        [Fact]
        public void EveryRequestBeforeInitDoesNothing()
        {
            SdkDouble.Reset();
            SdkDouble.sdkdouble_set_cred_present(1);
            using (var wrapper = new LoginWrapper())
            {
                foreach (RequestRow row in RequestRow.All())
                    row.Request(wrapper);
                wrapper.SendCreditLoginReq(5, "");
                Assert.Empty(SdkDouble.Calls());
            }
            SdkDouble.Reset();
        }

        [Fact]
        public void EveryRequestAfterDisposeThrows()
        {
            var wrapper = new LoginWrapper();
            wrapper.Dispose();
            foreach (RequestRow row in RequestRow.All())
                Assert.Throws<ObjectDisposedException>(() => row.Request(wrapper));
        }
    }

    // The rule the binding's string passing rests on: pinning a string gives a
    // null pointer for null and a non-null one for "", which the bridge reads as
    // an absent and an empty string.
    public class StringPinningTests
    {
        [Fact]
        public unsafe void NullPinsToNullAndEmptyToNonNull()
        {
            string absent = null, empty = string.Empty, withNul = "a\0b";
            fixed (char* p = absent)
                Assert.True(p == null);
            fixed (char* p = empty)
            {
                Assert.True(p != null);
                Assert.Equal('\0', p[0]);
            }
            fixed (char* p = withNul)
                Assert.Equal('b', p[2]);
        }
    }
}
