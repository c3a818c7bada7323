// The bridge's handlers: one static function per handler kind, with the
// parameters of its zemlogin_*_handler type (generated, in Events.g.cs). On net8.0 each is an
// UnmanagedCallersOnly function whose address is handed to the bridge; on
// netstandard2.0 a delegate of it is held in a static field for the life of
// the process. Either way nothing native code may call is ever collected.
//
// Each handler copies its text arguments, finds the wrapper's events through
// `user`, marks the thread as inside the wrapper's callback, tells the awaited
// requests, and raises the event. No exception leaves a handler: it reports
// ZEMLOGIN_HANDLER_FAILED instead, and keeps the exception for the host's own
// call that raised it, if any; raised by the SDK, the bridge writes its debug line.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZemLogin
{
    internal static unsafe partial class NativeHandlers
    {
        /// <summary>The function to install for <paramref name="kind"/>.</summary>
        internal static IntPtr Pointer(HandlerKind kind)
        {
            return s_pointers[(int)kind];
        }

        // A text argument as the bridge passes it, read only inside the handler's barrier.
        private readonly struct NativeText
        {
            private readonly char* m_text;
            private readonly nuint m_length;

            internal NativeText(char* text, nuint length)
            {
                m_text = text;
                m_length = length;
            }

            internal string? Read()
            {
                return HostText.Read(m_text, m_length);
            }
        }

        // What the raise throws is also kept for the host's own call in progress
        // on this thread that raised it, if any (KeptException).
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private static int Deliver<TArgs>(IntPtr user, TArgs args, Action<WrapperEvents, TArgs> deliver)
        {
            WrapperEvents? events = null;
            try
            {
                events = WrapperEvents.Resolve(user);
                if (events == null)
                    return NativeMethods.Handled;  // the wrapper became unreachable: dropped
                using (events.EnterCallback())
                    deliver(events, args);
                return NativeMethods.Handled;
            }
            catch (Exception error)
            {
                if (events != null)
                    KeptException.Keep(user, error);
                return NativeMethods.HandlerFailed;
            }
        }
    }
}
