// The suite's entry point on Mono: xunit's own runner, then an immediate exit
// with its result. Mono's teardown at exit can abort the process at random
// while thread-pool threads are still running, after every result has been
// printed; the result is final when the runner returns.
using System;
using System.Runtime.InteropServices;

namespace ZemLogin.Tests
{
    internal static class MonoEntryPoint
    {
        [DllImport("libc", EntryPoint = "_exit")]
        private static extern void Exit(int status);

        public static int Main(string[] args)
        {
            int result = Xunit.Runner.InProc.SystemConsole.ConsoleRunner.Run(args).GetAwaiter().GetResult();
            Console.Out.Flush();
            Console.Error.Flush();
            Exit(result);
            return result;
        }
    }
}
