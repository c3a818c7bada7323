// The subscriber types of LoginWrapper's eleven events, named as in the C++
// API (zemlogin/events.h). Every text argument may be null: the bridge passes
// an absent text as null and an empty one as "".
namespace ZemLogin
{
    /// <summary>Subscriber of <see cref="LoginWrapper.OnEventWSSeted"/>.</summary>
    /// <param name="bConnected">The connection state given to <see cref="LoginWrapper.SetCurrentNetStatus"/>.</param>
    public delegate void EventWSSeted(bool bConnected);

    /// <summary>Subscriber of <see cref="LoginWrapper.OnSendToServer"/>: a packet the host carries to the server.</summary>
    /// <param name="reqId">The id to answer with in <see cref="LoginWrapper.ServerSendToLoginSdk"/>.</param>
    /// <param name="data">The packet.</param>
    public delegate void EventLoginSendToServer(ulong reqId, string? data);

    /// <summary>Subscriber of <see cref="LoginWrapper.OnAnonymousLoginFinish"/>.</summary>
    /// <param name="uid">The anonymous account's uid.</param>
    public delegate void EventAnonymousLoginFinish(string? uid);

    /// <summary>Subscriber of <see cref="LoginWrapper.OnRegisterFailed"/>.</summary>
    /// <param name="desc">The reason, as the SDK or the bridge words it.</param>
    /// <param name="code">The SDK's code, or the bridge's -3 for a password it refused.</param>
    public delegate void EventRegisterFailed(string? desc, int code);

    /// <summary>Subscriber of <see cref="LoginWrapper.OnRegisterSuccess"/>.</summary>
    /// <param name="uid">The new account's uid.</param>
    public delegate void EventRegisterSuccess(string? uid);

    /// <summary>Subscriber of <see cref="LoginWrapper.OnKickOff"/>.</summary>
    /// <param name="uid">The account signed in elsewhere.</param>
    /// <param name="type">The SDK's kind of kick-off, passed on.</param>
    /// <param name="tipText">The text to show the user.</param>
    public delegate void EventKickOff(string? uid, int type, string? tipText);

    /// <summary>Subscriber of <see cref="LoginWrapper.OnLoginFailed"/>.</summary>
    /// <param name="loginType">The login's type tag ("UP_Login", "Mobile_Login", ...).</param>
    /// <param name="description">The reason, as the SDK words it.</param>
    /// <param name="code">The server's code; -2 when the login timed out.</param>
    public delegate void EventLoginFailed(string? loginType, string? description, int code);

    /// <summary>Subscriber of <see cref="LoginWrapper.OnLoginSuccess"/>.</summary>
    /// <param name="loginType">The login's type tag ("UP_Login", "Mobile_Login", ...).</param>
    /// <param name="action">The SDK's action of the login (0).</param>
    /// <param name="vqid">The account's vqid.</param>
    /// <param name="passport">The account's passport.</param>
    /// <param name="uid">The account's uid.</param>
    public delegate void EventLoginSuccess(string? loginType, int action, string? vqid, string? passport, string? uid);

    /// <summary>Subscriber of <see cref="LoginWrapper.OnSendSmsFailed"/>.</summary>
    /// <param name="desc">The reason, as the SDK words it.</param>
    /// <param name="code">The server's code.</param>
    public delegate void EventSendSmsFailed(string? desc, int code);

    /// <summary>Subscriber of <see cref="LoginWrapper.OnJumpUrl"/>.</summary>
    /// <param name="loginType">The login's type tag.</param>
    /// <param name="url">The web page the login continues on.</param>
    public delegate void EventJumpUrl(string? loginType, string? url);

    /// <summary>Subscriber of <see cref="LoginWrapper.OnSDKLogMsg"/>.</summary>
    /// <param name="msg">The log line.</param>
    public delegate void EventSDKLogMsg(string? msg);
}
