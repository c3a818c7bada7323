// A password login through the demo server from a .NET Framework 4.8 program:
// the host carries the SDK's packets over its own connection, one JSON frame a
// line ({"reqId":"...","data":"..."}), and awaits the login's outcome. Built
// once from a PackageReference project and once from a packages.config one.
//   ZemLoginFrameworkConsumer HOST:PORT
using System;
using System.Globalization;
using System.IO;
using System.Net.Sockets;
using System.Runtime.InteropServices;
using System.Text;
using System.Text.RegularExpressions;
using System.Threading;
using System.Threading.Tasks;
using ZemLogin;

internal static class Program
{
    private static int Main(string[] args)
    {
        return Run(args[0]).GetAwaiter().GetResult();
    }

    private static async Task<int> Run(string server)
    {
        Console.WriteLine("runtime: " + RuntimeInformation.FrameworkDescription + ", " + (IntPtr.Size * 8) + "-bit");
        Console.WriteLine("binding: " + typeof(LoginWrapper).Assembly.FullName);
        string[] hostAndPort = server.Split(':');
        using (var login = new LoginWrapper())
        using (var connection = new TcpClient())
        {
            connection.Connect(hostAndPort[0], int.Parse(hostAndPort[1], CultureInfo.InvariantCulture));
            NetworkStream stream = connection.GetStream();
            var toServer = new StreamWriter(stream, new UTF8Encoding(false)) { AutoFlush = true, NewLine = "\n" };
            login.OnSendToServer += (reqId, packet) =>
            {
                Console.WriteLine("packet " + reqId + " to the server");
                lock (toServer)
                    toServer.WriteLine("{\"reqId\":\"" + reqId + "\",\"data\":\"" + JsonText(packet ?? "") + "\"}");
            };

            bool bound = login.InitWrapper("1.0.0", "demo-app", "demo-key", false, false);
            InitResult init = login.LastInitResult();
            Console.WriteLine("InitWrapper: " + bound + " (" + init.Step + ", " + init.Path + ")");
            if (!bound)
                return 1;

            // The reader thread hands every reply to the SDK; it ends when the connection closes.
            var reader = new Thread(() => ReadReplies(stream, login));
            reader.Start();
            login.SetCurrentNetStatus(true, 1, server, false);
            LoginOutcome outcome = await login.SendLoginRequestAsync("alice", "alice-pass", TimeSpan.FromSeconds(10));
            Console.WriteLine(outcome.Kind + ": uid " + outcome.Uid + ", passport " + outcome.Passport);

            // Stop the reader before Dispose: the shut connection ends its reading.
            connection.Client.Shutdown(SocketShutdown.Both);
            reader.Join();
            return outcome.Kind == LoginOutcomeKind.Succeeded ? 0 : 1;
        }
    }

    private static readonly Regex s_reqId = new Regex("\"reqId\"\\s*:\\s*\"([0-9]+)\"");
    private static readonly Regex s_data = new Regex("\"data\"\\s*:\\s*\"((?:[^\"\\\\]|\\\\.)*)\"");

    private static void ReadReplies(NetworkStream stream, LoginWrapper login)
    {
        try
        {
            var fromServer = new StreamReader(stream, Encoding.UTF8);
            for (string line; (line = fromServer.ReadLine()) != null;)
            {
                ulong reqId = ulong.Parse(s_reqId.Match(line).Groups[1].Value, CultureInfo.InvariantCulture);
                Console.WriteLine("reply " + reqId + " from the server");
                login.ServerSendToLoginSdk(reqId, Regex.Unescape(s_data.Match(line).Groups[1].Value));
            }
        }
        catch (IOException)
        {
        }
    }

    // A JSON string's contents: quotes, backslashes and control characters escaped.
    private static string JsonText(string text)
    {
        var json = new StringBuilder(text.Length);
        foreach (char c in text)
        {
            if (c == '"' || c == '\\')
                json.Append('\\').Append(c);
            else if (c < ' ')
                json.Append("\\u").Append(((int)c).ToString("x4", CultureInfo.InvariantCulture));
            else
                json.Append(c);
        }
        return json.ToString();
    }
}
