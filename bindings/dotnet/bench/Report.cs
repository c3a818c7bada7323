// The benchmark's table, with its goals, and its figures as JSON.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Text;

namespace ZemLogin.Bench
{
    internal static class Report
    {
        // Largest ratio, and whether the bridge may allocate more than the floor
        // (which makes the event's strings and nothing else).
        private static readonly Dictionary<string, (double? Ratio, bool NoMoreBytes)> s_goals = new()
        {
            ["OnSDKLogMsg from a native thread"] = (2.0, true),
            ["OnLoginSuccess from a native thread"] = (null, true),
            ["SendLoginRequestAsync round trip"] = (1.2, false),
        };

        private static string F(double value, string format)
        {
            return value.ToString(format, CultureInfo.InvariantCulture);
        }

        internal static void Print(string label, List<PairResult> results)
        {
            Console.WriteLine($".NET ({label}, {Environment.Version}): medians of {Pairs.Repetitions} repetitions; " +
                              "time per call; bytes allocated per call in the process.");
            Console.WriteLine();
            Console.WriteLine("| path | bridge | floor | ratio | goal | met | bytes bridge | bytes floor |");
            Console.WriteLine("|---|---|---|---|---|---|---|---|");
            var missed = new List<string>();
            foreach (PairResult r in results)
            {
                (double? ratio, bool noMoreBytes) = s_goals[r.Name];
                var goals = new List<string>();
                bool ok = true;
                if (ratio != null)
                {
                    goals.Add($"<= {F(ratio.Value, "0.0#")}x");
                    ok &= r.Ratio <= ratio.Value;
                }
                if (noMoreBytes)
                {
                    goals.Add("bytes <= floor's");
                    // Within half a byte: a batch's native thread costs the runtime a few objects once.
                    ok &= r.BridgeBytes <= r.FloorBytes + 0.5;
                }
                if (!ok)
                    missed.Add($"{r.Name} ({label})");
                Console.WriteLine($"| {r.Name} | {F(r.BridgeNs, "0.0")} ns | {F(r.FloorNs, "0.0")} ns | " +
                                  $"{F(r.Ratio, "0.00")}x | {string.Join(", ", goals)} | {(ok ? "yes" : "NO")} | " +
                                  $"{F(r.BridgeBytes, "0")} | {F(r.FloorBytes, "0")} |");
            }
            Console.WriteLine();
            Console.WriteLine("Goals missed: " + (missed.Count == 0 ? "none" : string.Join(", ", missed)));
        }

        internal static string Json(string label, List<PairResult> results)
        {
            var json = new StringBuilder();
            json.Append("{\"label\":\"").Append(label).Append("\",\"runtime\":\"").Append(Environment.Version)
                .Append("\",\"pairs\":[");
            json.Append(string.Join(",", results.Select(r =>
                $"{{\"name\":\"{r.Name}\",\"bridge_ns\":{F(r.BridgeNs, "R")},\"floor_ns\":{F(r.FloorNs, "R")}," +
                $"\"ratio\":{F(r.Ratio, "R")},\"bridge_bytes\":{F(r.BridgeBytes, "R")}," +
                $"\"floor_bytes\":{F(r.FloorBytes, "R")}," +
                $"\"ratios\":[{string.Join(",", r.Ratios.Select(x => F(x, "R")))}]}}")));
            json.Append("]}\n");
            return json.ToString();
        }
    }
}
