// The floors: what a native thread delivering an event to C# costs at the
// least. Each is an UnmanagedCallersOnly function with the bridge handler's
// parameters that makes the event's strings and calls a delegate with them.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZemLogin.Bench
{
    internal static unsafe class Floors
    {
        internal static EventSDKLogMsg? LogSubscriber;
        internal static EventLoginSuccess? LoginSubscriber;

        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
        private static int OnLog(IntPtr user, char* text, nuint length)
        {
            LogSubscriber!(new string(text, 0, (int)length));
            return 0;
        }

        [UnmanagedCallersOnly(CallConvs = [typeof(CallConvCdecl)])]
        private static int OnLoginSuccess(IntPtr user, char* loginType, nuint loginTypeLength, int action, char* vqid,
                                          nuint vqidLength, char* passport, nuint passportLength, char* uid,
                                          nuint uidLength)
        {
            LoginSubscriber!(new string(loginType, 0, (int)loginTypeLength), action,
                             new string(vqid, 0, (int)vqidLength), new string(passport, 0, (int)passportLength),
                             new string(uid, 0, (int)uidLength));
            return 0;
        }

        internal static IntPtr Log => (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, char*, nuint, int>)&OnLog;

        internal static IntPtr Login =>
            (IntPtr)(delegate* unmanaged[Cdecl]<IntPtr, char*, nuint, int, char*, nuint, char*, nuint, char*, nuint, int>)
                &OnLoginSuccess;
    }
}
