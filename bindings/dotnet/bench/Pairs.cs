// A bridge path and its floor measured side by side: batches of each in turns
// (the first of a round alternates), nine repetitions, medians; allocations
// per call from the process's allocated bytes around one batch of each alone.
using System;
using System.Collections.Generic;
using System.Linq;

namespace ZemLogin.Bench
{
    /// <summary>Runs `count` calls of one side and returns their nanoseconds.</summary>
    internal delegate long Batch(long count);

    internal sealed class PairResult
    {
        public string Name { get; init; } = "";
        public double BridgeNs { get; init; }
        public double FloorNs { get; init; }
        public double Ratio { get; init; }
        public double BridgeBytes { get; init; }
        public double FloorBytes { get; init; }
        public double[] Ratios { get; init; } = Array.Empty<double>();
    }

    internal static class Pairs
    {
        internal const int Repetitions = 9;
        private const int Rounds = 4;

        internal static PairResult Measure(string name, Batch bridge, Batch floor, long batch)
        {
            // Warm-up: every tier of the JIT, and the first calls of each native thread.
            for (int i = 0; i < 3; ++i)
            {
                Checked(bridge, batch);
                Checked(floor, batch);
            }
            var bridgeNs = new double[Repetitions];
            var floorNs = new double[Repetitions];
            var ratios = new double[Repetitions];
            for (int rep = 0; rep < Repetitions; ++rep)
            {
                long b = 0, f = 0;
                for (int round = 0; round < Rounds; ++round)
                {
                    if (round % 2 == 0)
                    {
                        b += Checked(bridge, batch);
                        f += Checked(floor, batch);
                    }
                    else
                    {
                        f += Checked(floor, batch);
                        b += Checked(bridge, batch);
                    }
                }
                bridgeNs[rep] = (double)b / (Rounds * batch);
                floorNs[rep] = (double)f / (Rounds * batch);
                ratios[rep] = (double)b / f;
            }
            return new PairResult
            {
                Name = name,
                BridgeNs = Median(bridgeNs),
                FloorNs = Median(floorNs),
                Ratio = Median(ratios),
                BridgeBytes = BytesPerCall(bridge, batch),
                FloorBytes = BytesPerCall(floor, batch),
                Ratios = ratios,
            };
        }

        private static long Checked(Batch side, long count)
        {
            long ns = side(count);
            if (ns < 0)
                throw new InvalidOperationException("a call of the benchmark did not reach its handler");
            return ns;
        }

        private static double BytesPerCall(Batch side, long count)
        {
            long before = GC.GetTotalAllocatedBytes(precise: true);
            Checked(side, count);
            return (double)(GC.GetTotalAllocatedBytes(precise: true) - before) / count;
        }

        internal static double Median(IEnumerable<double> values)
        {
            double[] sorted = values.OrderBy(v => v).ToArray();
            int middle = sorted.Length / 2;
            return sorted.Length % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
        }
    }
}
