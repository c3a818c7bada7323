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
// pending. An SMS request has no success event and stays event-only.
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
        /// <param name="user">The user name.</param>
        /// <param name="pwd">The password; the SDK receives its SHA-1 digest.</param>
        /// <param name="timeout">How long to wait for the outcome (<see cref="Timeout.InfiniteTimeSpan"/> for ever).</param>
        /// <param name="cancellationToken">Stops the waiting (the request itself cannot be taken back).</param>
        /// <returns>The outcome; a failed login is an outcome, not an exception.</returns>
        /// <exception cref="InvalidOperationException">A password login is already awaited.</exception>
        /// <exception cref="ObjectDisposedException">The wrapper was (or, while waiting, is) disposed.</exception>
        /// <exception cref="TimeoutException">No outcome within <paramref name="timeout"/> (from the task).</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the request (from the task, at once).</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the request (from the task, at once).</exception>
        /// <exception cref="OperationCanceledException"><paramref name="cancellationToken"/> was cancelled (from the task).</exception>
        public Task<LoginOutcome> SendLoginRequestAsync(string? user, string? pwd, TimeSpan timeout,
                                                        CancellationToken cancellationToken = default)
        {
            return AwaitLogin(PasswordLoginType, nameof(SendLoginRequestAsync), timeout, cancellationToken,
                              () => SendLoginRequest(user, pwd));
        }

        /// <summary><see cref="SendMobileLoginReq"/>, completing with its outcome: the first
        /// <see cref="OnLoginSuccess"/>, <see cref="OnLoginFailed"/> or <see cref="OnJumpUrl"/>
        /// of the login type "Mobile_Login".</summary>
        /// <param name="mobile">The mobile number; when null or empty nothing is sent and the wait times out.</param>
        /// <param name="smsCode">The SMS code received.</param>
        /// <param name="authCode">The authentication code, where the server asks for one.</param>
        /// <param name="timeout">How long to wait for the outcome (<see cref="Timeout.InfiniteTimeSpan"/> for ever).</param>
        /// <param name="cancellationToken">Stops the waiting (the request itself cannot be taken back).</param>
        /// <returns>The outcome; a failed login is an outcome, not an exception.</returns>
        /// <exception cref="InvalidOperationException">A mobile login is already awaited.</exception>
        /// <exception cref="ObjectDisposedException">The wrapper was (or, while waiting, is) disposed.</exception>
        /// <exception cref="TimeoutException">No outcome within <paramref name="timeout"/> (from the task).</exception>
        /// <exception cref="OperationCanceledException"><paramref name="cancellationToken"/> was cancelled (from the task).</exception>
        public Task<LoginOutcome> SendMobileLoginReqAsync(string? mobile, string? smsCode, string? authCode,
                                                          TimeSpan timeout,
                                                          CancellationToken cancellationToken = default)
        {
            return AwaitLogin(MobileLoginType, nameof(SendMobileLoginReqAsync), timeout, cancellationToken,
                              () => SendMobileLoginReq(mobile, smsCode, authCode));
        }

        /// <summary><see cref="SendThirdLoginRequest(int, string, string)"/>, completing with its
        /// outcome: the first <see cref="OnLoginSuccess"/>, <see cref="OnLoginFailed"/> or
        /// <see cref="OnJumpUrl"/> of <paramref name="loginType"/>. The request sends no
        /// login type: the SDK tags the outcome with one of its own per provider, which
        /// the host names here.</summary>
        /// <param name="iThirdType">A <see cref="ThirdLoginType"/> value, passed on unchanged.</param>
        /// <param name="accessCode">The provider's access code; when null or empty nothing is sent and the wait times out.</param>
        /// <param name="zemCode">The operator's code; absent counts as empty.</param>
        /// <param name="loginType">The login type the SDK's events carry for this provider.</param>
        /// <param name="timeout">How long to wait for the outcome (<see cref="Timeout.InfiniteTimeSpan"/> for ever).</param>
        /// <param name="cancellationToken">Stops the waiting (the request itself cannot be taken back).</param>
        /// <returns>The outcome; a failed login is an outcome, not an exception.</returns>
        /// <exception cref="ArgumentException"><paramref name="loginType"/> is null or empty.</exception>
        /// <exception cref="InvalidOperationException">A login of that type is already awaited.</exception>
        /// <exception cref="ObjectDisposedException">The wrapper was (or, while waiting, is) disposed.</exception>
        /// <exception cref="TimeoutException">No outcome within <paramref name="timeout"/> (from the task).</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the request (from the task, at once).</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the request (from the task, at once).</exception>
        /// <exception cref="OperationCanceledException"><paramref name="cancellationToken"/> was cancelled (from the task).</exception>
        public Task<LoginOutcome> SendThirdLoginRequestAsync(int iThirdType, string? accessCode, string? zemCode,
                                                             string loginType, TimeSpan timeout,
                                                             CancellationToken cancellationToken = default)
        {
            if (string.IsNullOrEmpty(loginType))
                throw new ArgumentException("the login type the SDK's events carry for this provider is needed",
                                            nameof(loginType));
            return AwaitLogin(loginType, nameof(SendThirdLoginRequestAsync), timeout, cancellationToken,
                              () => SendThirdLoginRequest(iThirdType, accessCode, zemCode));
        }

        /// <summary><see cref="Register"/>, completing with its outcome: the first
        /// <see cref="OnRegisterSuccess"/> or <see cref="OnRegisterFailed"/>.</summary>
        /// <param name="sMobile">The mobile number.</param>
        /// <param name="sSmsCode">The SMS code received (<see cref="RegisterSendSMS"/>).</param>
        /// <param name="sPassword">The new account's password; the SDK receives its SHA-1 digest.</param>
        /// <param name="timeout">How long to wait for the outcome (<see cref="Timeout.InfiniteTimeSpan"/> for ever).</param>
        /// <param name="cancellationToken">Stops the waiting (the request itself cannot be taken back).</param>
        /// <returns>The outcome; a refused registration is an outcome, not an exception.</returns>
        /// <exception cref="InvalidOperationException">A registration is already awaited.</exception>
        /// <exception cref="ObjectDisposedException">The wrapper was (or, while waiting, is) disposed.</exception>
        /// <exception cref="TimeoutException">No outcome within <paramref name="timeout"/> (from the task).</exception>
        /// <exception cref="OperationCanceledException"><paramref name="cancellationToken"/> was cancelled (from the task).</exception>
        public Task<RegisterOutcome> RegisterAsync(string? sMobile, string? sSmsCode, string? sPassword,
                                                   TimeSpan timeout, CancellationToken cancellationToken = default)
        {
            const string operation = nameof(RegisterAsync);
            CheckTimeout(timeout);
            TaskCompletionSource<RegisterOutcome> pending = m_events.Pending.AddRegister(operation);
            EventSlot<EventRegisterSuccess> succeeded = m_events.RegisterSuccess;
            EventSlot<EventRegisterFailed> failed = m_events.RegisterFailed;
            succeeded.Hold(this);
            failed.Hold(this);
            void Release()
            {
                m_events.Pending.RemoveRegister(pending);
                succeeded.Unhold(this);
                failed.Unhold(this);
            }
            return Await(pending, operation, timeout, cancellationToken, () => Register(sMobile, sSmsCode, sPassword),
                         Release);
        }

        private Task<LoginOutcome> AwaitLogin(string loginType, string operation, TimeSpan timeout,
                                              CancellationToken cancellationToken, Action send)
        {
            CheckTimeout(timeout);
            TaskCompletionSource<LoginOutcome> pending = m_events.Pending.AddLogin(loginType, operation);
            m_events.LoginSuccess.Hold(this);
            m_events.LoginFailed.Hold(this);
            m_events.JumpUrl.Hold(this);
            void Release()
            {
                m_events.Pending.RemoveLogin(loginType, pending);
                m_events.LoginSuccess.Unhold(this);
                m_events.LoginFailed.Unhold(this);
                m_events.JumpUrl.Unhold(this);
            }
            return Await(pending, operation, timeout, cancellationToken, send, Release);
        }

        // Sends the request, then waits for the pending outcome, the time-out or the
        // token. A request the bridge or the SDK failed has no outcome to wait for:
        // its task faults at once with that failure.
        private static Task<T> Await<T>(TaskCompletionSource<T> pending, string operation, TimeSpan timeout,
                                        CancellationToken cancellationToken, Action send, Action release)
        {
            try
            {
                cancellationToken.ThrowIfCancellationRequested();
                send();
            }
            catch (Exception failure) when (failure is BridgeFailureException || failure is OutOfMemoryException)
            {
                release();
                return Task.FromException<T>(failure);
            }
            catch
            {
                release();
                throw;
            }
            return Wait(pending, operation, timeout, cancellationToken, release);
        }

        private static async Task<T> Wait<T>(TaskCompletionSource<T> pending, string operation, TimeSpan timeout,
                                             CancellationToken cancellationToken, Action release)
        {
            try
            {
                using CancellationTokenSource limit = CancellationTokenSource.CreateLinkedTokenSource(cancellationToken);
                limit.CancelAfter(timeout);
                using (limit.Token.Register(() => pending.TrySetCanceled()))
                    return await pending.Task.ConfigureAwait(false);
            }
            catch (OperationCanceledException) when (!cancellationToken.IsCancellationRequested)
            {
                throw new TimeoutException(operation + ": no outcome within " + timeout);
            }
            catch (OperationCanceledException)
            {
                throw new OperationCanceledException(operation + " was cancelled", cancellationToken);
            }
            finally
            {
                release();
            }
        }

        private static void CheckTimeout(TimeSpan timeout)
        {
            if (timeout < TimeSpan.Zero && timeout != Timeout.InfiniteTimeSpan)
                throw new ArgumentOutOfRangeException(nameof(timeout), timeout,
                                                      "a time-out is positive, or Timeout.InfiniteTimeSpan");
        }
    }
}
