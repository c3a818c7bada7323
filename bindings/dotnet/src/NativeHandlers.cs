// The bridge's handlers: one static function per handler kind, with the
// parameters of its zemlogin_*_handler type. On net8.0 each is an
// UnmanagedCallersOnly function whose address is handed to the bridge; on
// netstandard2.0 a delegate of it is held in a static field for the life of
// the process. Either way nothing native code may call is ever collected.
//
// Each handler copies its text arguments, finds the wrapper's events through
// `user`, marks the thread as inside the wrapper's callback, tells the awaited
// requests, and raises the event. No exception leaves a handler: it reports
// ZEMLOGIN_HANDLER_FAILED instead, and keeps the exception for the host's own
// call that raised it, if any; raised by the SDK, the bridge writes its debug line.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZemLogin
{
    internal static unsafe partial class NativeHandlers
    {
        /// <summary>The function to install for <paramref name="kind"/>.</summary>
        internal static IntPtr Pointer(HandlerKind kind)
        {
            return s_pointers[(int)kind];
        }

        // A text argument as the bridge passes it, read only inside the handler's barrier.
        private readonly struct NativeText
        {
            private readonly char* m_text;
            private readonly nuint m_length;

            internal NativeText(char* text, nuint length)
            {
                m_text = text;
                m_length = length;
            }

            internal string? Read()
            {
                return HostText.Read(m_text, m_length);
            }
        }

        // What the raise throws is also kept for the host's own call in progress
        // on this thread that raised it, if any (KeptException).
        private static int Deliver<TArgs>(IntPtr user, TArgs args, Action<WrapperEvents, TArgs> deliver)
        {
            WrapperEvents? events = null;
            try
            {
                events = WrapperEvents.Resolve(user);
                if (events == null)
                    return NativeMethods.Handled;  // the wrapper became unreachable: dropped
                using (events.EnterCallback())
                    deliver(events, args);
                return NativeMethods.Handled;
            }
            catch (Exception error)
            {
                if (events != null)
                    KeptException.Keep(user, error);
                return NativeMethods.HandlerFailed;
            }
        }

#if NET
        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
#endif
        private static int OnWsSeted(IntPtr user, int connected)
        {
            return Deliver(user, connected != 0, static (events, isConnected) =>
            {
                EventWSSeted? e = events.WsSeted.Subscribers;
                if (e != null)
                    events.Raise(e, isConnected, static (s, connected) => s(connected));
            });
        }

#if NET
        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
#endif
        private static int OnSendToServer(IntPtr user, ulong requestId, char* data, nuint dataLength)
        {
            return Deliver(user, (requestId, new NativeText(data, dataLength)), static (events, a) =>
            {
                string? text = a.Item2.Read();
                EventLoginSendToServer? e = events.SendToServer.Subscribers;
                if (e != null)
                    events.Raise(e, (a.requestId, text), static (s, r) => s(r.requestId, r.text));
            });
        }

#if NET
        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
#endif
        private static int OnAnonymousLoginFinish(IntPtr user, char* uid, nuint uidLength)
        {
            return Deliver(user, new NativeText(uid, uidLength), static (events, a) =>
            {
                string? u = a.Read();
                EventAnonymousLoginFinish? e = events.AnonymousLoginFinish.Subscribers;
                if (e != null)
                    events.Raise(e, u, static (s, uid) => s(uid));
            });
        }

#if NET
        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
#endif
        private static int OnRegisterFailed(IntPtr user, char* desc, nuint descLength, int errorCode)
        {
            return Deliver(user, (new NativeText(desc, descLength), errorCode), static (events, a) =>
            {
                string? d = a.Item1.Read();
                events.Pending.RegisterFailed(d, a.errorCode);
                EventRegisterFailed? e = events.RegisterFailed.Subscribers;
                if (e != null)
                    events.Raise(e, (d, a.errorCode), static (s, r) => s(r.d, r.errorCode));
            });
        }

#if NET
        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
#endif
        private static int OnRegisterSuccess(IntPtr user, char* uid, nuint uidLength)
        {
            return Deliver(user, new NativeText(uid, uidLength), static (events, a) =>
            {
                string? u = a.Read();
                events.Pending.RegisterSucceeded(u);
                EventRegisterSuccess? e = events.RegisterSuccess.Subscribers;
                if (e != null)
                    events.Raise(e, u, static (s, uid) => s(uid));
            });
        }

#if NET
        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
#endif
        private static int OnKickOff(IntPtr user, char* uid, nuint uidLength, int type, char* tipText,
                                     nuint tipTextLength)
        {
            return Deliver(user, (new NativeText(uid, uidLength), type, new NativeText(tipText, tipTextLength)),
                           static (events, a) =>
                           {
                               string? u = a.Item1.Read(), tip = a.Item3.Read();
                               EventKickOff? e = events.KickOff.Subscribers;
                               if (e != null)
                                   events.Raise(e, (u, a.type, tip), static (s, r) => s(r.u, r.type, r.tip));
                           });
        }

#if NET
        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
#endif
        private static int OnLoginFailed(IntPtr user, char* loginType, nuint loginTypeLength, char* description,
                                         nuint descriptionLength, int errorCode)
        {
            return Deliver(user, (new NativeText(loginType, loginTypeLength),
                                  new NativeText(description, descriptionLength), errorCode),
                           static (events, a) =>
                           {
                               string? type = a.Item1.Read(), d = a.Item2.Read();
                               events.Pending.LoginFailed(type, d, a.errorCode);
                               EventLoginFailed? e = events.LoginFailed.Subscribers;
                               if (e != null)
                                   events.Raise(e, (type, d, a.errorCode), static (s, r) => s(r.type, r.d, r.errorCode));
                           });
        }

#if NET
        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
#endif
        private static int OnLoginSuccess(IntPtr user, char* loginType, nuint loginTypeLength, int action, char* vqid,
                                          nuint vqidLength, char* passport, nuint passportLength, char* uid,
                                          nuint uidLength)
        {
            return Deliver(user, (new NativeText(loginType, loginTypeLength), action, new NativeText(vqid, vqidLength),
                                  new NativeText(passport, passportLength), new NativeText(uid, uidLength)),
                           static (events, a) =>
                           {
                               string? type = a.Item1.Read(), v = a.Item3.Read(), p = a.Item4.Read(),
                                       u = a.Item5.Read();
                               events.Pending.LoginSucceeded(type, a.action, v, p, u);
                               EventLoginSuccess? e = events.LoginSuccess.Subscribers;
                               if (e != null)
                                   events.Raise(e, (type, a.action, v, p, u), static (s, r) => s(r.type, r.action, r.v, r.p, r.u));
                           });
        }

#if NET
        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
#endif
        private static int OnSendSmsFailed(IntPtr user, char* desc, nuint descLength, int errorCode)
        {
            return Deliver(user, (new NativeText(desc, descLength), errorCode), static (events, a) =>
            {
                string? d = a.Item1.Read();
                EventSendSmsFailed? e = events.SendSmsFailed.Subscribers;
                if (e != null)
                    events.Raise(e, (d, a.errorCode), static (s, r) => s(r.d, r.errorCode));
            });
        }

#if NET
        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
#endif
        private static int OnJumpUrl(IntPtr user, char* loginType, nuint loginTypeLength, char* url, nuint urlLength)
        {
            return Deliver(user, (new NativeText(loginType, loginTypeLength), new NativeText(url, urlLength)),
                           static (events, a) =>
                           {
                               string? type = a.Item1.Read(), u = a.Item2.Read();
                               events.Pending.JumpUrl(type, u);
                               EventJumpUrl? e = events.JumpUrl.Subscribers;
                               if (e != null)
                                   events.Raise(e, (type, u), static (s, r) => s(r.type, r.u));
                           });
        }

#if NET
        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
#endif
        private static int OnSdkLogMsg(IntPtr user, char* msg, nuint msgLength)
        {
            return Deliver(user, new NativeText(msg, msgLength), static (events, a) =>
            {
                string? m = a.Read();
                EventSDKLogMsg? e = events.SdkLogMsg.Subscribers;
                if (e != null)
                    events.Raise(e, m, static (s, text) => s(text));
            });
        }
    }
}
