// The exception a subscriber threw while a call of the host's raised its event
// on the calling thread (SetCurrentNetStatus, the sink's entry points). The
// bridge hears only "the handler failed"; the exception itself stays here, in
// the host's runtime, and the call throws it again once the bridge has
// returned and recorded that failure, with its own stack trace.
//
// One per call in progress on this thread (every BridgeCall), innermost first,
// so that a subscriber may make such a call itself (on this or another
// wrapper). A raise that no call of the same wrapper on this thread is waiting
// for (one from an SDK thread) finds none, and its exception stays contained.
using System;
using System.Runtime.ExceptionServices;

namespace ZemLogin
{
    internal sealed class KeptException : IDisposable
    {
        [ThreadStatic] private static KeptException? t_innermost;

        private readonly IntPtr m_user;
        private readonly KeptException? m_outer;
        private ExceptionDispatchInfo? m_error;

        /// <summary>Starts keeping for a call on this thread of the wrapper whose
        /// handlers receive <paramref name="user"/>.</summary>
        internal KeptException(IntPtr user)
        {
            m_user = user;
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

        /// <summary>Keeps <paramref name="error"/> for the innermost call in progress
        /// on this thread of the wrapper whose handlers receive <paramref name="user"/>, if any.</summary>
        internal static void Keep(IntPtr user, Exception error)
        {
            for (KeptException? call = t_innermost; call != null; call = call.m_outer)
            {
                if (call.m_user == user)
                {
                    call.m_error = ExceptionDispatchInfo.Capture(error);
                    return;
                }
            }
        }
    }
}
