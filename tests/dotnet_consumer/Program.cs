// A password login through the demo server, as a .NET host does it: the host
// carries the SDK's packets over its own connection, one JSON frame a line
// ({"reqId":"...","data":"..."}), and awaits the login's outcome.
//   ZemLoginConsumer [HOST:PORT] [late-outcome]    (default 127.0.0.1:7878)
// With late-outcome, against a server that answers later than 300 ms: alice's
// login is given up on after 300 ms, bob's awaited login is refused until
// alice's late outcome has arrived, and then gets bob's own outcome.
using System.Net.Sockets;
using System.Text;
using System.Text.Json;
using ZemLogin;

string server = args.Length > 0 ? args[0] : "127.0.0.1:7878";
string[] hostAndPort = server.Split(':');

LoginWrapper login;
try
{
    login = new LoginWrapper();
}
catch (DllNotFoundException missing)
{
    Console.WriteLine(missing.Message);
    return 3;
}

using var connection = new TcpClient();
connection.Connect(hostAndPort[0], int.Parse(hostAndPort[1]));
NetworkStream stream = connection.GetStream();
var toServer = new StreamWriter(stream, new UTF8Encoding(false)) { AutoFlush = true, NewLine = "\n" };

login.OnSendToServer += (reqId, packet) =>
{
    Console.WriteLine($"packet {reqId} to the server");
    lock (toServer)
        toServer.WriteLine($"{{\"reqId\":\"{reqId}\",\"data\":\"{JsonEncodedText.Encode(packet ?? "")}\"}}");
};

bool bound = login.InitWrapper("1.0.0", "demo-app", "demo-key", false, false);
InitResult init = login.LastInitResult();
Console.WriteLine($"InitWrapper: {bound} ({init.Step}, {init.Path})");
if (!bound)
    return 1;

// The reader thread hands every reply to the SDK; it ends when the connection closes.
var reader = new Thread(() =>
{
    try
    {
        var fromServer = new StreamReader(stream, Encoding.UTF8);
        for (string? line; (line = fromServer.ReadLine()) != null;)
        {
            using JsonDocument frame = JsonDocument.Parse(line);
            ulong reqId = ulong.Parse(frame.RootElement.GetProperty("reqId").GetString()!);
            Console.WriteLine($"reply {reqId} from the server");
            login.ServerSendToLoginSdk(reqId, frame.RootElement.GetProperty("data").GetString());
        }
    }
    catch (IOException)
    {
    }
});
reader.Start();

login.SetCurrentNetStatus(true, 1, server, false);
bool passed = args.Length > 1 && args[1] == "late-outcome" ? await LateOutcome(login) : await Login(login);

// Stop the reader before Dispose: the shut connection ends its reading.
connection.Client.Shutdown(SocketShutdown.Both);
reader.Join();
login.Dispose();
return passed ? 0 : 1;

static async Task<bool> Login(LoginWrapper login)
{
    LoginOutcome outcome = await login.SendLoginRequestAsync("alice", "alice-pass", TimeSpan.FromSeconds(10));
    Console.WriteLine($"{outcome.Kind}: uid {outcome.Uid}, passport {outcome.Passport}");
    return outcome.Kind == LoginOutcomeKind.Succeeded;
}

static async Task<bool> LateOutcome(LoginWrapper login)
{
    using var aliceAnswered = new ManualResetEventSlim();
    login.OnLoginSuccess += (type, action, vqid, passport, uid) => aliceAnswered.Set();
    try
    {
        await login.SendLoginRequestAsync("alice", "alice-pass", TimeSpan.FromMilliseconds(300));
        Console.WriteLine("alice: answered within 300 ms; the server must answer later");
        return false;
    }
    catch (TimeoutException)
    {
        Console.WriteLine("alice: given up on after 300 ms");
    }
    try
    {
        LoginOutcome early = await login.SendLoginRequestAsync("bob", "wrong", TimeSpan.FromSeconds(10));
        Console.WriteLine($"bob, at once: {early.Kind}: uid {early.Uid}, passport {early.Passport}");
        return false;
    }
    catch (InvalidOperationException refused)
    {
        Console.WriteLine("bob, at once: refused: " + refused.Message);
    }
    if (!aliceAnswered.Wait(TimeSpan.FromSeconds(10)))
    {
        Console.WriteLine("alice's late outcome never came");
        return false;
    }
    Console.WriteLine("alice's late outcome arrived, as an event only");
    LoginOutcome own = await login.SendLoginRequestAsync("bob", "wrong", TimeSpan.FromSeconds(10));
    Console.WriteLine($"bob, then: {own.Kind}: code {own.Code}, uid {own.Uid}");
    return own.Kind == LoginOutcomeKind.Failed && own.Uid == null;
}
