// LoginWrapper's requests: each hands the SDK one request on the calling
// thread, and its outcome arrives later as an event (or, for the awaitable
// forms in LoginWrapper.Awaitable.cs, as a Task). A failure inside the bridge
// or the SDK throws; the six requests the bridge ends quietly (credential,
// mobile, registration, both SMS requests, logout) end an exception of the C++
// standard family without one, and throw for any other kind.
//
// The requests of the bridge's request table are generated, with their
// documentation (LoginWrapper.Requests.g.cs); this file holds those of a shape
// of their own.
namespace ZemLogin
{
    public sealed unsafe partial class LoginWrapper
    {
        /// <summary>As <see cref="SendThirdLoginRequest(int, string, string)"/> with a named provider.</summary>
        /// <param name="thirdType">The provider.</param>
        /// <param name="accessCode">The provider's access code.</param>
        /// <param name="zemCode">The operator's code; absent counts as empty.</param>
        /// <exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>
        public void SendThirdLoginRequest(ThirdLoginType thirdType, string? accessCode, string? zemCode)
        {
            SendThirdLoginRequest((int)thirdType, accessCode, zemCode);
        }
    }
}
