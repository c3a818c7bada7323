// The bridge's handlers: one static function per handler kind, with the
// parameters of its zemlogin_*_handler type (generated, in Events.g.cs). On net8.0 each is an
// UnmanagedCallersOnly function whose address is handed to the bridge; on
// netstandard2.0 a delegate of it is held in a static field for the life of
// the process. Either way nothing native code may call is ever collected.
//
// Each handler finds the wrapper's events through `user`, marks the thread as
// inside the wrapper's callback, copies its text arguments, tells the awaited
// requests, and calls the subscribers, or posts them to the event context;
// written out in each handler, so that no delegate of the binding's own is
// called on the way. No exception leaves a handler: it reports
// ZEMLOGIN_HANDLER_FAILED instead, and keeps the exception for the host's own
// call that raised it, if any; raised by the SDK, the bridge writes its debug line.
using System;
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

        // What a handler answers when its raise threw: the failure, with the
        // exception kept for the host's own call in progress on this thread that
        // raised it, if any (KeptException).
        private static int Failed(IntPtr user, WrapperEvents? events, Exception error)
        {
            if (events != null)
                KeptException.Keep(user, error);
            return NativeMethods.HandlerFailed;
        }
    }
}
