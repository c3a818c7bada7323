// A password login through the demo server, as a .NET host does it: the host
// carries the SDK's packets over its own connection, one JSON frame a line
// ({"reqId":"...","data":"..."}), and awaits the login's outcome.
//   ZemLoginConsumer [HOST:PORT] [late-outcome | sdk-timeout]    (default 127.0.0.1:7878)
// With late-outcome, against a server that answers later than 300 ms: alice's
// login is given up on after 300 ms (a time-out, then a cancellation), bob's
// awaited login is refused until alice's late outcome has arrived, and then
// gets bob's own outcome. With sdk-timeout, against a server slower than the
// SDK's own time-out: the same, alice's late outcome being that time-out.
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
string mode = args.Length > 1 ? args[1] : "login";
bool passed = mode == "late-outcome" ? await LateOutcome(login, "time-out") && await LateOutcome(login, "cancellation")
            : mode == "sdk-timeout" ? await SdkTimeout(login)
            : await Login(login);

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

// Gives up on alice's login after 300 ms, by time-out or by cancellation.
static async Task<bool> GiveUpOnAlice(LoginWrapper login, string how)
{
    using var cancel = new CancellationTokenSource(how == "cancellation" ? 300 : Timeout.Infinite);
    TimeSpan timeout = how == "time-out" ? TimeSpan.FromMilliseconds(300) : Timeout.InfiniteTimeSpan;
    try
    {
        await login.SendLoginRequestAsync("alice", "alice-pass", timeout, cancel.Token);
        Console.WriteLine("alice: answered within 300 ms; the server must answer later");
        return false;
    }
    catch (Exception given) when (given is TimeoutException || given is OperationCanceledException)
    {
        Console.WriteLine($"alice: given up on after 300 ms ({how})");
        return true;
    }
}

// Bob's login while alice's outcome may still come: refused at once.
static async Task<bool> BobIsRefused(LoginWrapper login)
{
    try
    {
        LoginOutcome early = await login.SendLoginRequestAsync("bob", "wrong", TimeSpan.FromSeconds(10));
        Console.WriteLine($"bob, at once: {early.Kind}: uid {early.Uid}, passport {early.Passport}");
        return false;
    }
    catch (InvalidOperationException refused)
    {
        Console.WriteLine("bob, at once: refused: " + refused.Message);
        return true;
    }
}

static async Task<bool> LateOutcome(LoginWrapper login, string how)
{
    using var aliceAnswered = new ManualResetEventSlim();
    EventLoginSuccess answered = (type, action, vqid, passport, uid) => aliceAnswered.Set();
    login.OnLoginSuccess += answered;
    try
    {
        if (!await GiveUpOnAlice(login, how) || !await BobIsRefused(login))
            return false;
        if (!aliceAnswered.Wait(TimeSpan.FromSeconds(10)))
        {
            Console.WriteLine("alice's late outcome never came");
            return false;
        }
    }
    finally
    {
        login.OnLoginSuccess -= answered;
    }
    Console.WriteLine("alice's late outcome arrived, as an event only");
    LoginOutcome own = await login.SendLoginRequestAsync("bob", "wrong", TimeSpan.FromSeconds(10));
    Console.WriteLine($"bob, then: {own.Kind}: code {own.Code}, uid {own.Uid}");
    return own.Kind == LoginOutcomeKind.Failed && own.Uid == null;
}

// The SDK's own time-out of alice's request is her late outcome: bob's request
// is sent only after it, and ends with a time-out of its own, a whole SDK
// time-out (3 s for the simulated SDK) after it went out.
static async Task<bool> SdkTimeout(LoginWrapper login)
{
    using var aliceTimedOut = new ManualResetEventSlim();
    EventLoginFailed failed = (type, description, code) =>
    {
        if (code == -2)
            aliceTimedOut.Set();
    };
    login.OnLoginFailed += failed;
    try
    {
        if (!await GiveUpOnAlice(login, "time-out") || !await BobIsRefused(login))
            return false;
        if (!aliceTimedOut.Wait(TimeSpan.FromSeconds(30)))
        {
            Console.WriteLine("the SDK never timed alice's request out");
            return false;
        }
    }
    finally
    {
        login.OnLoginFailed -= failed;
    }
    Console.WriteLine("alice's request timed out in the SDK, as an event only");
    var sent = System.Diagnostics.Stopwatch.StartNew();
    LoginOutcome own = await login.SendLoginRequestAsync("bob", "wrong");
    bool whole = sent.Elapsed >= TimeSpan.FromSeconds(2.9);
    Console.WriteLine($"bob, then: {own.Kind}: code {own.Code}, " +
                      (whole ? "a whole SDK time-out after it went out" : $"after only {sent.Elapsed}"));
    return own.Kind == LoginOutcomeKind.Failed && own.Code == -2 && whole;
}
