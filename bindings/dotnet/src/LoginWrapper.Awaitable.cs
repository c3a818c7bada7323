// Task-returning forms of the requests whose outcome is an event, for hosts
// that would otherwise write the same correlation code around the events.
// The events stay the primary API, and the events are raised as usual: an
// awaited request hears its outcome before the subscribers do (a subscriber
// that throws cannot keep it from completing).
//
// The SDK's events carry no request id: an awaited login completes with the
// first OnLoginSuccess, OnLoginFailed or OnJumpUrl of its login type, an
// awaited registration with the first OnRegisterSuccess or OnRegisterFailed.
// So a second awaited request of the same kind is refused while the first is
// awaited, and also while a request of that kind that was given up on may
// still be answered (PendingRequests states the rule). An SMS request has no
// success event and stays event-only.
using System;
using System.Threading;
using System.Threading.Tasks;

namespace ZemLogin
{
    public sealed partial class LoginWrapper
    {
        /// <summary>The login type of <see cref="SendLoginRequest(string, string)"/>.</summary>
        private const string PasswordLoginType = "UP_Login";
        /// <summary>The login type of <see cref="SendMobileLoginReq"/>.</summary>
        private const string MobileLoginType = "Mobile_Login";

        /// <summary><see cref="SendLoginRequest(string, string)"/>, completing with its outcome:
        /// the first <see cref="OnLoginSuccess"/>, <see cref="OnLoginFailed"/> or
        /// <see cref="OnJumpUrl"/> of the login type "UP_Login".</summary>
        /// <remarks>
        /// <para>Only one password login is awaited at a time. After a time-out or a
        /// cancellation, the request's late outcome may still arrive: until it does (the
        /// SDK's own time-out is such an outcome), for at most 30 seconds, another awaited
        /// password login is refused, so that no outcome is ever taken for the answer of a
        /// request it does not belong to.</para>
        /// <para>Await the task; never block on it (<c>Wait</c>, <c>Result</c>,
        /// <c>GetAwaiter().GetResult()</c>) on the thread of <see cref="EventContext"/>:
        /// the request's packets reach the host through <see cref="OnSendToServer"/>,
        /// raised on that thread, so the outcome could never arrive.</para>
        /// </remarks>
        /// <param name="user">The user name.</param>
        /// <param name="pwd">The password; the SDK receives its SHA-1 digest.</param>
        /// <param name="timeout">How long to wait for the outcome: from zero to <see cref="int.MaxValue"/>
        /// milliseconds (about 24.8 days), or <see cref="Timeout.InfiniteTimeSpan"/> for ever.</param>
        /// <param name="cancellationToken">Stops the waiting (the request itself cannot be taken back).</param>
        /// <returns>The outcome; a failed login is an outcome, not an exception.</returns>
        /// <exception cref="ArgumentOutOfRangeException"><paramref name="timeout"/> is none of those; nothing is sent.</exception>
        /// <exception cref="InvalidOperationException">A password login is awaited, or one given up on may still be answered.</exception>
        /// <exception cref="ObjectDisposedException">The wrapper was (or, while waiting, is) disposed.</exception>
        /// <exception cref="TimeoutException">No outcome within <paramref name="timeout"/> (from the task).</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the request (from the task, at once).</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the request (from the task, at once).</exception>
        /// <exception cref="OperationCanceledException"><paramref name="cancellationToken"/> was cancelled (from the task).</exception>
        public Task<LoginOutcome> SendLoginRequestAsync(string? user, string? pwd, TimeSpan timeout,
                                                        CancellationToken cancellationToken = default)
        {
            return AwaitLogin(PasswordLoginType, nameof(SendLoginRequestAsync), timeout, cancellationToken,
                              sends: true, () => SendLoginRequest(user, pwd));
        }

        /// <summary>As <see cref="SendLoginRequestAsync(string, string, TimeSpan, CancellationToken)"/>, with no time-out of its
        /// own: the SDK's own time-out ends it with <see cref="OnLoginFailed"/> and code -2.</summary>
        /// <inheritdoc cref="SendLoginRequestAsync(string, string, TimeSpan, CancellationToken)" path="/*[not(self::summary)]"/>
        public Task<LoginOutcome> SendLoginRequestAsync(string? user, string? pwd)
        {
            return SendLoginRequestAsync(user, pwd, Timeout.InfiniteTimeSpan, CancellationToken.None);
        }

        /// <summary>As <see cref="SendLoginRequestAsync(string, string, TimeSpan, CancellationToken)"/>, with no time-out of its
        /// own: the SDK's own time-out ends it with <see cref="OnLoginFailed"/> and code -2.</summary>
        /// <inheritdoc cref="SendLoginRequestAsync(string, string, TimeSpan, CancellationToken)" path="/*[not(self::summary)]"/>
        public Task<LoginOutcome> SendLoginRequestAsync(string? user, string? pwd, CancellationToken cancellationToken)
        {
            return SendLoginRequestAsync(user, pwd, Timeout.InfiniteTimeSpan, cancellationToken);
        }

        /// <summary><see cref="SendMobileLoginReq"/>, completing with its outcome: the first
        /// <see cref="OnLoginSuccess"/>, <see cref="OnLoginFailed"/> or <see cref="OnJumpUrl"/>
        /// of the login type "Mobile_Login".</summary>
        /// <remarks>One mobile login is awaited at a time, and after a time-out or a
        /// cancellation none until the late outcome arrives, for at most 30 seconds (as
        /// <see cref="SendLoginRequestAsync(string, string, TimeSpan, CancellationToken)"/>).
        /// Never block on the task on the thread of <see cref="EventContext"/>.</remarks>
        /// <param name="mobile">The mobile number; when null or empty nothing is sent and the wait times out.</param>
        /// <param name="smsCode">The SMS code received.</param>
        /// <param name="authCode">The authentication code, where the server asks for one.</param>
        /// <param name="timeout">How long to wait for the outcome: from zero to <see cref="int.MaxValue"/>
        /// milliseconds, or <see cref="Timeout.InfiniteTimeSpan"/> for ever.</param>
        /// <param name="cancellationToken">Stops the waiting (the request itself cannot be taken back).</param>
        /// <returns>The outcome; a failed login is an outcome, not an exception.</returns>
        /// <exception cref="ArgumentOutOfRangeException"><paramref name="timeout"/> is none of those; nothing is sent.</exception>
        /// <exception cref="InvalidOperationException">A mobile login is awaited, or one given up on may still be answered.</exception>
        /// <exception cref="ObjectDisposedException">The wrapper was (or, while waiting, is) disposed.</exception>
        /// <exception cref="TimeoutException">No outcome within <paramref name="timeout"/> (from the task).</exception>
        /// <exception cref="OperationCanceledException"><paramref name="cancellationToken"/> was cancelled (from the task).</exception>
        public Task<LoginOutcome> SendMobileLoginReqAsync(string? mobile, string? smsCode, string? authCode,
                                                          TimeSpan timeout,
                                                          CancellationToken cancellationToken = default)
        {
            return AwaitLogin(MobileLoginType, nameof(SendMobileLoginReqAsync), timeout, cancellationToken,
                              sends: !string.IsNullOrEmpty(mobile), () => SendMobileLoginReq(mobile, smsCode, authCode));
        }

        /// <summary>As <see cref="SendMobileLoginReqAsync(string, string, string, TimeSpan, CancellationToken)"/>, with no
        /// time-out of its own: the SDK's own time-out ends it.</summary>
        /// <inheritdoc cref="SendMobileLoginReqAsync(string, string, string, TimeSpan, CancellationToken)" path="/*[not(self::summary)]"/>
        public Task<LoginOutcome> SendMobileLoginReqAsync(string? mobile, string? smsCode, string? authCode)
        {
            return SendMobileLoginReqAsync(mobile, smsCode, authCode, Timeout.InfiniteTimeSpan, CancellationToken.None);
        }

        /// <summary>As <see cref="SendMobileLoginReqAsync(string, string, string, TimeSpan, CancellationToken)"/>, with no
        /// time-out of its own: the SDK's own time-out ends it.</summary>
        /// <inheritdoc cref="SendMobileLoginReqAsync(string, string, string, TimeSpan, CancellationToken)" path="/*[not(self::summary)]"/>
        public Task<LoginOutcome> SendMobileLoginReqAsync(string? mobile, string? smsCode, string? authCode,
                                                          CancellationToken cancellationToken)
        {
            return SendMobileLoginReqAsync(mobile, smsCode, authCode, Timeout.InfiniteTimeSpan, cancellationToken);
        }

        /// <summary>As <see cref="SendThirdLoginRequestAsync(ThirdLoginType, string, string, string, TimeSpan, CancellationToken)"/>,
        /// with the provider as its number.</summary>
        /// <param name="iThirdType">A <see cref="ThirdLoginType"/> value, passed on unchanged.</param>
        /// <param name="accessCode">The provider's access code; when null or empty nothing is sent and the wait times out.</param>
        /// <param name="zemCode">The operator's code; absent counts as empty.</param>
        /// <param name="loginType">The login type the SDK's events carry for this provider.</param>
        /// <param name="timeout">How long to wait for the outcome: from zero to <see cref="int.MaxValue"/>
        /// milliseconds, or <see cref="Timeout.InfiniteTimeSpan"/> for ever.</param>
        /// <param name="cancellationToken">Stops the waiting (the request itself cannot be taken back).</param>
        /// <returns>The outcome; a failed login is an outcome, not an exception.</returns>
        /// <exception cref="ArgumentException"><paramref name="loginType"/> is null or empty.</exception>
        /// <exception cref="ArgumentOutOfRangeException"><paramref name="timeout"/> is none of those; nothing is sent.</exception>
        /// <exception cref="InvalidOperationException">A login of that type is awaited, or one given up on may still be answered.</exception>
        /// <exception cref="ObjectDisposedException">The wrapper was (or, while waiting, is) disposed.</exception>
        /// <exception cref="TimeoutException">No outcome within <paramref name="timeout"/> (from the task).</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the request (from the task, at once).</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the request (from the task, at once).</exception>
        /// <exception cref="OperationCanceledException"><paramref name="cancellationToken"/> was cancelled (from the task).</exception>
#pragma warning disable RS0027  // as shipped; the enum form beside it has as many parameters, none optional
        public Task<LoginOutcome> SendThirdLoginRequestAsync(int iThirdType, string? accessCode, string? zemCode,
                                                             string loginType, TimeSpan timeout,
                                                             CancellationToken cancellationToken = default)
#pragma warning restore RS0027
        {
            if (string.IsNullOrEmpty(loginType))
                throw new ArgumentException("the login type the SDK's events carry for this provider is needed",
                                            nameof(loginType));
            return AwaitLogin(loginType, nameof(SendThirdLoginRequestAsync), timeout, cancellationToken,
                              sends: !string.IsNullOrEmpty(accessCode),
                              () => SendThirdLoginRequest(iThirdType, accessCode, zemCode));
        }

        /// <summary><see cref="SendThirdLoginRequest(ThirdLoginType, string, string)"/>, completing
        /// with its outcome: the first <see cref="OnLoginSuccess"/>, <see cref="OnLoginFailed"/> or
        /// <see cref="OnJumpUrl"/> of <paramref name="loginType"/>. The request sends no
        /// login type: the SDK tags the outcome with one of its own per provider, which
        /// the host names here.</summary>
        /// <remarks>One login of each type is awaited at a time, and after a time-out or a
        /// cancellation none of that type until the late outcome arrives, for at most 30
        /// seconds. Never block on the task on the thread of <see cref="EventContext"/>.</remarks>
        /// <param name="thirdType">The provider.</param>
        /// <param name="accessCode">The provider's access code; when null or empty nothing is sent and the wait times out.</param>
        /// <param name="zemCode">The operator's code; absent counts as empty.</param>
        /// <param name="loginType">The login type the SDK's events carry for this provider.</param>
        /// <param name="timeout">How long to wait for the outcome: from zero to <see cref="int.MaxValue"/>
        /// milliseconds, or <see cref="Timeout.InfiniteTimeSpan"/> for ever.</param>
        /// <param name="cancellationToken">Stops the waiting (the request itself cannot be taken back).</param>
        /// <returns>The outcome; a failed login is an outcome, not an exception.</returns>
        /// <exception cref="ArgumentException"><paramref name="loginType"/> is null or empty.</exception>
        /// <exception cref="ArgumentOutOfRangeException"><paramref name="timeout"/> is none of those; nothing is sent.</exception>
        /// <exception cref="InvalidOperationException">A login of that type is awaited, or one given up on may still be answered.</exception>
        /// <exception cref="ObjectDisposedException">The wrapper was (or, while waiting, is) disposed.</exception>
        /// <exception cref="TimeoutException">No outcome within <paramref name="timeout"/> (from the task).</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the request (from the task, at once).</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the request (from the task, at once).</exception>
        /// <exception cref="OperationCanceledException"><paramref name="cancellationToken"/> was cancelled (from the task).</exception>
        public Task<LoginOutcome> SendThirdLoginRequestAsync(ThirdLoginType thirdType, string? accessCode,
                                                             string? zemCode, string loginType, TimeSpan timeout,
                                                             CancellationToken cancellationToken)
        {
            return SendThirdLoginRequestAsync((int)thirdType, accessCode, zemCode, loginType, timeout,
                                              cancellationToken);
        }

        /// <summary>As <see cref="SendThirdLoginRequestAsync(ThirdLoginType, string, string, string, TimeSpan, CancellationToken)"/>,
        /// with no cancellation token.</summary>
        /// <inheritdoc cref="SendThirdLoginRequestAsync(ThirdLoginType, string, string, string, TimeSpan, CancellationToken)" path="/*[not(self::summary)]"/>
        public Task<LoginOutcome> SendThirdLoginRequestAsync(ThirdLoginType thirdType, string? accessCode,
                                                             string? zemCode, string loginType, TimeSpan timeout)
        {
            return SendThirdLoginRequestAsync(thirdType, accessCode, zemCode, loginType, timeout,
                                              CancellationToken.None);
        }

        /// <summary>As <see cref="SendThirdLoginRequestAsync(ThirdLoginType, string, string, string, TimeSpan, CancellationToken)"/>,
        /// with no time-out of its own: the SDK's own time-out ends it.</summary>
        /// <inheritdoc cref="SendThirdLoginRequestAsync(ThirdLoginType, string, string, string, TimeSpan, CancellationToken)" path="/*[not(self::summary)]"/>
        public Task<LoginOutcome> SendThirdLoginRequestAsync(ThirdLoginType thirdType, string? accessCode,
                                                             string? zemCode, string loginType)
        {
            return SendThirdLoginRequestAsync(thirdType, accessCode, zemCode, loginType, Timeout.InfiniteTimeSpan,
                                              CancellationToken.None);
        }

        /// <summary>As <see cref="SendThirdLoginRequestAsync(ThirdLoginType, string, string, string, TimeSpan, CancellationToken)"/>,
        /// with no time-out of its own: the SDK's own time-out ends it.</summary>
        /// <inheritdoc cref="SendThirdLoginRequestAsync(ThirdLoginType, string, string, string, TimeSpan, CancellationToken)" path="/*[not(self::summary)]"/>
        public Task<LoginOutcome> SendThirdLoginRequestAsync(ThirdLoginType thirdType, string? accessCode,
                                                             string? zemCode, string loginType,
                                                             CancellationToken cancellationToken)
        {
            return SendThirdLoginRequestAsync(thirdType, accessCode, zemCode, loginType, Timeout.InfiniteTimeSpan,
                                              cancellationToken);
        }

        /// <summary><see cref="Register"/>, completing with its outcome: the first
        /// <see cref="OnRegisterSuccess"/> or <see cref="OnRegisterFailed"/>.</summary>
        /// <remarks>One registration is awaited at a time, and after a time-out or a
        /// cancellation none until the late outcome arrives, for at most 30 seconds.
        /// Never block on the task on the thread of <see cref="EventContext"/>.</remarks>
        /// <param name="sMobile">The mobile number.</param>
        /// <param name="sSmsCode">The SMS code received (<see cref="RegisterSendSMS"/>).</param>
        /// <param name="sPassword">The new account's password; the SDK receives its SHA-1 digest.</param>
        /// <param name="timeout">How long to wait for the outcome: from zero to <see cref="int.MaxValue"/>
        /// milliseconds, or <see cref="Timeout.InfiniteTimeSpan"/> for ever.</param>
        /// <param name="cancellationToken">Stops the waiting (the request itself cannot be taken back).</param>
        /// <returns>The outcome; a refused registration is an outcome, not an exception.</returns>
        /// <exception cref="ArgumentOutOfRangeException"><paramref name="timeout"/> is none of those; nothing is sent.</exception>
        /// <exception cref="InvalidOperationException">A registration is awaited, or one given up on may still be answered.</exception>
        /// <exception cref="ObjectDisposedException">The wrapper was (or, while waiting, is) disposed.</exception>
        /// <exception cref="TimeoutException">No outcome within <paramref name="timeout"/> (from the task).</exception>
        /// <exception cref="OperationCanceledException"><paramref name="cancellationToken"/> was cancelled (from the task).</exception>
        public Task<RegisterOutcome> RegisterAsync(string? sMobile, string? sSmsCode, string? sPassword,
                                                   TimeSpan timeout, CancellationToken cancellationToken = default)
        {
            CheckTimeout(timeout);
            AwaitedRequest<RegisterOutcome> request = m_events.Pending.AddRegister(nameof(RegisterAsync), sends: true);
            EventSlot<EventRegisterSuccess> succeeded = m_events.RegisterSuccess;
            EventSlot<EventRegisterFailed> failed = m_events.RegisterFailed;
            succeeded.Hold(this);
            failed.Hold(this);
            void Release()
            {
                succeeded.Unhold(this);
                failed.Unhold(this);
            }
            return Await(request, timeout, cancellationToken, () => Register(sMobile, sSmsCode, sPassword), Release);
        }

        /// <summary>As <see cref="RegisterAsync(string, string, string, TimeSpan, CancellationToken)"/>, with no
        /// time-out of its own: the SDK's own time-out ends it.</summary>
        /// <inheritdoc cref="RegisterAsync(string, string, string, TimeSpan, CancellationToken)" path="/*[not(self::summary)]"/>
        public Task<RegisterOutcome> RegisterAsync(string? sMobile, string? sSmsCode, string? sPassword)
        {
            return RegisterAsync(sMobile, sSmsCode, sPassword, Timeout.InfiniteTimeSpan, CancellationToken.None);
        }

        /// <summary>As <see cref="RegisterAsync(string, string, string, TimeSpan, CancellationToken)"/>, with no
        /// time-out of its own: the SDK's own time-out ends it.</summary>
        /// <inheritdoc cref="RegisterAsync(string, string, string, TimeSpan, CancellationToken)" path="/*[not(self::summary)]"/>
        public Task<RegisterOutcome> RegisterAsync(string? sMobile, string? sSmsCode, string? sPassword,
                                                   CancellationToken cancellationToken)
        {
            return RegisterAsync(sMobile, sSmsCode, sPassword, Timeout.InfiniteTimeSpan, cancellationToken);
        }

        /// <summary>How long a kind stays taken after its awaited request was given up on (tests shorten it).</summary>
        internal TimeSpan AbandonedHold
        {
            get { return m_events.Pending.AbandonedHold; }
            set { m_events.Pending.AbandonedHold = value; }
        }

        private Task<LoginOutcome> AwaitLogin(string loginType, string operation, TimeSpan timeout,
                                              CancellationToken cancellationToken, bool sends, Action send)
        {
            CheckTimeout(timeout);
            AwaitedRequest<LoginOutcome> request = m_events.Pending.AddLogin(loginType, operation, sends);
            m_events.LoginSuccess.Hold(this);
            m_events.LoginFailed.Hold(this);
            m_events.JumpUrl.Hold(this);
            void Release()
            {
                m_events.LoginSuccess.Unhold(this);
                m_events.LoginFailed.Unhold(this);
                m_events.JumpUrl.Unhold(this);
            }
            return Await(request, timeout, cancellationToken, send, Release);
        }

        // Sends the request, then waits for its outcome, the time-out or the token.
        // A request the bridge or the SDK failed has no outcome to wait for: its
        // task faults at once with that failure, and its kind is free again.
        private Task<T> Await<T>(AwaitedRequest<T> request, TimeSpan timeout, CancellationToken cancellationToken,
                                 Action send, Action release)
        {
            try
            {
                cancellationToken.ThrowIfCancellationRequested();
                send();
            }
            catch (Exception failure) when (failure is BridgeFailureException || failure is OutOfMemoryException)
            {
                m_events.Pending.Remove(request);
                release();
                return Task.FromException<T>(failure);
            }
            catch
            {
                m_events.Pending.Remove(request);
                release();
                throw;
            }
            request.Watch(timeout, cancellationToken, release);
            return request.Task;
        }

        /// <summary>The longest time-out accepted: what every runtime's timers take (about 24.8 days).</summary>
        private static readonly TimeSpan LongestTimeout = TimeSpan.FromMilliseconds(int.MaxValue);

        // Checked before anything is registered or sent, so a refused value leaves no trace.
        private static void CheckTimeout(TimeSpan timeout)
        {
            if (timeout == Timeout.InfiniteTimeSpan)
                return;
            if (timeout < TimeSpan.Zero || timeout > LongestTimeout)
                throw new ArgumentOutOfRangeException(
                    nameof(timeout), timeout,
                    "a time-out is from zero to " + LongestTimeout + " (Int32.MaxValue milliseconds), or " +
                    "Timeout.InfiniteTimeSpan; the overload without one waits until the outcome arrives");
        }
    }
}
