// LoginWrapper's events: .NET events over the bridge's one-handler-per-kind
// callbacks.
//
// A kind's native handler is installed while its .NET event has at least one
// subscriber and removed with the last one, so the bridge converts the texts
// of an event only while someone listens. The native handlers are static
// delegates held in static fields: they are never collected, whatever becomes
// of the wrappers. Each one finds its wrapper through the weak GCHandle passed
// as `user`, copies the arguments, and raises the event; nothing it does lets
// an exception reach native code.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Threading;

namespace ZemLogin
{
    public sealed unsafe partial class LoginWrapper
    {
        // Serialises subscribing and unsubscribing, and the installation that goes with them.
        private readonly object m_subscriptionLock;

        private EventSlot<EventWSSeted> m_wsSeted;
        private EventSlot<EventLoginSendToServer> m_sendToServer;
        private EventSlot<EventAnonymousLoginFinish> m_anonymousLoginFinish;
        private EventSlot<EventRegisterFailed> m_registerFailed;
        private EventSlot<EventRegisterSuccess> m_registerSuccess;
        private EventSlot<EventKickOff> m_kickOff;
        private EventSlot<EventLoginFailed> m_loginFailed;
        private EventSlot<EventLoginSuccess> m_loginSuccess;
        private EventSlot<EventSendSmsFailed> m_sendSmsFailed;
        private EventSlot<EventJumpUrl> m_jumpUrl;
        private EventSlot<EventSDKLogMsg> m_sdkLogMsg;

        // The wrappers whose handlers run on this thread right now, innermost last.
        [ThreadStatic] private static List<LoginWrapper> t_raising;

        // ---- The events ----
        // Each is raised on the thread the SDK calls back on (or posted to
        // EventContext). Subscribers run in subscription order; one that throws
        // ends that raise: the later subscribers are not called for it, the
        // exception goes no further (the bridge writes one debug line naming the
        // callback), and the next raise calls every subscriber again.

        /// <summary>The connection state given to <see cref="SetCurrentNetStatus"/>,
        /// raised on the thread that called it (spelled as the SDK's host interface spells it).</summary>
        public event EventWSSeted OnEventWSSeted
        {
            add { m_wsSeted.Add(value); }
            remove { m_wsSeted.Remove(value); }
        }

        /// <summary>A packet of the SDK that the host carries to the server; raised on
        /// the SDK's thread. Answer with <see cref="ServerSendToLoginSdk"/> and the same id.</summary>
        public event EventLoginSendToServer OnSendToServer
        {
            add { m_sendToServer.Add(value); }
            remove { m_sendToServer.Remove(value); }
        }

        /// <summary>An anonymous login finished; raised on the SDK's thread.</summary>
        public event EventAnonymousLoginFinish OnAnonymousLoginFinish
        {
            add { m_anonymousLoginFinish.Add(value); }
            remove { m_anonymousLoginFinish.Remove(value); }
        }

        /// <summary>A registration failed; raised on the SDK's thread.</summary>
        public event EventRegisterFailed OnRegisterFailed
        {
            add { m_registerFailed.Add(value); }
            remove { m_registerFailed.Remove(value); }
        }

        /// <summary>A registration succeeded; raised on the SDK's thread.</summary>
        public event EventRegisterSuccess OnRegisterSuccess
        {
            add { m_registerSuccess.Add(value); }
            remove { m_registerSuccess.Remove(value); }
        }

        /// <summary>The account was signed in elsewhere; raised on the SDK's thread.</summary>
        public event EventKickOff OnKickOff
        {
            add { m_kickOff.Add(value); }
            remove { m_kickOff.Remove(value); }
        }

        /// <summary>A login failed or timed out; raised on the SDK's thread.</summary>
        public event EventLoginFailed OnLoginFailed
        {
            add { m_loginFailed.Add(value); }
            remove { m_loginFailed.Remove(value); }
        }

        /// <summary>A login succeeded; raised on the SDK's thread.</summary>
        public event EventLoginSuccess OnLoginSuccess
        {
            add { m_loginSuccess.Add(value); }
            remove { m_loginSuccess.Remove(value); }
        }

        /// <summary>An SMS code could not be sent; raised on the SDK's thread.</summary>
        public event EventSendSmsFailed OnSendSmsFailed
        {
            add { m_sendSmsFailed.Add(value); }
            remove { m_sendSmsFailed.Remove(value); }
        }

        /// <summary>The login continues on a web page; raised on the SDK's thread.</summary>
        public event EventJumpUrl OnJumpUrl
        {
            add { m_jumpUrl.Add(value); }
            remove { m_jumpUrl.Remove(value); }
        }

        /// <summary>A log line of the SDK, or of the bridge about a dropped
        /// notification; raised on the SDK's thread.</summary>
        public event EventSDKLogMsg OnSDKLogMsg
        {
            add { m_sdkLogMsg.Add(value); }
            remove { m_sdkLogMsg.Remove(value); }
        }

        // ---- Installation ----

        private void CreateEventSlots()
        {
            m_wsSeted = Slot<EventWSSeted>((h, on) =>
                NativeMethods.zemlogin_set_ws_seted_handler(h, on ? s_wsSeted : null, m_user));
            m_sendToServer = Slot<EventLoginSendToServer>((h, on) =>
                NativeMethods.zemlogin_set_send_to_server_handler(h, on ? s_sendToServer : null, m_user));
            m_anonymousLoginFinish = Slot<EventAnonymousLoginFinish>((h, on) =>
                NativeMethods.zemlogin_set_anonymous_login_finish_handler(h, on ? s_anonymousLoginFinish : null,
                                                                          m_user));
            m_registerFailed = Slot<EventRegisterFailed>((h, on) =>
                NativeMethods.zemlogin_set_register_failed_handler(h, on ? s_registerFailed : null, m_user));
            m_registerSuccess = Slot<EventRegisterSuccess>((h, on) =>
                NativeMethods.zemlogin_set_register_success_handler(h, on ? s_registerSuccess : null, m_user));
            m_kickOff = Slot<EventKickOff>((h, on) =>
                NativeMethods.zemlogin_set_kick_off_handler(h, on ? s_kickOff : null, m_user));
            m_loginFailed = Slot<EventLoginFailed>((h, on) =>
                NativeMethods.zemlogin_set_login_failed_handler(h, on ? s_loginFailed : null, m_user));
            m_loginSuccess = Slot<EventLoginSuccess>((h, on) =>
                NativeMethods.zemlogin_set_login_success_handler(h, on ? s_loginSuccess : null, m_user));
            m_sendSmsFailed = Slot<EventSendSmsFailed>((h, on) =>
                NativeMethods.zemlogin_set_send_sms_failed_handler(h, on ? s_sendSmsFailed : null, m_user));
            m_jumpUrl = Slot<EventJumpUrl>((h, on) =>
                NativeMethods.zemlogin_set_jump_url_handler(h, on ? s_jumpUrl : null, m_user));
            m_sdkLogMsg = Slot<EventSDKLogMsg>((h, on) =>
                NativeMethods.zemlogin_set_sdk_log_msg_handler(h, on ? s_sdkLogMsg : null, m_user));
        }

        private EventSlot<T> Slot<T>(Action<WrapperHandle, bool> install) where T : class
        {
            return new EventSlot<T>(m_subscriptionLock, on =>
            {
                // A destroyed wrapper keeps its subscriber lists but installs nothing.
                if (m_handle.IsClosed)
                    return;
                try
                {
                    install(m_handle, on);
                }
                catch (ObjectDisposedException)
                {
                }
            });
        }

        // The subscribers of one event, and whether the native handler is installed.
        private sealed class EventSlot<T> where T : class
        {
            private readonly object m_lock;
            private readonly Action<bool> m_install;
            private Delegate m_subscribers;

            internal EventSlot(object subscriptionLock, Action<bool> install)
            {
                m_lock = subscriptionLock;
                m_install = install;
            }

            // The subscriber list at this moment (immutable), or null.
            internal T Subscribers
            {
                get { return Volatile.Read(ref m_subscribers) as T; }
            }

            internal void Add(T subscriber)
            {
                if (subscriber == null)
                    return;
                lock (m_lock)
                {
                    Delegate before = m_subscribers;
                    Volatile.Write(ref m_subscribers, Delegate.Combine(before, (Delegate)(object)subscriber));
                    if (before == null)
                        m_install(true);
                }
            }

            internal void Remove(T subscriber)
            {
                if (subscriber == null)
                    return;
                lock (m_lock)
                {
                    Delegate before = m_subscribers;
                    Delegate after = Delegate.Remove(before, (Delegate)(object)subscriber);
                    Volatile.Write(ref m_subscribers, after);
                    if (before != null && after == null)
                        m_install(false);
                }
            }
        }

        // ---- Raising ----

        private static LoginWrapper Resolve(IntPtr user)
        {
            // Null once the wrapper has become unreachable: the event is dropped.
            return user == IntPtr.Zero ? null : GCHandle.FromIntPtr(user).Target as LoginWrapper;
        }

        private static readonly SendOrPostCallback s_runPosted = state => ((Action)state)();

        // Runs one raise with copied arguments, here or on the event context.
        private int Raise(Action raise)
        {
            SynchronizationContext context = EventContext;
            if (context != null)
            {
                context.Post(s_runPosted, raise);
                return NativeMethods.Handled;
            }
            List<LoginWrapper> raising = t_raising ?? (t_raising = new List<LoginWrapper>());
            raising.Add(this);
            try
            {
                raise();
            }
            finally
            {
                raising.RemoveAt(raising.Count - 1);
            }
            return NativeMethods.Handled;
        }

        private void ThrowIfRaisingOnThisThread(string operation)
        {
            List<LoginWrapper> raising = t_raising;
            if (raising != null && raising.Contains(this))
                throw new InvalidOperationException(
                    operation + " cannot be called from inside one of the wrapper's own event handlers");
        }

        // The native handlers. Each returns ZEMLOGIN_HANDLER_FAILED when anything
        // threw, so no exception ever unwinds into the bridge.

        private static readonly WsSetedHandler s_wsSeted = OnWsSetedNative;
        private static readonly SendToServerHandler s_sendToServer = OnSendToServerNative;
        private static readonly AnonymousLoginFinishHandler s_anonymousLoginFinish = OnAnonymousLoginFinishNative;
        private static readonly RegisterFailedHandler s_registerFailed = OnRegisterFailedNative;
        private static readonly RegisterSuccessHandler s_registerSuccess = OnRegisterSuccessNative;
        private static readonly KickOffHandler s_kickOff = OnKickOffNative;
        private static readonly LoginFailedHandler s_loginFailed = OnLoginFailedNative;
        private static readonly LoginSuccessHandler s_loginSuccess = OnLoginSuccessNative;
        private static readonly SendSmsFailedHandler s_sendSmsFailed = OnSendSmsFailedNative;
        private static readonly JumpUrlHandler s_jumpUrl = OnJumpUrlNative;
        private static readonly SdkLogMsgHandler s_sdkLogMsg = OnSdkLogMsgNative;

        private static int OnWsSetedNative(IntPtr user, int connected)
        {
            try
            {
                LoginWrapper w = Resolve(user);
                EventWSSeted e = w == null ? null : w.m_wsSeted.Subscribers;
                if (e == null)
                    return NativeMethods.Handled;
                bool isConnected = connected != 0;
                return w.Raise(() => e(isConnected));
            }
            catch
            {
                return NativeMethods.HandlerFailed;
            }
        }

        private static int OnSendToServerNative(IntPtr user, ulong requestId, char* data, UIntPtr dataLength)
        {
            try
            {
                LoginWrapper w = Resolve(user);
                EventLoginSendToServer e = w == null ? null : w.m_sendToServer.Subscribers;
                if (e == null)
                    return NativeMethods.Handled;
                string text = HostText.Read(data, dataLength);
                return w.Raise(() => e(requestId, text));
            }
            catch
            {
                return NativeMethods.HandlerFailed;
            }
        }

        private static int OnAnonymousLoginFinishNative(IntPtr user, char* uid, UIntPtr uidLength)
        {
            try
            {
                LoginWrapper w = Resolve(user);
                EventAnonymousLoginFinish e = w == null ? null : w.m_anonymousLoginFinish.Subscribers;
                if (e == null)
                    return NativeMethods.Handled;
                string u = HostText.Read(uid, uidLength);
                return w.Raise(() => e(u));
            }
            catch
            {
                return NativeMethods.HandlerFailed;
            }
        }

        private static int OnRegisterFailedNative(IntPtr user, char* desc, UIntPtr descLength, int errorCode)
        {
            try
            {
                LoginWrapper w = Resolve(user);
                EventRegisterFailed e = w == null ? null : w.m_registerFailed.Subscribers;
                if (e == null)
                    return NativeMethods.Handled;
                string d = HostText.Read(desc, descLength);
                return w.Raise(() => e(d, errorCode));
            }
            catch
            {
                return NativeMethods.HandlerFailed;
            }
        }

        private static int OnRegisterSuccessNative(IntPtr user, char* uid, UIntPtr uidLength)
        {
            try
            {
                LoginWrapper w = Resolve(user);
                EventRegisterSuccess e = w == null ? null : w.m_registerSuccess.Subscribers;
                if (e == null)
                    return NativeMethods.Handled;
                string u = HostText.Read(uid, uidLength);
                return w.Raise(() => e(u));
            }
            catch
            {
                return NativeMethods.HandlerFailed;
            }
        }

        private static int OnKickOffNative(IntPtr user, char* uid, UIntPtr uidLength, int type, char* tipText,
                                           UIntPtr tipTextLength)
        {
            try
            {
                LoginWrapper w = Resolve(user);
                EventKickOff e = w == null ? null : w.m_kickOff.Subscribers;
                if (e == null)
                    return NativeMethods.Handled;
                string u = HostText.Read(uid, uidLength);
                string tip = HostText.Read(tipText, tipTextLength);
                return w.Raise(() => e(u, type, tip));
            }
            catch
            {
                return NativeMethods.HandlerFailed;
            }
        }

        private static int OnLoginFailedNative(IntPtr user, char* loginType, UIntPtr loginTypeLength,
                                               char* description, UIntPtr descriptionLength, int errorCode)
        {
            try
            {
                LoginWrapper w = Resolve(user);
                EventLoginFailed e = w == null ? null : w.m_loginFailed.Subscribers;
                if (e == null)
                    return NativeMethods.Handled;
                string type = HostText.Read(loginType, loginTypeLength);
                string d = HostText.Read(description, descriptionLength);
                return w.Raise(() => e(type, d, errorCode));
            }
            catch
            {
                return NativeMethods.HandlerFailed;
            }
        }

        private static int OnLoginSuccessNative(IntPtr user, char* loginType, UIntPtr loginTypeLength, int action,
                                                char* vqid, UIntPtr vqidLength, char* passport,
                                                UIntPtr passportLength, char* uid, UIntPtr uidLength)
        {
            try
            {
                LoginWrapper w = Resolve(user);
                EventLoginSuccess e = w == null ? null : w.m_loginSuccess.Subscribers;
                if (e == null)
                    return NativeMethods.Handled;
                string type = HostText.Read(loginType, loginTypeLength);
                string v = HostText.Read(vqid, vqidLength);
                string p = HostText.Read(passport, passportLength);
                string u = HostText.Read(uid, uidLength);
                return w.Raise(() => e(type, action, v, p, u));
            }
            catch
            {
                return NativeMethods.HandlerFailed;
            }
        }

        private static int OnSendSmsFailedNative(IntPtr user, char* desc, UIntPtr descLength, int errorCode)
        {
            try
            {
                LoginWrapper w = Resolve(user);
                EventSendSmsFailed e = w == null ? null : w.m_sendSmsFailed.Subscribers;
                if (e == null)
                    return NativeMethods.Handled;
                string d = HostText.Read(desc, descLength);
                return w.Raise(() => e(d, errorCode));
            }
            catch
            {
                return NativeMethods.HandlerFailed;
            }
        }

        private static int OnJumpUrlNative(IntPtr user, char* loginType, UIntPtr loginTypeLength, char* url,
                                           UIntPtr urlLength)
        {
            try
            {
                LoginWrapper w = Resolve(user);
                EventJumpUrl e = w == null ? null : w.m_jumpUrl.Subscribers;
                if (e == null)
                    return NativeMethods.Handled;
                string type = HostText.Read(loginType, loginTypeLength);
                string u = HostText.Read(url, urlLength);
                return w.Raise(() => e(type, u));
            }
            catch
            {
                return NativeMethods.HandlerFailed;
            }
        }

        private static int OnSdkLogMsgNative(IntPtr user, char* msg, UIntPtr msgLength)
        {
            try
            {
                LoginWrapper w = Resolve(user);
                EventSDKLogMsg e = w == null ? null : w.m_sdkLogMsg.Subscribers;
                if (e == null)
                    return NativeMethods.Handled;
                string m = HostText.Read(msg, msgLength);
                return w.Raise(() => e(m));
            }
            catch
            {
                return NativeMethods.HandlerFailed;
            }
        }
    }
}
