// LoginWrapper's events: .NET events over the bridge's one-handler-per-kind
// callbacks (NativeHandlers). Subscribers run in subscription order; one that
// throws ends that raise: the later subscribers are not called for it, and the
// next raise calls every subscriber again. Raised by a call of the host's
// (SetCurrentNetStatus, the sink's entry points), the exception leaves that
// call unchanged; raised by the SDK, it goes no further (the bridge writes one
// debug line naming the callback).
using System;

namespace ZemLogin
{
    public sealed partial class LoginWrapper
    {
        /// <summary>The connection state given to <see cref="SetCurrentNetStatus"/>,
        /// raised on the thread that called it, or posted to <see cref="EventContext"/> when
        /// one is set (spelled as the SDK's host interface spells it).</summary>
        public event EventWSSeted? OnEventWSSeted
        {
            add { m_events.WsSeted.Add(value, this); }
            remove { m_events.WsSeted.Remove(value, this); }
        }

        /// <summary>A packet of the SDK that the host carries to the server; raised on
        /// the SDK's thread, or posted to <see cref="EventContext"/> when one is set. Answer
        /// with <see cref="ServerSendToLoginSdk"/> and the same id.</summary>
        public event EventLoginSendToServer? OnSendToServer
        {
            add { m_events.SendToServer.Add(value, this); }
            remove { m_events.SendToServer.Remove(value, this); }
        }

        /// <summary>An anonymous login finished; raised on the SDK's thread, or
        /// posted to <see cref="EventContext"/> when one is set.</summary>
        public event EventAnonymousLoginFinish? OnAnonymousLoginFinish
        {
            add { m_events.AnonymousLoginFinish.Add(value, this); }
            remove { m_events.AnonymousLoginFinish.Remove(value, this); }
        }

        /// <summary>A registration failed; raised on the SDK's thread (on the caller's for a
        /// refused password), or posted to <see cref="EventContext"/> when one is set.</summary>
        public event EventRegisterFailed? OnRegisterFailed
        {
            add { m_events.RegisterFailed.Add(value, this); }
            remove { m_events.RegisterFailed.Remove(value, this); }
        }

        /// <summary>A registration succeeded; raised on the SDK's thread, or
        /// posted to <see cref="EventContext"/> when one is set.</summary>
        public event EventRegisterSuccess? OnRegisterSuccess
        {
            add { m_events.RegisterSuccess.Add(value, this); }
            remove { m_events.RegisterSuccess.Remove(value, this); }
        }

        /// <summary>The account was signed in elsewhere; raised on the SDK's thread, or
        /// posted to <see cref="EventContext"/> when one is set.</summary>
        public event EventKickOff? OnKickOff
        {
            add { m_events.KickOff.Add(value, this); }
            remove { m_events.KickOff.Remove(value, this); }
        }

        /// <summary>A login failed or timed out; raised on the SDK's thread, or
        /// posted to <see cref="EventContext"/> when one is set.</summary>
        public event EventLoginFailed? OnLoginFailed
        {
            add { m_events.LoginFailed.Add(value, this); }
            remove { m_events.LoginFailed.Remove(value, this); }
        }

        /// <summary>A login succeeded; raised on the SDK's thread, or
        /// posted to <see cref="EventContext"/> when one is set.</summary>
        public event EventLoginSuccess? OnLoginSuccess
        {
            add { m_events.LoginSuccess.Add(value, this); }
            remove { m_events.LoginSuccess.Remove(value, this); }
        }

        /// <summary>An SMS code could not be sent; raised on the SDK's thread, or
        /// posted to <see cref="EventContext"/> when one is set.</summary>
        public event EventSendSmsFailed? OnSendSmsFailed
        {
            add { m_events.SendSmsFailed.Add(value, this); }
            remove { m_events.SendSmsFailed.Remove(value, this); }
        }

        /// <summary>The login continues on a web page; raised on the SDK's thread, or
        /// posted to <see cref="EventContext"/> when one is set.</summary>
        public event EventJumpUrl? OnJumpUrl
        {
            add { m_events.JumpUrl.Add(value, this); }
            remove { m_events.JumpUrl.Remove(value, this); }
        }

        /// <summary>A log line of the SDK, or of the bridge about a dropped
        /// notification; raised on the SDK's thread, or posted to <see cref="EventContext"/> when one is set.</summary>
        public event EventSDKLogMsg? OnSDKLogMsg
        {
            add { m_events.SdkLogMsg.Add(value, this); }
            remove { m_events.SdkLogMsg.Remove(value, this); }
        }

        /// <summary>Installs or removes the native handler of one kind (under the subscription lock).
        /// A disposed wrapper keeps its subscriber lists but installs nothing.</summary>
        internal void InstallHandler(HandlerKind kind, bool on)
        {
            if (m_handle.IsClosed)
                return;
            BridgeCall call;
            try
            {
                call = m_handle.Enter();
            }
            catch (ObjectDisposedException)
            {
                return;
            }
            using (call)
            {
                IntPtr w = call.Wrapper, handler = on ? NativeHandlers.Pointer(kind) : IntPtr.Zero;
                IntPtr user = m_handle.User;
                switch (kind)
                {
                    case HandlerKind.WsSeted: NativeMethods.zemlogin_set_ws_seted_handler(w, handler, user); break;
                    case HandlerKind.SendToServer: NativeMethods.zemlogin_set_send_to_server_handler(w, handler, user); break;
                    case HandlerKind.AnonymousLoginFinish: NativeMethods.zemlogin_set_anonymous_login_finish_handler(w, handler, user); break;
                    case HandlerKind.RegisterFailed: NativeMethods.zemlogin_set_register_failed_handler(w, handler, user); break;
                    case HandlerKind.RegisterSuccess: NativeMethods.zemlogin_set_register_success_handler(w, handler, user); break;
                    case HandlerKind.KickOff: NativeMethods.zemlogin_set_kick_off_handler(w, handler, user); break;
                    case HandlerKind.LoginFailed: NativeMethods.zemlogin_set_login_failed_handler(w, handler, user); break;
                    case HandlerKind.LoginSuccess: NativeMethods.zemlogin_set_login_success_handler(w, handler, user); break;
                    case HandlerKind.SendSmsFailed: NativeMethods.zemlogin_set_send_sms_failed_handler(w, handler, user); break;
                    case HandlerKind.JumpUrl: NativeMethods.zemlogin_set_jump_url_handler(w, handler, user); break;
                    case HandlerKind.SdkLogMsg: NativeMethods.zemlogin_set_sdk_log_msg_handler(w, handler, user); break;
                }
            }
        }
    }
}
