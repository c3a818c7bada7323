// The bridge's C interface (include/zemlogin/zemlogin.h), declared once for
// both builds: on net8.0 the P/Invoke source generator implements each
// declaration; the netstandard2.0 build turns the same lines into DllImport
// externs (ZemLogin.csproj), here and in the generated NativeMethods.*.g.cs
// beside this file. Every function and handler is cdecl.
//
// Only blittable types cross, so nothing is marshalled at run time: the
// wrapper handle is a pointer (BridgeHandle counts the calls in flight),
// host strings are a pointer to UTF-16 units with a count (size_t, here nuint;
// a null pointer is an absent string), ANSI texts are NUL-terminated bytes,
// and handlers are function pointers. Query results are allocated by the
// bridge and freed with zemlogin_string_free.
//
// Nothing outside BridgeHandle, BridgeCall and HostText calls these directly:
// every call on a wrapper runs inside a BridgeCall.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZemLogin
{
    [StructLayout(LayoutKind.Sequential)]
    internal struct NativeTokenPair
    {
        public int TokenType;
        public IntPtr Token;   // freed with zemlogin_string_free
        public nuint TokenLength;
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct NativeInitResult
    {
        public int Step;
        public int Problem;
        public int BareName;
        public int LibraryBits;
        public uint ErrorCode;
        public IntPtr Path;    // each text freed with zemlogin_string_free
        public nuint PathLength;
        public IntPtr ErrorText;
        public nuint ErrorTextLength;
        public IntPtr Summary;
        public nuint SummaryLength;
    }

    // How the calling thread's latest call that reports its failures ended
    // (zemlogin_get_last_failure); both texts are ASCII constants of the bridge.
    [StructLayout(LayoutKind.Sequential)]
    internal struct NativeFailure
    {
        public int Kind;          // ZEMLOGIN_FAILURE_*
        public IntPtr Operation;  // never freed
        public IntPtr Message;    // never freed
    }

    internal static unsafe partial class NativeMethods
    {
        /// <summary>The name every import uses; BridgeLibrary resolves it to the file it loaded.</summary>
        internal const string Library = "Kelvara";

        internal const int Handled = 0;        // ZEMLOGIN_HANDLED
        internal const int HandlerFailed = 1;  // ZEMLOGIN_HANDLER_FAILED

        // ---- Failures that reach the caller ----
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial int zemlogin_get_last_failure(NativeFailure* failure);

        // ---- Version ----
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial byte* zemlogin_get_version(int* major, int* minor, int* patch);

        // ---- Lifetime and initialisation ----
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial IntPtr zemlogin_create();
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial void zemlogin_destroy(IntPtr wrapper);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial int zemlogin_init_wrapper(IntPtr wrapper, char* version, nuint versionLength,
                                                          char* appId, nuint appIdLength, char* appKey,
                                                          nuint appKeyLength, int isHome, int isTestEnv);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial int zemlogin_init_wrapper_ex(IntPtr wrapper, char* version, nuint versionLength,
                                                             char* appId, nuint appIdLength, char* appKey,
                                                             nuint appKeyLength, int isHome, int isTestEnv,
                                                             int isUseWS);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial int zemlogin_get_last_init_result(IntPtr wrapper, NativeInitResult* result);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial void zemlogin_dispose(IntPtr wrapper);

        // ---- Relay (the data of the sink entry points is ANSI text) ----
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial void zemlogin_login_sdk_send_to_server(IntPtr wrapper, ulong requestId, byte* data);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial void zemlogin_server_send_to_login_sdk(IntPtr wrapper, ulong requestId, char* data,
                                                                       nuint dataLength);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial void zemlogin_set_current_net_status(IntPtr wrapper, int isConnect, int netType,
                                                                     char* serverHost, nuint serverHostLength,
                                                                     int isTestEnv);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial void zemlogin_set_use_app_net_request(IntPtr wrapper, int isUse);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial void zemlogin_on_sdk_log_callback(IntPtr wrapper, byte* data, uint length);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial void zemlogin_login_sdk_send_to_app(IntPtr wrapper, byte* data, uint length);

        // ---- Requests: NativeMethods.Requests.g.cs, generated from the bridge's request table ----

        // ---- Queries ----
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial void zemlogin_string_free(IntPtr text);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial int zemlogin_get_otp(IntPtr wrapper, NativeTokenPair* pair);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial IntPtr zemlogin_get_web_token(IntPtr wrapper, nuint* length);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial IntPtr zemlogin_get_bind_mobile_web_url(IntPtr wrapper, nuint* length);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial IntPtr zemlogin_get_q_url_data(IntPtr wrapper, nuint* length);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial IntPtr zemlogin_get_app_common_data(IntPtr wrapper, ulong uid, nuint* length);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial IntPtr zemlogin_get_h5_info_ex(IntPtr wrapper, ulong uid, nuint* length);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial IntPtr zemlogin_get_web_token_url(IntPtr wrapper, char* baseUrl, nuint baseUrlLength,
                                                                  char* busiId, nuint busiIdLength, char* domainList,
                                                                  nuint domainListLength, nuint* length);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial IntPtr zemlogin_get_once_login_token(IntPtr wrapper, nuint* length);
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial IntPtr zemlogin_get_union_id(IntPtr wrapper, ulong uid, char* develperId,
                                                             nuint develperIdLength, nuint* length);

        // ---- Events (their setters are in NativeMethods.Events.g.cs) ----
        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]
        internal static partial void zemlogin_set_replacement_waits(IntPtr wrapper, int waits);
    }
}
