// Subscribes to every event of a wrapper and keeps one readable line per raise,
// in the form of the delivery rows (tests/deliveries/deliveries.txt).
using System.Collections.Generic;

namespace ZemLogin.Tests
{
    internal sealed partial class EventLog
    {
        private readonly List<string> m_lines = new List<string>();

        // The subscriptions are made from the event table (EventLog.g.cs).
        public EventLog(LoginWrapper wrapper)
        {
            Subscribe(wrapper);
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
