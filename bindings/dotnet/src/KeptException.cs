// The exception an OnEventWSSeted subscriber threw while SetCurrentNetStatus
// raised it on the calling thread. The bridge hears only "the handler failed";
// the exception itself stays here, in the host's runtime, and the call throws
// it again once the bridge has returned, with its own stack trace.
//
// One per SetCurrentNetStatus in progress on this thread, innermost first, so
// that a subscriber may make such a call itself (on this or another wrapper).
// A raise that no call of the same wrapper on this thread is waiting for (one
// from an SDK thread) finds none, and its exception stays contained.
using System;
using System.Runtime.ExceptionServices;

namespace ZemLogin
{
    internal sealed class KeptException : IDisposable
    {
        [ThreadStatic] private static KeptException? t_innermost;

        private readonly WrapperEvents m_events;
        private readonly KeptException? m_outer;
        private ExceptionDispatchInfo? m_error;

        /// <summary>Starts keeping for a call of the wrapper of <paramref name="events"/> on this thread.</summary>
        internal KeptException(WrapperEvents events)
        {
            m_events = events;
            m_outer = t_innermost;
            t_innermost = this;
        }

        /// <summary>Ends the call's keeping.</summary>
        public void Dispose()
        {
            t_innermost = m_outer;
        }

        /// <summary>Throws again what a subscriber threw during this call, if one did.</summary>
        internal void ThrowIfKept()
        {
            m_error?.Throw();
        }

        /// <summary>Keeps <paramref name="error"/> for the innermost call of the
        /// wrapper of <paramref name="events"/> in progress on this thread, if any.</summary>
        internal static void Keep(WrapperEvents events, Exception error)
        {
            for (KeptException? call = t_innermost; call != null; call = call.m_outer)
            {
                if (call.m_events == events)
                {
                    call.m_error = ExceptionDispatchInfo.Capture(error);
                    return;
                }
            }
        }
    }
}
