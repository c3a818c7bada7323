// What the SDK's threads reach of a LoginWrapper: its subscriber lists, its
// event context and its awaited requests, found through the weak handle that
// is each handler's `user` pointer. It holds no reference to the LoginWrapper
// or its native handle, so a callback in progress never keeps a dropped
// wrapper reachable: the wrapper's finalizer can always run.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Threading;

namespace ZemLogin
{
    internal sealed partial class WrapperEvents
    {
        private SynchronizationContext? m_context;

        // The wrappers whose native callbacks run on this thread right now, innermost last.
        [ThreadStatic] private static CallbackStack? t_inCallback;

        // The slots of the events are made by the constructor without arguments (Events.g.cs).
        internal WrapperEvents(SynchronizationContext? context) : this()
        {
            m_context = context;
        }

        /// <summary>Serialises subscribing, unsubscribing and the installation that goes with them.</summary>
        internal object SubscriptionLock { get; } = new object();


        /// <summary>The requests awaited through LoginWrapper's Task helpers.</summary>
        internal PendingRequests Pending { get; } = new PendingRequests();

        internal SynchronizationContext? Context
        {
            get { return Volatile.Read(ref m_context); }
            set { Volatile.Write(ref m_context, value); }
        }

        /// <summary>The events a handler's `user` pointer leads to; null once they are unreachable.</summary>
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static WrapperEvents? Resolve(IntPtr user)
        {
            return user == IntPtr.Zero ? null : GCHandle.FromIntPtr(user).Target as WrapperEvents;
        }

        /// <summary>Whether this thread is inside one of these events' native callbacks.</summary>
        internal bool IsInCallbackOnThisThread
        {
            get
            {
                CallbackStack? inCallback = t_inCallback;
                return inCallback != null && inCallback.Contains(this);
            }
        }

        /// <summary>
        /// Posts one raise of an event, its arguments already copied, to the event
        /// context when there is one, and says whether it did; when not, the
        /// handler calls the subscribers itself, inside the native callback, and
        /// what they throw reaches the handler, which reports the failure to the
        /// bridge. <paramref name="invoke"/> is a static lambda (cached by the
        /// compiler), so a raise without a context allocates nothing; a post
        /// allocates one object holding the arguments.
        /// </summary>
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal bool Posted<TSubscribers, TArgs>(TSubscribers subscribers, TArgs args,
                                                  Action<TSubscribers, TArgs> invoke)
            where TSubscribers : Delegate
        {
            SynchronizationContext? context = Context;
            if (context == null)
                return false;
            context.Post(PostedRaise<TSubscribers, TArgs>.Run,
                         new PostedRaise<TSubscribers, TArgs>(subscribers, args, invoke));
            return true;
        }

        // One raise waiting on the event context: the subscribers as they were
        // when the event arrived, and its arguments.
        private sealed class PostedRaise<TSubscribers, TArgs>
            where TSubscribers : Delegate
        {
            internal static readonly SendOrPostCallback Run = state => ((PostedRaise<TSubscribers, TArgs>)state!).Invoke();

            private readonly TSubscribers m_subscribers;
            private readonly TArgs m_args;
            private readonly Action<TSubscribers, TArgs> m_invoke;

            internal PostedRaise(TSubscribers subscribers, TArgs args, Action<TSubscribers, TArgs> invoke)
            {
                m_subscribers = subscribers;
                m_args = args;
                m_invoke = invoke;
            }

            private void Invoke()
            {
                m_invoke(m_subscribers, m_args);
            }
        }

        /// <summary>Marks this thread as inside one of these events' native callbacks until disposed.</summary>
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal CallbackScope EnterCallback()
        {
            CallbackStack inCallback = t_inCallback ??= new CallbackStack();
            inCallback.Push(this);
            return new CallbackScope(inCallback);
        }

        internal readonly struct CallbackScope : IDisposable
        {
            private readonly CallbackStack m_inCallback;

            internal CallbackScope(CallbackStack inCallback)
            {
                m_inCallback = inCallback;
            }

            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            public void Dispose()
            {
                m_inCallback.Pop();
            }
        }

        // One thread's wrappers in callback, in an array of structs: storing a
        // struct needs none of the type check that storing into an array of a
        // class does, and an event passes here twice.
        internal sealed class CallbackStack
        {
            private struct Entry
            {
                internal WrapperEvents Events;
            }

            private Entry[] m_entries = new Entry[4];
            private int m_count;

            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            internal void Push(WrapperEvents events)
            {
                if (m_count == m_entries.Length)
                    Array.Resize(ref m_entries, m_count * 2);
                m_entries[m_count++].Events = events;
            }

            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            internal void Pop()
            {
                m_entries[--m_count].Events = null!;
            }

            internal bool Contains(WrapperEvents events)
            {
                for (int i = 0; i < m_count; ++i)
                {
                    if (m_entries[i].Events == events)
                        return true;
                }
                return false;
            }
        }
    }
}
