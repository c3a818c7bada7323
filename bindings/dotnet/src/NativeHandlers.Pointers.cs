// The addresses of the handlers in NativeHandlers, in HandlerKind order. Each
// line also checks, at compile time, that the handler has its kind's signature.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZemLogin
{
    internal static unsafe partial class NativeHandlers
    {
#if NET
        private static readonly IntPtr[] s_pointers =
        [
            (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, int, int>)&OnWsSeted,
            (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, ulong, char*, nuint, int>)&OnSendToServer,
            (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, char*, nuint, int>)&OnAnonymousLoginFinish,
            (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, char*, nuint, int, int>)&OnRegisterFailed,
            (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, char*, nuint, int>)&OnRegisterSuccess,
            (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, char*, nuint, int, char*, nuint, int>)&OnKickOff,
            (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, char*, nuint, char*, nuint, int, int>)&OnLoginFailed,
            (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, char*, nuint, int, char*, nuint, char*, nuint, char*, nuint, int>)
                &OnLoginSuccess,
            (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, char*, nuint, int, int>)&OnSendSmsFailed,
            (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, char*, nuint, char*, nuint, int>)&OnJumpUrl,
            (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, char*, nuint, int>)&OnSdkLogMsg,
        ];
#else
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        private delegate int IntHandler(IntPtr user, int value);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        private delegate int PacketHandler(IntPtr user, ulong requestId, char* data, nuint dataLength);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        private delegate int TextHandler(IntPtr user, char* text, nuint textLength);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        private delegate int TextCodeHandler(IntPtr user, char* text, nuint textLength, int code);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        private delegate int TextCodeTextHandler(IntPtr user, char* text, nuint textLength, int code, char* other,
                                                 nuint otherLength);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        private delegate int TextTextCodeHandler(IntPtr user, char* text, nuint textLength, char* other,
                                                 nuint otherLength, int code);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        private delegate int LoginSuccessHandler(IntPtr user, char* loginType, nuint loginTypeLength, int action,
                                                 char* vqid, nuint vqidLength, char* passport, nuint passportLength,
                                                 char* uid, nuint uidLength);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        private delegate int TextTextHandler(IntPtr user, char* text, nuint textLength, char* other,
                                             nuint otherLength);

        // Held here for the life of the process: native code may call any of them at any time.
        private static readonly Delegate[] s_delegates =
        [
            new IntHandler(OnWsSeted),
            new PacketHandler(OnSendToServer),
            new TextHandler(OnAnonymousLoginFinish),
            new TextCodeHandler(OnRegisterFailed),
            new TextHandler(OnRegisterSuccess),
            new TextCodeTextHandler(OnKickOff),
            new TextTextCodeHandler(OnLoginFailed),
            new LoginSuccessHandler(OnLoginSuccess),
            new TextCodeHandler(OnSendSmsFailed),
            new TextTextHandler(OnJumpUrl),
            new TextHandler(OnSdkLogMsg),
        ];

        private static readonly IntPtr[] s_pointers = Array.ConvertAll(s_delegates, Marshal.GetFunctionPointerForDelegate);
#endif
    }
}
