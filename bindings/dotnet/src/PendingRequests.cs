// The requests awaited through LoginWrapper's Task helpers, and the rule that
// hands each outcome only to the request it answers.
//
// The SDK's events carry no request id, so an outcome is matched by what it
// does carry: a login by its login type, a registration by being one. One
// request of a kind may be awaited at a time; a second is refused rather than
// guessed at. A request given up on (its time-out passed, or its token was
// cancelled) after it went out may still be answered, and that late outcome
// would look like the answer to the next request of its kind. So the kind
// stays taken by the abandoned request until its outcome arrives (the SDK's
// own time-out is such an outcome) or AbandonedHold has passed; the late
// outcome is then consumed, still raised as an event but completing nothing,
// and a new awaited request of that kind is refused meanwhile with an
// InvalidOperationException that says why and for how long.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Threading;

namespace ZemLogin
{
    internal sealed class PendingRequests
    {
        /// <summary>How long a kind stays taken after its request was given up on, unless
        /// the outcome arrives first: well past the SDK's own time-out of a request.</summary>
        internal static readonly TimeSpan DefaultAbandonedHold = TimeSpan.FromSeconds(30);

        private readonly object m_lock = new object();
        private readonly Dictionary<string, RequestKind<LoginOutcome>> m_logins =
            new Dictionary<string, RequestKind<LoginOutcome>>(StringComparer.Ordinal);
        private readonly RequestKind<RegisterOutcome> m_register = new RequestKind<RegisterOutcome>("a registration");
        private long m_abandonedHoldTicks = DefaultAbandonedHold.Ticks;

        /// <summary>How long a kind stays taken after its request was given up on (tests shorten it).</summary>
        internal TimeSpan AbandonedHold
        {
            get { return TimeSpan.FromTicks(Interlocked.Read(ref m_abandonedHoldTicks)); }
            set { Interlocked.Exchange(ref m_abandonedHoldTicks, value.Ticks); }
        }

        /// <summary>Registers an awaited login of <paramref name="loginType"/>.</summary>
        /// <param name="loginType">The login type its outcome carries.</param>
        /// <param name="operation">The awaitable's name, for messages.</param>
        /// <param name="sends">Whether the request will reach the SDK: only then can a late outcome follow.</param>
        /// <exception cref="InvalidOperationException">That login type is awaited, or held for a request given up on.</exception>
        internal AwaitedRequest<LoginOutcome> AddLogin(string loginType, string operation, bool sends)
        {
            AwaitedRequest<LoginOutcome> request;
            Action? expired;
            lock (m_lock)
            {
                if (!m_logins.TryGetValue(loginType, out RequestKind<LoginOutcome>? kind))
                {
                    kind = new RequestKind<LoginOutcome>("a login of type \"" + loginType + "\"");
                    m_logins.Add(loginType, kind);
                }
                request = Take(kind, operation, sends, out expired);
            }
            expired?.Invoke();
            return request;
        }

        /// <summary>Registers an awaited registration.</summary>
        /// <exception cref="InvalidOperationException">One is awaited, or held for a request given up on.</exception>
        internal AwaitedRequest<RegisterOutcome> AddRegister(string operation, bool sends)
        {
            AwaitedRequest<RegisterOutcome> request;
            Action? expired;
            lock (m_lock)
                request = Take(m_register, operation, sends, out expired);
            expired?.Invoke();
            return request;
        }

        /// <summary>Frees the kind of a request that has no outcome to wait for (its send failed).</summary>
        internal void Remove<T>(AwaitedRequest<T> request)
        {
            lock (m_lock)
            {
                if (request.Kind.Awaited == request)
                    request.Kind.Awaited = null;
            }
        }

        /// <summary>
        /// Gives up on <paramref name="request"/> (time-out or cancellation) and ends its
        /// task with <paramref name="ending"/>'s exception. Unless its outcome arrived
        /// first, its kind is held until that outcome arrives or the hold passes.
        /// </summary>
        internal void GiveUp<T>(AwaitedRequest<T> request, Func<TimeSpan, Exception> ending)
        {
            TimeSpan hold;
            lock (m_lock)
            {
                RequestKind<T> kind = request.Kind;
                if (kind.Awaited != request)
                    return;  // answered meanwhile: the outcome is its own
                kind.Awaited = null;
                hold = request.Sends ? AbandonedHold : TimeSpan.Zero;
                if (hold > TimeSpan.Zero)
                {
                    // The late outcome must still reach this table: its handlers stay installed.
                    kind.AbandonedBy = request.Operation;
                    kind.HeldUntil = Stopwatch.GetTimestamp() + StopwatchTicks(hold);
                    kind.HeldRelease = request.KeepReleaseForHold();
                }
            }
            request.End(ending(hold));
        }

        // Each outcome below is what an event brings: the generated handlers call
        // On<Kind> for each kind that has one here.
        internal void OnLoginSuccess(string? loginType, int action, string? vqid, string? passport, string? uid)
        {
            AwaitedRequest<LoginOutcome>? request = TakeAnswered(FindLogin(loginType));
            request?.Complete(LoginOutcome.Success(loginType, action, vqid, passport, uid));
        }

        internal void OnLoginFailed(string? loginType, string? description, int code)
        {
            TakeAnswered(FindLogin(loginType))?.Complete(LoginOutcome.Failure(loginType, description, code));
        }

        internal void OnJumpUrl(string? loginType, string? url)
        {
            TakeAnswered(FindLogin(loginType))?.Complete(LoginOutcome.Jump(loginType, url));
        }

        internal void OnRegisterSuccess(string? uid)
        {
            TakeAnswered(m_register)?.Complete(new RegisterOutcome(true, uid, null, 0));
        }

        internal void OnRegisterFailed(string? description, int code)
        {
            TakeAnswered(m_register)?.Complete(new RegisterOutcome(false, null, description, code));
        }

        /// <summary>Ends every awaited request with <see cref="ObjectDisposedException"/> and frees every kind.</summary>
        internal void Abandon()
        {
            var ended = new List<IAwaitedRequest>();
            var releases = new List<Action>();
            lock (m_lock)
            {
                foreach (RequestKind<LoginOutcome> login in m_logins.Values)
                    Clear(login, ended, releases);
                Clear(m_register, ended, releases);
            }
            foreach (Action release in releases)
                release();
            foreach (IAwaitedRequest request in ended)
                request.End(new ObjectDisposedException(nameof(LoginWrapper)));
        }

        private static void Clear<T>(RequestKind<T> kind, List<IAwaitedRequest> ended, List<Action> releases)
        {
            if (kind.Awaited != null)
                ended.Add(kind.Awaited);
            kind.Awaited = null;
            Action? release = EndHold(kind);
            if (release != null)
                releases.Add(release);
        }

        // Ends the kind's hold; returns what to release, which the caller runs.
        private static Action? EndHold<T>(RequestKind<T> kind)
        {
            Action? release = kind.HeldRelease;
            kind.HeldUntil = 0;
            kind.HeldRelease = null;
            return release;
        }

        // Under the lock. A hold that has passed ends here; what it kept installed is
        // released by the caller once the lock is left.
        private AwaitedRequest<T> Take<T>(RequestKind<T> kind, string operation, bool sends, out Action? expired)
        {
            expired = null;
            if (kind.Awaited != null)
                throw new InvalidOperationException(
                    operation + ": " + kind.Description + " is already awaited, and the SDK's events carry " +
                    "nothing that would tell the outcomes of two apart");
            if (kind.HeldUntil != 0)
            {
                long left = kind.HeldUntil - Stopwatch.GetTimestamp();
                if (left > 0)
                    throw new InvalidOperationException(
                        operation + ": " + kind.Description + " that " + kind.AbandonedBy + " gave up on may " +
                        "still be answered, and the SDK's events carry nothing that would tell its outcome " +
                        "from this request's; awaiting another is refused until that outcome arrives, for at " +
                        "most " + Seconds(left) + " more");
                expired = EndHold(kind);
            }
            var request = new AwaitedRequest<T>(this, kind, operation, sends);
            kind.Awaited = request;
            return request;
        }

        // An outcome of `kind` arrived: the awaited request it answers, or, when the
        // kind is held for one given up on, that one's late outcome, consumed here.
        private AwaitedRequest<T>? TakeAnswered<T>(RequestKind<T>? kind)
        {
            if (kind == null)
                return null;
            Action? release = null;
            AwaitedRequest<T>? request;
            lock (m_lock)
            {
                request = kind.Awaited;
                kind.Awaited = null;
                if (request == null)
                    release = EndHold(kind);
            }
            // Not from inside the SDK's callback that brought the outcome.
            if (release != null)
                ThreadPool.QueueUserWorkItem(static state => ((Action)state!)(), release);
            return request;
        }

        private RequestKind<LoginOutcome>? FindLogin(string? loginType)
        {
            if (loginType == null)
                return null;
            lock (m_lock)
                return m_logins.TryGetValue(loginType, out RequestKind<LoginOutcome>? kind) ? kind : null;
        }

        private static long StopwatchTicks(TimeSpan span)
        {
            double ticks = span.TotalSeconds * Stopwatch.Frequency;
            return ticks >= long.MaxValue / 2 ? long.MaxValue / 2 : (long)ticks;
        }

        private static string Seconds(long stopwatchTicks)
        {
            double seconds = Math.Ceiling(stopwatchTicks * 10.0 / Stopwatch.Frequency) / 10;
            return seconds.ToString("0.0", System.Globalization.CultureInfo.InvariantCulture) + " s";
        }
    }

    /// <summary>One kind of awaited request: the request awaited now, or the one
    /// given up on whose outcome may still arrive. Read and written under the table's lock.</summary>
    internal sealed class RequestKind<T>
    {
        internal RequestKind(string description)
        {
            Description = description;
        }

        /// <summary>The kind in words, for messages: "a login of type "UP_Login"".</summary>
        internal string Description { get; }

        internal AwaitedRequest<T>? Awaited { get; set; }

        /// <summary>The operation of the request given up on, while the kind is held for it.</summary>
        internal string AbandonedBy { get; set; } = "";

        /// <summary>Stopwatch timestamp until which the kind is held; 0 when it is not.</summary>
        internal long HeldUntil { get; set; }

        /// <summary>While held: removes what the abandoned request keeps installed.</summary>
        internal Action? HeldRelease { get; set; }
    }
}
