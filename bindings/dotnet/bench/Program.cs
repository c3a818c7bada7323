// The .NET benchmark: an event delivered from a native thread to a C#
// subscriber through the binding, beside the same thread calling a floor
// handler (Floors.cs); and an awaited login beside the same login with events.
//   ZemLogin.Bench [--out RESULTS.json] [--label NAME]
// Prints a table with the goals and exits 0; the JSON holds every figure.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZemLogin.Bench
{
    internal static unsafe class Program
    {
        private const string LogLine = "connecting to login.example:443";
        private static readonly string[] s_loginTexts = { "UP_Login", "456", "ppt-0123456789", "123" };
        private static readonly string s_loginResult =
            "{\"op_cmd\":\"1\",\"login_res\":{\"errcode\":\"0\",\"uiaction\":\"0\",\"uid\":\"123\",\"vqid\":\"456\"," +
            "\"passport\":\"ppt-0123456789\",\"context\":\"UP_Login\"}}";

        private static byte* s_loginResultBytes;
        private static long s_heard;

        // The subscribers of both sides: they count, so that nothing is optimised away.
        private static void HeardLog(string? message)
        {
            s_heard += message!.Length;
        }

        private static void HeardLogin(string? type, int action, string? vqid, string? passport, string? uid)
        {
            s_heard += uid!.Length + action;
        }

        // The SDK's answer to a password login, given inside the request as a fast server would.
        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
        private static void AnswerLogin(int slot, IntPtr context)
        {
            Native.sdkdouble_send_to_app(s_loginResultBytes, 0);
        }

        // A run of the bridge's side, checked by what the subscriber heard: every
        // call the driver made, the untimed first one too.
        private static long HeardEach(long count, int heardPerEvent, Func<long> run)
        {
            long heard = s_heard;
            long ns = run();
            return s_heard - heard == (count + 1) * heardPerEvent ? ns : -1;
        }

        private static int Main(string[] args)
        {
            string? outPath = null, label = RuntimeFeature.IsDynamicCodeSupported ? "JIT" : "native AOT";
            for (int i = 0; i + 1 < args.Length; i += 2)
            {
                if (args[i] == "--out")
                    outPath = args[i + 1];
                else if (args[i] == "--label")
                    label = args[i + 1];
            }

            Native.sdkdouble_reset();
            using var wrapper = new LoginWrapper();
            if (!wrapper.InitWrapper("1.0", "appid", "appkey", false, false))
            {
                Console.Error.WriteLine("ZemLogin.Bench: the wrapper did not bind the SDK double");
                return 1;
            }
            wrapper.OnSDKLogMsg += HeardLog;
            wrapper.OnLoginSuccess += HeardLogin;
            Floors.LogSubscriber = HeardLog;
            Floors.LoginSubscriber = HeardLogin;

            IntPtr sink = Native.sdkdouble_sink();
            byte* logBytes = Native.Utf8(LogLine);
            s_loginResultBytes = Native.Utf8(s_loginResult);
            char** logText = Native.Utf16Texts(new[] { LogLine }, out nuint* logLength);
            char** loginTexts = Native.Utf16Texts(s_loginTexts, out nuint* loginLengths);

            var results = new List<PairResult>
            {
                Pairs.Measure("OnSDKLogMsg from a native thread",
                              count => HeardEach(count, LogLine.Length, () => Native.driver_run_sink_log(sink, logBytes, count)),
                              count => Native.driver_run_text(Floors.Log, IntPtr.Zero, logText, logLength, 0,
                                                              count),
                              100_000),
                Pairs.Measure("OnLoginSuccess from a native thread",
                              count => HeardEach(count, "123".Length,
                                                        () => Native.driver_run_sink_send_to_app(sink, s_loginResultBytes,
                                                                                                 count)),
                              count => Native.driver_run_login(Floors.Login, IntPtr.Zero, loginTexts,
                                                               loginLengths, 0, 0, count),
                              20_000),
            };

            Native.sdkdouble_set_hook(Native.SendLoginRequestSlot, &AnswerLogin, IntPtr.Zero);
            results.Add(Pairs.Measure("SendLoginRequestAsync round trip",
                                      count => RoundTrip.Awaited(wrapper, count).GetAwaiter().GetResult(),
                                      count => RoundTrip.WithEvents(wrapper, count, () => s_heard), 5_000));
            Native.sdkdouble_reset();

            Report.Print(label!, results);
            if (outPath != null)
                File.WriteAllText(outPath, Report.Json(label!, results));
            return 0;
        }
    }
}
