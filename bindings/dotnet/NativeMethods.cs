// The bridge's C interface (include/zemlogin/zemlogin.h) as P/Invoke
// declarations. Every function and handler is cdecl; "Kelvara" resolves to
// Kelvara.dll on Windows and to libKelvara.so elsewhere.
//
// Host strings cross as a pointer to UTF-16 units and a count of units
// (size_t, here UIntPtr); a null pointer is an absent string. Query results are
// allocated by the bridge and freed with zemlogin_string_free.
using System;
using System.Runtime.ConstrainedExecution;
using System.Runtime.InteropServices;
using System.Security;

namespace ZemLogin
{
    /// <summary>The native wrapper handle: destroys the native wrapper when released.</summary>
    /// <remarks>
    /// Calls made through this handle keep it alive, so zemlogin_destroy never
    /// runs while another call on the same wrapper is in progress, and runs
    /// exactly once: from <see cref="LoginWrapper.Dispose"/> or, for a wrapper
    /// that was never disposed, from this handle's critical finalizer.
    /// </remarks>
    internal sealed class WrapperHandle : SafeHandle
    {
        // A weak handle to the managed wrapper, handed to native code as the
        // handlers' `user` pointer. Freed only after zemlogin_destroy has
        // returned, when no handler of the wrapper can be called any more.
        internal GCHandle Owner;

        private WrapperHandle() : base(IntPtr.Zero, true) { }

        public override bool IsInvalid
        {
            get { return handle == IntPtr.Zero; }
        }

        [ReliabilityContract(Consistency.WillNotCorruptState, Cer.Success)]
        protected override bool ReleaseHandle()
        {
            NativeMethods.zemlogin_destroy(handle);
            if (Owner.IsAllocated)
                Owner.Free();
            return true;
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct NativeTokenPair
    {
        public int TokenType;
        public IntPtr Token;        // freed with zemlogin_string_free
        public UIntPtr TokenLength; // in UTF-16 units
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct NativeInitResult
    {
        public int Step;
        public int Problem;
        public int BareName;
        public int LibraryBits;
        public uint ErrorCode;
        public IntPtr Path;         // each text freed with zemlogin_string_free
        public UIntPtr PathLength;
        public IntPtr ErrorText;
        public UIntPtr ErrorTextLength;
        public IntPtr Summary;
        public UIntPtr SummaryLength;
    }

    // Handler types: the first argument is the `user` pointer given at installation.
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    internal delegate int WsSetedHandler(IntPtr user, int connected);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    internal unsafe delegate int SendToServerHandler(IntPtr user, ulong requestId, char* data, UIntPtr dataLength);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    internal unsafe delegate int AnonymousLoginFinishHandler(IntPtr user, char* uid, UIntPtr uidLength);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    internal unsafe delegate int RegisterFailedHandler(IntPtr user, char* desc, UIntPtr descLength, int errorCode);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    internal unsafe delegate int RegisterSuccessHandler(IntPtr user, char* uid, UIntPtr uidLength);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    internal unsafe delegate int KickOffHandler(IntPtr user, char* uid, UIntPtr uidLength, int type,
                                                char* tipText, UIntPtr tipTextLength);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    internal unsafe delegate int LoginFailedHandler(IntPtr user, char* loginType, UIntPtr loginTypeLength,
                                                    char* description, UIntPtr descriptionLength, int errorCode);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    internal unsafe delegate int LoginSuccessHandler(IntPtr user, char* loginType, UIntPtr loginTypeLength, int action,
                                                     char* vqid, UIntPtr vqidLength, char* passport,
                                                     UIntPtr passportLength, char* uid, UIntPtr uidLength);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    internal unsafe delegate int SendSmsFailedHandler(IntPtr user, char* desc, UIntPtr descLength, int errorCode);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    internal unsafe delegate int JumpUrlHandler(IntPtr user, char* loginType, UIntPtr loginTypeLength,
                                                char* url, UIntPtr urlLength);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    internal unsafe delegate int SdkLogMsgHandler(IntPtr user, char* msg, UIntPtr msgLength);

    [SuppressUnmanagedCodeSecurity]
    internal static unsafe class NativeMethods
    {
        private const string Library = "Kelvara";
        private const CallingConvention Call = CallingConvention.Cdecl;

        internal const int Handled = 0;        // ZEMLOGIN_HANDLED
        internal const int HandlerFailed = 1;  // ZEMLOGIN_HANDLER_FAILED

        // ---- Version ----
        [DllImport(Library, CallingConvention = Call)]
        internal static extern IntPtr zemlogin_get_version(out int major, out int minor, out int patch);

        // ---- Lifetime and initialisation ----
        [DllImport(Library, CallingConvention = Call)]
        internal static extern WrapperHandle zemlogin_create();
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_destroy(IntPtr wrapper);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern int zemlogin_init_wrapper(WrapperHandle wrapper, char* version, UIntPtr versionLength,
                                                         char* appId, UIntPtr appIdLength, char* appKey,
                                                         UIntPtr appKeyLength, int isHome, int isTestEnv);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern int zemlogin_init_wrapper_ex(WrapperHandle wrapper, char* version, UIntPtr versionLength,
                                                            char* appId, UIntPtr appIdLength, char* appKey,
                                                            UIntPtr appKeyLength, int isHome, int isTestEnv,
                                                            int isUseWS);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern int zemlogin_get_last_init_result(WrapperHandle wrapper, out NativeInitResult result);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_dispose(WrapperHandle wrapper);

        // ---- Relay ----
        // The ANSI texts: LPStr is the system ANSI code page on Windows and UTF-8 under Mono elsewhere.
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_login_sdk_send_to_server(WrapperHandle wrapper, ulong requestId,
                                                                      [MarshalAs(UnmanagedType.LPStr)] string data);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_server_send_to_login_sdk(WrapperHandle wrapper, ulong requestId,
                                                                      char* data, UIntPtr dataLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_current_net_status(WrapperHandle wrapper, int isConnect, int netType,
                                                                    char* serverHost, UIntPtr serverHostLength,
                                                                    int isTestEnv);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_use_app_net_request(WrapperHandle wrapper, int isUse);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_on_sdk_log_callback(WrapperHandle wrapper,
                                                                 [MarshalAs(UnmanagedType.LPStr)] string data,
                                                                 uint length);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_login_sdk_send_to_app(WrapperHandle wrapper,
                                                                   [MarshalAs(UnmanagedType.LPStr)] string data,
                                                                   uint length);

        // ---- Requests ----
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_send_login_request(WrapperHandle wrapper, char* user, UIntPtr userLength,
                                                                char* pwd, UIntPtr pwdLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_send_login_request_ex(WrapperHandle wrapper, char* user,
                                                                   UIntPtr userLength, char* pwd, UIntPtr pwdLength,
                                                                   char* userAction, UIntPtr userActionLength,
                                                                   char* lgnExtParamJson,
                                                                   UIntPtr lgnExtParamJsonLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_send_third_login_request(WrapperHandle wrapper, int thirdType,
                                                                      char* accessCode, UIntPtr accessCodeLength,
                                                                      char* zemCode, UIntPtr zemCodeLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_send_credit_login_req(WrapperHandle wrapper, ulong uid, char* loginType,
                                                                   UIntPtr loginTypeLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_send_vq_ticket_login_request(WrapperHandle wrapper, ulong uid,
                                                                          char* token, UIntPtr tokenLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_send_mobile_login_req(WrapperHandle wrapper, char* mobile,
                                                                   UIntPtr mobileLength, char* smsCode,
                                                                   UIntPtr smsCodeLength, char* authCode,
                                                                   UIntPtr authCodeLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_send_anonymous_request(WrapperHandle wrapper);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_login_by_once_token(WrapperHandle wrapper, ulong uid, char* otp,
                                                                 UIntPtr otpLength, char* srcAppId,
                                                                 UIntPtr srcAppIdLength, char* targetAppId,
                                                                 UIntPtr targetAppIdLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_login_h5_data(WrapperHandle wrapper, char* data, UIntPtr dataLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_register(WrapperHandle wrapper, char* mobile, UIntPtr mobileLength,
                                                      char* smsCode, UIntPtr smsCodeLength, char* password,
                                                      UIntPtr passwordLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_register_send_sms(WrapperHandle wrapper, char* mobile,
                                                               UIntPtr mobileLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_send_mobile_sms(WrapperHandle wrapper, char* mobile,
                                                             UIntPtr mobileLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_kick_off(WrapperHandle wrapper, ulong uri, char* data,
                                                      UIntPtr dataLength);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_logout(WrapperHandle wrapper);

        // ---- Queries ----
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_string_free(IntPtr text);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern int zemlogin_get_otp(WrapperHandle wrapper, out NativeTokenPair pair);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern IntPtr zemlogin_get_web_token(WrapperHandle wrapper, out UIntPtr length);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern IntPtr zemlogin_get_bind_mobile_web_url(WrapperHandle wrapper, out UIntPtr length);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern IntPtr zemlogin_get_q_url_data(WrapperHandle wrapper, out UIntPtr length);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern IntPtr zemlogin_get_app_common_data(WrapperHandle wrapper, ulong uid,
                                                                   out UIntPtr length);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern IntPtr zemlogin_get_h5_info_ex(WrapperHandle wrapper, ulong uid, out UIntPtr length);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern IntPtr zemlogin_get_web_token_url(WrapperHandle wrapper, char* baseUrl,
                                                                 UIntPtr baseUrlLength, char* busiId,
                                                                 UIntPtr busiIdLength, char* domainList,
                                                                 UIntPtr domainListLength, out UIntPtr length);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern IntPtr zemlogin_get_once_login_token(WrapperHandle wrapper, out UIntPtr length);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern IntPtr zemlogin_get_union_id(WrapperHandle wrapper, ulong uid, char* develperId,
                                                            UIntPtr develperIdLength, out UIntPtr length);

        // ---- Events: a null handler removes the kind's handler ----
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_ws_seted_handler(WrapperHandle wrapper, WsSetedHandler handler,
                                                                  IntPtr user);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_send_to_server_handler(WrapperHandle wrapper,
                                                                        SendToServerHandler handler, IntPtr user);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_anonymous_login_finish_handler(
            WrapperHandle wrapper, AnonymousLoginFinishHandler handler, IntPtr user);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_register_failed_handler(WrapperHandle wrapper,
                                                                         RegisterFailedHandler handler, IntPtr user);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_register_success_handler(WrapperHandle wrapper,
                                                                          RegisterSuccessHandler handler,
                                                                          IntPtr user);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_kick_off_handler(WrapperHandle wrapper, KickOffHandler handler,
                                                                  IntPtr user);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_login_failed_handler(WrapperHandle wrapper,
                                                                      LoginFailedHandler handler, IntPtr user);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_login_success_handler(WrapperHandle wrapper,
                                                                       LoginSuccessHandler handler, IntPtr user);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_send_sms_failed_handler(WrapperHandle wrapper,
                                                                         SendSmsFailedHandler handler, IntPtr user);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_jump_url_handler(WrapperHandle wrapper, JumpUrlHandler handler,
                                                                  IntPtr user);
        [DllImport(Library, CallingConvention = Call)]
        internal static extern void zemlogin_set_sdk_log_msg_handler(WrapperHandle wrapper, SdkLogMsgHandler handler,
                                                                     IntPtr user);
    }
}
