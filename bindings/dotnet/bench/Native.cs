// The native side of the benchmark: the SDK test double (its sink calls and a
// hook on an SDK slot, the sink it holds) and the driver whose threads make the calls.
using System;
using System.Runtime.InteropServices;

namespace ZemLogin.Bench
{
    internal static unsafe class Native
    {
        private const string Double = "quonzem";
        private const string Driver = "zemlogin_dotnet_driver";

        /// <summary>The SDK slot of SendLoginRequest, as the double numbers them.</summary>
        internal const int SendLoginRequestSlot = 13;

        [DllImport(Double)] internal static extern void sdkdouble_reset();
        [DllImport(Double)] internal static extern int sdkdouble_send_to_app(byte* data, uint length);
        [DllImport(Double)] internal static extern IntPtr sdkdouble_sink();
        [DllImport(Double)]
        internal static extern void sdkdouble_set_hook(int slot, delegate* unmanaged[Cdecl]<int, IntPtr, void> hook,
                                                       IntPtr context);

        [DllImport(Driver)] internal static extern long driver_run_sink_log(IntPtr sink, byte* text, long count);
        [DllImport(Driver)] internal static extern long driver_run_sink_send_to_app(IntPtr sink, byte* text, long count);
        [DllImport(Driver)]
        internal static extern long driver_run_text(IntPtr handler, IntPtr user, char** texts, nuint* lengths,
                                                    int expected, long count);
        [DllImport(Driver)]
        internal static extern long driver_run_login(IntPtr handler, IntPtr user, char** texts, nuint* lengths,
                                                     int action, int expected, long count);

        /// <summary>A NUL-terminated UTF-8 copy that never moves, for the native threads.</summary>
        internal static byte* Utf8(string text)
        {
            byte[] bytes = System.Text.Encoding.UTF8.GetBytes(text + "\0");
            var copy = (byte*)NativeMemory.Alloc((nuint)bytes.Length);
            bytes.AsSpan().CopyTo(new Span<byte>(copy, bytes.Length));
            return copy;
        }

        /// <summary>UTF-16 copies of <paramref name="texts"/> and their lengths, that never move.</summary>
        internal static char** Utf16Texts(string[] texts, out nuint* lengths)
        {
            var copies = (char**)NativeMemory.Alloc((nuint)texts.Length, (nuint)sizeof(char*));
            lengths = (nuint*)NativeMemory.Alloc((nuint)texts.Length, (nuint)sizeof(nuint));
            for (int i = 0; i < texts.Length; ++i)
            {
                copies[i] = Utf16(texts[i]);
                lengths[i] = (nuint)texts[i].Length;
            }
            return copies;
        }

        /// <summary>A UTF-16 copy that never moves.</summary>
        private static char* Utf16(string text)
        {
            var copy = (char*)NativeMemory.Alloc((nuint)(text.Length + 1) * sizeof(char));
            text.AsSpan().CopyTo(new Span<char>(copy, text.Length));
            copy[text.Length] = '\0';
            return copy;
        }
    }
}
