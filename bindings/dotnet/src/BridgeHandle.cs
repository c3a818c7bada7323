// The native wrapper of one LoginWrapper, and the scope every call on it runs in.
//
// zemlogin_destroy must not overlap another call on the same wrapper, and the
// bridge refuses it on a thread inside one of the wrapper's own callbacks. So
// the release is never deferred to whichever thread ends the last call (an SDK
// thread inside a handler, where it would be refused and the SDK object would
// stay alive for good): Close marks the handle closed, waits on its own thread
// for the calls in flight to end, and destroys the native wrapper there. A
// wrapper that is never disposed is destroyed by this object's finalizer,
// which cannot run while a call is in flight, since every call holds it.
//
// Nothing here refers to the event subscribers: the SDK's threads reach those
// through a weak handle to WrapperEvents, never this object nor the
// LoginWrapper, so they cannot keep a dropped wrapper reachable.
using System;
using System.Runtime.ConstrainedExecution;
using System.Runtime.InteropServices;
using System.Threading;

namespace ZemLogin
{
    internal sealed class BridgeHandle : CriticalFinalizerObject
    {
        private const int ClosedBit = 1;
        private const int OneCall = 2;

        private IntPtr m_wrapper;
        private GCHandle m_events;
        // Calls in flight times OneCall, plus ClosedBit once Close began.
        private int m_state;
        private ManualResetEventSlim? m_callsEnded;
        private readonly object m_closeLock = new object();

        private BridgeHandle(IntPtr wrapper, WrapperEvents events)
        {
            m_wrapper = wrapper;
            m_events = GCHandle.Alloc(events, GCHandleType.Weak);
        }

        /// <summary>A new native wrapper whose handlers reach <paramref name="events"/>.</summary>
        /// <exception cref="DllNotFoundException">The bridge was not found; the message names every place tried.</exception>
        /// <exception cref="OutOfMemoryException">The bridge could not allocate a wrapper.</exception>
        internal static BridgeHandle Create(WrapperEvents events)
        {
            BridgeLibrary.EnsureLoaded();
            IntPtr wrapper = NativeMethods.zemlogin_create();
            if (wrapper == IntPtr.Zero)
                throw new OutOfMemoryException("the login bridge could not allocate a wrapper");
            // The handlers' user pointer lives as long as the handle, and handlers are
            // installed under the subscription lock, which a subscriber may take:
            // installing must not wait for the raises in progress.
            NativeMethods.zemlogin_set_replacement_waits(wrapper, 0);
            return new BridgeHandle(wrapper, events);
        }

        /// <summary>The `user` pointer handed to every handler of this wrapper.</summary>
        internal IntPtr User
        {
            get { return GCHandle.ToIntPtr(m_events); }
        }

        internal bool IsClosed
        {
            get { return (Volatile.Read(ref m_state) & ClosedBit) != 0; }
        }

        /// <summary>Starts a call on the native wrapper; see <see cref="BridgeCall"/>.</summary>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        internal BridgeCall Enter()
        {
            while (true)
            {
                int state = Volatile.Read(ref m_state);
                if ((state & ClosedBit) != 0)
                    throw new ObjectDisposedException(nameof(LoginWrapper));
                if (Interlocked.CompareExchange(ref m_state, state + OneCall, state) == state)
                    return new BridgeCall(this, m_wrapper);
            }
        }

        internal void Exit()
        {
            if (Interlocked.Add(ref m_state, -OneCall) == ClosedBit)
                m_callsEnded!.Set();
        }

        /// <summary>
        /// Ends the native wrapper on the calling thread, exactly once: new calls
        /// throw from now on, the calls in flight on other threads are waited for,
        /// then zemlogin_destroy releases the SDK object, waits for its callbacks
        /// in flight, and no handler of the wrapper runs again. A second Close
        /// returns once the first has finished.
        /// </summary>
        internal void Close()
        {
            lock (m_closeLock)
            {
                if (IsClosed)
                    return;
                m_callsEnded = new ManualResetEventSlim(false);
                int state;
                do
                    state = Volatile.Read(ref m_state);
                while (Interlocked.CompareExchange(ref m_state, state | ClosedBit, state) != state);
                if (state != 0)
                    m_callsEnded.Wait();
                m_callsEnded.Dispose();
                Destroy();
                GC.SuppressFinalize(this);
            }
        }

        ~BridgeHandle()
        {
            Destroy();
        }

        private void Destroy()
        {
            if (m_wrapper == IntPtr.Zero)
                return;
            NativeMethods.zemlogin_destroy(m_wrapper);
            m_wrapper = IntPtr.Zero;
            // Only now: no handler can be handed this pointer any more.
            m_events.Free();
        }
    }

    /// <summary>
    /// One call on a native wrapper: the place every call of LoginWrapper goes
    /// through. It keeps the handle from being destroyed until the call ends.
    /// </summary>
    /// <remarks>Use as <c>using BridgeCall call = m_handle.Enter();</c> and pass
    /// <see cref="Wrapper"/> to the native function. After every native function
    /// that can fail (each but the readers, the handler setters, create, destroy
    /// and dispose), call <see cref="ThrowIfFailed"/> (or pass its answer through
    /// <see cref="Checked"/>) before anything else crosses to the bridge: the
    /// record is the thread's and the next such call replaces it.</remarks>
    internal readonly unsafe struct BridgeCall : IDisposable
    {
        private const int FailureNone = 0;         // ZEMLOGIN_FAILURE_NONE
        private const int FailureOutOfMemory = 1;  // ZEMLOGIN_FAILURE_OUT_OF_MEMORY
        private const int FailureHandler = 3;      // ZEMLOGIN_FAILURE_HANDLER

        private readonly BridgeHandle m_handle;
        private readonly KeptException m_kept;

        internal BridgeCall(BridgeHandle handle, IntPtr wrapper)
        {
            m_handle = handle;
            Wrapper = wrapper;
            m_kept = new KeptException(handle.User);
        }

        /// <summary>The native wrapper, valid until <see cref="Dispose"/>.</summary>
        internal IntPtr Wrapper { get; }

        /// <summary>
        /// Throws what the native call just made on this thread recorded, if it
        /// failed: <see cref="OutOfMemoryException"/> for memory, else
        /// <see cref="BridgeFailureException"/>; both say "operation: message".
        /// A handler the call raised itself that failed is what its subscriber
        /// threw, unchanged (a BridgeFailureException when none was kept).
        /// </summary>
        internal void ThrowIfFailed()
        {
            NativeFailure failure;
            int kind = NativeMethods.zemlogin_get_last_failure(&failure);
            if (kind == FailureNone)
                return;
            if (kind == FailureHandler)
                m_kept.ThrowIfKept();
            string what = Marshal.PtrToStringAnsi(failure.Operation) + ": " + Marshal.PtrToStringAnsi(failure.Message);
            if (kind == FailureOutOfMemory)
                throw new OutOfMemoryException(what);
            throw new BridgeFailureException(what);
        }

        /// <summary>A query's answer, once <see cref="ThrowIfFailed"/> has found no
        /// failure (a failed query answers null, so nothing is left to free).</summary>
        internal IntPtr Checked(IntPtr answer)
        {
            ThrowIfFailed();
            return answer;
        }

        /// <summary>Ends the call.</summary>
        public void Dispose()
        {
            m_kept.Dispose();
            m_handle.Exit();
        }
    }
}
