// Finding and loading the bridge (Kelvara) before the first call into it.
//
// The bridge loads the SDK from its own folder, so where the bridge is loaded
// from decides where the SDK must be. It is looked for, in order, in the
// application's folder, in the folder of this assembly, and in the package
// layout below each of them (runtimes/<rid>/native, for the process's own
// runtime identifier, where a portable .NET build and the package's .NET
// Framework targets put it), under the names it ships as: Kelvara.dll on
// Windows, libKelvara.so.1 and libKelvara.so elsewhere. Last comes the
// system's own library search. When everything fails, the exception names
// every place tried and why each one failed, headed, when a file was there but
// did not load, by what is wrong with it (BridgeLoadFailure).
//
// On net8.0 the file found is handed to the runtime through a DllImport
// resolver. On netstandard2.0 under Windows (.NET Framework), the file is
// loaded by full path first, so an AnyCPU host gets the DLL of its process's
// bitness and the DllImports bind to the module already loaded; other
// runtimes of that build (Mono) search for "Kelvara" as they always do.
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
using System.Threading;

namespace ZemLogin
{
    internal static partial class BridgeLibrary
    {
        private static readonly object s_lock = new object();
        private static bool s_loaded;

        /// <summary>Loads the bridge once per process; later calls return at once.</summary>
        /// <exception cref="DllNotFoundException">The bridge was not found; the message names every place tried.</exception>
        internal static void EnsureLoaded()
        {
            if (Volatile.Read(ref s_loaded))
                return;
            lock (s_lock)
            {
                if (s_loaded)
                    return;
                if (CanPreload)
                    Preload(Load(SearchFolders(), trySystemSearch: true));
                Volatile.Write(ref s_loaded, true);
            }
        }

        /// <summary>The file names the bridge ships as on this platform, preferred first.</summary>
        internal static string[] FileNames
        {
            get
            {
                return RuntimeInformation.IsOSPlatform(OSPlatform.Windows)
                    ? new[] { "Kelvara.dll" }
                    : new[] { "libKelvara.so.1", "libKelvara.so" };
            }
        }

        /// <summary>The runtime identifier of this process, as the package's runtimes folders name it.</summary>
        internal static string RuntimeIdentifier
        {
            get
            {
                string os = RuntimeInformation.IsOSPlatform(OSPlatform.Windows) ? "win"
                          : RuntimeInformation.IsOSPlatform(OSPlatform.OSX) ? "osx"
                          : "linux";
                return os + "-" + RuntimeInformation.ProcessArchitecture.ToString().ToLowerInvariant();
            }
        }

        /// <summary>The folders searched before the system's search: the application's, then this assembly's.</summary>
        internal static List<string> SearchFolders()
        {
            var folders = new List<string>();
            AddFolder(folders, AppContext.BaseDirectory);
            string assembly = AssemblyLocation();
            if (assembly.Length > 0)
                AddFolder(folders, Path.GetDirectoryName(assembly));
            return folders;
        }

        // "" in a single-file or native-AOT application, whose own folder is then the
        // application's, already searched. The attribute travels in the assembly, so
        // the consumer's trimming and AOT analysis honour it too.
#if NET
        [System.Diagnostics.CodeAnalysis.UnconditionalSuppressMessage(
            "SingleFile", "IL3000:Avoid accessing Assembly file path when publishing as a single file",
            Justification = "An empty location is expected and skipped: the application's folder is searched first.")]
#endif
        private static string AssemblyLocation()
        {
            return typeof(BridgeLibrary).Assembly.Location;
        }

        /// <summary>Every path tried in <paramref name="folders"/>, in order: each folder
        /// itself, then its runtimes/&lt;rid&gt;/native folder.</summary>
        internal static List<string> Candidates(IEnumerable<string> folders)
        {
            var paths = new List<string>();
            foreach (string folder in folders)
            {
                foreach (string place in new[] { folder, Path.Combine(folder, "runtimes", RuntimeIdentifier, "native") })
                {
                    foreach (string name in FileNames)
                        paths.Add(Path.Combine(place, name));
                }
            }
            return paths;
        }

        /// <summary>
        /// Loads the first candidate of <paramref name="folders"/> that loads, else,
        /// with <paramref name="trySystemSearch"/>, the bare name through the
        /// system's search.
        /// </summary>
        /// <returns>The module handle.</returns>
        /// <exception cref="DllNotFoundException">Nothing loaded; the message lists every
        /// place tried and what happened there.</exception>
        internal static IntPtr Load(IEnumerable<string> folders, bool trySystemSearch)
        {
            var tried = new List<string>();
            string? headline = null;
            foreach (string path in Candidates(folders))
            {
                if (!File.Exists(path))
                {
                    tried.Add(path + " (no such file)");
                    continue;
                }
                IntPtr module = LoadFile(path, out string? error);
                if (module != IntPtr.Zero)
                    return module;
                // The first file that is there but did not load says what to mend.
                headline ??= BridgeLoadFailure.Headline(path, error, BridgeLoadFailure.Inspect(path),
                                                        BridgeLoadFailure.OnWindows, Environment.Is64BitProcess);
                tried.Add(path + " (there, but it did not load: " + BridgeLoadFailure.OneLine(error) + ")");
            }
            if (trySystemSearch)
            {
                IntPtr module = LoadBySystemSearch(out string? error);
                if (module != IntPtr.Zero)
                    return module;
                tried.Add("the system's library search for " + string.Join(" and ", FileNames) + " (" + error + ")");
            }
            throw new DllNotFoundException(NotFoundMessage(headline, tried));
        }

        private static string NotFoundMessage(string? headline, List<string> tried)
        {
            var message = new StringBuilder(
                headline ?? ("The login bridge (" + string.Join(" or ", FileNames) + ") was not found. Put it " +
                            "beside the application, or install the ZemLogin package, whose runtimes folders hold it."));
            message.Append(" Tried:");
            foreach (string place in tried)
                message.Append(Environment.NewLine).Append("  ").Append(place);
            return message.ToString();
        }

        private static void AddFolder(List<string> folders, string? folder)
        {
            if (string.IsNullOrEmpty(folder))
                return;
            string full = Path.GetFullPath(folder!);
            foreach (string known in folders)
            {
                if (string.Equals(Path.GetFullPath(known).TrimEnd(Path.DirectorySeparatorChar),
                                  full.TrimEnd(Path.DirectorySeparatorChar), StringComparison.Ordinal))
                    return;
            }
            folders.Add(full);
        }
    }
}
