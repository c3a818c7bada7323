// The .NET binding of the login bridge: LoginWrapper over the bridge's C
// interface (include/zemlogin/zemlogin.h), with the operations and event names
// of the C++ API (include/zemlogin/login_wrapper.h). This file holds the
// lifecycle and the relay; the requests, the queries, the events and the
// awaitable requests are in the files beside it.
using System;
using System.Threading;

namespace ZemLogin
{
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
    /// <para>Failures: a step of an initialisation that fails answers false
    /// (<see cref="LastInitResult"/> says which), and a notification that cannot
    /// be read raises nothing. Any other failure inside the bridge or the SDK
    /// throws from the call it ended: <see cref="OutOfMemoryException"/> for
    /// memory, <see cref="BridgeFailureException"/> for the rest, and what a
    /// subscriber threw when the call raised the event itself
    /// (<see cref="SetCurrentNetStatus"/> and the sink's entry points). The six
    /// quiet requests, and the initialisations, end an exception of the C++
    /// standard family without one (see each).</para>
    /// <para>Threads: operations run on the calling thread and call the SDK
    /// there. Events are raised on the thread the SDK calls back on (one of the
    /// SDK's own threads, or the caller's thread when the SDK answers during a
    /// call; <see cref="OnEventWSSeted"/> is raised on the thread calling
    /// <see cref="SetCurrentNetStatus"/>), unless <see cref="EventContext"/> is
    /// set. Subscribing and unsubscribing are thread-safe at any time.
    /// <see cref="InitWrapper"/>, <see cref="InitWrapperEx"/>, <see cref="Unbind"/>
    /// and <see cref="Dispose"/> must not overlap other calls on the same
    /// wrapper, and throw <see cref="InvalidOperationException"/> when called
    /// from inside one of its event handlers.</para>
    /// <para>Lifetime: keep a reference to the wrapper for as long as it should
    /// raise events. The SDK's threads reach the subscribers only, never the
    /// wrapper itself, so a wrapper that becomes unreachable is collected even
    /// while the SDK keeps calling back (unless a subscriber refers to it): its
    /// finalizer destroys the native wrapper as <see cref="Dispose"/> would, on
    /// the finalizer's thread, and the events stop.</para>
    /// </remarks>
    public sealed unsafe partial class LoginWrapper : IDisposable
    {
        private readonly WrapperEvents m_events;
        private readonly BridgeHandle m_handle;

        /// <summary>An unbound wrapper: nothing is loaded and no event has subscribers.</summary>
        /// <exception cref="DllNotFoundException">The bridge was not found; the message names every place tried.</exception>
        /// <exception cref="OutOfMemoryException">The bridge could not allocate the wrapper.</exception>
        public LoginWrapper() : this(null) { }

        /// <summary>An unbound wrapper whose events are posted to <paramref name="eventContext"/>.</summary>
        /// <param name="eventContext">See <see cref="EventContext"/>; null raises events on the SDK's thread.</param>
        /// <exception cref="DllNotFoundException">The bridge was not found; the message names every place tried.</exception>
        /// <exception cref="OutOfMemoryException">The bridge could not allocate the wrapper.</exception>
        public LoginWrapper(SynchronizationContext? eventContext)
        {
            m_events = new WrapperEvents(eventContext);
            m_handle = BridgeHandle.Create(m_events);
        }

        /// <summary>The bridge library's version.</summary>
        /// <exception cref="DllNotFoundException">The bridge was not found; the message names every place tried.</exception>
        public static Version LibraryVersion
        {
            get
            {
                BridgeLibrary.EnsureLoaded();
                int major, minor, patch;
                NativeMethods.zemlogin_get_version(&major, &minor, &patch);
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
        public SynchronizationContext? EventContext
        {
            get { return m_events.Context; }
            set { m_events.Context = value; }
        }

        // ---- Lifecycle ----

        /// <summary>
        /// Loads the SDK library beside the bridge, binds the SDK object, installs
        /// the callback sink and calls the SDK's Init(appid, appkey, "PC", version,
        /// isHome); with <paramref name="isTestEnv"/> also SetTestEnv(true).
        /// </summary>
        /// <param name="versionStr">The host's version.</param>
        /// <param name="qnappidStr">The application id.</param>
        /// <param name="qnappkeyStr">The application key.</param>
        /// <param name="isHome">Passed to the SDK's Init.</param>
        /// <param name="isTestEnv">Also switches the SDK to its test environment.</param>
        /// <returns>Init's result; false when an argument is null or empty (nothing is
        /// loaded then), the library or its factory is missing, or the factory
        /// returns nothing (<see cref="LastInitResult"/> says which). A false Init
        /// still leaves the wrapper bound. Initialising a bound wrapper first tears
        /// the old binding down.</returns>
        /// <exception cref="InvalidOperationException">Called from inside one of this wrapper's event handlers.</exception>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">A failure other than an exception of the C++ standard family inside the bridge or the SDK (which answers false); what was bound before it stays bound.</exception>
        public bool InitWrapper(string? versionStr, string? qnappidStr, string? qnappkeyStr, bool isHome,
                                bool isTestEnv)
        {
            ThrowIfInsideOwnCallback(nameof(InitWrapper));
            using BridgeCall call = m_handle.Enter();
            fixed (char* version = versionStr)
            fixed (char* appId = qnappidStr)
            fixed (char* appKey = qnappkeyStr)
            {
                bool initialised = NativeMethods.zemlogin_init_wrapper(call.Wrapper, version, HostText.Length(versionStr), appId,
                                                           HostText.Length(qnappidStr), appKey,
                                                           HostText.Length(qnappkeyStr), Flag(isHome),
                                                           Flag(isTestEnv)) != 0;
                call.ThrowIfFailed();
                return initialised;
            }
        }

        /// <summary>As <see cref="InitWrapper"/>, then SetUseAPPNetRequest(<paramref name="isUseWS"/>) after Init.</summary>
        /// <param name="versionStr">The host's version.</param>
        /// <param name="qnappidStr">The application id.</param>
        /// <param name="qnappkeyStr">The application key.</param>
        /// <param name="isHome">Passed to the SDK's Init.</param>
        /// <param name="isTestEnv">Also switches the SDK to its test environment.</param>
        /// <param name="isUseWS">Passed to the SDK's SetUseAPPNetRequest after Init.</param>
        /// <returns>As <see cref="InitWrapper"/>.</returns>
        /// <exception cref="InvalidOperationException">Called from inside one of this wrapper's event handlers.</exception>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        public bool InitWrapperEx(string? versionStr, string? qnappidStr, string? qnappkeyStr, bool isHome,
                                  bool isTestEnv, bool isUseWS)
        {
            ThrowIfInsideOwnCallback(nameof(InitWrapperEx));
            using BridgeCall call = m_handle.Enter();
            fixed (char* version = versionStr)
            fixed (char* appId = qnappidStr)
            fixed (char* appKey = qnappkeyStr)
            {
                bool initialised = NativeMethods.zemlogin_init_wrapper_ex(call.Wrapper, version, HostText.Length(versionStr),
                                                              appId, HostText.Length(qnappidStr), appKey,
                                                              HostText.Length(qnappkeyStr), Flag(isHome),
                                                              Flag(isTestEnv), Flag(isUseWS)) != 0;
                call.ThrowIfFailed();
                return initialised;
            }
        }

        /// <summary>What decided the latest initialisation (the step, the library path
        /// tried, the platform's error and its text); replaced by the next one.</summary>
        /// <returns>A copy; <see cref="InitStep.NotRun"/> before any initialisation.</returns>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        public InitResult LastInitResult()
        {
            NativeInitResult raw;
            using (BridgeCall call = m_handle.Enter())
                NativeMethods.zemlogin_get_last_init_result(call.Wrapper, &raw);
            return new InitResult((InitStep)raw.Step, (LibraryProblem)raw.Problem, raw.BareName != 0,
                                  raw.LibraryBits, HostText.TakeQueryResult(raw.Path, raw.PathLength),
                                  raw.ErrorCode, HostText.TakeQueryResult(raw.ErrorText, raw.ErrorTextLength),
                                  HostText.TakeQueryResult(raw.Summary, raw.SummaryLength));
        }

        /// <summary>
        /// Releases the SDK object, then the callback sink (the C++ API's
        /// <c>LoginWrapper::Dispose</c>). The wrapper stays usable and may be
        /// initialised again; the SDK no longer calls back until then. Safe any
        /// number of times.
        /// </summary>
        /// <exception cref="InvalidOperationException">Called from inside one of this wrapper's event handlers.</exception>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        public void Unbind()
        {
            ThrowIfInsideOwnCallback(nameof(Unbind));
            using BridgeCall call = m_handle.Enter();
            NativeMethods.zemlogin_dispose(call.Wrapper);
        }

        /// <summary>
        /// Destroys the native wrapper on this thread: releases the SDK object and
        /// the callback sink, exactly once however often it is called, and no event
        /// of this wrapper is raised once it returns (events already posted to
        /// <see cref="EventContext"/> still run). Calls in progress on other threads
        /// (an SDK thread's handler calling a query, say) are waited for first.
        /// Afterwards every operation throws <see cref="ObjectDisposedException"/>,
        /// and so does every awaited request still pending; subscribing still
        /// works but raises nothing.
        /// </summary>
        /// <exception cref="InvalidOperationException">Called from inside one of this
        /// wrapper's event handlers while the SDK waits for it (the native wrapper
        /// cannot be destroyed from its own callback). A handler that runs on
        /// <see cref="EventContext"/> may dispose the wrapper.</exception>
        public void Dispose()
        {
            ThrowIfInsideOwnCallback(nameof(Dispose));
            m_handle.Close();
            m_events.Pending.Abandon();
        }

        // ---- Relay ----

        /// <summary>What the sink does with a packet of the SDK: raises
        /// <see cref="OnSendToServer"/>. <paramref name="data"/> crosses as ANSI
        /// text, up to its first NUL; null gives the empty string.</summary>
        /// <param name="reqId">The packet's request id.</param>
        /// <param name="data">The packet.</param>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge failed inside the call.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the call.</exception>
        /// <exception cref="Exception">What a subscriber of the event raised threw, unchanged.</exception>
        public void LoginSdkSendToServer(ulong reqId, string? data)
        {
            CallWithAnsi(data, reqId, 0,
                         (wrapper, id, text, _) => NativeMethods.zemlogin_login_sdk_send_to_server(wrapper, id, text));
        }

        /// <summary>Hands a server reply to the SDK (converted to ANSI). Ignored when unbound.</summary>
        /// <param name="reqId">The id the packet came with in <see cref="OnSendToServer"/>.</param>
        /// <param name="data">The reply.</param>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the call.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the call.</exception>
        public void ServerSendToLoginSdk(ulong reqId, string? data)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* text = data)
            {
                NativeMethods.zemlogin_server_send_to_login_sdk(call.Wrapper, reqId, text, HostText.Length(data));
                call.ThrowIfFailed();
            }
        }

        /// <summary>Tells the SDK the connection state (and SetTestEnv(true) with
        /// <paramref name="IsTestEnv"/>), then raises <see cref="OnEventWSSeted"/>
        /// with <paramref name="IsConnect"/>, on this thread. Ignored, with no event, when
        /// unbound. An exception of a subscriber ends the raise and leaves this call
        /// unchanged once the bridge has returned (unless <see cref="EventContext"/>
        /// is set: the raise is then posted).</summary>
        /// <param name="IsConnect">Whether the host's connection to the server is up.</param>
        /// <param name="NetType">The host's kind of network, passed on unchanged.</param>
        /// <param name="ServerHost">The server's "host:port".</param>
        /// <param name="IsTestEnv">Also switches the SDK to its test environment.</param>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the call.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the call.</exception>
        /// <exception cref="Exception">What an <see cref="OnEventWSSeted"/> subscriber threw, unchanged.</exception>
        public void SetCurrentNetStatus(bool IsConnect, int NetType, string? ServerHost, bool IsTestEnv)
        {
            using BridgeCall call = m_handle.Enter();
            fixed (char* host = ServerHost)
            {
                NativeMethods.zemlogin_set_current_net_status(call.Wrapper, Flag(IsConnect), NetType, host,
                                                              HostText.Length(ServerHost), Flag(IsTestEnv));
                call.ThrowIfFailed();
            }
        }

        /// <summary>Passes the use-app-network switch to the SDK. Ignored when unbound.</summary>
        /// <param name="IsUse">The switch.</param>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the call.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the call.</exception>
        public void SetUseAPPNetRequest(bool IsUse)
        {
            using BridgeCall call = m_handle.Enter();
            NativeMethods.zemlogin_set_use_app_net_request(call.Wrapper, Flag(IsUse));
            call.ThrowIfFailed();
        }

        /// <summary>What the sink does with an SDK log line: raises <see cref="OnSDKLogMsg"/>
        /// with <paramref name="data"/> (ANSI text) up to its first NUL.</summary>
        /// <param name="data">The log line.</param>
        /// <param name="length">Not used.</param>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge failed inside the call.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the call.</exception>
        /// <exception cref="Exception">What a subscriber of the event raised threw, unchanged.</exception>
        public void OnSDKLogCallback(string? data, uint length)
        {
            CallWithAnsi(data, 0, length,
                         (wrapper, _, text, count) => NativeMethods.zemlogin_on_sdk_log_callback(wrapper, text, count));
        }

        /// <summary>What the sink does with a notification: dispatches one JSON text
        /// (ANSI, up to its first NUL) to the events. Unreadable text raises nothing;
        /// a payload member of the wrong kind drops the notification and raises one
        /// <see cref="OnSDKLogMsg"/> line.</summary>
        /// <param name="data">The notification.</param>
        /// <param name="length">Not used.</param>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge failed inside the call.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the call.</exception>
        /// <exception cref="Exception">What a subscriber of the event raised threw, unchanged.</exception>
        public void LoginSdkSendToApp(string? data, uint length)
        {
            CallWithAnsi(data, 0, length,
                         (wrapper, _, text, count) => NativeMethods.zemlogin_login_sdk_send_to_app(wrapper, text, count));
        }

        // A sink entry point of the bridge: the request id, the ANSI text and its
        // length, of which each entry point takes what it declares.
        private delegate void AnsiEntry(IntPtr wrapper, ulong reqId, byte* data, uint length);

        // Runs `entry` inside a BridgeCall with the ANSI bytes of `data` (null
        // for null), throws how it ended, and frees the bytes whatever happened.
        private void CallWithAnsi(string? data, ulong reqId, uint length, AnsiEntry entry)
        {
            IntPtr ansi = HostText.ToAnsi(data);
            try
            {
                using BridgeCall call = m_handle.Enter();
                entry(call.Wrapper, reqId, (byte*)ansi, length);
                call.ThrowIfFailed();
            }
            finally
            {
                HostText.FreeAnsi(ansi);
            }
        }

        private void ThrowIfInsideOwnCallback(string operation)
        {
            if (m_events.IsInCallbackOnThisThread)
                throw new InvalidOperationException(
                    operation + " cannot be called from inside one of the wrapper's own event handlers");
        }

        private static int Flag(bool value)
        {
            return value ? 1 : 0;
        }
    }
}
