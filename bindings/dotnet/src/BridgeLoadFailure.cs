// Why a bridge file that exists did not load, in one sentence a host can act
// on: not a library, a library of the other bitness or system, or a library
// one of whose own dependencies is missing (named where the loader names it).
// The loader's own text follows in the list of places tried.
using System;
using System.IO;
using System.Runtime.InteropServices;
using System.Text.RegularExpressions;

namespace ZemLogin
{
    internal static class BridgeLoadFailure
    {
        /// <summary>What a file is, read from its first bytes.</summary>
        internal enum Image
        {
            Unreadable,
            NotALibrary,
            Elf32,
            Elf64,
            Pe32,
            Pe64,
            PeOther,
        }

        private const int HeaderBytes = 4096;

        // dlerror's text for a file it could not find: "libjsoncpp.so.25: cannot open shared object file".
        private static readonly Regex s_missingShared =
            new Regex(@"([^\s:'""/\\]+): cannot open shared object file", RegexOptions.CultureInvariant);

        /// <summary>Reads the ELF class or the PE machine of the file at <paramref name="path"/>.</summary>
        internal static Image Inspect(string path)
        {
            byte[] start;
            try
            {
                using FileStream file = File.OpenRead(path);
                start = new byte[Math.Min(HeaderBytes, file.Length)];
                int have = 0;
                for (int read; have < start.Length && (read = file.Read(start, have, start.Length - have)) > 0;)
                    have += read;
                Array.Resize(ref start, have);
            }
            catch (Exception e) when (e is IOException || e is UnauthorizedAccessException)
            {
                return Image.Unreadable;
            }
            return Classify(start);
        }

        internal static Image Classify(byte[] start)
        {
            if (start.Length >= 5 && start[0] == 0x7F && start[1] == (byte)'E' && start[2] == (byte)'L' &&
                start[3] == (byte)'F')
                return start[4] == 1 ? Image.Elf32 : start[4] == 2 ? Image.Elf64 : Image.NotALibrary;
            if (start.Length < 0x40 || start[0] != (byte)'M' || start[1] != (byte)'Z')
                return Image.NotALibrary;
            int pe = BitConverter.ToInt32(start, 0x3C);
            if (pe < 0 || pe > start.Length - 6 || start[pe] != (byte)'P' || start[pe + 1] != (byte)'E' ||
                start[pe + 2] != 0 || start[pe + 3] != 0)
                return Image.NotALibrary;
            int machine = start[pe + 4] | (start[pe + 5] << 8);
            return machine == 0x014C ? Image.Pe32 : machine == 0x8664 ? Image.Pe64 : Image.PeOther;
        }

        /// <summary>The headline for the bridge at <paramref name="path"/>, which exists
        /// and did not load with the loader's <paramref name="error"/>.</summary>
        internal static string Headline(string path, string? error, Image image, bool windows, bool is64BitProcess)
        {
            string at = "The login bridge at " + path;
            bool pe = image == Image.Pe32 || image == Image.Pe64 || image == Image.PeOther;
            bool elf = image == Image.Elf32 || image == Image.Elf64;
            if (image == Image.NotALibrary)
                return at + " is not a library.";
            if ((windows && elf) || (!windows && pe))
                return at + " is a library for " + (pe ? "Windows" : "Linux") + ", and this process runs on " +
                       (windows ? "Windows" : "another system") + ": it needs the bridge of " +
                       BridgeLibrary.RuntimeIdentifier + ".";
            if (image == Image.PeOther)
                return at + " is a library for another processor: this process needs the bridge of " +
                       BridgeLibrary.RuntimeIdentifier + ".";
            bool is64 = image == Image.Elf64 || image == Image.Pe64;
            if (image != Image.Unreadable && is64 != is64BitProcess)
                return at + " is a " + (is64 ? "64" : "32") + "-bit library, and this process is " +
                       (is64BitProcess ? "64" : "32") + "-bit: it needs the bridge of " +
                       BridgeLibrary.RuntimeIdentifier + " (the package's runtimes/" +
                       BridgeLibrary.RuntimeIdentifier + "/native folder).";
            string? dependency = MissingDependency(path, error, windows);
            if (dependency != null)
                return at + " is there, but " + dependency + ", a library it depends on, was not found: install " +
                       (dependency.StartsWith("a ", StringComparison.Ordinal) ? "it" : dependency) +
                       " or put it beside the bridge.";
            return at + " is there, but it did not load: " + OneLine(error).TrimEnd('.') + ".";
        }

        /// <summary>The loader's text on one line, for the list of places tried.</summary>
        internal static string OneLine(string? error)
        {
            return Regex.Replace(error ?? "no reason given", @"\s*[\r\n]+\s*", " ").Trim();
        }

        // The dependency the loader could not find: its name where the loader says
        // it (dlerror), "a library" where it only says that one is missing (Windows).
        private static string? MissingDependency(string path, string? error, bool windows)
        {
            if (error == null)
                return null;
            if (windows)
                return error.Contains("0x8007007E") || error.StartsWith("error 126:", StringComparison.Ordinal)
                    ? "a library"
                    : null;
            string own = Path.GetFileName(path);
            foreach (Match match in s_missingShared.Matches(error))
            {
                string name = match.Groups[1].Value;
                if (!string.Equals(name, own, StringComparison.Ordinal))
                    return name;
            }
            return null;
        }

        /// <summary>Whether this process runs on Windows.</summary>
        internal static bool OnWindows
        {
            get { return RuntimeInformation.IsOSPlatform(OSPlatform.Windows); }
        }
    }
}
