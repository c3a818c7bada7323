// LoginWrapper's requests: each hands the SDK one request on the calling
// thread, and its outcome arrives later as an event (or, for the awaitable
// forms in LoginWrapper.Awaitable.cs, as a Task). A failure inside the bridge
// or the SDK throws; the six requests the bridge ends quietly (credential,
// mobile, registration, both SMS requests, logout) end an exception of the C++
// standard family without one, and throw for any other kind.
namespace ZemLogin
{
    public sealed unsafe partial class LoginWrapper
    {
        /// <summary>A password login; the SDK receives the SHA-1 digest of the
        /// password's ANSI bytes, never the password. Its outcome is
        /// <see cref="OnLoginSuccess"/>, <see cref="OnLoginFailed"/> or <see cref="OnJumpUrl"/>
        /// with the login type "UP_Login".</summary>
        /// <param name="user">The user name.</param>
        /// <param name="pwd">The password.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the call.</exception>
        /// <exception cref="System.OutOfMemoryException">Memory ran out inside the call.</exception>
        public void SendLoginRequest(string? user, string? pwd)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* u = user)
            fixed (char* p = pwd)
            {
                NativeMethods.zemlogin_send_login_request(call.Wrapper, u, HostText.Length(user), p,
                                                          HostText.Length(pwd));
                call.ThrowIfFailed();
            }
        }

        /// <summary>A password login with a user action and extra parameters (JSON).</summary>
        /// <param name="user">The user name.</param>
        /// <param name="pwd">The password; the SDK receives its SHA-1 digest.</param>
        /// <param name="userAction">A tag of the host's, passed on; absent counts as empty.</param>
        /// <param name="lgnExtParamJson">Extra parameters as a JSON object text; absent counts as empty.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the call.</exception>
        /// <exception cref="System.OutOfMemoryException">Memory ran out inside the call.</exception>
        public void SendLoginRequest(string? user, string? pwd, string? userAction, string? lgnExtParamJson)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* u = user)
            fixed (char* p = pwd)
            fixed (char* action = userAction)
            fixed (char* ext = lgnExtParamJson)
            {
                NativeMethods.zemlogin_send_login_request_ex(call.Wrapper, u, HostText.Length(user), p,
                                                             HostText.Length(pwd), action,
                                                             HostText.Length(userAction), ext,
                                                             HostText.Length(lgnExtParamJson));
                call.ThrowIfFailed();
            }
        }

        /// <summary>An outside-provider login. Sends nothing when <paramref name="accessCode"/> is null or empty.</summary>
        /// <param name="iThirdType">A <see cref="ThirdLoginType"/> value, passed on unchanged (any number).</param>
        /// <param name="accessCode">The provider's access code.</param>
        /// <param name="zemCode">The operator's code; absent counts as empty.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the call.</exception>
        /// <exception cref="System.OutOfMemoryException">Memory ran out inside the call.</exception>
        public void SendThirdLoginRequest(int iThirdType, string? accessCode, string? zemCode)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* access = accessCode)
            fixed (char* zem = zemCode)
            {
                NativeMethods.zemlogin_send_third_login_request(call.Wrapper, iThirdType, access,
                                                                HostText.Length(accessCode), zem,
                                                                HostText.Length(zemCode));
                call.ThrowIfFailed();
            }
        }

        /// <summary>As <see cref="SendThirdLoginRequest(int, string, string)"/> with a named provider.</summary>
        /// <param name="thirdType">The provider.</param>
        /// <param name="accessCode">The provider's access code.</param>
        /// <param name="zemCode">The operator's code; absent counts as empty.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        public void SendThirdLoginRequest(ThirdLoginType thirdType, string? accessCode, string? zemCode)
        {
            SendThirdLoginRequest((int)thirdType, accessCode, zemCode);
        }

        /// <summary>A credential login. Sends nothing unless the SDK holds a credential for <paramref name="uid"/>.</summary>
        /// <param name="uid">The account.</param>
        /// <param name="loginType">The login type tag to send; "UP_Login" when absent or empty.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">A failure other than an exception of the C++ standard family inside the bridge or the SDK (which ends the request quietly).</exception>
        public void SendCreditLoginReq(ulong uid, string? loginType)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* type = loginType)
            {
                NativeMethods.zemlogin_send_credit_login_req(call.Wrapper, uid, type, HostText.Length(loginType));
                call.ThrowIfFailed();
            }
        }

        /// <summary>A ticket login. Sends nothing when <paramref name="uid"/> is 0 or
        /// <paramref name="token"/> is null or empty.</summary>
        /// <param name="uid">The account.</param>
        /// <param name="token">The ticket.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the call.</exception>
        /// <exception cref="System.OutOfMemoryException">Memory ran out inside the call.</exception>
        public void SendVQTicketLoginRequest(ulong uid, string? token)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* t = token)
            {
                NativeMethods.zemlogin_send_vq_ticket_login_request(call.Wrapper, uid, t, HostText.Length(token));
                call.ThrowIfFailed();
            }
        }

        /// <summary>A mobile (SMS code) login, with the login type "Mobile_Login".
        /// Sends nothing when <paramref name="mobile"/> is null or empty.</summary>
        /// <param name="mobile">The mobile number.</param>
        /// <param name="smsCode">The SMS code received.</param>
        /// <param name="authCode">The authentication code, where the server asks for one.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">A failure other than an exception of the C++ standard family inside the bridge or the SDK (which ends the request quietly).</exception>
        public void SendMobileLoginReq(string? mobile, string? smsCode, string? authCode)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* m = mobile)
            fixed (char* sms = smsCode)
            fixed (char* auth = authCode)
            {
                NativeMethods.zemlogin_send_mobile_login_req(call.Wrapper, m, HostText.Length(mobile), sms,
                                                             HostText.Length(smsCode), auth,
                                                             HostText.Length(authCode));
                call.ThrowIfFailed();
            }
        }

        /// <summary>An anonymous login; its outcome is <see cref="OnAnonymousLoginFinish"/>.</summary>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the call.</exception>
        /// <exception cref="System.OutOfMemoryException">Memory ran out inside the call.</exception>
        public void SendAnonymousRequest()
        {
            using BridgeCall call = m_handle.Enter();
            NativeMethods.zemlogin_send_anonymous_request(call.Wrapper);
            call.ThrowIfFailed();
        }

        /// <summary>A once-token login. Sends nothing when <paramref name="otp"/>,
        /// <paramref name="srcAppId"/> or <paramref name="targetAppId"/> is null or empty.</summary>
        /// <param name="uid">The account.</param>
        /// <param name="otp">The once-token (<see cref="GetOnceLoginToken"/> of the other application).</param>
        /// <param name="srcAppId">The application the token comes from.</param>
        /// <param name="targetAppId">This application.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the call.</exception>
        /// <exception cref="System.OutOfMemoryException">Memory ran out inside the call.</exception>
        public void LoginByOnceToken(ulong uid, string? otp, string? srcAppId, string? targetAppId)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* o = otp)
            fixed (char* src = srcAppId)
            fixed (char* target = targetAppId)
            {
                NativeMethods.zemlogin_login_by_once_token(call.Wrapper, uid, o, HostText.Length(otp), src,
                                                           HostText.Length(srcAppId), target,
                                                           HostText.Length(targetAppId));
                call.ThrowIfFailed();
            }
        }

        /// <summary>A QR/H5 login. Sends nothing when <paramref name="data"/> is null or empty.</summary>
        /// <param name="data">The scanned data.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the call.</exception>
        /// <exception cref="System.OutOfMemoryException">Memory ran out inside the call.</exception>
        public void LoginH5Data(string? data)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* d = data)
            {
                NativeMethods.zemlogin_login_h5_data(call.Wrapper, d, HostText.Length(data));
                call.ThrowIfFailed();
            }
        }

        /// <summary>A registration; the SDK receives the SHA-1 digest of the password's
        /// ANSI bytes. A password holding a NUL or a character the ANSI code page
        /// lacks is refused: <see cref="OnRegisterFailed"/> with -3, on this thread,
        /// and what a subscriber throws then leaves this call unchanged.</summary>
        /// <param name="sMobile">The mobile number.</param>
        /// <param name="sSmsCode">The SMS code received (<see cref="RegisterSendSMS"/>).</param>
        /// <param name="sPassword">The new account's password.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">A failure other than an exception of the C++ standard family inside the bridge or the SDK (which ends the request quietly).</exception>
        public void Register(string? sMobile, string? sSmsCode, string? sPassword)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* m = sMobile)
            fixed (char* sms = sSmsCode)
            fixed (char* p = sPassword)
            {
                NativeMethods.zemlogin_register(call.Wrapper, m, HostText.Length(sMobile), sms,
                                                HostText.Length(sSmsCode), p, HostText.Length(sPassword));
                call.ThrowIfFailed();
            }
        }

        /// <summary>Asks for the SMS code of a registration; a failure is <see cref="OnSendSmsFailed"/>.</summary>
        /// <param name="sMobile">The mobile number.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">A failure other than an exception of the C++ standard family inside the bridge or the SDK (which ends the request quietly).</exception>
        public void RegisterSendSMS(string? sMobile)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* m = sMobile)
            {
                NativeMethods.zemlogin_register_send_sms(call.Wrapper, m, HostText.Length(sMobile));
                call.ThrowIfFailed();
            }
        }

        /// <summary>Asks for the SMS code of a mobile login; a failure is <see cref="OnSendSmsFailed"/>.</summary>
        /// <param name="sMobile">The mobile number.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">A failure other than an exception of the C++ standard family inside the bridge or the SDK (which ends the request quietly).</exception>
        public void SendMobileSMS(string? sMobile)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* m = sMobile)
            {
                NativeMethods.zemlogin_send_mobile_sms(call.Wrapper, m, HostText.Length(sMobile));
                call.ThrowIfFailed();
            }
        }

        /// <summary>Ends another session. Sends nothing when <paramref name="data"/> is null or empty.</summary>
        /// <param name="uri">The uid of the account signed in on this wrapper whose other sessions end.</param>
        /// <param name="data">The tip text they receive.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the call.</exception>
        /// <exception cref="System.OutOfMemoryException">Memory ran out inside the call.</exception>
        public void KickOff(ulong uri, string? data)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* d = data)
            {
                NativeMethods.zemlogin_kick_off(call.Wrapper, uri, d, HostText.Length(data));
                call.ThrowIfFailed();
            }
        }

        /// <summary>Signs the current account out. Ignored when unbound; no event follows.</summary>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">A failure other than an exception of the C++ standard family inside the bridge or the SDK (which ends the request quietly).</exception>
        public void Logout()
        {
            using BridgeCall call = m_handle.Enter();
            NativeMethods.zemlogin_logout(call.Wrapper);
            call.ThrowIfFailed();
        }
    }
}
