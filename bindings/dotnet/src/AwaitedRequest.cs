// One awaited request: the task the host awaits, its time-out and its
// cancellation. The task's continuations never run inside the SDK's callback
// that completes it: they are queued (to the awaiting code's synchronization
// context when it has one, else to the thread pool). An outcome that arrives
// while the request is still being sent completes the task before the request
// method returns, so awaiting it costs no hop at all.
using System;
using System.Threading;
using System.Threading.Tasks;

namespace ZemLogin
{
    /// <summary>What <see cref="PendingRequests.Abandon"/> ends, whatever the outcome's type.</summary>
    internal interface IAwaitedRequest
    {
        void End(Exception ending);
    }

    internal sealed class AwaitedRequest<T> : IAwaitedRequest
    {
        private readonly TaskCompletionSource<T> m_task =
            new TaskCompletionSource<T>(TaskCreationOptions.RunContinuationsAsynchronously);
        private readonly PendingRequests m_table;
        private CancellationTokenSource? m_timer;
        private CancellationTokenRegistration m_onTimeout;
        private CancellationTokenRegistration m_onCancel;
        private Action? m_release;
        private bool m_releaseHeld;

        internal AwaitedRequest(PendingRequests table, RequestKind<T> kind, string operation, bool sends)
        {
            m_table = table;
            Kind = kind;
            Operation = operation;
            Sends = sends;
        }

        internal RequestKind<T> Kind { get; }

        /// <summary>The awaitable's name, for messages.</summary>
        internal string Operation { get; }

        /// <summary>Whether the request reaches the SDK, so that an outcome may follow it.</summary>
        internal bool Sends { get; }

        internal Task<T> Task
        {
            get { return m_task.Task; }
        }

        /// <summary>
        /// Starts the time-out (none for <see cref="Timeout.InfiniteTimeSpan"/>) and
        /// watches <paramref name="cancellationToken"/>, once the request went out.
        /// <paramref name="release"/> runs once the task has ended, however it ended.
        /// </summary>
        internal void Watch(TimeSpan timeout, CancellationToken cancellationToken, Action release)
        {
            m_release = release;
            if (!m_task.Task.IsCompleted)  // else answered while it was being sent
            {
                if (timeout != System.Threading.Timeout.InfiniteTimeSpan)
                {
                    m_timer = new CancellationTokenSource(timeout);
                    m_onTimeout = m_timer.Token.Register(static state =>
                    {
                        var (request, limit) = ((AwaitedRequest<T>, TimeSpan))state!;
                        request.m_table.GiveUp(request, hold => request.TimedOut(limit, hold));
                    }, (this, timeout));
                }
                if (cancellationToken.CanBeCanceled)
                {
                    m_onCancel = cancellationToken.Register(static state =>
                    {
                        var (request, token) = ((AwaitedRequest<T>, CancellationToken))state!;
                        request.m_table.GiveUp(request, _ => Cancelled(token));
                    }, (this, cancellationToken));
                }
            }
            // Attached last, so that it sees the registrations made above.
            _ = m_task.Task.ContinueWith(static (_, state) => ((AwaitedRequest<T>)state!).Released(), this,
                                         CancellationToken.None, TaskContinuationOptions.ExecuteSynchronously,
                                         TaskScheduler.Default);
        }

        /// <summary>Hands what the request holds installed to its kind, which keeps it
        /// until the late outcome arrives (under the table's lock, before the task ends).</summary>
        internal Action? KeepReleaseForHold()
        {
            m_releaseHeld = true;
            return m_release;
        }

        internal void Complete(T outcome)
        {
            m_task.TrySetResult(outcome);
        }

        public void End(Exception ending)
        {
            if (ending is OperationCanceledException cancelled)
                m_task.TrySetCanceled(cancelled.CancellationToken);
            else
                m_task.TrySetException(ending);
        }

        private void Released()
        {
            // The task ended first and its continuations are queued, so disposing a
            // registration waits at most for a callback finishing on another thread.
            m_onTimeout.Dispose();
            m_onCancel.Dispose();
            m_timer?.Dispose();
            if (!Volatile.Read(ref m_releaseHeld))
                m_release?.Invoke();
        }

        private Exception TimedOut(TimeSpan timeout, TimeSpan hold)
        {
            return new TimeoutException(Operation + ": no outcome within " + timeout + Held(hold));
        }

        // The task ends cancelled, as cancelled tasks do: a message would be lost on the way.
        private static Exception Cancelled(CancellationToken token)
        {
            return new OperationCanceledException(token);
        }

        private string Held(TimeSpan hold)
        {
            return hold > TimeSpan.Zero
                ? "; another awaited request of its kind is refused until its outcome arrives, for at most " +
                  hold.TotalSeconds.ToString("0.#", System.Globalization.CultureInfo.InvariantCulture) + " s"
                : "";
        }
    }
}
