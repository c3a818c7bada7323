// A password login answered at once by the SDK, awaited or heard as an event:
// what the Task form adds to a login.
using System;
using System.Diagnostics;
using System.Threading;
using System.Threading.Tasks;

namespace ZemLogin.Bench
{
    internal static class RoundTrip
    {
        internal static long WithEvents(LoginWrapper wrapper, long count, Func<long> heardSoFar)
        {
            long heard = heardSoFar();
            var clock = Stopwatch.StartNew();
            for (long i = 0; i < count; ++i)
                wrapper.SendLoginRequest("user", "secret");
            long ns = (long)(clock.Elapsed.TotalMilliseconds * 1e6);
            return heardSoFar() - heard == count * "123".Length ? ns : -1;
        }

        internal static async Task<long> Awaited(LoginWrapper wrapper, long count)
        {
            var clock = Stopwatch.StartNew();
            for (long i = 0; i < count; ++i)
            {
                LoginOutcome outcome = await wrapper.SendLoginRequestAsync("user", "secret", Timeout.InfiniteTimeSpan);
                if (outcome.Uid != "123")
                    return -1;
            }
            return (long)(clock.Elapsed.TotalMilliseconds * 1e6);
        }
    }
}
