// The delivery rows of tests/deliveries/deliveries.txt, copied beside the suite,
// read as the file's header describes them: what is delivered on which channel,
// and the events the host hears of it.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using System.Text.RegularExpressions;

namespace ZemLogin.Tests
{
    internal sealed class DeliveryRow
    {
        public string Name = "";
        public string Channel = "notification";
        public string? Data; // null: a null pointer
        public bool Ansi; // the text is to be put in the ANSI code page first
        public uint Number;
        public ulong Id;
        public readonly List<string> Heard = new List<string>();
        public readonly List<string> Otherwise = new List<string>();
        public string? Lacks;

        /// <summary>The events the row says are heard: its otherwise lines where the
        /// ANSI code page cannot hold the letters of its heard lines.</summary>
        public List<string> Expected()
        {
            return Otherwise.Count > 0 && !Heard.All(TestPlatform.AnsiHolds) ? Otherwise : Heard;
        }

        /// <summary>Whether <paramref name="line"/> matches <paramref name="pattern"/>, where a * stands for any run of characters.</summary>
        public static bool Matches(string line, string pattern)
        {
            string expression = "^" + string.Join(".*", pattern.Split('*').Select(Regex.Escape)) + "$";
            return Regex.IsMatch(line, expression, RegexOptions.Singleline);
        }
    }

    internal static class DeliveryRows
    {
        public static readonly string FilePath = Path.Combine(AppContext.BaseDirectory, "deliveries.txt");

        /// <summary>Every row of the file, in its order.</summary>
        public static List<DeliveryRow> All()
        {
            var rows = new List<DeliveryRow>();
            int number = 0;
            foreach (string line in File.ReadAllLines(FilePath, new UTF8Encoding(false)))
            {
                ++number;
                if (line.Length == 0 || line[0] == '#')
                    continue;
                int space = line.IndexOf(' ');
                string key = space < 0 ? line : line.Substring(0, space);
                string value = space < 0 ? "" : line.Substring(space + 1);
                if (key == "case")
                {
                    rows.Add(new DeliveryRow { Name = value });
                    continue;
                }
                if (rows.Count == 0)
                    throw new InvalidDataException(FilePath + ":" + number + ": a line before the first case");
                DeliveryRow row = rows[rows.Count - 1];
                switch (key)
                {
                    case "channel": row.Channel = value; break;
                    case "data": row.Data = value; break;
                    case "ansi": row.Data = value; row.Ansi = true; break;
                    case "number": row.Number = unchecked((uint)int.Parse(value)); break;
                    case "id": row.Id = ulong.Parse(value); break;
                    case "heard": row.Heard.Add(value); break;
                    case "otherwise": row.Otherwise.Add(value); break;
                    case "lacks": row.Lacks = value; break;
                    default:
                        throw new InvalidDataException(FilePath + ":" + number + ": '" + key + "' is not a key of a delivery row");
                }
            }
            return rows;
        }
    }
}
