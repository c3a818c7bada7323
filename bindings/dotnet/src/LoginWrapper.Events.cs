// LoginWrapper's events (declared in Events.g.cs): .NET events over the
// bridge's one-handler-per-kind callbacks (NativeHandlers). Subscribers run in subscription order; one that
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
                IntPtr handler = on ? NativeHandlers.Pointer(kind) : IntPtr.Zero;
                NativeMethods.SetHandler(kind, call.Wrapper, handler, m_handle.User);
            }
        }
    }
}
