// The binding against the C interface as zemlogin.h declares it: every
// exported function with its parameter list, every handler kind with its
// parameters, and every ZEMLOGIN_INIT_* and ZEMLOGIN_LIBRARY_* value. A
// function, handler or value added to, changed in or dropped from the header
// fails here until the binding follows.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Text.RegularExpressions;
using Xunit;

namespace ZemLogin.Tests
{
    public class HeaderDriftTests
    {
        private static readonly Assembly Binding = typeof(LoginWrapper).Assembly;

        private static string Header(string name)
        {
            string folder = typeof(HeaderDriftTests).Assembly.GetCustomAttributes<AssemblyMetadataAttribute>()
                .Single(a => a.Key == "ZemLoginInclude").Value!;
            // Comments out, one space for any run of white space.
            string text = File.ReadAllText(Path.Combine(folder, name));
            text = Regex.Replace(text, @"/\*.*?\*/", " ", RegexOptions.Singleline);
            text = Regex.Replace(text, @"//[^\n]*", " ");
            return Regex.Replace(text, @"\\\n", " ");
        }

        private static string Squeeze(string text)
        {
            return Regex.Replace(text, @"\s+", " ").Trim();
        }

        // How the binding declares each C type: a blittable type of the same size,
        // a pointer for a pointer, IntPtr for the handle, handlers and `user`.
        private static string ManagedType(string cType)
        {
            bool borrowed = cType.Contains("const ");
            string type = Squeeze(cType.Replace("const ", "")).Replace(" *", "*");
            switch (type)
            {
                case "int32_t": return "System.Int32";
                case "uint32_t": return "System.UInt32";
                case "uint64_t": return "System.UInt64";
                case "size_t": return "System.UIntPtr";
                case "void": return "System.Void";
                case "int32_t*": return "System.Int32*";
                case "size_t*": return "System.UIntPtr*";
                case "char*": return "System.Byte*";
                // A host text is pinned in place; a text of the bridge's is its pointer
                // for HostText.TakeQueryResult and zemlogin_string_free.
                case "zemlogin_char16*": return borrowed ? "System.Char*" : "System.IntPtr";
                case "zemlogin_wrapper*":
                case "void*": return "System.IntPtr";
                case "zemlogin_init_result*": return "ZemLogin.NativeInitResult*";
                case "zemlogin_token_pair*": return "ZemLogin.NativeTokenPair*";
                case "zemlogin_failure*": return "ZemLogin.NativeFailure*";
            }
            if (Regex.IsMatch(type, @"^zemlogin_\w+_handler$"))
                return "System.IntPtr";
            throw new InvalidOperationException("no managed form known for the C type " + type);
        }

        // "type name, type name" as the binding would declare it, from a C parameter list.
        private static string ManagedParameters(string cParameters)
        {
            string list = Squeeze(cParameters);
            if (list == "void" || list.Length == 0)
                return "";
            return string.Join(", ", list.Split(',').Select(p =>
            {
                Match m = Regex.Match(p.Trim(), @"^(.*?[\s\*])(\w+)$");
                Assert.True(m.Success, "a parameter without a name: " + p);
                return ManagedType(m.Groups[1].Value) + " " + m.Groups[2].Value;
            }));
        }

        // One line per name whose header form and binding form differ.
        private static void AssertSame<T>(IDictionary<string, T> header, IDictionary<string, T> binding)
        {
            var differences = new List<string>();
            foreach (string name in header.Keys.Union(binding.Keys).OrderBy(n => n, StringComparer.Ordinal))
            {
                string inHeader = header.TryGetValue(name, out T? h) ? h!.ToString()! : "(not in the header)";
                string inBinding = binding.TryGetValue(name, out T? b) ? b!.ToString()! : "(not in the binding)";
                if (inHeader != inBinding)
                    differences.Add(name + ": the header has " + inHeader + ", the binding " + inBinding);
            }
            Assert.True(differences.Count == 0, string.Join(Environment.NewLine, differences));
        }

        private static string Declared(MethodInfo method)
        {
            return string.Join(", ", method.GetParameters().Select(p => p.ParameterType + " " + p.Name));
        }

        [Fact]
        public void EveryExportedFunctionIsDeclaredWithItsParameters()
        {
            var header = new SortedDictionary<string, string>(StringComparer.Ordinal);
            foreach (Match m in Regex.Matches(Header("zemlogin.h"),
                                              @"ZEMLOGIN_C_API\s+(.+?)\s*ZEMLOGIN_CALL\s+(\w+)\s*\(([^)]*)\)\s*;"))
                header[m.Groups[2].Value] = ManagedType(m.Groups[1].Value) + " (" +
                                            ManagedParameters(m.Groups[3].Value) + ")";
            Assert.True(header.Count > 40, "the header's functions were read");

            Type native = Binding.GetType("ZemLogin.NativeMethods", throwOnError: true)!;
            var binding = new SortedDictionary<string, string>(StringComparer.Ordinal);
            foreach (MethodInfo method in native.GetMethods(BindingFlags.Static | BindingFlags.NonPublic)
                                                .Where(m => m.Name.StartsWith("zemlogin_", StringComparison.Ordinal)))
                binding[method.Name] = method.ReturnType + " (" + Declared(method) + ")";

            AssertSame(header, binding);
        }

        [Fact]
        public void EveryHandlerKindHasItsHandlerWithItsParameters()
        {
            var header = new SortedDictionary<string, string>(StringComparer.Ordinal);
            foreach (Match m in Regex.Matches(Header("zemlogin.h"),
                                              @"typedef\s+int32_t\s*\(\s*ZEMLOGIN_CALL\s*\*\s*zemlogin_(\w+)_handler\s*\)\s*\(([^)]*)\)\s*;"))
            {
                string kind = string.Concat(m.Groups[1].Value.Split('_')
                                                .Select(w => char.ToUpperInvariant(w[0]) + w.Substring(1)));
                header[kind] = ManagedParameters(m.Groups[2].Value);
            }
            // One handler type per row of the event table.
            Assert.Equal(Regex.Matches(Header("event_table.h"), @"\bX\(\s*\w+\s*,").Count, header.Count);

            Type handlers = Binding.GetType("ZemLogin.NativeHandlers", throwOnError: true)!;
            var binding = new SortedDictionary<string, string>(StringComparer.Ordinal);
            foreach (string kind in Enum.GetNames(Binding.GetType("ZemLogin.HandlerKind", throwOnError: true)!))
            {
                MethodInfo? handler = handlers.GetMethod("On" + kind, BindingFlags.Static | BindingFlags.NonPublic);
                binding[kind] = handler == null ? "(no handler On" + kind + ")"
                              : handler.ReturnType != typeof(int) ? "(On" + kind + " does not return int)"
                              : Declared(handler);
            }

            AssertSame(header, binding);
        }

        // NAME -> value of every "#define PREFIX_NAME value" in zemlogin.h.
        private static Dictionary<string, int> Values(string prefix)
        {
            return Regex.Matches(Header("zemlogin.h"), @"#define\s+" + prefix + @"(\w+)\s+(-?\d+)")
                .Cast<Match>()
                .ToDictionary(m => m.Groups[1].Value, m => int.Parse(m.Groups[2].Value));
        }

        // The C++ API's name of each value: "kName = ZEMLOGIN_..._NAME" in init_result.h.
        private static Dictionary<string, string> CppNames(string prefix)
        {
            return Regex.Matches(Header("init_result.h"), @"\bk(\w+)\s*=\s*" + prefix + @"(\w+)")
                .Cast<Match>()
                .ToDictionary(m => m.Groups[2].Value, m => m.Groups[1].Value);
        }

        [Theory]
        [InlineData("ZEMLOGIN_INIT_", typeof(InitStep))]
        [InlineData("ZEMLOGIN_LIBRARY_", typeof(LibraryProblem))]
        public void EveryValueIsAnEnumMemberOfTheCppApisName(string prefix, Type enumType)
        {
            Dictionary<string, string> names = CppNames(prefix);
            var header = new SortedDictionary<string, int>(StringComparer.Ordinal);
            foreach (KeyValuePair<string, int> value in Values(prefix))
                header[names.TryGetValue(value.Key, out string? name) ? name : "(no C++ name for " + value.Key + ")"] =
                    value.Value;
            Assert.True(header.Count >= 6, "the header's values were read");

            var binding = new SortedDictionary<string, int>(StringComparer.Ordinal);
            foreach (object member in Enum.GetValues(enumType))
                binding[member.ToString()!] = (int)member;

            AssertSame(header, binding);
        }

        [Fact]
        public void HandlerStatusesAreTheHeaders()
        {
            Dictionary<string, int> statuses = Values("ZEMLOGIN_");
            Assert.Equal(NativeMethods.Handled, statuses["HANDLED"]);
            Assert.Equal(NativeMethods.HandlerFailed, statuses["HANDLER_FAILED"]);
        }
    }
}
