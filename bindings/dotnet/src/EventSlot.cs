// The subscribers of one event, and whether its native handler is installed.
using System;
using System.Threading;

namespace ZemLogin
{
    /// <summary>
    /// A kind's native handler is installed while its event has a subscriber or
    /// an awaited request holds it, and removed with the last of them, so the
    /// bridge converts an event's texts only while someone listens. Adding and
    /// removing are serialised by the wrapper's subscription lock, together
    /// with the installation; a raise reads the subscriber list without a lock.
    /// </summary>
    internal sealed class EventSlot<T> where T : Delegate
    {
        private readonly object m_lock;
        private T? m_subscribers;
        private int m_holds;

        internal EventSlot(object subscriptionLock, HandlerKind kind)
        {
            m_lock = subscriptionLock;
            Kind = kind;
        }

        internal HandlerKind Kind { get; }

        /// <summary>The subscriber list at this moment (immutable), or null.</summary>
        internal T? Subscribers
        {
            get { return Volatile.Read(ref m_subscribers); }
        }

        internal void Add(T? subscriber, LoginWrapper owner)
        {
            if (subscriber != null)
                Change(owner, subscriber, null, 0);
        }

        internal void Remove(T? subscriber, LoginWrapper owner)
        {
            if (subscriber != null)
                Change(owner, null, subscriber, 0);
        }

        /// <summary>Keeps the handler installed without a subscriber, until <see cref="Unhold"/>.</summary>
        internal void Hold(LoginWrapper owner)
        {
            Change(owner, null, null, 1);
        }

        internal void Unhold(LoginWrapper owner)
        {
            Change(owner, null, null, -1);
        }

        private bool IsListening
        {
            get { return m_subscribers != null || m_holds > 0; }
        }

        // Every change of the listeners goes through here, so that the handler is
        // installed or removed under the same lock as the change that decides it.
        private void Change(LoginWrapper owner, T? added, T? removed, int holds)
        {
            lock (m_lock)
            {
                bool wasListening = IsListening;
                if (added != null)
                    Volatile.Write(ref m_subscribers, (T)Delegate.Combine(m_subscribers, added));
                if (removed != null)
                    Volatile.Write(ref m_subscribers, (T?)Delegate.Remove(m_subscribers, removed));
                m_holds += holds;
                if (IsListening != wasListening)
                    owner.InstallHandler(Kind, IsListening);
            }
        }
    }
}
