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

        [Fact]
        public void ABridgeOfTheOtherBitnessIsNamedSoInTheHeadline()
        {
            // An ELF or PE header of the other bitness, as far as the loader reads it.
            bool windows = OperatingSystem.IsWindows();
            byte[] header = new byte[512];
            if (windows)
            {
                header[0] = (byte)'M';
                header[1] = (byte)'Z';
                header[0x3C] = 0x80;
                new byte[] { (byte)'P', (byte)'E', 0, 0 }.CopyTo(header, 0x80);
                BitConverter.GetBytes((ushort)(Environment.Is64BitProcess ? 0x014C : 0x8664)).CopyTo(header, 0x84);
            }
            else
            {
                new byte[] { 0x7F, (byte)'E', (byte)'L', (byte)'F', (byte)(Environment.Is64BitProcess ? 1 : 2) }
                    .CopyTo(header, 0);
            }
            string bridge = Path.Combine(m_folder, BridgeLibrary.FileNames.Last());
            File.WriteAllBytes(bridge, header);
            var failed = Assert.Throws<DllNotFoundException>(() => BridgeLibrary.Load(new[] { m_folder }, false));
            string expected = Environment.Is64BitProcess ? "is a 32-bit library, and this process is 64-bit"
                                                         : "is a 64-bit library, and this process is 32-bit";
            Assert.StartsWith("The login bridge at " + bridge + " " + expected, failed.Message);
            Assert.Contains(bridge + " (there, but it did not load: ", failed.Message);
        }

        [Theory]
        [InlineData("Unable to load shared library '/app/libKelvara.so' or one of its dependencies.\n" +
                    "/app/libKelvara.so: cannot open shared object file: No such file or directory\n" +
                    "libjsoncpp.so.25: cannot open shared object file: No such file or directory",
                    false, "/app/libKelvara.so is there, but libjsoncpp.so.25, a library it depends on, was not " +
                           "found: install libjsoncpp.so.25 or put it beside the bridge.")]
        [InlineData("/app/libKelvara.so: undefined symbol: zz\nmore", false,
                    "/app/libKelvara.so is there, but it did not load: /app/libKelvara.so: undefined symbol: zz more.")]
        [InlineData("Unable to load DLL 'C:\\app\\Kelvara.dll' or one of its dependencies: The specified module " +
                    "could not be found. (0x8007007E)", true,
                    "C:\\app\\Kelvara.dll is there, but a library, a library it depends on, was not found: install it " +
                    "or put it beside the bridge.")]
        public void AFailedLoadOfAnImageOfTheRightKindSaysWhy(string error, bool windows, string expected)
        {
            string path = windows ? "C:\\app\\Kelvara.dll" : "/app/libKelvara.so";
            var image = windows ? BridgeLoadFailure.Image.Pe64 : BridgeLoadFailure.Image.Elf64;
            Assert.Equal("The login bridge at " + expected,
                         BridgeLoadFailure.Headline(path, error, image, windows, is64BitProcess: true));
        }

        [Fact]
        public void ImagesOfTheWrongSystemOrNoImageAtAllAreNamed()
        {
            Assert.EndsWith(" is not a library.",
                            BridgeLoadFailure.Headline("x", "e", BridgeLoadFailure.Image.NotALibrary, false, true));
            Assert.Contains(" is a library for Linux, and this process runs on Windows",
                            BridgeLoadFailure.Headline("x", "e", BridgeLoadFailure.Image.Elf64, true, true));
            Assert.Contains(" is a library for Windows, and this process runs on another system",
                            BridgeLoadFailure.Headline("x", "e", BridgeLoadFailure.Image.Pe64, false, true));
            Assert.Contains(" is a library for another processor",
                            BridgeLoadFailure.Headline("x", "e", BridgeLoadFailure.Image.PeOther, true, true));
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
