// Facts about the platform the suite runs on that some expectations depend on.
// The double receives the bridge's ANSI text as it is and the tests hand it
// UTF-8 (SdkDouble.cs): under Linux's UTF-8 locale the two agree; on Windows
// they agree only where the ANSI code page is UTF-8, and Wine's default
// (1252) is not.
using System;
using System.Runtime.InteropServices;

namespace ZemLogin.Tests
{
    internal static class TestPlatform
    {
        private const uint Utf8CodePage = 65001;

        public static bool IsWindows => RuntimeInformation.IsOSPlatform(OSPlatform.Windows);

        /// <summary>The SDK library's file name the bridge loads beside itself.</summary>
        public static string SdkFileName => IsWindows ? "quonzem.dll" : "libquonzem.so";

        /// <summary>True where the bridge's ANSI text is UTF-8: on Linux, and on Windows with code page 65001.</summary>
        public static bool AnsiIsUtf8 => !IsWindows || GetACP() == Utf8CodePage;

        /// <summary>True where the ANSI code page holds every letter of <paramref name="text"/>.</summary>
        public static bool AnsiHolds(string text)
        {
            if (AnsiIsUtf8)
                return true;
            int defaulted = 0;
            WideCharToMultiByte(GetACP(), NoBestFitChars, text, text.Length, IntPtr.Zero, 0, IntPtr.Zero, ref defaulted);
            return defaulted == 0;
        }

        private const uint NoBestFitChars = 0x400;

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true)]
        private static extern int WideCharToMultiByte(uint codePage, uint flags, string text, int units, IntPtr bytes,
            int size, IntPtr defaultChar, ref int usedDefaultChar);

        /// <summary>Why a test whose text crosses the bridge as ANSI text is skipped.</summary>
        public const string NoUtf8Ansi = "its text crosses the bridge as ANSI text, and the ANSI code page here is not UTF-8";

        /// <summary>True under Wine, whose loader differs from Windows' where a test says so.</summary>
        public static bool IsWine => IsWindows && GetProcAddress(GetModuleHandleW("ntdll.dll"), "wine_get_version") != IntPtr.Zero;

        [DllImport("kernel32.dll")]
        private static extern uint GetACP();

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true)]
        private static extern IntPtr GetModuleHandleW(string name);

        [DllImport("kernel32.dll", CharSet = CharSet.Ansi, ExactSpelling = true, BestFitMapping = false)]
        private static extern IntPtr GetProcAddress(IntPtr module, string name);
    }
}
