// Loading the bridge on net8.0: NativeLibrary, and a DllImport resolver that
// hands every import of "Kelvara" the module found.
#if NET
using System;
using System.Runtime.InteropServices;

namespace ZemLogin
{
    internal static partial class BridgeLibrary
    {
        private static IntPtr s_module;

        private static bool CanPreload
        {
            get { return true; }
        }

        private static void Preload(IntPtr module)
        {
            s_module = module;
            try
            {
                NativeLibrary.SetDllImportResolver(typeof(BridgeLibrary).Assembly, Resolve);
            }
            catch (InvalidOperationException)
            {
                // The host installed a resolver for this assembly itself: its rules apply.
            }
        }

        private static IntPtr Resolve(string libraryName, System.Reflection.Assembly assembly,
                                      DllImportSearchPath? searchPath)
        {
            return libraryName == NativeMethods.Library ? s_module : IntPtr.Zero;
        }

        private static IntPtr LoadFile(string path, out string? error)
        {
            try
            {
                error = null;
                return NativeLibrary.Load(path);
            }
            catch (Exception e) when (e is DllNotFoundException || e is BadImageFormatException)
            {
                error = e.Message;
                return IntPtr.Zero;
            }
        }

        // Each name the bridge ships as, by name alone: the runtime's own search for
        // "Kelvara" would not look for the SONAME, the only name some folders hold it under.
        private static IntPtr LoadBySystemSearch(out string? error)
        {
            foreach (string name in FileNames)
            {
                if (NativeLibrary.TryLoad(name, typeof(BridgeLibrary).Assembly, null, out IntPtr module))
                {
                    error = null;
                    return module;
                }
            }
            error = "not found";
            return IntPtr.Zero;
        }
    }
}
#endif
