// What a call of LoginWrapper throws when the bridge or the SDK failed inside
// it and the call must not look as if it had succeeded.
using System;

namespace ZemLogin
{
    /// <summary>
    /// A failure of the bridge or the login SDK that reached the caller: an
    /// exception other than running out of memory ended the call inside the
    /// bridge. The quiet requests and the initialisations throw it only for a
    /// failure outside the C++ standard exception family (the SDK throwing an
    /// int, say): a standard exception ends them quietly.
    /// </summary>
    /// <remarks>
    /// Running out of memory is thrown as <see cref="OutOfMemoryException"/>
    /// instead, and an exception of a subscriber raised by the call itself
    /// (<see cref="LoginWrapper.OnEventWSSeted"/> inside
    /// <see cref="LoginWrapper.SetCurrentNetStatus"/>, the events of the sink's
    /// entry points) as that same exception. The message is "&lt;operation&gt;: &lt;message&gt;": the
    /// bridge's C function and one English sentence of its own. It never carries
    /// an argument, an answer or the text of the original exception, which may
    /// hold credentials.
    /// </remarks>
    public sealed class BridgeFailureException : Exception
    {
        /// <summary>A failure with the message <paramref name="message"/>.</summary>
        /// <param name="message">"&lt;operation&gt;: &lt;message&gt;".</param>
        public BridgeFailureException(string message) : base(message) { }
    }
}
