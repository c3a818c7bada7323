// Host strings across the C interface.
//
// Going in, a string is pinned where it lives (`fixed`) and passed as a
// pointer to its UTF-16 units with its exact count of units, so embedded NULs
// and any UTF-16 sequence reach the bridge as they are. A null string pins to a
// null pointer (an absent string); an empty string pins to a non-null pointer
// (at the string's terminating NUL) with a count of 0. The sink entry points
// take ANSI text instead: the process's ANSI code page on Windows, UTF-8
// elsewhere, as the runtime's own ANSI conversion gives it.
//
// Coming out, handler arguments are copied before the handler runs (the
// bridge's texts are valid during the call only), and query results are copied
// with their returned length and then freed with zemlogin_string_free.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZemLogin
{
    internal static unsafe class HostText
    {
        /// <summary>The count of units to pass with a string; 0 for an absent one (not read).</summary>
        internal static nuint Length(string? text)
        {
            return text == null ? 0 : (nuint)text.Length;
        }

        /// <summary>A copy of a handler's text argument: null for a null pointer.</summary>
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static string? Read(char* text, nuint length)
        {
            if (text == null)
                return null;
            return new string(text, 0, ToCount(length));
        }

        /// <summary>
        /// Copies a query's result and frees it. A null result reads as the empty
        /// string (a failed query never gets here: BridgeCall.Checked throws).
        /// </summary>
        internal static string TakeQueryResult(IntPtr text, nuint length)
        {
            if (text == IntPtr.Zero)
                return string.Empty;
            try
            {
                return new string((char*)text, 0, ToCount(length));
            }
            finally
            {
                NativeMethods.zemlogin_string_free(text);
            }
        }

        /// <summary>The ANSI bytes of <paramref name="text"/>, NUL-terminated, for
        /// <see cref="FreeAnsi"/>; null stays null.</summary>
        internal static IntPtr ToAnsi(string? text)
        {
            return text == null ? IntPtr.Zero : Marshal.StringToHGlobalAnsi(text);
        }

        internal static void FreeAnsi(IntPtr bytes)
        {
            if (bytes != IntPtr.Zero)
                Marshal.FreeHGlobal(bytes);
        }

        private static int ToCount(nuint length)
        {
            if (length > int.MaxValue)
                throw new OverflowException("a text from the bridge is longer than a .NET string can be");
            return (int)length;
        }
    }
}
