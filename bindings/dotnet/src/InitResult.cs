// What decided the latest initialisation: the values of ZEMLOGIN_INIT_* and
// ZEMLOGIN_LIBRARY_* in zemlogin.h, named as the C++ API names them
// (zemlogin/init_result.h).
namespace ZemLogin
{
    /// <summary>The step that decided the outcome of the latest initialisation.</summary>
    public enum InitStep
    {
        /// <summary>No initialisation yet.</summary>
        NotRun = 0,
        /// <summary>The version, app id or key was null or empty; nothing was loaded.</summary>
        ArgumentMissing = 1,
        /// <summary>The SDK library did not load; see <see cref="InitResult.Problem"/>.</summary>
        LibraryNotLoaded = 2,
        /// <summary>The library lacks the SDK's factory export.</summary>
        FactoryMissing = 3,
        /// <summary>The factory returned no SDK object.</summary>
        FactoryReturnedNull = 4,
        /// <summary>The SDK refused Init; the wrapper is still bound.</summary>
        InitReturnedFalse = 5,
        /// <summary>Initialised.</summary>
        Succeeded = 6,
        /// <summary>An exception ended it (memory that ran out, say); the summary names the step.</summary>
        FailedUnexpectedly = 7,
        /// <summary>Called from inside one of the wrapper's own events, and refused.</summary>
        RefusedInsideCallback = 8,
    }

    /// <summary>Why the SDK library did not load.</summary>
    public enum LibraryProblem
    {
        /// <summary>The library loaded, or no load was tried.</summary>
        None = 0,
        /// <summary>No file at the path.</summary>
        NotFound = 1,
        /// <summary>A file, but not a library.</summary>
        NotALibrary = 2,
        /// <summary>A 64-bit library beside a 32-bit bridge, or the reverse.</summary>
        OtherBitness = 3,
        /// <summary>The library is there; one it needs is not.</summary>
        DependencyMissing = 4,
        /// <summary>Anything else: see <see cref="InitResult.ErrorCode"/> and <see cref="InitResult.ErrorText"/>.</summary>
        Other = 5,
    }

    /// <summary>What decided the latest <see cref="LoginWrapper.InitWrapper"/> or
    /// <see cref="LoginWrapper.InitWrapperEx"/>; read it after a false result. Holds no secret.</summary>
    public sealed class InitResult
    {
        internal InitResult(InitStep step, LibraryProblem problem, bool bareName, int libraryBits, string path,
                            uint errorCode, string errorText, string summary)
        {
            Step = step;
            Problem = problem;
            BareName = bareName;
            LibraryBits = libraryBits;
            Path = path;
            ErrorCode = errorCode;
            ErrorText = errorText;
            Summary = summary;
        }

        /// <summary>The step that decided the outcome.</summary>
        public InitStep Step { get; }

        /// <summary>Why the library did not load, with <see cref="InitStep.LibraryNotLoaded"/>.</summary>
        public LibraryProblem Problem { get; }

        /// <summary>The bridge's own module was not found, so the bare library name was
        /// given to the system's search (<see cref="Path"/> is then that name).</summary>
        public bool BareName { get; }

        /// <summary>32 or 64 when the load failed on a library image of that bitness; else 0.</summary>
        public int LibraryBits { get; }

        /// <summary>The SDK library path tried; "" before any load.</summary>
        public string Path { get; }

        /// <summary>The platform's error of the failing call (GetLastError on Windows); 0 for none, and on POSIX.</summary>
        public uint ErrorCode { get; }

        /// <summary>The platform's text for the error; "" for none.</summary>
        public string ErrorText { get; }

        /// <summary>One English sentence of the bridge's saying what happened.</summary>
        public string Summary { get; }
    }
}
