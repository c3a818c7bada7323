// Where the binding looks for the bridge, and what it says when the bridge is
// in none of those places.
using System;
using System.IO;
using System.Linq;
using Xunit;

namespace ZemLogin.Tests
{
    public sealed class BridgeLibraryTests : IDisposable
    {
        private readonly string m_folder = Path.Combine(Path.GetTempPath(), "zemlogin-resolver-" + Guid.NewGuid());

        public BridgeLibraryTests() { Directory.CreateDirectory(m_folder); }

        public void Dispose() { Directory.Delete(m_folder, recursive: true); }

        [Fact]
        public void EachFolderIsTriedThenItsPackageLayoutUnderEveryName()
        {
            string rid = BridgeLibrary.RuntimeIdentifier;
            var expected = new[] { "app", "lib" }.SelectMany(folder => new[]
                {
                    Path.Combine(folder),
                    Path.Combine(folder, "runtimes", rid, "native"),
                })
                .SelectMany(place => BridgeLibrary.FileNames.Select(name => Path.Combine(place, name)));
            Assert.Equal(expected, BridgeLibrary.Candidates(new[] { "app", "lib" }));
            Assert.Equal(OperatingSystem.IsWindows() ? new[] { "Kelvara.dll" } : new[] { "libKelvara.so.1", "libKelvara.so" },
                         BridgeLibrary.FileNames);
            Assert.Matches(@"^(win|linux|osx)-(x86|x64|arm|arm64)$", rid);
        }

        [Fact]
        public void AMissingBridgeIsReportedWithEveryPlaceTried()
        {
            var missing = Assert.Throws<DllNotFoundException>(() => BridgeLibrary.Load(new[] { m_folder }, false));
            foreach (string path in BridgeLibrary.Candidates(new[] { m_folder }))
                Assert.Contains(path + " (no such file)", missing.Message);
            Assert.StartsWith("The login bridge (", missing.Message);
        }

        // Under Wine this test's process stops making progress (Wine's loader, asked
        // by .NET for a text file named as a DLL); Windows answers with an error.
        [Fact(Skip = "Wine's loader does not return for a file that is no library", SkipType = typeof(TestPlatform),
              SkipWhen = nameof(TestPlatform.IsWine))]
        public void AFileThatIsNoLibraryIsReportedWithTheLoadersReason()
        {
            string native = Path.Combine(m_folder, "runtimes", BridgeLibrary.RuntimeIdentifier, "native");
            Directory.CreateDirectory(native);
            string bogus = Path.Combine(native, BridgeLibrary.FileNames.Last());
            File.WriteAllText(bogus, "not a library");
            var missing = Assert.Throws<DllNotFoundException>(() => BridgeLibrary.Load(new[] { m_folder }, false));
            Assert.Contains(bogus + " (there, but it did not load: ", missing.Message);
        }

        [Fact(Skip = "the suite's bridge is found on the library path, on Linux", SkipType = typeof(TestPlatform),
              SkipWhen = nameof(TestPlatform.IsWindows))]
        public void TheBridgeInThePackageLayoutIsLoaded()
        {
            // The suite's own bridge first: a copy loaded before it would answer the
            // system's search for its SONAME, and every later wrapper would look for
            // the SDK beside the copy, in a folder this test deletes.
            BridgeLibrary.EnsureLoaded();
            string native = Path.Combine(m_folder, "runtimes", BridgeLibrary.RuntimeIdentifier, "native");
            Directory.CreateDirectory(native);
            string loaded = BridgeLibrary.SearchFolders().Concat(new[] { Environment.GetEnvironmentVariable("LD_LIBRARY_PATH") ?? "" })
                .SelectMany(folder => folder.Split(Path.PathSeparator))
                .Select(folder => Path.Combine(folder, "libKelvara.so"))
                .FirstOrDefault(File.Exists) ?? "";
            Assert.SkipWhen(loaded.Length == 0, "the suite's bridge is found on the library path, on Linux");
            File.Copy(loaded, Path.Combine(native, "libKelvara.so"));
            Assert.NotEqual(IntPtr.Zero, BridgeLibrary.Load(new[] { m_folder }, false));
        }
    }
}
