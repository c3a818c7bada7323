// The SDK test double (libquonzem.so beside libKelvara.so) seen from C#: its
// control interface (tests/sdk_double/sdk_double.h), its slot numbers
// (tests/sdk_double/sdk_double_abi.h), and a fixture with a bound wrapper.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Runtime.InteropServices;
using System.Security.Cryptography;
using System.Text;
using Xunit;

namespace ZemLogin.Tests
{
    // The SDK object's slot numbers, as the double knows them.
    internal static class Slot
    {
        // generated: slots begin (tools/codegen/generate.py, from src/sdk/login_proxy.h)
        public const int SetCallBack = 0;
        public const int ServerSendToLoginSdk = 1;
        public const int SetCurrentNetStatus = 2;
        public const int SetTestEnv = 3;
        public const int SetUseAPPNetRequest = 6;
        public const int Init = 7;
        public const int SendAnonymousRequest = 9;
        public const int SendVQTicketLoginRequest = 10;
        public const int SendLoginRequestEx = 11;
        public const int SendLoginRequest = 13;
        public const int SendCreditLoginReq = 14;
        public const int LoginByOnceToken = 15;
        public const int SendThirdLoginRequest = 18;
        public const int SendMobileSMS = 24;
        public const int SendMobileLoginReq = 25;
        public const int RegisterSendSMS = 26;
        public const int Register = 28;
        public const int KickOff = 40;
        public const int Logout = 42;
        public const int Release = 43;
        public const int GetCred = 44;
        public const int GetWebToken = 45;
        public const int GetOTP = 46;
        public const int GetBindMobileWebUrl = 52;
        public const int GetQUrlData = 53;
        public const int GetAppCommonData = 54;
        public const int GetUnionId = 55;
        public const int LoginH5Data = 56;
        public const int GetOnceLoginToken = 57;
        public const int GetWebTokenUrl = 59;
        // generated: slots end
    }

    // What sdkdouble_set_throw makes the calls of a slot throw inside the double.
    // The standard exception's text holds "SECRET", which no message may repeat.
    internal static class Thrown
    {
        public const int Nothing = 0;
        public const int RuntimeError = 1;  // std::runtime_error
        public const int BadAlloc = 2;      // std::bad_alloc
        public const int Int = 3;           // an int: not a standard exception
    }

    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    internal delegate void SdkHook(int slot, IntPtr context);

    // Texts go to the double as NUL-terminated UTF-8 (the tests run under a
    // UTF-8 locale, so that is the bridge's ANSI text too); null stays null.
    internal static class SdkDouble
    {
        private const string Library = "quonzem";

        [DllImport(Library)] public static extern void sdkdouble_reset();
        [DllImport(Library)] public static extern void sdkdouble_set_factory_null(int on);
        [DllImport(Library)] public static extern int sdkdouble_live_objects();
        [DllImport(Library)] public static extern int sdkdouble_created_objects();
        [DllImport(Library)] public static extern int sdkdouble_call_count();
        [DllImport(Library)] public static extern int sdkdouble_call_slot(int call);
        [DllImport(Library)] public static extern int sdkdouble_call_arg_count(int call);
        [DllImport(Library)] private static extern IntPtr sdkdouble_call_arg(int call, int arg, out UIntPtr size);
        [DllImport(Library)] public static extern void sdkdouble_set_init_result(int ok);
        [DllImport(Library)] private static extern void sdkdouble_set_text_result(int slot, byte[] text);
        [DllImport(Library)] public static extern void sdkdouble_set_cred_present(int present);
        [DllImport(Library)] private static extern void sdkdouble_set_otp(int present, int type, byte[] token);
        [DllImport(Library)] private static extern void sdkdouble_set_once_token(int count, byte[] bytes, UIntPtr size);
        [DllImport(Library)] public static extern void sdkdouble_set_throw(int slot, int what);
        [DllImport(Library)] private static extern void sdkdouble_set_hook(int slot, SdkHook hook, IntPtr context);
        [DllImport(Library)] private static extern int sdkdouble_send_to_app(byte[] data, uint length);
        [DllImport(Library)] private static extern int sdkdouble_send_to_server(ulong requestId, byte[] data);
        [DllImport(Library)] private static extern int sdkdouble_callback_log(byte[] data, uint length);
        [DllImport(Library)] private static extern void sdkdouble_start_sink_threads(int threads, byte[] line);
        [DllImport(Library)] public static extern long sdkdouble_stop_sink_threads();

        // Hooks handed to the double stay reachable until the next reset.
        private static readonly List<SdkHook> s_hooks = new List<SdkHook>();

        public static byte[] Text(string text)
        {
            return text == null ? null : Encoding.UTF8.GetBytes(text + "\0");
        }

        public static void Reset()
        {
            sdkdouble_reset();
            lock (s_hooks)
                s_hooks.Clear();
            HookFailure = null;
        }

        // The first exception a hook threw since the last reset (kept from unwinding into the double).
        public static Exception HookFailure;

        public static void SetHook(int slot, Action hook)
        {
            SdkHook native = (s, context) =>
            {
                try
                {
                    hook();
                }
                catch (Exception e)
                {
                    if (HookFailure == null)
                        HookFailure = e;
                }
            };
            lock (s_hooks)
                s_hooks.Add(native);
            sdkdouble_set_hook(slot, native, IntPtr.Zero);
        }

        public static void SetTextResult(int slot, string text) { sdkdouble_set_text_result(slot, Text(text)); }
        public static void SetOtp(bool present, int type, string token) { sdkdouble_set_otp(present ? 1 : 0, type, Text(token)); }

        public static void SetOnceToken(int count, string bytes)
        {
            byte[] raw = Encoding.UTF8.GetBytes(bytes);
            sdkdouble_set_once_token(count, raw, new UIntPtr((uint)raw.Length));
        }

        public static int SendToApp(string json) { return sdkdouble_send_to_app(Text(json), 0); }
        public static int SendToApp(string? json, uint length) { return sdkdouble_send_to_app(Text(json), length); }
        public static int SendToServer(ulong requestId, string data) { return sdkdouble_send_to_server(requestId, Text(data)); }
        public static int CallbackLog(string line) { return sdkdouble_callback_log(Text(line), 0); }
        public static int CallbackLog(string? line, uint length) { return sdkdouble_callback_log(Text(line), length); }
        // The same with the NUL-terminated text given as it goes to the double, so that the call allocates nothing.
        public static int SendToAppBytes(byte[] json) { return sdkdouble_send_to_app(json, 0); }
        public static int CallbackLogBytes(byte[] line) { return sdkdouble_callback_log(line, 0); }

        // Native threads of the double call the CallbackLog of every live object's sink until stopped.
        public static void StartSinkThreads(int threads, string line) { sdkdouble_start_sink_threads(threads, Text(line)); }

        // Every call recorded since the last reset: `slot("arg", ...)`, arguments decoded as UTF-8.
        public static List<string> Calls()
        {
            var calls = new List<string>();
            int count = sdkdouble_call_count();
            for (int i = 0; i < count; ++i)
            {
                var args = new List<string>();
                int argCount = sdkdouble_call_arg_count(i);
                for (int a = 0; a < argCount; ++a)
                {
                    UIntPtr size;
                    IntPtr bytes = sdkdouble_call_arg(i, a, out size);
                    var raw = new byte[(int)size.ToUInt64()];
                    if (raw.Length > 0)
                        Marshal.Copy(bytes, raw, 0, raw.Length);
                    args.Add("\"" + Encoding.UTF8.GetString(raw) + "\"");
                }
                calls.Add(sdkdouble_call_slot(i) + "(" + string.Join(", ", args) + ")");
            }
            return calls;
        }

        public static int CountAt(int slot)
        {
            int count = sdkdouble_call_count(), found = 0;
            for (int i = 0; i < count; ++i)
                if (sdkdouble_call_slot(i) == slot)
                    ++found;
            return found;
        }
    }

    internal static class Expect
    {
        // The recorded form of one call.
        public static string Call(int slot, params string[] args)
        {
            return slot + "(" + string.Join(", ", args.Select(a => "\"" + a + "\"")) + ")";
        }

        // Lower-case hex SHA-1 of the password's ASCII bytes, as the SDK receives it.
        public static string Digest(string password)
        {
            using (SHA1 sha = SHA1.Create())
            {
                byte[] hash = sha.ComputeHash(Encoding.ASCII.GetBytes(password));
                return string.Concat(hash.Select(b => b.ToString("x2")));
            }
        }
    }

    /// <summary>A wrapper bound to the SDK double, with the double reset before and after.</summary>
    public abstract class BoundWrapperFixture : IDisposable
    {
        protected LoginWrapper Wrapper { get; }
        private int m_mark;

        protected BoundWrapperFixture()
        {
            SdkDouble.Reset();
            Wrapper = new LoginWrapper();
            Assert.True(Wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            Mark();
        }

        public void Dispose()
        {
            Wrapper.Dispose();
            Exception? hookFailure = SdkDouble.HookFailure;
            SdkDouble.Reset();
            Assert.Null(hookFailure);
        }

        // Forgets the calls recorded so far.
        protected void Mark()
        {
            m_mark = SdkDouble.sdkdouble_call_count();
        }

        // The calls recorded since the last Mark.
        protected List<string> Calls()
        {
            return SdkDouble.Calls().Skip(m_mark).ToList();
        }
    }
}
