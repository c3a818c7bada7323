// The .NET binding of the login bridge: LoginWrapper over the bridge's C
// interface (include/zemlogin/zemlogin.h), with the operations and event names
// of the C++ API (include/zemlogin/login_wrapper.h).
using System;
using System.Runtime.InteropServices;
using System.Threading;

namespace ZemLogin
{
    // ---- Subscriber types of the eleven events ----

    /// <summary>Subscriber of <see cref="LoginWrapper.OnEventWSSeted"/>.</summary>
    public delegate void EventWSSeted(bool bConnected);
    /// <summary>Subscriber of <see cref="LoginWrapper.OnSendToServer"/>: a packet the host carries to the server.</summary>
    public delegate void EventLoginSendToServer(ulong reqId, string data);
    /// <summary>Subscriber of <see cref="LoginWrapper.OnAnonymousLoginFinish"/>.</summary>
    public delegate void EventAnonymousLoginFinish(string uid);
    /// <summary>Subscriber of <see cref="LoginWrapper.OnRegisterFailed"/>.</summary>
    public delegate void EventRegisterFailed(string desc, int code);
    /// <summary>Subscriber of <see cref="LoginWrapper.OnRegisterSuccess"/>.</summary>
    public delegate void EventRegisterSuccess(string uid);
    /// <summary>Subscriber of <see cref="LoginWrapper.OnKickOff"/>.</summary>
    public delegate void EventKickOff(string uid, int type, string tipText);
    /// <summary>Subscriber of <see cref="LoginWrapper.OnLoginFailed"/>.</summary>
    public delegate void EventLoginFailed(string loginType, string description, int code);
    /// <summary>Subscriber of <see cref="LoginWrapper.OnLoginSuccess"/>.</summary>
    public delegate void EventLoginSuccess(string loginType, int action, string vqid, string passport, string uid);
    /// <summary>Subscriber of <see cref="LoginWrapper.OnSendSmsFailed"/>.</summary>
    public delegate void EventSendSmsFailed(string desc, int code);
    /// <summary>Subscriber of <see cref="LoginWrapper.OnJumpUrl"/>.</summary>
    public delegate void EventJumpUrl(string loginType, string url);
    /// <summary>Subscriber of <see cref="LoginWrapper.OnSDKLogMsg"/>.</summary>
    public delegate void EventSDKLogMsg(string msg);

    /// <summary>Outside account providers; values 6 to 19 have no name and are passed on too.</summary>
    public enum ThirdLoginType
    {
        quonThirdLoginGG = 0,
        quonThirdLoginFB = 1,
        quonThirdLoginTW = 2,
        quonThirdLoginWX = 3,
        quonThirdLoginQQ = 4,
        quonThirdLoginWB = 5,
        quonThridLoginVQ = 20,
    }

    /// <summary>The one-time password returned by <see cref="LoginWrapper.GetOTP"/>.</summary>
    public sealed class TokenPair
    {
        public TokenPair(int tokenType, string token)
        {
            TokenType = tokenType;
            Token = token;
        }

        public int TokenType { get; private set; }
        /// <summary>The token text (the C++ API's <c>sToken</c>).</summary>
        public string Token { get; private set; }
    }

    /// <summary>The step that decided the outcome of the latest initialisation.</summary>
    public enum InitStep
    {
        /// <summary>No initialisation yet.</summary>
        NotRun = 0,
        /// <summary>The version, app id or key was null or empty.</summary>
        ArgumentMissing = 1,
        /// <summary>The SDK library did not load; see <see cref="InitResult.Problem"/>.</summary>
        LibraryNotLoaded = 2,
        /// <summary>The library lacks the SDK's factory export.</summary>
        FactoryMissing = 3,
        /// <summary>The factory returned no SDK object.</summary>
        FactoryReturnedNull = 4,
        /// <summary>The SDK refused Init; the wrapper is still bound.</summary>
        InitReturnedFalse = 5,
        /// <summary>Initialised.</summary>
        Succeeded = 6,
        /// <summary>The bridge itself failed (out of memory).</summary>
        FailedUnexpectedly = 7,
    }

    /// <summary>Why the SDK library did not load.</summary>
    public enum LibraryProblem
    {
        /// <summary>No problem.</summary>
        None = 0,
        /// <summary>No file at the path.</summary>
        NotFound = 1,
        /// <summary>A file, but not a library.</summary>
        NotALibrary = 2,
        /// <summary>A 64-bit library beside a 32-bit bridge, or the reverse.</summary>
        OtherBitness = 3,
        /// <summary>The library is there; one it needs is not.</summary>
        DependencyMissing = 4,
        /// <summary>See <see cref="InitResult.ErrorCode"/> and <see cref="InitResult.ErrorText"/>.</summary>
        Other = 5,
    }

    /// <summary>What decided the latest <see cref="LoginWrapper.InitWrapper"/> or
    /// <see cref="LoginWrapper.InitWrapperEx"/>; read it after a false result. Holds no secret.</summary>
    public sealed class InitResult
    {
        /// <summary>The step that decided the outcome.</summary>
        public InitStep Step { get; internal set; }
        /// <summary>Why the library did not load, with <see cref="InitStep.LibraryNotLoaded"/>.</summary>
        public LibraryProblem Problem { get; internal set; }
        /// <summary>The bridge's own module was not found, so the bare library name was
        /// given to the system's search (<see cref="Path"/> is then that name).</summary>
        public bool BareName { get; internal set; }
        /// <summary>32 or 64 when the load failed on a library image of that bitness; else 0.</summary>
        public int LibraryBits { get; internal set; }
        /// <summary>The SDK library path tried; "" before any load.</summary>
        public string Path { get; internal set; }
        /// <summary>The platform's error of the failing call (GetLastError on Windows); 0 for none, and on POSIX.</summary>
        public uint ErrorCode { get; internal set; }
        /// <summary>The platform's text for the error; "" for none.</summary>
        public string ErrorText { get; internal set; }
        /// <summary>One English sentence of the bridge's saying what happened.</summary>
        public string Summary { get; internal set; }
    }

    /// <summary>
    /// The one object through which a host drives account logins: it loads the
    /// login SDK library beside the bridge, relays the SDK's packets to the host
    /// and back, raises the SDK's notifications as events and answers token and
    /// URL queries.
    /// </summary>
    /// <remarks>
    /// <para>Strings: <c>null</c> is an absent string and <c>""</c> an empty one;
    /// the bridge receives them as different values (a null pointer, or a
    /// non-null pointer with a count of 0). Strings are passed with their exact
    /// length, embedded NULs included; the bridge converts them to the SDK's ANSI
    /// text, where a NUL ends the text. Every string the binding returns is a
    /// .NET copy; the native memory behind it is already freed.</para>
    /// <para>Failures show as the bridge reports them: a false result of an
    /// initialisation, an empty string or a null <see cref="TokenPair"/> from a
    /// query, an event not raised, or nothing at all from a request.</para>
    /// <para>Threads: operations run on the calling thread and call the SDK
    /// there. Events are raised on the thread the SDK calls back on (one of the
    /// SDK's own threads, or the caller's thread when the SDK answers during a
    /// call; <see cref="OnEventWSSeted"/> is raised on the thread calling
    /// <see cref="SetCurrentNetStatus"/>), unless <see cref="EventContext"/> is
    /// set. Subscribing and unsubscribing are thread-safe at any time.
    /// <see cref="InitWrapper"/>, <see cref="InitWrapperEx"/>, <see cref="Unbind"/>
    /// and <see cref="Dispose"/> must not overlap other calls on the same
    /// wrapper.</para>
    /// <para>Lifetime: keep a reference to the wrapper for as long as it should
    /// raise events. A wrapper that becomes unreachable raises nothing more, and
    /// the finalizer of its native handle destroys the native wrapper (releasing
    /// the SDK object) as <see cref="Dispose"/> would. The native callbacks are
    /// static delegates that are never collected, and they find the wrapper
    /// through a weak handle freed only after the native wrapper is destroyed,
    /// so no native call can reach a collected delegate or a freed handle.</para>
    /// </remarks>
    public sealed unsafe partial class LoginWrapper : IDisposable
    {
        private readonly WrapperHandle m_handle;
        private readonly IntPtr m_user;
        private SynchronizationContext m_eventContext;

        /// <summary>An unbound wrapper: nothing is loaded and no event has subscribers.</summary>
        /// <exception cref="OutOfMemoryException">The bridge could not allocate the wrapper.</exception>
        /// <exception cref="DllNotFoundException">The bridge library was not found.</exception>
        public LoginWrapper() : this(null) { }

        /// <summary>An unbound wrapper whose events are posted to <paramref name="eventContext"/>.</summary>
        /// <param name="eventContext">See <see cref="EventContext"/>; null raises events on the SDK's thread.</param>
        public LoginWrapper(SynchronizationContext eventContext)
        {
            m_eventContext = eventContext;
            m_handle = NativeMethods.zemlogin_create();
            if (m_handle.IsInvalid)
            {
                m_handle.SetHandleAsInvalid();
                throw new OutOfMemoryException("the login bridge could not allocate a wrapper");
            }
            m_handle.Owner = GCHandle.Alloc(this, GCHandleType.Weak);
            m_user = GCHandle.ToIntPtr(m_handle.Owner);
            m_subscriptionLock = new object();
            CreateEventSlots();
        }

        /// <summary>The bridge library's version.</summary>
        public static Version LibraryVersion
        {
            get
            {
                int major, minor, patch;
                NativeMethods.zemlogin_get_version(out major, out minor, out patch);
                return new Version(major, minor, patch);
            }
        }

        /// <summary>
        /// Where events are raised. Null (the default): on the thread the SDK calls
        /// back on, before control returns to the SDK. A context (for example
        /// <c>SynchronizationContext.Current</c> of a UI thread): every event is
        /// handed to it with <see cref="SynchronizationContext.Post"/>, with its
        /// arguments already copied, and the SDK's thread goes on at once.
        /// </summary>
        /// <remarks>
        /// Post, not Send: a Send would hold the SDK's thread until the context's
        /// thread is free, and that thread may itself be waiting for the SDK (for
        /// example in <see cref="Dispose"/>, which waits for callbacks in
        /// progress), which would deadlock. With a context an exception thrown
        /// by a subscriber surfaces on the context, as any posted callback's
        /// does; the events of one wrapper keep their order when the context runs
        /// posted callbacks in order. Read once per event; may be changed at any
        /// time.
        /// </remarks>
        public SynchronizationContext EventContext
        {
            get { return Volatile.Read(ref m_eventContext); }
            set { Volatile.Write(ref m_eventContext, value); }
        }

        // ---- Lifecycle ----

        /// <summary>
        /// Loads the SDK library beside the bridge, binds the SDK object, installs
        /// the callback sink and calls the SDK's Init(appid, appkey, "PC", version,
        /// isHome); with <paramref name="isTestEnv"/> also SetTestEnv(true).
        /// </summary>
        /// <returns>Init's result; false when an argument is null or empty (nothing is
        /// loaded then), the library or its factory is missing, or the factory
        /// returns nothing. A false Init still leaves the wrapper bound.
        /// Initialising a bound wrapper first tears the old binding down.</returns>
        public bool InitWrapper(string versionStr, string qnappidStr, string qnappkeyStr, bool isHome, bool isTestEnv)
        {
            ThrowIfRaisingOnThisThread("InitWrapper");
            int result;
            fixed (char* version = versionStr)
            fixed (char* appId = qnappidStr)
            fixed (char* appKey = qnappkeyStr)
            {
                result = NativeMethods.zemlogin_init_wrapper(
                    m_handle, version, HostText.Length(versionStr), appId, HostText.Length(qnappidStr), appKey,
                    HostText.Length(qnappkeyStr), Flag(isHome), Flag(isTestEnv));
            }
            GC.KeepAlive(this);
            return result != 0;
        }

        /// <summary>As <see cref="InitWrapper"/>, then SetUseAPPNetRequest(<paramref name="isUseWS"/>) after Init.</summary>
        public bool InitWrapperEx(string versionStr, string qnappidStr, string qnappkeyStr, bool isHome,
                                  bool isTestEnv, bool isUseWS)
        {
            ThrowIfRaisingOnThisThread("InitWrapperEx");
            int result;
            fixed (char* version = versionStr)
            fixed (char* appId = qnappidStr)
            fixed (char* appKey = qnappkeyStr)
            {
                result = NativeMethods.zemlogin_init_wrapper_ex(
                    m_handle, version, HostText.Length(versionStr), appId, HostText.Length(qnappidStr), appKey,
                    HostText.Length(qnappkeyStr), Flag(isHome), Flag(isTestEnv), Flag(isUseWS));
            }
            GC.KeepAlive(this);
            return result != 0;
        }

        /// <summary>What decided the latest initialisation (the step, the library path
        /// tried, the platform's error and its text); replaced by the next one.</summary>
        public InitResult LastInitResult()
        {
            NativeInitResult raw;
            NativeMethods.zemlogin_get_last_init_result(m_handle, out raw);
            GC.KeepAlive(this);
            return new InitResult
            {
                Step = (InitStep)raw.Step,
                Problem = (LibraryProblem)raw.Problem,
                BareName = raw.BareName != 0,
                LibraryBits = raw.LibraryBits,
                ErrorCode = raw.ErrorCode,
                Path = HostText.TakeQueryResult(raw.Path, raw.PathLength),
                ErrorText = HostText.TakeQueryResult(raw.ErrorText, raw.ErrorTextLength),
                Summary = HostText.TakeQueryResult(raw.Summary, raw.SummaryLength),
            };
        }

        /// <summary>
        /// Releases the SDK object, then the callback sink (the C++ API's
        /// <c>LoginWrapper::Dispose</c>). The wrapper stays usable and may be
        /// initialised again; the SDK no longer calls back until then. Safe any
        /// number of times.
        /// </summary>
        public void Unbind()
        {
            ThrowIfRaisingOnThisThread("Unbind");
            NativeMethods.zemlogin_dispose(m_handle);
            GC.KeepAlive(this);
        }

        /// <summary>
        /// Destroys the native wrapper: releases the SDK object and the callback
        /// sink, and no event of this wrapper is raised once it returns (events
        /// already posted to <see cref="EventContext"/> still run). Runs the native
        /// destruction exactly once, however often it is called; if another call on
        /// the wrapper is still in progress, the destruction happens when that call
        /// returns. Afterwards every operation throws
        /// <see cref="ObjectDisposedException"/>; subscribing still works but raises
        /// nothing.
        /// </summary>
        /// <exception cref="InvalidOperationException">Called from inside one of this
        /// wrapper's event handlers while the SDK waits for it (the native wrapper
        /// cannot be destroyed from its own callback). A handler that runs on
        /// <see cref="EventContext"/> may dispose the wrapper.</exception>
        public void Dispose()
        {
            ThrowIfRaisingOnThisThread("Dispose");
            m_handle.Dispose();
        }

        // ---- Relay ----

        /// <summary>What the sink does with a packet of the SDK: raises
        /// <see cref="OnSendToServer"/>. <paramref name="data"/> crosses as ANSI
        /// text, up to its first NUL; null gives the empty string.</summary>
        public void LoginSdkSendToServer(ulong reqId, string data)
        {
            NativeMethods.zemlogin_login_sdk_send_to_server(m_handle, reqId, data);
            GC.KeepAlive(this);
        }

        /// <summary>Hands a server reply to the SDK (converted to ANSI). Ignored when unbound.</summary>
        public void ServerSendToLoginSdk(ulong reqId, string data)
        {
            fixed (char* text = data)
                NativeMethods.zemlogin_server_send_to_login_sdk(m_handle, reqId, text, HostText.Length(data));
            GC.KeepAlive(this);
        }

        /// <summary>Tells the SDK the connection state (and SetTestEnv(true) with
        /// <paramref name="IsTestEnv"/>), then raises <see cref="OnEventWSSeted"/>
        /// with <paramref name="IsConnect"/>. Ignored, with no event, when unbound.</summary>
        public void SetCurrentNetStatus(bool IsConnect, int NetType, string ServerHost, bool IsTestEnv)
        {
            fixed (char* host = ServerHost)
                NativeMethods.zemlogin_set_current_net_status(m_handle, Flag(IsConnect), NetType, host,
                                                              HostText.Length(ServerHost), Flag(IsTestEnv));
            GC.KeepAlive(this);
        }

        /// <summary>Passes the use-app-network switch to the SDK. Ignored when unbound.</summary>
        public void SetUseAPPNetRequest(bool IsUse)
        {
            NativeMethods.zemlogin_set_use_app_net_request(m_handle, Flag(IsUse));
            GC.KeepAlive(this);
        }

        /// <summary>What the sink does with an SDK log line: raises <see cref="OnSDKLogMsg"/>
        /// with <paramref name="data"/> (ANSI text) up to its first NUL; <paramref name="length"/> is not used.</summary>
        public void OnSDKLogCallback(string data, uint length)
        {
            NativeMethods.zemlogin_on_sdk_log_callback(m_handle, data, length);
            GC.KeepAlive(this);
        }

        /// <summary>What the sink does with a notification: dispatches one JSON text
        /// (ANSI, up to its first NUL; <paramref name="length"/> is not used) to the
        /// events. Unreadable text raises nothing; a payload member of the wrong kind
        /// drops the notification and raises one <see cref="OnSDKLogMsg"/> line.</summary>
        public void LoginSdkSendToApp(string data, uint length)
        {
            NativeMethods.zemlogin_login_sdk_send_to_app(m_handle, data, length);
            GC.KeepAlive(this);
        }

        // ---- Requests (outcomes arrive later as events) ----

        /// <summary>A password login; the SDK receives the SHA-1 digest of the
        /// password's ANSI bytes, never the password.</summary>
        public void SendLoginRequest(string user, string pwd)
        {
            fixed (char* u = user)
            fixed (char* p = pwd)
                NativeMethods.zemlogin_send_login_request(m_handle, u, HostText.Length(user), p, HostText.Length(pwd));
            GC.KeepAlive(this);
        }

        /// <summary>A password login with a user action and extra parameters (JSON).</summary>
        public void SendLoginRequest(string user, string pwd, string userAction, string lgnExtParamJson)
        {
            fixed (char* u = user)
            fixed (char* p = pwd)
            fixed (char* action = userAction)
            fixed (char* ext = lgnExtParamJson)
                NativeMethods.zemlogin_send_login_request_ex(m_handle, u, HostText.Length(user), p,
                                                             HostText.Length(pwd), action,
                                                             HostText.Length(userAction), ext,
                                                             HostText.Length(lgnExtParamJson));
            GC.KeepAlive(this);
        }

        /// <summary>An outside-provider login. Sends nothing when <paramref name="accessCode"/> is null or empty.</summary>
        public void SendThirdLoginRequest(int iThirdType, string accessCode, string zemCode)
        {
            fixed (char* access = accessCode)
            fixed (char* zem = zemCode)
                NativeMethods.zemlogin_send_third_login_request(m_handle, iThirdType, access,
                                                                HostText.Length(accessCode), zem,
                                                                HostText.Length(zemCode));
            GC.KeepAlive(this);
        }

        /// <summary>As <see cref="SendThirdLoginRequest(int, string, string)"/> with a named provider.</summary>
        public void SendThirdLoginRequest(ThirdLoginType thirdType, string accessCode, string zemCode)
        {
            SendThirdLoginRequest((int)thirdType, accessCode, zemCode);
        }

        /// <summary>A credential login. Sends nothing unless the SDK holds a credential for <paramref name="uid"/>.</summary>
        public void SendCreditLoginReq(ulong uid, string loginType)
        {
            fixed (char* type = loginType)
                NativeMethods.zemlogin_send_credit_login_req(m_handle, uid, type, HostText.Length(loginType));
            GC.KeepAlive(this);
        }

        /// <summary>A ticket login. Sends nothing when <paramref name="uid"/> is 0 or
        /// <paramref name="token"/> is null or empty.</summary>
        public void SendVQTicketLoginRequest(ulong uid, string token)
        {
            fixed (char* t = token)
                NativeMethods.zemlogin_send_vq_ticket_login_request(m_handle, uid, t, HostText.Length(token));
            GC.KeepAlive(this);
        }

        /// <summary>A mobile (SMS code) login. Sends nothing when <paramref name="mobile"/> is null or empty.</summary>
        public void SendMobileLoginReq(string mobile, string smsCode, string authCode)
        {
            fixed (char* m = mobile)
            fixed (char* sms = smsCode)
            fixed (char* auth = authCode)
                NativeMethods.zemlogin_send_mobile_login_req(m_handle, m, HostText.Length(mobile), sms,
                                                             HostText.Length(smsCode), auth,
                                                             HostText.Length(authCode));
            GC.KeepAlive(this);
        }

        /// <summary>An anonymous login.</summary>
        public void SendAnonymousRequest()
        {
            NativeMethods.zemlogin_send_anonymous_request(m_handle);
            GC.KeepAlive(this);
        }

        /// <summary>A once-token login. Sends nothing when <paramref name="otp"/>,
        /// <paramref name="srcAppId"/> or <paramref name="targetAppId"/> is null or empty.</summary>
        public void LoginByOnceToken(ulong uid, string otp, string srcAppId, string targetAppId)
        {
            fixed (char* o = otp)
            fixed (char* src = srcAppId)
            fixed (char* target = targetAppId)
                NativeMethods.zemlogin_login_by_once_token(m_handle, uid, o, HostText.Length(otp), src,
                                                           HostText.Length(srcAppId), target,
                                                           HostText.Length(targetAppId));
            GC.KeepAlive(this);
        }

        /// <summary>A QR/H5 login. Sends nothing when <paramref name="data"/> is null or empty.</summary>
        public void LoginH5Data(string data)
        {
            fixed (char* d = data)
                NativeMethods.zemlogin_login_h5_data(m_handle, d, HostText.Length(data));
            GC.KeepAlive(this);
        }

        /// <summary>A registration; the SDK receives the SHA-1 digest of the password's ANSI bytes.</summary>
        public void Register(string sMobile, string sSmsCode, string sPassword)
        {
            fixed (char* m = sMobile)
            fixed (char* sms = sSmsCode)
            fixed (char* p = sPassword)
                NativeMethods.zemlogin_register(m_handle, m, HostText.Length(sMobile), sms, HostText.Length(sSmsCode),
                                                p, HostText.Length(sPassword));
            GC.KeepAlive(this);
        }

        /// <summary>Asks for the SMS code of a registration.</summary>
        public void RegisterSendSMS(string sMobile)
        {
            fixed (char* m = sMobile)
                NativeMethods.zemlogin_register_send_sms(m_handle, m, HostText.Length(sMobile));
            GC.KeepAlive(this);
        }

        /// <summary>Asks for the SMS code of a mobile login.</summary>
        public void SendMobileSMS(string sMobile)
        {
            fixed (char* m = sMobile)
                NativeMethods.zemlogin_send_mobile_sms(m_handle, m, HostText.Length(sMobile));
            GC.KeepAlive(this);
        }

        /// <summary>Ends another session. Sends nothing when <paramref name="data"/> is null or empty.</summary>
        public void KickOff(ulong uri, string data)
        {
            fixed (char* d = data)
                NativeMethods.zemlogin_kick_off(m_handle, uri, d, HostText.Length(data));
            GC.KeepAlive(this);
        }

        /// <summary>Logs the current account out.</summary>
        public void Logout()
        {
            NativeMethods.zemlogin_logout(m_handle);
            GC.KeepAlive(this);
        }

        // ---- Queries ("" or a null TokenPair when unbound or when the SDK has no answer) ----

        /// <summary>The one-time password, or null when unbound or the SDK has none.</summary>
        public TokenPair GetOTP()
        {
            NativeTokenPair pair;
            int present = NativeMethods.zemlogin_get_otp(m_handle, out pair);
            GC.KeepAlive(this);
            string token = HostText.TakeQueryResult(pair.Token, pair.TokenLength);
            return present != 0 ? new TokenPair(pair.TokenType, token) : null;
        }

        public string GetWebToken()
        {
            UIntPtr length;
            IntPtr text = NativeMethods.zemlogin_get_web_token(m_handle, out length);
            GC.KeepAlive(this);
            return HostText.TakeQueryResult(text, length);
        }

        public string GetBindMobileWebUrl()
        {
            UIntPtr length;
            IntPtr text = NativeMethods.zemlogin_get_bind_mobile_web_url(m_handle, out length);
            GC.KeepAlive(this);
            return HostText.TakeQueryResult(text, length);
        }

        public string GetQUrlData()
        {
            UIntPtr length;
            IntPtr text = NativeMethods.zemlogin_get_q_url_data(m_handle, out length);
            GC.KeepAlive(this);
            return HostText.TakeQueryResult(text, length);
        }

        public string GetAppCommonData(ulong uid)
        {
            UIntPtr length;
            IntPtr text = NativeMethods.zemlogin_get_app_common_data(m_handle, uid, out length);
            GC.KeepAlive(this);
            return HostText.TakeQueryResult(text, length);
        }

        public string GetH5InfoEx(ulong uid)
        {
            UIntPtr length;
            IntPtr text = NativeMethods.zemlogin_get_h5_info_ex(m_handle, uid, out length);
            GC.KeepAlive(this);
            return HostText.TakeQueryResult(text, length);
        }

        /// <summary>"" without asking the SDK when any argument is null or empty.</summary>
        public string GetWebTokenUrl(string baseUrl, string busiId, string domainList)
        {
            UIntPtr length;
            IntPtr text;
            fixed (char* b = baseUrl)
            fixed (char* busi = busiId)
            fixed (char* domains = domainList)
                text = NativeMethods.zemlogin_get_web_token_url(m_handle, b, HostText.Length(baseUrl), busi,
                                                                HostText.Length(busiId), domains,
                                                                HostText.Length(domainList), out length);
            GC.KeepAlive(this);
            return HostText.TakeQueryResult(text, length);
        }

        public string GetOnceLoginToken()
        {
            UIntPtr length;
            IntPtr text = NativeMethods.zemlogin_get_once_login_token(m_handle, out length);
            GC.KeepAlive(this);
            return HostText.TakeQueryResult(text, length);
        }

        /// <summary><paramref name="develperId"/> is spelled as the SDK spells it.</summary>
        public string GetUnionId(ulong uid, string develperId)
        {
            UIntPtr length;
            IntPtr text;
            fixed (char* developer = develperId)
                text = NativeMethods.zemlogin_get_union_id(m_handle, uid, developer, HostText.Length(develperId),
                                                           out length);
            GC.KeepAlive(this);
            return HostText.TakeQueryResult(text, length);
        }

        private static int Flag(bool value)
        {
            return value ? 1 : 0;
        }
    }
}
