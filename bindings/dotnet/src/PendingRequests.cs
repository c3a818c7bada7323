// The requests awaited through LoginWrapper's Task helpers. The SDK's events
// carry no request id, so an outcome is matched by what it does carry: a login
// by its login type, a registration by being one. One request of a kind may be
// pending at a time; a second is refused rather than guessed at.
using System;
using System.Collections.Generic;
using System.Threading.Tasks;

namespace ZemLogin
{
    internal sealed class PendingRequests
    {
        private readonly object m_lock = new object();
        private readonly Dictionary<string, TaskCompletionSource<LoginOutcome>> m_logins =
            new Dictionary<string, TaskCompletionSource<LoginOutcome>>(StringComparer.Ordinal);
        private TaskCompletionSource<RegisterOutcome>? m_register;

        /// <summary>Registers an awaited login of <paramref name="loginType"/>.</summary>
        /// <exception cref="InvalidOperationException">One of that login type is already pending.</exception>
        internal TaskCompletionSource<LoginOutcome> AddLogin(string loginType, string operation)
        {
            var pending = new TaskCompletionSource<LoginOutcome>(TaskCreationOptions.RunContinuationsAsynchronously);
            lock (m_lock)
            {
                if (m_logins.ContainsKey(loginType))
                    throw new InvalidOperationException(
                        operation + ": a login of type \"" + loginType + "\" is already awaited, and the SDK's " +
                        "events carry nothing that would tell the outcomes of two apart");
                m_logins.Add(loginType, pending);
            }
            return pending;
        }

        internal void RemoveLogin(string loginType, TaskCompletionSource<LoginOutcome> pending)
        {
            lock (m_lock)
            {
                if (m_logins.TryGetValue(loginType, out TaskCompletionSource<LoginOutcome>? current) &&
                    current == pending)
                    m_logins.Remove(loginType);
            }
        }

        /// <summary>Registers an awaited registration.</summary>
        /// <exception cref="InvalidOperationException">One is already pending.</exception>
        internal TaskCompletionSource<RegisterOutcome> AddRegister(string operation)
        {
            var pending = new TaskCompletionSource<RegisterOutcome>(TaskCreationOptions.RunContinuationsAsynchronously);
            lock (m_lock)
            {
                if (m_register != null)
                    throw new InvalidOperationException(
                        operation + ": a registration is already awaited, and the SDK's events carry nothing " +
                        "that would tell the outcomes of two apart");
                m_register = pending;
            }
            return pending;
        }

        internal void RemoveRegister(TaskCompletionSource<RegisterOutcome> pending)
        {
            lock (m_lock)
            {
                if (m_register == pending)
                    m_register = null;
            }
        }

        internal void LoginSucceeded(string? loginType, int action, string? vqid, string? passport, string? uid)
        {
            FindLogin(loginType)?.TrySetResult(LoginOutcome.Success(loginType, action, vqid, passport, uid));
        }

        internal void LoginFailed(string? loginType, string? description, int code)
        {
            FindLogin(loginType)?.TrySetResult(LoginOutcome.Failure(loginType, description, code));
        }

        internal void JumpUrl(string? loginType, string? url)
        {
            FindLogin(loginType)?.TrySetResult(LoginOutcome.Jump(loginType, url));
        }

        internal void RegisterSucceeded(string? uid)
        {
            FindRegister()?.TrySetResult(new RegisterOutcome(true, uid, null, 0));
        }

        internal void RegisterFailed(string? description, int code)
        {
            FindRegister()?.TrySetResult(new RegisterOutcome(false, null, description, code));
        }

        /// <summary>Ends every pending request with <see cref="ObjectDisposedException"/>.</summary>
        internal void Abandon()
        {
            List<Action> endings = new List<Action>();
            lock (m_lock)
            {
                foreach (TaskCompletionSource<LoginOutcome> login in m_logins.Values)
                    endings.Add(() => login.TrySetException(new ObjectDisposedException(nameof(LoginWrapper))));
                if (m_register != null)
                {
                    TaskCompletionSource<RegisterOutcome> register = m_register;
                    endings.Add(() => register.TrySetException(new ObjectDisposedException(nameof(LoginWrapper))));
                }
            }
            foreach (Action end in endings)
                end();
        }

        private TaskCompletionSource<LoginOutcome>? FindLogin(string? loginType)
        {
            if (loginType == null)
                return null;
            lock (m_lock)
                return m_logins.TryGetValue(loginType, out TaskCompletionSource<LoginOutcome>? pending) ? pending : null;
        }

        private TaskCompletionSource<RegisterOutcome>? FindRegister()
        {
            lock (m_lock)
                return m_register;
        }
    }
}
