// Loading the bridge in the netstandard2.0 build. Under Windows (.NET
// Framework) the file found is loaded by full path with LoadLibraryEx, so the
// DllImports of "Kelvara" bind to that module, the bridge's own dependencies
// resolve beside it, and the bridge finds the SDK beside itself. Elsewhere
// (Mono) the runtime searches for "Kelvara" itself.
#if !NET
using System;
using System.ComponentModel;
using System.Runtime.InteropServices;

namespace ZemLogin
{
    internal static partial class BridgeLibrary
    {
        private const uint LoadWithAlteredSearchPath = 0x8;

        private static bool CanPreload
        {
            get { return RuntimeInformation.IsOSPlatform(OSPlatform.Windows); }
        }

        private static void Preload(IntPtr module)
        {
            // The module stays loaded for the life of the process.
        }

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, SetLastError = true, ExactSpelling = true)]
        private static extern IntPtr LoadLibraryExW(string fileName, IntPtr file, uint flags);

        private static IntPtr LoadFile(string path, out string? error)
        {
            IntPtr module = LoadLibraryExW(path, IntPtr.Zero, LoadWithAlteredSearchPath);
            error = module == IntPtr.Zero ? Win32Error(Marshal.GetLastWin32Error()) : null;
            return module;
        }

        private static IntPtr LoadBySystemSearch(out string? error)
        {
            IntPtr module = LoadLibraryExW(FileNames[0], IntPtr.Zero, 0);
            error = module == IntPtr.Zero ? Win32Error(Marshal.GetLastWin32Error()) : null;
            return module;
        }

        private static string Win32Error(int code)
        {
            return "error " + code + ": " + new Win32Exception(code).Message;
        }
    }
}
#endif
