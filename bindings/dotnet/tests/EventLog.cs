// Subscribes to every event of a wrapper and keeps one readable line per raise.
using System.Collections.Generic;

namespace ZemLogin.Tests
{
    internal sealed class EventLog
    {
        private readonly List<string> m_lines = new List<string>();

        public EventLog(LoginWrapper wrapper)
        {
            wrapper.OnEventWSSeted += connected => Add("OnEventWSSeted(" + (connected ? "true" : "false") + ")");
            wrapper.OnSendToServer += (id, data) => Add("OnSendToServer(" + id + ", " + Show(data) + ")");
            wrapper.OnAnonymousLoginFinish += uid => Add("OnAnonymousLoginFinish(" + Show(uid) + ")");
            wrapper.OnRegisterFailed += (desc, code) => Add("OnRegisterFailed(" + Show(desc) + ", " + code + ")");
            wrapper.OnRegisterSuccess += uid => Add("OnRegisterSuccess(" + Show(uid) + ")");
            wrapper.OnKickOff += (uid, type, tip) =>
                Add("OnKickOff(" + Show(uid) + ", " + type + ", " + Show(tip) + ")");
            wrapper.OnLoginFailed += (type, desc, code) =>
                Add("OnLoginFailed(" + Show(type) + ", " + Show(desc) + ", " + code + ")");
            wrapper.OnLoginSuccess += (type, action, vqid, passport, uid) =>
                Add("OnLoginSuccess(" + Show(type) + ", " + action + ", " + Show(vqid) + ", " + Show(passport) + ", " +
                    Show(uid) + ")");
            wrapper.OnSendSmsFailed += (desc, code) => Add("OnSendSmsFailed(" + Show(desc) + ", " + code + ")");
            wrapper.OnJumpUrl += (type, url) => Add("OnJumpUrl(" + Show(type) + ", " + Show(url) + ")");
            wrapper.OnSDKLogMsg += msg => Add("OnSDKLogMsg(" + Show(msg) + ")");
        }

        // "<null>" for an absent string, so that absent and empty stay apart.
        public static string Show(string? text)
        {
            return text ?? "<null>";
        }

        // The lines heard since the last Take.
        public List<string> Take()
        {
            lock (m_lines)
            {
                var lines = new List<string>(m_lines);
                m_lines.Clear();
                return lines;
            }
        }

        private void Add(string line)
        {
            lock (m_lines)
                m_lines.Add(line);
        }
    }
}
