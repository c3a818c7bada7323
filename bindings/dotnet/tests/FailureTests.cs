// Failures that reach the caller: the SDK double throws inside a request, a
// query, a relay call or an initialisation, and the binding throws what the
// bridge recorded (OutOfMemoryException for memory, BridgeFailureException
// otherwise), except where the call ends a standard exception quietly (the
// quiet requests; an initialisation answers false). A subscriber's exception
// on SetCurrentNetStatus and the sink's entry points reaches that call; raises
// from the SDK stay contained.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Text.RegularExpressions;
using System.Threading;
using System.Threading.Tasks;
using Xunit;

namespace ZemLogin.Tests
{
    // One call of the host, the SDK slot that fails it, and the C entry point
    // that reports the failure.
    public sealed class FailingCall
    {
        public string Name;
        public int SdkSlot;
        public string Operation;
        public Action<LoginWrapper> Call;

        // Theories name their rows: the rows themselves are no serializable data.
        public static FailingCall Named(string name)
        {
            foreach (IEnumerable<FailingCall> rows in new[] { Requests(), CaughtRequests(), Initialisations(),
                                                              QueriesAndRelayCalls() })
                foreach (FailingCall row in rows)
                    if (row.Name == name)
                        return row;
            throw new ArgumentException("no call named " + name, nameof(name));
        }

        public static IEnumerable<FailingCall> Requests()
        {
            return new[]
            {
                Row("SendLoginRequest", Slot.SendLoginRequest, "zemlogin_send_login_request",
                    w => w.SendLoginRequest("u", "p")),
                Row("SendLoginRequest (4)", Slot.SendLoginRequestEx, "zemlogin_send_login_request_ex",
                    w => w.SendLoginRequest("u", "p", "", "")),
                Row("SendThirdLoginRequest", Slot.SendThirdLoginRequest, "zemlogin_send_third_login_request",
                    w => w.SendThirdLoginRequest(1, "c", "")),
                Row("SendVQTicketLoginRequest", Slot.SendVQTicketLoginRequest,
                    "zemlogin_send_vq_ticket_login_request", w => w.SendVQTicketLoginRequest(1, "t")),
                Row("SendAnonymousRequest", Slot.SendAnonymousRequest, "zemlogin_send_anonymous_request",
                    w => w.SendAnonymousRequest()),
                Row("LoginByOnceToken", Slot.LoginByOnceToken, "zemlogin_login_by_once_token",
                    w => w.LoginByOnceToken(1, "o", "s", "t")),
                Row("LoginH5Data", Slot.LoginH5Data, "zemlogin_login_h5_data", w => w.LoginH5Data("d")),
                Row("KickOff", Slot.KickOff, "zemlogin_kick_off", w => w.KickOff(1, "d")),
            };
        }

        public static IEnumerable<FailingCall> CaughtRequests()
        {
            return new[]
            {
                Row("SendCreditLoginReq", Slot.GetCred, "zemlogin_send_credit_login_req", w => w.SendCreditLoginReq(1, "")),
                Row("SendMobileLoginReq", Slot.SendMobileLoginReq, "zemlogin_send_mobile_login_req", w => w.SendMobileLoginReq("1", "", "")),
                Row("Register", Slot.Register, "zemlogin_register", w => w.Register("1", "2", "3")),
                Row("RegisterSendSMS", Slot.RegisterSendSMS, "zemlogin_register_send_sms", w => w.RegisterSendSMS("1")),
                Row("SendMobileSMS", Slot.SendMobileSMS, "zemlogin_send_mobile_sms", w => w.SendMobileSMS("1")),
                Row("Logout", Slot.Logout, "zemlogin_logout", w => w.Logout()),
            };
        }

        // Each initialisation with a step the SDK fails; Call answers nothing here.
        public static IEnumerable<FailingCall> Initialisations()
        {
            return new[]
            {
                Row("InitWrapper, SetCallBack", Slot.SetCallBack, "zemlogin_init_wrapper",
                    w => Assert.False(w.InitWrapper("1.0", "appid", "appkey", false, false))),
                Row("InitWrapper, Init", Slot.Init, "zemlogin_init_wrapper",
                    w => Assert.False(w.InitWrapper("1.0", "appid", "appkey", false, false))),
                Row("InitWrapper, SetTestEnv", Slot.SetTestEnv, "zemlogin_init_wrapper",
                    w => Assert.False(w.InitWrapper("1.0", "appid", "appkey", false, true))),
                Row("InitWrapperEx, SetUseAPPNetRequest", Slot.SetUseAPPNetRequest, "zemlogin_init_wrapper_ex",
                    w => Assert.False(w.InitWrapperEx("1.0", "appid", "appkey", false, false, true))),
            };
        }

        public static IEnumerable<FailingCall> QueriesAndRelayCalls()
        {
            return new[]
            {
                Row("GetOTP", Slot.GetOTP, "zemlogin_get_otp", w => w.GetOTP()),
                Row("GetWebToken", Slot.GetWebToken, "zemlogin_get_web_token", w => w.GetWebToken()),
                Row("GetBindMobileWebUrl", Slot.GetBindMobileWebUrl, "zemlogin_get_bind_mobile_web_url",
                    w => w.GetBindMobileWebUrl()),
                Row("GetQUrlData", Slot.GetQUrlData, "zemlogin_get_q_url_data", w => w.GetQUrlData()),
                Row("GetAppCommonData", Slot.GetAppCommonData, "zemlogin_get_app_common_data",
                    w => w.GetAppCommonData(7)),
                Row("GetH5InfoEx", Slot.GetAppCommonData, "zemlogin_get_h5_info_ex", w => w.GetH5InfoEx(7)),
                Row("GetWebTokenUrl", Slot.GetWebTokenUrl, "zemlogin_get_web_token_url",
                    w => w.GetWebTokenUrl("b", "i", "d")),
                Row("GetOnceLoginToken", Slot.GetOnceLoginToken, "zemlogin_get_once_login_token",
                    w => w.GetOnceLoginToken()),
                Row("GetUnionId", Slot.GetUnionId, "zemlogin_get_union_id", w => w.GetUnionId(7, "dev")),
                Row("ServerSendToLoginSdk", Slot.ServerSendToLoginSdk, "zemlogin_server_send_to_login_sdk",
                    w => w.ServerSendToLoginSdk(1, "reply")),
                Row("SetCurrentNetStatus", Slot.SetCurrentNetStatus, "zemlogin_set_current_net_status",
                    w => w.SetCurrentNetStatus(true, 1, "h:1", false)),
                Row("SetCurrentNetStatus (test environment)", Slot.SetTestEnv, "zemlogin_set_current_net_status",
                    w => w.SetCurrentNetStatus(true, 1, "h:1", true)),
                Row("SetUseAPPNetRequest", Slot.SetUseAPPNetRequest, "zemlogin_set_use_app_net_request",
                    w => w.SetUseAPPNetRequest(true)),
            };
        }

        private static FailingCall Row(string name, int slot, string operation, Action<LoginWrapper> call)
        {
            return new FailingCall { Name = name, SdkSlot = slot, Operation = operation, Call = call };
        }
    }

    public class FailureTests : BoundWrapperFixture
    {
        public static TheoryData<string, int> ReportingCalls()
        {
            var rows = new List<FailingCall>(FailingCall.Requests());
            rows.AddRange(FailingCall.QueriesAndRelayCalls());
            return Cases(rows);
        }

        public static TheoryData<string, int> CaughtCalls()
        {
            return Cases(FailingCall.CaughtRequests());
        }

        public static TheoryData<string, int> InitialisationCalls()
        {
            return Cases(FailingCall.Initialisations());
        }

        // Each row with each kind of exception the SDK may throw.
        private static TheoryData<string, int> Cases(IEnumerable<FailingCall> rows)
        {
            var data = new TheoryData<string, int>();
            foreach (FailingCall row in rows)
                foreach (int thrown in new[] { Thrown.RuntimeError, Thrown.BadAlloc, Thrown.Int })
                    data.Add(row.Name, thrown);
            return data;
        }

        // The exception a call must throw when the SDK throws `thrown` inside it.
        private static void AssertReached(Exception error, int thrown, string operation)
        {
            Assert.NotNull(error);
            if (thrown == Thrown.BadAlloc)
                Assert.IsType<OutOfMemoryException>(error);
            else
                Assert.IsType<BridgeFailureException>(error);
            Assert.StartsWith(operation + ": ", error.Message);
            Assert.True(error.Message.Length > operation.Length + 2, error.Message);
            Assert.DoesNotContain("SECRET", error.Message);
        }

        [Fact]
        public void TheTablesHoldEveryFunctionTheHeaderSaysReportsItsFailures()
        {
            string folder = typeof(FailureTests).Assembly.GetCustomAttributes<AssemblyMetadataAttribute>()
                .Single(a => a.Key == "ZemLoginInclude").Value!;
            string header = File.ReadAllText(Path.Combine(folder, "zemlogin.h"));
            const string declared = @"ZEMLOGIN_C_API[^;]*?\b(zemlogin_\w+)\(";
            var reporting = new SortedSet<string>();
            // Marked one by one in the comment before the declaration ...
            foreach (Match m in Regex.Matches(header, @"/\*\*((?:(?!\*/).)*)\*/\s*" + declared, RegexOptions.Singleline))
                if (Regex.IsMatch(m.Groups[1].Value, @"Reports[\s*]+its[\s*]+failures"))
                    reporting.Add(m.Groups[2].Value);
            // ... and every query, as its section says.
            int queries = header.IndexOf("---- Queries", StringComparison.Ordinal);
            int events = header.IndexOf("---- Events", StringComparison.Ordinal);
            foreach (Match m in Regex.Matches(header.Substring(queries, events - queries), declared))
                if (m.Groups[1].Value != "zemlogin_string_free")
                    reporting.Add(m.Groups[1].Value);

            var tabled = new SortedSet<string>(
                FailingCall.Requests().Concat(FailingCall.CaughtRequests()).Concat(FailingCall.Initialisations())
                    .Concat(FailingCall.QueriesAndRelayCalls()).Select(row => row.Operation));
            tabled.UnionWith(SinkEntryPoints);
            Assert.Equal(31, reporting.Count);
            Assert.Equal(reporting, tabled);
        }

        [Theory]
        [MemberData(nameof(ReportingCalls))]
        public void TheSdksFailureReachesTheCaller(string name, int thrown)
        {
            FailingCall row = FailingCall.Named(name);
            SdkDouble.SetOtp(true, 3, "otp");
            int before = SdkDouble.CountAt(row.SdkSlot);
            SdkDouble.sdkdouble_set_throw(row.SdkSlot, thrown);
            AssertReached(Record.Exception(() => row.Call(Wrapper)), thrown, row.Operation);
            Assert.Equal(before + 1, SdkDouble.CountAt(row.SdkSlot));
            // What failed stays with that call: the next one runs through.
            SdkDouble.sdkdouble_set_throw(row.SdkSlot, Thrown.Nothing);
            row.Call(Wrapper);
        }

        [Theory]
        [MemberData(nameof(CaughtCalls))]
        public void ARequestTheBridgeEndsQuietlyEndsOnlyAStandardExceptionQuietly(string name, int thrown)
        {
            FailingCall row = FailingCall.Named(name);
            SdkDouble.sdkdouble_set_cred_present(1);
            // The thread's last failure is a query's: the quiet request must not read it.
            SdkDouble.sdkdouble_set_throw(Slot.GetWebToken, Thrown.RuntimeError);
            Assert.Throws<BridgeFailureException>(() => Wrapper.GetWebToken());
            int before = SdkDouble.CountAt(row.SdkSlot);
            SdkDouble.sdkdouble_set_throw(row.SdkSlot, thrown);
            Exception error = Record.Exception(() => row.Call(Wrapper));
            Assert.Equal(before + 1, SdkDouble.CountAt(row.SdkSlot));
            if (thrown == Thrown.Int)
                AssertReached(error, thrown, row.Operation);
            else
                Assert.Null(error);
        }

        [Theory]
        [MemberData(nameof(InitialisationCalls))]
        public void AStandardExceptionInitialisesFalseAndAnyOtherKindThrows(string name, int thrown)
        {
            FailingCall row = FailingCall.Named(name);
            SdkDouble.sdkdouble_set_throw(row.SdkSlot, thrown);
            Exception error = Record.Exception(() => row.Call(Wrapper));
            SdkDouble.sdkdouble_set_throw(row.SdkSlot, Thrown.Nothing);
            InitResult last = Wrapper.LastInitResult();
            Assert.Equal(InitStep.FailedUnexpectedly, last.Step);
            Assert.Equal(thrown == Thrown.BadAlloc, last.Summary.Contains("memory ran out"));
            if (thrown == Thrown.Int)
            {
                AssertReached(error, thrown, row.Operation);
                Assert.Contains("reached the caller", last.Summary);
            }
            else
            {
                Assert.Null(error);
            }
            // A later initialisation binds.
            Assert.True(Wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            Assert.Equal(InitStep.Succeeded, Wrapper.LastInitResult().Step);
        }

        private static readonly string[] SinkEntryPoints =
        {
            "zemlogin_login_sdk_send_to_server", "zemlogin_on_sdk_log_callback", "zemlogin_login_sdk_send_to_app",
        };

        private const string Anonymous = "{\"op_cmd\":\"5\",\"anonymous_res\":{\"uid\":\"7\"}}";

        [Fact]
        public void ASubscribersExceptionLeavesTheSinkEntryPointTheHostCalled()
        {
            var thrown = new HostError("subscriber failed");
            Wrapper.OnSendToServer += (id, data) => throw thrown;
            Wrapper.OnSDKLogMsg += line => throw thrown;
            Wrapper.OnAnonymousLoginFinish += uid => throw thrown;
            var hostCalls = new Action[]
            {
                () => Wrapper.LoginSdkSendToServer(7, "packet"),
                () => Wrapper.OnSDKLogCallback("line", 4),
                () => Wrapper.LoginSdkSendToApp(Anonymous, 0),
            };
            foreach (Action call in hostCalls)
                Assert.Same(thrown, Assert.Throws<HostError>(call));
            // Raised by the SDK, the same subscribers' exceptions stay at the sink.
            Assert.Equal(1, SdkDouble.SendToServer(7, "packet"));
            Assert.Equal(1, SdkDouble.CallbackLog("line"));
            Assert.Equal(1, SdkDouble.SendToApp(Anonymous));
            Assert.Equal("", Wrapper.GetWebToken());
        }

        [Fact]
        public void ASubscribersExceptionOnARefusedPasswordLeavesRegister()
        {
            // The refusal is raised by Register itself, on the calling thread.
            var thrown = new HostError("refused");
            Wrapper.OnRegisterFailed += (desc, code) => throw thrown;
            Assert.Same(thrown, Assert.Throws<HostError>(() => Wrapper.Register("1", "2", "a\0b")));
            Assert.Equal(0, SdkDouble.CountAt(Slot.Register));
            Wrapper.Register("1", "2", "fine");
        }

        [Fact]
        public void AFailedQueryAnswersNothingAndTheNextAsksTheSdkAgain()
        {
            SdkDouble.SetTextResult(Slot.GetWebToken, "token");
            SdkDouble.SetOtp(true, 3, "otp");
            SdkDouble.sdkdouble_set_throw(Slot.GetWebToken, Thrown.BadAlloc);
            SdkDouble.sdkdouble_set_throw(Slot.GetOTP, Thrown.RuntimeError);
            Assert.Throws<OutOfMemoryException>(() => Wrapper.GetWebToken());
            Assert.Throws<BridgeFailureException>(() => Wrapper.GetOTP());
            SdkDouble.sdkdouble_set_throw(Slot.GetWebToken, Thrown.Nothing);
            SdkDouble.sdkdouble_set_throw(Slot.GetOTP, Thrown.Nothing);
            Assert.Equal("token", Wrapper.GetWebToken());
            Assert.Equal("otp", Wrapper.GetOTP()!.Token);
            Assert.Equal(2, SdkDouble.CountAt(Slot.GetWebToken));
        }

        [Theory]
        [InlineData(Thrown.RuntimeError)]
        [InlineData(Thrown.BadAlloc)]
        public async Task AnAwaitedRequestTheSdkFailedFaultsAtOnce(int thrown)
        {
            SdkDouble.sdkdouble_set_throw(Slot.SendLoginRequest, thrown);
            SdkDouble.sdkdouble_set_throw(Slot.SendThirdLoginRequest, thrown);
            var tasks = new Task<LoginOutcome>[]
            {
                Wrapper.SendLoginRequestAsync("alice", "secret", Timeout.InfiniteTimeSpan),
                Wrapper.SendThirdLoginRequestAsync(1, "code", "", "QQ_Login", Timeout.InfiniteTimeSpan),
            };
            string[] operations = { "zemlogin_send_login_request", "zemlogin_send_third_login_request" };
            for (int i = 0; i < tasks.Length; ++i)
            {
                Assert.True(tasks[i].IsFaulted, operations[i]);
                AssertReached(await Record.ExceptionAsync(() => tasks[i]), thrown, operations[i]);
            }
            // Nothing is left pending: the kind is free for the next request.
            SdkDouble.sdkdouble_set_throw(Slot.SendLoginRequest, Thrown.Nothing);
            Task<LoginOutcome> again = Wrapper.SendLoginRequestAsync("alice", "secret", TimeSpan.FromSeconds(10));
            SdkDouble.SendToApp("{\"op_cmd\":\"1\",\"login_res\":{\"context\":\"UP_Login\",\"uiaction\":\"0\",\"uid\":\"1\"}}");
            Assert.Equal("1", (await again).Uid);
        }
    }

    public class QuietAwaitedRequestTests : BoundWrapperFixture
    {
        [Fact]
        public async Task AnAwaitedQuietRequestFaultsAtOnceOnlyForAFailureOfAnotherKind()
        {
            SdkDouble.sdkdouble_set_throw(Slot.SendMobileLoginReq, Thrown.Int);
            Task<LoginOutcome> failed = Wrapper.SendMobileLoginReqAsync("138", "1", "", Timeout.InfiniteTimeSpan);
            Assert.True(failed.IsFaulted);
            Exception error = await Record.ExceptionAsync(() => failed);
            Assert.IsType<BridgeFailureException>(error);
            Assert.StartsWith("zemlogin_send_mobile_login_req: ", error.Message);
            // A standard exception ends the request quietly: the task waits for its time-out.
            SdkDouble.sdkdouble_set_throw(Slot.SendMobileLoginReq, Thrown.RuntimeError);
            Task<LoginOutcome> quiet = Wrapper.SendMobileLoginReqAsync("138", "1", "", TimeSpan.FromMilliseconds(50));
            Assert.False(quiet.IsCompleted);
            await Assert.ThrowsAsync<TimeoutException>(() => quiet);
        }
    }

    // An exception type of the host's own, so the tests see the very exception again.
    internal sealed class HostError : Exception
    {
        public HostError(string message) : base(message) { }
    }

    public class NetStatusSubscriberTests : BoundWrapperFixture
    {
        private int m_later;

        private void AddLaterSubscriber()
        {
            Wrapper.OnEventWSSeted += connected => ++m_later;
        }

        [Fact]
        public void TheSubscribersExceptionReachesSetCurrentNetStatus()
        {
            var thrown = new HostError("subscriber failed");
            Wrapper.OnEventWSSeted += connected => throw thrown;
            AddLaterSubscriber();
            HostError caught = Assert.Throws<HostError>(() => Wrapper.SetCurrentNetStatus(true, 0, "h", false));
            Assert.Same(thrown, caught);
            Assert.Contains(nameof(TheSubscribersExceptionReachesSetCurrentNetStatus), caught.StackTrace);
            Assert.Equal(0, m_later);  // the exception ends that raise
            Assert.Equal(1, SdkDouble.CountAt(Slot.SetCurrentNetStatus));  // the SDK heard the status first
        }

        [Fact]
        public void ASubscriberThatCatchesWhatItCalledLeavesNothingBehind()
        {
            int caught = 0;
            Wrapper.OnEventWSSeted += connected =>
            {
                try
                {
                    Wrapper.GetWebToken();
                }
                catch (BridgeFailureException)
                {
                    ++caught;
                }
            };
            AddLaterSubscriber();
            SdkDouble.sdkdouble_set_throw(Slot.GetWebToken, Thrown.RuntimeError);
            Wrapper.SetCurrentNetStatus(true, 0, "h", false);
            Assert.Equal(1, caught);
            Assert.Equal(1, m_later);
        }

        [Fact]
        public void EachCallGetsItsOwnSubscribersException()
        {
            // The subscriber's own SetCurrentNetStatus (on another wrapper) fails and
            // is caught there; then it throws for the outer call.
            using var other = new LoginWrapper();
            Assert.True(other.InitWrapper("1.0", "appid", "appkey", false, false));
            other.OnEventWSSeted += connected => throw new HostError("inner");
            bool fail = true;
            Wrapper.OnEventWSSeted += connected =>
            {
                Assert.Equal("inner", Assert.Throws<HostError>(() => other.SetCurrentNetStatus(true, 0, "h", false)).Message);
                if (fail)
                    throw new HostError("outer");
            };
            AddLaterSubscriber();
            Assert.Equal("outer", Assert.Throws<HostError>(() => Wrapper.SetCurrentNetStatus(true, 0, "h", false)).Message);
            fail = false;
            Wrapper.SetCurrentNetStatus(true, 0, "h", false);
            Assert.Equal(1, m_later);
        }

        [Fact]
        public void ARaiseFromTheSdkStaysContained()
        {
            Wrapper.OnLoginSuccess += (type, action, vqid, passport, uid) => throw new HostError("subscriber failed");
            SdkDouble.SetHook(Slot.SetCurrentNetStatus,
                              () => SdkDouble.SendToApp("{\"op_cmd\":\"1\",\"login_res\":{\"uiaction\":\"0\",\"uid\":\"7\"}}"));
            Wrapper.SetCurrentNetStatus(true, 0, "h", false);
            Assert.Equal(1, SdkDouble.SendToApp("{\"op_cmd\":\"1\",\"login_res\":{\"uiaction\":\"0\"}}"));
        }

        [Fact]
        public void APostedRaiseIsNoFailureOfTheCall()
        {
            var posted = new List<SendOrPostCallback>();
            Wrapper.EventContext = new RecordingContext(posted);
            Wrapper.OnEventWSSeted += connected => throw new HostError("later, on the context");
            Wrapper.SetCurrentNetStatus(true, 0, "h", false);
            Assert.Single(posted);
        }

        private sealed class RecordingContext : SynchronizationContext
        {
            private readonly List<SendOrPostCallback> m_posted;

            public RecordingContext(List<SendOrPostCallback> posted) { m_posted = posted; }

            public override void Post(SendOrPostCallback d, object state) { m_posted.Add(d); }
        }
    }
}
