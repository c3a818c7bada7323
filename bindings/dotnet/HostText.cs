// Host strings across the C interface.
//
// Going in, a string is pinned where it lives (`fixed`) and passed as a
// pointer to its UTF-16 units with its exact count of units, so embedded NULs
// and any UTF-16 sequence reach the bridge as they are. A null string pins to a
// null pointer (an absent string); an empty string pins to a non-null pointer
// (at the string's terminating NUL) with a count of 0.
//
// Coming out, handler arguments are copied before the handler runs (the
// bridge's texts are valid during the call only), and query results are copied
// with their returned length and then freed with zemlogin_string_free.
using System;

namespace ZemLogin
{
    internal static unsafe class HostText
    {
        /// <summary>The count of units to pass with a string; 0 for an absent one (not read).</summary>
        internal static UIntPtr Length(string text)
        {
            return text == null ? UIntPtr.Zero : new UIntPtr((uint)text.Length);
        }

        /// <summary>A copy of a handler's text argument: null for a null pointer.</summary>
        internal static string Read(char* text, UIntPtr length)
        {
            if (text == null)
                return null;
            return new string(text, 0, ToCount(length));
        }

        /// <summary>
        /// Copies a query's result and frees it. A null result (memory ran out in
        /// the bridge) reads as the empty string, as the bridge documents.
        /// </summary>
        internal static string TakeQueryResult(IntPtr text, UIntPtr length)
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

        private static int ToCount(UIntPtr length)
        {
            ulong count = length.ToUInt64();
            if (count > int.MaxValue)
                throw new OverflowException("a text from the bridge is longer than a .NET string can be");
            return (int)count;
        }
    }
}
