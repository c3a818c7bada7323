// What an awaited login or registration completed with.
namespace ZemLogin
{
    /// <summary>Which event completed an awaited login.</summary>
    public enum LoginOutcomeKind
    {
        /// <summary><see cref="LoginWrapper.OnLoginSuccess"/>.</summary>
        Succeeded,
        /// <summary><see cref="LoginWrapper.OnLoginFailed"/> (code -2: the SDK's time-out).</summary>
        Failed,
        /// <summary><see cref="LoginWrapper.OnJumpUrl"/>: the login continues on a web page.</summary>
        JumpUrl,
    }

    /// <summary>The event that completed an awaited login, with its arguments.</summary>
    public sealed class LoginOutcome
    {
        private LoginOutcome(LoginOutcomeKind kind, string? loginType)
        {
            Kind = kind;
            LoginType = loginType;
        }

        internal static LoginOutcome Success(string? loginType, int action, string? vqid, string? passport,
                                             string? uid)
        {
            return new LoginOutcome(LoginOutcomeKind.Succeeded, loginType)
            {
                Action = action,
                Vqid = vqid,
                Passport = passport,
                Uid = uid,
            };
        }

        internal static LoginOutcome Failure(string? loginType, string? description, int code)
        {
            return new LoginOutcome(LoginOutcomeKind.Failed, loginType) { Description = description, Code = code };
        }

        internal static LoginOutcome Jump(string? loginType, string? url)
        {
            return new LoginOutcome(LoginOutcomeKind.JumpUrl, loginType) { Url = url };
        }

        /// <summary>Which event it was.</summary>
        public LoginOutcomeKind Kind { get; }

        /// <summary>The login type of the event (the one awaited).</summary>
        public string? LoginType { get; }

        /// <summary>With <see cref="LoginOutcomeKind.Succeeded"/>: the SDK's action (0).</summary>
        public int Action { get; private set; }

        /// <summary>With <see cref="LoginOutcomeKind.Succeeded"/>: the account's vqid; else null.</summary>
        public string? Vqid { get; private set; }

        /// <summary>With <see cref="LoginOutcomeKind.Succeeded"/>: the account's passport; else null.</summary>
        public string? Passport { get; private set; }

        /// <summary>With <see cref="LoginOutcomeKind.Succeeded"/>: the account's uid; else null.</summary>
        public string? Uid { get; private set; }

        /// <summary>With <see cref="LoginOutcomeKind.Failed"/>: the reason; else null.</summary>
        public string? Description { get; private set; }

        /// <summary>With <see cref="LoginOutcomeKind.Failed"/>: the server's code, -2 for the SDK's time-out; else 0.</summary>
        public int Code { get; private set; }

        /// <summary>With <see cref="LoginOutcomeKind.JumpUrl"/>: the web page; else null.</summary>
        public string? Url { get; private set; }
    }

    /// <summary>The event that completed an awaited registration, with its arguments.</summary>
    public sealed class RegisterOutcome
    {
        internal RegisterOutcome(bool succeeded, string? uid, string? description, int code)
        {
            Succeeded = succeeded;
            Uid = uid;
            Description = description;
            Code = code;
        }

        /// <summary>True for <see cref="LoginWrapper.OnRegisterSuccess"/>, false for
        /// <see cref="LoginWrapper.OnRegisterFailed"/>.</summary>
        public bool Succeeded { get; }

        /// <summary>When it succeeded: the new account's uid; else null.</summary>
        public string? Uid { get; }

        /// <summary>When it failed: the reason; else null.</summary>
        public string? Description { get; }

        /// <summary>When it failed: the SDK's code, or the bridge's -3 for a refused password; else 0.</summary>
        public int Code { get; }
    }
}
